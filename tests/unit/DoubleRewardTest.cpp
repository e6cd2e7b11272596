// Double reward: the offer's text, the plain claim, the multiplier spin after a rewarded
// video (weighted when opened by the wheel, x1 otherwise), the skipped first interstitial
// and the message back to the wheel.
#include <gtest/gtest.h>

#include <cmath>

#include "HubFixture.h"
#include "engine/Json.h"
#include "panels/doublereward/DoubleRewardPanel.h"

namespace {

using bingo::DoubleRewardPanel;
using bingo::RewardID;
using bingo::UIPanelID;

// A seed whose first draw of Next(0, total) lies in [low, high).
uint64_t SeedIn(int total, int low, int high) {
    for (uint64_t seed = 1;; ++seed) {
        const int r = engine::Random(seed).Next(0, total);
        if (r >= low && r < high) return seed;
    }
}

class DoubleRewardFixture : public HubFixture {
public:
    // Stands in for the wheel: counts the messages it gets.
    class WheelStandIn : public bingo::UIBasePanel {
    public:
        explicit WheelStandIn(std::vector<UIPanelID>& log) : _log(log) {}
        void OnReceiveArgs(UIPanelID sender, const bingo::PanelArgs&) override { _log.push_back(sender); }

    private:
        std::vector<UIPanelID>& _log;
    };

    DoubleRewardFixture() {
        ui->RegisterPanel(UIPanelID::DoubleReward, true, DoubleRewardPanel::Template);
        ui->RegisterPanel(UIPanelID::LuckyWheel, true,
                          [this](engine::Node* root) { return root->AddComponent<WheelStandIn>(wheelMessages); });
        OpenHubAfterGuide(3);
        // The wheel is on screen behind the offers, as when it opened them.
        ui->ShowPanel(UIPanelID::LuckyWheel);
        Seconds(1);  // the ads load
    }

    DoubleRewardPanel& Open(const bingo::PanelArgs& args) {
        ui->ShowPanel(UIPanelID::DoubleReward, args);
        Seconds(2.5);  // the show animation and the buttons' fade-in
        return *dynamic_cast<DoubleRewardPanel*>(ui->GetPanel(UIPanelID::DoubleReward));
    }
    // Taps and lets every ad, spin and flight play out.
    void TapAndSettle(const std::string& button) {
        ASSERT_TRUE(Tap("DoubleReward/Window/" + button)) << button;
        Seconds(12);
    }
    bool Showing() const { return ui->IsPanelShowing(UIPanelID::DoubleReward); }

