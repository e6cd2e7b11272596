/*
 * Shows the player's level on a star badge and offers a play button. Template builds the parts,
 * and BeforeShowAnimation writes the current level into the title on each showing. The play button
 * starts nothing itself: it hides the pop-up and sends the hub panel a message.
 */
#include "panels/levelinfo/LevelInfoPanel.h"

#include "core/AudioManagerExtensions.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "engine/LocalizedText.h"
#include "core/ui/PanelKit.h"

namespace bingo {

UIBasePanel* LevelInfoPanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = {800, 1000}});
    engine::Node* window = popup.window;
    kit::Picture(window, "Badge", "art/star.svg", {0, 250}, {380, 380});
    // The level sits inside the star's body, not across its points.
    // (a level that does not fit on one line breaks after "Lv.").
    auto* level =
        kit::Label(window, "TitleLevelText", "LevelInfo.title", {0, 240}, {140, 116}, 60, Palette::TextDark, true);
    // The label is only 140 wide, so a long level may shrink from 60 down to 36.
    level->minFontSize = 36;
    kit::Label(window, "Body", "LevelInfo.body", {0, -60}, {680, 200}, 44, Palette::TextLight);
    engine::Button* play =
        kit::Button(window, "PlayGameButton", "LevelInfo.play", {0, -320}, {600, 170}, Palette::Accent);
    auto* panel = popup.Finish<LevelInfoPanel>();

    panel->PlayGameButton = play;
    panel->TitleLevelText = level;
    return panel;
}

void LevelInfoPanel::Awake() {
    UIBasePanel::Awake();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
    if (PlayGameButton)
        AddClickListenerWithSound(PlayGameButton, [this] {
            UIManager::Instance->HidePanel(this);
            // The message carries no arguments; the sender's id alone tells the hub which pop-up
            // it came from.
            UIManager::Instance->SendMessage(UIPanelID::LevelInfo, UIPanelID::Main, {});
        });
}

void LevelInfoPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    const GameManager* game = GameManager::Instance;
    // Without a GameManager there is no level to read, and the title keeps its present text.
    if (!TitleLevelText || !game) return;
    // The level goes in as the variable for "{0}" and not as finished text, so the wording stays
    // with the localized string: level 12 reads "Lv. 12".
    if (auto* localized = TitleLevelText->GetNode()->GetComponent<engine::LocalizedText>())
        localized->SetVariable("0", game->GameData.Level);
}

}  // namespace bingo
