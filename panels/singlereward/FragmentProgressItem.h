// One prize's collection bar under a single reward: the prize picture, a bar filled to
// the player's share of the target and the "amount/target" count.
#pragma once

#include "core/GameConfigurationRows.h"
#include "core/Types.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

class FragmentProgressItem : public engine::Component {
public:
    static constexpr float ProgressTweenDuration = 0.5f;

    engine::Image* Icon = nullptr;
    engine::Image* ProgressForeground = nullptr;  // filled horizontally
    engine::Text* ProgressValue = nullptr;

    // Builds a bar named `name` under `parent` and returns its component.
    static FragmentProgressItem* Create(engine::Node* parent, const char* name, engine::Vec2 position);

    void SetReward(RewardID reward);
    // The count and the bar catch up with the player's current amount.
    void UpdateProgress();
    RewardID Reward() const { return _reward; }

private:
    float Share(int amount) const;
    int Amount() const;

    RewardID _reward = RewardID::Empty;
    BalanceConfig _balance;
    engine::TweenHandle _fillTween;
};

}  // namespace bingo
