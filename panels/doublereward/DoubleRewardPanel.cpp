/*
 * Offers a gold or cash prize that can be claimed as it is or multiplied by watching a rewarded
 * video. Showing the panel copies its arguments into fields, and a tap then leads through an ad to
 * Claim or Spin. Both tell the opener, credit the amount at once and end in FlyToBalance, which
 * refreshes the balances and hides the panel. _busy lets one choice through at a time, and it is
 * released by a video that gave no reward or by the next show.
 */
#include "panels/doublereward/DoubleRewardPanel.h"

#include <algorithm>
#include <string>

#include "core/AdsManager.h"
#include "core/AudioManager.h"
#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "core/utils/Saturating.h"
#include "engine/Log.h"
#include "core/ui/PanelKit.h"

namespace bingo {

// Builds the window and hands the panel the parts it changes later. The marker stays fixed over
// the middle of the frame while the strip's texture moves beneath it.
UIBasePanel* DoubleRewardPanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = {860, 1240},
                            .title = "DoubleReward.title",
                            .titleDrop = 110,
                            .titleFont = 76,
                            .titleOutline = 5});
    engine::Node* window = popup.window;
    kit::Picture(window, "Rays", "art/loading_rays.svg", {0, 250}, {560, 560});
    engine::Image* icon = kit::Picture(window, "Icon", "art/coin_stack.svg", {0, 250}, {300, 300});
    icon->preserveAspect = true;
    engine::Text* value = kit::Label(window, "ValueText", "", {0, 40}, {700, 120}, 96, Palette::TextLight, true);
    value->outlineWidth = 5;
    value->outlineColor = Palette::TextOutline;

    // The multiplier strip behind a frame with a marker over its middle.
    engine::Node* frame = window->AddChild("StripFrame");
    frame->rect.anchoredPosition = {0, -150};
    frame->SetSize({720, 170});
    auto* frameImage = frame->AddComponent<engine::Image>();
    frameImage->color = Palette::BackgroundDeep;
    frameImage->cornerRadius = 30;
    frameImage->outlineWidth = 5;
    frameImage->outlineColor = Palette::Gold;
    frameImage->raycastTarget = false;
    engine::Node* strip = frame->AddChild("RewardsImage");
    strip->SetSize({680, 140});
    auto* stripImage = strip->AddComponent<engine::RawImage>();
    stripImage->texture = "art/multiplier_strip.svg";
    stripImage->raycastTarget = false;
    // A lit frame around the middle fifth of the strip, shown once it lands.
    engine::Node* landed = kit::Place(frame, "LandedHighlight", {0, 0}, {680.f / 5 + 12, 156});
    auto* lit = kit::AddPlate(landed, engine::Color{1, 1, 1, 0.22f}, 18, false);
    lit->outlineWidth = 8;
    lit->outlineColor = Palette::Gold;
    // Hidden until a spin ends; BeforeShowAnimation hides it again for the next prize.
    landed->SetActive(false);
    kit::Picture(frame, "Marker", "art/strip_marker.svg", {0, 95}, {70, 60});

    engine::Button* claimMore = kit::AdButton(window, "ClaimMoreButton", "DoubleReward.claim_more", {0, -360},
                                              {640, 170}, Palette::Accent, 80);
    engine::Button* claim =
        kit::Button(window, "ClaimButton", "DoubleReward.claim", {0, -530}, {460, 130}, Palette::PanelLight);
    auto* panel = popup.Finish<DoubleRewardPanel>();
    panel->ClaimButton
 = claim;
    panel->ClaimMoreButton = claimMore;
    panel->RewardsImage = stripImage;
    panel->Icon = icon;
    panel->ValueText = value;
    panel->LandedHighlight = landed;
    return panel;
}

DoubleRewardPanel::DoubleRewardPanel() {
    // The chances are weights, not percentages: they add up to 130, so the first entry comes up 60
    // times in 130. The order matters too, because Spin turns an entry's index into a place on the
    // strip, so the list has to follow the picture.
    _doubleRewards = {{1, 60}, {2, 40}, {3, 20}, {5, 5}, {4, 5}};
}

void DoubleRewardPanel::Awake() {
    UIBasePanel::Awake();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { OnCloseTap(); });
    if (ClaimButton) AddClickListenerWithSound(ClaimButton, [this] { OnClaimTap(); });
    if (ClaimMoreButton) AddClickListenerWithSound(ClaimMoreButton, [this] { OnClaimMoreTap(); });
}

