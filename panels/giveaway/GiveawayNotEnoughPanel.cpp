/*
 * Tells the player how many pieces of a prize are still missing. Template builds the popup with a
 * localized text, and BeforeShowAnimation fills in that text and the picture at each opening from
 * the prize ID in the arguments. The close and OK buttons do the same thing: they hide the panel.
 */
#include "panels/giveaway/GiveawayNotEnoughPanel.h"

#include <algorithm>

#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "engine/Context.h"
#include "engine/Localization.h"
#include "core/ui/PanelKit.h"
#include "panels/giveaway/GiveawayPrizeArgs.h"

namespace bingo {

UIBasePanel* GiveawayNotEnoughPanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = {820, 880}, .title = "GiveawayNotEnough.title", .titleDrop = 90,
                            .titleSize = {480, 100}, .titleFont = 60});
    engine::Node* window = popup.window;
    engine::Image* icon = kit::Picture(window, "Icon", "art/gift.svg", {0, 130}, {260, 260});
    engine::Text* text =
        kit::Label(window, "Text", "GiveawayNotEnough.text", {0, -120}, {740, 180}, 42, Palette::TextLight);
    engine::Button* ok =
        kit::Button(window, "OkButton", "GiveawayNotEnough.ok", {0, -320}, {500, 140}, Palette::Accent);
    auto* panel = popup.Finish<GiveawayNotEnoughPanel>();
    panel->OkButton = ok;
    panel->Icon = icon;
    panel->Text = text->GetNode()->GetComponent<engine::LocalizedText>();
    return panel;
}

void GiveawayNotEnoughPanel::Awake() {
    UIBasePanel::Awake();
    const auto hide = [this] { UIManager::Instance->HidePanel(this); };
    if (CloseButton) AddClickListenerWithSound(CloseButton, hide);
    if (OkButton) AddClickListenerWithSound(OkButton, hide);
}

void GiveawayNotEnoughPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    const GiveawayPrizeArgs prize = GiveawayPrizeArgs::From(args);
    const BalanceConfig row = GameConfiguration::Instance->GetBalanceItem(prize.ID);
    // Without a GameManager the player counts as holding nothing, so the whole target is reported
    // as missing.
    const int held = GameManager::Instance ? GameManager::Instance->GetRewardValue(prize.ID) : 0;
    if (Icon) Icon->sprite = row.SecondIcon;
    // A target of 50 with 20 held gives 30 missing, and 60 held gives 0 instead of -10. The
    // subtraction is done in long long, so extreme values can't overflow an int. All three
    // variables are set in one call, before the panel appears.
    if (Text)
        Text->SetVariables({{"count", row.Target},
                            {"puzzle_title", engine::Ctx().localization->Get(row.Title)},
                            {"missing", static_cast<long long>(std::max(0LL, static_cast<long long>(row.Target) - held))}});
}

}  // namespace bingo
