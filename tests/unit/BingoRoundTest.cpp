// The bingo round as plain data, without a scene: marking drawn numbers, which taps close
// a cell, bingos with their locks and tallies, the cells extra rewards act on, and whole
// seeded games played out tap by tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <tuple>

#include "engine/Random.h"
#include "game/bingo/BingoRound.h"
#include "game/bingo/CardGenerator.h"

namespace bingo {
namespace {

using Round = BingoRound;
using Ref = BingoRound::CellRef;
using WinType = BingoTypes::WinType;

// A card whose column x holds 15x+1 .. 15x+5 from the top (cell (x, y) holds 15x+1+y),
// with rewards where `rewards` says and the position lists to match; never-drawn cells
// are the ones listed in `notBingo`.
BingoTypes::CardMatrix Card(const std::map<std::pair<int, int>, RewardID>& rewards, int offset = 0) {
    BingoTypes::CardMatrix m{};
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) {
            m[x][y].Number = 15 * x + 1 + (y + offset) % 5;
            auto it = rewards.find({x, y});
            m[x][y].RewardType = it == rewards.end() ? RewardID::Empty : it->second;
        }
    return m;
}

Round RoundOf(const std::vector<BingoTypes::CardMatrix>& cards, const std::vector<std::pair<int, int>>& notBingo = {}) {
    BingoTypes::GamePositions never, none, has;
    for (const auto& m : cards) {
        BingoTypes::CardPositions n(5), no(5), yes(5);
        for (auto [x, y] : notBingo) n[x].push_back(y);
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y) {
                if (x == 2 && y == 2) continue;
                (m[x][y].RewardType == RewardID::Empty ? no : yes)[x].push_back(y);
            }
        never.push_back(n);
        none.push_back(no);
        has.push_back(yes);
    }
    return Round::FromCards(cards, {}, never, none, has);
}

bool Listed(const BingoTypes::GamePositions& lists, Ref at) {
    const auto& rows = lists[at.ticket][at.x];
    return std::find(rows.begin(), rows.end(), at.y) != rows.end();
}

}  // namespace

TEST(BingoRound, ADrawnNumberMarksTheFirstCellHoldingItOnEveryCardAndNothingElse) {
    // The second card holds the same numbers shifted down one row.
    Round round = RoundOf({Card({}), Card({}, 4)});
    EXPECT_TRUE(round.MarkNumber(76).empty()) << "on no card";
    EXPECT_TRUE(round.OpenDrawnCells().empty());

    const auto marked = round.MarkNumber(19);  // column 1, fourth number
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0], (Ref{0, 1, 3}));
    EXPECT_EQ(marked[1], (Ref{1, 1, 4}));
    EXPECT_TRUE(round.At({0, 1, 3}).IsMarked);
    EXPECT_FALSE(round.At({0, 1, 3}).IsChecked) << "marked, waiting for the tap";
    EXPECT_EQ(round.OpenDrawnCells(), marked);
}

TEST(BingoRound, ATapClosesOnlyADrawnOpenUnlockedCell) {
    Round round = RoundOf({Card({{{0, 0}, RewardID::Gold}})});
    for (int n : {1, 16, 31, 46, 61, 33}) round.MarkNumber(n);  // row 0 and the centre's number

    struct Case {
        const char* name;
        Ref at;
        bool closes;
    };
    const Case cases[] = {
        {"a number not drawn", {0, 1, 1}, false},
        {"the centre, closed from the start", {0, 2, 2}, false},
        {"a drawn coin cell", {0, 0, 0}, true},
        {"the same cell again", {0, 0, 0}, false},
        {"outside the card", {3, 0, 0}, false},
    };
    int taps = 0;
    for (const Case& c : cases) {
        const Round::Closure closure = round.Mark(c.at);
        EXPECT_EQ(closure.closed, c.closes) << c.name;
        taps += c.closes;
        EXPECT_EQ(round.PendingTaps(), taps) << c.name << ": only closing taps count for the bar";
    }
    EXPECT_TRUE(round.At({0, 0, 0}).IsChecked);
    EXPECT_FALSE(round.At({0, 0, 0}).IsMarked);
    EXPECT_FALSE(Listed(round.HasRewardCardPosition(), {0, 0, 0}));

    // Row 0 completed by the last tap locks it; a cell under that lock, drawn again, stays shut.
    for (int x = 1; x < 4; ++x) EXPECT_TRUE(round.Mark({0, x, 0}).closed);
    const Round::Closure last = round.Mark({0, 4, 0});
    ASSERT_EQ(last.bingos.size(), 1u);
    EXPECT_EQ(last.bingos[0].kind, WinType::Horizontal);
    round.MarkNumber(16);
    EXPECT_FALSE(round.Mark({0, 1, 0}).closed);
    EXPECT_NE(round.At({0, 1, 0}).Locked, LockType::None);
}