// Puts everything an earlier show may have changed back to its start: the choice, the buttons, the
// strip, the highlight, the icon and the amount.
void DoubleRewardPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    if (FadeGroup()) FadeGroup()->alpha = 0;
    const DoubleRewardArgs shown = DoubleRewardArgs::From(args);
    // Checked before any field is set, so a wrong kind leaves the previous state as it was.
    if (shown.Reward != RewardID::Gold && shown.Reward != RewardID::Cash)
        throw std::invalid_argument("DoubleReward offers Gold or Cash, not " + std::string(ToString(shown.Reward)));
    _reward = shown.Reward;
    _count = shown.Count;
    _isLuckyWheel = shown.IsLuckyWheel;
    _isAdsEnabled = shown.IsAdsEnabled;
    _onAnswered = shown.OnAnswered;
    _busy = false;
    SetButtonsInteractable(true);

    if (RewardsImage) RewardsImage->uvRect = {0, 0, 1, 1};
    if (LandedHighlight) LandedHighlight->SetActive(false);
    // The close image and the claim label start transparent; AfterShowAnimation fades them in.
    if (CloseButton)
        if (auto* image = CloseButton->GetNode()->GetComponent<engine::Image>()) image->color = {1, 1, 1, 0};
    if (ClaimButton)
        if (auto* label = ClaimButton->GetNode()->GetComponentInChildren<engine::Text>()) label->color.a = 0;
    if (Icon) {
        Icon->GetNode()->SetActive(true);
        Icon->sprite = GameConfiguration::Instance->GetBalanceItem(_reward).SecondIcon;
    }
    if (ValueText) {
        ValueText->GetNode()->SetActive(true);
        // Cash goes through the game's own money format; gold is shown as a plain number.
        ValueText->text = "+" + (_reward == RewardID::Cash ? GameManager::GetCashValueFormatted(_count)
                                                           : std::to_string(_count));
    }
    // A fade left from the previous show would otherwise go on raising the alphas just set to 0.
    ClearTweens();
}

// The two ways to decline the video fade in after a delay, while the claim-more button is in view
// from the start. The fades change looks only: all the buttons already take taps.
void DoubleRewardPanel::AfterShowAnimation(const PanelArgs& args) {
    UIBasePanel::AfterShowAnimation(args);
    if (CloseButton)
        if (auto* image = CloseButton->GetNode()->GetComponent<engine::Image>())
            _closeButtonTween = engine::tween::Fade(image, 1, ButtonsFadeTime).SetDelay(ButtonsFadeDelay);
    if (ClaimButton)
        if (auto* label = ClaimButton->GetNode()->GetComponentInChildren<engine::Text>())
            _claimButtonTween = engine::tween::Fade(label, 1, ButtonsFadeTime).SetDelay(ButtonsFadeDelay);
}

void DoubleRewardPanel::AfterCloseAnimation(const PanelArgs& args) {
    UIBasePanel::AfterCloseAnimation(args);
    Answer();  // closed some other way while open: given up, like a close
    // Sent after closing, so the wheel hears of it once this panel has gone.
    if (_isLuckyWheel) UIManager::Instance->SendMessage(UIPanelID::DoubleReward, UIPanelID::LuckyWheel);
}

void DoubleRewardPanel::ClearTweens() {
    _closeButtonTween.Kill();
    _claimButtonTween.Kill();
}

void DoubleRewardPanel::Hide() { UIManager::Instance->HidePanel(this); }

// The opener marks its item taken here, just before the reward is saved or as it is given up.
void DoubleRewardPanel::Answer() { TellAnswered(_onAnswered); }

// _busy stays set after this tap until the panel is shown again, so a second tap cannot pay the
// prize twice.
void DoubleRewardPanel::OnClaimTap() {
    if (_busy) return;
    _busy = true;
    // An interstitial comes first unless ads are off for this prize and the one ad-free tap is
    // still unused. Showing the panel does not restore that free tap, so with ads off the first
    // tap skips the ad and later ones do not.
    if (_isAdsEnabled || !_isFirstAdsDisabled) {
        AdsManager::Instance->ShowInterstitial([this] { Claim(); });
    } else {
        _isFirstAdsDisabled = false;
        Claim();
    }
}

// Buttons a template leaves out are skipped.
void DoubleRewardPanel::SetButtonsInteractable(bool interactable) {
    for (engine::Button* button : {CloseButton, ClaimButton, ClaimMoreButton})
        if (button) button->interactable = interactable;
}

// The pop-up stays open, its buttons (and so the back button) at rest, until the video
// has answered: a watched video spins the prize that was on screen, any other answer
// gives the choice back.
void DoubleRewardPanel::OnClaimMoreTap() {
    if (_busy) return;
    _busy = true;
    SetButtonsInteractable(false);
    const int count = _count;
    AdsManager::Instance->ShowRewarded([this, count] { Spin(count); },
                                       [this] {
                                           _busy = false;
                                           SetButtonsInteractable(true);
                                       });
}

// Closing gives the reward up: that is the answer, told at the tap.
void DoubleRewardPanel::OnCloseTap() {
    if (_busy) return;
    _busy = true;
    Answer();
    // The same single ad-free tap as in OnClaimTap: whichever button uses it first uses it up for
    // both.
    if (!_isAdsEnabled && _isFirstAdsDisabled) {
        _isFirstAdsDisabled = false;
        Hide();
        return;
    }
    AdsManager::Instance->ShowInterstitial([this] { Hide(); });
}

