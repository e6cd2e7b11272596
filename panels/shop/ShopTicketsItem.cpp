#include "panels/shop/ShopTicketsItem.h"

#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "panels/shop/ShopTips.h"

namespace bingo {

void ShopTicketsItem::Awake() {
    if (Icon && GameConfiguration::Instance) Icon->sprite = GameConfiguration::Instance->GetBalanceItem(PriceID).Icon;
    if (TipText) TipText->text = "+" + std::to_string(Reward);
    if (PriceText) PriceText->text = FormatPrice(PriceID, Price);
    if (BuyButton) AddClickListenerWithSound(BuyButton, [this] { Buy(); });
}

void ShopTicketsItem::Buy() {
    GameManager* game = GameManager::Instance;
    if (!game) return;
    if (game->GetRewardValue(PriceID) < Price) {
        ShowNotEnoughTip(PriceID);
        return;
    }
    // Tickets stop at the cap: an offer that cannot be granted in full is not sold, so the
    // price is never taken for tickets the player would not get.
    if (game->GameData.BingoTickets > GameManager::MAX_BINGO_TICKETS - Reward) {
        ShowTicketsFullTip();
        return;
    }
    game->AddBalance(RewardID::BingoTicket, Reward, true);
    game->AddBalance(PriceID, -Price, true);
}

}  // namespace bingo
