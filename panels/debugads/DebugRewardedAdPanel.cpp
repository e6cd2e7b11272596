/*
 * Shows an ad card whose close button is locked until a countdown ends. Each show resets the
 * seconds and starts a routine that ticks the text and finally unlocks the button; the tap then
 * hides the panel and reports the reward. Stopping the countdown is harmless when none runs, so
 * show, tap and close all do it.
 */
#include "panels/debugads/DebugRewardedAdPanel.h"

#include "core/AdsManager.h"
#include "core/ui/UIManager.h"
#include "engine/Context.h"
#include "engine/LocalizedText.h"
#include "panels/debugads/DebugAdLook.h"

namespace bingo {

namespace {
constexpr const char* kTimerKey = "DebugAds.timer";
constexpr float kTick = 1;  // seconds of game time per step of the countdown
constexpr float kLockedCloseAlpha = 0.35f;  // a locked close button is drawn faded
}  // namespace

UIBasePanel* DebugRewardedAdPanel::Template(engine::Node* root) {
    DebugAdLook::Build(root, "art/ad_play.svg", "DebugAds.rewarded_title", "DebugAds.rewarded_body");
    engine::Text* timer = DebugAdLook::CornerText(root, "TimerText");
    timer->GetNode()->AddComponent<engine::LocalizedText>(kTimerKey);
    engine::Button* close = DebugAdLook::CloseButton(root);
    auto* panel = root->AddComponent<DebugRewardedAdPanel>();
    panel->TimerText = timer;
    panel->CloseButton = close;
    return panel;
}

void DebugRewardedAdPanel::Awake() {
    UIBasePanel::Awake();
    // The stand-in ad's close makes no click sound, like a real ad's.
    CloseButton->onClick += [this] {
        if (UIManager::Instance) UIManager::Instance->HidePanel(this);
        StopCountdown();
        if (AdsManager::Instance) {
            // Marked before the callback is invoked, so the reward already counts as earned when
            // the callback runs.
            AdsManager::Instance->MarkGetReward();
            AdsManager::Instance->InvokeRewardedCallback();
        }
    };
}

void DebugRewardedAdPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    // A countdown left from an earlier show would take seconds off the same _timer.
    StopCountdown();
    SetCloseOpen(false);
    _timer = Duration;
    _countdown = engine::Ctx().routines->Start(this, Countdown());
}

void DebugRewardedAdPanel::BeforeCloseAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeCloseAnimation(args);
    StopCountdown();
}

// With a Duration of 5 it shows 5, 4, 3, 2, 1, waiting a tick after each, then shows 0 and
// unlocks. A Duration of 0 unlocks without waiting.
engine::Routine DebugRewardedAdPanel::Countdown() {
    while (_timer > 0) {
        ShowTimer();
        co_await engine::WaitForSeconds(kTick);
        _timer -= 1;
    }
    ShowTimer();
    SetCloseOpen(true);
    // The routine is ending by itself, so a later StopCountdown has nothing to stop.
    _countdown = {};
}

void DebugRewardedAdPanel::ShowTimer() {
    if (!TimerText) return;
    // The localizer puts the number into the "{0}" of its phrase; without one, the bare number is
    // written.
    if (auto* localized = TimerText->GetNode()->GetComponent<engine::LocalizedText>())
        localized->SetVariable("0", _timer);
    else
        TimerText->text = std::to_string(_timer);
}

void DebugRewardedAdPanel::SetCloseOpen(bool open) {
    CloseButton->interactable = open;
    if (auto* image = CloseButton->GetNode()->GetComponent<engine::Image>()) image->color.a = open ? 1 : kLockedCloseAlpha;
}

void DebugRewardedAdPanel::StopCountdown() {
    if (_countdown) engine::Ctx().routines->Stop(_countdown);
    _countdown = {};
}

}  // namespace bingo
