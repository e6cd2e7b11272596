/*
 * Runs the cash-out screen, from building its nodes to taking coins for a request. Template lays
 * out the nodes and copies the design file's data into the panel; Awake then loads the saved rests
 * and creates the cards. Opening the panel or tapping a tab sets _isAmazon, which chooses the
 * title, balance line and payment list. A tapped coin card whose price is met is turned into a
 * CashOutData and passed to the step-one window. Redeem checks the request again, takes the coins
 * and saves a timer under the card's index, and the cards are then updated from the balance and
 * _timers.
 */
#include "panels/cashout/CashOutPanel.h"

#include <exception>

#include "core/utils/DesignFile.h"
#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Json.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "core/ui/PanelKit.h"

namespace bingo {

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kDesignFile = "data/cashout.json";
constexpr const char* kTipNeedMore = "Other.tip_need_more";
constexpr const char* kBalanceCoins = "CashOut.balance_coins";
constexpr const char* kBalanceAmazon = "CashOut.balance_amazon";
constexpr float kTipDuration = 1;

// ---- look: positions from the centre of the 1080 x 1920 canvas.
constexpr float kTopY = 855;
constexpr float kCornerX = 468;
constexpr float kCornerSize = 124;
constexpr float kBalanceY = 740;
constexpr float kTabsY = 615;
constexpr Vec2 kTabSize{470, 110};
constexpr float kPickerCaptionY = 515;
constexpr float kPickerY = 410;
constexpr Vec2 kPickerSize{960, 170};
constexpr float kPaymentItem = 140;
constexpr float kTickerY = 285;
constexpr Vec2 kCardsCentre{0, -350};
// From the centre at -350 the grid reaches from 235 down to -935: just under the ticker, whose
// lower edge is at 247, and above the canvas bottom at -960.
constexpr Vec2 kCardsSize{980, 1170};
// Two cells and one gap take 470 + 30 + 470 = 970 of the 980 width; three rows take 3 x 330 + 2 x
// 30 = 1050 of the 1170 height. CardItem.cpp sets the same size as kCardSize, so change both
// together.
constexpr Vec2 kCardCell{470, 330};
constexpr float kCardSpacing = 30;

CashOutDesign ReadDesign() { return ReadDesignFile<CashOutDesign>(kDesignFile, "Cash-out"); }

std::string Localized(const std::string& key) { return engine::Ctx().localization->Get(key); }

engine::Button* MakePaymentItem(Node* parent, const std::string& name) {
    Node* item = parent->AddChild(name);
    item->SetSize({kPaymentItem, kPaymentItem});
    auto* icon = item->AddComponent<engine::Image>();
    icon->preserveAspect = true;
    // The selection mark, painted opaque on the chosen item.
    Node* mark = item->AddChild("Selection");
    mark->Stretch();
    mark->rect.sizeDelta = {24, 24};
    auto* ring = mark->AddComponent<engine::Image>();
    ring->sprite = "art/pay_selection.svg";
    // Starts transparent. OnPaySelected finds the mark as Child(0) of the item, so it has to stay
    // the first child.
    ring->color = {1, 1, 1, 0};
    ring->raycastTarget = false;
    return item->AddComponent<engine::Button>();
}

// A tab: a tappable plate with its caption.
engine::Image* MakeTab(Node* parent, const std::string& name, const std::string& key, engine::Text** text) {
    Node* tab = parent->AddChild(name);
    tab->SetSize(kTabSize);
    auto* plate = tab->AddComponent<engine::Image>();
    plate->cornerRadius = 44;
    plate->outlineWidth = 5;
    plate->outlineColor = Palette::TextOutline;
    tab->AddComponent<engine::Button>();
    *text = kit::Label(tab, name + "Text", key, {0, 2}, {kTabSize.x - 40, kTabSize.y - 20}, 46,
                            Palette::TextLight, true);
    (*text)->wrap = false;
    // The plate stands for the whole tab: Awake and SelectTab reach its button and its place in
    // the row through GetNode().
    return plate;
}

// A tab's page with the grid its cards sit in.
Node* MakeTabPage(Node* parent, const std::string& root, const std::string& content, Node** contentRoot) {
    Node* page = parent->AddChild(root);
    page->Stretch();
    Node* grid = page->AddChild(content);
    grid->rect.anchoredPosition = kCardsCentre;
    grid->SetSize(kCardsSize);
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    layout->cellSize = kCardCell;
    layout->spacing = {kCardSpacing, kCardSpacing};
    layout->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 2;
    layout->childAlignment = engine::TextAlign::Top;
    *contentRoot = grid;
    return page;
}

}  // namespace

