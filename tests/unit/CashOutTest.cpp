// Cash-out screen: cards priced in coins and in levels, the two-step form and its
// refusals, the rest a request starts, kept across app runs in "cash_out_timers".
#include <gtest/gtest.h>

#include "CashOutFixture.h"
#include "engine/Log.h"

namespace {

using bingo::UIPanelID;

// Counts from 0 over AllCards(). The node paths below spell the same number out as
// "CashOut/Card1", so changing this constant alone would leave the taps on the old card.
constexpr int kFiftyThousandCard = 1;  // the second coin card of the design data
// A rest lasts 15 days and the text drops fractions of a second: 15 days less 0.3 s reads
// 14D:23H:59M:59S. The comparison therefore holds only within the first second after a request.
constexpr const char* kFreshRest = "14D:23H:59M:59S";

class CashOutTest : public CashOutFixture {};

TEST_F(CashOutTest, FiftyThousandCardNeedsEveryCoinThenTakesThemAndRests) {
    OnHub(49999);
    Open(UIPanelID::CashOut, {false});
    ASSERT_EQ(CashOut().AllCards().at(kFiftyThousandCard)->MaxCount(), 50000);
    // The two halves are written differently: the player's coins plain, the price with a thousands
    // comma. The balance line of the same screen does group its digits.
    EXPECT_EQ(TextOf("CashOut/Card1/Price"), "49999/50,000");
    ASSERT_TRUE(Tap("CashOut/Card1"));
    Seconds(0.3);
    EXPECT_EQ(TipText(), "Need more!");
    EXPECT_FALSE(StepShown("StepOneWindow"));

    Close(UIPanelID::CashOut);
    // Brings 49999 to exactly 50000, so together the two halves of the test pin the limit: one
    // coin short is refused, the exact price is enough.
    game->AddBalance(bingo::RewardID::Gold, 1, true);
    Seconds(2);  // the tip goes
    Open(UIPanelID::CashOut, {false});
    EXPECT_EQ(TextOf("CashOut/Card1/Price"), "50000/50,000");
    ASSERT_TRUE(Tap("CashOut/Card1"));
    Seconds(0.3);
    ASSERT_TRUE(StepShown("StepOneWindow"));
    Type("AccountNameField", "abc");
    Type("ConfirmNameField", "abc");
    // A quick second tap on the confirmation, while the step fades out, takes nothing more.
    ASSERT_TRUE(Tap("CashOut/StepOneWindow/RedeemButton"));
    // The first tap has already taken the 50000 coins. Were this one weighed as a new request, it
    // would meet an empty balance, so the missing tip and the balance of exactly 0 below show that
    // it was ignored.
    ASSERT_TRUE(Tap("CashOut/StepOneWindow/RedeemButton"));
    Seconds(0.3);
    EXPECT_EQ(TipText(), "");
    EXPECT_TRUE(StepShown("StepTwoWindow"));
    EXPECT_EQ(game->GameData.Gold, 0);
    EXPECT_TRUE(CoolingDown(kFiftyThousandCard));
    EXPECT_EQ(TextOf("CashOut/Card1/TimerText"), kFreshRest);
    EXPECT_FALSE(Interactable("CashOut/Card1"));
    EXPECT_EQ(TextOf("CashOut/Card1/Price"), "0/50,000");
    // Step two tells what happened here; the balance line shows the coins left.
    EXPECT_EQ(TextOf("CashOut/StepTwoWindow/Subtitle"),
              "On this device, the coins of the $5 card (Bank card) were taken from your balance, and the card now "
              "rests for 15 days.");
    EXPECT_EQ(TextOf("CashOut/Balance"), "0(Coins)");
    // Nothing typed was kept: the fields are empty and the store holds no name.
    EXPECT_EQ(Node("CashOut/StepOneWindow/AccountNameField")->GetComponent<engine::InputField>()->text, "");
    EXPECT_EQ(prefs->GetString(bingo::CashOutPanel::TIMERS_DATA_KEY, "").find("abc"), std::string::npos);
    // The timers and the game record are stored under separate keys, so both are searched for the
    // typed name.
    EXPECT_EQ(StoredRecord().find("abc"), std::string::npos);

    ASSERT_TRUE(Tap("CashOut/StepTwoWindow/OkButton"));
    Seconds(0.3);
    EXPECT_FALSE(StepShown("StepTwoWindow"));
    Tap("CashOut/Card1");  // a resting card takes no tap
    Seconds(0.3);
    EXPECT_FALSE(StepShown("StepOneWindow"));
    // Still the single entry of the first request: neither the second confirmation nor the tap on
    // the resting card added one.
    EXPECT_EQ(StoredTimers().size(), 1u);
}

TEST_F(CashOutTest, StepOneRefusesNamesThatDifferOrAreEmptyAndTakesAnyText) {
    OnHub(100000);
    Open(UIPanelID::CashOut, {false});
    ASSERT_TRUE(Tap("CashOut/Card0"));
    Seconds(0.3);
    struct Case {
        std::string account, confirm;
    };
    // Two empty names are equal and still refused, so equality alone is not enough, and "ABC"
    // shows that letter case counts. Each pair gets the same tip.
    const Case refused[] = {{"abc", "abd"}, {"abc", ""}, {"", "abc"}, {"", ""}, {"abc", "ABC"}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.account + " / " + c.confirm);
        // A refusal leaves the form open, so the fields may still hold the names of the previous
        // pair.
        Clear("AccountNameField");
        Clear("ConfirmNameField");
        Type("AccountNameField", c.account);
        Type("ConfirmNameField", c.confirm);
        ASSERT_TRUE(Tap("CashOut/StepOneWindow/RedeemButton"));
        Seconds(0.5);
        EXPECT_EQ(TipText(), "The two names must match");
        EXPECT_TRUE(StepShown("StepOneWindow"));
        EXPECT_EQ(game->GameData.Gold, 100000);
        Seconds(2);  // the tip goes
    }
    // Any text up to the limit, broken bytes dropped: right-to-left, combining marks,
    // emoji and more characters than the field takes.
    std::string odd = "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d e\xcc\x81 \xf0\x9f\x8e\xb2\xff\xfe";
    // The text before the loop already holds nine code points, so forty more pass the field's
    // limit of 40 and the end is cut off.
    for (int i = 0; i < 40; ++i) odd += "\xf0\x9f\x92\xb0";
    Clear("AccountNameField");
    Clear("ConfirmNameField");
    Type("AccountNameField", odd);
    Type("ConfirmNameField", odd);
    auto* account = Node("CashOut/StepOneWindow/AccountNameField")->GetComponent<engine::InputField>();
    EXPECT_EQ(account->CharacterCount(), 40);
    EXPECT_EQ(account->text.find('\xff'), std::string::npos);
    // Both fields got the same bytes and were cut alike, so the shortened names still match and
    // the request goes through.
    ASSERT_TRUE(Tap("CashOut/StepOneWindow/RedeemButton"));
    Seconds(0.3);
    EXPECT_TRUE(StepShown("StepTwoWindow"));
    EXPECT_EQ(game->GameData.Gold, 90000);
}

