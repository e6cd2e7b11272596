/*
 * Shows the piggy bank in two modes, chosen by the caller on each show. Opened from the main menu
 * it only displays the balance, and its action button gives a tip. Opened from elsewhere it adds
 * the passed reward to the balance, after an interstitial where ads are available, animates the
 * bar and the number, then closes and messages the game panel. The balance is saved before the
 * animation begins, so the tweens only illustrate a change already made, and the end of the count
 * is what closes the panel.
 */
#include "panels/piggybank/PiggyBankPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/AdsManager.h"
#include "core/AudioManagerExtensions.h"
#include "core/GameManager.h"
#include "core/ui/PanelKit.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "engine/Context.h"
#include "engine/Localization.h"
#include "engine/Log.h"

namespace bingo {

namespace {

constexpr engine::Vec2 kWindowSize{1000, 1660};
constexpr engine::Vec2 kBarSize{800, 110};
constexpr float kBarInset = 10;

// Counters of the bank never wrap around.
int SaturatingAdd(int value, int add) {
    const int64_t sum = static_cast<int64_t>(value) + add;
    return static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string ProgressLabel(int balance) { return GameManager::GetCashValueFormatted(balance) + "/100"; }

}  // namespace

UIBasePanel* PiggyBankPanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = kWindowSize});
    engine::Node* window = popup.window;
    auto* title = kit::Title(window, "PiggyBank.title", {0, 715}, {640, 130}, 76, 4, "TitleText");
    title->wrap = false;

    engine::Node* info = kit::Picture(window, "InfoButton", "art/info.svg", {-415, 745}, {130, 130})->GetNode();
    info->GetComponent<engine::Image>()->raycastTarget = true;
    auto* infoButton = info->AddComponent<engine::Button>();

    engine::Image* light = kit::Picture(window, "LightRoot", "art/loading_rays.svg", {0, 330}, {820, 820});
    kit::Picture(window, "Piggy", "art/piggy_bank.svg", {0, 330}, {540, 540});
    auto* reward = kit::Outline(
        kit::Label(window, "RewardValueText", "", {0, 20}, {640, 130}, 100, Palette::Cash, true));
    reward->wrap = false;

    engine::Node* progress = window->AddChild("ProgressRoot");
    progress->rect.anchoredPosition = {40, -140};
    progress->SetSize(kBarSize);
    auto* track = progress->AddComponent<engine::Image>();
    track->color = Palette::BackgroundDeep;
    track->cornerRadius = kBarSize.y / 2;
    track->outlineWidth = 5;
    track->outlineColor = Palette::PanelBorder;
    track->raycastTarget = false;
    engine::Node* fillNode = progress->AddChild("ProgressForeground");
    fillNode->Stretch();
    // The fill stretches over the track and is then shrunk by the inset on each side: 800 by 110
    // becomes 780 by 90, and the corner radius of 45 below is half that height.
    fillNode->rect.sizeDelta = {-2 * kBarInset, -2 * kBarInset};
    auto* fill = fillNode->AddComponent<engine::Image>();
    fill->color = Palette::Cash;
    fill->cornerRadius = (kBarSize.y - 2 * kBarInset) / 2;
    fill->filled = true;
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    auto* progressText = kit::Outline(
        kit::Label(progress, "ProgressText", "", {0, 2}, {kBarSize.x - 60, kBarSize.y - 16}, 56,
                        Palette::TextLight, true));
    progressText->wrap = false;
    kit::Picture(progress, "CashIcon", "art/cash.svg", {-kBarSize.x / 2 - 20, 0}, {140, 140});

    kit::Label(window, "Hint", "PiggyBank.hint", {0, -300}, {860, 140}, 44, Palette::TextMuted);
    auto* locked =
        kit::Label(window, "LockedText", "", {0, -420}, {860, 90}, 42, Palette::TextLight);
    engine::Button* action =
        kit::Button(window, "ActionButton", "PiggyBank.action", {0, -600}, {680, 180}, Palette::Accent);
    auto* buttonLocked = kit::Label(window, "ButtonLockedText", "PiggyBank.locked", {0, -600}, {860, 160}, 48,
                                         Palette::Gold, true);

    auto* panel = popup.Finish<PiggyBankPanel>();
    panel->WindowAnimationScale = {1, 1, 1};  // the window fills the screen
    panel->InfoButton = infoButton;
    panel->ActionButton = action;
    panel->TitleText = title->GetNode()->GetComponent<engine::LocalizedText>();
    // The action caption is localized too, because its wording depends on the is_menu_call
    // variable set at each show.
    panel->ActionText = action->GetNode()->Find("Text")->GetComponent<engine::LocalizedText>();
    panel->ProgressText = progressText;
    panel->RewardValueText = reward;
    panel->ProgressForeground = fill;
    panel->LightRoot = light->GetNode();
    panel->LockedText = locked;
    panel->ButtonLockedText = buttonLocked;
    panel->ProgressRoot = progress;
    return panel;
}

