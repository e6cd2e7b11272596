// The piggy bank: its hub and after-game views, the fill and the count of an addition,
// the interstitial in front of it whatever the ad network does, and the back button.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "FeaturePanelsFixture.h"
#include "core/ui/RewardFlights.h"
#include "panels/piggybank/PiggyBankPanel.h"
#include "panels/piggybank/PiggyBankRules.h"

using bingo::PanelArgs;
using bingo::PiggyBankPanel;
using bingo::UIPanelID;

namespace {

class PiggyBankTest : public FeaturePanelsFixture {
protected:
    PiggyBankTest()
        : FeaturePanelsFixture({{UIPanelID::PiggyBank, true, PiggyBankPanel::Template},
                                {UIPanelID::PiggyBankRules, true, bingo::PiggyBankRules::Template}}) {}

    // A player on the hub whose bank holds `balance` after `additions` additions.
    void Player(int balance, int additions) {
        // The numbers are set in memory and then saved, so that Stored() and the raw saved text
        // agree with GameData before the bank does anything.
        OnHub(10);
        game->GameData.PiggyBankBalance = balance;
        game->GameData.PiggyValue = additions;
        game->SaveGameData();
    }
    void UseAds(engine::AdPolicy policy) {
        // The old manager goes first, while the network it was started with still exists:
        // assigning `ads` destroys that network. context.ads is a bare pointer, so it must name
        // the new network before the new manager is built and started.
        adsManager.reset();
        ads = std::make_unique<engine::SimulatedAdNetwork>(policy, true);
        context.ads = ads.get();
        adsManager = std::make_unique<bingo::AdsManager>();
        adsManager->Start();
        Seconds(1);
    }
    void FromHub() {
        ui->ShowPanel(UIPanelID::PiggyBank, {UIPanelID::Main, 0});
        Seconds(0.5);
    }
    // Amounts are in hundredths, so 250 stands for 2.50 of piggy cash.
    void AfterGame(int amount) {
        ui->ShowPanel(UIPanelID::Game);  // the stand-in hears when the bank is done
        ui->ShowPanel(UIPanelID::PiggyBank, {UIPanelID::Game, amount, false});
        Seconds(0.5);
    }
    bool Active(const std::string& path) const { return Node(path)->ActiveInHierarchy(); }
    // This is the raw value, which may pass 1 for a bank beyond its target; a caller that wants
    // the visible bar clamps it.
    float Fill() const { return Node("PiggyBank/ProgressForeground")->GetComponent<engine::Image>()->fillAmount; }
    std::string Progress() const { return TextOf("PiggyBank/ProgressText"); }
    // Counts the active icons under the flight root that carry the cash sprite, so icons of other
    // rewards and icons already switched off are left out.
    int CashCoinsFlying() const {
        const std::string cash = configuration->GetBalanceItem(bingo::RewardID::Cash).Icon;
        int n = 0;
        for (const auto& icon : ui->FlightRoot->Children())
            if (icon->ActiveSelf() && icon->GetComponent<engine::Image>()->sprite == cash) ++n;
        return n;
    }
    // Counts what the bank has sent since gameMessages was last cleared, so a test with several
    // rounds has to clear the list between them.
    int ToldGame() const {
        int n = 0;
        for (const Message& m : gameMessages)
            if (m.from == UIPanelID::PiggyBank) ++n;
        return n;
    }
};

TEST_F(PiggyBankTest, HubAndAfterGameViewsShowWhatEachStateAllows) {
    struct Case {
        const char* name;
        UIPanelID opener;
        int additions;  // the bank unlocks at 2
        bool close, info, action, amount, lockedHint;
    };
    const Case cases[] = {
        {"hub, locked", UIPanelID::Main, 1, true, false, false, false, true},
        {"hub, unlocked", UIPanelID::Main, 2, true, true, true, false, false},
        {"after a game, locked", UIPanelID::Game, 0, false, false, true, false, false},
        {"after a game, unlocked", UIPanelID::Game, 5, false, false, true, true, false},
    };
    // The rows sit on both sides of this threshold, with 1 and 2 additions on the hub. Another
    // configured value would make the table meaningless, so the test stops here.
    ASSERT_EQ(configuration->PiggyUnlockValue, 2);
    Player(300, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changed in memory without a save: the panel has to read the live count each time it
        // opens.
        game->GameData.PiggyValue = c.additions;
        // The hub passes no amount, while a game passes 150, which the unlocked view shows as
        // +1.50.
        ui->ShowPanel(UIPanelID::PiggyBank, {c.opener, c.opener == UIPanelID::Main ? 0 : 150, true});
        Seconds(0.5);
        EXPECT_EQ(Active("PiggyBank/CloseButton"), c.close);
        EXPECT_EQ(Active("PiggyBank/InfoButton"), c.info);
        EXPECT_EQ(Active("PiggyBank/ActionButton"), c.action);
        EXPECT_EQ(Active("PiggyBank/RewardValueText"), c.amount);
        EXPECT_EQ(Active("PiggyBank/ButtonLockedText"), c.lockedHint);
        // Hidden in all four rows, the locked ones too: on the hub the hint stands in
        // ButtonLockedText instead.
        EXPECT_FALSE(Active("PiggyBank/LockedText"));
        if (c.amount) {
            EXPECT_EQ(TextOf("PiggyBank/RewardValueText"), "+1.50");
        }
        if (c.lockedHint) {
            // One addition made and two needed leaves 2 - 1 = 1 game in the text.
            EXPECT_EQ(TextOf("PiggyBank/ButtonLockedText"), "Add piggy cash after 1 more game to open the bank");
        }
        const bool fromMenu = c.opener == UIPanelID::Main;
        EXPECT_EQ(TextOf("PiggyBank/TitleText"), fromMenu ? "Piggy Bank" : "Piggy Cash!");
        EXPECT_EQ(TextOf("PiggyBank/ActionButton/Text"), fromMenu ? "KEEP SAVING" : "ADD TO BANK");
        // The panel is closed and given time to go, so the next row sees a fresh opening and not
        // leftovers of this view.
        ui->HidePanel(UIPanelID::PiggyBank);
        Seconds(0.5);
    }
}

TEST_F(PiggyBankTest, OpeningShowsTheBankAndAtLeastASliverOfFillWhenItHoldsAnything) {
    struct Case {
        int balance;
        const char* text;
        float fill;
    };
    // The target is 100.00, or 10000 hundredths. 500 would be a share of 0.05 but is lifted to
    // 0.2, 1500 stands at its plain share of 0.15, and an empty bank shows no fill at all.
    const Case cases[] = {
        {0, "0.00/100", 0}, {500, "5.00/100", 0.2f}, {1500, "15.00/100", 0.15f}, {6000, "60.00/100", 0.6f},
        {12000, "120.00/100", 1},  // past the target: a full bar
    };
    Player(0, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        game->GameData.PiggyBankBalance = c.balance;
        FromHub();
        EXPECT_EQ(Progress(), c.text);
        // Clamped because the image may be given more than 1: 12000 of 10000 must look full,
        // whatever raw value is behind it.
        EXPECT_NEAR(std::min(Fill(), 1.f), c.fill, 1e-5);
        ui->HidePanel(UIPanelID::PiggyBank);
        Seconds(0.5);
    }
}

TEST_F(PiggyBankTest, AnAdditionCountsUpOverThreeSecondsFillsFliesCoinsThenClosesAndTellsTheGame) {
    Player(500, 2);
    AfterGame(250);
    EXPECT_EQ(Progress(), "5.00/100");
    EXPECT_NEAR(Fill(), 0.2f, 1e-5);
    ASSERT_TRUE(Tap("PiggyBank/ActionButton"));
    EXPECT_TRUE(ads->IsShowing()) << "the interstitial comes first";
    // The balance must not move while the ad is up; the addition waits for the ad's answer.
    EXPECT_EQ(game->GameData.PiggyBankBalance, 500);
    while (ads->IsShowing()) Frames(1);
    while (game->GameData.PiggyBankBalance == 500) Frames(1);  // the ad's answer, at the end of its frame

    // The addition is saved at once; the text and bar catch up over three seconds.
    EXPECT_EQ(Stored().PiggyBankBalance, 750);
    // One addition raises the counter by one, whatever its amount.
    EXPECT_EQ(Stored().PiggyValue, 3);
    EXPECT_EQ(CashCoinsFlying(), 15);
    // Holds each text once, in the order shown: a new entry is added when the text differs from
    // the last one.
    std::vector<std::string> shown{Progress()};
    int framesToFull = 0;
    // The 600 limit, ten seconds of frames, ends a count that never arrives at its final text.
    while (Showing(UIPanelID::PiggyBank) && framesToFull < 600) {
        Frames(1);
        // Compared before this frame's text is recorded, so the frame on which 7.50 first appears
        // is still counted. After that the number stands still while the loop waits for the panel
        // to close.
        if (shown.back() != "7.50/100") ++framesToFull;
        if (Progress() != shown.back()) shown.push_back(Progress());
        // Frame 90 of 180. The bar starts from the lifted 0.2 and gains 250/10000 = 0.025 in all,
        // so half way it stands at 0.2125. The game must not hear of it yet.
        if (framesToFull == 90) {
            EXPECT_NEAR(Fill(), 0.2125f, 0.005f) << "half way";
            EXPECT_EQ(ToldGame(), 0);
        }
    }
    EXPECT_EQ(shown.front(), "5.00/100");
    EXPECT_EQ(shown.back(), "7.50/100");
    // There are 250 hundredths to cover in about 180 frames, so nearly each frame should show a
    // new text.
    EXPECT_GT(shown.size(), 100u) << "counted up hundredth by hundredth, not in a jump";
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));  // same width: text order is number order
    EXPECT_NEAR(framesToFull, 3 * 60, 2);
    // The gain is added to the lifted start, 0.2 + 0.025, and not worked out afresh from the share
    // of 7.50, which would be 0.075.
    EXPECT_NEAR(Fill(), 0.225f, 1e-5);
    Seconds(0.5);
    EXPECT_FALSE(Showing(UIPanelID::PiggyBank));
    EXPECT_EQ(ToldGame(), 1);
    // Closing the panel must not count the addition a second time.
    EXPECT_EQ(game->GameData.PiggyValue, 3);
}