TEST_F(CashOutTest, RestEndsDuringTheRunIsGoneNextRunAndANewRequestRestsAgain) {
    OnHub(30000);
    Open(UIPanelID::CashOut, {false});
    Redeem(0);
    ASSERT_TRUE(Tap("CashOut/StepTwoWindow/OkButton"));
    Seconds(0.5);
    // Kept to show at the end that the second request set a later end and did not reuse this one.
    const engine::DateTime firstEnd = StoredTimers().at(0).EndTimer;

    // Leaves at most 3 s of the rest. After the next 1.1 s the card must still rest, and after 2.5
    // s more, 3.6 s in total, the rest has to end while the screen stays open.
    clock.Advance(engine::TimeSpan::FromDays(15) - engine::TimeSpan::FromSeconds(3));
    Seconds(1.1);
    EXPECT_TRUE(CoolingDown(0));
    // rfind with position 0 works as a "starts with" test. The last digit is left open because the
    // exact second depends on the time already played.
    EXPECT_EQ(TextOf("CashOut/Card0/TimerText").rfind("00D:00H:00M:0", 0), 0u);
    Seconds(2.5);
    EXPECT_FALSE(CoolingDown(0));
    EXPECT_TRUE(Interactable("CashOut/Card0"));

    Restart();
    Open(UIPanelID::CashOut, {false});
    EXPECT_FALSE(CoolingDown(0));
    EXPECT_TRUE(Interactable("CashOut/Card0"));
    // A request after the rest ended starts a new one, in the same stored form.
    Redeem(0);
    EXPECT_EQ(game->GameData.Gold, 10000);
    EXPECT_TRUE(CoolingDown(0));
    EXPECT_EQ(TextOf("CashOut/Card0/TimerText"), kFreshRest);
    const auto timers = StoredTimers();
    // Timers are keyed by card number, so the new request replaces the ended entry of card 0 and
    // the count stays at one.
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_GT(timers.at(0).EndTimer, firstEnd);
}

