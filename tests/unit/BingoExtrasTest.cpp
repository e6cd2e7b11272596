// The game's side mechanics on virtual time: the extra-reward bar and what Add, Mul and
// Close do to the cards, the key bar opening the lucky chest, and the gift balloon's
// daily allowance.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "BingoGameFixture.h"

using bingo::BingoGameState;
using bingo::ConfigExtraReward;
using bingo::ExtraType;
using bingo::RewardID;
using bingo::TicketsCountMode;
using bingo::UIPanelID;

namespace {

ConfigExtraReward Row(ExtraType type, int weight, int count, int mustBeInThreeTimes,
                      RewardID limitType = RewardID::Gold, int limitMax = 1 << 30) {
    ConfigExtraReward row;
    row.Icon = "art/extra_" + std::string(type == ExtraType::Add ? "add" : type == ExtraType::Mul ? "mul" : "close") + ".svg";
    row.RewardType = type;
    row.Weight = weight;
    row.NumRange = {count, count};
    row.MustBeInThreeTimes = mustBeInThreeTimes;
    row.AppearLimitType = limitType;
    row.AppearLimitMax = limitMax;
    return row;
}

struct Target {
    int ticket, x, y;
    bool operator<(const Target& o) const { return std::tie(ticket, x, y) < std::tie(o.ticket, o.x, o.y); }
};

// The cells the bar's extra rewards were applied to, from the game's log lines.
std::vector<Target> Targets(const engine::LogCapture& log) {
    std::vector<Target> out;
    for (const auto& line : log.Lines()) {
        Target t{};
        if (std::sscanf(line.text.c_str(), "Ticket: %d | X: %d, X: %d", &t.ticket, &t.x, &t.y) == 3) out.push_back(t);
    }
    return out;
}

// Numbers of the drawn, open cells now, per card.
using Numbers = std::set<int>;

}  // namespace

class BingoExtrasTest : public BingoGameFixture {
public:
    explicit BingoExtrasTest(uint64_t seed = 7) : BingoGameFixture(seed) {}

    // Plays until `n` drawn cells wait on the cards, then taps them all in one frame.
    void TapDrawnCells(int n) {
        ASSERT_TRUE(RunUntil([&] { return static_cast<int>(GamePanel()->DaubTargets().size()) >= n; }, 200));
        auto targets = GamePanel()->DaubTargets();
        for (int i = 0; i < n; ++i) targets[i]->GetComponent<engine::Button>()->Click();
    }
    void UseExtraRewards(std::vector<ConfigExtraReward> rows) { configuration->ExtraRewardsConfig = std::move(rows); }
};

// One game on its own seed, for behaviours that need the right deal to show.
struct SeededGame : BingoExtrasTest {
    explicit SeededGame(uint64_t seed) : BingoExtrasTest(seed) {}
    void TestBody() override {}
};

