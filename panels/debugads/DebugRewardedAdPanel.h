// A stand-in for a rewarded video: a full-screen ad card with a countdown; the close
// button opens only when the countdown is over, and closing earns the reward.
#pragma once
#include "core/ui/UIBasePanel.h"
#include "engine/Routine.h"

namespace bingo {

class DebugRewardedAdPanel : public UIBasePanel {
public:
    engine::Text* TimerText = nullptr;  // "{0}S": the seconds until the close button opens
    int Duration = 5;                   // seconds the video must stay up

    // The panel's look: the ad sheet with its card, the countdown and the close button.
    static UIBasePanel* Template(engine::Node* root);

    // Wires the close button: hide the panel, mark the reward as earned and report the
    // rewarded video as finished.
    void Awake() override;
    // Locks the close button and starts the countdown from Duration.
    void BeforeShowAnimation(const PanelArgs& args) override;
    void BeforeCloseAnimation(const PanelArgs& args) override;

    int SecondsLeft() const { return _timer; }

private:
    engine::Routine Countdown();
    void ShowTimer();
    void StopCountdown();
    void SetCloseOpen(bool open);

    int _timer = 0;
    engine::RoutineHandle _countdown;
};

}  // namespace bingo
