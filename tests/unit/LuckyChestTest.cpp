/*
 * Plays the chest panel through taps and virtual time, and checks what it deals, pays and shows. A
 * test picks the player level with Start, opens the panel with Show, reads the three prizes on
 * offer from Available, and spends keys on cards. Three keys open three of the six cards; a
 * watched video brings three new keys and a new deal. Prize panels and messages to the game are
 * read from the fixture's shared logs, so tests clear those before the step they count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "RewardsFixture.h"
#include "panels/luckychest/LuckyChestPanel.h"

using bingo::LuckyWheelReward;
using bingo::RewardID;
using bingo::UIPanelID;

namespace {

class LuckyChestTest : public RewardsFixture {
protected:
    LuckyChestTest() { ui->RegisterPanel(UIPanelID::LuckyChest, true, bingo::LuckyChestPanel::Template); }

    void Start(bool giveawayOpen) {
        InGame(0);
        // The level must be set before Show, because it decides whether the deal holds tickets or
        // pieces.
        game->GameData.Level = giveawayOpen ? game->GameData.GiveawayUnlockLevel : 1;
        game->SaveGameData();
    }
    void Show() {
        ui->ShowPanel(UIPanelID::LuckyChest);
        Seconds(0.5);
    }
    void Hide() {
        ui->HidePanel(UIPanelID::LuckyChest);
        Seconds(0.5);
    }
    bingo::LuckyChestPanel& Panel() {
        // The cast result is dereferenced without a check, so GetPanel must already return a chest
        // panel here.
        return *dynamic_cast<bingo::LuckyChestPanel*>(ui->GetPanel(UIPanelID::LuckyChest));
    }
    bool Active(const std::string& path) { return Node("LuckyChest/" + path)->ActiveInHierarchy(); }
    // Passing means the tap landed, not that the card opened: with no key left the same tap starts
    // the video. A failed assert leaves this helper only, and the test goes on.
    void OpenCard(int i) { ASSERT_TRUE(Tap("LuckyChest/Card" + std::to_string(i))); }
    static bool IsMoney(const LuckyWheelReward& r) {
        // Both ID and count must match, so 200 cash or 50 gold does not count as a money prize.
        return (r.ID == RewardID::Gold && r.Count == 200) || (r.ID == RewardID::Cash && r.Count == 50);
    }
    static bool IsPiece(const LuckyWheelReward& r) { return static_cast<int>(r.ID) <= 9; }
};

TEST_F(LuckyChestTest, LockedGiveawayDealsTwoMoneyPrizesAndFourTicketsAndPaysThemOut) {
    Start(false);
    for (int show = 0; show < 5; ++show) {
        SCOPED_TRACE(show);
        Show();
        EXPECT_TRUE(Active("TopPrizesFake"));
        EXPECT_FALSE(Active("TopPrizesNormal"));
        const auto set = Panel().Available();
        ASSERT_EQ(set.size(), 3u);
        int money = 0, tickets = 0;
        for (const auto& r : set) {
            money += IsMoney(r);
            tickets += r == LuckyWheelReward{RewardID::BingoTicket, 4, 10};
        }
        EXPECT_EQ(money, 2);
        EXPECT_EQ(tickets, 1);
        Hide();
    }

    Show();
    // A copy, so the expected prizes stay fixed while the cards are opened.
    const auto set = Panel().Available();
    const int gold = game->GameData.Gold, cash = game->GameData.Cash;
    int goldWon = 0, cashWon = 0;
    // The conditional picks which sum to add to. A ticket falls through to goldWon but adds 0, so
    // gold 200, tickets 4 and cash 50 give goldWon 200 and cashWon 50.
    for (const auto& r : set) (r.ID == RewardID::Gold ? goldWon : r.ID == RewardID::Cash ? cashWon : goldWon) += IsMoney(r) ? r.Count : 0;
    panelEvents.clear();
    for (int i = 0; i < 3; ++i) {
        OpenCard(i);
        // Cash is held in hundredths: 50 reads "+0.50", while 200 gold reads "+200".
        EXPECT_EQ(TextOf("LuckyChest/Card" + std::to_string(i) + "/ValueText"),
                  set[i].ID == RewardID::Cash ? "+0.50" : "+" + std::to_string(set[i].Count));
        if (i < 2) {
            // Keys go out from the highest number: card 0 turns off Key2, card 1 turns off Key1.
            // After the third card the whole KeysRoot is checked instead.
            EXPECT_FALSE(Active("KeysRoot/Key" + std::to_string(2 - i)));
        }
    }
    Seconds(3);
    EXPECT_EQ(game->GameData.Gold, gold + goldWon);
    EXPECT_EQ(game->GameData.Cash, cash + cashWon);
    // Money goes straight to the balance; the tickets are the one prize that opens a panel, which
    // is told to report back to the chest.
    ASSERT_EQ(CountShown(UIPanelID::SingleReward), 1);
    const auto& args = LastShown(UIPanelID::SingleReward)->args;
    EXPECT_EQ(bingo::ArgAt<RewardID>(args, 0), RewardID::BingoTicket);
    EXPECT_EQ(bingo::ArgAt<int>(args, 1), 4);
    EXPECT_EQ(bingo::ArgAt<UIPanelID>(args, 2), UIPanelID::LuckyChest);
    EXPECT_FALSE(Active("KeysRoot"));
    EXPECT_FALSE(Active("Hint"));  // no key left to use
    EXPECT_TRUE(Active("GetMoreKeysButton"));
    EXPECT_TRUE(Active("NoThanksButton"));
    EXPECT_FALSE(Active("ContinueButton"));

    gameMessages.clear();
    ASSERT_TRUE(Tap("LuckyChest/NoThanksButton"));
    Seconds(0.5);
    EXPECT_FALSE(Showing(UIPanelID::LuckyChest));
    ASSERT_EQ(gameMessages.size(), 1u);
    EXPECT_EQ(gameMessages[0].from, UIPanelID::LuckyChest);
}

TEST_F(LuckyChestTest, AClosedCardWithoutKeysStartsTheVideoAndTheLastCardBringsContinue) {
    Start(true);
    Show();
    for (int i = 0; i < 3; ++i) OpenCard(i);
    EXPECT_EQ(Panel().CurrentKeys(), 0);
    OpenCard(3);  // no key left: asks for the video instead of opening
    EXPECT_TRUE(ads->IsShowing());
    EXPECT_FALSE(Panel().Cards[3]->IsOpen());
    WatchAd();
    EXPECT_EQ(Panel().CurrentKeys(), 3);
    EXPECT_TRUE(Active("KeysRoot"));
    EXPECT_TRUE(Active("Hint"));
    EXPECT_FALSE(Active("GetMoreKeysButton"));
    // Opened cards stay open and cannot be tapped again.
    EXPECT_TRUE(Panel().Cards[0]->IsOpen());
    EXPECT_FALSE(Interactable("LuckyChest/Card0"));
    for (int i = 3; i < 6; ++i) OpenCard(i);
    EXPECT_TRUE(Active("ContinueButton"));
    EXPECT_FALSE(Active("GetMoreKeysButton"));
    EXPECT_FALSE(Active("NoThanksButton"));
    Seconds(3);
    // The prize panel is closed first, so that the tap can reach the chest's own button.
    ui->HidePanel(UIPanelID::SingleReward);
    Seconds(0.5);
    ASSERT_TRUE(Tap("LuckyChest/ContinueButton"));
    Seconds(0.5);
    EXPECT_FALSE(Showing(UIPanelID::LuckyChest));
    // Hiding resets the cards, so the next show starts with all six closed.
    for (auto* card : Panel().Cards) EXPECT_FALSE(card->IsOpen());
}

TEST_F(LuckyChestTest, PiecesNeverRepeatWithinAShowAndLeaveThePoolForTheRestOfTheRun) {
    Start(true);
    std::set<RewardID> firstDeals;  // pieces dealt before a more-keys deal
    for (int show = 0; show < 2; ++show) {
        SCOPED_TRACE(show);
        Show();
        EXPECT_TRUE(Active("TopPrizesNormal"));
        std::set<RewardID> dealt;
        for (int deal = 0; deal < 2; ++deal) {
            int pieces = 0, money = 0;
            for (const auto& r : Panel().Available()) {
                if (IsPiece(r)) {
                    ++pieces;
                    EXPECT_TRUE(dealt.insert(r.ID).second) << "piece dealt twice in one show";
                    // Only a first deal is recorded. If show 0 deals A, then more keys and B, A
                    // has left the pool but B has not, so B may come again in show 1.
                    if (deal == 0) {
                        EXPECT_EQ(firstDeals.count(r.ID), 0u) << "a removed piece came back";
                        firstDeals.insert(r.ID);
                    }
                }
                money += IsMoney(r);
            }
            EXPECT_EQ(pieces, 1);
            EXPECT_EQ(money, 2);
            for (int i = 0; i < 3; ++i) OpenCard(deal * 3 + i);
            if (deal == 0) {
                ASSERT_TRUE(Tap("LuckyChest/GetMoreKeysButton"));
                WatchAd();
            }
        }
        // Each more-keys deal took the piece dealt before it out of the pool for good.
        EXPECT_EQ(Panel().PuzzlePool().size(), 10u - (show + 1));
        Seconds(3);
        ui->HidePanel(UIPanelID::SingleReward);
        Hide();
    }
}

TEST_F(LuckyChestTest, AnEmptiedPoolDealsTheZeroRecordThatGrantsNothing) {
    Start(true);
    // Each round buys keys once, which removes one piece; ten rounds use up the ten pieces.
    for (int show = 0; show < 10; ++show) {
        Show();
        for (int i = 0; i < 3; ++i) OpenCard(i);
        ASSERT_TRUE(Tap("LuckyChest/GetMoreKeysButton"));
        WatchAd();
        Seconds(1);
        ui->HidePanel(UIPanelID::SingleReward);
        Hide();
    }
    ASSERT_TRUE(Panel().PuzzlePool().empty());
    Show();
    const auto set = Panel().Available();
    // With no piece left, its slot is filled by a record with count 0, and the two money prizes
    // stay as before.
    EXPECT_EQ(std::count(set.begin(), set.end(), LuckyWheelReward{RewardID::Macbook, 0, 0}), 1);
    EXPECT_EQ(std::count_if(set.begin(), set.end(), IsMoney), 2);
}

}  // namespace
