// The hub as a player meets it: taps through hit testing, virtual time, and what the
// screen, the panel manager, the analytics outbox and the stored record show.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "HubFixture.h"
#include "engine/Json.h"
#include "engine/Random.h"

using bingo::GameData;
using bingo::GuideStep;
using bingo::PanelArgs;
using bingo::RewardID;
using bingo::TicketsCountMode;
using bingo::UIPanelID;

namespace {

// Adds readers for what the player sees and what has been saved. Tests compare game->GameData, the
// record in memory, with Stored(), the record on disk, to show that a change was also saved.
class MainPanelTest : public HubFixture {
public:
    // Parses the saved record again on each call, so it shows the state at that moment and a kept
    // result does not follow later saves.
    GameData Stored() const {
        GameData d;
        engine::json::Read(StoredRecord(), d);
        return d;
    }
    // The card pictures are switched by their alpha, not by their active flag, so Active would not
    // tell which one is seen.
    float PictureAlpha(const std::string& name) const { return Node("Main/" + name)->GetComponent<engine::CanvasGroup>()->alpha; }
    // Takes the parents into account: a node that is itself on counts as off when something above
    // it is hidden.
    bool Active(const std::string& path) const { return Node(path)->ActiveInHierarchy(); }
    std::vector<std::string> Tokens() const {
        std::vector<std::string> out;
        for (const auto& e : attribution.Events()) out.push_back(e.token);
        return out;
    }
    // Plays until the tip has faded away, so the next tip can show.
    void WaitTipGone() { Seconds(2); }
};

// ------------------------------------------------------------------ card-count choice

TEST_F(MainPanelTest, PlusAndMinusStopAtOneAndFourCardsAndStayOffDuringTheGuide) {
    OpenHub();  // a new player: the guide is at the play step
    EXPECT_FALSE(Interactable("Main/MinusButton"));
    EXPECT_FALSE(Interactable("Main/PlugButton"));
    // The result of the tap is not checked, because the button is off; what matters is that the
    // choice stays at one card.
    Tap("Main/PlugButton");
    EXPECT_EQ(TextOf("Main/CurrentModeNumber"), "1");
    EXPECT_EQ(PictureAlpha("Ticket1"), 1);

    game->GameData.GuideStep = GuideStep::Completed;
    game->EndGame();  // the hub refreshes its choice when a game ends
    Seconds(0.5);

    // One step of a walk through the choices. A null tap looks at the state before the first tap,
    // and each row goes on from where the row before it ended.
    struct Step {
        const char* tap;
        const char* number;
        const char* title;
        bool minusOn, plusOn;
        const char* picture;
    };
    // The walk goes 1, 2, 4, 4, 2, 1, 1: each end is tapped once more than needed, to show that it
    // neither wraps round nor moves on.
    const Step steps[] = {
        {nullptr, "1", "Classic", false, true, "Ticket1"},
        {"Main/PlugButton", "2", "Double", true, true, "Ticket2"},
        {"Main/PlugButton", "4", "Mega", true, false, "Ticket4"},
        {"Main/PlugButton", "4", "Mega", true, false, "Ticket4"},  // past the last choice: nothing
        {"Main/MinusButton", "2", "Double", true, true, "Ticket2"},
        {"Main/MinusButton", "1", "Classic", false, true, "Ticket1"},
        {"Main/MinusButton", "1", "Classic", false, true, "Ticket1"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tap ? s.tap : "start");
        if (s.tap) Tap(s.tap);
        EXPECT_EQ(TextOf("Main/CurrentModeNumber"), s.number);
        EXPECT_EQ(TextOf("Main/CurrentModeTitle"), s.title);
        EXPECT_EQ(Interactable("Main/MinusButton"), s.minusOn);
        EXPECT_EQ(Interactable("Main/PlugButton"), s.plusOn);
        // Looks at all three pictures each time, so an old picture left visible under the new one
        // fails too.
        for (const char* picture : {"Ticket1", "Ticket2", "Ticket4"})
            EXPECT_EQ(PictureAlpha(picture), std::string(picture) == s.picture ? 1.f : 0.f) << picture;
    }
}

TEST_F(MainPanelTest, TheCardPicturesWearTheThemeInUseAndFollowAChange) {
    OpenHub([](GameData& d) { d.SelectedThemeID = 2; });  // chosen in an earlier app run
    // Collects the sprite of each card in the three pictures, in a fixed order, and reads the
    // nodes afresh on each call.
    auto cards = [&] {
        std::vector<std::string> out;
        for (const char* picture : {"Ticket1", "Ticket2", "Ticket4"})
            for (const auto& card : Node("Main/" + std::string(picture))->Children())
                out.push_back(card->GetComponent<engine::Image>()->sprite);
        return out;
    };
    const auto themed = [&](int id) {
        // The pictures hold 1 + 2 + 4 = 7 cards, and all of them must show the same theme icon.
        return std::vector<std::string>(7, configuration->GetThemeConfig(id).TicketCardIcon);
    };
    EXPECT_EQ(cards(), themed(2));
    // The new theme is unlocked before it is selected. The hub is not opened again, so the
    // pictures have to follow the change while they are on screen.
    game->UnlockTheme(4);
    game->SelectTheme(4);
    EXPECT_EQ(cards(), themed(4));
}

// ------------------------------------------------------------------ play

TEST_F(MainPanelTest, PlayAfterTheGuideRunsAnInterstitialFirstThenChargesTheChosenCards) {
    OpenHubAfterGuide();
    // Two taps go from one card to two and then to four.
    Tap("Main/PlugButton");
    Tap("Main/PlugButton");
    ASSERT_TRUE(Tap("Main/PlayButton"));
    // Checked before any time passes: the tap has started the ad, and the game panel must not be
    // there yet.
    EXPECT_EQ(CountShown(UIPanelID::Game), 0) << "the game waits for the ad";
    EXPECT_TRUE(ads->IsShowing());
    Seconds(1.5);
    ASSERT_EQ(CountShown(UIPanelID::Game), 1);
    EXPECT_EQ(bingo::ArgAt<TicketsCountMode>(LastShown(UIPanelID::Game)->args, 0), TicketsCountMode::Four);
    // The player starts with 8 tickets and the four-card game costs 4. The charge is read from the
    // saved record.
    EXPECT_EQ(Stored().BingoTickets, 8 - 4);
    EXPECT_EQ(Stored().TotalInterstitialAdViewed, 1);
}

TEST_F(MainPanelTest, PlayDuringTheGuideStartsAtOnceWithoutAnAd) {
    OpenHub();
    ASSERT_TRUE(Tap("Main/PlayButton"));
    ASSERT_EQ(CountShown(UIPanelID::Game), 1);
    EXPECT_EQ(bingo::ArgAt<TicketsCountMode>(LastShown(UIPanelID::Game)->args, 0), TicketsCountMode::One);
    // In the guide the game panel opens within the tap itself, with no wait in between, and no ad
    // is counted.
    EXPECT_FALSE(ads->IsShowing());
    EXPECT_EQ(Stored().TotalInterstitialAdViewed, 0);
}

TEST_F(MainPanelTest, MoreTicketsAnswerStartsTheGameOnlyWhenGrantedAndEnough) {
    OpenHubAfterGuide();
    struct Case {
        bool granted;
        int tickets;
        bool startsGame;
        const char* tip;
    };
    // The two-card game needs two tickets. Ten tickets do not help when the request was refused,
    // one ticket after a grant brings the tip, and exactly two are enough.
    const Case cases[] = {
        {false, 10, false, ""},
        {true, 1, false, "Need more tickets!"},
        {true, 2, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.granted) + " " + std::to_string(c.tickets));
        WaitTipGone();
        // The game panels are counted from here, so a start in another row cannot be mistaken for
        // this one.
        panelEvents.clear();
        game->GameData.BingoTickets = c.tickets;
        ui->SendMessage(UIPanelID::GetMoreTickets, UIPanelID::Main, {c.granted, TicketsCountMode::Two});
        EXPECT_EQ(CountShown(UIPanelID::Game), c.startsGame ? 1 : 0);
        EXPECT_EQ(TipText(), c.tip);
        EXPECT_FALSE(ads->IsShowing());
        if (c.startsGame) game->EndGame();
    }
    // 3 stands for none of the card choices, so the hub refuses it with an exception instead of
    // starting a game.
    EXPECT_THROW(ui->SendMessage(UIPanelID::GetMoreTickets, UIPanelID::Main, {true, static_cast<TicketsCountMode>(3)}),
                 std::invalid_argument);
}

