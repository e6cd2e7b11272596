// The bingo game screen played from the outside on virtual time: the draw, the tutorial,
// bingos with their locks and wheel hand-over, pauses, and the end of a game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "BingoGameFixture.h"
#include "core/AnalyticsManager.h"

using bingo::BingoGameState;
using bingo::GuideStep;
using bingo::LockType;
using bingo::RewardID;
using bingo::TicketsCountMode;
using bingo::UIPanelID;

namespace {

// The numbers on the ball views under the tray, first child first.
std::vector<int> TrayNumbers(const bingo::BingoGamePanel& panel) {
    std::vector<int> numbers;
    for (const auto& child : panel.BallsRoot->Children()) {
        if (child->IsDestroyed()) continue;
        numbers.push_back(child->GetComponent<bingo::BingoBall>()->Number());
    }
    return numbers;
}

constexpr double kFrame = 1.0 / 60;

}  // namespace

class BingoGameTest : public BingoGameFixture {};

TEST_F(BingoGameTest, AWholeGameDrawsAllBallsEveryFiveSecondsAndEndsOneDelayAfterTheLast) {
    CompleteGuide();
    const int levelBefore = game->GameData.Level;
    const int gamesBefore = game->GetMissionBalance(bingo::MissionRewardID::BingoGame);
    ASSERT_TRUE(game->PlayGame(TicketsCountMode::One));
    Panel* panel = GamePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->BallsLeftText->text, "27");
    EXPECT_EQ(panel->Tickets().size(), 1u);

    std::vector<double> ballTimes;
    std::vector<std::string> ballsLeft;
    double gameOverAt = -1;
    while (Now() < 200 && gameOverAt < 0) {
        Step();
        const auto& shown = panel->ShownBalls();
        if (shown.size() > ballTimes.size()) {
            ASSERT_EQ(shown.size(), ballTimes.size() + 1) << "two balls in one frame";
            ballTimes.push_back(Now());
            ballsLeft.push_back(panel->BallsLeftText->text);
            // At most four balls are shown, the newest first.
            std::vector<int> expected(shown.rbegin(), shown.rbegin() + std::min<size_t>(4, shown.size()));
            EXPECT_EQ(TrayNumbers(*panel), expected) << "after ball " << shown.size();
            // Only the newest ball is called with its letter.
            int i = 0;
            for (const auto& child : panel->BallsRoot->Children()) {
                if (child->IsDestroyed()) continue;
                const auto* ball = child->GetComponent<bingo::BingoBall>();
                EXPECT_EQ(ball->IsNewest(), i++ == 0) << "after ball " << shown.size();
                EXPECT_EQ(ball->Label(), ball->IsNewest() ? bingo::BingoBall::CallLabel(ball->Number())
                                                          : std::to_string(ball->Number()));
            }
        }
        if (panel->GameState() == BingoGameState::GameOver) gameOverAt = Now();
    }
    ASSERT_EQ(ballTimes.size(), 27u);
    for (size_t i = 1; i < ballTimes.size(); ++i) EXPECT_NEAR(ballTimes[i] - ballTimes[i - 1], 5.0, kFrame * 1.5);
    EXPECT_NEAR(gameOverAt - ballTimes.back(), 5.0, kFrame * 1.5);
    for (size_t i = 0; i < ballsLeft.size(); ++i) EXPECT_EQ(ballsLeft[i], std::to_string(26 - i));

    const std::set<int> drawn(panel->ShownBalls().begin(), panel->ShownBalls().end());
    EXPECT_EQ(drawn, std::set<int>(panel->AllBalls().begin(), panel->AllBalls().end()));
    EXPECT_EQ(drawn.size(), 27u);

    // The draw ran its course: one game more for the mission and the level.
    EXPECT_EQ(game->GameData.Level, levelBefore + 1);
    EXPECT_EQ(game->GetMissionBalance(bingo::MissionRewardID::BingoGame), gamesBefore + 1);
    const auto& events = attribution.Events();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [](const auto& e) { return e.token == bingo::AnalyticsManager::Instance->GameOverEvent; }));

    // The level grew, so the summary opens with the balances of the start; closing it ends the game.
    ASSERT_TRUE(RunUntil([this] { return Showing(UIPanelID::RewardsSummary); }, 5));
    const auto start = std::any_cast<std::map<RewardID, int>>(LastArgs(UIPanelID::RewardsSummary).at(0));
    EXPECT_EQ(start.at(RewardID::Level), levelBefore);
    EXPECT_EQ(Opened(UIPanelID::PiggyBank), 0) << "no bingo, no piggy cash";
    Answer(UIPanelID::RewardsSummary, {TicketsCountMode::One, false});
    RunSeconds(2);
    EXPECT_FALSE(Showing(UIPanelID::Game));
    EXPECT_EQ(panel->GameState(), BingoGameState::Unknow);
}

