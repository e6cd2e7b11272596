// The economy as the player sees it: balances and their events, ticket charging, the
// start-up sequence with its periodic resets, themes, the cash display and unlocks.
#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "CoreFixture.h"
#include "engine/Log.h"

using bingo::GameData;
using bingo::GameManager;
using bingo::MissionRewardID;
using bingo::RewardID;
using bingo::TicketsCountMode;
using bingo::UIPanelID;
using engine::DateTime;
using engine::TimeSpan;

namespace {

// Adds a log of balance events to the core fixture. Nothing here empties the log between app
// starts, so a test that starts the app several times and counts events has to clear it itself.
class GameManagerTest : public CoreFixture {
protected:
    // Every OnBalanceChanged call, in order.
    std::vector<std::pair<RewardID, int>> balanceEvents;

    // Subscribes only after StartApp has returned, so balance reports made during start-up are not
    // in balanceEvents. The handler belongs to the manager of this run; a later StartApp gives a
    // manager that this log does not hear until StartListening is called again.
    GameManager& StartListening() {
        GameManager& gm = StartApp();
        gm.OnBalanceChanged += [this](RewardID id, int value) { balanceEvents.emplace_back(id, value); };
        return gm;
    }
    // Parses the saved record afresh on every call, so it shows what was written to storage and
    // not what GameData holds in memory. The tests use that gap to tell a saved change from an
    // unsaved one. A misspelt member yields a JSON null, and get<int>() then throws.
    int StoredInt(const char* member) const { return nlohmann::json::parse(StoredRecord())[member].get<int>(); }
};

TEST_F(GameManagerTest, StartUpSetsTheFrameRateAndShowsTheLoadingPanel) {
    // Has to be set before StartApp, because start-up is what copies the value to the frame rate.
    configuration->TargetFPS = 30;
    GameManager& gm = StartApp();
    EXPECT_EQ(GameManager::Instance, &gm);
    EXPECT_EQ(time.targetFrameRate, 30);
    EXPECT_EQ(ShownPanels(), std::vector<UIPanelID>{UIPanelID::Loading});
    EXPECT_EQ(ui->GetPanel(UIPanelID::Loading)->GetNode()->Parent(), ui->PanelRoot);
}

TEST_F(GameManagerTest, TooFewTicketsOpenTheMoreTicketsPanelAndChargeNothing) {
    GameManager& gm = StartListening();
    // One ticket short of the four-card price, so the refusal is checked right at its boundary.
    gm.GameData.BingoTickets = 3;
    int plays = 0;
    gm.OnPlayGame += [&] { ++plays; };
    // Start-up has already logged the loading panel; without this the size check below would count
    // it too.
    panelEvents.clear();

    EXPECT_FALSE(gm.PlayGame(TicketsCountMode::Four));
    EXPECT_EQ(gm.GameData.BingoTickets, 3);
    EXPECT_EQ(plays, 0);
    EXPECT_TRUE(balanceEvents.empty());
    EXPECT_TRUE(attribution.Events().empty());
    ASSERT_EQ(panelEvents.size(), 1u);
    EXPECT_EQ(panelEvents[0].id, UIPanelID::GetMoreTickets);
    ASSERT_EQ(panelEvents[0].args.size(), 2u);
    // The panel is told who asked and which card count was wanted, which lets the asking panel try
    // the same game again once tickets are granted.
    EXPECT_EQ(bingo::ArgAt<UIPanelID>(panelEvents[0].args, 0), UIPanelID::Main);
    EXPECT_EQ(bingo::ArgAt<TicketsCountMode>(panelEvents[0].args, 1), TicketsCountMode::Four);
}

TEST_F(GameManagerTest, EnoughTicketsChargeThemAndOpenTheGame) {
    GameManager& gm = StartListening();
    gm.GameData.BingoTickets = 3;
    int plays = 0;
    gm.OnPlayGame += [&] { ++plays; };
    panelEvents.clear();

    EXPECT_TRUE(gm.PlayGame(TicketsCountMode::Two));
    EXPECT_EQ(gm.GameData.BingoTickets, 1);
    // The charge is already in storage when PlayGame returns, so closing the app during a game
    // does not give the tickets back.
    EXPECT_EQ(StoredInt("BingoTickets"), 1);
    EXPECT_EQ(plays, 1);
    // One full report, with one event for each of the 18 reward kinds although only the tickets
    // changed. A count of 36 would mean that the charge was reported twice.
    EXPECT_EQ(balanceEvents.size(), 18u);
    ASSERT_EQ(panelEvents.size(), 1u);
    EXPECT_EQ(panelEvents[0].id, UIPanelID::Game);
    ASSERT_EQ(panelEvents[0].args.size(), 1u);
    EXPECT_EQ(bingo::ArgAt<TicketsCountMode>(panelEvents[0].args, 0), TicketsCountMode::Two);
    ASSERT_EQ(attribution.Events().size(), 1u);
    EXPECT_EQ(attribution.Events()[0].token, analytics->PlayGameEvent);
}

TEST_F(GameManagerTest, TicketCostFollowsTheNumberOfCards) {
    const std::pair<TicketsCountMode, int> cases[] = {
        {TicketsCountMode::One, 1}, {TicketsCountMode::Two, 2}, {TicketsCountMode::Four, 4}};
    for (const auto& [mode, cost] : cases) {
        SCOPED_TRACE(static_cast<int>(mode));
        GameManager& gm = StartApp();
        // Holding exactly the price shows two things at once: an equal balance is enough, and the
        // whole price is taken, leaving 0.
        gm.GameData.BingoTickets = cost;
        EXPECT_TRUE(gm.PlayGame(mode));
        EXPECT_EQ(gm.GameData.BingoTickets, 0);
    }
}

TEST_F(GameManagerTest, UnknownCardModeIsRefusedAndChangesNothing) {
    GameManager& gm = StartApp();
    panelEvents.clear();
    // A cast can give the enum a value that has no enumerator. PlayGame throws before it charges
    // or opens anything, so the 8 tickets of a new player are still there afterwards.
    EXPECT_THROW(gm.PlayGame(static_cast<TicketsCountMode>(3)), std::invalid_argument);
    EXPECT_EQ(gm.GameData.BingoTickets, 8);
    EXPECT_TRUE(panelEvents.empty());
}

TEST_F(GameManagerTest, EndGameClosesTheGameAndTellsTheListeners) {
    GameManager& gm = StartApp();
    // A game has to be open first, so that EndGame has a panel to close. The events of this
    // opening are cleared below.
    gm.PlayGame(TicketsCountMode::One);
    int ends = 0;
    gm.OnEndGame += [&] { ++ends; };
    panelEvents.clear();

    gm.EndGame();
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(panelEvents.size(), 1u);
    EXPECT_EQ(panelEvents[0].id, UIPanelID::Game);
    // The event log holds hides as well as shows, so the id alone would not prove that the panel
    // was closed.
    EXPECT_FALSE(panelEvents[0].shown);
}

// A balance change: the starting value of a field, the change, and what the player then holds.
struct BalanceCase {
    const char* name;
    RewardID id;
    // A pointer to member lets one table drive every balance. The field is named apart from the id
    // because the two do not pair one to one: Gold and MoreGold both book on GameData::Gold.
    int GameData::*field;
    int start;
    int value;
    int expected;
};

TEST_F(GameManagerTest, AddBalanceBooksEachKindOnItsOwnBalance) {
    // Only tickets have a cap: 999995 + 10 would be 1000005 and is cut to 1000000. Coins and cash
    // stop at the limits of int instead, so INT_MAX - 5 plus 10 gives INT_MAX. The last row needs
    // both rules, since INT_MAX + 1 must neither wrap to a negative number nor stay above the cap.
    // Taking away has no floor at zero, as 5 - 7 = -2 shows.
    const BalanceCase cases[] = {
        {"laptop fragments", RewardID::Macbook, &GameData::MACFragment, 4, 3, 7},
        {"bag fragments", RewardID::LVBag, &GameData::LVBagFragment, 0, 1, 1},
        {"phone fragments", RewardID::SamsungPhone, &GameData::SamsungPhoneFragment, 0, 2, 2},
        {"tablet fragments", RewardID::IPad, &GameData::IPadFragment, 0, 1, 1},
        {"hair dryer fragments", RewardID::DysonHairDryer, &GameData::DysonHairDryerFragment, 0, 1, 1},
        {"console fragments", RewardID::NintendoSwitch, &GameData::NintendoSwitchFragment, 0, 1, 1},
        {"coffee machine fragments", RewardID::PhilipsCoffeeMachine, &GameData::PhilipsCoffeeMachineFragment, 0, 1, 1},
        {"perfume fragments", RewardID::GucciPerfume, &GameData::GucciPerfumeFragment, 0, 1, 1},
        {"lipstick fragments", RewardID::ChanelLipstick, &GameData::ChanelLipstickFragment, 0, 1, 1},
        {"tv fragments", RewardID::TV, &GameData::TVFragment, 0, 5, 5},
        {"coins", RewardID::Gold, &GameData::Gold, 100, 250, 350},
        {"coins below zero", RewardID::Gold, &GameData::Gold, 20, -50, -30},
        {"big coins add to coins", RewardID::MoreGold, &GameData::Gold, 100, 2000, 2100},
        {"cash", RewardID::Cash, &GameData::Cash, 150, 100, 250},
        {"big cash adds to cash", RewardID::MoreCash, &GameData::Cash, 0, 100, 100},
        {"level", RewardID::Level, &GameData::Level, 2, 1, 3},
        {"keys", RewardID::Key, &GameData::Keys, 1, 1, 2},
        {"tickets", RewardID::BingoTicket, &GameData::BingoTickets, 8, 10, 18},
        {"tickets stop at the cap", RewardID::BingoTicket, &GameData::BingoTickets, 999995, 10, 1000000},
        {"tickets may be taken", RewardID::BingoTicket, &GameData::BingoTickets, 5, -7, -2},
        {"coins never wrap upwards", RewardID::Gold, &GameData::Gold, INT_MAX - 5, 10, INT_MAX},
        {"cash never wraps downwards", RewardID::Cash, &GameData::Cash, INT_MIN + 1, -5, INT_MIN},
        {"huge ticket gift stops at the cap", RewardID::BingoTicket, &GameData::BingoTickets, INT_MAX, 1, 1000000},
    };
    for (const BalanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager& gm = StartApp();
        // The start value is written for each case because a new run loads what the case before it
        // saved; the coin rows, for example, all share one field.
        gm.GameData.*c.field = c.start;
        gm.AddBalance(c.id, c.value, true);
        EXPECT_EQ(gm.GameData.*c.field, c.expected);
        // Booked at once: the next app run sees it.
        EXPECT_EQ(StartApp().GameData.*c.field, c.expected);
    }
}

// MoreCash and MoreGold are kinds for adding only. Their amounts land in Cash and Gold, and
// reading them back gives 0, so a full balance report does not show the same money twice.
TEST_F(GameManagerTest, SecondCoinAndCashKindsAreNeverReadBack) {
    GameManager& gm = StartApp();
    gm.AddBalance(RewardID::MoreCash, 100, true);
    gm.AddBalance(RewardID::MoreGold, 300, true);
    EXPECT_EQ(gm.GetRewardValue(RewardID::Cash), 100);
    EXPECT_EQ(gm.GetRewardValue(RewardID::Gold), 300);
    EXPECT_EQ(gm.GetRewardValue(RewardID::MoreCash), 0);
    EXPECT_EQ(gm.GetRewardValue(RewardID::MoreGold), 0);
}

TEST_F(GameManagerTest, UpdateBalancesReportsAllEighteenKindsInOrder) {
    GameManager& gm = StartListening();
    // Apart from the laptop fragments, each value equals the number of the RewardID that must
    // report it, so a balance reported under the wrong kind stands out in the expected list.
    gm.GameData.MACFragment = 1;
    gm.GameData.TVFragment = 9;
    gm.GameData.Gold = 10;
    gm.GameData.Cash = 11;
    gm.GameData.Level = 12;
    gm.GameData.BingoTickets = 14;
    gm.GameData.Keys = 17;
    gm.UpdateBalances();

    ASSERT_EQ(balanceEvents.size(), 18u);
    // Listeners receive the kinds in rising numeric order from 0 to 17, so renumbering RewardID or
    // adding a kind changes this sequence.
    for (int i = 0; i < 18; ++i) EXPECT_EQ(balanceEvents[i].first, static_cast<RewardID>(i));
    const std::vector<int> values = [&] {
        std::vector<int> v;
        for (const auto& e : balanceEvents) v.push_back(e.second);
        return v;
    }();
    // Positions 1 to 8 are fragments left at zero. Positions 13, 15 and 16 belong to kinds that
    // have no balance of their own to read.
    EXPECT_EQ(values, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 9, 10, 11, 12, 0, 14, 0, 0, 17}));
}

