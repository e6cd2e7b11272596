// A reward offer cut short: the game quit (or killed) while a mission's, a cash-out task's,
// a lucky-spin prize's or a bubble's offer is on screen leaves the item to claim again and
// pays nothing; claimed after the restart it pays once and stays taken. A quick second tap
// opens no second offer.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CashOutFixture.h"
#include "engine/Json.h"
#include "panels/giveaway/GiveawayPanel.h"
#include "panels/missions/MissionsPanel.h"
#include "panels/singlereward/SingleRewardPanel.h"

namespace {

using bingo::GiveawayPanel;
using bingo::RewardID;
using bingo::UIPanelID;

struct OfferSource {
    const char* name;
    UIPanelID screen;               // where the item is
    bingo::PanelArgs screenArgs;
    std::string tap;                // the item's button
    UIPanelID offer;                // the pop-up it opens
    std::string claim;              // the offer's button that takes the reward
    double claimWait;               // seconds until the reward is saved and the offer gone
};

class InterruptedOfferTest : public CashOutFixture {
protected:
    void RegisterAll() {
        RegisterPanels();
        Register(UIPanelID::Missions, bingo::MissionsPanel::Template);
        Register(UIPanelID::Giveaway, GiveawayPanel::Template);
        Register(UIPanelID::SingleReward, bingo::SingleRewardPanel::Template);
    }
    // The player: mission 1 reached, a cash task for level 10 reached, one open slot on the
    // lucky-spin board, five spins left, the giveaway's opening prize already taken.
    static void Player(bingo::GameData& d) {
        d.BalanceUnlockLevel = 20;
        d.Level = 12;
        d.FCashRewards = std::vector<bingo::TaskItemData>{{250, 10}};
        d.TotalBingoCount = 1;
        d.GiveawayRandomRewardStep = bingo::GiveawayRandomRewardStep::Completed;
    }
    void FreshPlayer() {
        NewAppRun(false);
        RegisterAll();
        OnHub(0, 12, Player);
        GiveawayPanel::LuckySpinSavableData board{clock.Now(), 5, {}};
        for (int i = 0; i < 8; ++i) board.LuckySpinItemsData.push_back({static_cast<RewardID>(i), i != 3});
        prefs->SetString(GiveawayPanel::LuckySpinDataPrefsKey, engine::json::Write(board));
        prefs->Flush();
    }
    void RestartApp() {
        NewAppRun(true);
        RegisterAll();
        OpenHub([](bingo::GameData& d) { d.BalanceUnlockLevel = 20; });  // design data the load sets
        Seconds(1);
    }
    // Opens the item's screen and taps the item twice, quickly; returns the prize offered.
    RewardID OpenOffer(const OfferSource& s) {
        Open(s.screen, s.screenArgs);
        Seconds(1);
        EXPECT_TRUE(Tap(s.tap));
        Tap(s.tap);
        Seconds(2.5);  // a spin's run; the offer's buttons fade in
        EXPECT_TRUE(ui->IsPanelShowing(s.offer));
        if (s.offer == UIPanelID::SingleReward)
            return dynamic_cast<bingo::SingleRewardPanel*>(ui->GetPanel(s.offer))->Reward();
        return dynamic_cast<bingo::DoubleRewardPanel*>(ui->GetPanel(s.offer))->Reward();
    }

    // The item's mark as the store holds it, read as the next app run would.
    bool Taken(const char* name) {
        const std::string source = name;
        if (source == "mission") return prefs->GetInt("mission_item_1_0", 0) == 1;
        if (source == "cash-out task") {
            const auto& done = game->GameData.CashRewardsCompleted;
            return std::find(done.begin(), done.end(), 0) != done.end();
        }
        if (source == "lucky-spin prize") {
            GiveawayPanel::LuckySpinSavableData d;
            EXPECT_TRUE(engine::json::Read(prefs->GetString(GiveawayPanel::LuckySpinDataPrefsKey, ""), d));
            EXPECT_EQ(d.CurrentSpins, d.LuckySpinItemsData[3].isLocked ? 4 : 5) << "the spin is used with the slot";
            return d.LuckySpinItemsData[3].isLocked;
        }
        GiveawayPanel::BubblesSavableData d;
        const std::string stored = prefs->GetString(GiveawayPanel::BubblesDataPrefsKey, "");
        if (!stored.empty()) {
            EXPECT_TRUE(engine::json::Read(stored, d));
        }
        return d.CurrentClaims == 1;
    }
};

TEST_F(InterruptedOfferTest, QuittingMidOfferLeavesTheItemToClaimAndItPaysOnce) {
    const OfferSource sources[] = {
        {"mission", UIPanelID::Missions, {}, "Missions/BingoMissionContentRoot/MissionTaskItem0/ClaimButton",
         UIPanelID::DoubleReward, "DoubleReward/Window/ClaimButton", 14},
        {"cash-out task", UIPanelID::CashOutTasks, {false}, "CashOutTasks/FakeTasksRoot/Task0/GiftButton",
         UIPanelID::DoubleReward, "DoubleReward/Window/ClaimButton", 12},
        {"lucky-spin prize", UIPanelID::Giveaway, {}, "Giveaway/SpinButton", UIPanelID::SingleReward,
         "SingleReward/ClaimButton", 12},
        {"bubble", UIPanelID::Giveaway, {}, "Giveaway/BubbleItem0", UIPanelID::SingleReward,
         "SingleReward/ClaimButton", 12},
    };
    for (const OfferSource& s : sources) {
        SCOPED_TRACE(s.name);
        FreshPlayer();
        RewardID prize = OpenOffer(s);
        const int before = game->GetRewardValue(prize);
        EXPECT_FALSE(Taken(s.name)) << "marked while the offer is still open";

        // Killed with the offer up: nothing paid, nothing marked.
        RestartApp();
        EXPECT_EQ(game->GetRewardValue(prize), before);
        EXPECT_FALSE(Taken(s.name));

        // Still claimable; the one offer, answered, pays once and marks the item.
        prize = OpenOffer(s);
        const int amount = s.offer == UIPanelID::SingleReward
                               ? 1
                               : dynamic_cast<bingo::DoubleRewardPanel*>(ui->GetPanel(s.offer))->Count();
        const int start = game->GetRewardValue(prize);
        ASSERT_TRUE(Tap(s.claim));
        Seconds(s.claimWait);
        EXPECT_FALSE(ui->IsPanelShowing(s.offer)) << "a second offer opened";
        EXPECT_EQ(game->GetRewardValue(prize) - start, amount);
        EXPECT_TRUE(Taken(s.name));

        // The next run keeps it taken and paid once.
        RestartApp();
        EXPECT_EQ(game->GetRewardValue(prize) - start, amount);
        EXPECT_TRUE(Taken(s.name));
    }
}

}  // namespace