TEST_F(BingoGameTest, TheTutorialCallsItsFirstBallThenWaitsForTheGuidedTapThenDrawsNineBallsInOrder) {
    ASSERT_NE(game->GameData.GuideStep, GuideStep::Completed);
    ASSERT_TRUE(game->PlayGame(TicketsCountMode::One));
    Panel* panel = GamePanel();
    // The first ball is called and shown before the guide points at its number.
    ASSERT_TRUE(RunUntil([this] { return Opened(UIPanelID::GuideMasked) > 0; }, 5));
    EXPECT_EQ(panel->ShownBalls(), std::vector<int>{9});
    EXPECT_EQ(TrayNumbers(*panel), std::vector<int>{9});
    const double firstBallAt = Now();
    EXPECT_TRUE(panel->IsTutorial());
    // The fixed card, and the guide's pointer on the called number, blinking.
    EXPECT_EQ(Cell(0, 0, 4)->GetCellData().Number, 9);
    EXPECT_TRUE(Cell(0, 0, 4)->IsBlinking());
    EXPECT_EQ(Cell(0, 1, 3)->GetCellData().RewardType, RewardID::Key);
    EXPECT_EQ(ui->CellGuideRoot, Cell(0, 0, 4)->GetNode()->Child(0));

    RunSeconds(20);
    EXPECT_EQ(panel->ShownBalls().size(), 1u) << "nothing more is drawn before the guided tap";

    const int cashBefore = game->GameData.Cash;
    ui->SendMessage(UIPanelID::GuideMasked, UIPanelID::Game);
    const double tappedAt = Now();
    EXPECT_TRUE(Cell(0, 0, 4)->GetCellData().IsChecked);
    EXPECT_FALSE(Cell(0, 0, 4)->IsBlinking());
    EXPECT_EQ(game->GameData.GuideStep, GuideStep::Completed);
    EXPECT_FALSE(panel->IsPause());
    ASSERT_TRUE(RunUntil([panel] { return panel->ShownBalls().size() == 2; }, 6));
    EXPECT_NEAR(Now() - tappedAt, 5.0, kFrame * 1.5) << "the next ball comes one delay after the guided tap";
    EXPECT_GT(tappedAt - firstBallAt, 20.0);

    ASSERT_TRUE(RunUntil([panel] { return panel->GameState() == BingoGameState::GameOver; }, 60));
    EXPECT_EQ(panel->ShownBalls(), (std::vector<int>{9, 52, 16, 67, 69, 8, 37, 21, 50}));
    EXPECT_EQ(panel->BallsLeftText->text, "18");
    RunSeconds(3);
    EXPECT_EQ(game->GameData.Cash, cashBefore + 50) << "the guided cell's cash is paid";
    EXPECT_FALSE(panel->IsTutorial()) << "the tutorial is over once the game is";
}