TEST_F(GameManagerTest, AddBalanceReportsOnlyWhenAsked) {
    GameManager& gm = StartListening();
    // The last argument governs only the events. The coins are booked and saved either way, as the
    // stored 5 shows.
    gm.AddBalance(RewardID::Gold, 5, false);
    EXPECT_TRUE(balanceEvents.empty());
    EXPECT_EQ(StoredInt("Gold"), 5);
    gm.AddBalance(RewardID::Gold, 5, true);
    EXPECT_EQ(balanceEvents.size(), 18u);
}

TEST_F(GameManagerTest, EmptyAndUnknownKindsChangeNothingButStillReportAndSave) {
    for (RewardID id : {RewardID::Empty, static_cast<RewardID>(42), static_cast<RewardID>(-1)}) {
        SCOPED_TRACE(static_cast<int>(id));
        GameManager& gm = StartListening();
        // The log lives as long as the test, so the 18 events of the previous round would
        // otherwise be added to this one.
        balanceEvents.clear();
        gm.GameData.Level = 4;  // not saved yet
        // Copied after the Level edit, so the comparison below can only differ through something
        // AddBalance did.
        const GameData before = gm.GameData;
        gm.AddBalance(id, 500, true);
        EXPECT_EQ(gm.GameData, before);
        EXPECT_EQ(balanceEvents.size(), 18u);
        // Level reaches storage although the kind was not recognised, because saving writes the
        // whole record and not just the balance that was named.
        EXPECT_EQ(StoredInt("Level"), 4);
        EXPECT_EQ(gm.GetRewardValue(id), 0);
    }
}

