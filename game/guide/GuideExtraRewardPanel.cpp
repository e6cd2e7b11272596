#include "game/guide/GuideExtraRewardPanel.h"

#include "core/AudioManagerExtensions.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "game/guide/PopupKit.h"

namespace bingo {

UIBasePanel* GuideExtraRewardPanel::Template(engine::Node* root) {
    PopupKit::Backdrop(root);
    engine::Node* window = PopupKit::Window(root, "Window", {0, 0}, {800, 1000});
    auto* title = PopupKit::Label(window, "Title", "GuideExtraReward.title", {0, 380}, {700, 110}, 68, Palette::Gold, true);
    title->outlineWidth = 4;
    title->outlineColor = Palette::TextOutline;
    PopupKit::Picture(window, "AddIcon", "art/extra_add.svg", {-250, 150}, {200, 200});
    PopupKit::Picture(window, "MulIcon", "art/extra_mul.svg", {0, 150}, {200, 200});
    PopupKit::Picture(window, "CloseIcon", "art/extra_close.svg", {250, 150}, {200, 200});
    PopupKit::Label(window, "Body", "GuideExtraReward.body", {0, -110}, {680, 260}, 44, Palette::TextLight);
    engine::Button* ok = PopupKit::Button(window, "OkButton", "common.ok", {0, -370}, {480, 150}, Palette::Accent);
    engine::Button* close = PopupKit::CloseButton(window);

    auto* panel = root->AddComponent<GuideExtraRewardPanel>();
    panel->WindowRoot = window;
    panel->CloseButton = close;
    panel->OkButton = ok;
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
    if (UIManager::Instance) UIManager::Instance->SendMessage(UIPanelID::GuideExtraReward, UIPanelID::Game, {});
}

}  // namespace bingo
