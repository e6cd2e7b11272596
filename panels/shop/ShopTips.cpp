/*
 * Turns prices and refusals into text for the shop's items. Both tips do nothing without a
 * UIManager and fall back to English when there is no localization.
 */
#include "panels/shop/ShopTips.h"

#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/UIManager.h"
#include "engine/Context.h"
#include "engine/Localization.h"

namespace bingo {

std::string FormatPrice(RewardID currency, int price) {
    return currency == RewardID::Cash ? GameManager::GetCashValueFormatted(price) : std::to_string(price);
}

void ShowNotEnoughTip(RewardID currency) {
    if (!UIManager::Instance) return;
    const std::string titleKey = GameConfiguration::Instance ? GameConfiguration::Instance->GetBalanceItem(currency).Title : "";
    engine::Localization* texts = engine::Ctx().localization;
    // The configured title is a localization key, translated before it goes into the sentence.
    // Without localization the key itself is shown, and an empty key is never looked up.
    const std::string title = texts && !titleKey.empty() ? texts->Get(titleKey) : titleKey;
    const std::string tip =
        texts ? texts->Format("Shop.tip_not_enough", {{"title", title}}) : "Not enough " + title + "!";
    UIManager::Instance->ShowTip(tip, 1);
}

void ShowTicketsFullTip() {
    if (!UIManager::Instance) return;
    engine::Localization* texts = engine::Ctx().localization;
    UIManager::Instance->ShowTip(texts ? texts->Get("Shop.tip_tickets_full") : "You hold all the tickets you can!", 1);
}

}  // namespace bingo
