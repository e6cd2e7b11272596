/*
 * Builds a titled pop-up around one block of text and wires its close button to hide it.
 */
#include "panels/terms/TermsOfUsePanel.h"

#include "core/AudioManagerExtensions.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "core/ui/PanelKit.h"

namespace bingo {

UIBasePanel* TermsOfUsePanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = {800, 1040}, .title = "TermsOfUse.title", .titleFont = 66});
    auto* body = kit::Label(popup.window, "Body", "TermsOfUse.body", {0, -90}, {700, 720}, 40, Palette::TextLight);
    // Top alignment keeps the first line in the same place under the title, however long the
    // translated text is.
    body->alignment = engine::TextAlign::Top;
    return popup.Finish<TermsOfUsePanel>();

}

void TermsOfUsePanel::Awake() {
    UIBasePanel::Awake();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
}

}  // namespace bingo
