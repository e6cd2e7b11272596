#include "panels/guide/GuidePanel.h"

#include <string>

#include "core/AudioManagerExtensions.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "game/guide/PopupKit.h"

namespace bingo::help {

UIBasePanel* GuidePanel::Template(engine::Node* root) {
    PopupKit::Backdrop(root);
    engine::Node* window = PopupKit::Window(root, "Window", {0, 0}, {800, 1320});
    auto* title = PopupKit::Label(window, "Title", "Guide.help_title", {0, 530}, {700, 110}, 70, Palette::Gold, true);
    title->outlineWidth = 4;
    title->outlineColor = Palette::TextOutline;
    const char* icons[] = {"art/ball_blue.svg", "art/check.svg", "art/star.svg", "art/key.svg"};
    const char* keys[] = {"Guide.help_balls", "Guide.help_tap", "Guide.help_bingo", "Guide.help_keys"};
    for (int i = 0; i < 4; ++i) {
        const float y = 320 - i * 230.f;
        PopupKit::Picture(window, ("Icon" + std::to_string(i)).c_str(), icons[i], {-330, y}, {150, 150});
        auto* line = PopupKit::Label(window, ("Line" + std::to_string(i)).c_str(), keys[i], {90, y}, {620, 200}, 42,
                                     Palette::TextLight);
        line->alignment = engine::TextAlign::Left;
    }
    engine::Button* close = PopupKit::CloseButton(window);

    auto* panel = root->AddComponent<GuidePanel>();
    panel->WindowRoot = window;
    panel->CloseButton = close;
    return panel;
}

void GuidePanel::Awake() {
    UIBasePanel::Awake();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
}

void GuidePanel::AfterCloseAnimation(const PanelArgs& args) {
    UIBasePanel::AfterCloseAnimation(args);
    if (UIManager::Instance) UIManager::Instance->SendMessage(UIPanelID::Guide, UIPanelID::Game, {});
}

}  // namespace bingo::help