TEST_F(GameManagerTest, SaveAndUpdateSavesAndReportsEveryBalance) {
    GameManager& gm = StartListening();
    gm.GameData.Keys = 2;
    // A static call that works on the manager of the current run, so the app must have been
    // started before it.
    GameManager::SaveGameDataAndUpdateBalances();
    EXPECT_EQ(StoredInt("Keys"), 2);
    EXPECT_EQ(balanceEvents.size(), 18u);
}

TEST_F(GameManagerTest, DebugAddBalanceBooksOnTheSharedInstance) {
    GameManager& gm = StartListening();
    GameManager::DebugAddBalance(RewardID::Key, 2);
    EXPECT_EQ(gm.GameData.Keys, 2);
    // There is no flag to pass here: the debug entry reports to listeners without being asked.
    EXPECT_EQ(balanceEvents.size(), 18u);
}

TEST_F(GameManagerTest, LoadingEndShowsTheHubThenTheTermsForAPlayerWhoHasNotAccepted) {
    GameManager& gm = StartApp();
    panelEvents.clear();
    gm.OnLoadingEnd();
    EXPECT_TRUE(gm.IsLoadingEnd);
    // The order matters: the terms come after the hub, so the hub is already there when the player
    // has answered them.
    EXPECT_EQ(ShownPanels(), (std::vector<UIPanelID>{UIPanelID::Main, UIPanelID::TermsOfUseAccept}));
    EXPECT_EQ(ui->GetPanel(UIPanelID::Main)->GetNode()->Parent(), ui->MainRoot);

    gm.GameData.IsTermsOuUseAccepted = true;
    // Acceptance has to be saved, because the next StartApp is a new run that reads the player's
    // data from storage.
    gm.SaveGameData();
    GameManager& next = StartApp();
    panelEvents.clear();
    next.OnLoadingEnd();
    EXPECT_EQ(ShownPanels(), std::vector<UIPanelID>{UIPanelID::Main});
}