// The fifth cell of row 4 is also the last one of the anti-diagonal: one tap, two bingos.
// The anti-diagonal holds the Key cell, so it is locked with the key; (0, 4) lies on both
// patterns and keeps the lock of the later one.
TEST_F(BingoGameTest, OneTapCompletingARowAndTheAntiDiagonalCountsTwoBingos) {
    Panel* panel = StartGame(TicketsCountMode::One);  // the tutorial card, played without the guide
    ui->SendMessage(UIPanelID::Main, UIPanelID::Game, {false});
    ASSERT_TRUE(TapAsDrawnUntil({52, 16, 67, 69, 37, 21, 50}, 9, 60));
    EXPECT_EQ(panel->BingoCounts()[0], 0);
    EXPECT_EQ(Opened(UIPanelID::LuckyWheel), 0);

    TapNumber(0, 9);
    EXPECT_EQ(panel->BingoCounts()[0], 2);
    EXPECT_TRUE(panel->IsPause());
    ASSERT_TRUE(RunUntil([this] { return Showing(UIPanelID::LuckyWheel); }, 2));
    EXPECT_EQ(bingo::ArgAt<int>(LastArgs(UIPanelID::LuckyWheel), 0), 2);
    EXPECT_TRUE(bingo::ArgAt<bool>(LastArgs(UIPanelID::LuckyWheel), 1));
    EXPECT_EQ(Opened(UIPanelID::LuckyWheel), 1);

    for (int k = 0; k < 5; ++k) EXPECT_EQ(Cell(0, k, 4 - k)->GetCellData().Locked, LockType::Key) << "anti-diagonal " << k;
    const LockType rowLock = Cell(0, 1, 4)->GetCellData().Locked;
    EXPECT_TRUE(rowLock == LockType::Cash || rowLock == LockType::Coin || rowLock == LockType::Star);
    for (int x = 1; x < 5; ++x) EXPECT_EQ(Cell(0, x, 4)->GetCellData().Locked, rowLock);

    // Piggy cash for each of the two bingos, offered at the end.
    const int first = configuration->GetRandomPiggyCash(0);
    const int second = configuration->GetRandomPiggyCash(first);
    EXPECT_EQ(panel->TotalPiggyCash(), first + second);
    Answer(UIPanelID::LuckyWheel);
    ASSERT_TRUE(RunUntil([this] { return Showing(UIPanelID::PiggyBank); }, 15));
    const auto piggy = LastArgs(UIPanelID::PiggyBank);
    EXPECT_EQ(bingo::ArgAt<UIPanelID>(piggy, 0), UIPanelID::Game);
    EXPECT_EQ(bingo::ArgAt<int>(piggy, 1), first + second);
    EXPECT_TRUE(bingo::ArgAt<bool>(piggy, 2));
}

// A pause that starts while the game waits between balls lets the wait run on: the next
// ball comes when both the wait and the pause are over.
TEST_F(BingoGameTest, APauseDuringTheWaitDelaysTheNextBallOnlyUntilItEnds) {
    struct Case {
        double pauseAt, resumeAt;  // seconds after a ball
        double nextBallAt;
    };
    const Case cases[] = {{2, 4, 5}, {1, 17, 17}};
    CompleteGuide();
    Panel* panel = StartGame(TicketsCountMode::One);
    for (const Case& c : cases) {
        const size_t before = panel->ShownBalls().size();
        const double ballAt = Now();
        RunSeconds(c.pauseAt);
        ui->SendMessage(UIPanelID::Main, UIPanelID::Game, {true});
        RunSeconds(c.resumeAt - c.pauseAt);
        EXPECT_EQ(panel->ShownBalls().size(), before) << "no ball while paused";
        ui->SendMessage(UIPanelID::Main, UIPanelID::Game, {false});
        ASSERT_TRUE(RunUntil([&] { return panel->ShownBalls().size() > before; }, 10));
        EXPECT_NEAR(Now() - ballAt, c.nextBallAt, kFrame * 2) << "pause " << c.pauseAt << "-" << c.resumeAt;
    }
}

