// The cash-out screen: two tabs of cards (priced in coins, or in levels), a payment
// picker, a ticker line and the two-step form through which a coin card is redeemed.
// A redeemed card rests for some days; the rests are saved under TIMERS_DATA_KEY.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/GameConfigurationRows.h"
#include "core/ui/UIBasePanel.h"
#include "engine/LocalizedText.h"
#include "engine/Random.h"
#include "panels/cashout/CardItem.h"
#include "panels/cashout/CashOutData.h"
#include "panels/cashout/WindowStepOne.h"
#include "panels/cashout/WindowStepTwo.h"

namespace bingo {

class CashOutPanel : public UIBasePanel {
public:
    static constexpr const char* TIMERS_DATA_KEY = "cash_out_timers";
    // Where a stored timer document that cannot be read is kept, so that it is never lost.
    static constexpr const char* TIMERS_UNREADABLE_KEY = "cash_out_timers_unreadable";

    // The look and the nodes of both tabs.
    struct Tabs {
        engine::Color TabActiveColorTint;
        engine::Color TabDisabledColorTint;
        engine::Color TabActiveTextColor;
        engine::Color TabDisabledTextColor;
        engine::Image* CashOutTabImage = nullptr;
        engine::Text* CashOutTabText = nullptr;
        engine::Node* CashOutTabRoot = nullptr;
        engine::Node* CashOutContentRoot = nullptr;
        engine::Image* AmazonTabImage = nullptr;
        engine::Text* AmazonTabText = nullptr;
        engine::Node* AmazonTabRoot = nullptr;
        engine::Node* AmazonContentRoot = nullptr;
    };
    struct Ticker : TickerTextLists {
        engine::Text* Content = nullptr;
    };

    // CloseButton (the base's field) is the screen's own close button.
    engine::Button* InfoButton = nullptr;
    engine::Text* Balance = nullptr;
    engine::Node* PaySelectorContentRoot = nullptr;
    Ticker TickerTextData;
    Tabs TabsData;
    std::vector<CashOutCardData> CashOutCards;
    std::vector<CashOutCardData> AmazonCards;
    std::function<CardItem*(engine::Node* parent, const std::string& name)> CardItemPrefab = &CardItem::Create;
    // Makes one picker item: its own picture is the payment's icon, its first child the
    // selection mark.
    std::function<engine::Button*(engine::Node* parent, const std::string& name)> PaymentCardItemPrefab;
    engine::LocalizedText* Title = nullptr;
    std::string CashOutTitle = "CashOut.title_coins";
    std::string AmazonTitle = "CashOut.title_amazon";
    WindowStepOne* StepOneWindow = nullptr;
    WindowStepTwo* StepTwoWindow = nullptr;
    int CountdownDays = 15;

    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
    void BeforeShowAnimation(const PanelArgs& args) override;
    void AfterShowAnimation(const PanelArgs& args) override;
    void AfterCloseAnimation(const PanelArgs& args) override;

    void OnCashOutClicked();
    void OnAmazonClicked();
    void OnPaySelected(int index);
    void OnTickerTextChanged();

    // Starts the card's rest, unless one is running, and saves the rests at once.
    void CreateTimer(int index);
    std::optional<CardTimerData> GetTimerData(int index) const;
    void UpdateAllCards();

    // A card was tapped: a tip when it cannot be redeemed, else the form's first step.
    void OnCashOutCardClicked(const CashOutData& data);
    // What the first step's confirmation does: takes the card's price from the coins and
    // starts its rest. False, changing nothing, when the card cannot be redeemed now.
    bool Redeem(const CashOutData& data);
    // The form moved on: step two shows, or the form closed (back to the cards).
    void OnStepTwoShown();
    void OnFormClosed();

    const std::vector<CardItem*>& AllCards() const { return _allCards; }
    const std::map<int, CardTimerData>& Timers() const { return _timers; }
    bool IsAmazonTab() const { return _isAmazon; }
    int CurrentPaymentIndex() const { return _currentPaymentIndex; }
    const std::vector<engine::Button*>& PaymentItems() const { return _paymentItems; }

private:
    void SelectTab(bool isAmazon);
    void ShowBalance();
    void PopulateCards();
    void PopulatePayments();
    void LoadTimers();
    void SaveTimers();
    const std::vector<PaymentData>& CurrentPayments() const;
    CashOutData DataFor(const CardItem& card) const;

    std::vector<CardItem*> _allCards;
    std::map<int, CardTimerData> _timers;
    engine::Random _rnd;
    int _currentPaymentIndex = 0;
    bool _isAmazon = false;
    int _tabCashOutSiblingIndex = 0;
    int _tabAmazonSiblingIndex = 1;
    std::vector<engine::Button*> _paymentItems;
    engine::Button* _closeButton = nullptr;  // the screen's own; CloseButton follows the open step
};

}  // namespace bingo
