#include "panels/cashout/CashOutInfoPanel.h"

#include "core/AudioManagerExtensions.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "game/guide/PopupKit.h"

namespace bingo {

UIBasePanel* CashOutInfoPanel::Template(engine::Node* root) {
    PopupKit::Backdrop(root);
    engine::Node* window = PopupKit::Window(root, "Window", {0, 0}, {900, 1060});
    engine::Text* title =
        PopupKit::Label(window, "Title", "CashOutInfo.title", {0, 410}, {680, 110}, 64, Palette::Gold, true);
    title->outlineWidth = 4;
    title->outlineColor = Palette::TextOutline;
    PopupKit::Picture(window, "Icon", "art/info.svg", {0, 255}, {150, 150});
    engine::Text* body = PopupKit::Label(window, "Body", "CashOutInfo.body", {0, -170}, {800, 640}, 42, Palette::TextLight);
    body->alignment = engine::TextAlign::Top;
    engine::Button* close = PopupKit::CloseButton(window);
    auto* panel = root->AddComponent<CashOutInfoPanel>();
    panel->WindowAnimationScale = {1, 1, 1};
    panel->WindowRoot = window;
    panel->CloseButton = close;
    return panel;
}

void CashOutInfoPanel::Awake() {
    UIBasePanel::Awake();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
}

}  // namespace bingo
