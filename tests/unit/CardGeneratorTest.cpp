/*
 * Deals bingo games from fixed seeds and checks them against rules worked out independently of the
 * dealer. DealWithSeed bundles a game's cards, balls and position lists, and the Check functions
 * return a text naming the first broken rule, which the parameterised tests compare with an empty
 * string for one, two and four cards. CheckShapeAndNumbers has to pass first, because the other
 * checks index cards and columns without testing sizes. Later tests call the reward, counting,
 * cell and nested-list helpers directly on hand-made matrices, and a fingerprint test pins the
 * exact sequence of random draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/bingo/BingoTypes.h"
#include "game/bingo/CardGenerator.h"
#include "game/bingo/NestListUtils.h"

namespace bingo {
namespace {

using Matrix = BingoTypes::CardMatrix;
using Positions = BingoTypes::CardPositions;
using Cell = std::pair<int, int>;

// Each parameterised property runs this many deals per card count, so 900 deals over the three
// counts.
constexpr int SEEDS_PER_CARD_COUNT = 300;

// The position lists are indexed by card, then by column, and hold row numbers: notBingo[1][3]
// containing 0 means the top cell of column 3 on the second card.
struct Game {
    std::vector<Matrix> cards;
    std::vector<int> balls;
    BingoTypes::GamePositions notBingo, noReward, hasReward;
};

Game DealWithSeed(int cardCount, uint64_t seed) {
    // The overload called below takes no generator, so the master seed is set before every deal to
    // make the result depend on the seed and not on earlier deals.
    engine::Random::SetMasterSeed(seed);
    Game g;
    g.cards = CardGenerator::GenerateCardNumbers(cardCount, g.balls, g.notBingo, g.noReward, g.hasReward);
    return g;
}

// The thirteen winning patterns, by their cells.
std::vector<std::vector<Cell>> AllPatterns() {
    // The order fixes the indices: rows are 0 to 4, columns 5 to 9, the two diagonals 10 and 11,
    // and the corners 12.
    std::vector<std::vector<Cell>> patterns;
    for (int y = 0; y < 5; ++y) {
        std::vector<Cell> row;
        for (int x = 0; x < 5; ++x) row.emplace_back(x, y);
        patterns.push_back(row);
    }
    for (int x = 0; x < 5; ++x) {
        std::vector<Cell> column;
        for (int y = 0; y < 5; ++y) column.emplace_back(x, y);
        patterns.push_back(column);
    }
    std::vector<Cell> main, anti;
    for (int k = 0; k < 5; ++k) {
        main.emplace_back(k, k);
        anti.emplace_back(k, 4 - k);
    }
    patterns.push_back(main);
    patterns.push_back(anti);
    patterns.push_back({{0, 0}, {0, 4}, {4, 0}, {4, 4}});
    return patterns;
}

bool IsCorner(int x, int y) { return (x == 0 || x == 4) && (y == 0 || y == 4); }

// A matrix whose counters say exactly `drawn` (plus the centre) will be drawn.
Matrix MatrixWithDrawnCells(const std::set<Cell>& drawn) {
    std::set<Cell> all = drawn;
    all.insert({2, 2});
    // Cells are addressed as m[column][row], the same order as the x, y of a Cell.
    Matrix m{};
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 5; ++y) {
            auto& c = m[x][y];
            // Drawn cells get a number valid for their column, such as 15 * 3 + 1 + 2 = 48 at
            // (3,2), and the rest get -1. The counters below are computed from the set, not from
            // these numbers.
            c.Number = all.count({x, y}) ? 15 * x + 1 + y : -1;
            c.Horizontal = c.Vertical = 0;
            // A counter of -1 marks a cell that is not on that diagonal or not a corner. Cells on
            // it start from 0, so a line with nothing drawn stays distinct from no line at all.
            // The centre is on both diagonals and has both counters.
            c.SlopeA = x == y ? 0 : -1;
            c.SlopeB = x + y == 4 ? 0 : -1;
            c.Corner = IsCorner(x, y) ? 0 : -1;
            // Each cell repeats the total of its whole line. With only the centre drawn, all five
            // cells of row 2 have Horizontal 1, drawn or not.
            for (int k = 0; k < 5; ++k) {
                c.Horizontal += all.count({k, y}) ? 1 : 0;
                c.Vertical += all.count({x, k}) ? 1 : 0;
                if (x == y) c.SlopeA += all.count({k, k}) ? 1 : 0;
                if (x + y == 4) c.SlopeB += all.count({k, 4 - k}) ? 1 : 0;
            }
            if (IsCorner(x, y)) {
                for (Cell k : std::vector<Cell>{{0, 0}, {0, 4}, {4, 0}, {4, 4}}) c.Corner += all.count(k) ? 1 : 0;
            }
        }
    }
    return m;
}

template <class T>
bool Contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Each check returns the first problem it finds, or "" when the game keeps the promise.

std::string CheckShapeAndNumbers(const Game& g, int cardCount) {
    std::ostringstream why;
    if (static_cast<int>(g.cards.size()) != cardCount) return "wrong number of cards";
    for (const auto* lists : {&g.notBingo, &g.noReward, &g.hasReward}) {
        if (static_cast<int>(lists->size()) != cardCount) return "position lists are not one per card";
        for (const auto& card : *lists)
            if (card.size() != 5) return "a card's position list is not one per column";
    }
    // The size is tested before the set is built, so a repeated ball shows up as a smaller set,
    // and begin and rbegin below are read from a set known to hold 27 values.
    if (g.balls.size() != 27) return "balls: " + std::to_string(g.balls.size());
    std::set<int> balls(g.balls.begin(), g.balls.end());
    if (balls.size() != 27) return "balls repeat";
    if (*balls.begin() < 1 || *balls.rbegin() > 75) return "ball outside 1..75";
    for (int t = 0; t < cardCount; ++t) {
        std::set<int> seen;
        for (int x = 0; x < 5; ++x) {
            for (int y = 0; y < 5; ++y) {
                int n = g.cards[t][x][y].Number;
                // Each column owns fifteen numbers: column 0 holds 1 to 15, column 2 holds 31 to
                // 45 and column 4 holds 61 to 75.
                if (n < 15 * x + 1 || n > 15 * x + 15) {
                    why << "card " << t << " (" << x << "," << y << ") holds " << n;
                    return why.str();
                }
                seen.insert(n);
            }
        }
        // The column ranges do not overlap, so a set smaller than 25 means a repeat within one
        // column.
        if (seen.size() != 25) return "card " + std::to_string(t) + " repeats a number";
        if (!balls.count(g.cards[t][2][2].Number)) return "centre of card " + std::to_string(t) + " is never drawn";
    }
    return "";
}

std::string CheckNeverDrawnCells(const Game& g) {
    std::set<int> balls(g.balls.begin(), g.balls.end());
    for (std::size_t t = 0; t < g.cards.size(); ++t) {
        for (int x = 0; x < 5; ++x) {
            std::set<int> rows(g.notBingo[t][x].begin(), g.notBingo[t][x].end());
            if (rows.size() != g.notBingo[t][x].size()) return "never-drawn list repeats a row";
            for (int y = 0; y < 5; ++y) {
                int n = g.cards[t][x][y].Number;
                bool listed = rows.count(y) > 0;
                // Exactly one of the two must hold: a cell is either listed or its number is a
                // ball. Equality therefore covers both errors, a listed ball and an unlisted
                // number that is never drawn.
                if (listed == (balls.count(n) > 0)) {
                    return "card " + std::to_string(t) + " cell (" + std::to_string(x) + "," + std::to_string(y) +
                           (listed ? ") is listed as never drawn but is a ball" : ") is a non-ball but not listed");
                }
                // Cards may share a number that is drawn; the search through the other cards
                // applies to never-drawn numbers alone.
                if (!listed) continue;
                for (std::size_t u = 0; u < g.cards.size(); ++u) {
                    if (u == t) continue;
                    for (const auto& column : g.cards[u])
                        for (const auto& cell : column)
                            if (cell.Number == n) return "never-drawn number " + std::to_string(n) + " is on another card";
                }
            }
        }
    }
    return "";
}

std::string CheckPatternsAndCounters(const Game& g) {
    std::set<int> balls(g.balls.begin(), g.balls.end());
    for (std::size_t t = 0; t < g.cards.size(); ++t) {
        const Matrix& m = g.cards[t];
        // The drawn cells come from the balls and not from the counters, so a counter that the
        // dealer failed to update cannot hide its own mistake.
        std::set<Cell> drawn;
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y)
                if (balls.count(m[x][y].Number)) drawn.insert({x, y});
        int complete = 0;
        for (const auto& pattern : AllPatterns()) {
            bool all = std::all_of(pattern.begin(), pattern.end(), [&](Cell c) { return drawn.count(c) > 0; });
            complete += all ? 1 : 0;
        }
        // Every card must be able to win once all balls are out, so zero complete patterns is an
        // error even when the counters agree with it.
        if (complete < 1) return "card " + std::to_string(t) + " completes no pattern";
        if (CardGenerator::CheckBingoCount(m) != complete)
            return "card " + std::to_string(t) + ": counters say " + std::to_string(CardGenerator::CheckBingoCount(m)) +
                   " patterns, balls complete " + std::to_string(complete);
        // Every cell of a line reports how many of the line's cells are drawn.
        Matrix expected = MatrixWithDrawnCells(drawn);
        for (int x = 0; x < 5; ++x) {
            for (int y = 0; y < 5; ++y) {
                const auto& a = m[x][y];
                const auto& e = expected[x][y];
                if (a.Horizontal != e.Horizontal || a.Vertical != e.Vertical || a.SlopeA != e.SlopeA ||
                    a.SlopeB != e.SlopeB || a.Corner != e.Corner)
                    return "card " + std::to_string(t) + " counters of (" + std::to_string(x) + "," +
                           std::to_string(y) + ") disagree with the drawn cells";
            }
        }
    }
    return "";
}

// Cells added after the forced pattern never complete one, so every completed pattern is
// made of the two cells per column dealt first, the centre and at most one forced pattern.
std::string CheckExtraCellsCompleteNothing(const Game& g) {
    std::set<int> balls(g.balls.begin(), g.balls.end());
    const auto patterns = AllPatterns();
    for (std::size_t t = 0; t < g.cards.size(); ++t) {
        // A cell shared by two complete patterns is stored once, so crossings are not counted
        // twice in the per-column totals below.
        std::set<Cell> inCompleted;
        for (const auto& pattern : patterns) {
            bool all = std::all_of(pattern.begin(), pattern.end(),
                                   [&](Cell c) { return balls.count(g.cards[t][c.first][c.second].Number) > 0; });
            if (all) inCompleted.insert(pattern.begin(), pattern.end());
        }
        bool explained = false;
        // Tries to explain the completed cells with no forced pattern (-1) and then with each
        // pattern in turn. A full column 0 alone leaves five cells in that column at -1, which is
        // too many, but taking index 5 as the forced pattern removes them all and the card passes.
        for (int forced = -1; forced < static_cast<int>(patterns.size()) && !explained; ++forced) {
            std::array<int, 5> perColumn{};
            for (Cell c : inCompleted) {
                // The centre is drawn on every card, so it does not use up one of the two cells
                // allowed in column 2.
                if (c == Cell{2, 2}) continue;
                bool onForced = forced >= 0 && Contains(patterns[forced], c);
                if (!onForced) ++perColumn[c.first];
            }
            // Two cells per column is the limit. Rows 0, 1 and 3 complete together leave three per
            // column with nothing forced, but two once one of those rows is taken as the forced
            // pattern.
            explained = std::all_of(perColumn.begin(), perColumn.end(), [](int n) { return n <= 2; });
        }
        if (!explained) return "card " + std::to_string(t) + " completes patterns its first cells cannot explain";
    }
    return "";
}

std::string CheckRewards(const Game& g) {
    std::set<int> balls(g.balls.begin(), g.balls.end());
    for (std::size_t t = 0; t < g.cards.size(); ++t) {
        const std::string card = "card " + std::to_string(t) + ": ";
        int gold = 0, cash = 0, keys = 0;
        for (int x = 0; x < 5; ++x) {
            for (int y = 0; y < 5; ++y) {
                const auto& c = g.cards[t][x][y];
                bool centre = x == 2 && y == 2;
                // Off the centre, hasReward and noReward split the cells between them: a rewarded
                // cell is in the first alone, an empty one in the second alone, whether or not its
                // number is drawn. The centre belongs to neither.
                bool inHas = Contains(g.hasReward[t][x], y);
                bool inNo = Contains(g.noReward[t][x], y);
                if (c.RewardType != RewardID::Empty) {
                    if (centre) return card + "reward on the centre";
                    if (!balls.count(c.Number)) return card + "reward on a cell never drawn";
                    if (!inHas || inNo) return card + "reward cell missing from the reward lists";
                } else if (!centre && (inHas || !inNo)) {
                    return card + "empty cell misfiled in the reward lists";
                }
                if (centre && (inHas || inNo)) return card + "centre in a reward list";
                // Each comparison adds 0 or 1, so the three totals count cells by reward kind.
                gold += c.RewardType == RewardID::Gold;
                cash += c.RewardType == RewardID::Cash;
                keys += c.RewardType == RewardID::Key;
                if (c.RewardType != RewardID::Empty && c.RewardType != RewardID::Gold &&
                    c.RewardType != RewardID::Cash && c.RewardType != RewardID::Key)
                    return card + "unexpected reward kind";
            }
        }
        if (gold < 4 || gold > 5) return card + std::to_string(gold) + " Gold cells";
        if (cash < 4 || cash > 5) return card + std::to_string(cash) + " Cash cells";
        if (keys != 1) return card + std::to_string(keys) + " Key cells";
        // The loop above has already found every rewarded cell in its list, so a total above the
        // number of rewarded cells means that a row is listed more than once.
        if (NestListUtils::GetDoubleNestListCount(g.hasReward[t]) != gold + cash + keys)
            return card + "reward list repeats a row";
        // The 24 is the 25 cells less the centre. With 4 Gold, 5 Cash and 1 Key, ten cells are
        // rewarded and fourteen must be left here.
        if (NestListUtils::GetDoubleNestListCount(g.noReward[t]) != 24 - gold - cash - keys)
            return card + "no-reward list repeats a row";
    }
    return "";
}

// The parameter is the number of cards in the game.
class DealtGames : public ::testing::TestWithParam<int> {};

TEST_P(DealtGames, CardsHoldDistinctColumnNumbersAndTwentySevenDistinctBalls) {
    for (uint64_t seed = 1; seed <= SEEDS_PER_CARD_COUNT; ++seed) {
        Game g = DealWithSeed(GetParam(), seed);
        // ASSERT stops at the first bad seed and prints it, so a failure can be replayed by
        // dealing that seed again; it also guards the indexing of the first card below.
        ASSERT_EQ("", CheckShapeAndNumbers(g, GetParam())) << "seed " << seed;
        // The first card's centre is always a new number of the middle column.
        EXPECT_GE(g.cards[0][2][2].Number, 31);
        EXPECT_LE(g.cards[0][2][2].Number, 45);
    }
}

TEST_P(DealtGames, NeverDrawnCellsAreListedAndTheirNumbersAreOnNoOtherCardNorBall) {
    for (uint64_t seed = 1; seed <= SEEDS_PER_CARD_COUNT; ++seed) {
        Game g = DealWithSeed(GetParam(), seed);
        ASSERT_EQ("", CheckShapeAndNumbers(g, GetParam())) << "seed " << seed;
        ASSERT_EQ("", CheckNeverDrawnCells(g)) << "seed " << seed;
    }
}

TEST_P(DealtGames, EveryCardCompletesAPatternAndItsCountersMatchTheBalls) {
    for (uint64_t seed = 1; seed <= SEEDS_PER_CARD_COUNT; ++seed) {
        Game g = DealWithSeed(GetParam(), seed);
        ASSERT_EQ("", CheckShapeAndNumbers(g, GetParam())) << "seed " << seed;
        ASSERT_EQ("", CheckPatternsAndCounters(g)) << "seed " << seed;
    }
}

TEST_P(DealtGames, CellsAddedAfterThePatternCompleteNoFurtherPattern) {
    int cards = 0;
    int withSeveral = 0;
    for (uint64_t seed = 1; seed <= SEEDS_PER_CARD_COUNT; ++seed) {
        Game g = DealWithSeed(GetParam(), seed);
        ASSERT_EQ("", CheckShapeAndNumbers(g, GetParam())) << "seed " << seed;
        ASSERT_EQ("", CheckExtraCellsCompleteNothing(g)) << "seed " << seed;
        for (const auto& card : g.cards) {
            // Counts cards and not games, so a four-card run adds four per seed and the share
            // below is taken over 1200 cards.
            ++cards;
            withSeveral += CardGenerator::CheckBingoCount(card) > 1 ? 1 : 0;
        }
    }
    // A second pattern comes only from the first cells or as a side effect of the forced
    // one, so it stays the exception (about one card in ten).
    EXPECT_LT(withSeveral * 5, cards);
}

TEST_P(DealtGames, RewardsSitOnDrawnCellsOnlyWithOneKeyPerCard) {
    for (uint64_t seed = 1; seed <= SEEDS_PER_CARD_COUNT; ++seed) {
        Game g = DealWithSeed(GetParam(), seed);
        ASSERT_EQ("", CheckShapeAndNumbers(g, GetParam())) << "seed " << seed;
        ASSERT_EQ("", CheckRewards(g)) << "seed " << seed;
    }
}

TEST_P(DealtGames, TheSameSeedDealsTheSameGame) {
    Game a = DealWithSeed(GetParam(), 4242);
    Game b = DealWithSeed(GetParam(), 4242);
    // The neighbouring seed must give other cards; without it, a dealer that ignored the seed
    // would pass the equalities below.
    Game c = DealWithSeed(GetParam(), 4243);
    EXPECT_EQ(a.cards, b.cards);
    EXPECT_EQ(a.balls, b.balls);
    EXPECT_EQ(a.notBingo, b.notBingo);
    EXPECT_EQ(a.noReward, b.noReward);
    EXPECT_EQ(a.hasReward, b.hasReward);
    EXPECT_NE(a.cards, c.cards);
}

// Folds every field of `games` dealt games from `seed` into one number, with the
// generator's next word after them (how many draws the deals took).
uint64_t DealFingerprint(int cardCount, uint64_t seed, int games) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    // Feeds the value in as eight bytes, lowest first. Smaller integers are widened with their
    // sign, so -1 goes in as eight bytes of 0xff. The unsigned multiplication wraps modulo 2^64,
    // which the hash relies on.
    auto fold = [&hash](int64_t v) {
        for (int i = 0; i < 8; ++i) {
            hash ^= static_cast<uint64_t>(v >> (8 * i)) & 0xff;
            hash *= 1099511628211ull;
        }
    };
    // One generator serves all the games, so a single extra or missing draw in one deal shifts
    // every later deal and changes the result.
    engine::Random random(seed);
    for (int g = 0; g < games; ++g) {
        std::vector<int> balls;
        BingoTypes::GamePositions notBingo, noReward, hasReward;
        const auto cards = CardGenerator::GenerateCardNumbers(random, cardCount, balls, notBingo, noReward, hasReward);
        fold(static_cast<int64_t>(cards.size()));
        for (const auto& card : cards)
            for (const auto& column : card)
                for (const auto& c : column)
                    for (int v : {c.Number, c.Horizontal, c.Vertical, c.SlopeA, c.SlopeB, c.Corner, static_cast<int>(c.RewardType)})
                        fold(v);
        for (int ball : balls) fold(ball);
        for (const auto* lists : {&notBingo, &noReward, &hasReward})
            for (const auto& card : *lists)
                for (const auto& column : card) {
                    // A marker before each column keeps the boundaries visible: without it, rows
                    // {1,2} then {} would hash the same as {1} then {2}. Rows are never negative,
                    // so the marker cannot be mistaken for one.
                    fold(-1);
                    for (int y : column) fold(y);
                }
    }
    // Catches a change in the number of draws at the end of the last deal, which no later game
    // would reveal.
    fold(static_cast<int64_t>(random.NextU64()));
    return hash;
}

// A seed deals the same games in every version of the game: the draws keep their order
// and number however the dealing is done. The figures were recorded from an earlier
// version of the dealing; the four-card run includes layouts that were dealt again.
TEST(CardGenerator, AKnownSeedStillDealsTheSameGames) {
    struct Case {
        int cards;
        uint64_t seed;
        uint64_t fingerprint;
    };
    for (const Case& c : {Case{1, 2024, 0x1ec96202a899be26ull}, Case{2, 2024, 0xafc222951d39ad42ull},
                          Case{4, 2024, 0xb9a0ab06b6caf7abull}}) {
        engine::LogCapture log;
        EXPECT_EQ(DealFingerprint(c.cards, c.seed, 200), c.fingerprint) << c.cards << " cards";
        // Makes sure the four-card figure really covers the path where a layout is discarded,
        // since the draws spent on a discarded layout also count.
        if (c.cards == 4) {
            EXPECT_GT(log.Count("dealing again"), 0);
        }
    }
}

// The suffix makes readable test names: 1Cards, 2Cards and 4Cards.
INSTANTIATE_TEST_SUITE_P(CardCounts, DealtGames, ::testing::Values(1, 2, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Cards"; });

TEST(CardGenerator, OneCardGameTopsUpTheBallsWithNumbersOnNoCard) {
    for (uint64_t seed = 1; seed <= SEEDS_PER_CARD_COUNT; ++seed) {
        Game g = DealWithSeed(1, seed);
        std::set<int> onCard;
        for (const auto& column : g.cards[0])
            for (const auto& cell : column) onCard.insert(cell.Number);
        // A single card cannot supply all 27 balls within the bounds below: with 11 to 18 of them
        // on the card, the other 9 to 16 are numbers it does not hold.
        int drawnOnCard = 0;
        for (int ball : g.balls) drawnOnCard += onCard.count(ball) ? 1 : 0;
        // The card aims at 15 to 18 drawn cells, the centre included; the other balls are
        // numbers on no card.
        EXPECT_GE(drawnOnCard, 11) << "seed " << seed;
        EXPECT_LE(drawnOnCard, 18) << "seed " << seed;
    }
}

TEST(CardGenerator, AFourCardLayoutThatRunsOutOfNumbersIsDealtAgain) {
    // Some four-card layouts exhaust a column before their never-drawn cells are numbered;
    // such a layout is thrown away and the game that comes back is still sound.
    int redealt = 0;
    // Stops after three redealt games, which keeps the test short; the final expectation fails if
    // the seeds run out before three are found.
    for (uint64_t seed = 1; seed <= SEEDS_PER_CARD_COUNT && redealt < 3; ++seed) {
        // A new capture per seed ties the message to this deal, so lines from earlier seeds do not
        // count.
        engine::LogCapture log;
        Game g = DealWithSeed(4, seed);
        if (log.Count("dealing again") == 0) continue;
        ++redealt;
        EXPECT_EQ("", CheckShapeAndNumbers(g, 4)) << "seed " << seed;
        EXPECT_EQ("", CheckNeverDrawnCells(g)) << "seed " << seed;
        EXPECT_EQ("", CheckPatternsAndCounters(g)) << "seed " << seed;
        EXPECT_EQ("", CheckRewards(g)) << "seed " << seed;
    }
    EXPECT_EQ(redealt, 3);
}

TEST(CardGenerator, GivingUpLeavesEveryOutputEmptyAndLogsOneError) {
    // With a single attempt allowed, some four-card seed fails; the caller gets nothing.
    bool failed = false;
    for (uint64_t seed = 1; seed <= SEEDS_PER_CARD_COUNT && !failed; ++seed) {
        engine::Random random(seed);
        engine::LogCapture log;
        // The outputs start out filled, so finding them empty afterwards proves that a failed call
        // clears them and does not merely leave them untouched.
        std::vector<int> balls = {99};
        BingoTypes::GamePositions notBingo(1), noReward(1), hasReward(1);
        // The last argument limits the attempts. With 1, a layout that runs out of numbers is not
        // dealt again and the call returns no cards.
        auto cards = CardGenerator::GenerateCardNumbers(random, 4, balls, notBingo, noReward, hasReward, 1);
        // A seed that succeeds at once says nothing about giving up, so the search moves on to the
        // next one.
        if (!cards.empty()) continue;
        failed = true;
        EXPECT_TRUE(balls.empty());
        EXPECT_TRUE(notBingo.empty());
        EXPECT_TRUE(noReward.empty());
        EXPECT_TRUE(hasReward.empty());
        int errors = 0;
        for (const auto& line : log.Lines()) errors += line.level == engine::LogLevel::Error;
        EXPECT_EQ(errors, 1);
        EXPECT_TRUE(log.Contains("Cards could not be generated"));
    }
    EXPECT_TRUE(failed);
}

TEST(CardGenerator, RejectsCardCountsOutsideOneToFour) {
    std::vector<int> balls;
    BingoTypes::GamePositions a, b, c;
    for (int count : {-1, 0, 5, 8}) {
        EXPECT_THROW(CardGenerator::GenerateCardNumbers(count, balls, a, b, c), std::invalid_argument) << count;
    }
    engine::Random random(1);
    // An attempt limit of zero is rejected as a bad argument, unlike a limit that is used up,
    // which returns empty outputs.
    EXPECT_THROW(CardGenerator::GenerateCardNumbers(random, 1, balls, a, b, c, 0), std::invalid_argument);
}

TEST(CardGenerator, CheckBingoCountReadsEachPatternFromItsCounters) {
    auto row = [](int y) {
        std::set<Cell> s;
        for (int x = 0; x < 5; ++x) s.insert({x, y});
        return s;
    };
    // The first set is taken by value, so the join grows a copy and leaves the caller's set alone.
    auto join = [](std::set<Cell> a, const std::set<Cell>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    std::set<Cell> everything;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) everything.insert({x, y});
    struct Case {
        const char* name;
        std::set<Cell> drawn;
        int bingos;
    };
    // MatrixWithDrawnCells adds the centre itself, which is why lines through the middle list four
    // cells. Rows 0 and 4 contain all four corners, giving 2 + 1 = 3, and the full card gives 5
    // rows + 5 columns + 2 diagonals + 1 for the corners = 13.
    const std::vector<Case> cases = {
        {"centre only", {}, 0},
        {"the middle row", row(2), 1},
        {"the middle column", {{2, 0}, {2, 1}, {2, 3}, {2, 4}}, 1},
        {"main diagonal", {{0, 0}, {1, 1}, {3, 3}, {4, 4}}, 1},
        {"anti-diagonal", {{0, 4}, {1, 3}, {3, 1}, {4, 0}}, 1},
        {"four corners", {{0, 0}, {0, 4}, {4, 0}, {4, 4}}, 1},
        {"three corners", {{0, 0}, {0, 4}, {4, 0}}, 0},
        {"rows 0 and 4 also make the corners", join(row(0), row(4)), 3},
        {"both diagonals also make the corners", {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {0, 4}, {1, 3}, {3, 1}, {4, 0}}, 3},
        {"a full card", everything, 13},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CardGenerator::CheckBingoCount(MatrixWithDrawnCells(c.drawn)), c.bingos) << c.name;
    }
}

TEST(CardGenerator, AddRewardsMovesRewardedDrawnCellsBetweenTheLists) {
    std::set<int> counts;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random random(seed);
        Matrix m = MatrixWithDrawnCells({});
        // Thirteen drawn cells that may still take a reward, 3 + 2 + 4 + 1 + 3 by column. The
        // centre, row 2 of column 2, is left out here and in the no-reward list, which therefore
        // starts with 24.
        Positions ensured = {{0, 1, 3}, {2, 4}, {0, 1, 3, 4}, {1}, {0, 2, 3}};
        Positions has(5);
        Positions none = {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}};
        // Asks for four or five rewards. Each one placed leaves both ensured and none and enters
        // has, so with five placed the lists end at 8, 19 and 5.
        CardGenerator::AddRewards(random, RewardID::Cash, 4, 5, m, ensured, has, none);
        int placed = NestListUtils::GetDoubleNestListCount(has);
        counts.insert(placed);
        EXPECT_EQ(NestListUtils::GetDoubleNestListCount(ensured), 13 - placed);
        EXPECT_EQ(NestListUtils::GetDoubleNestListCount(none), 24 - placed);
        for (int x = 0; x < 5; ++x) {
            for (int y : has[x]) {
                EXPECT_EQ(m[x][y].RewardType, RewardID::Cash);
                EXPECT_FALSE(Contains(ensured[x], y));
                EXPECT_FALSE(Contains(none[x], y));
            }
        }
    }
    // Over twenty seeds both ends of the range must turn up, so a count stuck at four or at five
    // fails.
    EXPECT_EQ(counts, (std::set<int>{4, 5}));
}

TEST(CardGenerator, AddRewardsPlacesOnlyGoldOrCashAndStopsWhenDrawnCellsRunOut) {
    engine::Random random(3);
    const Positions ensuredBefore = {{0}, {}, {4}, {}, {}};
    // For any other kind the call must change nothing: no cell leaves the drawn list and none
    // enters the reward list.
    for (RewardID id : {RewardID::Key, RewardID::MoreGold, RewardID::Empty, RewardID::TV}) {
        Matrix m = MatrixWithDrawnCells({});
        Positions ensured = ensuredBefore, has(5), none(5);
        CardGenerator::AddRewards(random, id, 4, 5, m, ensured, has, none);
        EXPECT_EQ(ensured, ensuredBefore) << ToString(id);
        EXPECT_EQ(NestListUtils::GetDoubleNestListCount(has), 0) << ToString(id);
    }
    // Only two drawn cells for four or five rewards: both are used, then placement ends.
    Matrix m = MatrixWithDrawnCells({});
    Positions ensured = ensuredBefore, has(5), none = {{0}, {}, {4}, {}, {}};
    // The request exceeds the two cells available, so the call has to end when the drawn list is
    // empty and not wait for a fourth reward.
    CardGenerator::AddRewards(random, RewardID::Gold, 4, 5, m, ensured, has, none);
    EXPECT_EQ(has, (Positions{{0}, {}, {4}, {}, {}}));
    EXPECT_EQ(m[0][0].RewardType, RewardID::Gold);
    EXPECT_EQ(m[2][4].RewardType, RewardID::Gold);
    EXPECT_EQ(NestListUtils::GetDoubleNestListCount(none), 0);
}

TEST(CardGenerator, AddKeysPutsExactlyOneKey) {
    engine::Random random(5);
    Matrix m = MatrixWithDrawnCells({});
    // Eight drawn cells, 2 + 1 + 2 + 2 + 1 by column; the one key takes one of them and leaves
    // seven.
    Positions ensured = {{0, 1}, {2}, {0, 4}, {1, 3}, {4}}, has(5);
    Positions none = {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}};
    CardGenerator::AddKeys(random, m, ensured, has, none);
    int keys = 0;
    for (const auto& column : m)
        for (const auto& cell : column) keys += cell.RewardType == RewardID::Key;
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(NestListUtils::GetDoubleNestListCount(has), 1);
    EXPECT_EQ(NestListUtils::GetDoubleNestListCount(ensured), 7);
}

TEST(CardGenerator, RewardPlacementRejectsPositionListsWithoutFiveColumns) {
    engine::Random random(1);
    Matrix m = MatrixWithDrawnCells({});
    Positions five(5), three(3);
    // The short list is passed once as the drawn list and once as the no-reward list, so the size
    // check has to cover more than the first argument.
    EXPECT_THROW(CardGenerator::AddRewards(random, RewardID::Gold, 4, 5, m, three, five, five), std::invalid_argument);
    EXPECT_THROW(CardGenerator::AddKeys(random, m, five, five, three), std::invalid_argument);
}

TEST(BingoCellData, BuiltFromTheGeneratedCellWithTheRewardValueOfItsKind) {
    struct Case {
        RewardID type;
        int value;
    };
    // Besides the kinds that carry a value, the table includes some, such as Level and
    // BingoTicket, that must come out as 0.
    const std::vector<Case> cases = {
        {RewardID::Gold, 500},      {RewardID::Cash, 50},     {RewardID::Key, 1},
        {RewardID::MoreCash, 100},  {RewardID::MoreGold, 1000}, {RewardID::Empty, 0},
        {RewardID::Level, 0},       {RewardID::BingoTicket, 0}, {RewardID::Macbook, 0},
    };
    for (const auto& c : cases) {
        BingoTypes::BingoCellCalculatedData generated;
        generated.Number = 52;
        generated.RewardType = c.type;
        // Column 3, row 1 and ticket 2 all differ, so swapped arguments would show in the checks
        // below.
        auto cell = BingoTypes::BingoCellData::FromCalculated(generated, 3, 1, 2);
        EXPECT_EQ(cell.RewardValue, c.value) << ToString(c.type);
        EXPECT_EQ(cell.Number, 52);
        EXPECT_EQ(cell.RewardType, c.type);
        EXPECT_EQ(cell.X, 3);
        EXPECT_EQ(cell.Y, 1);
        EXPECT_EQ(cell.TicketIndex, 2);
        EXPECT_FALSE(cell.IsChecked);
        EXPECT_FALSE(cell.IsMarked);
        EXPECT_EQ(cell.Locked, LockType::None);
        EXPECT_EQ(cell.CalculatedData, generated);
    }
    // The centre starts out checked even when built from default data, while the cell at (3,1)
    // above starts unchecked.
    EXPECT_TRUE(BingoTypes::BingoCellData::FromCalculated({}, 2, 2, 0).IsChecked);
}

TEST(BingoCellData, TextFormListsNumberRewardValueAndState) {
    BingoTypes::BingoCellCalculatedData generated;
    generated.Number = 8;
    generated.RewardType = RewardID::Gold;
    auto cell = BingoTypes::BingoCellData::FromCalculated(generated, 0, 0, 0);
    // The order is number, reward kind, reward value, checked, marked and lock. The 500 is not set
    // here; FromCalculated derives it from Gold.
    EXPECT_EQ(cell.ToString(), "[8, Gold, 500, False, False, None]");
    cell.IsChecked = true;
    cell.IsMarked = true;
    cell.Locked = LockType::Key;
    EXPECT_EQ(cell.ToString(), "[8, Gold, 500, True, True, Key]");
}

TEST(NestListUtils, CountsFlattensCopiesAndConverts) {
    // The empty inner list must add nothing to the count and leave no gap in the flattened list,
    // which keeps the order and the repeated 1.
    std::vector<std::vector<int>> nest = {{3, 1}, {}, {4}, {1, 5, 9}};
    EXPECT_EQ(NestListUtils::GetDoubleNestListCount(nest), 6);
    EXPECT_EQ(NestListUtils::ConvertDoubleNestListToOneList(nest), (std::vector<int>{3, 1, 4, 1, 5, 9}));
    auto copy = NestListUtils::CloneDoubleNestList(nest);
    // Growing the copy's first list must leave the original at two elements, which shows that the
    // inner lists are copied and not shared.
    copy[0].push_back(7);
    EXPECT_EQ(nest[0].size(), 2u);
    auto text = NestListUtils::ConvertListType(std::vector<int>{1, 22}, [](int v) { return std::to_string(v); });
    EXPECT_EQ(text, (std::vector<std::string>{"1", "22"}));
    EXPECT_EQ(NestListUtils::GetDoubleNestListCount(std::vector<std::vector<int>>{}), 0);
}

}  // namespace
}  // namespace bingo
