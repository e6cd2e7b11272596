// Offers a Gold or Cash reward: take it as it is, or watch a rewarded video and spin a
// strip of multipliers (x1 to x5) that multiplies it. Closing forfeits the reward.
#pragma once
#include <vector>

#include "core/Types.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/UIBasePanel.h"
#include "engine/Random.h"
#include "engine/Tween.h"

namespace bingo {

// One multiplier of the strip and its weight.
struct DoubleReward {
    int Count = 1;
    int Chance = 0;
};

class DoubleRewardPanel : public UIBasePanel {
public:
    engine::Button* ClaimButton = nullptr;
    engine::Button* ClaimMoreButton = nullptr;
    engine::RawImage* RewardsImage = nullptr;
    engine::Image* Icon = nullptr;
    engine::Text* ValueText = nullptr;
    // Lights up the multiplier the strip landed on, under the marker.
    engine::Node* LandedHighlight = nullptr;
    // Designer-set spin and fade values.
    int RotationsCount = 3;
    float RotationDuration = 3;
    float SoundFadeTime = 0.5f;
    float ButtonsFadeDelay = 1.5f;
    float ButtonsFadeTime = 0.75f;
    int FlightIcons = 8;
    float FlightSizeMul = 0.45f;
    float FlightSpray = 75;
    float LandedPunchTime = 0.45f;

    static UIBasePanel* Template(engine::Node* root);

    DoubleRewardPanel();
    void Awake() override;
    void BeforeShowAnimation(const PanelArgs& args) override;
    void AfterShowAnimation(const PanelArgs& args) override;
    void AfterCloseAnimation(const PanelArgs& args) override;

    void Claim();
    void Spin();
    // Spins the strip and grants `count` times the multiplier it lands on.
    void Spin(int count);
    int GetRewardIndex();
    engine::Node* GetTargetBalance(RewardID id) const;
    void ClearTweens();

    const std::vector<DoubleReward>& Multipliers() const { return _doubleRewards; }
    RewardID Reward() const { return _reward; }
    int Count() const { return _count; }
    // Replaces the panel's generator (tests and seeded runs).
    void SetRandom(engine::Random rnd) { _rnd = rnd; }

private:
    void OnClaimTap();
    void OnClaimMoreTap();
    void OnCloseTap();
    void Credit(int amount);
    void FlyToBalance();
    void Hide();
    void SetButtonsInteractable(bool interactable);
    void Answer();

    RewardID _reward = RewardID::Empty;
    int _count = 0;
    bool _isLuckyWheel = false;
    bool _isFirstAdsDisabled = true;
    bool _isAdsEnabled = true;
    engine::Random _rnd;
    std::vector<DoubleReward> _doubleRewards;
    float _positionOffset = 0.2f;
    engine::TweenHandle _closeButtonTween;
    engine::TweenHandle _claimButtonTween;
    engine::TweenHandle _spinTween;
    engine::TweenHandle _soundFadeTween;
    OfferAnswered _onAnswered;  // the opener's hook, told once
    bool _busy = false;  // a claim or spin is under way: further taps are ignored
};

}  // namespace bingo
