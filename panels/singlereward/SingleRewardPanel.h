// Shows one non-cash prize (a prize piece, tickets, a key or a level) that the player
// takes by watching a rewarded video, with the collection bars of prize pieces below.
#pragma once
#include <vector>

#include "core/Types.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/UIBasePanel.h"
#include "engine/LocalizedText.h"
#include "engine/Tween.h"
#include "panels/singlereward/FragmentProgressItem.h"

namespace bingo {

class SingleRewardPanel : public UIBasePanel {
public:
    // Designer-set timings and the strip's shown height, in seconds and canvas units.
    float LightTurnTime = 8;
    float CloseButtonDelay = 1.5f;
    float CloseButtonFadeTime = 0.75f;
    float BottomPanelSlideTime = 0.5f;
    float BottomPanelShownY = 400;
    float CloseSlideDelay = 0.5f;
    float ClaimFlyTime = 1;
    float ClaimSlideDelay = 1.5f;

    engine::Button* ClaimButton = nullptr;
    engine::Image* Icon = nullptr;
    engine::Node* LightRoot = nullptr;
    engine::LocalizedText* RewardTitle = nullptr;
    engine::Node* BottomFragmentsPanel = nullptr;
    std::vector<FragmentProgressItem*> GiftItems;  // item 0 is the prize's own kind

    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
    void BeforeShowAnimation(const PanelArgs& args) override;
    void AfterShowAnimation(const PanelArgs& args) override;
    void AfterCloseAnimation(const PanelArgs& args) override;

    RewardID Reward() const { return _reward; }
    int Count() const { return _count; }

private:
    void UpdateContent();
    void CheckRandomReward();
    void Close();
    void Claim();
    void Granted();
    void Answer();
    void SlideDownAndHide(float delay);
    void KillTweens();
    void SetButtonsInteractable(bool interactable);

    RewardID _reward = RewardID::Empty;
    int _count = 0;
    engine::TweenHandle _closeButtonTween;
    engine::TweenHandle _showBottomPanelTween;
    engine::Sequence _iconTweenSequence;
    engine::TweenHandle _lightTween;
    engine::Vec2 _startBottomPanelZeroPosition;
    engine::Vec2 _startIconZeroPosition;
    engine::Vec2 _startLightZeroPosition;
    engine::Vec2 _iconStartSize;
    engine::Vec2 _startLightSize;
    bool _isLuckyWheel = false;
    bool _isRandomReward = false;
    OfferAnswered _onAnswered;      // the opener's hook, told once
    bool _closing = false;          // Close was tapped: later taps are ignored
    bool _claimPending = false;     // a video was asked for and has not answered yet
    bool _randomStepTaken = false;  // the giveaway's random-reward step has moved for this show
    std::vector<RewardID> _fragments{RewardID::Macbook,     RewardID::ChanelLipstick, RewardID::GucciPerfume,
                                     RewardID::IPad,        RewardID::NintendoSwitch, RewardID::SamsungPhone,
                                     RewardID::TV,          RewardID::DysonHairDryer, RewardID::LVBag,
                                     RewardID::PhilipsCoffeeMachine};
};

}  // namespace bingo
