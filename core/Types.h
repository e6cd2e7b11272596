// The game's shared enumerations: reward kinds, mission counters, card counts,
// panel ids and guide steps, with the names used when an id is printed.
#pragma once
#include <string_view>

namespace bingo {

enum class RewardID : int {
    Macbook = 0,
    LVBag = 1,
    SamsungPhone = 2,
    IPad = 3,
    DysonHairDryer = 4,
    NintendoSwitch = 5,
    PhilipsCoffeeMachine = 6,
    GucciPerfume = 7,
    ChanelLipstick = 8,
    TV = 9,
    Gold = 10,
    Cash = 11,
    Level = 12,
    Empty = 13,
    BingoTicket = 14,
    MoreCash = 15,
    MoreGold = 16,
    Key = 17,
};
inline constexpr int kRewardIDCount = 18;
constexpr bool IsFragment(RewardID id) { return static_cast<int>(id) >= 0 && static_cast<int>(id) <= 9; }
std::string_view ToString(RewardID id);

enum class MissionRewardID : int { BingoGame = 0, LuckyWheel = 1, LuckySpin = 2 };

enum class TicketsCountMode : int { One = 0, Two = 1, Four = 2 };
// The cards a game of this mode deals, which is also the tickets it costs; throws
// std::invalid_argument for a value outside the three modes.
int TicketCount(TicketsCountMode mode);

enum class GuideStep : int { CashOut = 0, Coins = 1, PlayGame = 2, FirstNumber = 3, Completed = 4 };

// Lock drawn on the cells of a completed bingo pattern.
enum class LockType : int { None = 0, Coin = 1, Cash = 2, Key = 3, Star = 4 };
std::string_view ToString(LockType id);

// What an in-game extra reward does to the cards.
enum class ExtraType : int { Empty = 0, Add = 1, Mul = 2, Close = 3 };
std::string_view ToString(ExtraType id);

enum class GiveawayRandomRewardStep : int { Show = 0, Wait = 1, Completed = 2 };

enum class UIPanelID : int {
    Main = 0,
    CashOut = 1,
    CashOutTasks = 2,
    Loading = 3,
    Giveaway = 4,
    GiveawayRules = 5,
    Settings = 6,
    SingleReward = 7,
    LuckyWheel = 8,
    DoubleReward = 9,
    Tutorial = 10,
    GiveawayNotEnough = 11,
    Game = 12,
    DailyReward = 13,
    DebugInterstitialAd = 14,
    DebugRewardedAd = 15,
    FirstTimeReward = 16,
    RateUs = 17,
    TermsOfUse = 18,
    LeaveGame = 19,
    Missions = 20,
    PiggyBank = 21,
    PiggyBankRules = 22,
    RewardsSummary = 23,
    GetMoreTickets = 24,
    Guide = 25,
    LuckyChest = 26,
    GuideMasked = 27,
    GuideExtraReward = 28,
    TermsOfUseAccept = 29,
    CashOutInfo = 30,
    Delivery = 31,
    LevelInfo = 32,
    Shop = 33,
};
inline constexpr int kUIPanelIDCount = 34;
std::string_view ToString(UIPanelID id);

// The values each enumeration gives a meaning to; a saved document read member by member
// takes any other value as the zero value.
constexpr bool JsonKnownValue(RewardID v) { return static_cast<int>(v) >= 0 && static_cast<int>(v) < kRewardIDCount; }
constexpr bool JsonKnownValue(MissionRewardID v) { return static_cast<int>(v) >= 0 && static_cast<int>(v) <= 2; }
constexpr bool JsonKnownValue(TicketsCountMode v) { return static_cast<int>(v) >= 0 && static_cast<int>(v) <= 2; }
constexpr bool JsonKnownValue(GuideStep v) { return static_cast<int>(v) >= 0 && static_cast<int>(v) <= 4; }
constexpr bool JsonKnownValue(LockType v) { return static_cast<int>(v) >= 0 && static_cast<int>(v) <= 4; }
constexpr bool JsonKnownValue(ExtraType v) { return static_cast<int>(v) >= 0 && static_cast<int>(v) <= 3; }
constexpr bool JsonKnownValue(GiveawayRandomRewardStep v) { return static_cast<int>(v) >= 0 && static_cast<int>(v) <= 2; }
constexpr bool JsonKnownValue(UIPanelID v) { return static_cast<int>(v) >= 0 && static_cast<int>(v) < kUIPanelIDCount; }

}  // namespace bingo
