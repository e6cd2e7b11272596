// One card of the cash-out screen: its amount, the price against what the player holds,
// the chosen payment's picture, and the countdown that rests it after a request.
#pragma once
#include <optional>
#include <string>

#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "panels/cashout/CashOutData.h"

namespace bingo {

class CashOutPanel;

class CardItem : public engine::Component {
public:
    // How the remaining time of a countdown is written: 14D:23H:59M:59S.
    static constexpr const char* TimerPattern = "dd\\D\\:hh\\H\\:mm\\M\\:ss\\S";

    engine::Node* TimerOverlay = nullptr;
    engine::Text* TimerText = nullptr;
    engine::Image* PaymentIcon = nullptr;
    engine::Image* BalanceIcon = nullptr;
    engine::Text* Value = nullptr;
    engine::Text* Price = nullptr;
    engine::Event<CardItem*> OnClickAction;

    // Builds a card named `name` under `parent` and returns its component.
    static CardItem* Create(engine::Node* parent, const std::string& name);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // `index` is the card's place among all cards; its countdown is kept under it.
    void SetContent(CashOutPanel* rootPanel, int index, const std::string& moneyValue, bool isAmazon, int maxCount);
    // Rewrites the price line and picks up the card's countdown.
    void UpdateContent();
    // Starts the countdown when `timer` is enabled and not over; otherwise nothing.
    void StartTimer(const std::optional<CardTimerData>& timer);
    // Ends a countdown: the card can be tapped again and the overlay goes.
    void StopTimer();

    bool IsCompleted() const;
    bool IsAmazon() const { return _isAmazon; }
    int Index() const { return _index; }
    int MaxCount() const { return _maxCount; }
    const std::string& MoneyValue() const { return _moneyValue; }
    bool IsCoolingDown() const { return TimerOverlay && TimerOverlay->ActiveSelf(); }

private:
    engine::Routine Countdown(CardTimerData timer);
    void EndCountdown();
    int Held() const;

    engine::Button* _button = nullptr;
    CashOutPanel* _rootPanel = nullptr;
    int _index = 0;
    bool _isAmazon = false;
    int _maxCount = 0;
    std::string _moneyValue;
    engine::RoutineHandle _timer;
};

}  // namespace bingo
