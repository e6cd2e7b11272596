// Daily calendar: the cycle that starts at the first open, days unlocking one a day and
// taken once after a rewarded video, the today marker and its unlock watch, the cloaked
// prizes, stored calendars that cannot be used, and a claim that pays once whatever the
// ad network, the back button or a second tap do.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "FeaturePanelFixture.h"
#include "engine/Json.h"
#include "panels/dailyreward/DailyRewardPanel.h"

namespace {

using bingo::DailyRewardPanel;
using bingo::DailyRewardSavableData;
using bingo::RewardID;
using bingo::UIPanelID;
using engine::TimeSpan;

class DailyRewardTest : public FeaturePanelFixture {
public:
    DailyRewardTest() : FeaturePanelFixture({{UIPanelID::DailyReward, true, DailyRewardPanel::Template}}) {}

    // A player past the guide on the hub, the ads loaded.
    void OnHub() {
        OpenHubAfterGuide(3);
        Seconds(1);
    }
    void OpenCalendar() {
        ASSERT_TRUE(Tap("Main/DailyRewardButton"));
        Seconds(0.5);
    }
    void CloseCalendar() {
        ASSERT_TRUE(Tap("DailyReward/CloseButton"));
        Seconds(0.5);
    }
    static std::string Day(int i, const std::string& part = "") {
        return "DailyReward/DailyRewardItem" + std::to_string(i) + (part.empty() ? "" : "/" + part);
    }
    bool Active(const std::string& path) const { return Node(path)->ActiveInHierarchy(); }
    std::string Marker(int day) const {
        return Active(Day(day, "ClaimedIcon")) ? Node(Day(day, "ClaimedIcon"))->GetComponent<engine::Image>()->sprite
                                               : "none";
    }
    DailyRewardSavableData Stored() const {
        DailyRewardSavableData d;
        engine::json::Read(prefs->GetString(DailyRewardPanel::DAILY_REWARD_DATA_KEY, ""), d);
        return d;
    }
    DailyRewardPanel& Panel() { return *dynamic_cast<DailyRewardPanel*>(ui->GetPanel(UIPanelID::DailyReward)); }
    // Taps a day and lets its video play out.
    void TakeDay(int day) {
        ASSERT_TRUE(Tap(Day(day)));
        WatchAd();
    }
    void WatchAd() { Seconds(7); }
};

TEST_F(DailyRewardTest, FirstOpenStartsACycleAndTwoDaysLaterDaysTwoAndThreeAreBothTakenWhileTodayStays) {
    OnHub();
    OpenCalendar();
    const engine::DateTime opened = clock.Now();
    EXPECT_EQ(TextOf(Day(0, "Title")), "Today");
    EXPECT_EQ(Marker(0), "art/ad_play.svg");
    EXPECT_TRUE(Active(Day(0, "LightRoot")));
    for (int i = 1; i < 7; ++i) {
        EXPECT_EQ(TextOf(Day(i, "Title")), "Day " + std::to_string(i + 1));
        EXPECT_EQ(Marker(i), "none") << i;
        EXPECT_FALSE(Active(Day(i, "LightRoot"))) << i;
    }
    const DailyRewardSavableData first = Stored();
    ASSERT_EQ(first.DailyRewardItemsData.size(), 7u);
    EXPECT_EQ(first.CurrentIndex, 0);
    for (int i = 0; i < 7; ++i)
        EXPECT_LT((first.DailyRewardItemsData[i].NextUnlockTime - (opened + TimeSpan::FromDays(i))).TotalSeconds(), 1);
    CloseCalendar();

    clock.Advance(TimeSpan::FromDays(2));
    Seconds(1.5);  // the hub's free-ticket countdown pays what came due meanwhile
    OpenCalendar();
    EXPECT_EQ(TextOf(Day(0, "Title")), "Today");
    for (int i : {1, 2}) EXPECT_EQ(Marker(i), "art/ad_play.svg") << i;
    EXPECT_EQ(Marker(3), "none");

    const int gold = game->GameData.Gold, tickets = game->GameData.BingoTickets;
    TakeDay(2);  // in either order
    TakeDay(1);
    EXPECT_EQ(game->GameData.Gold, gold + 250);
    EXPECT_EQ(game->GameData.BingoTickets, tickets + 3);
    for (int i : {1, 2}) {
        EXPECT_EQ(TextOf(Day(i, "Title")), "Claimed") << i;
        EXPECT_EQ(Marker(i), "art/check.svg") << i;
    }
    EXPECT_EQ(TextOf(Day(0, "Title")), "Today");
    const DailyRewardSavableData stored = Stored();
    EXPECT_EQ(stored.CurrentIndex, 0);
    EXPECT_TRUE(stored.DailyRewardItemsData[1].IsClaimed && stored.DailyRewardItemsData[2].IsClaimed);
    EXPECT_FALSE(stored.DailyRewardItemsData[0].IsClaimed);
    EXPECT_LT((stored.NextUnlockTime - (clock.Now() + TimeSpan::FromDays(1))).TotalSeconds(), 8);
}

TEST_F(DailyRewardTest, LockedAndTakenDaysIgnoreTaps) {
    OnHub();
    OpenCalendar();
    TakeDay(0);
    const bingo::GameData before = game->GameData;
    for (int day : {0, 1, 6}) {
        SCOPED_TRACE(day);
        ASSERT_TRUE(Tap(Day(day)));
        EXPECT_EQ(TipText(), "");  // no video asked for
        WatchAd();
    }
    EXPECT_EQ(game->GameData.CashoutTasksVideos, before.CashoutTasksVideos);
    EXPECT_EQ(game->GameData.Gold, before.Gold);
    EXPECT_EQ(game->GameData.BingoTickets, before.BingoTickets);
    EXPECT_EQ(game->GameData.Keys, before.Keys);
}

TEST_F(DailyRewardTest, CloakedModeShowsAndGrantsTheAlternativePrize) {
    struct Case {
        bool cloaked;
        const char* value;
        RewardID id;
        int gain;
    };
    // Day 4 pays 1.00 Cash, or 300 Gold in cloaked mode; day 2 has no alternative.
    OnHub();
    for (const Case& c : {Case{false, "1.00", RewardID::Cash, 100}, Case{true, "300", RewardID::Gold, 300}}) {
        SCOPED_TRACE(c.cloaked);
        game->GameData.IsCloaced = c.cloaked;
        prefs->SetString(DailyRewardPanel::DAILY_REWARD_DATA_KEY, "");
        ui->ShowPanel(UIPanelID::DailyReward);  // the hub's button does nothing in cloaked mode
        Seconds(0.5);
        ui->HidePanel(UIPanelID::DailyReward);
        Seconds(0.5);
        clock.Advance(TimeSpan::FromDays(3));
        ui->ShowPanel(UIPanelID::DailyReward);
        Seconds(0.5);
        EXPECT_EQ(TextOf(Day(3, "RewardValue")), c.value);
        EXPECT_EQ(TextOf(Day(1, "RewardValue")), "3");
        EXPECT_EQ(Node(Day(3, "Icon"))->GetComponent<engine::Image>()->sprite,
                  configuration->GetBalanceItem(c.id).SecondIcon);
        const int before = game->GetRewardValue(c.id);
        TakeDay(3);
        EXPECT_EQ(game->GetRewardValue(c.id), before + c.gain);
        CloseCalendar();
    }
}

TEST_F(DailyRewardTest, AStoredCalendarThatCannotBeUsedIsKeptAsideAndANewCycleStarts) {
    const std::string seven =
        R"({"ID":10,"RewardValue":100},{"ID":10,"RewardValue":100},{"ID":10,"RewardValue":100},)"
        R"({"ID":10,"RewardValue":100},{"ID":10,"RewardValue":100},{"ID":10,"RewardValue":100},)";
    const char* shortList = R"({"CurrentIndex":1,"DailyRewardItemsData":[{"ID":10,"RewardValue":100,"IsClaimed":true}]})";
    const std::string longList = R"({"DailyRewardItemsData":[)" + seven + R"({"ID":10},{"ID":10}]})";
    const std::string unknownPrize = R"({"DailyRewardItemsData":[)" + seven + R"({"ID":99,"RewardValue":5}]})";
    const std::string cases[] = {"{not json", "[1,2,3]", R"({"CurrentIndex":"two"})", shortList, longList,
                                 unknownPrize, "{}"};
    OnHub();
    for (const std::string& bad : cases) {
        SCOPED_TRACE(bad);
        prefs->SetString(DailyRewardPanel::DAILY_REWARD_DATA_KEY, bad);
        engine::LogCapture log;
        OpenCalendar();
        int errors = 0;
        for (const auto& line : log.Lines()) errors += line.level == engine::LogLevel::Error;
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(prefs->GetString(DailyRewardPanel::DAILY_REWARD_DATA_UNREADABLE_KEY, ""), bad);
        const DailyRewardSavableData fresh = Stored();
        ASSERT_EQ(fresh.DailyRewardItemsData.size(), 7u);
        EXPECT_EQ(fresh.CurrentIndex, 0);
        for (const auto& e : fresh.DailyRewardItemsData) EXPECT_FALSE(e.IsClaimed);
        EXPECT_EQ(Marker(0), "art/ad_play.svg");
        CloseCalendar();
    }

    // A good calendar is read as stored: a day taken before is not paid again.
    OpenCalendar();
    TakeDay(0);
    CloseCalendar();
    engine::LogCapture log;
    const int gold = game->GameData.Gold;
    OpenCalendar();
    EXPECT_EQ(TextOf(Day(0, "Title")), "Claimed");
    TakeDay(0);
    EXPECT_EQ(game->GameData.Gold, gold);
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST_F(DailyRewardTest, WhileOpenTheWatchMovesTodayOnAndAfterTheLastDayANewCycleBegins) {
    OnHub();
    OpenCalendar();
    TakeDay(0);
    EXPECT_TRUE(Panel().IsUnlockWatchRunning());
    EXPECT_FALSE(Active("DailyReward/Window/Hint"));  // hidden while the watch runs

    clock.Advance(TimeSpan::FromDays(1));
    Seconds(1.5);
    EXPECT_FALSE(Panel().IsUnlockWatchRunning());
    EXPECT_TRUE(Active("DailyReward/Window/Hint"));
    EXPECT_EQ(Stored().CurrentIndex, 1);
    EXPECT_EQ(TextOf(Day(0, "Title")), "Claimed");
    EXPECT_EQ(TextOf(Day(1, "Title")), "Today");
    EXPECT_TRUE(Active(Day(1, "LightRoot")));
    CloseCalendar();

    // The last day's unlock moment passes while the calendar is open: a new cycle from then.
    DailyRewardSavableData last = Stored();
    last.CurrentIndex = 6;
    last.NextUnlockTime = clock.Now() + TimeSpan::FromSeconds(2);
    prefs->SetString(DailyRewardPanel::DAILY_REWARD_DATA_KEY, engine::json::Write(last));
    OpenCalendar();
    EXPECT_EQ(TextOf(Day(6, "Title")), "Today");
    Seconds(3);
    const DailyRewardSavableData next = Stored();
    EXPECT_EQ(next.CurrentIndex, 0);
    for (const auto& e : next.DailyRewardItemsData) EXPECT_FALSE(e.IsClaimed);
    EXPECT_EQ(TextOf(Day(0, "Title")), "Today");
    EXPECT_EQ(Marker(0), "art/ad_play.svg");
    EXPECT_EQ(Marker(1), "none");
    CloseCalendar();

    // A cycle whose every day was taken starts again at the first open after its next day.
    DailyRewardSavableData done = Stored();
    for (auto& e : done.DailyRewardItemsData) e.IsClaimed = true;
    done.CurrentIndex = 2;
    done.NextUnlockTime = clock.Now() - TimeSpan::FromHours(1);
    prefs->SetString(DailyRewardPanel::DAILY_REWARD_DATA_KEY, engine::json::Write(done));
    OpenCalendar();
    EXPECT_EQ(Stored().CurrentIndex, 0);
    EXPECT_EQ(Marker(0), "art/ad_play.svg");
}

// ------------------------------------------------------------------ one payment per claim

// What a player might do around one claim, whatever the ad network does.
struct ClaimCase {
    const char* policy;
    bool paid;  // the network lets a video reach its reward
};

class DailyClaimPaysOnce : public DailyRewardTest, public ::testing::WithParamInterface<ClaimCase> {
public:
    DailyClaimPaysOnce() { UseAdPolicy(GetParam().policy); }
};

TEST_P(DailyClaimPaysOnce, QuickSecondTapsBackAndReopeningNeverPayTwice) {
    OnHub();
    // Back at a different moment of each claim: right away, while the video loads or
    // plays, and after it; then the calendar is opened again and the day tapped again.
    for (double backAfter : {0.0, 2.5, 8.0}) {
        SCOPED_TRACE(backAfter);
        prefs->SetString(DailyRewardPanel::DAILY_REWARD_DATA_KEY, "");
        OpenCalendar();
        const int gold = game->GameData.Gold;
        ASSERT_TRUE(Tap(Day(0)));
        Tap(Day(0));  // a second finger before anything happened
        Seconds(backAfter);
        input.Back();
        Seconds(9 - backAfter);
        if (!ui->IsPanelShowing(UIPanelID::DailyReward)) OpenCalendar();
        Tap(Day(0));
        Seconds(9);
        const int gain = game->GameData.Gold - gold;
        EXPECT_EQ(gain, GetParam().paid ? 100 : 0);
        EXPECT_EQ(Stored().DailyRewardItemsData[0].IsClaimed, GetParam().paid);
        if (ui->IsPanelShowing(UIPanelID::DailyReward)) CloseCalendar();
    }
}

INSTANTIATE_TEST_SUITE_P(AdPolicies, DailyClaimPaysOnce,
                         ::testing::Values(ClaimCase{"fill", true}, ClaimCase{"late:3", true},
                                           ClaimCase{"nofill", false}, ClaimCase{"early-close", false},
                                           ClaimCase{"fail-display", false}),
                         [](const auto& info) {
                             std::string name = info.param.policy;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
