// Reward flights: icons that fly from where a reward appeared to its balance (from a
// fixed pool, so taking rewards creates nothing), the rising "+N" label, and the
// extra-reward icon that flies to the cards and bursts. GameManager owns one.
#pragma once
#include <deque>
#include <functional>
#include <memory>

#include "core/Types.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

class TakeRewardEffect;
class FlyEffect;

class RewardFlights {
public:
    // Templates: each builds one object under `parent` and returns it.
    using TrailIconTemplate = std::function<engine::Node*(engine::Node* parent)>;  // a picture with a rectangle
    using TakeRewardEffectTemplate = std::function<bingo::TakeRewardEffect*(engine::Node* parent)>;
    using FlyEffectTemplate = std::function<bingo::FlyEffect*(engine::Node* parent)>;

    // `poolSize` and `flyTime` are the owner's settings (GameManager's
    // TakeRewardEffectPoolSize and FlyTime), read when they are needed.
    RewardFlights(const int& poolSize, const float& flyTime);
    RewardFlights(const RewardFlights&) = delete;
    RewardFlights& operator=(const RewardFlights&) = delete;

    TrailIconTemplate TakeRewardTrailEffectPrefab;
    TakeRewardEffectTemplate TakeRewardEffectPrefab;
    FlyEffectTemplate FlyEffectPrefab;

    // Shape of a trail of several icons: they burst out within `spray` of the start over
    // SprayTime, hold for SprayPause, then fly; each flight lasts FlyTime plus a random
    // FlyTimeJitter either way.
    float SprayTime = 0.15f;
    float SprayPause = 0.5f;
    float FlyTimeJitter = 0.25f;
    float UnscaledIconSize = 64;  // side of an icon when it does not take the start's size
    float LabelRise = 24;         // how high the "+N" label rises
    float FlyFadeShare = 0.75f;   // share of the flight over which a fly effect fades in
    float BurstScale = 1.7f;      // size of the burst relative to the landing rectangle

    // Makes the pool: poolSize hidden icons in the flight layer of the main canvas.
    // Once per app run; later calls do nothing.
    void PrepareTakeRewardEffectPool();

    // Flies `count` icons of `id` from `from` to `to` (MoreGold shows as Gold, MoreCash as
    // Cash). Icons take `from`'s size times `deltaSizeMul` and grow to `to`'s size when
    // `useScale`, else they are squares of UnscaledIconSize x `deltaSizeMul`. `callback`
    // runs once, when the first icon lands. Passes that find the pool empty are skipped;
    // when no icon could start (or `count` is 0) the callback runs at once, so whatever
    // it credits is never lost.
    void TakeRewardTrail(RewardID id, engine::Node* from, engine::Node* to, int count, float deltaSizeMul, float spray,
                         std::function<void()> callback, bool useScale);

    // Pops a "+count" label with the icon of `id` over `parent`.
    void TakeRewardEffect(RewardID id, engine::Node* parent, int count);

    // Flies one extra-reward icon of `id` from `from` to `to` inside `parent`, bursting on
    // arrival; the caller may wait for or join the returned sequence.
    engine::Sequence FlyEffect(ExtraType id, engine::Node* parent, engine::Node* from, engine::Node* to, float time);

    // Icons waiting in the pool, and icons made in all.
    int PoolCount() const { return static_cast<int>(_takeRewardObjectsPool.size()); }
    int IconCount() const { return _iconCount; }

private:
    engine::Node* FlightLayer() const;

    const int& _poolSize;
    const float& _flyTime;
    std::deque<engine::Node*> _takeRewardObjectsPool;
    int _iconCount = 0;
    bool _prepared = false;
    // Icons still flying when the owner goes away land without touching it.
    engine::Lifetime _life;  // flights still in the air when the effects go land nowhere
};

}  // namespace bingo
