#include "panels/leavegame/LeaveGamePanel.h"

#include "core/AudioManagerExtensions.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "game/guide/PopupKit.h"

namespace bingo {

UIBasePanel* LeaveGamePanel::Template(engine::Node* root) {
    PopupKit::Backdrop(root);
    engine::Node* window = PopupKit::Window(root, "Window", {0, 0}, {800, 940});
    auto* title = PopupKit::Label(window, "Title", "LeaveGame.title", {0, 330}, {700, 110}, 68, Palette::Gold, true);
    title->outlineWidth = 4;
    title->outlineColor = Palette::TextOutline;
    PopupKit::Picture(window, "Icon", "art/ball_red.svg", {0, 150}, {180, 180});
    PopupKit::Label(window, "Body", "LeaveGame.body", {0, -30}, {680, 160}, 44, Palette::TextLight);
    engine::Button* stay =
        PopupKit::Button(window, "StayButton", "LeaveGame.stay", {0, -200}, {600, 160}, Palette::Accent);
    engine::Button* leave =
        PopupKit::Button(window, "LeaveButton", "LeaveGame.leave", {0, -360}, {480, 130}, Palette::PanelLight);
    engine::Button* close = PopupKit::CloseButton(window);

    auto* panel = root->AddComponent<LeaveGamePanel>();
    panel->WindowRoot = window;
    panel->CloseButton = close;
    panel->StayButton = stay;
    panel->LeaveButton = leave;
    return panel;
}

void LeaveGamePanel::Awake() {
    UIBasePanel::Awake();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { Answer(false); });
    if (StayButton) AddClickListenerWithSound(StayButton, [this] { Answer(false); });
    if (LeaveButton) AddClickListenerWithSound(LeaveButton, [this] { Answer(true); });
}

void LeaveGamePanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    if (UIManager::Instance) UIManager::Instance->SendMessage(UIPanelID::LeaveGame, UIPanelID::Game, {});
}

void LeaveGamePanel::Answer(bool leave) {
    UIManager::Instance->HidePanel(this);
    UIManager::Instance->SendMessage(UIPanelID::LeaveGame, UIPanelID::Game, {leave});
}

}  // namespace bingo