// Picks the on-screen balance the icons fly to. The result may be null, which FlyToBalance
// handles; a kind without a balance throws.
engine::Node* DoubleRewardPanel::GetTargetBalance(RewardID id) const {
    switch (id) {
        case RewardID::Gold:
        case RewardID::MoreGold: return UIManager::Instance->CoinsRoot;
        case RewardID::Cash:
        case RewardID::MoreCash: return UIManager::Instance->CashRoot;
        default: throw std::invalid_argument("DoubleReward: no balance to fly " + std::string(ToString(id)) + " to");
    }
}

// The reward is the player's once it is decided (a plain claim, or a watched video's
// multiplier drawn as the strip starts): it is saved at once, so leaving the game while the
// strip turns or the coins fly loses nothing. The balances show it when the coins land.
void DoubleRewardPanel::Credit(int amount) { GameManager::Instance->AddBalance(_reward, amount, false); }

// Expects the amount to be credited already: this shows the flight, and its end refreshes the
// balances and closes the panel.
void DoubleRewardPanel::FlyToBalance() {
    if (Icon) Icon->GetNode()->SetActive(false);
    if (ValueText) ValueText->GetNode()->SetActive(false);
    const RewardID id = _reward;
    // One ending for both paths, so the panel also closes when no flight is possible.
    auto landed = [this] {
        GameManager::Instance->UpdateBalances();
        Hide();
    };
    engine::Node* target = GetTargetBalance(id);
    if (!target || !Icon) {
        engine::Log::Warning("DoubleReward: no balance on screen to fly to, granting at once");
        landed();
        return;
    }
    GameManager::Instance->TakeRewardTrail(id, Icon->GetNode(), target, FlightIcons, FlightSizeMul, FlightSpray, landed,
                                           true);
}

void DoubleRewardPanel::Claim() {
    Answer();
    Credit(_count);
    FlyToBalance();
}

// Draws an index by weight: it adds up chances until the sum passes the drawn number. With weights
// 60, 40, 20, 5, 5, a draw of 59 gives index 0, 60 gives index 1 (sum 100) and 129 gives index 4
// (sum 130).
int DoubleRewardPanel::GetRewardIndex() {
    int total = 0;
    for (const auto& r : _doubleRewards) total += r.Chance;
    // No weights at all leave nothing to draw from, so the first entry is used.
    if (total <= 0) return 0;
    const int r = _rnd.Next(0, total);
    int sum = 0;
    for (std::size_t i = 0; i < _doubleRewards.size(); ++i) {
        sum += _doubleRewards[i].Chance;
        if (sum >= r + 1) return static_cast<int>(i);
    }
    return 0;
}

void DoubleRewardPanel::Spin() { Spin(_count); }

// Settles the multiplier and credits the result first; the turning strip then merely shows what
// was already decided. Outside the lucky wheel nothing is drawn and the first entry is used.
void DoubleRewardPanel::Spin(int count) {
    const int index = _isLuckyWheel ? GetRewardIndex() : 0;
    engine::SoundPlayer* sound = AudioManager::Instance ? AudioManager::Instance->PlayLoop(AudioID::Spin) : nullptr;
    if (sound) {
        sound->SetVolume(1);
        // Fades the loop out so that it falls silent as the strip stops. If the fade is longer
        // than the spin, the delay is held at 0 rather than going negative.
        _soundFadeTween = engine::tween::Float(1, 0, SoundFadeTime, [sound](float v) { sound->SetVolume(v); })
                              .SetDelay(std::max(0.f, RotationDuration - SoundFadeTime));
    }
    const engine::Rect start = RewardsImage ? RewardsImage->uvRect : engine::Rect{0, 0, 1, 1};
    // The x offset of the texture counts in whole widths, so each full rotation brings back the
    // same picture, and the index times the offset decides which field stops under the marker.
    const float end = _positionOffset * static_cast<float>(index) + static_cast<float>(RotationsCount);
    const int multiplier = _doubleRewards[index].Count;
    Answer();
    // The product stops at the type's limit instead of overflowing; an ordinary case is 100 times
    // 3, credited as 300.
    Credit(SaturatingMultiply(count, multiplier));
    _spinTween = engine::tween::Float(0, end, RotationDuration,
                                      [this, start](float x) {
                                          if (!RewardsImage) return;
                                          engine::Rect r = start;
                                          // Just x moves; the rest of the rectangle stays as it
                                          // was when the spin began.
                                          r.x = x;
                                          RewardsImage->uvRect = r;
                                      })
                     .OnComplete([this, sound] {
                         // The fade merely turned the volume down; the loop itself must still be
                         // ended.
                         if (sound) sound->Stop();
                         AudioManager::TryPlay(AudioID::MultiplierLanded);
                         if (LandedHighlight) {
                             LandedHighlight->SetActive(true);
                             // Back to normal size first, so the punch does not build on a scale
                             // left by an earlier one.
                             LandedHighlight->rect.localScale = {1, 1, 1};
                             engine::tween::PunchScale(LandedHighlight, {0.18f, 0.18f, 0}, LandedPunchTime);
                         }
                         FlyToBalance();
                     });
}

}  // namespace bingo
