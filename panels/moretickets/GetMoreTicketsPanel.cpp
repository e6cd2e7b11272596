/*
 * Offers tickets for a rewarded video and reports the outcome to the panel that asked. Each show
 * starts in BeforeShowAnimation, which stores the caller and clears two flags: one blocks input
 * while a video is running, the other limits the show to one answer. Claim and Close both end in
 * Answer, which sends the message and hides the panel; a video that does not pay out returns to
 * the choice instead.
 */
#include "panels/moretickets/GetMoreTicketsPanel.h"

#include <algorithm>

#include "core/AdsManager.h"
#include "core/AudioManagerExtensions.h"
#include "core/GameManager.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "engine/Log.h"
#include "core/ui/PanelKit.h"

namespace bingo {

UIBasePanel* GetMoreTicketsPanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = {860, 1180},
                            .title = "GetMoreTickets.title",
                            .titleSize = {0, 120},
                            .titleFont = 70});
    engine::Node* window = popup.window;
    kit::Picture(window, "Rays", "art/loading_rays.svg", {0, 140}, {640, 640});
    kit::Picture(window, "Tickets", "art/ticket.svg", {0, 140}, {380, 380});
    auto* amount =
        kit::Label(window, "Amount", "GetMoreTickets.amount", {0, -110}, {700, 120}, 84, Palette::Ticket, true);
    amount->outlineWidth = 4;
    amount->outlineColor = Palette::TextOutline;
    kit::Label(window, "Body", "GetMoreTickets.body", {0, -220}, {760, 90}, 42, Palette::TextLight);
    engine::Text* counter =
        kit::Label(window, "CounterText", "GetMoreTickets.counter", {0, -300}, {760, 70}, 38, Palette::TextMuted);
    engine::Button* claim =
        kit::AdButton(window, "ClaimButton", "GetMoreTickets.claim", {0, -450}, {620, 170}, Palette::Accent);
    auto* panel = popup.Finish<GetMoreTicketsPanel>();
    panel->ClaimButton
 = claim;
    // The localized component is kept, not the plain text, because the count is filled into the
    // translated sentence as a variable.
    panel->CounterText = counter->GetNode()->GetComponent<engine::LocalizedText>();
    return panel;
}

void GetMoreTicketsPanel::Awake() {
    UIBasePanel::Awake();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { Close(); });
    if (ClaimButton) AddClickListenerWithSound(ClaimButton, [this] { Claim(); });
}

void GetMoreTicketsPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    const GetMoreTicketsArgs shown = GetMoreTicketsArgs::From(args);
    _caller = shown.Caller;
    // The mode is not used here; it goes back unchanged in the answer, so the caller gets its own
    // request returned with the result.
    _countMode = shown.Mode;
    // Both flags are cleared before the buttons are enabled: the panel object is reused, and an
    // _answered left from the last show would make Claim and Answer return at once.
    _pending = false;
    _answered = false;
    if (CounterText) CounterText->SetVariable("count", GetFreeTicketsCount());
    SetButtonsInteractable(true);
}

void GetMoreTicketsPanel::SetButtonsInteractable(bool interactable) {
    // With no free claims left the claim button stays disabled even when the buttons are released,
    // while closing remains possible.
    if (ClaimButton) ClaimButton->interactable = interactable && GetFreeTicketsCount() > 0;
    if (CloseButton) CloseButton->interactable = interactable;
}

int GetMoreTicketsPanel::GetFreeTicketsCount() const {
    // Without a GameManager the count is 0, which also keeps the claim button disabled.
    return GameManager::Instance ? GameManager::Instance->GameData.FreeTickets : 0;
}

void GetMoreTicketsPanel::Decrement() {
    GameManager* game = GameManager::Instance;
    if (!game) return;
    game->GameData.FreeTickets = std::max(0, game->GameData.FreeTickets - 1);
    if (CounterText) CounterText->SetVariable("count", game->GameData.FreeTickets);
}

// Closing counts as a refusal, so the caller is told no rather than left waiting. During a video
// it does nothing, since the video's outcome decides the answer.
void GetMoreTicketsPanel::Close() {
    if (_pending) return;
    Answer(false);
}

// The offer stays open, its buttons (and so the back button) at rest, until the video
// has answered: a watched video pays and says yes, any other answer gives the choice back.
void GetMoreTicketsPanel::Claim() {
    if (_pending || _answered) return;
    if (!AdsManager::Instance) {
        engine::Log::Warning("GetMoreTickets: no ads manager, claim ignored");
        return;
    }
    // Set before the video is requested, so that a callback arriving during the call itself finds
    // the flag up and can clear it.
    _pending = true;
    SetButtonsInteractable(false);
    AdsManager::Instance->ShowRewarded(
        [this] {
            // Cleared first on both outcomes; otherwise Close would go on ignoring taps.
            _pending = false;
            Decrement();
            GameManager* game = GameManager::Instance;
            if (game) {
                game->AddBalance(RewardID::BingoTicket, TicketsPerClaim, true);
                game->UpdateBalances();
            }
            Answer(true);
        },
        [this] {
            _pending = false;
            SetButtonsInteractable(true);
        });
}

// The caller hears one answer per show.
void GetMoreTicketsPanel::Answer(bool granted) {
    if (_answered) return;
    // Set before the message goes out, so a caller that reacts by closing this panel cannot set
    // off a second answer.
    _answered = true;
    SetButtonsInteractable(false);
    UIManager::Instance->SendMessage(UIPanelID::GetMoreTickets, _caller, GetMoreTicketsAnswer{granted, _countMode}.ToArgs());
    UIManager::Instance->HidePanel(this);
}

}  // namespace bingo