TEST_F(BingoExtrasTest, DrawingAnExtraRewardFollowsTheFirstThreeRuleAndTheBalanceLimits) {
    CompleteGuide();
    Panel* panel = StartGame(TicketsCountMode::One);
    auto draw = [&](int times) {
        std::vector<ExtraType> out;
        for (int i = 0; i < times; ++i) {
            int count = -1;
            std::string icon;
            out.push_back(panel->RandomNextCardExtraReward(count, icon));
        }
        return out;
    };
    auto countOf = [](const std::vector<ExtraType>& v, ExtraType t) { return std::count(v.begin(), v.end(), t); };

    // Rows allowed among the first three only as often as they say.
    UseExtraRewards({Row(ExtraType::Add, 50, 1, 2), Row(ExtraType::Mul, 50, 1, 1), Row(ExtraType::Close, 1000, 1, 0)});
    panel->ResetExtraReward();
    const auto first = draw(3);
    EXPECT_EQ(countOf(first, ExtraType::Add), 2);
    EXPECT_EQ(countOf(first, ExtraType::Mul), 1);

    // No row may come first: three empty draws with two error lines each, then weighted ones.
    UseExtraRewards({Row(ExtraType::Mul, 1, 1, 0), Row(ExtraType::Close, 1, 1, 0)});
    panel->ResetExtraReward();
    {
        engine::LogCapture log;
        int count = -1;
        std::string icon;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(panel->RandomNextCardExtraReward(count, icon), ExtraType::Empty);
            EXPECT_EQ(count, 0);
            EXPECT_EQ(icon, "art/extra_mul.svg");
        }
        EXPECT_EQ(log.Count("error extra reward result"), 3);
        EXPECT_EQ(log.Count("no extra reward random"), 3);
        EXPECT_NE(panel->RandomNextCardExtraReward(count, icon), ExtraType::Empty);
        EXPECT_EQ(count, 1);
    }

    // A row limited by cash is no longer drawn once the player holds that much.
    struct LimitCase {
        int cash;
        bool drawn;
    };
    for (const LimitCase& c : {LimitCase{999, true}, LimitCase{1000, false}}) {
        game->GameData.Cash = c.cash;
        UseExtraRewards({Row(ExtraType::Add, 1, 1, 5, RewardID::Cash, 1000), Row(ExtraType::Mul, 1, 1, 5)});
        panel->ResetExtraReward();
        const auto draws = draw(12);
        EXPECT_EQ(countOf(draws, ExtraType::Add) > 0, c.drawn) << "cash " << c.cash;
        game->GameData.Cash = 0;  // the limit holds for the rest of the game once reached
        if (!c.drawn) {
            EXPECT_EQ(countOf(draw(12), ExtraType::Add), 0);
        }
    }
}

// A player rich enough that every row is out of reach gets nothing from the bar, and the
// place beside it shows nothing rather than a blank plate; the next game's picture is back.
TEST_F(BingoExtrasTest, ABarWithNothingToDrawShowsNoPictureBesideIt) {
    CompleteGuide();
    UseExtraRewards({Row(ExtraType::Add, 1, 1, 5, RewardID::Gold, 50000), Row(ExtraType::Mul, 1, 1, 5, RewardID::Cash, 5000)});
    struct Case {
        int gold, cash;
        bool shown;
        const char* icon;
    };
    for (const Case& c : {Case{50000, 5000, false, ""}, Case{0, 5000, true, "art/extra_add.svg"},
                          Case{50000, 0, true, "art/extra_mul.svg"}}) {
        SCOPED_TRACE(std::to_string(c.gold) + " gold, " + std::to_string(c.cash) + " cash");
        game->GameData.Gold = c.gold;
        game->GameData.Cash = c.cash;
        game->GameData.BingoTickets = 10;
        Panel* panel = StartGame(TicketsCountMode::One);
        RunSeconds(0.5);
        engine::Image* icon = panel->ExtraRewardIcon;
        EXPECT_EQ(icon->GetNode()->ActiveInHierarchy(), c.shown);
        if (c.shown) {
            EXPECT_EQ(icon->sprite, c.icon);
        }
        game->EndGame();
        RunSeconds(1);
    }
}

TEST_F(BingoExtrasTest, TheBarFillsWithOneTapPerStepAndKeepsTapsMadeDuringItsAnimation) {
    struct Case {
        TicketsCountMode mode;
        int taps;
    };
    CompleteGuide();
    UseExtraRewards({Row(ExtraType::Add, 1, 1, 100)});
    for (const Case& c : {Case{TicketsCountMode::One, 2}, Case{TicketsCountMode::Two, 3}, Case{TicketsCountMode::Four, 4}}) {
        game->GameData.BingoTickets = 10;
        Panel* panel = StartGame(c.mode);
        engine::LogCapture log;
        TapDrawnCells(c.taps - 1);
        RunSeconds(2.5);
        EXPECT_EQ(log.Count("Extra Reward: [Add]"), 0) << "one tap short";
        EXPECT_NEAR(panel->ExtraRewardProgressFillImage->fillAmount, (c.taps - 1) / float(c.taps), 0.01);
        // The last tap together with one more: the bar fills, and the extra tap waits for the next round.
        TapDrawnCells(2);
        ASSERT_TRUE(RunUntil([&] { return log.Count("Extra Reward: [Add]") == 1; }, 3));
        EXPECT_EQ(panel->PendingCellTaps(), 1);
        RunSeconds(3);
        EXPECT_GT(panel->ExtraRewardProgressFillImage->fillAmount, 0) << "the kept tap counts for the next round";
        game->EndGame();
        RunSeconds(1);
    }
}

