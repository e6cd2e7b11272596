/*
 * Turns a calculated cell into the starting state of a cell on a card, and gives cells and win
 * types a readable text form.
 */
#include "game/bingo/BingoTypes.h"

#include <array>

namespace bingo {

BingoTypes::BingoCellData BingoTypes::BingoCellData::FromCalculated(const BingoCellCalculatedData& data, int x,
                                                                    int y, int ticketIndex) {
    BingoCellData cell;
    cell.Number = data.Number;
    cell.RewardType = data.RewardType;
    cell.X = x;
    cell.Y = y;
    cell.RewardValue = RewardValueOf(data.RewardType);
    cell.TicketIndex = ticketIndex;
    // The centre cell starts out checked although no ball has marked it.
    cell.IsChecked = x == CENTER && y == CENTER;
    cell.IsMarked = false;
    cell.Locked = LockType::None;
    cell.CalculatedData = data;
    return cell;
}

std::string BingoTypes::BingoCellData::ToString() const {
    auto flag = [](bool b) { return b ? "True" : "False"; };
    std::string text = "[";
    text += std::to_string(Number);
    text += ", ";
    // The qualifier is needed: inside this member, a plain ToString would find the member itself
    // and hide the free functions.
    text += bingo::ToString(RewardType);
    text += ", ";
    text += std::to_string(RewardValue);
    text += ", ";
    text += flag(IsChecked);
    text += ", ";
    text += flag(IsMarked);
    text += ", ";
    text += bingo::ToString(Locked);
    text += "]";
    return text;
}

std::string_view ToString(BingoTypes::WinType type) {
    // Indexed by the enum's numeric value, so the order must follow the enum. Value 5 gives
    // "Null", while -1 or 6 falls outside and gives "Unknown".
    static constexpr std::array<std::string_view, 6> names = {"Corners",  "SlopeA",     "SlopeB",
                                                              "Vertical", "Horizontal", "Null"};
    int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(names.size()) ? names[i] : std::string_view("Unknown");
}

}  // namespace bingo
