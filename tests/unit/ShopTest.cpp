// The shop: ticket offers bought with Gold or Cash, the not-enough tip, themes moving from
// for sale to bought to in use, and the tab it opens on.
#include <gtest/gtest.h>

#include <algorithm>

#include "FeaturePanelsFixture.h"
#include "panels/shop/ShopPanel.h"

using bingo::RewardID;
using bingo::UIPanelID;

namespace {

// Taps through a shop built from ShopPanel::Template and compares the texts on screen with the
// data that was stored. Tests call OnHub() first, then Open(), and use Balances() to set what the
// player holds. Offers and theme positions are read from ShopPanel::ReadDesign() and prices from
// the design or the configuration, so most expectations follow the data. Where a case depends on a
// particular price or currency, an assertion pins it before the shop is used.
class ShopTest : public FeaturePanelsFixture {
protected:
    ShopTest() : FeaturePanelsFixture({{UIPanelID::Shop, true, bingo::ShopPanel::Template}}) {}

    void Open() {
        ui->ShowPanel(UIPanelID::Shop);
        Seconds(0.5);
    }
    void Balances(int gold, int cash, int tickets) {
        game->GameData.Gold = gold;
        game->GameData.Cash = cash;
        game->GameData.BingoTickets = tickets;
        // Saved as well as set, so that Stored() starts from these numbers and a refused purchase
        // can be compared with them.
        game->SaveGameData();
    }
    // The index of the theme item showing `themeId`.
    static std::string Theme(int themeId) {
        // Items are named by their position in the design and not by theme id: with ids {0, 3, 1},
        // theme 3 would be "Shop/ThemeItem1". An unknown id throws, because the end position would
        // otherwise name an item past the last one.
        const auto ids = bingo::ShopPanel::ReadDesign().ThemeIDs;
        const auto at = std::find(ids.begin(), ids.end(), themeId);
        if (at == ids.end()) throw std::logic_error("theme not in the shop");
        return "Shop/ThemeItem" + std::to_string(at - ids.begin());
    }
    bool Active(const std::string& path) const { return Node(path)->ActiveInHierarchy(); }
    // What a theme's button reads, and whether it wears the in-use (blue) look.
    std::string Label(int themeId) { return TextOf(Theme(themeId) + "/PriceText"); }
    bool Blue(int themeId) { return Active(Theme(themeId) + "/BlueButton"); }
    // Lets the current tip go away, so that the next TipText() does not read the message of an
    // earlier tap.
    void WaitTip() { Seconds(2); }
};

TEST_F(ShopTest, ATicketOfferSellsOnlyWhenThePriceIsHeld) {
    const auto offers = bingo::ShopPanel::ReadDesign().TicketOffers;
    // The cases below use offers 0 and 2 by index and write out the Gold price as 499 and 500, so
    // the test stops here if the design no longer matches.
    ASSERT_GE(offers.size(), 3u);
    ASSERT_EQ(offers[0].PriceID, RewardID::Gold);
    ASSERT_EQ(offers[0].Price, 500);
    ASSERT_EQ(offers[2].PriceID, RewardID::Cash);
    struct Case {
        int offer;
        int gold, cash;
        bool sold;
        const char* tip;
        int tickets = 7;
    };
    constexpr int kCap = bingo::GameManager::MAX_BINGO_TICKETS;
    // Each currency is tried one short of the price and exactly at it. In the refused cases the
    // other currency is plentiful, so a check against the wrong balance would sell and fail the
    // test. At the cap, kCap - Reward tickets end exactly on kCap and the sale goes through; one
    // ticket more would end at kCap + 1, so it is refused.
    const Case cases[] = {
        {0, 499, 10000, false, "Not enough Coins!"},
        {0, 500, 0, true, ""},
        {2, 100000, offers[2].Price - 1, false, "Not enough Cash!"},
        {2, 0, offers[2].Price, true, ""},
        // At the ticket cap an offer that cannot be granted in full keeps the price.
        {0, 500, 0, true, "", kCap - offers[0].Reward},
        {0, 500, 0, false, "You hold all the tickets you can!", kCap - offers[0].Reward + 1},
        {2, 0, offers[2].Price, false, "You hold all the tickets you can!", kCap},
    };
    OnHub(7);
    Open();
    EXPECT_EQ(TextOf("Shop/TicketsItem0/PriceText"), "500");
    EXPECT_EQ(TextOf("Shop/TicketsItem0/TipText"), "+" + std::to_string(offers[0].Reward));
    EXPECT_EQ(TextOf("Shop/TicketsItem2/PriceText"), bingo::GameManager::GetCashValueFormatted(offers[2].Price));
    EXPECT_EQ(Node("Shop/TicketsItem2/BuyButton/Icon")->GetComponent<engine::Image>()->sprite,
              configuration->GetBalanceItem(RewardID::Cash).Icon);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offer) + " at " + std::to_string(c.tickets) + " tickets");
        // The shop stays open across all cases, so each purchase must use the balances held at the
        // tap and not those from when the panel opened.
        Balances(c.gold, c.cash, c.tickets);
        const auto& offer = offers[c.offer];
        ASSERT_TRUE(Tap("Shop/TicketsItem" + std::to_string(c.offer) + "/BuyButton"));
        EXPECT_EQ(TipText(), c.tip);
        const bingo::GameData stored = Stored();
        EXPECT_EQ(stored.BingoTickets, c.sold ? c.tickets + offer.Reward : c.tickets);
        // A refusal costs nothing, and a sale touches only the offer's own currency. In the second
        // case Gold goes from 500 to 0, Cash stays at 0 and tickets become 7 plus the reward.
        const int paid = c.sold ? offer.Price : 0;
        EXPECT_EQ(stored.Gold, c.gold - (offer.PriceID == RewardID::Gold ? paid : 0));
        EXPECT_EQ(stored.Cash, c.cash - (offer.PriceID == RewardID::Cash ? paid : 0));
        WaitTip();
    }
}

