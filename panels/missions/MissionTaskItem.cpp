/*
 * Builds a mission row and redraws it from three sources: the mission record copied into it, the
 * progress GameManager counts, and a claim mark in the prefs store. Create lays out the nodes and
 * wires the pointers, but the row has no content until its MissionData is set and UpdateItem runs.
 * The mark is not cached in the row, so after SetClaimed the caller has to run UpdateItem before
 * the change shows.
 */
#include "panels/missions/MissionTaskItem.h"

#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/PanelKit.h"
#include "core/ui/Palette.h"
#include "engine/Context.h"
#include "engine/LocalizedText.h"
#include "engine/PrefsStore.h"

namespace bingo {

namespace {

constexpr engine::Vec2 kRowSize{780, 190};
constexpr const char* kClaimKey = "Missions.claim";
constexpr const char* kClaimedKey = "Missions.claimed";

// Gives null when the label is missing or carries no LocalizedText; UpdateItem then skips that
// caption.
engine::LocalizedText* Localized(engine::Text* text) {
    return text ? text->GetNode()->GetComponent<engine::LocalizedText>() : nullptr;
}

}  // namespace

MissionTaskItem* MissionTaskItem::Create(engine::Node* parent, const std::string& name) {
    engine::Node* row = parent->AddChild(name);
    row->SetSize(kRowSize);
    kit::AddPlate(row, Palette::PanelLight, 40)->raycastTarget = true;  // drags on a row scroll the list

    engine::Image* icon = kit::Picture(row, "Icon", "", {-315, 0}, {120, 120});
    engine::Text* title = kit::Label(row, "Title", "", {-50, 36}, {400, 96}, 38, Palette::TextLight, true);
    title->alignment = engine::TextAlign::Left;
    title->GetNode()->AddComponent<engine::LocalizedText>();
    engine::Image* rewardIcon = kit::Picture(row, "RewardIcon", "", {-215, -50}, {64, 64});
    engine::Text* reward = kit::Label(row, "RewardValue", "", {-50, -50}, {240, 64}, 46, Palette::Gold, true);
    reward->alignment = engine::TextAlign::Left;
    reward->wrap = false;
    kit::Outline(reward, 3);

    engine::Button* claim = kit::Button(row, "ClaimButton", kClaimKey, {275, 0}, {200, 110}, Palette::Accent);
    // The button's own caption doubles as the progress text, so one label shows the count, the
    // claim offer or the claimed state.
    engine::Node* label = claim->GetNode()->Find("Text");
    label->SetName("ProgressValue");

    auto* item = row->AddComponent<MissionTaskItem>();
    item->Title = title;
    item->RewardValue = reward;
    item->ProgressValue = label->GetComponent<engine::Text>();
    item->ClaimButton = claim;
    item->Icon = icon;
    item->RewardIcon = rewardIcon;
    return item;
}

// In the panel's layout the bingo list is child 1 of the content and the extra list child 3,
// headings taking 0 and 2, so the third bingo row gives "mission_item_1_2". Moving a row or list
// therefore detaches it from its stored mark.
std::string MissionTaskItem::Key() const {
    const engine::Node* row = GetNode();
    const engine::Node* list = row->Parent();
    const int group = list ? list->SiblingIndex() : 0;
    return "mission_item_" + std::to_string(group) + "_" + std::to_string(row->SiblingIndex());
}

bool MissionTaskItem::IsClaimed() const { return engine::Ctx().prefs->GetInt(Key(), 0) == 1; }

void MissionTaskItem::SetClaimed(bool value) {
    engine::PrefsStore& prefs = *engine::Ctx().prefs;
    prefs.SetInt(Key(), value ? 1 : 0);
    prefs.Flush();
}

// The claim mark is tested before the progress, so a claimed row stays claimed whatever the
// counter says. With a target of 5, progress 3 shows "3/5" on a disabled button, and 5 or more
// enables the claim. Without a GameManager the progress counts as 0.
void MissionTaskItem::UpdateItem() {
    const bingo::MissionData& m = MissionData;
    if (const GameConfiguration* config = GameConfiguration::Instance) {
        if (RewardIcon) RewardIcon->sprite = config->GetBalanceItem(m.RewardID).SecondIcon;
        if (Icon) Icon->sprite = config->GetMissionIcon(m.ID);
    }
    if (auto* title = Localized(Title)) {
        title->SetKey(m.Title);
        title->SetVariable("0", m.TargetValue);
    }
    if (RewardValue) {
        switch (m.RewardID) {
            case RewardID::Cash: RewardValue->text = "+" + GameManager::GetCashValueFormatted(m.RewardValue); break;
            case RewardID::Gold: RewardValue->text = "+" + std::to_string(m.RewardValue); break;
            default: RewardValue->text = "~";
        }
    }

    const int progress = GameManager::Instance ? GameManager::Instance->GetMissionBalance(m.ID) : 0;
    auto* caption = Localized(ProgressValue);
    bool claimable = false;
    if (IsClaimed()) {
        if (caption) caption->SetKey(kClaimedKey);
    } else if (progress >= m.TargetValue) {
        if (caption) caption->SetKey(kClaimKey);
        claimable = true;
    } else {
        if (caption) caption->SetKey("");
        if (ProgressValue) ProgressValue->text = std::to_string(progress) + "/" + std::to_string(m.TargetValue);
    }
    if (ClaimButton) {
        ClaimButton->interactable = claimable;
        if (auto* face = ClaimButton->GetNode()->GetComponent<engine::Image>())
            face->color = claimable ? Palette::Accent : IsClaimed() ? Palette::CashDark : Palette::Panel;
    }
}

}  // namespace bingo
