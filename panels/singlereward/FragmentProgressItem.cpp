/*
 * Builds and drives one collection bar. SetReward picks the prize, loads its row and jumps to the
 * current amount, while UpdateProgress keeps that row and animates to a newer amount. Both read
 * the amount from GameManager, so the balance has to change before UpdateProgress is called.
 */
#include "panels/singlereward/FragmentProgressItem.h"

#include <algorithm>
#include <string>

#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/PanelKit.h"

namespace bingo {

FragmentProgressItem* FragmentProgressItem::Create(engine::Node* parent, const char* name, engine::Vec2 position) {
    engine::Node* root = parent->AddChild(name);
    root->rect.anchoredPosition = position;
    root->SetSize({180, 230});
    auto* plate = root->AddComponent<engine::Image>();
    plate->color = Palette::PanelLight;
    plate->cornerRadius = 30;
    plate->raycastTarget = false;
    engine::Image* icon = kit::Picture(root, "Icon", "art/gift.svg", {0, 35}, {120, 120});

    engine::Node* back = root->AddChild("ProgressBackground");
    back->rect.anchoredPosition = {0, -55};
    back->SetSize({150, 30});
    auto* backImage = back->AddComponent<engine::Image>();
    backImage->color = Palette::BackgroundDeep;
    backImage->cornerRadius = 15;
    backImage->raycastTarget = false;
    engine::Node* fore = back->AddChild("ProgressForeground");
    fore->Stretch();
    auto* foreImage = fore->AddComponent<engine::Image>();
    foreImage->color = Palette::Cash;
    foreImage->cornerRadius = 15;
    // The bar keeps its full width and only fillAmount changes, from 0 for empty to 1 for full.
    foreImage->filled = true;
    foreImage->fillMethod = engine::FillMethod::Horizontal;
    foreImage->fillAmount = 0;
    foreImage->raycastTarget = false;

    engine::Text* value = kit::Label(root, "ProgressValue", "", {0, -95}, {170, 44}, 32, Palette::TextLight, true);

    auto* item = root->AddComponent<FragmentProgressItem>();
    item->Icon = icon;
    item->ProgressForeground = foreImage;
    item->ProgressValue = value;
    return item;
}

int FragmentProgressItem::Amount() const {
    return GameManager::Instance ? GameManager::Instance->GetRewardValue(_reward) : 0;
}

// With a target of 20, an amount of 5 gives 0.25 and 30 is clamped to 1, though the count still
// reads "30/20". A target of zero or less gives an empty bar instead of a division by zero.
float FragmentProgressItem::Share(int amount) const {
    if (_balance.Target <= 0) return 0;
    return std::clamp(static_cast<float>(amount) / static_cast<float>(_balance.Target), 0.f, 1.f);
}

void FragmentProgressItem::SetReward(RewardID reward) {
    _reward = reward;
    // A fill still running for the previous prize would overwrite the value set below.
    _fillTween.Kill();
    if (GameConfiguration::Instance) _balance = GameConfiguration::Instance->GetBalanceItem(reward);
    if (Icon) Icon->sprite = _balance.SecondIcon;
    const int amount = Amount();
    if (ProgressValue) ProgressValue->text = std::to_string(amount) + "/" + std::to_string(_balance.Target);
    if (ProgressForeground) ProgressForeground->fillAmount = Share(amount);
}

void FragmentProgressItem::UpdateProgress() {
    const int amount = Amount();
    if (ProgressValue) ProgressValue->text = std::to_string(amount) + "/" + std::to_string(_balance.Target);
    // The count jumps at once, and the new fill replaces a running one so that two tweens never
    // write the same bar.
    _fillTween.Kill();
    if (ProgressForeground) _fillTween = engine::tween::Fill(ProgressForeground, Share(amount), ProgressTweenDuration);
}

}  // namespace bingo