// The fifth cell of row 4 is also the last of the anti-diagonal, which holds the Key: one
// closure, two bingos, each locked, paid into the piggy bank and counted once.
TEST(BingoRound, OneClosureCanCompleteTwoPatternsEachLockedAndCountedOnce) {
    Round round = RoundOf({Card({{{1, 3}, RewardID::Key}})});
    std::vector<int> piggyAsked;
    round.SetPiggyCashRule([&](int gathered) {
        piggyAsked.push_back(gathered);
        return 7;
    });
    for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}, {1, 3}, {3, 1}, {4, 0}})
        EXPECT_TRUE(round.Take({0, x, y}).bingos.empty());
    EXPECT_EQ(round.KeysTaken(), 1);

    const Round::Closure closure = round.Take({0, 0, 4});
    ASSERT_EQ(closure.bingos.size(), 2u);
    EXPECT_EQ(closure.bingos[0].kind, WinType::Horizontal);
    EXPECT_EQ(closure.bingos[1].kind, WinType::SlopeB);
    EXPECT_EQ(closure.bingos[1].lock, LockType::Key) << "the pattern holding the Key";
    EXPECT_NE(closure.bingos[0].lock, LockType::Key);
    EXPECT_NE(closure.bingos[0].lock, LockType::None);
    EXPECT_EQ(round.At({0, 4, 4}).Locked, closure.bingos[0].lock);
    EXPECT_EQ(round.At({0, 0, 4}).Locked, LockType::Key) << "a cell on both keeps the later lock";
    EXPECT_EQ(round.At({0, 2, 2}).Locked, LockType::Key);

    EXPECT_EQ(piggyAsked, (std::vector<int>{0, 7}));
    EXPECT_EQ(round.PiggyCash(), 14);
    EXPECT_EQ(round.BingosPerCard(), (std::vector<int>{2}));
    EXPECT_EQ(round.TakePendingBingos(), 2);
    EXPECT_EQ(round.PendingBingos(), 0) << "handed to the wheel";
    EXPECT_TRUE(round.Take({0, 0, 4}).bingos.empty()) << "closing it again finds nothing new";
    EXPECT_EQ(round.BingosPerCard(), (std::vector<int>{2}));
}