// What the other panels' messages do to the game.
TEST_F(BingoGameTest, MessagesPauseResumeLeaveAndRestartTheGame) {
    CompleteGuide();
    Panel* panel = StartGame(TicketsCountMode::One);
    ui->SendMessage(UIPanelID::LeaveGame, UIPanelID::Game);
    EXPECT_TRUE(panel->IsPause()) << "the leave question pauses";
    ui->SendMessage(UIPanelID::LeaveGame, UIPanelID::Game, {false});
    EXPECT_FALSE(panel->IsPause()) << "staying resumes";
    ui->SendMessage(UIPanelID::LuckyChest, UIPanelID::Game, {});
    EXPECT_FALSE(panel->IsPause());

    const int levelBefore = game->GameData.Level;
    ui->SendMessage(UIPanelID::LeaveGame, UIPanelID::Game, {true});
    EXPECT_EQ(panel->GameState(), BingoGameState::GameOver);
    // A left game earns no level, and with no balance grown ends without the summary.
    ASSERT_TRUE(RunUntil([this] { return !Showing(UIPanelID::Game); }, 10));
    EXPECT_EQ(game->GameData.Level, levelBefore);
    EXPECT_EQ(Opened(UIPanelID::RewardsSummary), 0);

    // Once no game runs, the hub's pause message changes nothing.
    ui->SendMessage(UIPanelID::Main, UIPanelID::Game, {false});
    EXPECT_TRUE(panel->IsPause());
}

TEST_F(BingoGameTest, PlayAgainFromTheSummaryRestartsWithTheAnsweredCardsAndNoEndGame) {
    CompleteGuide();
    int endGames = 0;
    game->OnEndGame += [&] { ++endGames; };
    Panel* panel = StartGame(TicketsCountMode::One);
    ASSERT_TRUE(RunUntil([this] { return Showing(UIPanelID::RewardsSummary); }, 200));
    Answer(UIPanelID::RewardsSummary, {TicketsCountMode::Four, true});
    EXPECT_EQ(panel->GameState(), BingoGameState::Start);
    ASSERT_TRUE(RunUntil([panel] { return panel->GameState() == BingoGameState::Playing; }, 5));
    EXPECT_EQ(panel->Tickets().size(), 4u);
    RunSeconds(2);
    EXPECT_EQ(endGames, 0);
    EXPECT_TRUE(Showing(UIPanelID::Game));
    EXPECT_EQ(panel->ShownBalls().size(), 1u);
    EXPECT_EQ(panel->BallsLeftText->text, "26");
}

TEST_F(BingoGameTest, CloakedPlayersAreNeverOfferedThePiggyBank) {
    game->GameData.IsCloaced = true;
    Panel* panel = StartGame(TicketsCountMode::One);  // the tutorial: its taps make bingos
    ui->SendMessage(UIPanelID::GuideMasked, UIPanelID::Game);
    ASSERT_TRUE(RunUntil(
        [&] {
            Daub();
            AnswerWheel();
            return panel->GameState() != BingoGameState::Playing;
        },
        80));
    EXPECT_GT(panel->TotalPiggyCash(), 0);
    ASSERT_TRUE(RunUntil([this] { return Showing(UIPanelID::RewardsSummary); }, 10));
    EXPECT_EQ(Opened(UIPanelID::PiggyBank), 0);
}

// Each ball is called with its letter in the language the game was opened in, and play
// begins once the intro sound has finished.
TEST(BingoGameSounds, BallsAreSpokenInTheGamesLanguageAndPlayStartsWhenTheIntroSoundEnds) {
    for (const std::string locale : {"en", "ru"}) {
        struct Game : BingoGameFixture {
            void TestBody() override {}
        } t;
        t.UseSounds();
        t.localization.SetLocale(locale);
        t.CompleteGuide();
        ASSERT_TRUE(t.game->PlayGame(TicketsCountMode::One));
        const double shownAt = t.Now();
        auto* panel = t.GamePanel();
        const float introLength = t.audioManager->Player(bingo::AudioID::ReadyGo)->Length();
        ASSERT_GT(introLength, 0.5f) << "the generated intro sound";
        ASSERT_TRUE(t.RunUntil([panel] { return panel->GameState() == BingoGameState::Playing; }, 10));
        EXPECT_NEAR(t.Now() - shownAt, introLength, 3.0 / 60) << locale;
        t.Step();
        ASSERT_EQ(panel->ShownBalls().size(), 1u);
        const auto* voice = t.audioManager->Player(bingo::AudioID::Undefined);
        ASSERT_NE(voice, nullptr);
        // The call with its column letter ("B, 9"), not the bare number.
        EXPECT_EQ(voice->Clip()->Path(),
                  bingo::AudioManager::SpokenCallPath(t.context.soundsDir, locale, panel->ShownBalls()[0]));
        EXPECT_TRUE(voice->IsPlaying());
    }
}