UIBasePanel* CashOutPanel::Template(Node* root) {
    root->AddComponent<engine::CanvasGroup>()->alpha = 0;
    Node* background = root->AddChild("Background");
    background->Stretch();
    background->AddComponent<engine::Image>()->color = Palette::Background;  // swallows touches

    Node* info = root->AddChild("InfoButton");
    info->rect.anchoredPosition = {-kCornerX, kTopY};
    info->SetSize({kCornerSize, kCornerSize});
    auto* infoImage = info->AddComponent<engine::Image>();
    infoImage->sprite = "art/info.svg";
    infoImage->preserveAspect = true;
    auto* infoButton = info->AddComponent<engine::Button>();

    engine::Text* title = kit::Label(root, "Title", "", {0, kTopY}, {760, 110}, 70, Palette::Gold, true);
    title->wrap = false;
    kit::Outline(title, 4);
    auto* titleKey = title->GetNode()->AddComponent<engine::LocalizedText>();

    Node* balancePlate = root->AddChild("BalancePlate");
    balancePlate->rect.anchoredPosition = {0, kBalanceY};
    balancePlate->SetSize({640, 96});
    auto* balanceImage = balancePlate->AddComponent<engine::Image>();
    balanceImage->color = Palette::BackgroundDeep;
    balanceImage->cornerRadius = 48;
    balanceImage->raycastTarget = false;
    engine::Text* balance = kit::Label(balancePlate, "Balance", "", {0, 0}, {600, 80}, 50, Palette::TextLight, true);
    balance->wrap = false;

    Node* tabs = root->AddChild("TabsRoot");
    tabs->rect.anchoredPosition = {0, kTabsY};
    tabs->SetSize({kTabSize.x * 2 + 20, kTabSize.y});
    auto* tabsLayout = tabs->AddComponent<engine::HorizontalLayoutGroup>();
    tabsLayout->spacing = 20;
    tabsLayout->childAlignment = engine::TextAlign::Center;
    Tabs tabsData;
    tabsData.TabActiveColorTint = Palette::Accent;
    tabsData.TabDisabledColorTint = Palette::PanelLight;
    tabsData.TabActiveTextColor = Palette::TextLight;
    tabsData.TabDisabledTextColor = Palette::TextMuted;
    // Creation order counts: this tab takes place 0 in the row and the next one place 1, the
    // places Awake records for SelectTab.
    tabsData.CashOutTabImage = MakeTab(tabs, "CashOutTab", "CashOut.tab_coins", &tabsData.CashOutTabText);
    tabsData.AmazonTabImage = MakeTab(tabs, "AmazonTab", "CashOut.tab_amazon", &tabsData.AmazonTabText);
    kit::ShareTextSize(tabs, {tabsData.CashOutTabText, tabsData.AmazonTabText});

    engine::Text* pickerCaption =
        kit::Label(root, "PickerCaption", "CashOut.choose_method", {0, kPickerCaptionY}, {900, 60}, 38,
                        Palette::TextMuted);
    pickerCaption->wrap = false;
    Node* picker = root->AddChild("PaySelectorContentRoot");
    picker->rect.anchoredPosition = {0, kPickerY};
    picker->SetSize(kPickerSize);
    auto* pickerPlate = picker->AddComponent<engine::Image>();
    pickerPlate->color = Palette::Panel;
    pickerPlate->cornerRadius = 40;
    pickerPlate->raycastTarget = false;
    auto* pickerLayout = picker->AddComponent<engine::HorizontalLayoutGroup>();
    pickerLayout->spacing = 60;
    pickerLayout->childAlignment = engine::TextAlign::Center;

    Node* ticker = root->AddChild("Ticker");
    ticker->rect.anchoredPosition = {0, kTickerY};
    ticker->SetSize({960, 76});
    auto* tickerPlate = ticker->AddComponent<engine::Image>();
    tickerPlate->color = Palette::BackgroundDeep;
    tickerPlate->cornerRadius = 38;
    tickerPlate->raycastTarget = false;
    engine::Text* tickerText = kit::Label(ticker, "TickerText", "", {0, 0}, {920, 64}, 36, Palette::Gold);
    tickerText->wrap = false;

    tabsData.CashOutTabRoot = MakeTabPage(root, "CashOutTabRoot", "CashOutContentRoot", &tabsData.CashOutContentRoot);
    tabsData.AmazonTabRoot = MakeTabPage(root, "AmazonTabRoot", "AmazonContentRoot", &tabsData.AmazonContentRoot);

    Node* close = root->AddChild("CloseButton");
    close->rect.anchoredPosition = {kCornerX, kTopY};
    close->SetSize({kCornerSize, kCornerSize});
    auto* closeImage = close->AddComponent<engine::Image>();
    closeImage->sprite = "art/close.svg";
    closeImage->preserveAspect = true;
    auto* closeButton = close->AddComponent<engine::Button>();

    const CashOutDesign design = ReadDesign();
    WindowStepOne* stepOne = WindowStepOne::Create(root, design.AccountNameLimit);
    WindowStepTwo* stepTwo = WindowStepTwo::Create(root);

    // Awake uses the fields below to add listeners and create the cards, so they have to be filled
    // before it runs.
    auto* panel = root->AddComponent<CashOutPanel>();
    panel->CloseButton = closeButton;
    panel->InfoButton = infoButton;
    panel->Balance = balance;
    panel->PaySelectorContentRoot = picker;
    // Assigns only the base part, the three string lists; Content is not design data and is set on
    // the next line.
    static_cast<TickerTextLists&>(panel->TickerTextData) = design.Ticker;
    panel->TickerTextData.Content = tickerText;
    panel->TabsData = tabsData;
    panel->CashOutCards = design.CashOutCards;
    panel->AmazonCards = design.AmazonCards;
    panel->PaymentCardItemPrefab = &MakePaymentItem;
    panel->Title = titleKey;
    panel->StepOneWindow = stepOne;
    panel->StepTwoWindow = stepTwo;
    panel->CountdownDays = design.CountdownDays;
    return panel;
}