TEST(BingoRound, TakeClosesWhateverTheMarkPaysTheRewardAndKeepsTheListsTrue) {
    Round round = RoundOf({Card({{{0, 1}, RewardID::Cash}, {{0, 2}, RewardID::Level}})}, {{3, 3}});
    struct Case {
        const char* name;
        Ref at;
        RewardID pays;
        int value;
    };
    for (const Case& c : {Case{"an undrawn empty cell", {0, 3, 3}, RewardID::Empty, 0},
                          Case{"an undrawn cash cell", {0, 0, 1}, RewardID::Cash, 50}}) {
        const Round::Closure closure = round.Take(c.at);
        EXPECT_TRUE(closure.closed) << c.name;
        EXPECT_EQ(closure.reward, c.pays) << c.name;
        EXPECT_EQ(closure.rewardValue, c.value) << c.name;
        EXPECT_FALSE(Listed(round.NoRewardCardPosition(), c.at)) << c.name;
        EXPECT_FALSE(Listed(round.HasRewardCardPosition(), c.at)) << c.name;
    }
    EXPECT_EQ(round.PendingTaps(), 0) << "a closure that is no tap is not counted for the bar";
    EXPECT_THROW(round.Take({0, 0, 2}), std::logic_error) << "no cell carries a level";

    // The tutorial's lists stay empty whatever closes.
    Round::TutorialGame tutorial;
    tutorial.Card.assign(5, std::vector<Round::TutorialGame::Cell>(5, {5, RewardID::Gold}));
    tutorial.Balls = {5};
    Round first = Round::Tutorial(tutorial, 2);
    EXPECT_EQ(first.CardCount(), 2);
    EXPECT_EQ(first.DealtCardCount(), 1);
    EXPECT_EQ(first.Take({0, 1, 1}).reward, RewardID::Gold);
    EXPECT_TRUE(first.HasRewardCardPosition()[0][1].empty());
    EXPECT_TRUE(first.MarkNumber(5).size() == 1) << "the blank card holds no number";
}

TEST(BingoRound, ExtraRewardsActOnOpenCellsOfTheirListAndDoubleWhatTheyHit) {
    engine::Random::SetMasterSeed(11);
    std::optional<Round> dealt = Round::Deal(2);
    ASSERT_TRUE(dealt);
    Round& round = *dealt;
    // Close: cells never drawn, each at most once, none already closed.
    const auto before = round.NotBingoCardPosition()[0];
    int undrawn = 0;
    for (const auto& rows : before) undrawn += static_cast<int>(rows.size());
    ASSERT_GE(undrawn, 3);
    const Ref shut{0, 0, before[0].empty() ? -1 : before[0][0]};
    if (shut.y >= 0) round.Take(shut);
    const auto closeCells = round.PickExtraRewardCells(ExtraType::Close, 0, 100);
    EXPECT_LE(static_cast<int>(closeCells.size()), undrawn);
    std::set<std::pair<int, int>> seen;
    for (auto [x, y] : closeCells) {
        EXPECT_TRUE(seen.insert({x, y}).second) << "picked twice";
        EXPECT_FALSE(round.At({0, x, y}).IsChecked);
        EXPECT_NE(std::find(before[x].begin(), before[x].end(), y), before[x].end()) << "not a never-drawn cell";
        EXPECT_FALSE(Listed(round.NotBingoCardPosition(), {0, x, y}));
    }
    // Add: cells without a reward, which then count as rewarded.
    for (auto [x, y] : round.PickExtraRewardCells(ExtraType::Add, 1, 3)) {
        EXPECT_EQ(round.At({1, x, y}).RewardType, RewardID::Empty);
        EXPECT_TRUE(Listed(round.HasRewardCardPosition(), {1, x, y}));
        EXPECT_FALSE(Listed(round.NoRewardCardPosition(), {1, x, y}));
        EXPECT_TRUE(round.AddGold({1, x, y}));
        EXPECT_EQ(round.At({1, x, y}).RewardValue, 500);
    }

    // Mul on Gold twice gives MoreGold worth 2000; on the Key, two keys; a closed cell is left alone.
    Round card = RoundOf({Card({{{0, 0}, RewardID::Gold}, {{1, 1}, RewardID::Key}, {{2, 0}, RewardID::Cash}})});
    EXPECT_TRUE(card.DoubleReward({0, 0, 0}));
    EXPECT_TRUE(card.DoubleReward({0, 0, 0}));
    EXPECT_EQ(card.At({0, 0, 0}).RewardType, RewardID::MoreGold);
    EXPECT_EQ(card.At({0, 0, 0}).RewardValue, 2000);
    EXPECT_TRUE(card.DoubleReward({0, 1, 1}));
    EXPECT_EQ(card.At({0, 1, 1}).RewardValue, 2);
    EXPECT_TRUE(card.DoubleReward({0, 2, 0}));
    EXPECT_EQ(card.At({0, 2, 0}).RewardType, RewardID::MoreCash);
    card.Take({0, 3, 3});
    EXPECT_FALSE(card.DoubleReward({0, 3, 3}));
    EXPECT_FALSE(card.AddGold({0, 3, 3}));
    EXPECT_EQ(card.At({0, 3, 3}).RewardType, RewardID::Empty);

    // A card with three bingos gets no extra reward.
    for (int y : {0, 1, 3})
        for (int x = 0; x < 5; ++x) card.Take({0, x, y});
    ASSERT_EQ(card.BingosPerCard()[0], 3);
    EXPECT_TRUE(card.PickExtraRewardCells(ExtraType::Add, 0, 5).empty());
}

