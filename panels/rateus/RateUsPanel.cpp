#include "panels/rateus/RateUsPanel.h"

#include <string>

#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "game/guide/PopupKit.h"

namespace bingo {

UIBasePanel* RateUsPanel::Template(engine::Node* root) {
    PopupKit::Backdrop(root);
    engine::Node* window = PopupKit::Window(root, "Window", {0, 0}, {800, 1000});
    auto* title = PopupKit::Label(window, "Title", "RateUs.title", {0, 360}, {700, 110}, 68, Palette::Gold, true);
    title->outlineWidth = 4;
    title->outlineColor = Palette::TextOutline;
    for (int i = 0; i < 5; ++i)
        PopupKit::Picture(window, ("Star" + std::to_string(i)).c_str(), "art/star.svg", {(i - 2) * 150.f, 180},
                          {140, 140});
    PopupKit::Label(window, "Body", "RateUs.body", {0, -20}, {680, 200}, 44, Palette::TextLight);
    engine::Button* accept =
        PopupKit::Button(window, "AcceptButton", "RateUs.accept", {0, -220}, {600, 160}, Palette::Accent);
    engine::Button* cancel =
        PopupKit::Button(window, "CancelButton", "RateUs.cancel", {0, -390}, {480, 130}, Palette::PanelLight);
    engine::Button* close = PopupKit::CloseButton(window);

    auto* panel = root->AddComponent<RateUsPanel>();
    panel->WindowRoot = window;
    panel->CloseButton = close;
    panel->CancelButton = cancel;
    panel->AcceptButton = accept;
    return panel;
}

void RateUsPanel::Awake() {
    UIBasePanel::Awake();
    auto hide = [this] { UIManager::Instance->HidePanel(this); };
    if (CancelButton) AddClickListenerWithSound(CancelButton, hide);
    if (CloseButton) AddClickListenerWithSound(CloseButton, hide);
    if (AcceptButton)
        AddClickListenerWithSound(AcceptButton, [this] {
            if (GameManager* game = GameManager::Instance) {
                game->GameData.IsRateUs = true;
                game->SaveGameData();
            }
            UIManager::Instance->HidePanel(this);
            if (GameConfiguration::Instance) PopupKit::OpenLink(GameConfiguration::Instance->RateUsUrl);
        });
}

}  // namespace bingo
