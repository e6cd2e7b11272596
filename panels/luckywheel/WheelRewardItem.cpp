/*
 * Places one prize on the wheel's face and lets its icon and amount be changed later without
 * rebuilding the node.
 */
#include "panels/luckywheel/WheelRewardItem.h"

#include <cmath>
#include <numbers>
#include <string>

#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/PanelKit.h"

namespace bingo {

WheelRewardItem* WheelRewardItem::Create(engine::Node* parent, const char* name, float degrees, float radius) {
    const float a = degrees * std::numbers::pi_v<float> / 180.f;
    engine::Node* root = parent->AddChild(name);
    // Angles run clockwise from the top, hence sine for x and cosine for y: 90 degrees at radius
    // 330 gives (330, 0) and a rotation of -90. Turning the wheel by +90 brings that item upright
    // to the top.
    root->rect.anchoredPosition = {radius * std::sin(a), radius * std::cos(a)};
    root->rect.rotationZ = -degrees;  // reads from the rim towards the centre
    root->SetSize({150, 230});
    engine::Image* icon = kit::Picture(root, "Icon", "art/coin.svg", {0, 40}, {110, 110});
    icon->preserveAspect = true;
    engine::Text* label = kit::Label(root, "Label", "LuckyWheel.value", {0, -60}, {140, 56}, 38,
                                          Palette::TextLight, true);
    label->outlineWidth = 4;
    label->outlineColor = Palette::TextOutline;
    auto* item = root->AddComponent<WheelRewardItem>();
    item->Icon = icon;
    item->Label = label->GetNode()->GetComponent<engine::LocalizedText>();
    return item;
}

// Throws without a configuration, since the icon is looked up there. A Gold prize of 200 shows as
// "x200"; with no Label just the icon changes.
void WheelRewardItem::SetReward(RewardID id, int count) {
    if (!GameConfiguration::Instance) throw std::logic_error("WheelRewardItem: no configuration");
    if (Icon) Icon->sprite = GameConfiguration::Instance->GetBalanceItem(id).SecondIcon;
    if (!Label) return;
    const std::string amount =
        id == RewardID::Cash ? GameManager::GetCashValueFormatted(count) : std::to_string(count);
    // Money is added to the balance; other prizes come as a number of items.
    Label->SetVariable("value", (id == RewardID::Cash ? "+" : "x") + amount);
}

}  // namespace bingo
