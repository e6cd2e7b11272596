/*
 * Builds the consent pop-up and records the player's answer. The two link buttons only open a
 * browser page and leave the pop-up as it is. Accept stores the consent, saves, closes the pop-up
 * and, for a player still early in the guide, opens the guide.
 */
#include "panels/terms/TermsOfUseAcceptPanel.h"

#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "core/ui/PanelKit.h"
#include "engine/Browser.h"

namespace bingo {

UIBasePanel* TermsOfUseAcceptPanel::Template(engine::Node* root) {
    // No separate close button is made, because the accept button takes that role below.
    kit::Popup popup(root, {.size = {820, 1400}, .closeButton = false});
    engine::Node* window = popup.window;
    kit::Picture(window, "Icon", "art/gift.svg", {0, 565}, {200, 200});
    kit::Title(window, "TermsAccept.title", {0, 385}, {720, 150}, 70);
    kit::Label(window, "Body", "TermsAccept.body", {0, 135}, {720, 320}, 44, Palette::TextLight);
    // The two links, one above the other, with one caption size.
    engine::Button* terms =
        kit::Button(window, "TermsButton", "TermsAccept.terms", {0, -115}, {600, 110}, Palette::PanelLight);
    engine::Button* privacy =
        kit::Button(window, "PrivacyButton", "TermsAccept.privacy", {0, -245}, {600, 110}, Palette::PanelLight);
    kit::ShareTextSize(window, {kit::Caption(terms), kit::Caption(privacy)});
    engine::Button* accept =
        kit::Button(window, "CloseButton", "TermsAccept.accept", {0, -500}, {640, 170}, Palette::Accent);

    auto* panel = popup.Finish<TermsOfUseAcceptPanel>();
    panel->CloseButton = accept;  // the accept button is what the back button taps

    panel->TermsButton = terms;
    panel->PrivacyButton = privacy;
    return panel;
}

void TermsOfUseAcceptPanel::Awake() {
    UIBasePanel::Awake();
    if (PrivacyButton)
        AddClickListenerWithSound(PrivacyButton, [] {
            // The address is read at the moment of the tap, so the configuration need not exist
            // yet when Awake runs.
            if (GameConfiguration::Instance) engine::OpenInBrowser(GameConfiguration::Instance->PrivacyPolicyURL);
        });
    if (TermsButton)
        AddClickListenerWithSound(TermsButton, [] {
            if (GameConfiguration::Instance) engine::OpenInBrowser(GameConfiguration::Instance->TermsOfUseURL);
        });
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { Accept(); });
}

void TermsOfUseAcceptPanel::Accept() {
    GameManager* game = GameManager::Instance;
    // Without a game manager the consent cannot be recorded, so the pop-up stays open.
    if (!game) return;
    game->GameData.IsTermsOuUseAccepted = true;
    // Saved before the panel is hidden, so the consent does not wait for the closing or the guide.
    game->SaveGameData();
    UIManager::Instance->HidePanel(this);
    // PlayGame itself still counts as early; a player at any later step goes on without the guide.
    if (game->GameData.GuideStep <= GuideStep::PlayGame) UIManager::Instance->ShowPanel(UIPanelID::GuideMasked);
}

}  // namespace bingo
