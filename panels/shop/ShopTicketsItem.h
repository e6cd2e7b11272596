// One ticket offer of the shop: a number of bingo tickets for a price in Gold or Cash.
#pragma once
#include "core/Types.h"
#include "engine/Scene.h"

namespace bingo {

class ShopTicketsItem : public engine::Component {
public:
    engine::Button* BuyButton = nullptr;
    engine::Text* TipText = nullptr;    // "+{0}": the tickets granted
    engine::Text* PriceText = nullptr;
    engine::Image* Icon = nullptr;      // the currency's picture
    RewardID PriceID = RewardID::Gold;  // the currency
    int Price = 0;                      // hundredths when the currency is Cash
    int Reward = 0;                     // tickets granted

    void Awake() override;

private:
    void Buy();
};

}  // namespace bingo