TEST_F(BingoExtrasTest, AddPutsGoldOnCellsWithoutARewardOnEveryCard) {
    CompleteGuide();
    UseExtraRewards({Row(ExtraType::Add, 1, 2, 100)});
    Panel* panel = StartGame(TicketsCountMode::Two);
    engine::LogCapture log;
    TapDrawnCells(3);
    ASSERT_TRUE(RunUntil([&] { return log.Count("Extra Reward: [Add]") == 1; }, 3));
    RunSeconds(1.5);  // the icons fly, then land
    const auto targets = Targets(log);
    ASSERT_FALSE(targets.empty());
    std::set<int> cards;
    for (const Target& t : targets) {
        cards.insert(t.ticket);
        const auto& d = Cell(t.ticket, t.x, t.y)->GetCellData();
        EXPECT_EQ(d.RewardType, RewardID::Gold);
        EXPECT_EQ(d.RewardValue, 500);
        const auto& has = panel->HasRewardCardPosition()[t.ticket][t.x];
        const auto& no = panel->NoRewardCardPosition()[t.ticket][t.x];
        EXPECT_NE(std::find(has.begin(), has.end(), t.y), has.end());
        EXPECT_EQ(std::find(no.begin(), no.end(), t.y), no.end());
        EXPECT_TRUE(Cell(t.ticket, t.x, t.y)->CellRewardIcon->GetNode()->ActiveSelf()) << "the new coin shows";
    }
    EXPECT_EQ(cards.size(), 2u) << "every card gets its share";
}

// Mul doubles a reward each time it lands on it: a Gold cell doubled twice pays 2000, a
// doubled Key cell 2 keys; the coins a doubled cell pays are its doubled value.
TEST(BingoExtrasSeeds, MulTwiceOnOneCellDoublesItTwiceAndTheTapPaysTheDoubledValue) {
    bool goldTwice = false, keyDoubled = false;
    for (uint64_t seed = 1; seed <= 40 && !(goldTwice && keyDoubled); ++seed) {
        SeededGame t(seed);
        t.CompleteGuide();
        t.UseExtraRewards({Row(ExtraType::Mul, 1, 6, 100)});
        t.StartGame(TicketsCountMode::One);
        std::map<Target, bingo::BingoTypes::BingoCellData> start;
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y) start[{0, x, y}] = t.Cell(0, x, y)->GetCellData();
        engine::LogCapture log;
        t.TapDrawnCells(2);
        ASSERT_TRUE(t.RunUntil([&] { return log.Count("Extra Reward: [Mul]") == 1; }, 3));
        t.RunSeconds(3);
        t.TapDrawnCells(2);
        ASSERT_TRUE(t.RunUntil([&] { return log.Count("Extra Reward: [Mul]") == 2; }, 3));
        t.RunSeconds(1.5);

        std::map<Target, int> hits;
        for (const Target& target : Targets(log)) ++hits[target];
        for (const auto& [target, n] : hits) {
            const auto& before = start[target];
            const auto& now = t.Cell(0, target.x, target.y)->GetCellData();
            if (now.IsChecked) continue;  // tapped meanwhile: paid at the value it had
            const RewardID doubled = before.RewardType == RewardID::Gold   ? RewardID::MoreGold
                                     : before.RewardType == RewardID::Cash ? RewardID::MoreCash
                                                                           : before.RewardType;
            EXPECT_EQ(now.RewardType, doubled);
            EXPECT_EQ(now.RewardValue, before.RewardValue << n) << "hit " << n << " times";
            if (n == 2 && before.RewardType == RewardID::Gold) {
                EXPECT_EQ(now.RewardValue, 2000);
                goldTwice = true;
            }
            if (n == 1 && before.RewardType == RewardID::Key) {
                EXPECT_EQ(now.RewardValue, 2);
                keyDoubled = true;
            }
        }

        // Daub the rest: the coins gained are the values of the coin cells closed.
        const int goldBefore = t.game->GameData.Gold;
        int expectedGold = 0;
        std::set<Target> closedBefore;
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y)
                if (t.Cell(0, x, y)->GetCellData().IsChecked) closedBefore.insert({0, x, y});
        t.PlayOutDaubing();
        t.RunSeconds(3);
        for (int x = 0; x < 5; ++x) {
            for (int y = 0; y < 5; ++y) {
                const auto& d = t.Cell(0, x, y)->GetCellData();
                if (!d.IsChecked || closedBefore.count({0, x, y})) continue;
                if (d.RewardType == RewardID::Gold || d.RewardType == RewardID::MoreGold) expectedGold += d.RewardValue;
            }
        }
        EXPECT_EQ(t.game->GameData.Gold - goldBefore, expectedGold) << "seed " << seed;
    }
    EXPECT_TRUE(goldTwice) << "no seed doubled a Gold cell twice";
    EXPECT_TRUE(keyDoubled) << "no seed doubled the Key cell";
}

