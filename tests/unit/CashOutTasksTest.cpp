// Cash-out tasks: the videos and days bars once the balances are open, the level tasks
// before, each claimed once through the double-reward offer and remembered across app
// runs, and the play button that starts a one-card game from the hub.
#include <gtest/gtest.h>

#include "CashOutFixture.h"

namespace {

using bingo::RewardID;
using bingo::UIPanelID;

class CashOutTasksTest : public CashOutFixture {
protected:
    // Below the balances' unlock level, with one cash task (250 for level 10) and one
    // coins task (700 for level 10).
    void LevelTasksPlayer(int level) {
        OnHub(1234, level, [](bingo::GameData& d) {
            d.BalanceUnlockLevel = 20;
            d.FCashRewards = std::vector<bingo::TaskItemData>{{250, 10}};
            d.FGoldRewards = std::vector<bingo::TaskItemData>{{700, 10}};
        });
    }
    void KeepLevelTasks(int level) {
        Restart([level](bingo::GameData& d) {
            d.BalanceUnlockLevel = 20;
            d.Level = level;
        });
    }
    float Fill(const std::string& path) const { return Node(path)->GetComponent<engine::Image>()->fillAmount; }
    bool Pulsing() { return Tasks().Tasks().at(0)->IsPulsing(); }
    const std::string kTask = "CashOutTasks/FakeTasksRoot/Task0/";
};

TEST_F(CashOutTasksTest, VideoAndDaysBarsStopAtTheirTargets) {
    struct Case {
        int videos, days;
        std::string videoText;
        float videoFill;
        std::string daysText;
        float daysFill;
    };
    const Case cases[] = {
        {12, 1, "12/50", 0.24f, "1/7", 1.f / 7},
        {80, 9, "50/50", 1.f, "7/7", 1.f},
        {0, 7, "0/50", 0.f, "7/7", 1.f},
    };
    OnHub(0);
    ASSERT_TRUE(game->IsBalancesUnlockCompleted());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.videoText + " " + c.daysText);
        game->GameData.TotalRewardedAdViewed = c.videos;
        game->GameData.CashoutTasksDays = c.days;
        Open(UIPanelID::CashOutTasks, {false});
        EXPECT_TRUE(Node("CashOutTasks/NormalWindowRoot")->ActiveSelf());
        EXPECT_FALSE(Node("CashOutTasks/FakeWindowRoot")->ActiveSelf());
        EXPECT_EQ(TextOf("CashOutTasks/VideoTasksProgressText"), c.videoText);
        EXPECT_FLOAT_EQ(Fill("CashOutTasks/VideoTasksProgressForeground"), c.videoFill);
        EXPECT_EQ(TextOf("CashOutTasks/DaysTasksProgressText"), c.daysText);
        EXPECT_FLOAT_EQ(Fill("CashOutTasks/DaysTasksProgressForeground"), c.daysFill);
        Close(UIPanelID::CashOutTasks);
    }
    // The button there only says what the screen is.
    Open(UIPanelID::CashOutTasks, {false});
    ASSERT_TRUE(Tap("CashOutTasks/CashOutButton"));
    Seconds(0.5);
    EXPECT_EQ(TipText(), "A reward display: nothing is paid out");
    EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::CashOutTasks));
}

TEST_F(CashOutTasksTest, LevelTaskWaitsThenPulsesThenStaysClaimedAcrossAppRuns) {
    LevelTasksPlayer(4);
    ASSERT_TRUE(Tap("Main/CashBalans"));
    Seconds(0.5);
    EXPECT_TRUE(Node("CashOutTasks/FakeWindowRoot")->ActiveSelf());
    EXPECT_EQ(TextOf("CashOutTasks/FakeBalanceText"), "0.00");
    EXPECT_EQ(TextOf(kTask + "FakeTaskTitle"), "Complete level “10”");
    EXPECT_EQ(TextOf(kTask + "FakeTaskProgressText"), "4/10");
    EXPECT_FLOAT_EQ(Fill(kTask + "FakeTaskProgressForeground"), 0.4f);
    EXPECT_FALSE(Interactable(kTask + "GiftButton"));
    EXPECT_FALSE(Pulsing());

    KeepLevelTasks(12);
    Open(UIPanelID::CashOutTasks, {false});
    EXPECT_EQ(TextOf(kTask + "FakeTaskProgressText"), "10/10");
    EXPECT_FLOAT_EQ(Fill(kTask + "FakeTaskProgressForeground"), 1.f);
    EXPECT_TRUE(Interactable(kTask + "GiftButton"));
    EXPECT_TRUE(Pulsing());
    ASSERT_TRUE(Tap(kTask + "GiftButton"));
    auto* offer = dynamic_cast<bingo::DoubleRewardPanel*>(ui->GetPanel(UIPanelID::DoubleReward));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->Reward(), RewardID::Cash);
    EXPECT_EQ(offer->Count(), 250);
    // The task is taken when the offer is answered.
    EXPECT_TRUE(game->GameData.CashRewardsCompleted.empty());
    Seconds(2.5);
    ASSERT_TRUE(Tap("DoubleReward/ClaimButton"));
    Seconds(12);
    EXPECT_FALSE(Interactable(kTask + "GiftButton"));
    EXPECT_FALSE(Pulsing());
    EXPECT_EQ(Node(kTask + "GiftButton")->rect.localScale.x, 1);
    EXPECT_EQ(game->GameData.CashRewardsCompleted, std::vector<int>{0});
    EXPECT_TRUE(game->GameData.GoldRewardsCompleted.empty());

    KeepLevelTasks(12);
    Open(UIPanelID::CashOutTasks, {false});
    EXPECT_FALSE(Interactable(kTask + "GiftButton"));
    EXPECT_FALSE(Pulsing());
    // The coins list is its own: its task is still to claim, and the balance is in coins.
    Close(UIPanelID::CashOutTasks);
    Open(UIPanelID::CashOutTasks, {true});
    EXPECT_EQ(TextOf("CashOutTasks/FakeBalanceText"), "1234");
    EXPECT_EQ(TextOf(kTask + "RewardText"), "+700");
    EXPECT_TRUE(Interactable(kTask + "GiftButton"));
}

