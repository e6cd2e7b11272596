/*
 * Builds one chest card and runs its turn from back to prize. Create assembles the nodes and
 * leaves the card face down. Initialize stores the prize and has to come before TakeReward, which
 * reads it back to show the face and hand the prize out. Coins and cash are credited through a
 * callback, other prizes go to a pop-up. Reset gives the face-down state that Create and
 * Initialize both end in.
 */
#include "panels/luckychest/LuckyChestCardItem.h"

#include <string>

#include "core/AudioManager.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "core/ui/PanelKit.h"

namespace bingo {

LuckyChestCardItem* LuckyChestCardItem::Create(engine::Node* parent, const char* name, engine::Vec2 position) {
    engine::Node* root = parent->AddChild(name);
    root->rect.anchoredPosition = position;
    root->SetSize({260, 340});
    auto* face = root->AddComponent<engine::Image>();
    face->color = Palette::Card;
    face->cornerRadius = 36;
    face->outlineWidth = 6;
    face->outlineColor = Palette::Gold;
    auto* button = root->AddComponent<engine::Button>();

    engine::Image* light = kit::Picture(root, "LightRoot", "art/loading_rays.svg", {0, 30}, {300, 300});
    engine::Image* icon = kit::Picture(root, "Icon", "art/coin_stack.svg", {0, 40}, {170, 170});
    icon->preserveAspect = true;
    engine::Text* value = kit::Label(root, "ValueText", "", {0, -110}, {240, 80}, 54, Palette::TextDark, true);

    engine::Image* back = kit::Picture(root, "Foreground", "art/chest_card_back.svg", {0, 0}, {260, 340});
    back->GetNode()->Stretch();

    auto* item = root->AddComponent<LuckyChestCardItem>();
    item->LightRoot = light->GetNode();
    item->Foreground = back->GetNode();
    item->Icon = icon;
    item->ValueText = value;
    item->Current = button;
    item->Reset();
    return item;
}

// Reset keeps the new icon and text hidden until TakeReward. A Gold prize of 200 reads "+200",
// while Cash goes through the money formatter.
void LuckyChestCardItem::Initialize(RewardID reward, int value) {
    _reward = reward;
    _value = value;
    Reset();
    if (Icon && GameConfiguration::Instance) Icon->sprite = GameConfiguration::Instance->GetBalanceItem(reward).SecondIcon;
    if (ValueText)
        ValueText->text =
            "+" + (reward == RewardID::Cash ? GameManager::GetCashValueFormatted(value, true) : std::to_string(value));
}

void LuckyChestCardItem::Reset() {
    if (Foreground) Foreground->SetActive(true);
    if (Icon) Icon->GetNode()->SetActive(false);
    if (ValueText) ValueText->GetNode()->SetActive(false);
    if (LightRoot) LightRoot->SetActive(false);
    if (Current) Current->interactable = true;
    _tween.Kill();
    _flipTween.Kill(true);
}

void LuckyChestCardItem::TakeReward() {
    // Stops a second tap on an open card, which would hand the prize out again; Reset lifts this.
    if (Current) Current->interactable = false;
    if (Icon) Icon->GetNode()->SetActive(true);
    if (ValueText) ValueText->GetNode()->SetActive(true);
    if (LightRoot) {
        LightRoot->SetActive(true);
        // The light turns 360 degrees per LightTurnTime of 8, at an even pace so that no pause
        // shows where one loop meets the next. Reset kills the handle.
        _tween = engine::tween::Rotate(LightRoot, 360, LightTurnTime)
                     .SetRelative()
                     .SetEase(engine::Ease::Linear)
                     .SetLoops(-1, engine::LoopType::Incremental);
    }
    if (Foreground) Foreground->SetActive(false);
    // The card turns over: it narrows to an edge and opens out showing its face.
    AudioManager::TryPlay(AudioID::ChestCardFlip);
    engine::Node* self = GetNode();
    // Starts at 5% of full width, 13 of the card's 260 units, and grows back along x alone.
    self->rect.localScale = {0.05f, 1, 1};
    _flipTween.Kill();
    _flipTween = engine::tween::Scale(self, engine::Vec3{1, 1, 1}, 0.25f);

    const RewardID reward = _reward;
    const int value = _value;
    if (reward == RewardID::Gold || reward == RewardID::Cash) {
        GameManager* game = GameManager::Instance;
        if (!game) return;
        UIManager* ui = UIManager::Instance;
        engine::Node* to = !ui ? nullptr : reward == RewardID::Gold ? ui->CoinsRoot : ui->CashRoot;
        // Holds the prize by value and looks the manager up again when it runs, since it is handed
        // on and may run after this method has returned.
        std::function<void()> credit = [reward, value] {
            if (GameManager::Instance) GameManager::Instance->AddBalance(reward, value, true);
        };
        if (!to) {  // no balance on screen to fly to: credited at once
            credit();
            return;
        }
        game->TakeRewardTrail(reward, self, to, FlightIcons, FlightSizeMul, FlightSpray, credit, true);
    } else if (UIManager::Instance) {
        // Nothing is credited here: the pop-up gets the prize, its count and LuckyChest as the
        // panel it came from.
        UIManager::Instance->ShowPanel(UIPanelID::SingleReward,
                                       SingleRewardArgs{reward, value, UIPanelID::LuckyChest}.ToArgs());
    }
}

}  // namespace bingo
