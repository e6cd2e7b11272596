#include "panels/terms/TermsOfUseAcceptPanel.h"

#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "game/guide/PopupKit.h"

namespace bingo {

UIBasePanel* TermsOfUseAcceptPanel::Template(engine::Node* root) {
    PopupKit::Backdrop(root);
    engine::Node* window = PopupKit::Window(root, "Window", {0, 0}, {800, 1240});
    PopupKit::Picture(window, "Icon", "art/gift.svg", {0, 450}, {240, 240});
    auto* title = PopupKit::Label(window, "Title", "TermsAccept.title", {0, 260}, {700, 120}, 70, Palette::Gold, true);
    title->outlineWidth = 4;
    title->outlineColor = Palette::TextOutline;
    PopupKit::Label(window, "Body", "TermsAccept.body", {0, 40}, {700, 300}, 44, Palette::TextLight);
    engine::Button* terms =
        PopupKit::Button(window, "TermsButton", "TermsAccept.terms", {-185, -200}, {350, 130}, Palette::PanelLight);
    engine::Button* privacy =
        PopupKit::Button(window, "PrivacyButton", "TermsAccept.privacy", {185, -200}, {350, 130}, Palette::PanelLight);
    engine::Button* accept =
        PopupKit::Button(window, "CloseButton", "TermsAccept.accept", {0, -430}, {640, 170}, Palette::Accent);

    auto* panel = root->AddComponent<TermsOfUseAcceptPanel>();
    panel->WindowRoot = window;
    panel->CloseButton = accept;
    panel->TermsButton = terms;
    panel->PrivacyButton = privacy;
    return panel;
}

void TermsOfUseAcceptPanel::Awake() {
    UIBasePanel::Awake();
    if (PrivacyButton)
        AddClickListenerWithSound(PrivacyButton, [] {
            if (GameConfiguration::Instance) PopupKit::OpenLink(GameConfiguration::Instance->PrivacyPolicyURL);
        });
    if (TermsButton)
        AddClickListenerWithSound(TermsButton, [] {
            if (GameConfiguration::Instance) PopupKit::OpenLink(GameConfiguration::Instance->TermsOfUseURL);
        });
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { Accept(); });
}

void TermsOfUseAcceptPanel::Accept() {
    GameManager* game = GameManager::Instance;
    if (!game) return;
    game->GameData.IsTermsOuUseAccepted = true;
    game->SaveGameData();
    UIManager::Instance->HidePanel(this);
    if (game->GameData.GuideStep <= GuideStep::PlayGame) UIManager::Instance->ShowPanel(UIPanelID::GuideMasked);
}

}  // namespace bingo