TEST_F(MainPanelTest, PlayFromLevelInfoChoosesOneCardAndSkipsTheAd) {
    OpenHubAfterGuide();
    // Moves the choice to two cards first; without this, a hub that ignored the message would
    // still show "1".
    Tap("Main/PlugButton");
    ui->SendMessage(UIPanelID::LevelInfo, UIPanelID::Main, {});
    EXPECT_EQ(TextOf("Main/CurrentModeNumber"), "1");
    ASSERT_EQ(CountShown(UIPanelID::Game), 1);
    EXPECT_EQ(bingo::ArgAt<TicketsCountMode>(LastShown(UIPanelID::Game)->args, 0), TicketsCountMode::One);
    EXPECT_FALSE(ads->IsShowing());
}

// ------------------------------------------------------------------ free-ticket countdown

TEST_F(MainPanelTest, NineteenTicketsCountDownTenMinutesToTwentyTwoAndStop) {
    // The tickets are set before the hub opens, because it is the opening that starts the
    // countdown.
    OpenHub([](GameData& d) { d.BingoTickets = 19; });
    EXPECT_TRUE(Hub().IsTicketsTimerRunning());
    EXPECT_TRUE(Active("Main/TimerText"));
    const std::string shown = TextOf("Main/TimerText");  // "+3 in m:ss"
    ASSERT_EQ(shown.rfind("+3 in ", 0), 0u) << shown;
    // Cuts off the six characters of "+3 in " and turns the rest into seconds: "+3 in 9:58" leaves
    // "9:58", which is 9 * 60 + 58 = 598.
    const std::string mmss = shown.substr(6);
    const int left = std::stoi(mmss.substr(0, mmss.find(':'))) * 60 + std::stoi(mmss.substr(mmss.find(':') + 1));
    // Up to ten seconds may have gone by while the hub was opening.
    EXPECT_GE(left, 590);
    EXPECT_LE(left, 600);

    // Jumps to just before the end: 9:50 plus the 1.1 seconds below is still short of ten minutes,
    // so nothing may be granted yet. The next ten seconds pass the mark.
    clock.Advance(engine::TimeSpan::FromMinutes(9) + engine::TimeSpan::FromSeconds(50));
    Seconds(1.1);
    EXPECT_EQ(TextOf("Main/TicketsCount"), "19");
    EXPECT_TRUE(Active("Main/TimerText"));

    Seconds(10);
    EXPECT_EQ(TextOf("Main/TicketsCount"), "22");
    EXPECT_EQ(Stored().BingoTickets, 22);
    EXPECT_FALSE(Hub().IsTicketsTimerRunning());
    EXPECT_FALSE(Active("Main/TimerText"));
    // Two more seconds show that the grant is not made a second time.
    Seconds(2);
    EXPECT_EQ(game->GameData.BingoTickets, 22);
}

