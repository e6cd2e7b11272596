/*
 * Draws one prize row and keeps its count and bar in step with the pieces the player holds. Create
 * builds the nodes and stores the prize's ID, which Awake uses to load the prize's row through
 * SetReward. From then on the count, the bar and the redeem button all work from that stored row,
 * while the number of pieces is read afresh from GameManager each time. SetReward sets the bar at
 * once; UpdateProgress animates it.
 */
#include "panels/giveaway/GiveawayGiftListItem.h"

#include <algorithm>
#include <string>

#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "core/ui/PanelKit.h"
#include "panels/giveaway/GiveawayPrizeArgs.h"

namespace bingo {

namespace {
constexpr float kIconSize = 150;
constexpr float kBarHeight = 44;
constexpr engine::Vec2 kRedeemSize{230, 110};
}  // namespace

GiveawayGiftListItem* GiveawayGiftListItem::Create(engine::Node* parent, int index, RewardID id, engine::Vec2 size) {
    engine::Node* root = parent->AddChild("GiftListItem" + std::to_string(index));
    root->SetSize(size);
    auto* plate = root->AddComponent<engine::Image>();
    plate->color = Palette::PanelLight;
    plate->cornerRadius = 36;
    plate->raycastTarget = false;

    // Positions count from the row's centre, so its left edge is at minus half the width.
    const float left = -size.x / 2;
    engine::Image* icon = kit::Picture(root, "Icon", "art/gift.svg", {left + 30 + kIconSize / 2, 0},
                                            {kIconSize, kIconSize});
    const float textLeft = left + 60 + kIconSize;
    // The text column takes what the icon and the button leave over. In a row 900 wide it starts
    // at -240 and is 410 wide, ending at 170; the button begins at 195, a gap of 25.
    const float textWidth = size.x - (60 + kIconSize) - kRedeemSize.x - 50;
    engine::Text* title = kit::Label(root, "Title", "", {textLeft + textWidth / 2, 34}, {textWidth, 60}, 44,
                                          Palette::TextLight, true);
    title->alignment = engine::TextAlign::Left;
    title->wrap = false;
    // The title starts without a key; SetReward supplies it once the prize's row is known.
    auto* localized = title->GetNode()->AddComponent<engine::LocalizedText>();

    engine::Node* back = root->AddChild("ProgressBackground");
    back->rect.anchoredPosition = {textLeft + textWidth / 2, -36};
    back->SetSize({textWidth, kBarHeight});
    auto* backImage = back->AddComponent<engine::Image>();
    backImage->color = Palette::BackgroundDeep;
    backImage->cornerRadius = kBarHeight / 2;
    backImage->raycastTarget = false;
    engine::Node* fore = back->AddChild("ProgressForeground");
    fore->Stretch();
    auto* foreImage = fore->AddComponent<engine::Image>();
    foreImage->color = Palette::Cash;
    foreImage->cornerRadius = kBarHeight / 2;
    // The fill amount shows only on an image in filled mode. The bar starts empty until SetReward
    // sets the real share.
    foreImage->filled = true;
    foreImage->fillMethod = engine::FillMethod::Horizontal;
    foreImage->fillAmount = 0;
    foreImage->raycastTarget = false;
    engine::Text* value =
        kit::Label(back, "ProgressValue", "", {0, 2}, {textWidth - 20, kBarHeight}, 32, Palette::TextLight, true);
    kit::Outline(value, 3);
    value->wrap = false;

    engine::Button* redeem = kit::Button(root, "RedeemButton", "GiveawayPanel.redeem",
                                              {size.x / 2 - 25 - kRedeemSize.x / 2, 0}, kRedeemSize, Palette::Accent);
    kit::Caption(redeem)->minFontSize = 26;  // a small button: its caption may go a little smaller

    auto* item = root->AddComponent<GiveawayGiftListItem>();
    item->ID = id;
    item->Icon = icon;
    item->ProgressForeground = foreImage;
    item->Title = localized;
    item->ProgressValue = value;
    item->RedeemButton = redeem;
    return item;
}

void GiveawayGiftListItem::Awake() {
    if (RedeemButton) AddClickListenerWithSound(RedeemButton, [this] { Redeem(); });
    // ID must be set before this runs, as the whole row is looked up by it.
    if (GameConfiguration::Instance) SetReward(GameConfiguration::Instance->GetBalanceItem(ID));
}

int GiveawayGiftListItem::Amount() const {
    return GameManager::Instance ? GameManager::Instance->GetRewardValue(_balance.ID) : 0;
}

// A target of zero or less gives 0 and avoids the division. Otherwise 30 pieces of 50 give 0.6,
// and 60 of 50 are held at 1. The casts matter, since whole-number division would give 0 for any
// count short of the target.
float GiveawayGiftListItem::TargetShare() const {
    if (_balance.Target <= 0) return 0;
    return std::clamp(static_cast<float>(Amount()) / static_cast<float>(_balance.Target), 0.f, 1.f);
}

void GiveawayGiftListItem::SetReward(const BalanceConfig& balance) {
    // Stored first, because Amount and TargetShare below read the prize and its target from it.
    _balance = balance;
    // A fill still running from the previous prize would overwrite the amount set below.
    _fillTween.Kill();
    if (Icon) Icon->sprite = balance.Icon;
    if (Title) Title->SetKey(balance.Title);
    if (ProgressValue) ProgressValue->text = std::to_string(Amount()) + "/" + std::to_string(balance.Target);
    if (ProgressForeground) ProgressForeground->fillAmount = TargetShare();
}

// The new fill starts from wherever the stopped one left the bar, so quick updates don't make it
// jump. Past the target the text goes on counting, as in 60/50, while the bar stays full.
void GiveawayGiftListItem::UpdateProgress() {
    if (ProgressValue) ProgressValue->text = std::to_string(Amount()) + "/" + std::to_string(_balance.Target);
    _fillTween.Kill();
    if (ProgressForeground) _fillTween = engine::tween::Fill(ProgressForeground, TargetShare(), ProgressTweenDuration);
}

// The count is taken at the tap: 49 of 50 opens the notice, 50 of 50 the form. A target of zero
// also leads to the form, although its bar stays empty.
void GiveawayGiftListItem::Redeem() {
    // Short of the target the notice says how many pieces are missing; from the target on
    // the delivery form opens.
    const UIPanelID id = Amount() < _balance.Target ? UIPanelID::GiveawayNotEnough : UIPanelID::Delivery;
    // Both panels take the same argument, so the prize's ID is enough for either.
    UIManager::Instance->ShowPanel(id, GiveawayPrizeArgs{_balance.ID}.ToArgs());
}

}  // namespace bingo
