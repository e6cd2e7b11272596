/*
 * Builds the pop-up's window, picture and body text with the shared popup kit, and wires its close
 * button to UIManager so that a tap hides the panel.
 */
#include "panels/cashout/CashOutInfoPanel.h"

#include "core/AudioManagerExtensions.h"
#include "core/ui/PanelKit.h"
#include "core/ui/UIManager.h"

namespace bingo {

UIBasePanel* CashOutInfoPanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = {900, 1060}, .title = "CashOutInfo.title", .titleFont = 64});
    kit::Picture(popup.window, "Icon", "art/info.svg", {0, 255}, {150, 150});
    engine::Text* body =
        kit::Label(popup.window, "Body", "CashOutInfo.body", {0, -170}, {800, 640}, 42, Palette::TextLight);
    // Aligned to the top, so the text starts at the same height whatever its translated length.
    body->alignment = engine::TextAlign::Top;
    auto* panel = popup.Finish<CashOutInfoPanel>();
    panel->WindowAnimationScale = {1, 1, 1};
    return panel;
}

void CashOutInfoPanel::Awake() {
    UIBasePanel::Awake();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
}

}  // namespace bingo
