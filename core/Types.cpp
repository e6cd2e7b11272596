/*
 * Turns enumeration values into printable names and a ticket mode into its number of cards. Each
 * ToString uses the value as an index into a constant table, so the names must stand in the order
 * of the enumerators' numbers.
 */
#include "core/Types.h"

#include <array>
#include <stdexcept>
#include <string>

namespace bingo {

// A table shorter than kRewardIDCount still compiles and leaves empty names at its end. Value 17
// gives "Key" and 18 gives "Unknown".
std::string_view ToString(RewardID id) {
    static constexpr std::array<std::string_view, kRewardIDCount> names = {
        "Macbook", "LVBag", "SamsungPhone", "IPad", "DysonHairDryer", "NintendoSwitch",
        "PhilipsCoffeeMachine", "GucciPerfume", "ChanelLipstick", "TV", "Gold", "Cash",
        "Level", "Empty", "BingoTicket", "MoreCash", "MoreGold", "Key"};
    int i = static_cast<int>(id);
    return i >= 0 && i < kRewardIDCount ? names[i] : std::string_view("Unknown");
}

std::string_view ToString(UIPanelID id) {
    static constexpr std::array<std::string_view, kUIPanelIDCount> names = {
        "Main", "CashOut", "CashOutTasks", "Loading", "Giveaway", "GiveawayRules", "Settings",
        "SingleReward", "LuckyWheel", "DoubleReward", "Tutorial", "GiveawayNotEnough", "Game",
        "DailyReward", "DebugInterstitialAd", "DebugRewardedAd", "FirstTimeReward", "RateUs",
        "TermsOfUse", "LeaveGame", "Missions", "PiggyBank", "PiggyBankRules", "RewardsSummary",
        "GetMoreTickets", "Guide", "LuckyChest", "GuideMasked", "GuideExtraReward",
        "TermsOfUseAccept", "CashOutInfo", "Delivery", "LevelInfo", "Shop"};
    int i = static_cast<int>(id);
    return i >= 0 && i < kUIPanelIDCount ? names[i] : std::string_view("Unknown");
}

// The size is written out here, so a new enumerator prints "Unknown" until the table grows with
// it.
std::string_view ToString(LockType id) {
    static constexpr std::array<std::string_view, 5> names = {"None", "Coin", "Cash", "Key", "Star"};
    int i = static_cast<int>(id);
    return i >= 0 && i < static_cast<int>(names.size()) ? names[i] : std::string_view("Unknown");
}

std::string_view ToString(ExtraType id) {
    static constexpr std::array<std::string_view, 4> names = {"Empty", "Add", "Mul", "Close"};
    int i = static_cast<int>(id);
    return i >= 0 && i < static_cast<int>(names.size()) ? names[i] : std::string_view("Unknown");
}

// The count is not the enumerator's number: Four is stored as 2 but yields 4.
int TicketCount(TicketsCountMode mode) {
    switch (mode) {
        case TicketsCountMode::One: return 1;
        case TicketsCountMode::Two: return 2;
        case TicketsCountMode::Four: return 4;
    }
    // Reached only by a value cast from outside the enumeration, such as 3.
    throw std::invalid_argument("unknown tickets count mode " + std::to_string(static_cast<int>(mode)));
}

}  // namespace bingo
