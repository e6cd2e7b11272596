#include "panels/terms/TermsOfUsePanel.h"

#include "core/AudioManagerExtensions.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "game/guide/PopupKit.h"

namespace bingo {

UIBasePanel* TermsOfUsePanel::Template(engine::Node* root) {
    PopupKit::Backdrop(root);
    engine::Node* window = PopupKit::Window(root, "Window", {0, 0}, {800, 1400});
    auto* title = PopupKit::Label(window, "Title", "TermsOfUse.title", {0, 560}, {700, 110}, 66, Palette::Gold, true);
    title->outlineWidth = 4;
    title->outlineColor = Palette::TextOutline;
    auto* body = PopupKit::Label(window, "Body", "TermsOfUse.body", {0, -60}, {700, 1040}, 40, Palette::TextLight);
    body->alignment = engine::TextAlign::Top;
    engine::Button* close = PopupKit::CloseButton(window);

    auto* panel = root->AddComponent<TermsOfUsePanel>();
    panel->WindowRoot = window;
    panel->CloseButton = close;
    return panel;
}

void TermsOfUsePanel::Awake() {
    UIBasePanel::Awake();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
}

}  // namespace bingo
