/*
 * Builds a card's nodes in code and keeps its price line and countdown current. Create makes the
 * widgets and hands their pointers to the component; the panel then calls SetContent, which stores
 * the card's data and goes on to UpdateContent. That method compares the price with the
 * GameManager balance and asks the panel for the card's saved timer. A timer still running blocks
 * the button and starts the Countdown routine, which refreshes the overlay until the rest is over.
 * Taps leave through OnClickAction, and the panel decides what they lead to.
 */
#include "panels/cashout/CardItem.h"

#include <string>

#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Localization.h"
#include "core/ui/PanelKit.h"
#include "panels/cashout/CashOutPanel.h"

namespace bingo {

namespace {
constexpr engine::Vec2 kCardSize{470, 330};
}  // namespace

CardItem* CardItem::Create(engine::Node* parent, const std::string& name) {
    engine::Node* root = parent->AddChild(name);
    root->SetSize(kCardSize);
    auto* plate = root->AddComponent<engine::Image>();
    plate->color = Palette::PanelLight;
    plate->cornerRadius = 40;
    plate->outlineWidth = 6;
    plate->outlineColor = Palette::Gold;
    root->AddComponent<engine::Button>();

    engine::Image* payment = kit::Picture(root, "PaymentIcon", "", {-165, 105}, {96, 96});
    engine::Text* value = kit::Label(root, "Value", "", {30, 70}, {330, 130}, 92, Palette::Gold, true);
    value->wrap = false;
    kit::Outline(value, 5);

    engine::Node* priceBar = root->AddChild("PriceBar");
    priceBar->rect.anchoredPosition = {0, -95};
    priceBar->SetSize({420, 100});
    auto* barPlate = priceBar->AddComponent<engine::Image>();
    barPlate->color = Palette::BackgroundDeep;
    barPlate->cornerRadius = 30;
    barPlate->raycastTarget = false;
    engine::Image* balanceIcon = kit::Picture(priceBar, "BalanceIcon", "art/coin.svg", {-165, 0}, {70, 70});
    engine::Text* price = kit::Label(priceBar, "Price", "", {40, 0}, {320, 80}, 46, Palette::TextLight, true);
    price->wrap = false;

    engine::Node* overlay = root->AddChild("TimerOverlay");
    overlay->Stretch();
    auto* shade = overlay->AddComponent<engine::Image>();
    shade->color = engine::Color{Palette::BackgroundDeep.r, Palette::BackgroundDeep.g, Palette::BackgroundDeep.b, 0.93f};
    shade->cornerRadius = 40;
    // The shade does not take taps; a resting card is blocked by the button's interactable flag
    // instead.
    shade->raycastTarget = false;
    kit::Picture(overlay, "Lock", "art/lock.svg", {0, 92}, {96, 96});
    engine::Text* caption =
        kit::Label(overlay, "Caption", "CashOut.card_resting", {0, 8}, {430, 56}, 38, Palette::TextMuted);
    caption->wrap = false;
    engine::Text* timer = kit::Label(overlay, "TimerText", "", {0, -80}, {430, 80}, 46, Palette::Gold, true);
    timer->wrap = false;
    overlay->SetActive(false);

    auto* card = root->AddComponent<CardItem>();
    card->TimerOverlay = overlay;
    card->TimerText = timer;
    card->PaymentIcon = payment;
    card->BalanceIcon = balanceIcon;
    card->Value = value;
    card->Price = price;
    return card;
}

void CardItem::Awake() {
    _button = GetNode()->GetComponent<engine::Button>();
    if (_button) _button->onClick += [this] { OnClickAction.Raise(this); };
}

void CardItem::OnEnable() { UpdateContent(); }

void CardItem::OnDisable() {
    // A hidden card does not count down; it picks its countdown up again when shown.
    engine::Ctx().routines->Stop(_timer);
    _timer = {};
}

// Fills the card. The fields must be stored before UpdateContent, which does nothing without
// _rootPanel and uses _index to find the timer.
void CardItem::SetContent(CashOutPanel* rootPanel, int index, const std::string& moneyValue, bool isAmazon,
                          int maxCount) {
    _rootPanel = rootPanel;
    _index = index;
    _moneyValue = moneyValue;
    _isAmazon = isAmazon;
    _maxCount = maxCount;
    if (Value) Value->text = moneyValue;
    // The icon follows the same choice as Held: Level for isAmazon cards, Gold for the others.
    if (BalanceIcon && GameConfiguration::Instance)
        BalanceIcon->sprite = GameConfiguration::Instance->GetBalanceItem(isAmazon ? RewardID::Level : RewardID::Gold).Icon;
    UpdateContent();
}

// Without a GameManager the balance reads as 0, so a card with a price above 0 is not completed.
int CardItem::Held() const {
    const GameManager* game = GameManager::Instance;
    return game ? game->GetRewardValue(_isAmazon ? RewardID::Level : RewardID::Gold) : 0;
}

// Reaching the price is enough: with _maxCount 500, a balance of 499 fails and 500 passes.
bool CardItem::IsCompleted() const { return Held() >= _maxCount; }

void CardItem::UpdateContent() {
    if (!_rootPanel) return;  // not filled in yet
    if (Price) {
        Price->text = std::to_string(Held()) + "/" + engine::Ctx().localization->FormatNumber(_maxCount, 0);
        Price->color = IsCompleted() ? Palette::Good : Palette::TextLight;
    }
    // isAmazon cards start no countdown here; CashOutPanel::Redeem refuses them too, so it creates
    // no timer for them.
    if (!_isAmazon) StartTimer(_rootPanel->GetTimerData(_index));
}

void CardItem::StartTimer(const std::optional<CardTimerData>& timer) {
    if (!timer || !timer->IsTimerEnabled || !(timer->EndTimer > engine::Ctx().clock->Now())) return;
    if (_button) _button->interactable = false;
    if (TimerOverlay) TimerOverlay->SetActive(true);
    // A card updated during its rest comes through here again; stopping the old routine first
    // keeps a single Countdown writing TimerText.
    engine::Ctx().routines->Stop(_timer);
    _timer = engine::Ctx().routines->Start(this, Countdown(*timer));
}

void CardItem::StopTimer() {
    engine::Ctx().routines->Stop(_timer);
    _timer = {};
    EndCountdown();
}

void CardItem::EndCountdown() {
    if (_button) _button->interactable = true;
    if (TimerOverlay) TimerOverlay->SetActive(false);
}

// Takes the timer by value because the coroutine outlives the optional from GetTimerData that it
// was started with.
engine::Routine CardItem::Countdown(CardTimerData timer) {
    while (true) {
        const engine::DateTime now = engine::Ctx().clock->Now();
        if (!timer.IsTimerEnabled || !(now < timer.EndTimer)) {
            EndCountdown();
            co_return;
        }
        // The second under way counts as gone, so a fresh 15-day rest reads 14D:23H:59M:59S.
        if (TimerText) TimerText->text = (timer.EndTimer - now - engine::TimeSpan::FromTicks(1)).Format(TimerPattern);
        // The end is judged against the clock on every pass, not by counting waits, so late
        // wake-ups do not add up.
        co_await engine::WaitForSecondsRealtime(1);
    }
}

}  // namespace bingo