// ------------------------------------------------------------------ creation and shows

void CashOutPanel::Awake() {
    UIBasePanel::Awake();
    // CloseButton is pointed at the form's buttons while the form is open; this copy lets
    // OnFormClosed put the panel's own button back.
    _closeButton = CloseButton;
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
    if (InfoButton)
        AddClickListenerWithSound(InfoButton, [] { UIManager::Instance->ShowPanel(UIPanelID::CashOutInfo, {}); });
    // Tab buttons play the click sound themselves (in the selection).
    if (TabsData.CashOutTabImage)
        if (auto* b = TabsData.CashOutTabImage->GetNode()->GetComponent<engine::Button>()) b->onClick += [this] {
            // The tab comes first: it sets _isAmazon, and PopulatePayments picks the payment list
            // by it.
            OnCashOutClicked();
            PopulatePayments();
        };
    if (TabsData.AmazonTabImage)
        if (auto* b = TabsData.AmazonTabImage->GetNode()->GetComponent<engine::Button>()) b->onClick += [this] {
            OnAmazonClicked();
            PopulatePayments();
        };
    // Recorded before SelectTab moves a tab for the first time; later the indices would show the
    // order of the last selection.
    if (TabsData.CashOutTabImage) _tabCashOutSiblingIndex = TabsData.CashOutTabImage->GetNode()->SiblingIndex();
    if (TabsData.AmazonTabImage) _tabAmazonSiblingIndex = TabsData.AmazonTabImage->GetNode()->SiblingIndex();

    OnTickerTextChanged();
    LoadTimers();  // before the cards, which show their rests as they are made
    PopulateCards();
}

void CashOutPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    if (FadeGroup()) FadeGroup()->alpha = 0;
    OnTickerTextChanged();
    if (CashOutArgs::From(args).IsAmazon) OnAmazonClicked();
    else OnCashOutClicked();
    PopulatePayments();
}

void CashOutPanel::AfterShowAnimation(const PanelArgs& args) {
    UIBasePanel::AfterShowAnimation(args);
    OnPaySelected(0);
}

void CashOutPanel::AfterCloseAnimation(const PanelArgs& args) {
    UIBasePanel::AfterCloseAnimation(args);
    UIManager::Instance->SendMessage(UIPanelID::CashOut, UIPanelID::Main, {});
}