TEST_F(CashOutTest, EachRequestWritesOneEntryAtOnceAndTheNextRunReadsThem) {
    OnHub(200000);
    Open(UIPanelID::CashOut, {false});
    Redeem(0);
    // Written and flushed before anything else runs: the store already holds it.
    ASSERT_EQ(StoredTimers().size(), 1u);
    EXPECT_TRUE(StoredTimers().at(0).IsTimerEnabled);
    const std::string stored = prefs->GetString(bingo::CashOutPanel::TIMERS_DATA_KEY, "");
    // Pins the stored form: the card number as a text key, then the flag, then the end time.
    // Renaming or reordering these fields fails here.
    EXPECT_EQ(stored.rfind("{\"0\":{\"IsTimerEnabled\":true,\"EndTimer\":\"", 0), 0u) << stored;
    ASSERT_TRUE(Tap("CashOut/StepTwoWindow/OkButton"));
    Seconds(0.5);
    Close(UIPanelID::CashOut);

    clock.Advance(engine::TimeSpan::FromHours(30));
    Restart();
    Open(UIPanelID::CashOut, {false});
    EXPECT_TRUE(CoolingDown(0));
    // 15 days less 30 hours is 13 days 18 hours. The moments already played push that just under,
    // hence 17H:59M, with the seconds left open.
    EXPECT_EQ(TextOf("CashOut/Card0/TimerText").rfind("13D:17H:59M:", 0), 0u) << TextOf("CashOut/Card0/TimerText");
    Redeem(2);
    const auto timers = StoredTimers();
    // The entry of card 0 was read from the store in this run, and writing card 2 must not drop
    // it.
    ASSERT_EQ(timers.size(), 2u);
    EXPECT_TRUE(timers.count(0) && timers.count(2));
    EXPECT_EQ(game->GameData.Gold, 200000 - 10000 - 100000);
}

TEST_F(CashOutTest, UnreadableTimersAreKeptUnderABackupKeyAndReadAsNone) {
    prefs->SetString(bingo::CashOutPanel::TIMERS_DATA_KEY, "{\"0\":{\"IsTimerEnabled\":tru");
    OnHub(20000);
    // Capturing has to begin before the screen opens, since the broken text is read and reported
    // during Open.
    engine::LogCapture log;
    Open(UIPanelID::CashOut, {false});
    int errors = 0;
    for (const auto& line : log.Lines()) errors += line.level == engine::LogLevel::Error;
    EXPECT_EQ(errors, 1);
    // The broken text is kept byte for byte under the second key, so the request below can write a
    // fresh entry under the main key without losing it.
    EXPECT_EQ(prefs->GetString(bingo::CashOutPanel::TIMERS_UNREADABLE_KEY, ""), "{\"0\":{\"IsTimerEnabled\":tru");
    EXPECT_FALSE(CoolingDown(0));
    Redeem(0);
    EXPECT_EQ(StoredTimers().size(), 1u);
}

