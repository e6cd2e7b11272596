// The piggy bank: after a game it takes in the piggy cash the game collected (behind an
// interstitial), counting the bank up towards 100.00; from the hub it only shows the bank.
#pragma once

#include "core/Types.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/UIBasePanel.h"
#include "engine/Event.h"
#include "engine/LocalizedText.h"
#include "engine/Tween.h"

namespace bingo {

class PiggyBankPanel : public UIBasePanel {
public:
    // The bank's target, in hundredths of Cash: a full bar.
    static constexpr int TARGET_BALANCE = 10000;
    // The smallest fill a bank holding anything shows.
    static constexpr double MIN_FILL = 0.15;

    float FillProgressTime = 3;  // seconds of the fill and count animation
    std::string NotEnoughtWithdrawText = "PiggyBank.tip_not_enough";  // string key of the unlocked hub tip
    int CoinsCount = 15;         // coins flying to the piggy on an addition
    float CoinsSpray = 32;
    float LightTurnTime = 8;     // seconds per turn of the light

    engine::Button* InfoButton = nullptr;
    engine::Button* ActionButton = nullptr;
    engine::LocalizedText* TitleText = nullptr;   // reads "is_menu_call"
    engine::LocalizedText* ActionText = nullptr;  // reads "is_menu_call"
    engine::Text* ProgressText = nullptr;
    engine::Text* RewardValueText = nullptr;
    engine::Image* ProgressForeground = nullptr;
    engine::Node* LightRoot = nullptr;
    engine::Text* LockedText = nullptr;
    engine::Text* ButtonLockedText = nullptr;  // hub view of a locked bank: how many additions remain
    engine::Node* ProgressRoot = nullptr;

    static UIBasePanel* Template(engine::Node* root);

    // The fill shown when the panel opens on `balance`: an empty bank none, a bank holding
    // anything at least a sliver.
    static double OpeningFill(int balance);
    // The fill an addition animates to.
    static double AddedFill(int balance);

    void Awake() override;
    void OnDestroy() override;
    void BeforeShowAnimation(const PanelArgs& args) override;
    void AfterCloseAnimation(const PanelArgs& args) override;

    bool IsFromMenu() const { return _isFromMenu; }
    int RewardValue() const { return _rewardValue; }
    bool IsTutorial() const { return _isTutorial; }

private:
    void OnActionButton();
    void OnActionClick();
    void ShowProgress(int balance);

    bool _isFromMenu = true;
    int _rewardValue = 0;
    bool _isTutorial = false;
    bool _actionRequested = false;  // one addition per opening, however often the button is hit
    engine::TweenHandle _lightTween;
    engine::TweenHandle _fillTween;
    engine::TweenHandle _countTween;
    engine::Lifetime _life;  // ends the interstitial's callback when the panel goes
};

}  // namespace bingo