// Numbers the cards across both lists: 6 rows in CashOutCards get 0 to 5, and the first row of
// AmazonCards gets 6. The number is also the position in _allCards and the key of the saved timer,
// so moving or inserting design rows hands existing rests to other cards. Cards are appended
// without clearing, so a second call would double them.
void CashOutPanel::PopulateCards() {
    int index = 0;
    auto add = [this, &index](const CashOutCardData& row) {
        // The row's own Type decides the grid and the balance, not the list it came from.
        const bool amazon = row.Type == CashOutCardType::Amazon;
        Node* parent = amazon ? TabsData.AmazonContentRoot : TabsData.CashOutContentRoot;
        CardItem* card = CardItemPrefab(parent, "Card" + std::to_string(index));
        card->SetContent(this, index, Localized(row.MoneyValue), amazon, row.TargetCount);
        // The data is built at the tap, so it carries the payment chosen at that moment. The
        // handler captures only this, because index is a local of this method.
        card->OnClickAction += [this](CardItem* tapped) { OnCashOutCardClicked(DataFor(*tapped)); };
        _allCards.push_back(card);
        ++index;
    };
    for (const CashOutCardData& row : CashOutCards) add(row);
    for (const CashOutCardData& row : AmazonCards) add(row);
}

// ------------------------------------------------------------------ tabs and payments

void CashOutPanel::OnCashOutClicked() { SelectTab(false); }
void CashOutPanel::OnAmazonClicked() { SelectTab(true); }

// Called by the tab buttons and by BeforeShowAnimation, so opening the panel plays the click too.
// Cards are not rebuilt: both pages exist and one is hidden.
void CashOutPanel::SelectTab(bool isAmazon) {
    _isAmazon = isAmazon;
    if (AudioManager::Instance) AudioManager::Instance->PlayOneShot(AudioID::ButtonClick);
    Tabs& t = TabsData;
    auto paint = [&t](engine::Image* image, engine::Text* text, bool active) {
        if (image) image->color = active ? t.TabActiveColorTint : t.TabDisabledColorTint;
        if (text) text->color = active ? t.TabActiveTextColor : t.TabDisabledTextColor;
    };
    paint(t.CashOutTabImage, t.CashOutTabText, !isAmazon);
    paint(t.AmazonTabImage, t.AmazonTabText, isAmazon);
    if (t.CashOutTabRoot) t.CashOutTabRoot->SetActive(!isAmazon);
    if (t.AmazonTabRoot) t.AmazonTabRoot->SetActive(isAmazon);
    // The selected tab takes the first place of the row.
    if (t.CashOutTabImage && t.AmazonTabImage) {
        Node* coins = t.CashOutTabImage->GetNode();
        Node* amazon = t.AmazonTabImage->GetNode();
        if (isAmazon) {
            // With recorded places 0 and 1, this puts the second tab at 0 and then the coin tab at
            // 1. The other branch restores the creation order.
            amazon->SetSiblingIndex(_tabCashOutSiblingIndex);
            coins->SetSiblingIndex(_tabAmazonSiblingIndex);
        } else {
            coins->SetSiblingIndex(_tabCashOutSiblingIndex);
            amazon->SetSiblingIndex(_tabAmazonSiblingIndex);
        }
    }
    if (Title) {
        Title->SetKey(isAmazon ? AmazonTitle : CashOutTitle);
        Title->Refresh();
    }
    ShowBalance();
}

// The balance line of the open tab; written again after a request takes its coins.
void CashOutPanel::ShowBalance() {
    if (!Balance || !GameManager::Instance) return;
    engine::Localization& loc = *engine::Ctx().localization;
    const GameManager& game = *GameManager::Instance;
    Balance->text = _isAmazon ? loc.Format(kBalanceAmazon, {{"0", std::to_string(game.GetRewardValue(RewardID::Level))}})
                              : loc.Format(kBalanceCoins, {{"0", loc.FormatNumber(game.GetRewardValue(RewardID::Gold), 0)}});
}

const std::vector<PaymentData>& CashOutPanel::CurrentPayments() const {
    // The method returns a reference, so the empty result must outlive the call, as a static does.
    static const std::vector<PaymentData> none;
    const GameConfiguration* config = GameConfiguration::Instance;
    if (!config) return none;
    return _isAmazon ? config->PaymentsSecondData : config->PaymentsData;
}

