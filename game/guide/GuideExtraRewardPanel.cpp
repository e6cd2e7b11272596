/*
 * Builds a popup with three extra-reward icons and a text, and closes it from either the close or
 * the OK button. Template makes the nodes and hands over the OK button, Awake wires both buttons
 * to the same hide action, and the game is told once the closing animation is over.
 */
#include "game/guide/GuideExtraRewardPanel.h"

#include "core/AudioManagerExtensions.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "core/ui/PanelKit.h"

namespace bingo {

UIBasePanel* GuideExtraRewardPanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = {800, 1000}, .title = "GuideExtraReward.title", .titleDrop = 120});
    engine::Node* window = popup.window;
    kit::Picture(window, "AddIcon", "art/extra_add.svg", {-250, 150}, {200, 200});
    kit::Picture(window, "MulIcon", "art/extra_mul.svg", {0, 150}, {200, 200});
    kit::Picture(window, "CloseIcon", "art/extra_close.svg", {250, 150}, {200, 200});
    kit::Label(window, "Body", "GuideExtraReward.body", {0, -110}, {680, 260}, 44, Palette::TextLight);
    engine::Button* ok = kit::Button(window, "OkButton", "common.ok", {0, -370}, {480, 150}, Palette::Accent);
    auto* panel = popup.Finish<GuideExtraRewardPanel>();
    panel->OkButton
 = ok;
    return panel;
}

void GuideExtraRewardPanel::Awake() {
    UIBasePanel::Awake();
    auto hide = [this] { UIManager::Instance->HidePanel(this); };
    if (CloseButton) AddClickListenerWithSound(CloseButton, hide);
    if (OkButton) AddClickListenerWithSound(OkButton, hide);
}

void GuideExtraRewardPanel::AfterCloseAnimation(const PanelArgs& args) {
    UIBasePanel::AfterCloseAnimation(args);
    // Sent from here rather than from the buttons, so the game hears of the closing whichever one
    // was used.
    if (UIManager::Instance) UIManager::Instance->SendMessage(UIPanelID::GuideExtraReward, UIPanelID::Game, {});
}

}  // namespace bingo