TEST_F(GameManagerTest, FreeTicketsComeBackOneDayAfterTheLastReset) {
    struct Case {
        double hoursLater;
        int freeTickets;
        bool reset;
    };
    for (const Case c : {Case{23, 5, false}, Case{24, 20, true}, Case{25, 20, true}}) {
        SCOPED_TRACE(c.hoursLater);
        // Every case starts from the same hour, since the one before it moved the clock on by up
        // to 25 hours.
        clock.Set(DateTime::FromParts(2026, 3, 2, 10));
        prefs->SetString(GameManager::GAME_DATA_KEY, "");
        GameManager& gm = StartApp();
        // Neither 0 nor the full allowance of 20, so a value that was kept cannot be mistaken for
        // one that was restored.
        gm.GameData.FreeTickets = 5;
        gm.SaveGameData();
        const DateTime due = gm.GameData.NextResetFreeTicketsCounter;

        clock.Advance(TimeSpan::FromHours(c.hoursLater));
        GameManager& later = StartAndLoad();
        EXPECT_EQ(later.GameData.FreeTickets, c.freeTickets);
        // A reset counts the next day from the moment of the start and not from the old due time.
        // Starting 25 hours later makes the next reset due 49 hours after the first start, not 48.
        EXPECT_EQ(later.GameData.NextResetFreeTicketsCounter, c.reset ? clock.Now() + TimeSpan::FromDays(1) : due);
        EXPECT_EQ(StoredInt("FreeTickets"), c.freeTickets);
    }
}

