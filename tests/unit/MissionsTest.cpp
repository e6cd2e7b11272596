// Missions: rows from the mission table in their two lists with progress, claim and
// claimed states, the claim mark stored by the row's place in the hierarchy, the reset
// countdown and the 10-hour reset, and a claim through the double-reward offer that pays
// once whatever the ad network, the back button or a second tap do.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/Json.h"

#include "FeaturePanelFixture.h"
#include "panels/doublereward/DoubleRewardPanel.h"
#include "panels/missions/MissionsPanel.h"

namespace {

using bingo::MissionTaskItem;
using bingo::MissionsPanel;
using bingo::UIPanelID;
using engine::TimeSpan;

constexpr const char* kBingo = "Missions/BingoMissionContentRoot";
constexpr const char* kExtra = "Missions/ExtraMissionContentRoot";

class MissionsTest : public FeaturePanelFixture {
public:
    MissionsTest()
        : FeaturePanelFixture({{UIPanelID::Missions, true, MissionsPanel::Template},
                               {UIPanelID::DoubleReward, true, bingo::DoubleRewardPanel::Template}}) {}

    // A player past the guide on the hub with these mission counters, the ads loaded.
    void OnHub(int games, int wheels, int spins) {
        OpenHubAfterGuide(3);
        game->GameData.TotalBingoCount = games;
        game->GameData.TotalLuckyWheelCount = wheels;
        game->GameData.TotalLuckySpinCount = spins;
        game->SaveGameData();
        Seconds(1);
    }
    void OpenMissions() {
        ASSERT_TRUE(Tap("Main/MissionsButton"));
        Seconds(0.5);
    }
    void CloseMissions() {
        ui->HidePanel(UIPanelID::Missions);
        Seconds(0.5);
    }
    static std::string Row(const char* list, int i, const std::string& part = "") {
        return std::string(list) + "/MissionTaskItem" + std::to_string(i) + (part.empty() ? "" : "/" + part);
    }
    std::string Timer() const { return TextOf("Missions/ResetTimerText"); }
    int Mark(const std::string& key) const { return prefs->GetInt(key, 0); }
};

TEST_F(MissionsTest, RowsShowTitleRewardAndProgressClaimOrClaimed) {
    OnHub(0, 3, 1);
    prefs->SetInt("mission_item_1_2", 1);  // the third bingo mission was taken
    OpenMissions();
    struct Case {
        const char* list;
        int row;
        const char* title;
        const char* reward;
        const char* progress;
        bool claimable;
    };
    const Case cases[] = {
        {kBingo, 0, "Play 1 bingo game", "+200", "0/1", false},
        {kBingo, 1, "Spin the lucky wheel 3 times", "+500", "Claim", true},
        {kBingo, 2, "Play 5 bingo games", "+1.00", "Claimed", false},
        {kExtra, 0, "Take 3 lucky spins in the giveaway", "+1.50", "1/3", false},
        {kExtra, 1, "Spin the lucky wheel 10 times", "+2.00", "3/10", false},
        {kExtra, 2, "Play 15 bingo games", "+3000", "0/15", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Row(c.list, c.row));
        EXPECT_EQ(TextOf(Row(c.list, c.row, "Title")), c.title);
        EXPECT_EQ(TextOf(Row(c.list, c.row, "RewardValue")), c.reward);
        EXPECT_EQ(TextOf(Row(c.list, c.row, "ClaimButton/ProgressValue")), c.progress);
        EXPECT_EQ(Interactable(Row(c.list, c.row, "ClaimButton")), c.claimable);
    }
    EXPECT_EQ(Node(Row(kBingo, 1, "Icon"))->GetComponent<engine::Image>()->sprite,
              configuration->GetMissionIcon(bingo::MissionRewardID::LuckyWheel));
    EXPECT_EQ(Node(Row(kExtra, 0, "RewardIcon"))->GetComponent<engine::Image>()->sprite,
              configuration->GetBalanceItem(bingo::RewardID::Cash).SecondIcon);

    // Progress made elsewhere shows at the next open.
    CloseMissions();
    game->AddMissionBalance(bingo::MissionRewardID::BingoGame, 1);
    OpenMissions();
    EXPECT_EQ(TextOf(Row(kBingo, 0, "ClaimButton/ProgressValue")), "Claim");
}

TEST_F(MissionsTest, TheClaimMarkIsKeyedByTheRowsPlaceInTheHierarchy) {
    // The third row of a list that is the second child of its parent.
    engine::Node* parent = scene.Canvas()->AddChild("Lists");
    parent->AddChild("First");
    engine::Node* second = parent->AddChild("Second");
    MissionTaskItem* third = nullptr;
    for (int i = 0; i < 3; ++i) third = MissionTaskItem::Create(second, "Row" + std::to_string(i));
    EXPECT_EQ(third->Key(), "mission_item_1_2");

    // In the panel each list follows its heading; a claim opens the offer, and its answer
    // marks the row.
    OnHub(1, 0, 0);
    OpenMissions();
    auto& panel = *dynamic_cast<MissionsPanel*>(ui->GetPanel(UIPanelID::Missions));
    ASSERT_EQ(panel.MissionTasks().size(), configuration->MissionsData.size());
    EXPECT_EQ(panel.MissionTasks()[0]->Key(), "mission_item_1_0");
    EXPECT_EQ(panel.MissionTasks()[3]->Key(), "mission_item_3_0");
    ASSERT_TRUE(Tap(Row(kBingo, 0, "ClaimButton")));
    EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::DoubleReward));
    EXPECT_EQ(TextOf("DoubleReward/Window/ValueText"), "+200");
    EXPECT_EQ(Mark("mission_item_1_0"), 0);
    Seconds(2.5);
    ASSERT_TRUE(Tap("DoubleReward/Window/ClaimButton"));
    Seconds(14);
    EXPECT_EQ(Mark("mission_item_1_0"), 1);
    EXPECT_EQ(TextOf(Row(kBingo, 0, "ClaimButton/ProgressValue")), "Claimed");
    EXPECT_FALSE(Interactable(Row(kBingo, 0, "ClaimButton")));
}