// Rebuilds the row of payments for the open tab and goes back to the first one, so a choice does
// not carry over from one tab to the other.
void CashOutPanel::PopulatePayments() {
    for (engine::Button* item : _paymentItems) item->GetNode()->Destroy();
    _paymentItems.clear();
    if (!PaySelectorContentRoot || !PaymentCardItemPrefab) return;
    const std::vector<PaymentData>& rows = CurrentPayments();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        engine::Button* item = PaymentCardItemPrefab(PaySelectorContentRoot, "Payment" + std::to_string(i));
        if (auto* image = item->GetNode()->GetComponent<engine::Image>()) image->sprite = rows[i].Icon;
        // Copied into the handler by value, so each button keeps its own number after the loop has
        // moved on.
        const int index = static_cast<int>(i);
        item->onClick += [this, index] { OnPaySelected(index); };
        _paymentItems.push_back(item);
    }
    OnPaySelected(0);
}

// Marks one payment and shows its picture on the cards of both tabs. The marks are repainted
// before the range check, so an index outside the list clears them all and leaves the card
// pictures as they were.
void CashOutPanel::OnPaySelected(int index) {
    _currentPaymentIndex = index;
    if (AudioManager::Instance) AudioManager::Instance->PlayOneShot(AudioID::ButtonClick);
    for (std::size_t i = 0; i < _paymentItems.size(); ++i) {
        Node* item = _paymentItems[i]->GetNode();
        if (item->ChildCount() == 0) continue;
        if (auto* mark = item->Child(0)->GetComponent<engine::Image>())
            mark->color = static_cast<int>(i) == index ? engine::Color::White() : engine::Color{1, 1, 1, 0};
    }
    const std::vector<PaymentData>& rows = CurrentPayments();
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    for (CardItem* card : _allCards)
        if (card->PaymentIcon) card->PaymentIcon->sprite = rows[static_cast<std::size_t>(index)].SecondIcon;
}

// Makes a new ticker line from one random name, value and template; 10 names, 5 values and 3
// templates give up to 150 lines.
void CashOutPanel::OnTickerTextChanged() {
    Ticker& t = TickerTextData;
    // Each list needs at least one entry, because an index is drawn from 0 to its size minus 1.
    // Otherwise the shown text stays.
    if (!t.Content || t.Names.empty() || t.Templates.empty() || t.Values.empty()) {
        engine::Log::Debug("CashOut: ticker line has nothing to show");
        return;
    }
    try {
        const std::string& name = t.Names[static_cast<std::size_t>(_rnd.Next(0, static_cast<int>(t.Names.size())))];
        const std::string& pattern =
            t.Templates[static_cast<std::size_t>(_rnd.Next(0, static_cast<int>(t.Templates.size())))];
        const std::string& value = t.Values[static_cast<std::size_t>(_rnd.Next(0, static_cast<int>(t.Values.size())))];
        // The template is itself a string key; name and value are translated first and fill its
        // {0} and {1}. The text is assigned last, so an exception on the way leaves the old line
        // on screen.
        t.Content->text = engine::Ctx().localization->Format(pattern, {{"0", Localized(name)}, {"1", Localized(value)}});
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("CashOut: ticker line not renewed: ") + e.what());
    }
}

// ------------------------------------------------------------------ cards and the form

CashOutData CashOutPanel::DataFor(const CardItem& card) const {
    CashOutData data;
    data.Index = card.Index();
    data.IsAmazon = card.IsAmazon();
    data.TargetCount = card.MaxCount();
    data.MoneyValue = card.MoneyValue();
    const GameConfiguration* config = GameConfiguration::Instance;
    // Looks in PaymentsData, the coin tab's list, as only coin cards get past
    // OnCashOutCardClicked. With no configuration or an index outside the list, the icon and title
    // stay empty.
    if (config && _currentPaymentIndex >= 0 && _currentPaymentIndex < static_cast<int>(config->PaymentsData.size())) {
        const PaymentData& payment = config->PaymentsData[static_cast<std::size_t>(_currentPaymentIndex)];
        data.IndicatorIcon = payment.SecondIcon;
        data.PaymentTitle = Localized(payment.Title);
    }
    return data;
}