// Small positive ratios are lifted by MIN_FILL so that the bar is visibly started: a ratio of half
// MIN_FILL is drawn at one and a half times MIN_FILL. An empty bank stays at 0.
double PiggyBankPanel::OpeningFill(int balance) {
    const double x = static_cast<double>(balance) / TARGET_BALANCE;
    return x > 0 && x < MIN_FILL ? x + MIN_FILL : x;
}

// Differs from OpeningFill at zero: after an add, even a ratio of 0 is drawn at MIN_FILL, so the
// bar always shows something.
double PiggyBankPanel::AddedFill(int balance) {
    const double x = static_cast<double>(balance) / TARGET_BALANCE;
    return x < MIN_FILL ? x + MIN_FILL : x;
}

void PiggyBankPanel::Awake() {
    UIBasePanel::Awake();
    // Each loop adds another full turn to the last, with linear easing, so the rays spin without a
    // jump. The loop count of -1 means it never finishes by itself; OnDestroy has to kill it.
    if (LightRoot)
        _lightTween = engine::tween::Rotate(LightRoot, 360, LightTurnTime)
                          .SetRelative()
                          .SetEase(engine::Ease::Linear)
                          .SetLoops(-1, engine::LoopType::Incremental);
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
    if (InfoButton)
        AddClickListenerWithSound(InfoButton, [] { UIManager::Instance->ShowPanel(UIPanelID::PiggyBankRules, {}); });
    if (ActionButton) AddClickListenerWithSound(ActionButton, [this] { OnActionButton(); });
}

void PiggyBankPanel::OnDestroy() {
    UIBasePanel::OnDestroy();
    _lightTween.Kill();
    _fillTween.Kill();
    _countTween.Kill();
    // Ends the lifetime that guards the interstitial callback, so an ad that finishes after the
    // panel is gone does not call into it.
    _life.End();
}

void PiggyBankPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    const PiggyBankArgs a = PiggyBankArgs::From(args);
    _isFromMenu = a.Caller == UIPanelID::Main;
    _rewardValue = a.Cash;
    _isTutorial = a.IsTutorial;
    // The request flag and the tweens belong to one show. Without this a reused panel would ignore
    // its action button, and a leftover count could overwrite the new number or close the panel
    // early.
    _actionRequested = false;
    _fillTween.Kill();
    _countTween.Kill();

    const GameManager* game = GameManager::Instance;
    // Without a GameManager a default record stands in, so the lines below need no null checks;
    // the bank then counts as locked.
    const GameData empty;
    const GameData& data = game ? game->GameData : empty;
    const bool unlocked = game && game->IsPiggyBankUnlockCompleted();

    if (InfoButton) InfoButton->GetNode()->SetActive(_isFromMenu && unlocked);
    if (CloseButton) CloseButton->GetNode()->SetActive(_isFromMenu);
    if (LockedText) {
        LockedText->GetNode()->SetActive(false);
        if (engine::Localization* texts = engine::Ctx().localization)
            LockedText->text = texts->Format("PiggyBank.locked_text", {{"0", data.PiggyUnlockValue}});
    }
    if (TitleText) TitleText->SetVariable("is_menu_call", _isFromMenu);
    if (ActionText) ActionText->SetVariable("is_menu_call", _isFromMenu);
    if (ActionButton) {
        // Away from the menu the button is shown even while the bank is locked, since adding the
        // reward is the way on and the close button is hidden there.
        ActionButton->GetNode()->SetActive(!_isFromMenu || unlocked);
        ActionButton->interactable = true;
    }
    if (ButtonLockedText) {
        ButtonLockedText->GetNode()->SetActive(_isFromMenu && !unlocked);
        // Shows how many additions remain: an unlock value of 5 with 3 made gives 2. The floor of
        // 1 keeps a locked bank from announcing zero or fewer.
        if (auto* localized = ButtonLockedText->GetNode()->GetComponent<engine::LocalizedText>())
            localized->SetVariable("count", std::max(1, data.PiggyUnlockValue - data.PiggyValue));
    }
    ShowProgress(data.PiggyBankBalance);
    if (ProgressForeground) ProgressForeground->fillAmount = static_cast<float>(OpeningFill(data.PiggyBankBalance));
    if (RewardValueText) {
        RewardValueText->text = "+" + GameManager::GetCashValueFormatted(_rewardValue);
        RewardValueText->GetNode()->SetActive(!_isFromMenu && unlocked);
    }
}

