/*
 * Puts a yes-or-no question to the player and reports to the game panel twice: with empty
 * arguments as the pop-up is about to show, and with a LeaveGameAnswer once a button is pressed.
 * All three buttons go through Answer, so the hiding and the reply stay together.
 */
#include "panels/leavegame/LeaveGamePanel.h"

#include "core/AudioManagerExtensions.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "core/ui/PanelKit.h"

namespace bingo {

UIBasePanel* LeaveGamePanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = {800, 940}, .title = "LeaveGame.title"});
    engine::Node* window = popup.window;
    kit::Picture(window, "Icon", "art/ball_red.svg", {0, 150}, {180, 180});
    kit::Label(window, "Body", "LeaveGame.body", {0, -30}, {680, 160}, 44, Palette::TextLight);
    engine::Button* stay =
        kit::Button(window, "StayButton", "LeaveGame.stay", {0, -200}, {600, 160}, Palette::Accent);
    engine::Button* leave =
        kit::Button(window, "LeaveButton", "LeaveGame.leave", {0, -360}, {480, 130}, Palette::PanelLight);
    auto* panel = popup.Finish<LeaveGamePanel>();
    panel->StayButton
 = stay;
    panel->LeaveButton = leave;
    return panel;
}

void LeaveGamePanel::Awake() {
    UIBasePanel::Awake();
    // Closing the pop-up counts as staying.
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { Answer(false); });
    if (StayButton) AddClickListenerWithSound(StayButton, [this] { Answer(false); });
    if (LeaveButton) AddClickListenerWithSound(LeaveButton, [this] { Answer(true); });
}

void LeaveGamePanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    // The empty arguments set this message apart from the answer, which comes from the same panel
    // id.
    if (UIManager::Instance) UIManager::Instance->SendMessage(UIPanelID::LeaveGame, UIPanelID::Game, {});
}

// A new way out of this pop-up should call this and not HidePanel alone, or the game would get no
// answer to the opening message.
void LeaveGamePanel::Answer(bool leave) {
    UIManager::Instance->HidePanel(this);
    UIManager::Instance->SendMessage(UIPanelID::LeaveGame, UIPanelID::Game, LeaveGameAnswer{leave}.ToArgs());
}

}  // namespace bingo
