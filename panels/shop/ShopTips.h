// What the shop's offers and themes share: a price as the player reads it, and the tip
// for a purchase the player cannot afford or cannot receive.
#pragma once
#include <string>

#include "core/Types.h"

namespace bingo {

// Cash with two decimals ("2.50"), anything else in plain digits.
std::string FormatPrice(RewardID currency, int price);
// "Not enough " with the currency's title and "!" for a second.
void ShowNotEnoughTip(RewardID currency);
// Said for a second when a ticket offer would take the player past the ticket cap.
void ShowTicketsFullTip();

}  // namespace bingo