TEST_F(ShopTest, AThemeIsBoughtThenPutInUseAndTheOldOneCanBeUsedAgain) {
    const bingo::ThemeConfig gold = configuration->GetThemeConfig(1);
    const bingo::ThemeConfig cash = configuration->GetThemeConfig(3);
    ASSERT_EQ(gold.PriceID, RewardID::Gold);
    ASSERT_EQ(cash.PriceID, RewardID::Cash);
    // Pinned because the "2.50" label and the remaining 750 Cash further down are worked out from
    // this price.
    ASSERT_EQ(cash.Price, 250);
    OnHub(5);
    // One Gold short for theme 1 but with enough Cash for theme 3, so a single setup covers both a
    // refusal and a purchase.
    Balances(gold.Price - 1, 1000, 5);
    Open();
    ASSERT_TRUE(Tap("Shop/TabThemeButton"));

    // A new player wears theme 0; the others are for sale, Cash prices with the Cash icon.
    EXPECT_EQ(Label(0), "USED");
    EXPECT_TRUE(Blue(0));
    EXPECT_FALSE(Active(Theme(0) + "/PriceIcon"));
    EXPECT_EQ(Label(1), std::to_string(gold.Price));
    EXPECT_FALSE(Active(Theme(1) + "/PriceIcon"));
    // Cash is held in hundredths, so a price of 250 reads "2.50"; the Gold price above is shown as
    // a plain whole number.
    EXPECT_EQ(Label(3), "2.50");
    EXPECT_TRUE(Active(Theme(3) + "/PriceIcon"));
    EXPECT_EQ(Node(Theme(3) + "/PriceIcon")->GetComponent<engine::Image>()->sprite,
              configuration->GetBalanceItem(RewardID::Cash).Icon);
    EXPECT_FALSE(Blue(3));

    // Short of Gold: the tip, and nothing changes.
    ASSERT_TRUE(Tap(Theme(1) + "/ActionButton"));
    EXPECT_EQ(TipText(), "Not enough Coins!");
    EXPECT_EQ(Stored().Gold, gold.Price - 1);
    EXPECT_EQ(Stored().UnlockedThemes, std::vector<int>{0});
    EXPECT_EQ(Label(1), std::to_string(gold.Price));
    WaitTip();

    // Bought: paid for and owned, not yet in use.
    ASSERT_TRUE(Tap(Theme(3) + "/ActionButton"));
    EXPECT_EQ(TipText(), "");
    EXPECT_EQ(Stored().Cash, 750);
    // The parentheses keep the comma inside the braces from being taken as a macro argument
    // separator.
    EXPECT_EQ(Stored().UnlockedThemes, (std::vector<int>{0, 3}));
    // Buying does not select: theme 0 stays in use until the same button is tapped a second time.
    EXPECT_EQ(Stored().SelectedThemeID, 0);
    EXPECT_EQ(Label(3), "USE THEME");
    EXPECT_FALSE(Active(Theme(3) + "/PriceIcon"));
    EXPECT_FALSE(Blue(3));
    EXPECT_EQ(Label(0), "USED");

    // In use: the old theme can be chosen again; nothing more is paid.
    ASSERT_TRUE(Tap(Theme(3) + "/ActionButton"));
    // The one button changes meaning with the theme's state: a price buys, "USE THEME" selects,
    // and "USED" marks the current one.
    EXPECT_EQ(Stored().SelectedThemeID, 3);
    EXPECT_EQ(Label(3), "USED");
    EXPECT_TRUE(Blue(3));
    EXPECT_EQ(Label(0), "USE THEME");
    EXPECT_FALSE(Blue(0));
    ASSERT_TRUE(Tap(Theme(0) + "/ActionButton"));
    EXPECT_EQ(Stored().SelectedThemeID, 0);
    EXPECT_EQ(Label(3), "USE THEME");
    EXPECT_EQ(Label(0), "USED");
    // Still 1000 - 250 after two selections, so switching between owned themes is free.
    EXPECT_EQ(Stored().Cash, 750);
}

TEST_F(ShopTest, ReopeningStartsOnTheCardsTabAndBackCloses) {
    OnHub(5);
    Open();
    EXPECT_TRUE(Active("Shop/TabCardsRoot"));
    EXPECT_FALSE(Active("Shop/TabThemeRoot"));
    ASSERT_TRUE(Tap("Shop/TabThemeButton"));
    EXPECT_FALSE(Active("Shop/TabCardsRoot"));
    EXPECT_TRUE(Active("Shop/TabThemeRoot"));
    // Closed while the theme tab is open, so the reopened shop would show that tab if the choice
    // were remembered.
    input.Back();
    Seconds(0.5);
    EXPECT_FALSE(Showing(UIPanelID::Shop));
    Open();
    EXPECT_TRUE(Active("Shop/TabCardsRoot"));
    EXPECT_FALSE(Active("Shop/TabThemeRoot"));
    ASSERT_TRUE(Tap("Shop/CloseButton"));
    Seconds(0.5);
    EXPECT_FALSE(Showing(UIPanelID::Shop));
}

}  // namespace
