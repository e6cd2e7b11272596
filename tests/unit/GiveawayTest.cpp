/*
 * Plays the giveaway screen as a player would, on virtual time, and compares what the screen shows
 * with the JSON records kept in prefs. A test first puts the player on the hub, then prepares
 * spins or puzzle pieces, and then opens the screen, because the panel takes up the stored records
 * when it opens. Prizes arrive in a single-reward pop-up, and a claim or a spin is recorded once
 * that pop-up is answered, so the tests answer it before they read the records.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "HubFixture.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "panels/giveaway/BubbleItem.h"
#include "panels/giveaway/DeliveryPanel.h"
#include "panels/giveaway/GiveawayGiftListItem.h"
#include "panels/giveaway/GiveawayNotEnoughPanel.h"
#include "panels/giveaway/GiveawayPanel.h"
#include "panels/giveaway/GiveawayRulesPanel.h"
#include "panels/giveaway/LuckySpinItem.h"
#include "panels/singlereward/SingleRewardPanel.h"

using bingo::GiveawayPanel;
using bingo::RewardID;
using bingo::UIPanelID;
using Board = std::vector<GiveawayPanel::LuckySpinItemData>;

namespace {

// The scene, clock, prefs, game and panel manager are inherited and shared by the helpers below,
// so the order of helper calls within a test matters.
class GiveawayTest : public HubFixture {
protected:
    GiveawayTest() {
        // Mid-morning, so a test's hours stay on one day.
        clock.Set(engine::DateTime::FromParts(2026, 5, 12, 9, 0, 0, 120));
        NewRun(false);
    }

    // Ends the app run and starts the next one's panel manager: the giveaway's panels and
    // the single reward as the game registers them (pop-ups, which the back button closes),
    // the real hub, and recording stand-ins for the rest.
    void NewRun(bool keepRecord) {
        NewAppRun(keepRecord);
        // The manager goes first, then the tweens, then the nodes, so that neither the old manager
        // nor a running tween is left working on nodes that the loop below destroys.
        ui.reset();
        tweens.KillAll();
        while (scene.Canvas()->ChildCount() > 0) {
            scene.Canvas()->Child(0)->Destroy();
            // Reaping belongs inside the loop: the loop ends when ChildCount reaches zero, and
            // each pass takes child 0 again.
            scene.ReapDestroyed();
        }
        const std::map<UIPanelID, bingo::PanelTemplate> real = {
            {UIPanelID::Main, bingo::MainPanel::Template},
            {UIPanelID::Giveaway, GiveawayPanel::Template},
            {UIPanelID::GiveawayRules, bingo::GiveawayRulesPanel::Template},
            {UIPanelID::GiveawayNotEnough, bingo::GiveawayNotEnoughPanel::Template},
            {UIPanelID::Delivery, bingo::DeliveryPanel::Template},
            {UIPanelID::SingleReward, bingo::SingleRewardPanel::Template},
        };
        std::vector<bingo::UIPanelData> rows;
        // Walks the whole ID range so that each panel ID gets exactly one row: the real template
        // where the map has one, otherwise a recorder that is handed the fixture's panelEvents.
        // Among the real panels the middle flag is false for Main alone.
        for (int i = 0; i < bingo::kUIPanelIDCount; ++i) {
            const auto id = static_cast<UIPanelID>(i);
            if (const auto it = real.find(id); it != real.end())
                rows.push_back({id, id != UIPanelID::Main, it->second});
            else
                rows.push_back({id, false, [this](engine::Node* root) { return root->AddComponent<RecordingPanel>(panelEvents); }});
        }
        ui = std::make_unique<bingo::UIManager>(scene.Canvas(), std::move(rows));
    }

    // A player on the hub with the giveaway open; `openingPrizeDone` skips the opening prize.
    void OnHub(bool openingPrizeDone = true) {
        OpenHubAfterGuide(configuration->GiveawayUnlockLevel);
        // With the opening prize still due, its pop-up would come up over the screen on the first
        // Open and get in the way of tests about something else. The step is set before
        // SaveGameData so that the saved record has it too.
        if (openingPrizeDone) game->GameData.GiveawayRandomRewardStep = bingo::GiveawayRandomRewardStep::Completed;
        game->SaveGameData();
    }
    // The hub's button opens the screen; its fade-in ends.
    void Open() {
        // A failed ASSERT in a helper ends the helper, not the test, so a test carries on with its
        // next line after a missed tap here.
        ASSERT_TRUE(Tap("Main/GiveawaysButton"));
        Seconds(0.5);
    }
    void Leave() {
        ASSERT_TRUE(Tap("Giveaway/BackButton"));
        Seconds(0.5);
    }
    // Gives the prize on offer up.
    void GiveUpOffer() {
        ASSERT_TRUE(Tap("SingleReward/CloseButton"));
        // Callers count on the pop-up being gone and the claim or spin being recorded when this
        // wait is over.
        Seconds(1.5);
        ASSERT_FALSE(ui->IsPanelShowing(UIPanelID::SingleReward));
    }

    // The cast is dereferenced without a check, so the real giveaway panel has to exist, as it
    // does after Open.
    GiveawayPanel& Panel() { return *dynamic_cast<GiveawayPanel*>(ui->GetPanel(UIPanelID::Giveaway)); }
    // Returns null while no prize is on offer, so a test can use it both as a question and as
    // access to the pop-up. The showing check comes first so that a pop-up that still exists but
    // is closed does not count as an offer.
    bingo::SingleRewardPanel* Offer() {
        if (!ui->IsPanelShowing(UIPanelID::SingleReward)) return nullptr;
        return dynamic_cast<bingo::SingleRewardPanel*>(ui->GetPanel(UIPanelID::SingleReward));
    }
    // Looks at the node together with its parents, so a node under a hidden parent counts as
    // inactive. The path has to lead to a node.
    bool Active(const std::string& path) { return Node(path)->ActiveInHierarchy(); }

    // Reads the record from prefs instead of asking the panel, so a check through it also proves
    // that the state was saved. A record that cannot be parsed fails the test through EXPECT, and
    // the test still goes on.
    GiveawayPanel::BubblesSavableData StoredBubbles() {
        GiveawayPanel::BubblesSavableData d;
        EXPECT_TRUE(engine::json::Read(prefs->GetString(GiveawayPanel::BubblesDataPrefsKey, ""), d));
        return d;
    }
    GiveawayPanel::LuckySpinSavableData StoredSpin() {
        GiveawayPanel::LuckySpinSavableData d;
        EXPECT_TRUE(engine::json::Read(prefs->GetString(GiveawayPanel::LuckySpinDataPrefsKey, ""), d));
        return d;
    }
    // Has to run before Open, which is when the panel picks the record up.
    void StoreSpin(int spins, const Board& board, engine::DateTime unlock) {
        // The aggregate is filled in the order unlock time, spins, board, which differs from the
        // order of the parameters.
        GiveawayPanel::LuckySpinSavableData d{unlock, spins, board};
        prefs->SetString(GiveawayPanel::LuckySpinDataPrefsKey, engine::json::Write(d));
        prefs->Flush();
    }
    // A board of the first eight prizes, won where `won` says.
    static Board BoardOf(std::initializer_list<bool> won) {
        Board board;
        int id = 0;
        // IDs count up from 0 together with the flags, so the entry at position 3 is the prize
        // with ID 3. Two flags give a board of just two entries.
        for (bool w : won) board.push_back({static_cast<RewardID>(id++), w});
        return board;
    }
    void SetPieces(RewardID id, int n) {
        // AddBalance takes a difference, so the pieces already held are subtracted: going from 24
        // to 20 adds -4.
        game->AddBalance(id, n - game->GetRewardValue(id), true);
    }
    // Drags the screen's list until `node` sits in the middle of it.
    void ScrollTo(engine::Node* node) {
        // The world rectangles read below are right only after a layout pass, for instance when
        // the screen has just been opened.
        scene.UpdateLayout();
        engine::ScrollRect* scroll = Panel().ContentScroll;
        // With the list's centre at y 900 and the node at 500, delta is 400, and dragging the
        // content by that much brings the node to the centre.
        const float delta = scroll->GetNode()->WorldRect().Center().y - node->WorldRect().Center().y;
        scroll->Drag({0, delta});
        scroll->EndDrag({0, 0});
        // Lays the moved content out again, so that a tap that follows finds the node at its new
        // place.
        scene.UpdateLayout();
    }
    std::string Spins() { return TextOf("Giveaway/SpinsCountText"); }
};

// The stored step of the opening prize drives this test: it advances by one for each answered
// offer, and a completed step ends the offers.
TEST_F(GiveawayTest, FirstOpeningEverCreatesBothRecordsAndOffersTheOpeningPrizeOnTwoVisits) {
    OnHub(false);
    // Captures from before the opening, so that a complaint about an unregistered panel during it
    // is seen.
    engine::LogCapture log;
    ASSERT_TRUE(prefs->GetString(GiveawayPanel::BubblesDataPrefsKey, "").empty());
    Open();
    ASSERT_TRUE(ui->IsPanelShowing(UIPanelID::Giveaway));
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("Panel not found"), std::string::npos) << line.text;

    const auto bubbles = StoredBubbles();
    EXPECT_EQ(bubbles.CurrentClaims, 0);
    EXPECT_LE(bubbles.NextUnlockTime, clock.Now());
    // The unlock time of a new record is the moment of the opening. Open lets half a second go by
    // after its tap, so the time may lie a little before now, but less than a second.
    EXPECT_GT(bubbles.NextUnlockTime, clock.Now() - engine::TimeSpan::FromSeconds(1));
    const auto spin = StoredSpin();
    EXPECT_EQ(spin.CurrentSpins, 20);
    ASSERT_EQ(spin.LuckySpinItemsData.size(), 8u);
    std::set<RewardID> prizes;
    for (const auto& entry : spin.LuckySpinItemsData) {
        EXPECT_FALSE(entry.isLocked);
        // The board draws from the ten prizes with IDs 0 to 9.
        EXPECT_LE(static_cast<int>(entry.ID), 9);
        prizes.insert(entry.ID);
    }
    // Eight entries and eight different IDs in the set mean that no prize was dealt twice.
    EXPECT_EQ(prizes.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Panel().AllLuckySpinItems[i]->Reward(), spin.LuckySpinItemsData[i].ID);
    EXPECT_EQ(Spins(), "20/20");
    EXPECT_FALSE(Active("Giveaway/BubbleLockedPanel"));
    EXPECT_FALSE(Active("Giveaway/LuckySpinLockedTimer"));
    EXPECT_TRUE(Interactable("Giveaway/SpinButton"));
    // Six bubbles, six different prizes.
    std::set<RewardID> shown;
    for (auto* bubble : Panel().AllBubblesItems) {
        ASSERT_TRUE(bubble && bubble->Prize());
        shown.insert(bubble->Prize()->ID);
    }
    EXPECT_EQ(shown.size(), 6u);

    // The opening prize, on this visit and the next, then no more.
    for (auto step : {bingo::GiveawayRandomRewardStep::Wait, bingo::GiveawayRandomRewardStep::Completed}) {
        // Giving up the first offer moves the step to Wait, giving up the second moves it to
        // Completed. Each pass ends by leaving and opening again, which is the next visit.
        auto* offer = Offer();
        ASSERT_TRUE(offer);
        EXPECT_LE(static_cast<int>(offer->Reward()), 9);
        EXPECT_EQ(offer->Count(), 1);
        GiveUpOffer();
        EXPECT_EQ(game->GameData.GiveawayRandomRewardStep, step);
        Leave();
        Open();
    }
    // The last Open in the loop was the third visit.
    EXPECT_FALSE(Offer());
}

// Covers both ways in which the claim count returns to zero: the lock after the sixth claim, and
// an opening on a later day with fewer claims.
TEST_F(GiveawayTest, SixthBubbleClaimLocksForADayAndAnotherDayResetsTheCount) {
    OnHub();
    Open();
    for (int claim = 1; claim <= 6; ++claim) {
        SCOPED_TRACE(claim);
        // The remainder walks over all six bubbles: claims 1 to 5 tap bubbles 1 to 5, and claim 6
        // taps bubble 0.
        ASSERT_TRUE(Tap("Giveaway/BubbleItem" + std::to_string(claim % 6)));
        ASSERT_TRUE(Offer());
        // Bubble prizes may have IDs up to 17, a wider range than the 0 to 9 of the opening prize
        // and the board.
        EXPECT_LE(static_cast<int>(Offer()->Reward()), 17);
        GiveUpOffer();  // the claim counts once the offer is answered
        // The sixth claim stores 0 instead of 6, because the count starts afresh and the lock time
        // alone holds the bubbles back.
        EXPECT_EQ(StoredBubbles().CurrentClaims, claim < 6 ? claim : 0);
        EXPECT_EQ(Active("Giveaway/BubbleLockedPanel"), claim == 6);
    }
    const auto locked = StoredBubbles();
    EXPECT_EQ(locked.NextUnlockTime - locked.LastClaimTime, engine::TimeSpan::FromHours(24));
    // A little of the 24 hours has already run while the pop-up closed, so the hours read 23.
    EXPECT_EQ(TextOf("Giveaway/BubbleLockedTimer").substr(0, 4), "23H:");
    // The cover takes the taps.
    EXPECT_FALSE(Tap("Giveaway/BubbleItem0"));
    EXPECT_FALSE(Offer());

    clock.Advance(engine::TimeSpan::FromHours(24));
    // Moving the clock does not redraw anything by itself. The screen needs some running time for
    // its countdown to notice that the lock is over.
    Seconds(1.5);
    EXPECT_FALSE(Active("Giveaway/BubbleLockedPanel"));
    EXPECT_TRUE(Tap("Giveaway/BubbleItem0"));
    GiveUpOffer();

    // Five claims on one day leave the bubbles open; an opening on the next day starts again.
    for (int claim = 2; claim <= 5; ++claim) {
        // The tap after the lock was claim 1, so these are claims 2 to 5, one short of a new lock.
        ASSERT_TRUE(Tap("Giveaway/BubbleItem1"));
        GiveUpOffer();
    }
    EXPECT_EQ(StoredBubbles().CurrentClaims, 5);
    Leave();
    // The clock stands at about 09:00 on 13 May after the day's lock, so 20 hours more make it
    // about 05:00 on 14 May. That is another date although less than 24 hours have passed, which
    // shows that the date decides and not the time elapsed.
    clock.Advance(engine::TimeSpan::FromHours(20));
    Open();
    // Asks the panel itself here. The stored record is compared after the next claim, which must
    // bring it to 1 and not to 6.
    EXPECT_EQ(Panel().BubblesData().CurrentClaims, 0);
    ASSERT_TRUE(Tap("Giveaway/BubbleItem2"));
    GiveUpOffer();
    EXPECT_EQ(StoredBubbles().CurrentClaims, 1);
    EXPECT_FALSE(Active("Giveaway/BubbleLockedPanel"));
}

TEST_F(GiveawayTest, ASingleItemLeftFlashesTwiceAndIsWon) {
    OnHub();
    // Only position 3 is still to be won, so the outcome of the spin is certain without fixing any
    // random numbers.
    StoreSpin(5, BoardOf({true, true, true, false, true, true, true, true}), clock.Now());
    Open();
    EXPECT_TRUE(Interactable("Giveaway/SpinButton"));
    const int missions = game->GameData.TotalLuckySpinCount;
    ASSERT_TRUE(Tap("Giveaway/SpinButton"));
    // The label falls from 5 to 4 at the tap, before the prize is decided.
    EXPECT_EQ(Spins(), "4/20");
    EXPECT_FALSE(Interactable("Giveaway/SpinButton"));
    EXPECT_FALSE(Interactable("Giveaway/RefreshButton"));

    // The run passes over the one item twice, 0.15 s apart, then lands on it.
    bingo::LuckySpinItem* item = Panel().AllLuckySpinItems[3];
    // Two flashes of 0.15 s end at 0.3 s. At 0.2 s the second one is lit and there is no offer
    // yet, and the second wait, to 0.4 s, passes the end.
    Seconds(0.2);
    EXPECT_NE(item->BackgroundColor(), engine::Color::White());
    EXPECT_FALSE(Offer());
    Seconds(0.2);
    ASSERT_TRUE(Offer());
    EXPECT_EQ(Offer()->Reward(), RewardID::IPad);
    // The buttons stay locked while the offer is open, or a new spin or board could begin before
    // this one is recorded.
    EXPECT_FALSE(Interactable("Giveaway/SpinButton"));
    EXPECT_FALSE(Interactable("Giveaway/RefreshButton"));
    // The spin is used and the item taken once the offer is answered.
    GiveUpOffer();
    EXPECT_EQ(game->GameData.TotalLuckySpinCount, missions + 1);
    EXPECT_TRUE(StoredSpin().LuckySpinItemsData[3].isLocked);
    EXPECT_EQ(StoredSpin().CurrentSpins, 4);
    // The board is won out: no spin until a new board, though spins are left.
    EXPECT_FALSE(Interactable("Giveaway/SpinButton"));
    EXPECT_TRUE(Interactable("Giveaway/RefreshButton"));
    // Calls the method directly, past the disabled button, because the method has to refuse a
    // won-out board by itself.
    Panel().SpinLuckySpin();
    EXPECT_EQ(Spins(), "4/20");

    // A video deals a fresh board; the spins stay as they are.
    ScrollTo(Node("Giveaway/RefreshButton"));
    ASSERT_TRUE(Tap("Giveaway/RefreshButton"));
    Seconds(7);  // the video
    // Read from prefs, so the new board must have been saved as well as shown.
    const auto fresh = StoredSpin();
    EXPECT_EQ(fresh.CurrentSpins, 4);
    ASSERT_EQ(fresh.LuckySpinItemsData.size(), 8u);
    for (const auto& entry : fresh.LuckySpinItemsData) EXPECT_FALSE(entry.isLocked);
    EXPECT_TRUE(Interactable("Giveaway/SpinButton"));
}

// Each case compares the stored record after leaving with the one put in before the spin: same
// spins, same won items, same mission count.
TEST_F(GiveawayTest, LeavingDuringASpinGivesTheSpinBackAndWinsNothing) {
    struct Case {
        const char* what;
        // One spin is the edge case: the tap leaves none, and using up the last spin starts the
        // three-day lock. Leaving must hand the spin back without that lock.
        int spins;
        bool backButton;  // the phone's back button, else the header's
    };
    const Case cases[] = {
        {"the header's back button", 20, false},
        {"the phone's back button on the last spin", 1, true},
    };
    const Board board = BoardOf({false, true, false, false, false, false, false, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewRun(false);
        OnHub();
        StoreSpin(c.spins, board, clock.Now());
        Open();
        const int missionSpins = game->GameData.TotalLuckySpinCount;
        ASSERT_TRUE(Tap("Giveaway/SpinButton"));
        Seconds(0.5);
        // Makes sure that the run is still going, since leaving after it had landed would test
        // something else.
        ASSERT_TRUE(Panel().IsSpinning());
        if (c.backButton)
            input.Back();
        else
            ASSERT_TRUE(Tap("Giveaway/BackButton"));
        // Longer than the 3 s in which a spin lands in the test of the last spin, so a run that
        // went on after the screen closed would have shown its offer by now.
        Seconds(5);
        EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::Giveaway));
        EXPECT_FALSE(Offer());
        EXPECT_EQ(game->GameData.TotalLuckySpinCount, missionSpins);
        const auto stored = StoredSpin();
        EXPECT_EQ(stored.CurrentSpins, c.spins);
        ASSERT_EQ(stored.LuckySpinItemsData.size(), board.size());
        for (std::size_t i = 0; i < board.size(); ++i) EXPECT_EQ(stored.LuckySpinItemsData[i].isLocked, board[i].isLocked);
        // Back on the screen the spin is there to take.
        Open();
        EXPECT_EQ(Spins(), std::to_string(c.spins) + "/20");
        EXPECT_TRUE(Interactable("Giveaway/SpinButton"));
        Leave();
    }
}

// Both cases end in the same checks: the lock is on screen although its time is over, and the
// countdown's next tick brings the refill.
TEST_F(GiveawayTest, TheLastSpinLocksForThreeDaysAndTheCountdownRefillsTwenty) {
    struct Case {
        const char* what;
        int spins;
        // 0 gives an unlock time of now, and -5 one that passed five hours ago.
        int unlockInHours;  // stored end of the lock, from now
        bool spin;          // spin once after opening
    };
    const Case cases[] = {
        {"the twentieth spin", 1, 0, true},
        {"opened with no spins after the lock ran out", 0, -5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewRun(false);
        OnHub();
        StoreSpin(c.spins, BoardOf({false, false, false, false, false, false, false, false}),
                  clock.Now().AddHours(c.unlockInHours));
        Open();
        if (c.spin) {
            ASSERT_TRUE(Tap("Giveaway/SpinButton"));
            Seconds(3);
            ASSERT_TRUE(Offer());
            GiveUpOffer();  // the spin is used once the offer is answered
            const auto stored = StoredSpin();
            EXPECT_EQ(stored.CurrentSpins, 0);
            EXPECT_LE(stored.NextUnlockTime, clock.Now().AddDays(3));
            // The lock counts from the answer to the offer. GiveUpOffer runs for about 1.5 s, so
            // up to 3 s of the three days may have gone.
            EXPECT_GT(stored.NextUnlockTime, clock.Now().AddDays(3) - engine::TimeSpan::FromSeconds(3));
            // This compares strings, which orders the times correctly because every field has a
            // fixed width of two digits.
            EXPECT_LE(TextOf("Giveaway/LuckySpinLockedTimer"), "02D:23H:59:59S");
            EXPECT_EQ(TextOf("Giveaway/LuckySpinLockedTimer").substr(0, 8), "02D:23H:");
            // No frame runs after this jump, so the checks below still see the lock on screen,
            // just as in the case that opens with an expired one.
            clock.Advance(engine::TimeSpan::FromDays(3));
        }
        EXPECT_TRUE(Active("Giveaway/LuckySpinLockedTimer"));
        EXPECT_FALSE(Active("Giveaway/SpinsRow"));
        EXPECT_FALSE(Interactable("Giveaway/SpinButton"));
        // Just over a second, enough for the countdown to tick once and refill the spins.
        Seconds(1.2);
        EXPECT_FALSE(Active("Giveaway/LuckySpinLockedTimer"));
        EXPECT_EQ(Spins(), "20/20");
        EXPECT_TRUE(Interactable("Giveaway/SpinButton"));
        Leave();
        EXPECT_EQ(StoredSpin().CurrentSpins, 20);
    }
}

// The bubbles are chosen at random, so the first part checks a rule that holds for any draw, and
// the later parts use states whose result is certain.
TEST_F(GiveawayTest, APrizeAtItsLimitTakesItsBubbleAwayForTheAppRun) {
    OnHub();
    // Half the prizes at their limit: every bubble left shows one that is not.
    for (int id = 0; id < 10; id += 2) SetPieces(static_cast<RewardID>(id), configuration->GetBalanceItem(static_cast<RewardID>(id)).Limit);
    Open();
    int left = 0;
    for (std::size_t i = 0; i < Panel().AllBubblesItems.size(); ++i) {
        const bool active = Active("Giveaway/BubbleItem" + std::to_string(i));
        // A bubble taken away leaves a null in the list instead of shortening it, so index i still
        // belongs to node BubbleItem i.
        if (auto* bubble = Panel().AllBubblesItems[i]) {
            ++left;
            EXPECT_TRUE(active);
            EXPECT_FALSE(configuration->IsLimited(bubble->Prize()->ID));
        } else {
            EXPECT_FALSE(active);
        }
    }
    Leave();

    // Every prize at its limit: no bubble is left, and none comes back in this run.
    for (int id = 0; id < 10; ++id) SetPieces(static_cast<RewardID>(id), configuration->GetBalanceItem(static_cast<RewardID>(id)).Limit);
    Open();
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(Active("Giveaway/BubbleItem" + std::to_string(i)));
    Leave();
    // With all pieces back at 0 no limit stands in the way any more, so what keeps the bubbles
    // away is the memory of this run.
    for (int id = 0; id < 10; ++id) SetPieces(static_cast<RewardID>(id), 0);
    Open();
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(Active("Giveaway/BubbleItem" + std::to_string(i)));
    // Guards the first loop: had no bubble been left there, its checks on bubbles and prizes would
    // have passed without looking at any.
    EXPECT_GT(left, 0);

    // A new app run brings them back.
    Leave();
    // The game record is kept here, so the bubbles return because of the new run and not because
    // of a new player.
    NewRun(true);
    OnHub();
    Open();
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Active("Giveaway/BubbleItem" + std::to_string(i)));
}

TEST_F(GiveawayTest, GiftRowsShowPiecesAgainstTheTargetAndRedeemByProgress) {
    OnHub();
    struct Case {
        RewardID id;
        int pieces;
        const char* value;
        // The bar is pieces divided by target and stops at full: 24/20 would be 1.2 but shows 1,
        // and 12/30 gives 0.4.
        float fill;
        UIPanelID opens;
    };
    const Case cases[] = {
        {RewardID::ChanelLipstick, 24, "24/20", 1.f, UIPanelID::Delivery},
        {RewardID::ChanelLipstick, 20, "20/20", 1.f, UIPanelID::Delivery},
        {RewardID::GucciPerfume, 12, "12/30", 0.4f, UIPanelID::GiveawayNotEnough},
        {RewardID::Macbook, 0, "0/100", 0.f, UIPanelID::GiveawayNotEnough},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Set before Open, so that the rows are filled with these pieces.
        SetPieces(c.id, c.pieces);
        Open();
        Seconds(0.6);
        // Looked up by prize and not by position, so the test does not depend on the order of the
        // rows.
        bingo::GiveawayGiftListItem* row = nullptr;
        for (auto* r : Panel().AllGiftListItems)
            if (r->ID == c.id) row = r;
        ASSERT_TRUE(row);
        const std::string path = "Giveaway/" + row->GetNode()->Name();
        EXPECT_EQ(TextOf(path + "/ProgressValue"), c.value);
        EXPECT_NEAR(row->ProgressForeground->fillAmount, c.fill, 1e-4);
        ScrollTo(row->GetNode());
        ASSERT_TRUE(Tap(path + "/RedeemButton"));
        Seconds(0.5);
        EXPECT_TRUE(ui->IsPanelShowing(c.opens));
        if (c.opens == UIPanelID::GiveawayNotEnough) {
            const std::string text = TextOf("GiveawayNotEnough/Text");
            const auto& balance = configuration->GetBalanceItem(c.id);
            EXPECT_NE(text.find(localization.Get(balance.Title)), std::string::npos) << text;
            // The pop-up names what is still missing: 30 - 12 = 18 pieces for the perfume and 100
            // - 0 = 100 for the laptop.
            EXPECT_NE(text.find(std::to_string(balance.Target - c.pieces) + " pieces"), std::string::npos) << text;
        }
        // Back closes the pop-up and leaves the giveaway open beneath it, which Leave then needs.
        input.Back();
        Seconds(0.5);
        EXPECT_FALSE(ui->IsPanelShowing(c.opens));
        Leave();
    }
}

// Filled in for a prize whose pieces are all there, the form still sends nothing, and says
// so instead of claiming that pieces are missing.
TEST_F(GiveawayTest, TheDeliveryFormTellsAFullSetThatNothingIsSent) {
    // The set is full at 100 pieces, so the cases are one short, exactly full and above.
    OnHub();
    struct Case {
        int pieces;
        const char* tip;
    };
    for (const Case& c : {Case{99, "Not enough puzzles!"}, Case{100, "Prizes are not sent out."},
                          Case{120, "Prizes are not sent out."}}) {
        SCOPED_TRACE(c.pieces);
        SetPieces(RewardID::TV, c.pieces);
        ui->ShowPanel(UIPanelID::Delivery, {RewardID::TV});
        Seconds(0.5);
        // Any text will do. All four fields have to be filled, or the form would complain about
        // the fields before it looks at the pieces.
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(Tap("Delivery/Field" + std::to_string(i)));
            input.TextInput("1");
        }
        ASSERT_TRUE(Tap("Delivery/OkButton"));
        EXPECT_EQ(TipText(), c.tip);
        EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::Delivery));
        EXPECT_EQ(game->GetRewardValue(RewardID::TV), c.pieces) << "no piece is spent";
        ClosePanel(UIPanelID::Delivery);
        Seconds(2);
    }
}

// Follows one typed text through the form, the log and the data directory, and expects it to be
// gone from the form and absent from the other two.
TEST_F(GiveawayTest, TheDeliveryFormRefusesAndKeepsNothingTyped) {
    OnHub();
    engine::LogCapture log;
    ui->ShowPanel(UIPanelID::Delivery, {RewardID::TV});
    Seconds(0.5);
    EXPECT_EQ(TextOf("Delivery/Title"), "TV");
    const std::string secret = "Zebediah Quartermaine";
    const std::vector<std::string> typed = {secret, "5550134", "Elm street 7", "Springfield 12345"};
    // Runs from 0 to 4 filled fields. Each pass adds one field and keeps the earlier ones, so just
    // the last pass is complete, and the form then goes on to the missing pieces.
    for (std::size_t filled = 0; filled <= typed.size(); ++filled) {
        SCOPED_TRACE(filled);
        if (filled > 0) {
            ASSERT_TRUE(Tap("Delivery/Field" + std::to_string(filled - 1)));
            input.TextInput(typed[filled - 1]);
        }
        ASSERT_TRUE(Tap("Delivery/OkButton"));
        EXPECT_EQ(TipText(), filled < typed.size() ? "Please complete all required fields!" : "Not enough puzzles!");
        EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::Delivery));
        Seconds(2);
    }
    // A service is chosen by its button.
    ASSERT_TRUE(Tap("Delivery/Services/Service"));
    auto& form = *dynamic_cast<bingo::DeliveryPanel*>(ui->GetPanel(UIPanelID::Delivery));
    form.Services[2]->Click();
    // Child 0 of a service button is its mark, and choosing one service has to clear the mark of
    // the others.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(form.Services[i]->GetNode()->Child(0)->ActiveSelf(), i == 2);
    ClosePanel(UIPanelID::Delivery);
    // The panel object outlives its closing, so its fields can still be read here.
    for (auto* field : form.Fields) EXPECT_TRUE(field->text.empty());

    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("Zebediah"), std::string::npos) << line.text;
    // The store is closed first, so that the scan below reads the files in their final state. The
    // scan looks at raw bytes and so does not depend on any file format.
    prefs.reset();  // everything on disk
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str().find("Zebediah"), std::string::npos) << entry.path();
    }
    prefs = std::make_unique<engine::PrefsStore>(dataDir + "/prefs.sqlite3");
    // The context holds a plain pointer, which would otherwise still point to the store destroyed
    // above.
    context.prefs = prefs.get();
}

// The two records are bad in different ways: one is cut off in the middle, the other is valid JSON
// with a board of the wrong size.
TEST_F(GiveawayTest, UnreadableRecordsAreKeptAsideAndTheDefaultsTakeOver) {
    OnHub();
    const std::string badBubbles = "{\"CurrentClaims\":";
    // Two entries where a board has eight, so parsing alone is not enough to accept a record.
    const std::string badSpin = engine::json::Write(GiveawayPanel::LuckySpinSavableData{clock.Now(), 3, BoardOf({false, true})});
    prefs->SetString(GiveawayPanel::BubblesDataPrefsKey, badBubbles);
    prefs->SetString(GiveawayPanel::LuckySpinDataPrefsKey, badSpin);
    prefs->Flush();
    engine::LogCapture log;
    Open();
    EXPECT_EQ(prefs->GetString(GiveawayPanel::BubblesDataBackupKey, ""), badBubbles);
    EXPECT_EQ(prefs->GetString(GiveawayPanel::LuckySpinDataBackupKey, ""), badSpin);
    int lines = 0;
    // Each matching line adds 1, so the total of two means one message for each bad record.
    for (const auto& line : log.Lines()) lines += line.text.find("unreadable") != std::string::npos;
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(StoredBubbles().CurrentClaims, 0);
    EXPECT_EQ(StoredSpin().CurrentSpins, 20);
    EXPECT_EQ(StoredSpin().LuckySpinItemsData.size(), 8u);
    EXPECT_TRUE(Tap("Giveaway/BubbleItem0"));
    GiveUpOffer();
    // The defaults have to be usable as well as present: a claim on them counts and is saved over
    // the bad record.
    EXPECT_EQ(StoredBubbles().CurrentClaims, 1);
}

// A new board is paid for once, whatever the player does while the video is asked for.
TEST_F(GiveawayTest, ANewBoardIsDealtOncePerVideoUnderEveryAdPolicy) {
    struct Case {
        const char* policy;
        bool secondTap;  // the refresh button again right away
        bool escape;     // the back button right after the request
        // Closing the screen with back after the request does not cancel the deal, so both escape
        // cases expect a board. The policies that expect none are those where no video is watched
        // to its end.
        bool deals;
    };
    const Case cases[] = {
        {"fill", true, false, true},         {"fill", false, true, true},
        {"late:3", true, false, true},       {"late:3", false, true, true},
        {"nofill", true, false, false},      {"fail-display", true, false, false},
        {"early-close", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.policy) + (c.escape ? " escape" : " second tap"));
        NewRun(false);
        // The old manager goes before its network is replaced, and the new one is made after
        // context.ads is set, because its constructor takes no network.
        adsManager.reset();
        ads = std::make_unique<engine::SimulatedAdNetwork>(engine::ParseAdPolicy(c.policy), true);
        context.ads = ads.get();
        adsManager = std::make_unique<bingo::AdsManager>();
        adsManager->Start();
        OnHub();
        Seconds(1);
        Open();
        const Board before = StoredSpin().LuckySpinItemsData;
        ScrollTo(Node("Giveaway/RefreshButton"));
        ASSERT_TRUE(Tap("Giveaway/RefreshButton"));
        // The result is ignored on purpose, since the tap may or may not get through. What counts
        // is the number of boards dealt.
        if (c.secondTap) Tap("Giveaway/RefreshButton");
        if (c.escape) {
            // Under the ad's cover back belongs to the ad; while the video is only awaited
            // it closes the screen.
            const bool covered = ads->IsShowing();
            input.Back();
            Seconds(0.5);
            // The state of the ad was read before the back press, because the press itself may
            // change it.
            EXPECT_EQ(ui->IsPanelShowing(UIPanelID::Giveaway), covered);
        }
        Board dealt = before;
        int changes = 0;
        // 1200 frames are 20 seconds. The record is read after every frame, because a comparison
        // of just the first and last boards could not tell one deal from two.
        for (int i = 0; i < 20 * 60; ++i) {
            Frames(1);
            const Board now = StoredSpin().LuckySpinItemsData;
            if (now != dealt) {
                ++changes;
                dealt = now;
            }
        }
        EXPECT_EQ(changes, c.deals ? 1 : 0);
        // A new board leaves the number of spins alone, whether or not the video paid for one.
        EXPECT_EQ(StoredSpin().CurrentSpins, 20);
    }
}

}  // namespace
