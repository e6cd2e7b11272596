#include "panels/piggybank/PiggyBankRules.h"

#include <string>

#include "core/AudioManagerExtensions.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "game/guide/PopupKit.h"

namespace bingo {

UIBasePanel* PiggyBankRules::Template(engine::Node* root) {
    PopupKit::Backdrop(root);
    engine::Node* window = PopupKit::Window(root, "Window", {0, 0}, {900, 1240});
    auto* title =
        PopupKit::Label(window, "Title", "PiggyBankRules.title", {0, 500}, {560, 120}, 64, Palette::Gold, true);
    title->outlineWidth = 4;
    title->outlineColor = Palette::TextOutline;
    title->wrap = false;
    // Three numbered steps, each a picture and a short line.
    const char* art[] = {"art/ball_green.svg", "art/piggy.svg", "art/lock.svg"};
    for (int i = 0; i < 3; ++i) {
        const float y = 270 - i * 250.f;
        const std::string step = "Step" + std::to_string(i + 1);
        PopupKit::Picture(window, (step + "Icon").c_str(), art[i], {-320, y}, {150, 150});
        PopupKit::Label(window, step.c_str(), "PiggyBankRules.step" + std::to_string(i + 1), {90, y}, {620, 200},
                        42, Palette::TextLight)
            ->alignment = engine::TextAlign::Left;
    }
    engine::Button* ok =
        PopupKit::Button(window, "OkButton", "PiggyBankRules.ok", {0, -480}, {520, 160}, Palette::Accent);
    engine::Button* close = PopupKit::CloseButton(window);

    auto* panel = root->AddComponent<PiggyBankRules>();
    panel->WindowRoot = window;
    panel->WindowAnimationScale = {1.1f, 1.1f, 1.1f};
    panel->CloseButton = close;
    // The big button at the bottom closes too: a thumb reaches it more easily.
    AddClickListenerWithSound(ok, [panel] { UIManager::Instance->HidePanel(panel); });
    return panel;
}

void PiggyBankRules::Awake() {
    UIBasePanel::Awake();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
}

}  // namespace bingo