// Close shuts cells whose number is never drawn, as if tapped: such a cell can complete a
// pattern the deal did not plan, and the wheel receives that bingo too.
TEST(BingoExtrasSeeds, CloseShutsUndrawnCellsAndCanCompleteAnUnplannedPattern) {
    bool unplanned = false;
    for (uint64_t seed = 1; seed <= 40 && !unplanned; ++seed) {
        SeededGame t(seed);
        t.CompleteGuide();
        t.UseExtraRewards({Row(ExtraType::Close, 1, 3, 100)});
        auto* panel = t.StartGame(TicketsCountMode::One);
        // The patterns the deal planned: every cell's number is drawn.
        const std::set<int> balls(panel->AllBalls().begin(), panel->AllBalls().end());
        auto drawn = [&](int x, int y) { return (x == 2 && y == 2) || balls.count(t.Cell(0, x, y)->GetCellData().Number) > 0; };
        auto closed = [&](int x, int y) { return t.Cell(0, x, y)->GetCellData().IsChecked; };
        auto patterns = [](const std::function<bool(int, int)>& f) {
            int n = 0;
            for (int i = 0; i < 5; ++i) {
                bool row = true, col = true;
                for (int k = 0; k < 5; ++k) row = row && f(k, i), col = col && f(i, k);
                n += row + col;
            }
            bool a = true, b = true;
            for (int k = 0; k < 5; ++k) a = a && f(k, k), b = b && f(k, 4 - k);
            return n + a + b + (f(0, 0) && f(0, 4) && f(4, 0) && f(4, 4));
        };
        const int planned = patterns(drawn);

        engine::LogCapture log;
        const int wheelBingos = t.PlayOutDaubing();
        t.RunSeconds(2);
        const auto targets = Targets(log);
        ASSERT_FALSE(targets.empty()) << "seed " << seed;
        for (const Target& target : targets) {
            EXPECT_TRUE(closed(target.x, target.y));
            EXPECT_FALSE(drawn(target.x, target.y)) << "Close only shuts cells whose number is never drawn";
        }
        const int completed = patterns(closed);
        EXPECT_EQ(panel->BingoCounts()[0], completed);
        EXPECT_EQ(wheelBingos + panel->PendingBingos(), completed) << "every bingo goes to the wheel";
        if (completed > planned) unplanned = true;
    }
    EXPECT_TRUE(unplanned) << "no seed completed a pattern the deal had not planned";
}