TEST_F(CashOutTasksTest, AClaimPaysOnceWhateverTheTapsAndTheAds) {
    for (const char* policy : {"fill", "nofill", "late:2", "fail-display", "early-close"}) {
        SCOPED_TRACE(policy);
        ads = std::make_unique<engine::SimulatedAdNetwork>(engine::ParseAdPolicy(policy), true);
        context.ads = ads.get();
        adsManager = std::make_unique<bingo::AdsManager>();
        adsManager->Start();
        NewAppRun(false);
        RegisterPanels();
        OnHub(0, 12, [](bingo::GameData& d) {
            d.BalanceUnlockLevel = 20;
            d.FCashRewards = std::vector<bingo::TaskItemData>{{250, 10}, {400, 11}, {900, 12}};
        });
        Open(UIPanelID::CashOutTasks, {false});
        // A quick second tap opens no second offer.
        ASSERT_TRUE(Tap("CashOutTasks/Task0/GiftButton"));
        Tap("CashOutTasks/Task0/GiftButton");
        Seconds(2.5);
        EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::DoubleReward));
        ASSERT_TRUE(Tap("DoubleReward/ClaimButton"));
        EXPECT_EQ(game->GameData.CashRewardsCompleted, std::vector<int>{0});
        input.Back();  // during the flight: no second grant, no lost one
        Seconds(12);
        EXPECT_EQ(game->GameData.Cash, 250);
        EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::DoubleReward));

        // Later claims go through an interstitial, whatever the network does with it. A back
        // press before the offer's close button has faded in leaves the offer up.
        ASSERT_TRUE(Tap("CashOutTasks/Task1/GiftButton"));
        Seconds(0.5);
        input.Back();
        Seconds(2);
        ASSERT_TRUE(ui->IsPanelShowing(UIPanelID::DoubleReward));
        ASSERT_TRUE(Tap("DoubleReward/ClaimButton"));
        Tap("DoubleReward/ClaimButton");
        Seconds(15);
        EXPECT_EQ(game->GameData.Cash, 650);
        EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::DoubleReward));

        // Backing out of the offer forfeits it: the task stays claimed and pays nothing.
        ASSERT_TRUE(Tap("CashOutTasks/Task2/GiftButton"));
        Seconds(2.5);
        input.Back();
        Seconds(15);
        EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::DoubleReward));
        EXPECT_EQ(game->GameData.Cash, 650);
        EXPECT_EQ(game->GameData.CashRewardsCompleted, (std::vector<int>{0, 1, 2}));
        EXPECT_FALSE(Interactable("CashOutTasks/Task2/GiftButton"));
        EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::CashOutTasks));
    }
}

TEST_F(CashOutTasksTest, PlayButtonClosesTheScreenAndStartsAOneCardGame) {
    LevelTasksPlayer(2);
    game->GameData.BingoTickets = 10;
    ASSERT_TRUE(Tap("Main/PlugButton"));
    ASSERT_TRUE(Tap("Main/PlugButton"));
    Seconds(0.5);
    ASSERT_EQ(TextOf("Main/CurrentModeNumber"), "4");
    ASSERT_TRUE(Tap("Main/CoinsBalans"));
    Seconds(0.5);
    ASSERT_TRUE(Tasks().IsFromCoinsBalance());
    ASSERT_TRUE(Tap("CashOutTasks/FakeCashOutButton"));
    Seconds(1);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::CashOutTasks));
    const PanelEvent* shown = LastShown(UIPanelID::Game);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::any_cast<bingo::TicketsCountMode>(shown->args.at(0)), bingo::TicketsCountMode::One);
    EXPECT_EQ(game->GameData.BingoTickets, 9);
    EXPECT_EQ(TextOf("Main/CurrentModeNumber"), "1");
}

}  // namespace