TEST_F(CashOutTest, TabsShowTheirBalanceAndPaymentsAndLevelCardsAlwaysNeedMore) {
    OnHub(12345, 9000);
    Open(UIPanelID::CashOut, {false});
    EXPECT_EQ(TextOf("CashOut/Balance"), "12,345(Coins)");
    EXPECT_EQ(TextOf("CashOut/Title"), "Cash out");
    EXPECT_EQ(CashOut().PaymentItems().size(), configuration->PaymentsData.size());
    EXPECT_TRUE(Node("CashOut/CashOutTabRoot")->ActiveSelf());

    ASSERT_TRUE(Tap("CashOut/AmazonTab"));
    Seconds(0.2);
    EXPECT_EQ(TextOf("CashOut/Balance"), "9000(Gift cards)");
    EXPECT_EQ(TextOf("CashOut/Title"), "Gift cards");
    ASSERT_EQ(CashOut().PaymentItems().size(), configuration->PaymentsSecondData.size());
    EXPECT_EQ(CashOut().CurrentPaymentIndex(), 0);
    // Reads the opacity of a payment's selection mark: 1 when chosen, 0 when not.
    auto mark = [this](int i) { return Node("CashOut/Payment" + std::to_string(i) + "/Selection")->GetComponent<engine::Image>()->color.a; };
    EXPECT_EQ(mark(0), 1);
    EXPECT_EQ(mark(1), 0);
    EXPECT_EQ(Node("CashOut/AmazonTab")->SiblingIndex(), 0);
    EXPECT_FALSE(Node("CashOut/CashOutTabRoot")->ActiveSelf());
    // Even far past its price a level card only answers that more is needed.
    const int amazonFirst = static_cast<int>(CashOut().CashOutCards.size());
    // Card numbers run on across both tabs, so the first level card takes the number that equals
    // the count of coin cards.
    ASSERT_TRUE(Tap("CashOut/Card" + std::to_string(amazonFirst)));
    Seconds(0.3);
    EXPECT_EQ(TipText(), "Need more!");
    EXPECT_FALSE(StepShown("StepOneWindow"));

    ASSERT_TRUE(Tap("CashOut/Payment1"));
    EXPECT_EQ(mark(0), 0);
    EXPECT_EQ(mark(1), 1);
    ASSERT_TRUE(Tap("CashOut/CashOutTab"));
    Seconds(0.2);
    EXPECT_EQ(TextOf("CashOut/Balance"), "12,345(Coins)");
    // Payment 1 was picked on the other tab. Changing tabs goes back to the first payment and does
    // not carry the choice over.
    EXPECT_EQ(CashOut().CurrentPaymentIndex(), 0);
    EXPECT_EQ(Node("CashOut/CashOutTab")->SiblingIndex(), 0);
}

TEST_F(CashOutTest, HubEntriesOpenTheScreensAndBackStepsOutOfTheForm) {
    OnHub(60000, 10);
    ASSERT_TRUE(Tap("Main/CoinsBalans"));
    Seconds(0.5);
    EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::CashOut));
    ASSERT_TRUE(Tap("CashOut/InfoButton"));
    Seconds(0.5);
    EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::CashOutInfo));
    // Back acts on the topmost layer only: first the info panel, later the form, and last the
    // screen itself.
    input.Back();
    Seconds(0.5);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::CashOutInfo));
    ASSERT_TRUE(Tap("CashOut/Card1"));
    Seconds(0.3);
    input.Back();  // leaves the form, not the screen
    Seconds(0.3);
    EXPECT_FALSE(StepShown("StepOneWindow"));
    EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::CashOut));
    input.Back();
    Seconds(0.5);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::CashOut));
    // Leaving the form before confirming takes no coins, although the balance covered the card.
    EXPECT_EQ(game->GameData.Gold, 60000);

    ASSERT_TRUE(Tap("Main/CashOutButton"));
    Seconds(0.5);
    EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::CashOut));
}

}  // namespace