TEST_F(MainPanelTest, ACountdownStartsAfreshInTheNextAppRun) {
    OpenHub([](GameData& d) { d.BingoTickets = 5; });
    // Six of the ten minutes pass in the first run. If the old end time were kept, about four
    // minutes would be left after the restart, not nearly ten.
    clock.Advance(engine::TimeSpan::FromMinutes(6));
    Seconds(1);
    NewAppRun(true);
    OpenHub();
    EXPECT_TRUE(Hub().IsTicketsTimerRunning());
    // Measured against the test clock; the small gap below ten minutes leaves room for the time
    // taken by opening the hub.
    const double left = (game->GameData.NextFreeTicketsCounter - clock.Now()).TotalMinutes();
    EXPECT_GT(left, 9.9);
    EXPECT_LE(left, 10);
    EXPECT_EQ(game->GameData.BingoTickets, 5);
}

TEST_F(MainPanelTest, ARunningCountdownGrantsItsThreeTicketsWhateverArrivedMeanwhileUpToTheCap) {
    struct Case {
        int granted;  // tickets received while the countdown runs
        int expected;
    };
    // The first row gives 10 + 15 + 3 = 28. In the second, 10 + 999989 + 3 would be 1000002, so
    // the grant is cut to the cap of 1000000.
    for (const Case c : {Case{15, 28}, Case{999'989, 1'000'000}}) {
        SCOPED_TRACE(c.granted);
        OpenHub([](GameData& d) { d.BingoTickets = 10; });
        ASSERT_TRUE(Hub().IsTicketsTimerRunning());
        game->AddBalance(RewardID::BingoTicket, c.granted, true);
        // Tickets from elsewhere do not stop a countdown that is already running, even when they
        // lift the balance far above its start.
        EXPECT_TRUE(Hub().IsTicketsTimerRunning());
        clock.Advance(engine::TimeSpan::FromMinutes(10));
        Seconds(1.1);
        EXPECT_EQ(game->GameData.BingoTickets, c.expected);
        EXPECT_EQ(Stored().BingoTickets, c.expected);
        EXPECT_FALSE(Hub().IsTicketsTimerRunning());
        EXPECT_FALSE(Active("Main/TimerText"));
        // Ends this app run, so the next row opens its own hub with 10 tickets and a new
        // countdown.
        NewAppRun(false);
    }
}

// ------------------------------------------------------------------ gift balloon

TEST_F(MainPanelTest, BalloonWaitsItsIntervalAndNeverFliesBelowTheGiveawayLevel) {
    const int unlock = configuration->GiveawayUnlockLevel;
    ASSERT_GT(unlock, 0);
    OpenHubAfterGuide(unlock - 1);
    engine::Node* balloon = Node("Main/GiftBallon");
    // Kept as a value, to compare with the balloon's position during and after each flight.
    const engine::Vec2 start = balloon->rect.anchoredPosition;
    Seconds(25);
    EXPECT_FALSE(Active("Main/GiftBallon"));

    game->GameData.Level = unlock;
    game->EndGame();  // the hub starts the balloon when a game ends
    // Looks half a second before and half a second after the interval, so both an early and a late
    // start fail.
    Seconds(Hub().GiftBallonInterval - 0.5);
    EXPECT_FALSE(Active("Main/GiftBallon"));
    Seconds(1);
    EXPECT_TRUE(Active("Main/GiftBallon"));

    // Untouched, it crosses the screen, lands back at its start and comes again.
    Seconds(1);
    EXPECT_GT(balloon->rect.anchoredPosition.y, start.y) << "it rises";
    // Ten seconds are enough for the rest of the flight; the balloon must then be hidden and back
    // at its starting height.
    Seconds(10);
    EXPECT_FALSE(Active("Main/GiftBallon"));
    EXPECT_EQ(balloon->rect.anchoredPosition.y, start.y);
    Seconds(Hub().GiftBallonInterval + 0.5);
    ASSERT_TRUE(Active("Main/GiftBallon"));
    Seconds(1);
    EXPECT_GT(balloon->rect.anchoredPosition.y, start.y) << "it flies again from the start";

    // The level drops under the threshold while it flies: a tap gives nothing.
    game->GameData.Level = unlock - 1;
    Tap("Main/GiftButton");
    EXPECT_EQ(CountShown(UIPanelID::SingleReward), 0);
    // The ten prizes of the day are still there, so the refused tap has not used one up.
    EXPECT_EQ(game->GameData.BallonRewardDatas.size(), 10u);
}

TEST_F(MainPanelTest, TenBalloonTapsHandOutEveryPrizeOnceWithTheBagLast) {
    for (uint64_t seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(seed);
        engine::Random::SetMasterSeed(seed);
        // The hub opens on the first pass only. Later passes play the list that the midnight step
        // at the end of the pass before has made.
        if (!game) OpenHubAfterGuide(configuration->GiveawayUnlockLevel);
        bingo::MainPanel& hub = Hub();
        // With no interval, a flight can follow the last one directly.
        hub.GiftBallonInterval = 0;
        ASSERT_EQ(Stored().BallonRewardDatas.size(), 10u);
        std::vector<RewardID> handed;
        for (int i = 0; i < 10; ++i) {
            // Runs frame by frame until the balloon shows, for at most twelve seconds, so a
            // balloon that never comes fails the assert instead of hanging the test.
            for (int f = 0; f < 60 * 12 && !Active("Main/GiftBallon"); ++f) Frames(1);
            ASSERT_TRUE(Active("Main/GiftBallon")) << "flight " << i;
            ASSERT_TRUE(Tap("Main/GiftButton"));
            const auto* shown = LastShown(UIPanelID::SingleReward);
            ASSERT_NE(shown, nullptr);
            handed.push_back(bingo::ArgAt<RewardID>(shown->args, 0));
            EXPECT_EQ(bingo::ArgAt<int>(shown->args, 1), 1);
            // One prize leaves the saved list per tap: 9 remain after the first and 0 after the
            // tenth.
            EXPECT_EQ(Stored().BallonRewardDatas.size(), 9u - i);
            Seconds(0.2);
            EXPECT_FALSE(Active("Main/GiftBallon")) << "the next flight waits for the reward panel";
            ClosePanel(UIPanelID::SingleReward);
            // Clears the log, so the next LastShown cannot return this pop-up again. The pointer
            // `shown` must not be used after this.
            panelEvents.clear();
        }
        EXPECT_EQ(handed.back(), RewardID::LVBag);
        // Ten prizes with ten different IDs: none was handed out twice.
        EXPECT_EQ(std::set<RewardID>(handed.begin(), handed.end()).size(), 10u);
        Seconds(5);
        EXPECT_FALSE(Active("Main/GiftBallon")) << "no prize left today";

        // The same day brings no new list; the first show after midnight does.
        hub.GenerateBallonReward();
        EXPECT_TRUE(game->GameData.BallonRewardDatas.empty());
        // Takes today's date without its time, adds a day and one second, and so lands just past
        // the next midnight whatever the time was.
        clock.Set(clock.Now().Date().AddDays(1).AddSeconds(1));
        hub.GenerateBallonReward();
        EXPECT_EQ(Stored().BallonRewardDatas.size(), 10u);
        // The new list keeps the bag at its end, so it will again be the last prize handed out.
        EXPECT_EQ(Stored().BallonRewardDatas.back().RewardID, RewardID::LVBag);
        hub.onFlyEnd(false);  // start flying again for the next seed
    }
}

// ------------------------------------------------------------------ rate us

TEST_F(MainPanelTest, RateUsIsOfferedOncePerAppRunEvenOverSeveralGames) {
    // A player with the guide behind them gets the question when the hub first opens, before any
    // game.
    OpenHub([](GameData& d) { d.GuideStep = GuideStep::Completed; });
    EXPECT_EQ(CountShown(UIPanelID::RateUs), 1);
    ClosePanel(UIPanelID::RateUs);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(game->PlayGame(TicketsCountMode::One));
        game->EndGame();
        Seconds(0.5);
    }
    // The log was not cleared, so this counts the whole run: the one at the start and none after
    // the three games.
    EXPECT_EQ(CountShown(UIPanelID::RateUs), 1);
}

TEST_F(MainPanelTest, RateUsWaitsForTheGuideAndSkipsCloakedOrRatedPlayers) {
    // atShow and afterGame are totals since the hub opened, not the number of new questions at
    // each point.
    struct Case {
        const char* name;
        GuideStep step;
        bool cloaked, rated;
        int atShow, afterGame;
    };
    // The first row finishes the guide inside the game, so the question comes when the game ends.
    // The other two meet the guide condition and are held back by their own flag, both times.
    const Case cases[] = {
        {"guide finished in the first game", GuideStep::PlayGame, false, false, 0, 1},
        {"cloaked", GuideStep::Completed, true, false, 0, 0},
        {"already rated", GuideStep::Completed, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panelEvents.clear();
        OpenHub([&c](GameData& d) {
            d.GuideStep = c.step;
            d.IsCloaced = c.cloaked;
            d.IsRateUs = c.rated;
        });
        EXPECT_EQ(CountShown(UIPanelID::RateUs), c.atShow);
        ASSERT_TRUE(game->PlayGame(TicketsCountMode::One));
        // Set while the game is running, so the end of the game is the first moment at which the
        // hub can see the guide as finished.
        game->GameData.GuideStep = GuideStep::Completed;
        game->EndGame();
        Seconds(0.5);
        EXPECT_EQ(CountShown(UIPanelID::RateUs), c.afterGame);
        // Each case is its own app run.
        NewAppRun(false);
    }
}

// ------------------------------------------------------------------ plates

TEST_F(MainPanelTest, PlatesTappedDuringAGameOnlyAskToFinishIt) {
    // clearsCoinsCursor marks the plate that takes its pointer away even though it opens nothing.
    struct Case {
        const char* plate;
        bool cloaked;
        const char* tip;
        bool clearsCoinsCursor;
    };
    const Case cases[] = {
        {"Main/CoinsBalans", false, "You need finish game!", false},
        {"Main/CashBalans", false, "You need finish game!", false},
        {"Main/LevelBalans", false, "You need finish game!", true},
        {"Main/CashBalans", true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plate) + (c.cloaked ? " cloaked" : ""));
        // The game is started once and stays open; the rows that follow tap in that same game.
        if (!game) {
            OpenHub([](GameData& d) {
                d.GuideStep = GuideStep::Completed;
                d.IsRateUs = true;
            });
            ASSERT_TRUE(game->PlayGame(TicketsCountMode::One));
            Seconds(0.5);
        }
        WaitTipGone();
        game->GameData.IsCloaced = c.cloaked;
        // Both pointers are set and saved again for each row, so that a flag cleared by the row
        // before does not hide what this tap does.
        game->GameData.IsGuideCursorCash = game->GameData.IsGuideCursorCoins = true;
        game->SaveGameData();
        panelEvents.clear();
        ASSERT_TRUE(Tap(c.plate));
        EXPECT_EQ(TipText(), c.tip);
        EXPECT_TRUE(ShownPanels().empty()) << "a plate opens nothing during a game";
        // The saved pointer must be gone for the level plate and still set for the other rows. The
        // cash pointer stays set in all of them, even after a tap on the cash plate.
        EXPECT_EQ(Stored().IsGuideCursorCoins, !c.clearsCoinsCursor);
        EXPECT_TRUE(Stored().IsGuideCursorCash);
    }
}

TEST_F(MainPanelTest, PlatesOutsideAGameOpenTheirPanelsAndClearTheirPointers) {
    OpenHub([](GameData& d) {
        d.GuideStep = GuideStep::Completed;
        d.IsRateUs = true;
        d.IsGuideCursorCash = d.IsGuideCursorCoins = true;
    });
    EXPECT_TRUE(Active("Main/GuideCursorCash"));
    EXPECT_TRUE(Active("Main/GuideCursorCoins"));

    // args lists the expected arguments in order, all of them bool; an empty list means that the
    // panel is opened with none.
    struct Case {
        const char* plate;
        int level;
        UIPanelID opens;
        std::vector<bool> args;
    };
    const int unlock = configuration->BalanceUnlockLevel;
    // The coins plate is tried on both sides of the unlock level: one below leads to the tasks,
    // the level itself to the cash-out panel.
    const Case cases[] = {
        {"Main/CoinsBalans", unlock - 1, UIPanelID::CashOutTasks, {true}},
        {"Main/CoinsBalans", unlock, UIPanelID::CashOut, {false}},
        {"Main/CashBalans", 0, UIPanelID::CashOutTasks, {false}},
        {"Main/LevelBalans", 0, UIPanelID::LevelInfo, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plate) + " level " + std::to_string(c.level));
        game->GameData.Level = c.level;
        panelEvents.clear();
        ASSERT_TRUE(Tap(c.plate));
        // An exact list, so a second panel opened by the same tap fails. It also makes reading
        // panelEvents[0] below valid.
        ASSERT_EQ(ShownPanels(), std::vector<UIPanelID>{c.opens});
        ASSERT_EQ(panelEvents[0].args.size(), c.args.size());
        for (std::size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(bingo::ArgAt<bool>(panelEvents[0].args, i), c.args[i]);
        ClosePanel(c.opens);
    }
    // Looked at after all the taps, both on screen and in the saved record, so the pointers do not
    // come back in the next run.
    EXPECT_FALSE(Active("Main/GuideCursorCash"));
    EXPECT_FALSE(Active("Main/GuideCursorCoins"));
    EXPECT_FALSE(Stored().IsGuideCursorCash);
    EXPECT_FALSE(Stored().IsGuideCursorCoins);
}

TEST_F(MainPanelTest, BalancesCountUpToTheNewValueInEitherLocale) {
    for (const char* locale : {"en", "ru"}) {
        SCOPED_TRACE(locale);
        localization.SetLocale(locale);
        // The hub opens on the first pass only; on the second the locale changes under a hub that
        // is already open, and its texts have to follow.
        if (!game) OpenHubAfterGuide(4);
        const std::string sep = std::string(locale) == "ru" ? "," : ".";
        game->GameData.Cash = 1234;
        game->GameData.Gold = 0;
        // Brings the shown amounts to a known start. The 0.6 seconds let this count finish before
        // the measured one begins.
        game->UpdateBalances();
        Seconds(0.6);
        // 1234 is in hundredths and reads 12.34, with a comma in the Russian locale.
        ASSERT_EQ(TextOf("Main/CashBalanceText"), "12" + sep + "34");
        EXPECT_EQ(TextOf("Main/LevelBalanceText"), std::string(locale) == "ru" ? "Ур. 4" : "Lv. 4");

        game->AddBalance(RewardID::Cash, 1000, true);
        game->AddBalance(RewardID::Gold, 500, true);
        // Stops part of the way through the count, when the shown amounts must lie strictly
        // between the old and the new ones.
        Seconds(0.25);
        const std::string midCash = TextOf("Main/CashBalanceText");
        const int midGold = std::stoi(TextOf("Main/GoldBalanceText"));
        EXPECT_GT(midGold, 0);
        EXPECT_LT(midGold, 500);
        // Keeps only the digits, so the amount can be compared as hundredths in either locale:
        // "17.80" and "17,80" both give 1780.
        std::string digits;
        for (char ch : midCash)
            if (std::isdigit(static_cast<unsigned char>(ch))) digits += ch;
        EXPECT_GT(std::stoi(digits), 1234) << midCash << ": the count starts from the shown amount";
        EXPECT_LT(std::stoi(digits), 2234) << midCash;
        // The two waits make 0.65 seconds, by which time the count must have reached 1234 + 1000 =
        // 2234 and 500 coins.
        Seconds(0.4);
        EXPECT_EQ(TextOf("Main/CashBalanceText"), "22" + sep + "34");
        EXPECT_EQ(TextOf("Main/GoldBalanceText"), "500");
    }
}

// ------------------------------------------------------------------ feature buttons

TEST_F(MainPanelTest, FeatureButtonsOpenTheirPanelsAndReportTheTaps) {
    auto& analytics = *bingo::AnalyticsManager::Instance;
    // cashFeature marks the buttons that do nothing for a cloaked player; they then open no panel
    // and report no event.
    struct Case {
        const char* button;
        UIPanelID opens;
        std::string token;  // empty: no event
        bool cashFeature;
    };
    // The tokens come from the analytics object, so the table stays right when their values
    // change.
    const Case cases[] = {
        {"Main/ShopButton", UIPanelID::Shop, "", false},
        {"Main/SettingsButton", UIPanelID::Settings, "", false},
        {"Main/MissionsButton", UIPanelID::Missions, analytics.MissionsEvent, false},
        {"Main/CashOutButton", UIPanelID::CashOut, analytics.CashOutEvent, true},
        {"Main/DailyRewardButton", UIPanelID::DailyReward, analytics.DailyRewardsEvent, true},
        {"Main/GiveawaysButton", UIPanelID::Giveaway, analytics.GiveawaysEvent, true},
        {"Main/PiggyBankButton", UIPanelID::PiggyBank, analytics.PiggyBankEvent, true},
    };
    OpenHubAfterGuide(configuration->GiveawayUnlockLevel);
    game->GameData.BallonRewardDatas.clear();  // no balloon flying in front of the buttons
    for (bool cloaked : {false, true}) {
        game->GameData.IsCloaced = cloaked;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.button) + (cloaked ? " cloaked" : ""));
            panelEvents.clear();
            // Both logs are emptied before the tap, so the panel and the event below belong to
            // this button.
            attribution.Clear();
            ASSERT_TRUE(Tap(c.button));
            const bool ignored = cloaked && c.cashFeature;
            EXPECT_EQ(ShownPanels(), ignored ? std::vector<UIPanelID>{} : std::vector<UIPanelID>{c.opens});
            EXPECT_EQ(Tokens(), ignored || c.token.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.token});
            if (ignored) continue;
            const PanelArgs& args = panelEvents[0].args;
            if (c.opens == UIPanelID::CashOut) {
                ASSERT_EQ(args.size(), 1u);
                // The same false as the coins plate passes when it opens this panel.
                EXPECT_FALSE(bingo::ArgAt<bool>(args, 0));
            } else if (c.opens == UIPanelID::PiggyBank) {
                ASSERT_EQ(args.size(), 2u);
                // The piggy bank is told which panel opened it, and gets 0 as its second argument.
                EXPECT_EQ(bingo::ArgAt<UIPanelID>(args, 0), UIPanelID::Main);
                EXPECT_EQ(bingo::ArgAt<int>(args, 1), 0);
            } else {
                EXPECT_TRUE(args.empty());
            }
            // Closed before the next row, so the panel does not stand in front of the next button.
            ClosePanel(c.opens);
        }
    }
}