// A panel the game waits for that is not there logs its line and lets the game go on.
TEST_F(BingoGameTest, AMissingWheelDoesNotStopTheGameAfterABingo) {
    ui->RegisterPanel(UIPanelID::LuckyWheel, true, {});
    Panel* panel = StartGame(TicketsCountMode::One);  // the tutorial: the guided tap and daubing make bingos
    ui->SendMessage(UIPanelID::GuideMasked, UIPanelID::Game);
    engine::LogCapture log;
    ASSERT_TRUE(RunUntil(
        [&] {
            Daub();
            return panel->BingoCounts()[0] > 0;
        },
        60));
    const size_t balls = panel->ShownBalls().size();
    ASSERT_TRUE(RunUntil([&] { return panel->ShownBalls().size() > balls; }, 7)) << "the draw goes on";
    EXPECT_TRUE(log.Contains("Panel not found in register! [LuckyWheel]"));
    EXPECT_FALSE(panel->IsPause());
}

TEST_F(BingoGameTest, TheInfoButtonPausesTheGameUntilTheGuideAnswers) {
    CompleteGuide();
    Panel* panel = StartGame(TicketsCountMode::One);
    panel->InfoButton->Click();
    EXPECT_TRUE(panel->IsPause());
    Step();
    EXPECT_TRUE(Showing(UIPanelID::Guide));
    const size_t balls = panel->ShownBalls().size();
    RunSeconds(12);
    EXPECT_EQ(panel->ShownBalls().size(), balls);
    Answer(UIPanelID::Guide);
    EXPECT_FALSE(panel->IsPause());
    ASSERT_TRUE(RunUntil([&] { return panel->ShownBalls().size() > balls; }, 1));
}

// A bingo completed while the wheel is still closing gets a wheel of its own once the
// first one is gone, with no further tap.
TEST_F(BingoGameTest, ABingoWhileTheWheelClosesIsAnsweredByTheNextWheel) {
    Panel* panel = StartGame(TicketsCountMode::One);  // the tutorial card, played without the guide
    ui->SendMessage(UIPanelID::Main, UIPanelID::Game, {false});
    // The corners first (67, 69, 8, then 9); 52 and 16 wait, then finish the anti-diagonal.
    ASSERT_TRUE(TapAsDrawnUntil({67, 69, 8}, 6, 40));
    TapNumber(0, 9);
    ASSERT_EQ(panel->BingoCounts()[0], 1);
    ASSERT_TRUE(RunUntil([this] { return Showing(UIPanelID::LuckyWheel); }, 2));
    ASSERT_EQ(AnswerWheel(), 1);
    Step();
    ASSERT_TRUE(Showing(UIPanelID::LuckyWheel)) << "still fading out";

    TapNumber(0, 52);
    TapNumber(0, 16);
    ASSERT_EQ(panel->BingoCounts()[0], 2) << "the anti-diagonal";
    EXPECT_TRUE(panel->IsPause());
    ASSERT_TRUE(RunUntil([this] { return Opened(UIPanelID::LuckyWheel) == 2; }, 3)) << "no wheel for the second bingo";
    EXPECT_EQ(bingo::ArgAt<int>(LastArgs(UIPanelID::LuckyWheel), 0), 1);
    EXPECT_EQ(panel->PendingBingos(), 0);
    Answer(UIPanelID::LuckyWheel);
    EXPECT_FALSE(panel->IsPause()) << "the game goes on";
}