TEST_F(MissionsTest, CountdownShowsTheTimeLeftAndTicksEverySecond) {
    OnHub(0, 0, 0);
    game->GameData.NextResetMissions = clock.Now() + TimeSpan::FromSeconds(2 * 3600 + 5 * 60 + 9.5);
    OpenMissions();
    EXPECT_EQ(Timer(), "RESET IN: 02:05:09");
    Seconds(1);
    EXPECT_EQ(Timer(), "RESET IN: 02:05:08");
    Seconds(60);
    EXPECT_EQ(Timer(), "RESET IN: 02:04:08");
}

TEST_F(MissionsTest, TheTenHourResetZeroesCountersAndClearsMarksWhenTheListOpensAfterIt) {
    OnHub(5, 3, 2);
    prefs->SetInt("mission_item_1_0", 1);
    prefs->SetInt("mission_item_3_1", 1);
    clock.Advance(TimeSpan::FromHours(10));  // the app stays open past the reset moment
    OpenMissions();
    const bingo::GameData& d = game->GameData;
    EXPECT_EQ(d.TotalBingoCount + d.TotalLuckyWheelCount + d.TotalLuckySpinCount, 0);
    EXPECT_EQ(Mark("mission_item_1_0"), 0);
    EXPECT_EQ(Mark("mission_item_3_1"), 0);
    EXPECT_EQ(TextOf(Row(kBingo, 0, "ClaimButton/ProgressValue")), "0/1");
    EXPECT_EQ(Timer(), "RESET IN: 10:00:00");
    bingo::GameData stored;
    engine::json::Read(StoredRecord(), stored);
    EXPECT_EQ(stored.NextResetMissions, d.NextResetMissions);
    EXPECT_EQ(stored.TotalBingoCount, 0);

    // Reached while the list is open, the countdown zeroes the counters and clears the marks.
    game->GameData.TotalBingoCount = 2;
    game->GameData.NextResetMissions = clock.Now() + TimeSpan::FromSeconds(1.5);
    prefs->SetInt("mission_item_1_0", 1);
    Seconds(2.5);
    EXPECT_EQ(game->GameData.TotalBingoCount, 0);
    EXPECT_EQ(Mark("mission_item_1_0"), 0);
    EXPECT_EQ(TextOf(Row(kBingo, 0, "ClaimButton/ProgressValue")), "0/1");
    EXPECT_GT(game->GameData.NextResetMissions, clock.Now() + TimeSpan::FromHours(9.9));
}