TEST_F(BingoExtrasTest, ACardWithThreeBingosReceivesNoExtraReward) {
    CompleteGuide();
    UseExtraRewards({Row(ExtraType::Close, 1, 3, 100)});
    Panel* panel = StartGame(TicketsCountMode::Two);
    ASSERT_TRUE(RunUntil(
        [&] {
            Daub();
            AnswerWheel();
            return panel->BingoCounts()[0] > 2 || panel->GameState() != BingoGameState::Playing;
        },
        200));
    ASSERT_GT(panel->BingoCounts()[0], 2) << "card 0 never reached three bingos";
    EXPECT_TRUE(panel->GetRandomExtraRewardPos(ExtraType::Close, 0, 3).empty());
    EXPECT_TRUE(panel->GetRandomExtraRewardPos(ExtraType::Mul, 0, 3).empty());
    if (panel->BingoCounts()[1] <= 2) {
        EXPECT_FALSE(panel->GetRandomExtraRewardPos(ExtraType::Add, 1, 3).empty());
    }
}

TEST_F(BingoExtrasTest, TheFirstFullBarOfAPlayerOpensTheExtraRewardGuideAndWaitsForIt) {
    CompleteGuide(/*extraRewardGuideSeen=*/false);
    UseExtraRewards({Row(ExtraType::Add, 1, 1, 100)});
    Panel* panel = StartGame(TicketsCountMode::One);
    engine::LogCapture log;
    TapDrawnCells(2);
    ASSERT_TRUE(RunUntil([this] { return Showing(UIPanelID::GuideExtraReward); }, 3));
    EXPECT_TRUE(panel->IsPause());
    EXPECT_FALSE(game->GameData.IsGuideExtraReward);
    EXPECT_NE(StoredRecord().find("\"IsGuideExtraReward\":false"), std::string::npos) << "saved at once";
    const size_t balls = panel->ShownBalls().size();
    RunSeconds(8);
    EXPECT_EQ(log.Count("Extra Reward: [Add]"), 0) << "nothing happens while the guide is up";
    EXPECT_EQ(panel->ShownBalls().size(), balls);
    Answer(UIPanelID::GuideExtraReward);
    ASSERT_TRUE(RunUntil([&] { return log.Count("Extra Reward: [Add]") == 1; }, 2));
}

TEST_F(BingoExtrasTest, KeysReachingTheTargetPauseTheGameEmptyTheBarAndOpenTheChest) {
    CompleteGuide();
    const int target = configuration->GetBalanceItem(RewardID::Key).Target;
    ASSERT_GT(target, 1);
    Panel* panel = StartGame(TicketsCountMode::One);

    game->AddBalance(RewardID::Key, target - 1, true);
    RunSeconds(1.2);
    EXPECT_NEAR(panel->KeysProgressFillImage->fillAmount, (target - 1) / float(target), 0.01);
    EXPECT_FALSE(Showing(UIPanelID::LuckyChest));
    EXPECT_FALSE(panel->IsPause());

    game->AddBalance(RewardID::Key, 1, true);
    RunSeconds(1.2);
    EXPECT_TRUE(Showing(UIPanelID::LuckyChest));
    EXPECT_TRUE(LastArgs(UIPanelID::LuckyChest).empty());
    EXPECT_TRUE(panel->IsPause());
    EXPECT_EQ(game->GameData.Keys, 0);
    RunSeconds(1.2);
    EXPECT_NEAR(panel->KeysProgressFillImage->fillAmount, 0, 0.01) << "the bar empties";

    const size_t balls = panel->ShownBalls().size();
    RunSeconds(10);
    EXPECT_EQ(panel->ShownBalls().size(), balls) << "no ball while the chest is open";
    Answer(UIPanelID::LuckyChest);
    ASSERT_TRUE(RunUntil([&] { return panel->ShownBalls().size() > balls; }, 1));
}