// What a tap on a cell answers: a called number closes with a stamp; a number not called
// wobbles with a soft sound and leaves the round exactly as it was; a closed cell stays quiet.
TEST(BingoGameFeedback, ATapOnANumberNotCalledShakesAndChangesNothingInTheRound) {
    struct Game : BingoGameFixture {
        void TestBody() override {}
    } t;
    t.UseSounds();
    t.CompleteGuide();
    bingo::BingoGamePanel* panel = t.StartGame(TicketsCountMode::One);
    auto anyCell = [panel](auto fits) {
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y)
                if (fits(panel->Round().At({0, x, y}))) return true;
        return false;
    };
    ASSERT_TRUE(t.RunUntil([&] { return anyCell([](const auto& d) { return d.IsMarked && !d.IsChecked; }); }, 140));

    // One cell of each kind on the card.
    struct Pick {
        const char* what;
        bool (*fits)(const bingo::BingoTypes::BingoCellData&);
        bool closes, shakes;
        std::optional<bingo::BingoRound::CellRef> at;
    } picks[] = {
        {"not called", [](const auto& d) { return !d.IsMarked && !d.IsChecked; }, false, true, {}},
        {"called", [](const auto& d) { return d.IsMarked && !d.IsChecked; }, true, false, {}},
        {"closed", [](const auto& d) { return d.IsChecked; }, false, false, {}},
    };
    for (auto& pick : picks)
        for (int x = 0; x < 5 && !pick.at; ++x)
            for (int y = 0; y < 5 && !pick.at; ++y)
                if (pick.fits(panel->Round().At({0, x, y}))) pick.at = bingo::BingoRound::CellRef{0, x, y};

    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.what);
        ASSERT_TRUE(pick.at.has_value());
        bingo::BingoCell* cell = t.Cell(0, pick.at->x, pick.at->y);
        const auto before = panel->Round().At(*pick.at);
        const int taps = panel->PendingCellTaps();
        for (auto id : {bingo::AudioID::WrongTap, bingo::AudioID::CellClick})
            if (auto* player = t.audioManager->Player(id)) player->Stop();

        t.Tap(cell);
        const auto after = panel->Round().At(*pick.at);
        EXPECT_EQ(after.IsChecked, before.IsChecked || pick.closes);
        EXPECT_EQ(panel->PendingCellTaps(), taps + (pick.closes ? 1 : 0));
        EXPECT_EQ(cell->IsShaking(), pick.shakes);
        EXPECT_EQ(cell->IsStamping(), pick.closes) << "a daub lands with a stamp";
        auto playing = [&](bingo::AudioID id) {
            const auto* player = t.audioManager->Player(id);
            return player && player->IsPlaying();
        };
        EXPECT_EQ(playing(bingo::AudioID::WrongTap), pick.shakes);
        EXPECT_EQ(playing(bingo::AudioID::CellClick), pick.closes);
        if (!pick.closes) {
            EXPECT_EQ(after.ToString(), before.ToString()) << "the cell's record is untouched";
            EXPECT_EQ(cell->GetCellData().ToString(), before.ToString());
        }
        t.RunSeconds(1);
        EXPECT_EQ(cell->GetNode()->rect.rotationZ, 0.f) << "the wobble settles";
        EXPECT_FALSE(cell->IsShaking());
    }
    EXPECT_EQ(panel->BingoCounts()[0], 0);
}