TEST_F(MissionsTest, AMissionTakenBeforeAResetAtTheAppsStartCanBeTakenAgainInTheNewPeriod) {
    OnHub(1, 0, 0);
    OpenMissions();
    ASSERT_TRUE(Tap(Row(kBingo, 0, "ClaimButton")));
    Seconds(0.5);
    ui->HidePanel(UIPanelID::DoubleReward);
    Seconds(1);
    CloseMissions();
    ASSERT_EQ(Mark("mission_item_1_0"), 1);

    // Opened again within the same period, the mission stays taken.
    OpenMissions();
    EXPECT_EQ(TextOf(Row(kBingo, 0, "ClaimButton/ProgressValue")), "Claimed");
    CloseMissions();

    // The next start of the app, past the reset moment, starts a new period; one more
    // game reaches the goal again.
    clock.Advance(TimeSpan::FromHours(11));
    game->OnLoadingEnd();
    Seconds(1);
    ASSERT_EQ(game->GameData.TotalBingoCount, 0);
    game->GameData.TotalBingoCount = 1;
    OpenMissions();
    EXPECT_EQ(Mark("mission_item_1_0"), 0);
    EXPECT_EQ(TextOf(Row(kBingo, 0, "ClaimButton/ProgressValue")), "Claim");
}

// ------------------------------------------------------------------ one payment per claim

class MissionClaimPaysOnce : public MissionsTest, public ::testing::WithParamInterface<const char*> {
public:
    MissionClaimPaysOnce() { UseAdPolicy(GetParam()); }
    bool RewardedVideosPay() const {
        const auto kind = ads->Policy().kind;
        return kind == engine::AdPolicy::Kind::Fill || kind == engine::AdPolicy::Kind::Late;
    }
};

TEST_P(MissionClaimPaysOnce, EveryWayThroughTheOfferPaysAtMostOnce) {
    OnHub(1, 0, 0);
    struct Case {
        const char* name;
        std::vector<const char*> taps;  // on the offer; "back" is the back button, "video" waits one out
        bool paysPlain;                 // pays whatever the network does
        bool paysWithVideo;             // pays only when a rewarded video reaches its reward
    };
    const Case cases[] = {
        {"claim twice", {"ClaimButton", "ClaimButton"}, true, false},
        {"claim then back", {"ClaimButton", "back"}, true, false},
        {"close then claim", {"CloseButton", "ClaimButton"}, false, false},
        {"back then claim", {"back", "ClaimButton"}, false, false},
        {"back during the video", {"ClaimMoreButton", "back"}, false, true},
        {"video then back", {"ClaimMoreButton", "video", "back"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->SetInt("mission_item_1_0", 0);
        OpenMissions();
        const int gold = game->GameData.Gold;
        ASSERT_TRUE(Tap(Row(kBingo, 0, "ClaimButton")));
        Tap(Row(kBingo, 0, "ClaimButton"));  // a second tap as the offer opens
        Seconds(2.5);                       // the offer's buttons have faded in
        for (const char* tap : c.taps) {
            if (std::string(tap) == "back")
                input.Back();
            else if (std::string(tap) == "video")
                Seconds(6);
            else if (Node("DoubleReward")->ActiveInHierarchy())
                Tap("DoubleReward/Window/" + std::string(tap));
            Seconds(0.2);
        }
        Seconds(14);
        if (ui->IsPanelShowing(UIPanelID::DoubleReward)) {  // a video that never paid leaves it open
            input.Back();
            Seconds(3);
        }
        const bool paid = c.paysPlain || (c.paysWithVideo && RewardedVideosPay());
        EXPECT_EQ(game->GameData.Gold - gold, paid ? 200 : 0);
        EXPECT_EQ(Mark("mission_item_1_0"), 1);
        EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::DoubleReward));
        // The row stays taken: tapping it again opens nothing.
        Tap(Row(kBingo, 0, "ClaimButton"));
        EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::DoubleReward));
        CloseMissions();
    }
}

INSTANTIATE_TEST_SUITE_P(AdPolicies, MissionClaimPaysOnce,
                         ::testing::Values("fill", "late:3", "nofill", "early-close", "fail-display"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
