/*
 * Drives the single reward panel through the game's UI, from showing a prize to claiming it by
 * video or closing it. Each test opens the hub, shows the panel with a reward, a count and
 * sometimes the panel it came from, then taps a button and lets time pass. Results are read from
 * three places: the panel's nodes, the game's balances and the messages sent to other panels.
 * Message counts run on through a whole test, so later checks include what earlier shows sent.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "RewardsFixture.h"
#include "panels/singlereward/SingleRewardPanel.h"

using bingo::GiveawayRandomRewardStep;
using bingo::PanelArgs;
using bingo::RewardID;
using bingo::UIPanelID;

namespace {

class SingleRewardTest : public RewardsFixture {
protected:
    // Registered in the constructor, so the panel is known before a test calls Start or Show.
    SingleRewardTest() {
        ui->RegisterPanel(UIPanelID::SingleReward, true, bingo::SingleRewardPanel::Template);
    }
    void Start(int level = 3) {
        OpenHubAfterGuide(level);
        OpenListeners();
    }
    // The arguments are the reward, its count and, optionally, the panel the prize came from. The
    // second that follows gives the panel time to open before anything is read or tapped.
    void Show(const PanelArgs& args) {
        ui->ShowPanel(UIPanelID::SingleReward, args);
        Seconds(1);
    }
    // Bar 0 belongs to the prize itself; the bars after it show other rewards.
    std::string Bar(int i) { return TextOf("SingleReward/GiftItem" + std::to_string(i) + "/ProgressValue"); }
    float Fill(int i) {
        return Node("SingleReward/GiftItem" + std::to_string(i) + "/ProgressForeground")
            ->GetComponent<engine::Image>()
            ->fillAmount;
    }
    bingo::SingleRewardPanel& Panel() {
        return *dynamic_cast<bingo::SingleRewardPanel*>(ui->GetPanel(UIPanelID::SingleReward));
    }
    // Starts at 1 to leave out the prize's own bar.
    std::vector<RewardID> OtherBars() {
        std::vector<RewardID> ids;
        for (std::size_t i = 1; i < Panel().GiftItems.size(); ++i) ids.push_back(Panel().GiftItems[i]->Reward());
        return ids;
    }
};

TEST_F(SingleRewardTest, AClaimedPieceMovesItsOwnBarOnAndTellsTheGiveaway) {
    Start();
    game->AddBalance(RewardID::Macbook, 3, true);
    // Read from the configuration, so the expected texts and fills hold whatever target is set.
    const int target = configuration->GetBalanceItem(RewardID::Macbook).Target;
    Show({RewardID::Macbook, 1});
    EXPECT_EQ(Bar(0), "3/" + std::to_string(target));
    EXPECT_FLOAT_EQ(Fill(0), 3.f / target);
    EXPECT_TRUE(Node("SingleReward/BottomFragmentsPanel")->ActiveSelf());

    ASSERT_TRUE(Tap("SingleReward/ClaimButton"));
    EXPECT_EQ(game->GameData.MACFragment, 3);  // nothing before the video has played
    WatchAd();
    EXPECT_TRUE(Showing(UIPanelID::SingleReward));  // the piece is still flying to its bar
    EXPECT_FALSE(Interactable("SingleReward/ClaimButton"));
    // A second tap during the flight must neither start another video nor grant another piece: the
    // stored count goes from 3 to 4, not 5.
    Tap("SingleReward/ClaimButton");
    EXPECT_FALSE(ads->IsShowing());
    Seconds(3);
    EXPECT_EQ(Stored().MACFragment, 4);
    EXPECT_EQ(Bar(0), "4/" + std::to_string(target));
    EXPECT_FLOAT_EQ(Fill(0), 4.f / target);
    EXPECT_EQ(CountMessages(UIPanelID::SingleReward, UIPanelID::Giveaway), 1);
    EXPECT_FALSE(Showing(UIPanelID::SingleReward));
    // The prize was shown without naming a source panel, so the wheel must hear nothing.
    EXPECT_EQ(CountMessages(UIPanelID::SingleReward, UIPanelID::LuckyWheel), 0);
}

TEST_F(SingleRewardTest, OtherBarsNeverRepeatThePrizeAndChangeBetweenShows) {
    Start();
    // Holds the lists as ordered, so the same rewards in another order count as a different
    // selection. Six shows must give at least two.
    std::set<std::vector<RewardID>> selections;
    for (int show = 0; show < 6; ++show) {
        Show({RewardID::TV, 1});
        const auto others = OtherBars();
        ASSERT_EQ(others.size(), Panel().GiftItems.size() - 1);
        EXPECT_EQ(Panel().GiftItems[0]->Reward(), RewardID::TV);
        std::set<RewardID> distinct(others.begin(), others.end());
        // A set drops duplicates, so equal sizes mean no reward appears on two bars.
        EXPECT_EQ(distinct.size(), others.size());
        EXPECT_EQ(distinct.count(RewardID::TV), 0u);
        selections.insert(others);
        ui->HidePanel(UIPanelID::SingleReward);
        Seconds(0.5);
    }
    EXPECT_GT(selections.size(), 1u);
}

TEST_F(SingleRewardTest, TicketsKeysAndLevelsShowAndGrantAsTheirKindNeeds) {
    struct Case {
        RewardID kind;
        int count;
        // Whether the strip of fragment bars is shown below the prize.
        bool strip;
        bool closesAtOnce;  // after the video, without the flight to the bar
    };
    const Case cases[] = {
        {RewardID::BingoTicket, 4, false, true},
        {RewardID::Key, 1, false, false},
        {RewardID::Level, 1, true, true},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Taken anew for each kind, so the check is on the increase and not on a starting balance.
        const int before = game->GetRewardValue(c.kind);
        Show({c.kind, c.count, UIPanelID::LuckyChest});
        EXPECT_EQ(Node("SingleReward/BottomFragmentsPanel")->ActiveSelf(), c.strip);
        ASSERT_TRUE(Tap("SingleReward/ClaimButton"));
        WatchAd();
        Seconds(0.5);
        EXPECT_EQ(game->GetRewardValue(c.kind), before + c.count);
        // Half a second after the video each kind has been granted, but the key's panel is still
        // up for its flight; tickets and levels have closed.
        EXPECT_EQ(Showing(UIPanelID::SingleReward), !c.closesAtOnce);
        Seconds(3);
        EXPECT_FALSE(Showing(UIPanelID::SingleReward));
    }
    EXPECT_EQ(CountMessages(UIPanelID::SingleReward, UIPanelID::Giveaway), 1);  // the key only
}

TEST_F(SingleRewardTest, ClosingGivesThePrizeUpAndOnlyAWheelPrizeAnswersTheWheel) {
    Start();
    const int before = game->GameData.LVBagFragment;
    Show({RewardID::LVBag, 1, UIPanelID::LuckyWheel});
    ASSERT_TRUE(Tap("SingleReward/CloseButton"));
    Seconds(2);
    EXPECT_FALSE(Showing(UIPanelID::SingleReward));
    // Closing without a claim still answers the wheel the prize came from.
    EXPECT_EQ(CountMessages(UIPanelID::SingleReward, UIPanelID::LuckyWheel), 1);

    Show({RewardID::LVBag, 1});  // a balloon prize right after a wheel prize
    ASSERT_TRUE(Tap("SingleReward/CloseButton"));
    Seconds(2);
    EXPECT_FALSE(Showing(UIPanelID::SingleReward));
    // Still 1 in total: the source of the previous show must not carry over to a prize that names
    // none.
    EXPECT_EQ(CountMessages(UIPanelID::SingleReward, UIPanelID::LuckyWheel), 1);
    EXPECT_EQ(Stored().LVBagFragment, before);
    EXPECT_EQ(CountMessages(UIPanelID::SingleReward, UIPanelID::Giveaway), 0);
}

// The step moves only when the arguments carry the extra marker: closing takes Show to Wait and
// claiming takes Wait to Completed. Without it both buttons leave the step as it was.
TEST_F(SingleRewardTest, TheGiveawaysRandomRewardStepsOnWithEitherButton) {
    struct Case {
        bool marker;
        const char* button;
        GiveawayRandomRewardStep before, after;
    };
    const Case cases[] = {
        {true, "CloseButton", GiveawayRandomRewardStep::Show, GiveawayRandomRewardStep::Wait},
        {true, "ClaimButton", GiveawayRandomRewardStep::Wait, GiveawayRandomRewardStep::Completed},
        {false, "CloseButton", GiveawayRandomRewardStep::Show, GiveawayRandomRewardStep::Show},
        {false, "ClaimButton", GiveawayRandomRewardStep::Wait, GiveawayRandomRewardStep::Wait},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.marker ? " marked" : ""));
        game->GameData.GiveawayRandomRewardStep = c.before;
        PanelArgs args{RewardID::IPad, 1, UIPanelID::Giveaway};
        // Goes in as a fourth value, after the reward, the count and the source panel.
        if (c.marker) args.push_back(666);
        Show(args);
        ASSERT_TRUE(Tap(std::string("SingleReward/") + c.button));
        // Checked before the video is watched, so the step has to change on the tap itself.
        EXPECT_EQ(game->GameData.GiveawayRandomRewardStep, c.after);
        WatchAd();
        Seconds(3);
    }
}

}  // namespace