// A bingo glows on exactly the cells of the pattern it completed, then their locks land in
// place of the daub marks, with confetti over the card.
TEST(BingoGameFeedback, ABingoHighlightsExactlyItsPatternBeforeItsLocksLand) {
    using Cells = std::set<std::pair<int, int>>;
    struct Case {
        const char* pattern;
        std::vector<int> tapFirst;  // of the tutorial's balls 9, 52, 16, 67, 69, 8, 37, 21, 50
        int last;
        Cells cells;
    } cases[] = {
        {"bottom row", {21, 37, 50, 69}, 9, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}},
        {"four corners", {8, 67, 69}, 9, {{0, 0}, {4, 0}, {0, 4}, {4, 4}}},
        {"row and anti-diagonal", {52, 16, 67, 69, 37, 21, 50}, 9,
         {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        struct Game : BingoGameFixture {
            void TestBody() override {}
        } t;
        bingo::BingoGamePanel* panel = t.StartGame(TicketsCountMode::One);  // the tutorial card, without the guide
        t.ui->SendMessage(UIPanelID::Main, UIPanelID::Game, {false});
        ASSERT_TRUE(t.TapAsDrawnUntil(c.tapFirst, 9, 60));
        ASSERT_EQ(panel->BingoCounts()[0], 0);
        EXPECT_EQ(panel->ConfettiCount(), 0);

        t.TapNumber(0, c.last);
        ASSERT_GT(panel->BingoCounts()[0], 0);
        auto highlighted = [&] {
            Cells on;
            for (int x = 0; x < 5; ++x)
                for (int y = 0; y < 5; ++y)
                    if (t.Cell(0, x, y)->IsHighlighted()) on.insert({x, y});
            return on;
        };
        auto showsLock = [&](int x, int y) {
            const auto& data = t.Cell(0, x, y)->GetCellData();
            return data.Locked != LockType::None &&
                   t.Cell(0, x, y)->CellRewardIcon->sprite == t.configuration->GetCellLockIconData(data.Locked).Icon;
        };
        EXPECT_EQ(highlighted(), c.cells);
        for (const auto& [x, y] : c.cells) EXPECT_FALSE(showsLock(x, y)) << x << "," << y << ": the glow comes first";
        EXPECT_GT(panel->ConfettiCount(), 0);

        t.RunSeconds(panel->Timing.BingoHighlightTime + 0.05);
        EXPECT_TRUE(highlighted().empty());
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y)
                EXPECT_EQ(showsLock(x, y), c.cells.count({x, y}) > 0) << x << "," << y;
        t.RunSeconds(2);
        EXPECT_EQ(panel->ConfettiCount(), 0) << "the confetti is gone";
    }
}

// The flourishes draw from their own random numbers: a seeded four-card game daubed to
// its end deals, draws and pays exactly the same with confetti and wrong taps as without.
TEST(BingoGameFeedback, EffectsLeaveASeededGameExactlyAsItIsDealt) {
    struct Result {
        std::vector<int> balls, bingos;
        int gold = 0, cash = 0, keys = 0, piggy = 0, wheelBingos = 0;
        bool operator==(const Result&) const = default;
    };
    auto play = [](bool effects) {
        struct Game : BingoGameFixture {
            Game() : BingoGameFixture(11) {}
            void TestBody() override {}
        } t;
        t.CompleteGuide();
        bingo::BingoGamePanel* panel = t.StartGame(TicketsCountMode::Four);
        panel->Timing.ConfettiPieces = effects ? 48 : 0;
        if (effects)  // taps on numbers not called yet
            for (int card = 0; card < 4; ++card)
                for (int x = 0; x < 5; ++x)
                    if (!panel->Round().At({card, x, 0}).IsMarked) t.Tap(t.Cell(card, x, 0));
        Result r;
        r.wheelBingos = t.PlayOutDaubing();
        r.balls = panel->ShownBalls();
        r.bingos = panel->BingoCounts();
        r.piggy = panel->TotalPiggyCash();
        t.RunSeconds(3);  // the last flights land
        r.gold = t.game->GameData.Gold;
        r.cash = t.game->GameData.Cash;
        r.keys = t.game->GameData.Keys;
        return r;
    };
    const Result plain = play(false), lively = play(true);
    EXPECT_GT(plain.wheelBingos, 0) << "the game has bingos to celebrate";
    EXPECT_EQ(lively.balls, plain.balls);
    EXPECT_EQ(lively.bingos, plain.bingos);
    EXPECT_TRUE(lively == plain);
}
