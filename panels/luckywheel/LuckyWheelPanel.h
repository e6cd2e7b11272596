// The prize wheel opened after bingos: one spin per bingo, each landing on a weighted
// prize that goes on to the double-reward or single-reward pop-up; leaves when spins run out.
#pragma once
#include <vector>

#include "core/Types.h"
#include "core/ui/UIBasePanel.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "panels/luckywheel/WheelRewardItem.h"

namespace bingo {

// One prize on the wheel: its kind, the amount granted (Cash in hundredths) and its weight.
struct LuckyWheelReward {
    RewardID ID = RewardID::Empty;
    int Count = 0;
    int Chance = 0;
    bool operator==(const LuckyWheelReward&) const = default;
};

class LuckyWheelPanel : public UIBasePanel {
public:
    static constexpr int kSegmentCount = 12;
    static constexpr float kSegmentDegrees = 30;

    // Designer-set spin and slide values.
    int RotationsCount = 5;
    float RotationDuration = 4;
    float SoundFadeTime = 0.5f;
    float SlideTime = 0.35f;
    float ShownY = 700;
    float HiddenY = 0;

    engine::Node* WheelRoot = nullptr;
    engine::Node* WheelForegroundRoot = nullptr;
    std::vector<WheelRewardItem*> WheelItems;

    static UIBasePanel* Template(engine::Node* root);

    LuckyWheelPanel();
    void Awake() override;
    void BeforeShowAnimation(const PanelArgs& args) override;
    void AfterShowAnimation(const PanelArgs& args) override;
    void AfterCloseAnimation(const PanelArgs& args) override;
    void OnReceiveArgs(UIPanelID sender, const PanelArgs& args) override;

    void PopulateRewards();
    void Spin();
    int GetRewardIndex();
    void ClaimReward(LuckyWheelReward reward);
    // The angle a spin from `current` ends at: always forward, RotationsCount full turns
    // and then on to segment `index`.
    float SpinTarget(float current, int index) const;
    void HidePanel();
    void ClearTweens();

    const std::vector<LuckyWheelReward>& Available() const { return _available; }
    int SpinsCount() const { return _spinsCount; }
    // Replaces the panel's generator (tests and seeded runs).
    void SetRandom(engine::Random rnd) { _rnd = rnd; }

private:
    bool IsLimited(const LuckyWheelReward& reward) const;
    int PickUnlimitedIndex();

    engine::TweenHandle _showWheelTween;
    engine::Vec3 _wheelRootStartPosition;
    std::vector<LuckyWheelReward> _cloacked;
    std::vector<LuckyWheelReward> _mainRewards;
    std::vector<LuckyWheelReward> _randomRewards;
    std::vector<LuckyWheelReward> _available;
    engine::Random _rnd;
    int _spinsCount = 0;
    bool _isTutorial = false;
    engine::TweenHandle _spinTween;
    engine::TweenHandle _soundFadeTween;
};

}  // namespace bingo