void PiggyBankPanel::ShowProgress(int balance) {
    if (ProgressText) ProgressText->text = ProgressLabel(balance);
}

// In the menu the button never changes the balance; the tip depends on whether the bank is
// unlocked, and the key itself is shown if no localization exists.
void PiggyBankPanel::OnActionButton() {
    if (_isFromMenu) {
        const bool unlocked = GameManager::Instance && GameManager::Instance->IsPiggyBankUnlockCompleted();
        engine::Localization* texts = engine::Ctx().localization;
        const std::string key = unlocked ? NotEnoughtWithdrawText : "PiggyBank.tip_locked";
        UIManager::Instance->ShowTip(texts ? texts->Get(key) : key, 1);
        return;
    }
    if (_actionRequested) return;
    // Set before the ad is requested, so a second tap during the interstitial cannot add the
    // reward twice.
    _actionRequested = true;
    if (ActionButton) ActionButton->interactable = false;
    if (!AdsManager::Instance) {
        engine::Log::Warning("PiggyBank: no ads manager, adding without an interstitial");
        OnActionClick();
        return;
    }
    AdsManager::Instance->ShowInterstitial(_life.Guard([this] { OnActionClick(); }));
}

void PiggyBankPanel::OnActionClick() {
    GameManager* game = GameManager::Instance;
    if (!game) {
        engine::Log::Warning("PiggyBank: no game manager, nothing added");
        UIManager::Instance->HidePanel(this);
        return;
    }
    // The old balance is kept because the count starts from it; the record itself already holds
    // the new one.
    const int oldBalance = game->GameData.PiggyBankBalance;
    game->GameData.PiggyBankBalance = SaturatingAdd(oldBalance, _rewardValue);
    game->SaveGameData();
    const int newBalance = game->GameData.PiggyBankBalance;

    // Started together with the count and given the same duration and easing. It aims at the new
    // balance as adjusted by AddedFill.
    if (ProgressForeground)
        _fillTween = engine::tween::Fill(ProgressForeground, static_cast<float>(AddedFill(newBalance)),
                                         FillProgressTime)
                         .SetEase(engine::Ease::Linear);  // the bar keeps step with the count
    if (RewardValueText && LightRoot)
        game->TakeRewardTrail(RewardID::Cash, RewardValueText->GetNode(), LightRoot, CoinsCount, 1, CoinsSpray, {},
                              false);
    // Counted in 64 bits: the distance between two balances may not fit an int.
    const int64_t distance = static_cast<int64_t>(newBalance) - oldBalance;
    // One factor from 0 to 1 drives the number: from 250 to 300, a factor of 0.5 shows 275, and 1
    // lands exactly on the new balance. The completion handler closes the panel, so this tween has
    // to run even when the bar or the reward text is missing.
    _countTween = engine::tween::Float(0, 1, FillProgressTime,
                                       [this, oldBalance, distance](float k) {
                                           ShowProgress(static_cast<int>(
                                               oldBalance + std::llround(static_cast<double>(distance) * k)));
                                       })
                      .SetEase(engine::Ease::Linear)
                      .OnComplete([this] { UIManager::Instance->HidePanel(this); });

    // Counts additions, not money: each one raises the value by 1 whatever the reward was, and the
    // locked caption measures it against PiggyUnlockValue.
    game->GameData.PiggyValue = SaturatingAdd(game->GameData.PiggyValue, 1);
    game->SaveGameData();
}

void PiggyBankPanel::AfterCloseAnimation(const PanelArgs& args) {
    UIBasePanel::AfterCloseAnimation(args);
    _fillTween.Kill();
    _countTween.Kill();
    // The game panel is told only once the closing animation is over, and not at all after a visit
    // from the menu.
    if (!_isFromMenu) UIManager::Instance->SendMessage(UIPanelID::PiggyBank, UIPanelID::Game, {});
}

}  // namespace bingo
