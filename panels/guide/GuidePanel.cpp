/*
 * Lays out four rows of icon and text in a pop-up and tells the game panel when the pop-up has
 * gone. The close button only asks UIManager to hide the panel; the message follows from
 * AfterCloseAnimation.
 */
#include "panels/guide/GuidePanel.h"

#include <string>

#include "core/AudioManagerExtensions.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "core/ui/PanelKit.h"

namespace bingo::help {

UIBasePanel* GuidePanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = {800, 1320}, .title = "Guide.help_title", .titleDrop = 130, .titleFont = 70});
    engine::Node* window = popup.window;
    const char* icons[] = {"art/ball_blue.svg", "art/check.svg", "art/star.svg", "art/key.svg"};
    const char* keys[] = {"Guide.help_balls", "Guide.help_tap", "Guide.help_bingo", "Guide.help_keys"};
    // Icons and lines keep a margin inside the window's 800 units.
    for (int i = 0; i < 4; ++i) {
        // Rows sit at 320, 90, -140 and -370. Icons span -370 to -240 and lines -200 to 370, which
        // leaves 30 units to each window edge. Both arrays need one entry for each row.
        const float y = 320 - i * 230.f;
        kit::Picture(window, "Icon" + std::to_string(i), icons[i], {-305, y}, {130, 130});
        auto* line = kit::Label(window, "Line" + std::to_string(i), keys[i], {85, y}, {570, 200}, 42,
                                     Palette::TextLight);
        line->alignment = engine::TextAlign::Left;
    }
    return popup.Finish<GuidePanel>();

}

void GuidePanel::Awake() {
    UIBasePanel::Awake();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
}

void GuidePanel::AfterCloseAnimation(const PanelArgs& args) {
    UIBasePanel::AfterCloseAnimation(args);
    // Sent from here and not from the click, so the game hears of it after the closing animation.
    if (UIManager::Instance) UIManager::Instance->SendMessage(UIPanelID::Guide, UIPanelID::Game, {});
}

}  // namespace bingo::help
