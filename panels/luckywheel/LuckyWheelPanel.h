// The prize wheel opened after bingos: one spin per bingo, each landing on a weighted
// prize that goes on to the double-reward or single-reward pop-up; leaves when spins run out.
#pragma once
#include <vector>

#include "core/LuckyWheelReward.h"
#include "core/Types.h"
#include "core/ui/UIBasePanel.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "panels/luckywheel/WheelRewardItem.h"

namespace bingo {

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

    // The designer's prize tables, read from assets/data/lucky_wheel.json by the template:
    // the whole wheel before the giveaway opens, and after it the fixed segments plus a
    // few prize pieces drawn from Fragments.
    struct Prizes {
        std::vector<LuckyWheelReward> Cloaked;
        std::vector<LuckyWheelReward> Main;
        std::vector<LuckyWheelReward> Fragments;

        template <class V>
        void Fields(V& v) {
            v("Cloaked", Cloaked);
            v("Main", Main);
            v("Fragments", Fragments);
        }
        // Both tables fill the wheel's segments exactly.
        bool FillTheWheel() const;
    };
    Prizes Table;

    static UIBasePanel* Template(engine::Node* root);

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
    std::vector<LuckyWheelReward> _available;
    engine::Random _rnd;
    int _spinsCount = 0;
    bool _isTutorial = false;
    engine::TweenHandle _spinTween;
    engine::TweenHandle _soundFadeTween;
};

}  // namespace bingo