TEST_F(MainPanelTest, DuringTheGuideTheFeatureButtonsAreCoveredAndKeepStill) {
    // Level 10 shows that it is the guide, not a low level, that covers the buttons.
    OpenHub([](GameData& d) { d.Level = 10; });
    EXPECT_TRUE(Active("Main/DailyRewardButton/Overlay"));
    EXPECT_FALSE(Node("Main/DailyRewardButton/Icon")->GetComponent<engine::Animator>()->enabled);
    panelEvents.clear();
    // The results are not checked, since the taps may be refused; what counts is that no panel
    // opens.
    Tap("Main/DailyRewardButton");
    Tap("Main/ShopButton");
    EXPECT_TRUE(ShownPanels().empty());

    game->GameData.GuideStep = GuideStep::Completed;
    // The hub looks at the guide step again when a game ends, and this is what uncovers the
    // buttons.
    game->EndGame();
    Seconds(0.5);
    EXPECT_FALSE(Active("Main/DailyRewardButton/Overlay"));
    EXPECT_TRUE(Node("Main/DailyRewardButton/Icon")->GetComponent<engine::Animator>()->enabled);
    panelEvents.clear();
    ASSERT_TRUE(Tap("Main/DailyRewardButton"));
    EXPECT_EQ(ShownPanels(), std::vector<UIPanelID>{UIPanelID::DailyReward});
}

