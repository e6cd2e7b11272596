/*
 * Drives the end-of-game summary through a real panel and checks what it lists, how its numbers
 * count up and what it tells the game. Each listing test takes a snapshot of the balances, credits
 * rewards, then shows the summary with the snapshot, so a row is the gain since then. The button
 * test instead follows a tap, through the more-tickets pop-up when tickets run short, to the
 * single message recorded in gameMessages and the ticket count left in storage.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "RewardsFixture.h"

using bingo::RewardID;
using bingo::TicketsCountMode;
using bingo::UIPanelID;

namespace {

class RewardsSummaryTest : public RewardsFixture {
protected:
    // Reads the kinds numbered 0 to 17. Take the snapshot before crediting anything, because a
    // gain is measured against it.
    std::map<RewardID, int> Balances() const {
        std::map<RewardID, int> m;
        for (int i = 0; i < 18; ++i) m[static_cast<RewardID>(i)] = game->GetRewardValue(static_cast<RewardID>(i));
        return m;
    }
    // Passing the current balances as the start leaves no gains to list, which suits tests that
    // only need the buttons.
    void ShowSummary(const std::map<RewardID, int>& start) {
        ui->ShowPanel(UIPanelID::RewardsSummary, {start});
        Seconds(1);  // the rows have counted up
    }
    // The listed rows, top to bottom, as "picture value".
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        engine::Node* content = Node("RewardsSummary/ContentRoot");
        for (int i = 0; i < content->ChildCount(); ++i) {
            engine::Node* row = content->Child(i);
            // Destroyed or inactive children can still sit under the content node, so they are
            // skipped to leave only the rows of the current show.
            if (row->IsDestroyed() || !row->ActiveSelf()) continue;
            rows.push_back(row->Find("Icon")->GetComponent<engine::Image>()->sprite + " " +
                           row->Find("Value")->GetComponent<engine::Text>()->text);
        }
        return rows;
    }
    // Expects exactly one message, so gameMessages must be cleared between answers. The size
    // assertion also guards the indexing below it.
    void ExpectGameTold(TicketsCountMode mode, bool playAgain) {
        ASSERT_EQ(gameMessages.size(), 1u);
        EXPECT_EQ(gameMessages[0].from, UIPanelID::RewardsSummary);
        EXPECT_EQ(bingo::ArgAt<TicketsCountMode>(gameMessages[0].args, 0), mode);
        EXPECT_EQ(bingo::ArgAt<bool>(gameMessages[0].args, 1), playAgain);
    }
};

TEST_F(RewardsSummaryTest, ListsGainsBiggestFirstWithoutTheLevelAndRebuildsOnEveryShow) {
    InGame(5);
    const auto start = Balances();
    game->AddBalance(RewardID::BingoTicket, 1, true);
    game->AddBalance(RewardID::Cash, 50, true);
    game->AddBalance(RewardID::Gold, 200, true);
    game->AddBalance(RewardID::Level, 1, true);
    game->AddBalance(RewardID::Key, -1, true);  // spent, not earned
    ShowSummary(start);
    // Order follows the raw amounts, not the printed ones: cash gained 50, shown as 0.50, and
    // still ranks above 1 ticket.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"art/coin_stack.svg 200", "art/cash_stack.svg 0.50", "art/ticket.svg 1"}));
    EXPECT_FLOAT_EQ(Node("RewardsSummary/ScrollRect")->GetComponent<engine::ScrollRect>()->VerticalNormalizedPosition(), 1);

    ui->HidePanel(UIPanelID::RewardsSummary);
    Seconds(0.5);
    // A fresh snapshot already holds the first round's gains, so only the 2 keys may appear; any
    // older row left behind would fail the comparison.
    const auto second = Balances();
    game->AddBalance(RewardID::Key, 2, true);
    ShowSummary(second);
    Frames(1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"art/key.svg 2"}));
}

TEST_F(RewardsSummaryTest, RowsCountUpFromZeroToTheExactGainsWithoutCreditingAnything) {
    InGame(5);
    const auto start = Balances();
    game->AddBalance(RewardID::Gold, 2100, true);
    game->AddBalance(RewardID::Cash, 250, true);
    // Taken after the credits: the summary only displays gains already in the balances, so these
    // must not move while it counts or after it closes.
    const auto credited = Balances();
    ui->ShowPanel(UIPanelID::RewardsSummary, {start});
    Frames(1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"art/coin_stack.svg 0", "art/cash_stack.svg 0.00"}));
    Seconds(0.45);
    // About 0.45 seconds in, the count must be strictly between 0 and 2100; half a second later it
    // must be exact.
    const std::vector<std::string> halfway = Rows();
    ASSERT_EQ(halfway.size(), 2u);
    const int gold = std::stoi(halfway[0].substr(halfway[0].find(' ') + 1));
    EXPECT_GT(gold, 0);
    EXPECT_LT(gold, 2100);
    Seconds(0.5);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"art/coin_stack.svg 2100", "art/cash_stack.svg 2.50"}));
    EXPECT_EQ(Balances(), credited);

    // Closed while counting, the next show counts its own rows from zero again.
    ui->HidePanel(UIPanelID::RewardsSummary);
    Seconds(0.5);
    ui->ShowPanel(UIPanelID::RewardsSummary, {start});
    Seconds(0.3);
    ui->HidePanel(UIPanelID::RewardsSummary);
    Seconds(1);
    EXPECT_EQ(Balances(), credited);
}

TEST_F(RewardsSummaryTest, EqualGainsListTheLaterKindFirst) {
    const std::map<RewardID, int> start{{RewardID::Macbook, 0}, {RewardID::Gold, 0}, {RewardID::Key, 0}};
    const std::map<RewardID, int> now{{RewardID::Macbook, 3}, {RewardID::Gold, 3}, {RewardID::Key, 1}};
    // Calls the ordering directly, without a panel. Gold and Macbook tie at 3, and the order of
    // the literals above cannot matter since a std::map sorts by key.
    const auto rows = bingo::RewardsSummaryPanel::Gains(start, now);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].first, RewardID::Gold);
    EXPECT_EQ(rows[1].first, RewardID::Macbook);
    EXPECT_EQ(rows[2].first, RewardID::Key);
}

TEST_F(RewardsSummaryTest, PlayAgainTakesTicketsOrAsksForMoreAndAnswersTheGame) {
    struct Case {
        const char* name;
        int tickets;
        const char* button;
        bool asksForMore;
        bool claims;  // in the more-tickets panel: claim (true) or close (false)
        int ticketsAfter;
        TicketsCountMode mode;
        bool playAgain;
    };
    // With one ticket, a claim paying 3 gives 1 + 3 - 2 = 2. Refusing the offer or closing the
    // summary leaves the tickets alone and answers One with false.
    const Case cases[] = {
        {"two with enough", 5, "PlayTwoTicketsButton", false, false, 3, TicketsCountMode::Two, true},
        {"four with enough", 4, "PlayFourTicketsButton", false, false, 0, TicketsCountMode::Four, true},
        {"two with one ticket", 1, "PlayTwoTicketsButton", true, true, 2, TicketsCountMode::Two, true},
        {"four with none", 0, "PlayFourTicketsButton", true, true, 0, TicketsCountMode::Four, true},
        {"four with three, refused", 3, "PlayFourTicketsButton", true, false, 3, TicketsCountMode::One, false},
        {"close", 9, "CloseButton", false, false, 9, TicketsCountMode::One, false},
    };
    InGame(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameMessages.clear();
        game->GameData.BingoTickets = c.tickets;
        game->SaveGameData();
        ShowSummary(Balances());
        ASSERT_TRUE(Tap(std::string("RewardsSummary/") + c.button));
        EXPECT_EQ(Showing(UIPanelID::GetMoreTickets), c.asksForMore);
        if (c.asksForMore) {
            // The game hears nothing until the player has claimed or refused.
            EXPECT_TRUE(gameMessages.empty());
            EXPECT_EQ(TextOf("GetMoreTickets/CounterText").empty(), false);
            ASSERT_TRUE(Tap(c.claims ? "GetMoreTickets/ClaimButton" : "GetMoreTickets/CloseButton"));
            if (c.claims) WatchAd();
        }
        Seconds(0.5);
        ExpectGameTold(c.mode, c.playAgain);
        EXPECT_FALSE(Showing(UIPanelID::RewardsSummary));
        EXPECT_FALSE(Showing(UIPanelID::GetMoreTickets));
        // Reads the saved data rather than the live object, so the new count must have been
        // written to storage too.
        EXPECT_EQ(Stored().BingoTickets, c.ticketsAfter);
    }
}

}  // namespace