TEST_F(PiggyBankTest, TheHubActionNeverPaysOutAndSaysSo) {
    Player(12000, 2);
    // The whole saved text is kept, so a change to any saved field shows up and not just one to
    // the bank's balance.
    const std::string before = prefs->GetString(bingo::GameManager::GAME_DATA_KEY, "");
    FromHub();
    ASSERT_TRUE(Tap("PiggyBank/ActionButton"));
    EXPECT_EQ(TipText(), "Piggy Bank savings can't be withdrawn. They stay in the bank.");
    EXPECT_FALSE(ads->IsShowing());
    // Long enough for a count of three seconds to have run, had the tap started one.
    Seconds(4);
    EXPECT_EQ(prefs->GetString(bingo::GameManager::GAME_DATA_KEY, ""), before) << "nothing changed";
    EXPECT_TRUE(Showing(UIPanelID::PiggyBank));
    EXPECT_EQ(Progress(), "120.00/100");

    // The rules open from the info button; back closes them, then the bank.
    ASSERT_TRUE(Tap("PiggyBank/InfoButton"));
    Seconds(0.5);
    EXPECT_TRUE(Showing(UIPanelID::PiggyBankRules));
    input.Back();
    Seconds(0.5);
    EXPECT_FALSE(Showing(UIPanelID::PiggyBankRules));
    EXPECT_TRUE(Showing(UIPanelID::PiggyBank));
    input.Back();
    Seconds(0.5);
    EXPECT_FALSE(Showing(UIPanelID::PiggyBank));
    EXPECT_EQ(ToldGame(), 0) << "opened from the hub, it tells the game nothing";
}