TEST_F(MainPanelTest, GiveawayAndCashOutButtonsAppearAtTheGiveawayLevel) {
    const int unlock = configuration->GiveawayUnlockLevel;
    OpenHubAfterGuide(unlock - 1);
    EXPECT_FALSE(Active("Main/GiveawaysButton"));
    EXPECT_FALSE(Active("Main/CashOutButton"));
    // The piggy bank is not tied to this level and shows on both sides of it.
    EXPECT_TRUE(Active("Main/PiggyBankButton"));
    game->GameData.Level = unlock;
    // No time passes before the checks, so the buttons have to be switched within EndGame itself.
    game->EndGame();
    EXPECT_TRUE(Active("Main/GiveawaysButton"));
    EXPECT_TRUE(Active("Main/CashOutButton"));
}

// ------------------------------------------------------------------ the in-game frame

TEST_F(MainPanelTest, DuringAGameOnlyTheTopBarStaysWithACloseButtonForLeaving) {
    OpenHubAfterGuide();
    ASSERT_TRUE(game->PlayGame(TicketsCountMode::One));
    Seconds(0.5);
    // The middle of the hub and the settings go, while the plates stay and the close button
    // appears.
    EXPECT_FALSE(Active("Main/Root"));
    EXPECT_FALSE(Active("Main/SettingsButton"));
    EXPECT_TRUE(Active("Main/CloseButton"));
    EXPECT_TRUE(Active("Main/CoinsBalans"));
    panelEvents.clear();
    ASSERT_TRUE(Tap("Main/CloseButton"));
    // Closing only asks; the game runs on until EndGame is called below.
    EXPECT_EQ(ShownPanels(), std::vector<UIPanelID>{UIPanelID::LeaveGame});

    game->EndGame();
    EXPECT_TRUE(Active("Main/Root"));
    EXPECT_TRUE(Active("Main/SettingsButton"));
    EXPECT_FALSE(Active("Main/CloseButton"));
}

