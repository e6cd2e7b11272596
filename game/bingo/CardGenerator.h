// Generates the cards of one bingo game and the 27 balls that will be drawn: which cells
// are drawn, the completed pattern every card gets, and the rewards on drawn cells.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "game/bingo/BingoTypes.h"

namespace engine {
class Random;
}

namespace bingo {

class CardGenerator {
public:
    using CardMatrix = BingoTypes::CardMatrix;
    using CardPositions = BingoTypes::CardPositions;
    using GamePositions = BingoTypes::GamePositions;

    static constexpr int MIN_CARDS = 1;
    static constexpr int MAX_CARDS = 4;
    // A layout that cannot be completed is thrown away and dealt again, at most this often.
    static constexpr int MAX_ATTEMPTS = 20;

    // Raised inside one attempt when the layout cannot be completed; the attempt is then
    // dealt again. Carries the reason as its message.
    class GenerationError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Deals `cardCount` cards (1 to 4) from the shared generator, so a seed replays the
    // same game. Returns one grid per card and fills the four outputs: the balls (27,
    // unordered), and per card the cells never drawn, the cells without a reward (centre
    // excluded) and the cells with one. If no layout succeeds within MAX_ATTEMPTS, an
    // error line is logged and every output, like the result, is empty.
    // Throws std::invalid_argument for a card count outside 1 to 4.
    static std::vector<CardMatrix> GenerateCardNumbers(int cardCount, std::vector<int>& allBalls,
                                                       GamePositions& notBingoCardPosition,
                                                       GamePositions& noRewardCardPosition,
                                                       GamePositions& hasRewardCardPosition);
    // The same, drawing from `random` and giving up after `maxAttempts` layouts (at least 1).
    static std::vector<CardMatrix> GenerateCardNumbers(engine::Random& random, int cardCount,
                                                       std::vector<int>& allBalls,
                                                       GamePositions& notBingoCardPosition,
                                                       GamePositions& noRewardCardPosition,
                                                       GamePositions& hasRewardCardPosition,
                                                       int maxAttempts = MAX_ATTEMPTS);

    // Number of patterns (rows, columns, diagonals, four corners) that will be complete
    // once every ball is drawn, read from the line counters: 0 to 13.
    static int CheckBingoCount(const CardMatrix& matrix);

    // Puts `id` (Gold or Cash; any other id does nothing) on between min and max drawn
    // cells taken out of `ensureCard`, moving each from `noRewardCard` to `hasRewardCard`.
    // The three position lists need one entry per column (else std::invalid_argument).
    static void AddRewards(RewardID id, int minRewardCount, int maxRewardCount, CardMatrix& matrix,
                           CardPositions& ensureCard, CardPositions& hasRewardCard, CardPositions& noRewardCard);
    static void AddRewards(engine::Random& random, RewardID id, int minRewardCount, int maxRewardCount,
                           CardMatrix& matrix, CardPositions& ensureCard, CardPositions& hasRewardCard,
                           CardPositions& noRewardCard);
    // Puts one Key the same way.
    static void AddKeys(CardMatrix& matrix, CardPositions& ensureCard, CardPositions& hasRewardCard,
                        CardPositions& noRewardCard);
    static void AddKeys(engine::Random& random, CardMatrix& matrix, CardPositions& ensureCard,
                        CardPositions& hasRewardCard, CardPositions& noRewardCard);
};

}  // namespace bingo
