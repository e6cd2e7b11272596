// The rows of the designer's tables held by GameConfiguration: reward kinds, missions,
// payment methods, pictures, extra rewards, piggy-bank tiers and card themes.
#pragma once
#include <string>

#include "core/Types.h"

namespace engine {
class Random;
}

namespace bingo {

// Pictures are art paths under assets/ ("art/coin.svg"); an empty path is no picture.
// Titles are string-table keys.

// One reward kind: its title, pictures, progress target and offer limit.
struct BalanceConfig {
    RewardID ID{};
    std::string Title;
    std::string Icon;
    std::string SecondIcon;
    int Target = 0;  // the balance that fills the kind's progress bar
    int Limit = 0;   // at and above this balance random pickers stop offering the kind

    template <class V>
    void Fields(V& v) {
        v("ID", ID);
        v("Title", Title);
        v("Icon", Icon);
        v("SecondIcon", SecondIcon);
        v("Target", Target);
        v("Limit", Limit);
    }
    bool operator==(const BalanceConfig&) const = default;
};

struct MissionData {
    MissionRewardID ID{};
    ::bingo::RewardID RewardID{};
    std::string Title;  // its text takes the target as argument 0
    int RewardValue = 0;
    int TargetValue = 0;
    bool IsExtraMission = false;

    template <class V>
    void Fields(V& v) {
        v("ID", ID);
        v("RewardID", RewardID);
        v("Title", Title);
        v("RewardValue", RewardValue);
        v("TargetValue", TargetValue);
        v("IsExtraMission", IsExtraMission);
    }
    bool operator==(const MissionData&) const = default;
};

struct PaymentData {
    std::string Title;
    std::string Icon;
    std::string SecondIcon;

    template <class V>
    void Fields(V& v) {
        v("Title", Title);
        v("Icon", Icon);
        v("SecondIcon", SecondIcon);
    }
    bool operator==(const PaymentData&) const = default;
};

struct CellLockIconData {
    LockType ID{};
    std::string Icon;

    template <class V>
    void Fields(V& v) {
        v("ID", ID);
        v("Icon", Icon);
    }
    bool operator==(const CellLockIconData&) const = default;
};

struct MissionIconData {
    MissionRewardID ID{};
    std::string Icon;

    template <class V>
    void Fields(V& v) {
        v("ID", ID);
        v("Icon", Icon);
    }
    bool operator==(const MissionIconData&) const = default;
};

// A span of ball numbers: first number and count; (16, 15) covers 16 to 30.
struct BallNumberRange {
    int First = 0;
    int Count = 0;

    bool Covers(int number) const;
    template <class V>
    void Fields(V& v) {
        v("First", First);
        v("Count", Count);
    }
    bool operator==(const BallNumberRange&) const = default;
};

struct BallSpriteData {
    BallNumberRange Range;
    std::string Background;

    template <class V>
    void Fields(V& v) {
        v("Range", Range);
        v("Background", Background);
    }
    bool operator==(const BallSpriteData&) const = default;
};

// An integer range with both ends included.
struct Range {
    int min = 0;
    int max = 0;

    // Uniform in [min, max] from the shared generator; min when max is below min.
    int RandomIncludeMax() const;
    int RandomIncludeMax(engine::Random& rnd) const;

    template <class V>
    void Fields(V& v) {
        v("min", min);
        v("max", max);
    }
    bool operator==(const Range&) const = default;
};

// One in-game extra reward the bar can hand out.
struct ConfigExtraReward {
    std::string Icon;
    ExtraType RewardType{};
    int Weight = 0;
    Range NumRange;              // how many cells of each card it touches
    int MustBeInThreeTimes = 0;  // >= 1: may be drawn among a game's first three; -1: never
    RewardID AppearLimitType{};  // Gold or Cash: the balance that stops it appearing
    int AppearLimitMax = 0;

    template <class V>
    void Fields(V& v) {
        v("Icon", Icon);
        v("RewardType", RewardType);
        v("Weight", Weight);
        v("NumRange", NumRange);
        v("MustBeInThreeTimes", MustBeInThreeTimes);
        v("AppearLimitType", AppearLimitType);
        v("AppearLimitMax", AppearLimitMax);
    }
    bool operator==(const ConfigExtraReward&) const = default;
};

// Piggy cash paid for a bingo while the bank holds at most MaxCash.
struct PiggyBankCashConfig {
    int MaxCash = 0;
    int RewardValue = 0;

    template <class V>
    void Fields(V& v) {
        v("MaxCash", MaxCash);
        v("RewardValue", RewardValue);
    }
    bool operator==(const PiggyBankCashConfig&) const = default;
};

struct ThemeConfig {
    int ID = 0;
    RewardID PriceID{};  // the currency
    int Price = 0;       // hundredths when the currency is Cash
    std::string TicketCardIcon;
    std::string TicketCard;

    template <class V>
    void Fields(V& v) {
        v("ID", ID);
        v("PriceID", PriceID);
        v("Price", Price);
        v("TicketCardIcon", TicketCardIcon);
        v("TicketCard", TicketCard);
    }
    bool operator==(const ThemeConfig&) const = default;
};

}  // namespace bingo