// Back during a game asks whether to leave, as the close button does; while a pop-up is on
// screen the game never hears it, and on the hub without a game it does nothing.
TEST_F(MainPanelTest, BackDuringAGameAsksWhetherToLeaveAsTheCloseButtonDoes) {
    // The question has to count as a pop-up before it is first shown, because the last part of the
    // test relies on a pop-up keeping the back button from the game.
    for (auto& row : ui->ScreensList)
        if (row.ID == UIPanelID::LeaveGame) row.IsPopup = true;
    OpenHubAfterGuide();
    panelEvents.clear();
    input.Back();
    Seconds(0.5);
    EXPECT_TRUE(ShownPanels().empty()) << "no game: the hub leaves the back button alone";

    ASSERT_TRUE(game->PlayGame(TicketsCountMode::One));
    Seconds(0.5);
    panelEvents.clear();
    input.Back();
    EXPECT_EQ(ShownPanels(), std::vector<UIPanelID>{UIPanelID::LeaveGame});
    Seconds(0.5);
    input.Back();
    Seconds(0.5);
    // The log was not cleared after the first Back, so a second question would show up here as a
    // second entry.
    EXPECT_EQ(ShownPanels(), std::vector<UIPanelID>{UIPanelID::LeaveGame}) << "the question is up: not asked twice";
}