    std::vector<UIPanelID> wheelMessages;
};

TEST_F(DoubleRewardFixture, ValueTextAndIconShowTheOfferedAmount) {
    struct Case {
        RewardID id;
        int count;
        const char* text;
    };
    for (const Case& c : {Case{RewardID::Cash, 20, "+0.20"}, Case{RewardID::Gold, 200, "+200"},
                          Case{RewardID::Cash, 1250, "+12.50"}}) {
        Open({c.id, c.count, false});
        EXPECT_EQ(TextOf("DoubleReward/Window/ValueText"), c.text);
        EXPECT_EQ(Node("DoubleReward/Window/Icon")->GetComponent<engine::Image>()->sprite,
                  configuration->GetBalanceItem(c.id).SecondIcon);
        ClosePanel(UIPanelID::DoubleReward);
    }
}

TEST_F(DoubleRewardFixture, OnlyGoldOrCashCanBeOffered) {
    for (RewardID id : {RewardID::Key, RewardID::BingoTicket, RewardID::Macbook, RewardID::MoreGold})
        EXPECT_THROW(ui->ShowPanel(UIPanelID::DoubleReward, {id, 1, false}), std::invalid_argument);
}

TEST_F(DoubleRewardFixture, PlainClaimAddsTheAmountAndSpinsMultiplyIt) {
    struct Case {
        const char* name;
        bool fromWheel;
        int low, high;  // where the strip's draw falls, out of a total weight of 130
        int gold;       // added for an offer of 200
    };
    for (const Case& c : {Case{"x1 from the wheel", true, 0, 60, 200}, Case{"x2", true, 60, 100, 400},
                          Case{"x3", true, 100, 120, 600}, Case{"x5 at index 3", true, 120, 125, 1000},
                          Case{"x4 at index 4", true, 125, 130, 800},
                          Case{"from missions: always x1", false, 125, 130, 200}}) {
        SCOPED_TRACE(c.name);
        const int before = game->GameData.Gold;
        DoubleRewardPanel& panel = Open({RewardID::Gold, 200, c.fromWheel, 0, true});
        panel.SetRandom(engine::Random(SeedIn(130, c.low, c.high)));
        TapAndSettle("ClaimMoreButton");
        EXPECT_FALSE(Showing());
        EXPECT_EQ(game->GameData.Gold - before, c.gold);
    }
    const int before = game->GameData.Cash;
    Open({RewardID::Cash, 20, false});
    TapAndSettle("ClaimButton");
    EXPECT_FALSE(Showing());
    EXPECT_EQ(game->GameData.Cash - before, 20);
}

TEST_F(DoubleRewardFixture, TheMultiplierTheStripLandsOnLightsUpUnderTheMarker) {
    const int before = game->GameData.Gold;
    DoubleRewardPanel& panel = Open({RewardID::Gold, 200, true, 0, true});
    engine::Node* lit = Node("DoubleReward/Window/LandedHighlight");
    ASSERT_NE(lit, nullptr);
    EXPECT_FALSE(lit->ActiveSelf());
    panel.SetRandom(engine::Random(SeedIn(130, 120, 125)));  // x5, the fourth fifth of the strip
    ASSERT_TRUE(Tap("DoubleReward/Window/ClaimMoreButton"));
    int frames = 0;
    while (!lit->ActiveSelf() && frames++ < 60 * 12) Frames(1);
    ASSERT_TRUE(lit->ActiveSelf());
    // It lights up as the strip stops, on the multiplier under the marker, while the coins fly.
    const float offset = panel.RewardsImage->uvRect.x;
    EXPECT_NEAR(offset - std::floor(offset), 0.6f, 1e-3f);
    EXPECT_EQ(TextOf("Main/GoldBalanceText"), std::to_string(before)) << "the plate waits for the coins";
    Seconds(8);
    EXPECT_EQ(game->GameData.Gold - before, 1000);
    Open({RewardID::Gold, 200, true, 0, true});
    EXPECT_FALSE(lit->ActiveSelf()) << "a new offer starts unlit";
}

TEST_F(DoubleRewardFixture, TheSpinWaitsForTheRewardedVideo) {
    const int before = game->GameData.Gold;
    Open({RewardID::Gold, 200, true, 0, true});
    ASSERT_TRUE(Tap("DoubleReward/Window/ClaimMoreButton"));
    Seconds(2);  // the video is still playing
    EXPECT_TRUE(Showing());
    EXPECT_EQ(game->GameData.Gold, before);
    EXPECT_TRUE(Node("DoubleReward/Window/ValueText")->ActiveSelf());
}

TEST_F(DoubleRewardFixture, WithAdsOffOnlyTheFirstClaimOrCloseOfTheRunSkipsTheInterstitial) {
    struct Step {
        const char* button;
        bool adsEnabled;
        bool interstitial;
    };
    // The panel lives for the whole run, so the skip is used up once.
    for (const Step& s : {Step{"ClaimButton", false, false}, Step{"ClaimButton", false, true},
                          Step{"CloseButton", false, true}, Step{"ClaimButton", true, true}}) {
        SCOPED_TRACE(std::string(s.button) + (s.adsEnabled ? " ads on" : " ads off"));
        Open({RewardID::Gold, 200, true, 0, s.adsEnabled});
        const int viewed = game->GameData.TotalInterstitialAdViewed;
        ASSERT_TRUE(Tap("DoubleReward/Window/" + std::string(s.button)));
        EXPECT_EQ(game->GameData.TotalInterstitialAdViewed - viewed, s.interstitial ? 1 : 0);
        Seconds(6);
        EXPECT_FALSE(Showing());
    }
    // A close first in a new run also uses the skip.
    NewAppRun(true);
    ui->RegisterPanel(UIPanelID::DoubleReward, true, DoubleRewardPanel::Template);
    OpenHubAfterGuide(3);
    Seconds(1);
    const int viewed = game->GameData.TotalInterstitialAdViewed;
    Open({RewardID::Cash, 20, false, UIPanelID::CashOutTasks, false});
    ASSERT_TRUE(Tap("DoubleReward/Window/CloseButton"));
    EXPECT_EQ(game->GameData.TotalInterstitialAdViewed, viewed);
    Seconds(1);
    Open({RewardID::Cash, 20, false, UIPanelID::CashOutTasks, false});
    ASSERT_TRUE(Tap("DoubleReward/Window/ClaimButton"));
    EXPECT_EQ(game->GameData.TotalInterstitialAdViewed, viewed + 1);
}

TEST_F(DoubleRewardFixture, ClosingGrantsNothingButTellsTheWheel) {
    struct Case {
        bool fromWheel;
        std::size_t messages;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        wheelMessages.clear();
        const int gold = game->GameData.Gold;
        Open({RewardID::Gold, 200, c.fromWheel, 0, true});
        TapAndSettle("CloseButton");
        EXPECT_FALSE(Showing());
        EXPECT_EQ(game->GameData.Gold, gold);
        EXPECT_EQ(wheelMessages.size(), c.messages);
    }
    // A claim from the wheel tells it too, after the coins have landed.
    wheelMessages.clear();
    Open({RewardID::Gold, 200, true, 0, true});
    TapAndSettle("ClaimButton");
    EXPECT_EQ(wheelMessages, std::vector<UIPanelID>{UIPanelID::DoubleReward});
}

// Leaving the game while the strip turns after a watched video, or while the coins fly,
// must not lose the reward: it is in the saved record from the moment it is decided.
TEST_F(DoubleRewardFixture, TheRewardIsSavedBeforeItsCoinsLand) {
    struct Case {
        const char* button;
        bool strip;  // a video, then the strip's turn, before the coins
    };
    for (const Case& c : {Case{"ClaimButton", false}, Case{"ClaimMoreButton", true}}) {
        SCOPED_TRACE(c.button);
        const int before = game->GameData.Gold;
        DoubleRewardPanel& panel = Open({RewardID::Gold, 200, false, 0, true});
        ASSERT_TRUE(Tap("DoubleReward/Window/" + std::string(c.button)));
        engine::Node* value = Node("DoubleReward/Window/ValueText");
        // The strip starts to turn once the video has paid; a plain claim sends the coins
        // off (the offered value goes) after its interstitial.
        auto decided = [&] { return c.strip ? panel.RewardsImage->uvRect.x > 0 : !value->ActiveSelf(); };
        int frames = 0;
        while (!decided() && frames++ < 60 * 12) Frames(1);
        ASSERT_TRUE(decided());
        Frames(2);
        ASSERT_TRUE(Showing());
        bingo::GameData saved;
        ASSERT_TRUE(engine::json::Read(StoredRecord(), saved));
        EXPECT_EQ(saved.Gold - before, 200);
        EXPECT_EQ(TextOf("Main/GoldBalanceText"), std::to_string(before)) << "the plate waits for the coins";
        Seconds(8);
        EXPECT_FALSE(Showing());
        EXPECT_EQ(game->GameData.Gold - before, 200);
        EXPECT_EQ(TextOf("Main/GoldBalanceText"), std::to_string(before + 200));
    }
}

TEST_F(DoubleRewardFixture, RepeatedTapsGrantOnce) {
    const int before = game->GameData.Gold;
    Open({RewardID::Gold, 200, false, 0, false});
    Tap("DoubleReward/Window/ClaimButton");
    Tap("DoubleReward/Window/ClaimButton");
    Tap("DoubleReward/Window/CloseButton");
    Seconds(8);
    EXPECT_EQ(game->GameData.Gold - before, 200);
}

}  // namespace
