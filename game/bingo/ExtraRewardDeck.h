// The extra rewards one game hands out, drawn one at a time: the game's working copy of the
// configured rows, the first three draws limited to the rows allowed among them, and rows
// past the player's balance limit dropped for the rest of the game.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/GameConfigurationRows.h"

namespace bingo {

class ExtraRewardDeck {
public:
    // One extra reward: what it does, to how many cells of each card, and its icon.
    struct Draw {
        ExtraType type = ExtraType::Empty;
        int count = 0;
        std::string icon;
    };
    // The player's balances the appear limits are judged against.
    struct Balances {
        int cash = 0;
        int gold = 0;
    };

    // A new game: the working copy is taken again at the next draw.
    void Reset();
    // Draws the next extra reward from the shared generator. The working copy comes from
    // `rows` at the first draw of a game; without `balances` no limit applies. When nothing
    // can be drawn it logs two error lines and gives Empty with the first row's icon.
    Draw Next(const std::function<std::vector<ConfigExtraReward>()>& rows, std::optional<Balances> balances);
    int DrawsThisGame() const { return _drawn; }

private:
    int _drawn = 0;
    std::optional<std::vector<ConfigExtraReward>> _rows;
};

}  // namespace bingo