TEST_F(GameManagerTest, MissionCountersResetTenHoursAfterTheLastReset) {
    struct Case {
        double hoursLater;
        bool reset;
    };
    // The due moment itself counts as due: 10 hours resets, 9.5 does not.
    for (const Case c : {Case{9.5, false}, Case{10, true}, Case{30, true}}) {
        SCOPED_TRACE(c.hoursLater);
        clock.Set(DateTime::FromParts(2026, 3, 2, 10));
        prefs->SetString(GameManager::GAME_DATA_KEY, "");
        GameManager& gm = StartApp();
        // Three different values, so that counters mixed up with each other would show.
        gm.GameData.TotalBingoCount = 3;
        gm.GameData.TotalLuckyWheelCount = 2;
        gm.GameData.TotalLuckySpinCount = 1;
        gm.SaveGameData();
        const DateTime due = gm.GameData.NextResetMissions;

        clock.Advance(TimeSpan::FromHours(c.hoursLater));
        const GameData& d = StartAndLoad().GameData;
        EXPECT_EQ(d.TotalBingoCount, c.reset ? 0 : 3);
        EXPECT_EQ(d.TotalLuckyWheelCount, c.reset ? 0 : 2);
        EXPECT_EQ(d.TotalLuckySpinCount, c.reset ? 0 : 1);
        // Missed periods are not made up. After 30 hours there is a single reset, and the next is
        // due at hour 40.
        EXPECT_EQ(d.NextResetMissions, c.reset ? clock.Now() + TimeSpan::FromHours(10) : due);
    }
}