// Whole games: every ball drawn, and after each one every cell of every card tapped in a
// random order. Only drawn cells close; each pattern is counted once, when it completes;
// and the bingos counted are exactly the patterns complete at the end, which are those the
// deal planned.
TEST(BingoRoundGames, OverSeededGamesOnlyDrawnCellsCloseAndEveryPatternCountsOnce) {
    std::mt19937 order(5);
    int games = 0, bingos = 0;
    for (int cards : {1, 2, 4}) {
        for (uint64_t seed = 1; seed <= 100; ++seed) {
            engine::Random::SetMasterSeed(seed * 7 + cards);
            std::vector<int> balls;
            BingoTypes::GamePositions notBingo, noReward, hasReward;
            const auto matrices = CardGenerator::GenerateCardNumbers(cards, balls, notBingo, noReward, hasReward);
            ASSERT_EQ(static_cast<int>(matrices.size()), cards);
            Round round = Round::FromCards(matrices, balls, notBingo, noReward, hasReward);
            round.BeginDraw(false);

            std::vector<Ref> everyCell;
            for (int t = 0; t < cards; ++t)
                for (int x = 0; x < 5; ++x)
                    for (int y = 0; y < 5; ++y) everyCell.push_back({t, x, y});
            std::set<int> drawn;
            std::set<std::tuple<int, int, int, int>> counted;  // ticket, kind, first cell
            while (round.HasBallsToDraw()) {
                std::vector<Ref> marked;
                const int number = round.DrawNext(marked);
                EXPECT_TRUE(drawn.insert(number).second) << "ball drawn twice";
                std::shuffle(everyCell.begin(), everyCell.end(), order);
                for (const Ref& at : everyCell) {
                    const Round::Closure closure = round.Mark(at);
                    if (!closure.closed) continue;
                    ASSERT_TRUE(drawn.count(round.At(at).Number)) << "seed " << seed << ": closed before its ball";
                    for (const auto& b : closure.bingos) {
                        const auto key = std::make_tuple(b.ticket, static_cast<int>(b.kind), b.cells[0][0], b.cells[0][1]);
                        EXPECT_TRUE(counted.insert(key).second) << "seed " << seed << ": a pattern counted twice";
                        bool holdsKey = false;
                        for (auto [x, y] : b.cells) holdsKey = holdsKey || round.At({b.ticket, x, y}).RewardType == RewardID::Key;
                        EXPECT_EQ(b.lock == LockType::Key, holdsKey);
                    }
                }
            }
            EXPECT_EQ(round.BallsLeft(), 0);
            EXPECT_EQ(std::multiset<int>(round.DrawnBalls().begin(), round.DrawnBalls().end()),
                      std::multiset<int>(balls.begin(), balls.end()));
            int total = 0;
            for (int t = 0; t < cards; ++t) {
                EXPECT_EQ(round.BingosPerCard()[t], CardGenerator::CheckBingoCount(matrices[t]))
                    << "seed " << seed << " card " << t << ": the planned patterns, no more, no fewer";
                total += round.BingosPerCard()[t];
                EXPECT_GE(round.BingosPerCard()[t], 1) << "every card wins at least once";
            }
            EXPECT_EQ(total, static_cast<int>(counted.size()));
            EXPECT_EQ(round.PendingBingos(), total);
            ++games;
            bingos += total;
        }
    }
    EXPECT_EQ(games, 300);
    EXPECT_GT(bingos, games);
}

}  // namespace bingo
