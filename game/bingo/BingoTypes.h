// The records, enumerations and constants of a bingo game: the generated card cells, the
// cell records held during play, the pattern kinds and the per-card position lists.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/Types.h"

namespace bingo {

// Owned by the bingo game panel, which exposes these as its own nested names.
struct BingoTypes {
    static constexpr int CARD_SIZE = 5;
    static constexpr int NUMBERS_PER_COLUMN = 15;
    static constexpr int CENTER = 2;
    static constexpr int CORNER_NEED_NUMBER = 4;
    static constexpr int MAX_BALLS_COUNT = 27;
    static constexpr int GOLD_REWARD_MIN = 4;
    static constexpr int GOLD_REWARD_MAX = 5;
    static constexpr int CASH_REWARD_MIN = 4;
    static constexpr int CASH_REWARD_MAX = 5;
    static constexpr int GOLD_REWARD = 500;
    static constexpr int CASH_REWARD = 50;
    static constexpr int KEY_REWARD = 1;
    static constexpr int REWARD_MUL = 2;
    static constexpr int KEY_REWARD_MIN = 1;
    static constexpr int KEY_REWARD_MAX = 2;

    // The kinds of winning pattern; Null means none.
    enum class WinType : int { Corners = 0, SlopeA = 1, SlopeB = 2, Vertical = 3, Horizontal = 4, Null = 5 };
    using LockType = bingo::LockType;
    using ExtraType = bingo::ExtraType;

    // One cell of a generated card. The line counters say how many cells of each line
    // through the cell will be drawn; every cell of a line carries the same count, and
    // -1 marks a line (diagonal, corners) the cell is not on.
    struct BingoCellCalculatedData {
        int Number = -1;
        int Horizontal = 0;
        int Vertical = 0;
        int SlopeA = -1;
        int SlopeB = -1;
        int Corner = -1;
        RewardID RewardType = RewardID::Empty;

        bool operator==(const BingoCellCalculatedData&) const = default;
    };

    // One cell during play, built from its generated record.
    struct BingoCellData {
        int Number = -1;
        RewardID RewardType = RewardID::Empty;
        int X = 0;
        int Y = 0;
        int RewardValue = 0;
        int TicketIndex = 0;
        bool IsChecked = false;
        bool IsMarked = false;
        LockType Locked = LockType::None;
        BingoCellCalculatedData CalculatedData;

        // The play record of cell (x, y) of card `ticketIndex`: only the centre starts closed.
        static BingoCellData FromCalculated(const BingoCellCalculatedData& data, int x, int y, int ticketIndex);

        // "[Number, RewardType, RewardValue, IsChecked, IsMarked, Locked]".
        std::string ToString() const;

        bool operator==(const BingoCellData&) const = default;
    };

    // A card's cells, indexed [x][y]: x is the column, y the row.
    using CardMatrix = std::array<std::array<BingoCellCalculatedData, CARD_SIZE>, CARD_SIZE>;
    // One card's cell positions: one list of row indexes per column.
    using CardPositions = std::vector<std::vector<int>>;
    // The position lists of every card of a game, in card order.
    using GamePositions = std::vector<CardPositions>;

    // Amount paid by a cell carrying `type`.
    static constexpr int RewardValueOf(RewardID type) {
        switch (type) {
            case RewardID::Gold: return GOLD_REWARD;
            case RewardID::Cash: return CASH_REWARD;
            case RewardID::MoreCash: return CASH_REWARD * REWARD_MUL;
            case RewardID::MoreGold: return GOLD_REWARD * REWARD_MUL;
            case RewardID::Key: return KEY_REWARD;
            default: return 0;
        }
    }
};

std::string_view ToString(BingoTypes::WinType type);

}  // namespace bingo