TEST_F(GameManagerTest, AClockThatWentForwardAndBackDoesNotHoldTheResetsOff) {
    // Played once with the device clock in 2028, then the clock was put right.
    clock.Set(DateTime::FromParts(2028, 6, 1, 10));
    // This run stores due times in June 2028. Seen from March 2026 they lie more than two years
    // ahead, and merely waiting for them would stop both resets for that long.
    GameManager& future = StartApp();
    future.GameData.FreeTickets = 0;
    future.GameData.TotalBingoCount = 4;
    future.SaveGameData();

    clock.Set(DateTime::FromParts(2026, 3, 2, 10));
    // Must exist before the start below, which is when the messages are written.
    engine::LogCapture log;
    const GameData& d = StartAndLoad().GameData;
    EXPECT_EQ(d.NextResetFreeTicketsCounter, clock.Now() + TimeSpan::FromDays(1));
    EXPECT_EQ(d.NextResetMissions, clock.Now() + TimeSpan::FromHours(10));
    // One message for each timer that was pulled back: free tickets and missions.
    EXPECT_EQ(log.Count("further ahead than its period"), 2);
    EXPECT_EQ(nlohmann::json::parse(StoredRecord())["NextResetMissions"], "2026-03-02T20:00:00+00:00");

    // A period later the resets come as usual; a reset due within its period is left alone.
    clock.Advance(TimeSpan::FromDays(1));
    const GameData& next = StartAndLoad().GameData;
    EXPECT_EQ(next.FreeTickets, 20);
    EXPECT_EQ(next.TotalBingoCount, 0);
    log.Clear();
    StartAndLoad();
    // The start just before set both due times exactly one period ahead, and the clock has not
    // moved since. Exactly one period is still accepted; only more than that is corrected.
    EXPECT_EQ(log.Count("further ahead than its period"), 0);
}

TEST_F(GameManagerTest, EveryStartOnAnotherDayOfTheYearCountsADay) {
    clock.Set(DateTime::FromParts(2026, 3, 2, 10));
    StartAndLoad();  // the creation day adds nothing
    EXPECT_EQ(game->GameData.CashoutTasksDays, 1);

    clock.Set(DateTime::FromParts(2026, 3, 3, 8));
    for (int start = 0; start < 3; ++start) StartAndLoad();
    // Starts are counted, not distinct days: the creation day gave 1, and three starts on 3 March
    // make it 4.
    EXPECT_EQ(game->GameData.CashoutTasksDays, 4);

    // The same day of the year a year later counts as the creation day.
    clock.Set(DateTime::FromParts(2027, 3, 2, 12));
    // Only the day of the year is compared. 2 March is day 61 in both 2026 and 2027, as neither is
    // a leap year, so this start adds nothing.
    StartAndLoad();
    EXPECT_EQ(game->GameData.CashoutTasksDays, 4);
    EXPECT_EQ(StoredInt("CashoutTasksDays"), 4);
}

TEST_F(GameManagerTest, MissionCountersByIdAlwaysSave) {
    GameManager& gm = StartApp();
    gm.AddMissionBalance(MissionRewardID::BingoGame, 1);
    gm.AddMissionBalance(MissionRewardID::LuckyWheel, 2);
    gm.AddMissionBalance(MissionRewardID::LuckySpin, 3);
    EXPECT_EQ(gm.GetMissionBalance(MissionRewardID::BingoGame), 1);
    EXPECT_EQ(gm.GetMissionBalance(MissionRewardID::LuckyWheel), 2);
    EXPECT_EQ(gm.GetMissionBalance(MissionRewardID::LuckySpin), 3);
    EXPECT_EQ(StoredInt("TotalLuckySpinCount"), 3);

    gm.GameData.Gold = 9;  // not saved yet
    // An unknown id touches no counter and reads back as 0, but the call still saves, which
    // carries the unsaved Gold into storage.
    gm.AddMissionBalance(static_cast<MissionRewardID>(7), 5);
    EXPECT_EQ(gm.GetMissionBalance(static_cast<MissionRewardID>(7)), 0);
    EXPECT_EQ(StoredInt("Gold"), 9);

    gm.ResetMissionsBalances();
    EXPECT_EQ(StoredInt("TotalBingoCount"), 0);
    EXPECT_EQ(StoredInt("TotalLuckyWheelCount"), 0);
    EXPECT_EQ(StoredInt("TotalLuckySpinCount"), 0);
}

