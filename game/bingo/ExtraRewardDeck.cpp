/*
 * Draws rewards by weight from a per-game copy of the rows, which the draws themselves change.
 * Each draw first retires rows at or over their balance limit, then picks among the rows whose
 * MustBeInThreeTimes fits the draw's number. Without a Reset between games, used-up counts and
 * retired rows carry over.
 */
#include "game/bingo/ExtraRewardDeck.h"

#include "engine/Log.h"
#include "engine/Random.h"

namespace bingo {

namespace {
constexpr int FIRST_DRAWS = 3;  // the draws a row's MustBeInThreeTimes speaks of
}  // namespace

void ExtraRewardDeck::Reset() {
    _drawn = 0;
    _rows.reset();
}

ExtraRewardDeck::Draw ExtraRewardDeck::Next(const std::function<std::vector<ConfigExtraReward>()>& rows,
                                            std::optional<Balances> balances) {
    if (!_rows) _rows = rows ? rows() : std::vector<ConfigExtraReward>{};
    std::vector<ConfigExtraReward>& working = *_rows;

    // Rows past their balance limit can no longer be drawn in this game.
    if (balances) {
        for (ConfigExtraReward& row : working) {
            const bool limited = (row.AppearLimitType == RewardID::Cash && balances->cash >= row.AppearLimitMax) ||
                                 (row.AppearLimitType == RewardID::Gold && balances->gold >= row.AppearLimitMax);
            if (!limited) continue;
            row.Icon.clear();
            // -1 fails both candidate tests, so the row stays out even if the balance falls again.
            row.MustBeInThreeTimes = -1;
        }
    }

    const int n = _drawn++;
    const bool early = n < FIRST_DRAWS;
    auto candidate = [early](const ConfigExtraReward& row) {
        return early ? row.MustBeInThreeTimes >= 1 : row.MustBeInThreeTimes >= 0;
    };
    int total = 0;
    for (const auto& row : working)
        if (candidate(row)) total += row.Weight;

    if (total > 0) {
        const int r = engine::Random::Shared().Next(0, total);
        int sum = 0;
        for (ConfigExtraReward& row : working) {
            if (!candidate(row)) continue;
            sum += row.Weight;
            // With weights 2 and 3, r of 0 or 1 takes the first row and 2 to 4 the second.
            if (sum <= r) continue;
            Draw draw{row.RewardType, row.NumRange.RandomIncludeMax(), row.Icon};
            // At 0 the row sits out the remaining early draws but can come back from the fourth
            // draw on.
            if (early) --row.MustBeInThreeTimes;
            return draw;
        }
    }
    engine::Log::Error("error extra reward result");
    engine::Log::Error("no extra reward random");
    return {ExtraType::Empty, 0, working.empty() ? std::string() : working.front().Icon};
}

}  // namespace bingo