// The balloon flies at most five times a local day, once per game start; a new day starts
// a new allowance, whenever in it the first game comes.
TEST_F(BingoExtrasTest, TheGiftBalloonFliesFiveTimesADayAndEachDayStartsANewAllowance) {
    CompleteGuide();
    game->GameData.Level = game->GameData.BalanceUnlockLevel;  // balances open
    game->GameData.BingoTickets = 20;
    clock.Advance(engine::TimeSpan::FromMinutes(1));
    const engine::DateTime firstDay = clock.Now().Date();
    struct Case {
        const char* when;
        double hoursLater;  // the clock moves before the game starts
        int countBefore;    // -1: as the games before left it
        bool flies;
        int countAfter;
        int allowanceEndsAfterDays;  // NextCashBallonGenerate: this many midnights after the first day
    };
    const Case cases[] = {
        {"the first game", 0, -1, true, 1, 1},
        {"the fifth game of the day", 0, 4, true, 5, 1},
        {"the sixth game of the day", 0, -1, false, 5, 1},
        {"later the same day", 1, -1, false, 5, 1},
        {"just after midnight", 13.5, -1, true, 1, 2},
        {"the next game", 0, -1, true, 2, 2},
    };
    for (const Case& c : cases) {
        if (c.countBefore >= 0) game->GameData.CurrentCashBallonToday = c.countBefore;
        clock.Advance(engine::TimeSpan::FromHours(c.hoursLater));
        Panel* panel = StartGame(TicketsCountMode::One);
        RunSeconds(3.5);
        EXPECT_EQ(panel->GiftBallon->ActiveSelf(), c.flies) << c.when;
        if (c.flies) {
            EXPECT_TRUE(panel->GiftBallonAnimator->GetBool(Panel::IsFly)) << c.when;
        }
        EXPECT_EQ(game->GameData.CurrentCashBallonToday, c.countAfter) << c.when;
        EXPECT_EQ(game->GameData.NextCashBallonGenerate, firstDay.AddDays(c.allowanceEndsAfterDays)) << c.when;
        const int reward = panel->CurrentBallonReward();
        EXPECT_TRUE(reward >= 300 && reward <= 1400 && reward % 100 == 0) << reward;
        EXPECT_EQ(panel->BallonRewardText->text, "+$" + bingo::GameManager::GetCashValueFormatted(reward, false));
        game->EndGame();
        RunSeconds(1);
    }
}

// Tapping the balloon asks for a rewarded ad; its reward flies the balloon's cash to the
// balance. In cloaked mode the balloon ignores taps.
TEST_F(BingoExtrasTest, TappingTheBalloonPaysItsCashAfterARewardedAdUnlessCloaked) {
    UseAds();
    CompleteGuide();
    game->GameData.Level = game->GameData.BalanceUnlockLevel;
    game->GameData.BingoTickets = 10;
    clock.Advance(engine::TimeSpan::FromMinutes(1));
    for (const bool cloaked : {true, false}) {
        game->GameData.IsCloaced = cloaked;
        Panel* panel = StartGame(TicketsCountMode::One);
        RunSeconds(4);
        ASSERT_TRUE(panel->GiftBallon->ActiveSelf());
        const int cash = game->GameData.Cash, reward = panel->CurrentBallonReward();
        panel->GiftButton->Click();
        EXPECT_EQ(panel->GiftBallonAnimator->enabled, cloaked) << "the balloon stops where it is when tapped";
        RunSeconds(9);  // the ad loads and plays, then the cash flies
        if (cloaked) {
            EXPECT_TRUE(panel->GiftBallon->ActiveSelf());
            EXPECT_EQ(game->GameData.Cash, cash);
        } else {
            EXPECT_FALSE(panel->GiftBallon->ActiveSelf());
            EXPECT_FALSE(panel->GiftBallonAnimator->GetBool(Panel::IsFly));
            EXPECT_EQ(game->GameData.Cash, cash + reward);
        }
        game->EndGame();
        RunSeconds(1);
    }
}
