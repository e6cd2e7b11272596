/*
 * Builds a pop-up of three illustrated steps and closes it from either of two buttons. Template
 * lays out the nodes and wires the OK button, while Awake wires the pop-up's own close button;
 * both end in the same HidePanel call.
 */
#include "panels/piggybank/PiggyBankRules.h"

#include <string>

#include "core/AudioManagerExtensions.h"
#include "core/ui/PanelKit.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"

namespace bingo {

UIBasePanel* PiggyBankRules::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = {900, 1240}, .title = "PiggyBankRules.title", .titleSize = {560, 120},
                            .titleFont = 64});
    engine::Node* window = popup.window;
    popup.title->wrap = false;
    // Three numbered steps, each a picture and a short line.
    const char* art[] = {"art/ball_green.svg", "art/piggy.svg", "art/lock.svg"};
    for (int i = 0; i < 3; ++i) {
        // The rows step down by 250 from 270, so they sit at y 270, 20 and -230, which leaves the
        // place at -480 to the OK button.
        const float y = 270 - i * 250.f;
        // Names and string keys count from 1 while the art is indexed from 0: i = 0 gives "Step1"
        // and "PiggyBankRules.step1".
        const std::string step = "Step" + std::to_string(i + 1);
        kit::Picture(window, step + "Icon", art[i], {-320, y}, {150, 150});
        kit::Label(window, step, "PiggyBankRules.step" + std::to_string(i + 1), {90, y}, {620, 200},
                        42, Palette::TextLight)
            ->alignment = engine::TextAlign::Left;
    }
    engine::Button* ok =
        kit::Button(window, "OkButton", "PiggyBankRules.ok", {0, -480}, {520, 160}, Palette::Accent);
    auto* panel = popup.Finish<PiggyBankRules>();
    panel->WindowAnimationScale = {1.1f, 1.1f, 1.1f};
    // The big button at the bottom closes too: a thumb reaches it more easily.
    AddClickListenerWithSound(ok, [panel] { UIManager::Instance->HidePanel(panel); });
    return panel;
}

void PiggyBankRules::Awake() {
    UIBasePanel::Awake();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
}

}  // namespace bingo