TEST_F(MainPanelTest, TheHubHandsItsAnchorsToTheGuideAndTheRewardFlights) {
    OpenHub();
    EXPECT_EQ(ui->CashRoot, Node("Main/CashIconRoot"));
    EXPECT_EQ(ui->CoinsRoot, Node("Main/CoinsIconRoot"));
    engine::Node* cash = Node("Main/CashBalans");
    engine::Node* level = Node("Main/LevelBalans");
    // The guide anchor is the last child of its plate, so a child added after it would break this.
    // The coins anchor sits on the level plate, not on the coins plate.
    EXPECT_EQ(ui->CashGuideRoot, cash->Child(cash->ChildCount() - 1));
    EXPECT_EQ(ui->CoinsGuideRoot, level->Child(level->ChildCount() - 1));
    EXPECT_EQ(ui->PlayGuideRoot, Node("Main/PlayButton"));
}

TEST_F(MainPanelTest, ACloakedPlayerSkipsTheBalanceStepsOfTheGuide) {
    // The record is at the cash-out step when the hub opens. For a cloaked player that step is
    // passed over, and the guide stands at the play step without a tap.
    OpenHub([](GameData& d) {
        d.IsCloaced = true;
        d.GuideStep = GuideStep::CashOut;
    });
    EXPECT_EQ(game->GameData.GuideStep, GuideStep::PlayGame);
}

}  // namespace
