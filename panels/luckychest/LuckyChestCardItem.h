// One face-down card of the lucky chest: tapped with a key it turns over, shows its
// prize under a turning light and hands the prize out.
#pragma once
#include <functional>

#include "core/Types.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

class LuckyChestCardItem : public engine::Component {
public:
    static constexpr int FlightIcons = 8;
    static constexpr float FlightSizeMul = 0.45f;
    static constexpr float FlightSpray = 75;
    static constexpr float LightTurnTime = 8;

    engine::Node* LightRoot = nullptr;
    engine::Node* Foreground = nullptr;  // the card back
    engine::Image* Icon = nullptr;
    engine::Text* ValueText = nullptr;
    engine::Button* Current = nullptr;

    // Builds a card named `name` under `parent` and returns its component.
    static LuckyChestCardItem* Create(engine::Node* parent, const char* name, engine::Vec2 position);

    void Initialize(RewardID reward, int value);
    // Face down again and tappable.
    void Reset();
    // Turns the card over and hands its prize out.
    void TakeReward();

    RewardID Reward() const { return _reward; }
    int Value() const { return _value; }
    bool IsOpen() const { return Foreground && !Foreground->ActiveSelf(); }

private:
    RewardID _reward = RewardID::Empty;
    int _value = 0;
    engine::TweenHandle _tween;
    engine::TweenHandle _flipTween;
};

}  // namespace bingo
