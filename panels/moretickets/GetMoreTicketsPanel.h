// Offers three bingo tickets for a rewarded video when a game would start without
// enough of them, within a daily allowance of free claims; answers the panel that asked.
#pragma once

#include "core/Types.h"
#include "core/ui/UIBasePanel.h"
#include "engine/LocalizedText.h"

namespace bingo {

class GetMoreTicketsPanel : public UIBasePanel {
public:
    static constexpr int TicketsPerClaim = 3;

    engine::Button* ClaimButton = nullptr;
    engine::LocalizedText* CounterText = nullptr;  // shows the "count" variable: claims left today

    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
    void BeforeShowAnimation(const PanelArgs& args) override;

    int GetFreeTicketsCount() const;
    // One claim used: the allowance drops by one, never below zero.
    void Decrement();

private:
    void Close();
    void Claim();
    void Answer(bool granted);
    void SetButtonsInteractable(bool interactable);

    UIPanelID _caller = UIPanelID::Main;
    TicketsCountMode _countMode = TicketsCountMode::One;
    bool _pending = false;   // a video was asked for and has not answered yet
    bool _answered = false;  // the caller has had its answer for this show
};

}  // namespace bingo