TEST_F(GameManagerTest, UnlockingAnOwnedThemeNeitherAddsNorSaves) {
    GameManager& gm = StartApp();
    gm.UnlockTheme(2);
    EXPECT_EQ(gm.GameData.UnlockedThemes, (std::vector<int>{0, 2}));
    EXPECT_EQ(StartApp().GameData.UnlockedThemes, (std::vector<int>{0, 2}));

    // The check above began a new run, so from here on the test works on game, the manager of that
    // run; gm belongs to the one before.
    game->GameData.Gold = 77;  // not saved yet
    game->UnlockTheme(2);
    EXPECT_EQ(game->GameData.UnlockedThemes, (std::vector<int>{0, 2}));
    // The unsaved 77 did not reach storage, so unlocking an owned theme returns before the save.
    EXPECT_EQ(StoredInt("Gold"), 0);
}

TEST_F(GameManagerTest, SelectingAThemeAlwaysSavesAndTellsTheListeners) {
    GameManager& gm = StartApp();
    int selections = 0;
    gm.OnThemeSelected += [&] { ++selections; };
    gm.SelectTheme(3);
    EXPECT_EQ(StoredInt("SelectedThemeID"), 3);

    gm.GameData.Gold = 5;  // not saved yet
    // Selecting the current theme again is not skipped as a repeated unlock is: it saves the whole
    // record and raises the event a second time.
    gm.SelectTheme(3);
    EXPECT_EQ(selections, 2);
    EXPECT_EQ(StoredInt("Gold"), 5);
}

TEST_F(GameManagerTest, CashIsShownWithTwoDecimalsInTheLocalesFormat) {
    // Amounts are whole hundredths, so 123456 becomes 1234.56, with no separator between
    // thousands. The -1 case guards the sign: -1 / 100 is 0 in integer arithmetic, which would
    // lose the minus if the parts were printed separately.
    const std::pair<int, const char*> english[] = {{1, "0.01"},     {5, "0.05"},      {0, "0.00"},
                                                   {250, "2.50"},   {-150, "-1.50"},  {-1, "-0.01"},
                                                   {5000, "50.00"}, {123456, "1234.56"}};
    for (const auto& [value, text] : english) {
        EXPECT_EQ(GameManager::GetCashValueFormatted(value, true), text) << value;
        EXPECT_EQ(GameManager::GetCashValueFormatted(value, false), text) << value;
    }
    // The locale is looked up on each call, so the change takes effect without a new start.
    localization.SetLocale("ru");
    EXPECT_EQ(GameManager::GetCashValueFormatted(250, false), "2,50");
    EXPECT_EQ(GameManager::GetCashValueFormatted(123456, false), "1234,56");
}

TEST_F(GameManagerTest, FeaturesOpenAtTheirUnlockValues) {
    GameManager& gm = StartApp();
    // A reference to the live data, so the checks see each edit at once and nothing has to be
    // saved.
    GameData& d = gm.GameData;
    d.BalanceUnlockLevel = 5;
    d.GiveawayUnlockLevel = 3;
    d.PiggyUnlockValue = 2;

    d.Level = 2;
    d.PiggyValue = 1;
    EXPECT_FALSE(gm.IsGiveawayUnlockCompleted());
    EXPECT_FALSE(gm.IsBalancesUnlockCompleted());
    EXPECT_FALSE(gm.IsPiggyBankUnlockCompleted());

    // Exactly at the giveaway and piggy thresholds, which shows that reaching the value is enough.
    // The balances still wait for level 5, as the two level limits are independent.
    d.Level = 3;
    d.PiggyValue = 2;
    EXPECT_TRUE(gm.IsGiveawayUnlockCompleted());
    EXPECT_FALSE(gm.IsBalancesUnlockCompleted());
    EXPECT_TRUE(gm.IsPiggyBankUnlockCompleted());

    d.Level = 5;
    EXPECT_TRUE(gm.IsBalancesUnlockCompleted());
}

}  // namespace