// However the interstitial goes, and however often the player taps the button or the
// back key, a game's piggy cash goes into the bank exactly once and the game hears once.
TEST_F(PiggyBankTest, EveryAdOutcomeAddsExactlyOnceThroughRepeatedTapsAndBack) {
    using Kind = engine::AdPolicy::Kind;
    const engine::AdPolicy policies[] = {
        {Kind::Fill}, {Kind::NoFill}, {Kind::Late, 4}, {Kind::FailDisplay}, {Kind::EarlyClose}};
    Player(0, 2);
    for (const engine::AdPolicy& policy : policies) {
        SCOPED_TRACE(static_cast<int>(policy.kind));
        // Each round starts again from 500 and 2, so the expected 750 and 3 are the same for all
        // ad outcomes.
        game->GameData.PiggyBankBalance = 500;
        game->GameData.PiggyValue = 2;
        UseAds(policy);
        gameMessages.clear();
        AfterGame(250);
        input.Back();  // no close button after a game: back leaves the bank alone
        Seconds(0.5);
        EXPECT_TRUE(Showing(UIPanelID::PiggyBank));
        // Two taps with no frame between them. The results are ignored here and below, because a
        // tap may rightly find the button gone or out of reach.
        Tap("PiggyBank/ActionButton");
        Tap("PiggyBank/ActionButton");
        // Twelve seconds of frames with a back and a tap three times a second, so that they fall
        // before, during and after the ad and while the bank counts.
        for (int i = 0; i < 60 * 12; ++i) {
            if (i % 20 == 0) {
                input.Back();
                Tap("PiggyBank/ActionButton");
            }
            Frames(1);
        }
        EXPECT_FALSE(Showing(UIPanelID::PiggyBank));
        // A second addition would give 1000 and a counter of 4, a lost one 500 and 2.
        EXPECT_EQ(Stored().PiggyBankBalance, 750);
        EXPECT_EQ(Stored().PiggyValue, 3);
        EXPECT_EQ(ToldGame(), 1);
    }
}

TEST_F(PiggyBankTest, TheBankAndItsCounterStopAtTheLargestNumber) {
    const int top = std::numeric_limits<int>::max();
    // There is room for 100 but 250 arrives, and the counter has no room at all. Plain int sums
    // would overflow, so both must stop at the top.
    Player(top - 100, top);
    AfterGame(250);
    ASSERT_TRUE(Tap("PiggyBank/ActionButton"));
    Seconds(12);
    EXPECT_EQ(Stored().PiggyBankBalance, top);
    EXPECT_EQ(Stored().PiggyValue, top);
    EXPECT_FALSE(Showing(UIPanelID::PiggyBank));
}

}  // namespace