void CashOutPanel::OnCashOutCardClicked(const CashOutData& data) {
    const bool completed = data.Index >= 0 && data.Index < static_cast<int>(_allCards.size()) &&
                           _allCards[static_cast<std::size_t>(data.Index)]->IsCompleted();
    // Only a coin card whose price is met gets past this point; all others end with the tip.
    if (!completed || data.IsAmazon) {
        UIManager::Instance->ShowTip(Localized(kTipNeedMore), kTipDuration);
        return;
    }
    if (!StepOneWindow) return;
    StepOneWindow->Show(this, data);
    CloseButton = StepOneWindow->BackButton;  // the back button steps back out of the form
}

// Carries out a confirmed request. Each false return comes before the first change, so a refused
// request costs nothing and starts no rest.
bool CashOutPanel::Redeem(const CashOutData& data) {
    GameManager* game = GameManager::Instance;
    if (!game || data.IsAmazon || data.Index < 0 || data.Index >= static_cast<int>(_allCards.size())) return false;
    // With a price of -50 the balance check below would pass and AddBalance would add 50 coins.
    if (data.TargetCount < 0) return false;  // a price below nothing is a fault of the design data
    // A second confirmation of the same request finds the card resting or the coins gone.
    const std::optional<CardTimerData> timer = GetTimerData(data.Index);
    if (timer && timer->IsTimerEnabled && timer->EndTimer > engine::Ctx().clock->Now()) return false;
    if (game->GetRewardValue(RewardID::Gold) < data.TargetCount) return false;
    game->AddBalance(RewardID::Gold, -data.TargetCount, true);
    CreateTimer(data.Index);
    // Comes after both the coins and the timer, since the cards read them: paying 500 out of 1200
    // leaves 700, so a card priced 800 is no longer completed, and the redeemed card starts its
    // countdown.
    UpdateAllCards();
    ShowBalance();
    return true;
}

void CashOutPanel::OnStepTwoShown() {
    // While step two is open its OkButton takes the place of step one's BackButton, until
    // OnFormClosed.
    if (StepTwoWindow) CloseButton = StepTwoWindow->OkButton;
}

void CashOutPanel::OnFormClosed() {
    CloseButton = _closeButton;
    UpdateAllCards();
}

void CashOutPanel::UpdateAllCards() {
    for (CardItem* card : _allCards) card->UpdateContent();
}

// ------------------------------------------------------------------ rests

void CashOutPanel::CreateTimer(int index) {
    const engine::DateTime now = engine::Ctx().clock->Now();
    const auto it = _timers.find(index);
    // A rest still running is left as it is, so it is not extended and nothing is saved.
    if (it != _timers.end() && it->second.IsTimerEnabled && it->second.EndTimer > now) return;
    // A rest that has ended is replaced by a new one: every request rests the card.
    engine::DateTime end;
    try {
        end = now.AddDays(CountdownDays);
    } catch (const std::out_of_range&) {
        // A very large CountdownDays would pass the last date DateTime can hold; the rest then
        // ends at that last date.
        end = engine::DateTime::FromTicks(engine::DateTime::MaxTicks, now.OffsetMinutes());
    }
    _timers[index] = CardTimerData{true, end};
    SaveTimers();
}

// No value means the card has no entry. Ended rests stay in _timers and are returned too, so
// callers have to compare EndTimer with the clock, as StartTimer and Redeem do.
std::optional<CardTimerData> CashOutPanel::GetTimerData(int index) const {
    const auto it = _timers.find(index);
    if (it == _timers.end()) return std::nullopt;
    return it->second;
}

void CashOutPanel::LoadTimers() {
    _timers.clear();
    engine::PrefsStore& prefs = *engine::Ctx().prefs;
    const std::string text = prefs.GetString(TIMERS_DATA_KEY, "");
    if (text.empty()) return;
    std::string error;
    if (engine::json::Read(text, _timers, &error)) return;
    _timers.clear();
    // The unreadable text is copied to a second key because the next SaveTimers overwrites
    // TIMERS_DATA_KEY.
    prefs.SetString(TIMERS_UNREADABLE_KEY, text);
    prefs.Flush();
    engine::Log::Error(std::string("Cash-out timers unreadable, kept under \"") + TIMERS_UNREADABLE_KEY +
                       "\"; no card is resting: " + error);
}

// Writes the whole map each time and flushes at once, so a new rest does not wait for a later
// flush.
void CashOutPanel::SaveTimers() {
    engine::PrefsStore& prefs = *engine::Ctx().prefs;
    prefs.SetString(TIMERS_DATA_KEY, engine::json::Write(_timers));
    prefs.Flush();
}

}  // namespace bingo
