/*
 * Shows a pop-up with five stars and two answers, and acts on the one chosen. Template creates the
 * nodes and hands both buttons to the panel, whose Awake attaches the clicks through those fields.
 * Cancel and close only hide the panel; accepting also records the answer and opens the rating
 * page.
 */
#include "panels/rateus/RateUsPanel.h"

#include <string>

#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "core/ui/PanelKit.h"
#include "engine/Browser.h"

namespace bingo {

UIBasePanel* RateUsPanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = {800, 1000}, .title = "RateUs.title"});
    engine::Node* window = popup.window;
    // Star i stands at (i - 2) * 150, so the row runs from x -300 to 300 with the third star in
    // the middle.
    for (int i = 0; i < 5; ++i)
        kit::Picture(window, "Star" + std::to_string(i), "art/star.svg", {(i - 2) * 150.f, 180},
                          {140, 140});
    kit::Label(window, "Body", "RateUs.body", {0, -20}, {680, 200}, 44, Palette::TextLight);
    engine::Button* accept =
        kit::Button(window, "AcceptButton", "RateUs.accept", {0, -220}, {600, 160}, Palette::Accent);
    engine::Button* cancel =
        kit::Button(window, "CancelButton", "RateUs.cancel", {0, -390}, {480, 130}, Palette::PanelLight);
    auto* panel = popup.Finish<RateUsPanel>();
    panel->CancelButton
 = cancel;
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
            // The flag is set and saved before the browser opens, so the answer is on record by
            // the time the player leaves the game.
            if (GameManager* game = GameManager::Instance) {
                game->GameData.IsRateUs = true;
                game->SaveGameData();
            }
            UIManager::Instance->HidePanel(this);
            if (GameConfiguration::Instance) engine::OpenInBrowser(GameConfiguration::Instance->RateUsUrl);
        });
}

}  // namespace bingo
