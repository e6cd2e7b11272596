// The records of the cash-out screen: its designer-set cards and ticker lists, the saved
// countdown of a redeemed card, and what the two form steps are shown with.
#pragma once
#include <string>
#include <vector>

#include "core/ui/PanelArgs.h"
#include "engine/DateTime.h"

namespace bingo {

enum class CashOutCardType { Coins = 0, Amazon = 1 };

// One card of a tab: its amount (a string key), its price in coins (Coins) or levels.
struct CashOutCardData {
    CashOutCardType Type = CashOutCardType::Coins;
    std::string MoneyValue;
    int TargetCount = 0;

    template <class V>
    void Fields(V& v) {
        v("Type", Type);
        v("MoneyValue", MoneyValue);
        v("TargetCount", TargetCount);
    }
};

// The saved countdown of one redeemed card.
struct CardTimerData {
    bool IsTimerEnabled = false;
    engine::DateTime EndTimer;

    template <class V>
    void Fields(V& v) {
        v("IsTimerEnabled", IsTimerEnabled);
        v("EndTimer", EndTimer);
    }
};

// What both form steps show: the card, its price and the chosen payment method.
struct CashOutData {
    int Index = 0;
    bool IsAmazon = false;
    int TargetCount = 0;
    std::string IndicatorIcon;  // the payment's second picture
    std::string MoneyValue;     // the card's amount, in the player's language
    std::string PaymentTitle;   // the payment's title, in the player's language
};

// The pieces the ticker line is made of: a template takes a name and a value (string keys).
struct TickerTextLists {
    std::vector<std::string> Names;
    std::vector<std::string> Values;
    std::vector<std::string> Templates;

    template <class V>
    void Fields(V& v) {
        v("Names", Names);
        v("Values", Values);
        v("Templates", Templates);
    }
};

// The screen's design data, read from assets/data/cashout.json.
struct CashOutDesign {
    std::vector<CashOutCardData> CashOutCards;
    std::vector<CashOutCardData> AmazonCards;
    TickerTextLists Ticker;
    int CountdownDays = 15;      // how long a redeemed card rests
    int AccountNameLimit = 40;   // characters an account-name field takes

    template <class V>
    void Fields(V& v) {
        v("CashOutCards", CashOutCards);
        v("AmazonCards", AmazonCards);
        v("Ticker", Ticker);
        v("CountdownDays", CountdownDays);
        v("AccountNameLimit", AccountNameLimit);
    }
};

// What the screen is opened with: [bool], true for the gift-card tab.
struct CashOutArgs {
    bool IsAmazon = false;

    static CashOutArgs From(const PanelArgs& args) { return {!args.empty() && ArgAt<bool>(args, 0)}; }
    PanelArgs ToArgs() const { return {IsAmazon}; }
};

}  // namespace bingo
