/*
 * Plays through the panel that offers free tickets for a watched video. Open shows it on behalf of
 * a calling panel, and the tests then tap its buttons and let the simulated video run. They follow
 * the outcome in three places: the tickets and claims held, the panels showing, and the answer
 * that reaches the caller. That answer decides whether a game starts or ends.
 */
#include <gtest/gtest.h>

#include "RewardsFixture.h"

using bingo::PanelArgs;
using bingo::TicketsCountMode;
using bingo::UIPanelID;

namespace {

class GetMoreTicketsTest : public RewardsFixture {
protected:
    // The caller is the panel that will hear whether tickets were granted, and mode is the card
    // count it wants to play. The half second gives the panel time to open before a test taps it.
    void Open(UIPanelID caller, TicketsCountMode mode) {
        ui->ShowPanel(UIPanelID::GetMoreTickets, {caller, mode});
        Seconds(0.5);
    }
    std::string Counter() { return TextOf("GetMoreTickets/CounterText"); }
};

TEST_F(GetMoreTicketsTest, CounterShowsTodaysClaimsAndTheButtonWorksOnlyWhileAnyRemain) {
    struct Case {
        int freeTickets;
        bool claimable;
    };
    const Case cases[] = {{20, true}, {1, true}, {0, false}};
    InGame(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeTickets);
        game->GameData.FreeTickets = c.freeTickets;
        Open(UIPanelID::RewardsSummary, TicketsCountMode::Two);
        EXPECT_EQ(Counter(), "Free claims left today: " + std::to_string(c.freeTickets));
        EXPECT_EQ(Interactable("GetMoreTickets/ClaimButton"), c.claimable);
        Tap("GetMoreTickets/ClaimButton");
        // With no claims left the tap must not start a video, so the button is disabled in effect
        // and not only in looks.
        EXPECT_EQ(ads->IsShowing(), c.claimable);
        WatchAd();
        ui->HidePanel(UIPanelID::GetMoreTickets);
        Seconds(0.5);
    }
}

TEST_F(GetMoreTicketsTest, AGrantedClaimGivesThreeTicketsUsesOneClaimAndTellsTheHubWhichStartsTheGame) {
    // No tickets and seven claims, so one granted claim must leave six.
    OnHub(0, 7);
    Open(UIPanelID::Main, TicketsCountMode::Two);
    ASSERT_TRUE(Tap("GetMoreTickets/ClaimButton"));
    EXPECT_TRUE(Showing(UIPanelID::GetMoreTickets));  // nothing until the video has played
    EXPECT_EQ(game->GameData.BingoTickets, 0);
    WatchAd();
    EXPECT_FALSE(Showing(UIPanelID::GetMoreTickets));
    EXPECT_EQ(Stored().FreeTickets, 6);
    // The hub re-checks and starts a two-card game: 3 granted, 2 taken.
    EXPECT_EQ(Stored().BingoTickets, 1);
    ASSERT_TRUE(Showing(UIPanelID::Game));
}

TEST_F(GetMoreTicketsTest, ClosingOrAnUnwatchedVideoGrantsNothingAndClosingAnswersNo) {
    InGame(1, 5);
    // This network closes every video early, so no reward is earned. The context is pointed at it
    // before the new AdsManager is created and started, so that the manager works with this
    // network.
    ads = std::make_unique<engine::SimulatedAdNetwork>(engine::AdPolicy{engine::AdPolicy::Kind::EarlyClose}, true);
    context.ads = ads.get();
    adsManager = std::make_unique<bingo::AdsManager>();
    adsManager->Start();
    Seconds(1);
    // The summary has to be open, because it is the caller that receives the answer and ends the
    // game.
    ui->ShowPanel(UIPanelID::RewardsSummary, {std::map<bingo::RewardID, int>{}});
    Seconds(0.5);
    Open(UIPanelID::RewardsSummary, TicketsCountMode::Four);
    ASSERT_TRUE(Tap("GetMoreTickets/ClaimButton"));
    WatchAd();
    EXPECT_TRUE(Showing(UIPanelID::GetMoreTickets));
    EXPECT_EQ(game->GameData.FreeTickets, 5);
    EXPECT_EQ(game->GameData.BingoTickets, 1);
    EXPECT_TRUE(gameMessages.empty());

    ASSERT_TRUE(Tap("GetMoreTickets/CloseButton"));
    Seconds(0.5);
    EXPECT_FALSE(Showing(UIPanelID::GetMoreTickets));
    // The summary heard "not granted" and ended the game.
    ASSERT_EQ(gameMessages.size(), 1u);
    EXPECT_EQ(bingo::ArgAt<TicketsCountMode>(gameMessages[0].args, 0), TicketsCountMode::One);
    EXPECT_FALSE(bingo::ArgAt<bool>(gameMessages[0].args, 1));
    EXPECT_FALSE(Showing(UIPanelID::RewardsSummary));
    EXPECT_EQ(game->GameData.FreeTickets, 5);
}

TEST_F(GetMoreTicketsTest, SpentAllowanceComesBackAsTwentyAfterTheDailyReset) {
    InGame(0, 0);
    Open(UIPanelID::Main, TicketsCountMode::One);
    EXPECT_FALSE(Interactable("GetMoreTickets/ClaimButton"));
    const engine::DateTime reset = game->GameData.NextResetFreeTicketsCounter;

    struct Case {
        double hoursLater;
        int freeTickets;
    };
    // A start before the reset moment leaves the allowance spent; one after restores it.
    const Case cases[] = {{0, 0}, {25, 20}};
    // The clock is not put back between rounds, so the second start comes 25 hours after the
    // first, past the one-day period.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hoursLater);
        NewAppRun(true);
        RegisterRewardPanels();
        clock.Advance(engine::TimeSpan::FromHours(c.hoursLater));
        OpenHub([](bingo::GameData& d) { d.GuideStep = bingo::GuideStep::Completed; });
        EXPECT_EQ(game->GameData.FreeTickets, c.freeTickets);
        Open(UIPanelID::Main, TicketsCountMode::One);
        EXPECT_EQ(Counter(), "Free claims left today: " + std::to_string(c.freeTickets));
        EXPECT_EQ(Interactable("GetMoreTickets/ClaimButton"), c.freeTickets > 0);
    }
    // The restore also moved the due time on, so the next allowance is again a full period away.
    EXPECT_GT(game->GameData.NextResetFreeTicketsCounter, reset);
}

}  // namespace
