/*
 * Drives the hub: it reacts to button taps, keeps the balance plates current, and runs the
 * free-ticket countdown and the balloon's flights. Awake subscribes to the game manager, whose
 * events then steer the display: a balance event redraws a plate and can start the countdown, a
 * game start hides Root, and a game end brings it back. Taps mostly open other panels, and some of
 * those answer through OnReceiveArgs, which may start or resume a game. Tickets, prizes and guide
 * flags live in the shared GameData and are stored by explicit SaveGameData calls; the card
 * choice, timer handle and running tweens belong to the panel.
 */
#include "game/hub/MainPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "core/AdsManager.h"
#include "core/AnalyticsManager.h"
#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "core/utils/AnimationCallback.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace bingo {

// The template's Idle and Fly transitions test this same constant. If the two sides used different
// names, SetBool would not start a flight.
const std::string MainPanel::IsFly = "is_fly";

namespace {

// String-table keys of the hub's texts.
constexpr const char* kTipFinishGame = "Main.tip_finish_game";
constexpr const char* kTipNeedMoreTickets = "Main.tip_need_more_tickets";
constexpr const char* kLevelPlate = "Main.level_plate";
constexpr float kTipDuration = 1;

constexpr int kBallonRewardValue = 1;

// The hub cannot work without the game manager, so its absence throws. Callers get a reference and
// need no null check, unlike UIManager, AdsManager and AnalyticsManager, which are tested where
// they are used.
GameManager& Game() {
    if (!GameManager::Instance) throw std::logic_error("MainPanel: the game manager does not exist");
    return *GameManager::Instance;
}

// A live reference: writes through it change the game's data at once, but storing them takes a
// separate SaveGameData call.
GameData& Data() { return Game().GameData; }

engine::DateTime Now() { return engine::Ctx().clock->Now(); }

// Does nothing without a UIManager, so the button handlers can call it unconditionally.
void Show(UIPanelID id, const PanelArgs& args = {}) {
    if (UIManager::Instance) UIManager::Instance->ShowPanel(id, args);
}

// Whether some pop-up is on screen, including one still playing its close.
bool AnyPopupOnScreen() {
    const UIManager* ui = UIManager::Instance;
    if (!ui) return false;
    for (int i = 0; i < kUIPanelIDCount; ++i) {
        const UIBasePanel* panel = ui->GetPanel(static_cast<UIPanelID>(i));
        // Goes by whether the pop-up's node is active, which is how one still playing its close
        // counts. Ids without a panel are skipped.
        if (panel && panel->IsPopup() && panel->GetNode()->ActiveInHierarchy()) return true;
    }
    return false;
}

}  // namespace

// ------------------------------------------------------------------ creation and shows

void MainPanel::Awake() {
    UIBasePanel::Awake();
    if (UIManager* ui = UIManager::Instance) {
        ui->CashRoot = CashIconRoot;
        ui->CoinsRoot = CoinsIconRoot;
        engine::Node* cashPlate = CashBalans ? CashBalans->GetNode() : nullptr;
        engine::Node* levelPlate = LevelBalans ? LevelBalans->GetNode() : nullptr;
        // The guide points at a plate's last child, which the template makes its GuideArea. The
        // coins target comes from the level plate, not from CoinsBalans, in line with the
        // GuideCursorCoins hand that stands under the level plate. A missing or childless plate
        // gives null.
        ui->CashGuideRoot = cashPlate && cashPlate->ChildCount() > 0 ? cashPlate->Child(cashPlate->ChildCount() - 1) : nullptr;
        ui->CoinsGuideRoot =
            levelPlate && levelPlate->ChildCount() > 0 ? levelPlate->Child(levelPlate->ChildCount() - 1) : nullptr;
        ui->PlayGuideRoot = PlayButton ? PlayButton->GetNode() : nullptr;
    }
    // Taken before a flight can move the balloon; onFlyEnd puts it back to this point.
    if (GiftBallon) _startGiftBallonPosition = GiftBallon->WorldPosition();
    // Reached when a flight plays to its end without a tap: the balloon goes back and the next
    // flight is queued.
    if (GiftBallonCallback) GiftBallonCallback->Callback = [this] { onFlyEnd(false); };
    WireButtons();

    const GameData& data = Data();
    // Shown without a count, and recorded in _shownBalances. Without this the first balance change
    // would count up from 0 instead of from the real amount.
    ShowBalance(GoldBalanceText, data.Gold, false);
    ShowBalance(CashBalanceText, data.Cash, true);
    if (LevelBalanceText) LevelBalanceText->text = engine::Ctx().localization->Format(kLevelPlate, {{"0", data.Level}});

    // These listeners capture this, so they are collected in _life, which OnDestroy ends.
    _life += Game().OnEndGame.Subscribe([this] { OnEndGame(); });
    _life += Game().OnPlayGame.Subscribe([this] { OnPlayGame(); });
    _life += Game().OnBalanceChanged.Subscribe([this](RewardID id, int value) { OnBalanceChanged(id, value); });
    _life += Game().OnThemeSelected.Subscribe([this] { ShowCardsTheme(); });
    // The event above reports later choices, so the theme already in use is applied once here.
    ShowCardsTheme();
    // During a game the phone's back button asks whether to leave, as a tap on the close
    // button does, and only when such a tap would reach it: a pop-up on screen (even one
    // closing from this very press) or the first-run guide's mask over the game keeps it.
    if (engine::Input* input = engine::Ctx().input) {
        _life += input->onBack.Subscribe([this, input] {
            if (AnyPopupOnScreen()) return;
            if (CloseButton && CloseButton->IsInteractable()) input->TapNodeIfReached(CloseButton->GetNode());
        });
    }
    // Sets the level-gated buttons for the first show; OnEndGame repeats it because the level may
    // have changed during the game.
    OnCloaced();
}

void MainPanel::OnDestroy() {
    UIBasePanel::OnDestroy();  // the countdown and the balloon's flights end with the hub
    // The tweens' step functions capture this and write into the balance maps, so they must not
    // run on after the panel.
    for (auto& [text, tween] : _balanceTweens) tween.Kill();
    _life.End();
}

void MainPanel::WireButtons() {
    // A null button is skipped. The IsCloaked checks sit inside the handlers, so the flag is read
    // at the moment of the tap and not once in Awake.
    auto wire = [](engine::Button* button, std::function<void()> action) {
        if (button) AddClickListenerWithSound(button, std::move(action));
    };
    wire(ShopButton, [] { Show(UIPanelID::Shop); });
    wire(SettingsButton, [] { Show(UIPanelID::Settings); });
    wire(CloseButton, [] { Show(UIPanelID::LeaveGame); });
    wire(MissionsButton, [] {
        if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendMissionsClickEvent();
        Show(UIPanelID::Missions);
    });
    wire(CashOutButton, [this] {
        if (IsCloaked()) return;
        if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendCashOutClickEvent();
        Show(UIPanelID::CashOut, {false});
    });
    wire(DailyRewardButton, [this] {
        if (IsCloaked()) return;
        if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendDailyRewardClickEvent();
        Show(UIPanelID::DailyReward);
    });
    wire(GiveawaysButton, [this] {
        if (IsCloaked()) return;
        if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendGiveawaysClickEvent();
        Show(UIPanelID::Giveaway);
    });
    wire(PiggyBankButton, [this] {
        if (IsCloaked()) return;
        if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendPiggyBankClickEvent();
        Show(UIPanelID::PiggyBank, {UIPanelID::Main, 0});
    });
    wire(MinusButton, [this] {
        if (!_isSelectionCompleted) return;
        // At index 0 there is nothing lower, as 0 - 1 < 0. Otherwise the old index is kept first,
        // because UpdateSelectedState needs it to hide the picture being left.
        if (_playSelectedIndex - 1 < 0) return;
        _playSelectedIndexLast = _playSelectedIndex;
        --_playSelectedIndex;
        UpdateSelectedState();
    });
    wire(PlugButton, [this] {
        if (!_isSelectionCompleted) return;
        // The upper end: from index 1 the step to 2 is allowed, from index 2 it is refused because
        // 2 + 1 > MAX_SELECTED_INDEX.
        if (_playSelectedIndex + 1 > MAX_SELECTED_INDEX) return;
        _playSelectedIndexLast = _playSelectedIndex;
        ++_playSelectedIndex;
        UpdateSelectedState();
    });
    wire(PlayButton, [this] { OnPlayButtonClick(true); });
    wire(CoinsBalans, [this] {
        // The plates are in the top bar, which stays on screen during a game, so a tap then has to
        // answer with the tip instead of opening a panel over the game.
        if (IsGameShowing()) {
            ShowFinishGameTip();
            return;
        }
        if (Data().Level < Data().BalanceUnlockLevel) Show(UIPanelID::CashOutTasks, {true});
        else Show(UIPanelID::CashOut, {false});
    });
    wire(CashBalans, [this] {
        if (IsCloaked()) return;
        if (IsGameShowing()) {
            ShowFinishGameTip();
            return;
        }
        // The flag must be cleared before UpdateGuideCursors, which reads it to decide whether the
        // hand under the cash plate is shown.
        Data().IsGuideCursorCash = false;
        Game().SaveGameData();
        UpdateGuideCursors();
        Show(UIPanelID::CashOutTasks, {false});
    });
    wire(LevelBalans, [this] { OpenLevelInfo(); });
    wire(GiftButton, [this] { OnGiftBallonClick(); });
}

void MainPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    GameData& data = Data();
    // A cloaked player skips the balance steps of the first-run guide.
    if (data.IsCloaced && data.GuideStep <= GuideStep::Coins) data.GuideStep = GuideStep::PlayGame;
    // The order matters. The guide step is settled above because the updates below read it, and
    // the day's prizes must exist before StartBallonFly, which gives up on an empty list.
    GenerateBallonReward();
    StartBallonFly();
    UpdateSelectedState();
    UpdateOverlays();
    UpdateGuideCursors();
    // Has the manager announce the balances, which arrive in OnBalanceChanged; the ticket count
    // among them is what starts the countdown.
    Game().UpdateBalances();
}

void MainPanel::AfterShowAnimation(const PanelArgs& args) {
    UIBasePanel::AfterShowAnimation(args);
    ShowRateUs();
}

// ------------------------------------------------------------------ messages

void MainPanel::OnReceiveArgs(UIPanelID sender, const PanelArgs& args) {
    // The cash-out panels can be opened over a running game, so the game panel is told to leave
    // its pause once they report back. Outside a game this does nothing.
    auto resumeGame = [] {
        if (IsGameShowing() && UIManager::Instance) UIManager::Instance->SendMessage(UIPanelID::Main, UIPanelID::Game, PauseGameArgs{false}.ToArgs());
    };
    switch (sender) {
        case UIPanelID::CashOut:
            resumeGame();
            break;
        case UIPanelID::CashOutTasks:
            // A message with arguments asks for a game: one card is selected and play starts
            // without an interstitial. An empty message goes straight to resuming.
            if (!args.empty()) {
                SelectOneCard();
                OnPlayButtonClick(false);
            }
            resumeGame();
            break;
        case UIPanelID::GetMoreTickets: {
            const auto [granted, mode] = GetMoreTicketsAnswer::From(args);
            const int needed = TicketCount(mode);  // throws for a mode outside One..Four
            if (!granted) break;
            // Being granted tickets does not mean there are enough for the mode, so the count is
            // checked again. The game starts with the mode from the answer, which need not be the
            // choice the hub shows.
            if (Data().BingoTickets < needed) ShowTip(kTipNeedMoreTickets);
            else Game().PlayGame(mode);
            break;
        }
        case UIPanelID::LevelInfo:
            SelectOneCard();
            OnPlayButtonClick(false);
            break;
        default:
            break;
    }
}

// ------------------------------------------------------------------ card count and play

void MainPanel::SelectOneCard() {
    _playSelectedIndexLast = _playSelectedIndex;
    _playSelectedIndex = 0;
    UpdateSelectedState();
}

// The index is a choice, not a number of cards: choice 2 is the four-card picture. Another index
// gives null, which UpdateSelectedState takes as nothing to show or hide.
engine::CanvasGroup* MainPanel::TicketPicture(int index) const {
    switch (index) {
        case 0: return Ticket1;
        case 1: return Ticket2;
        case 2: return Ticket4;
        default: return nullptr;
    }
}

void MainPanel::UpdateSelectedState() {
    _isSelectionCompleted = false;
    const bool guideDone = IsGuideCompleted();
    if (MinusButton) MinusButton->interactable = guideDone;
    if (PlugButton) PlugButton->interactable = guideDone;
    // The ends of the range override the guide's setting: at index 0 minus is off, at index 2 plus
    // is off, and at index 1 both simply follow whether the guide is done.
    if (_playSelectedIndex <= 0 && MinusButton) MinusButton->interactable = false;
    if (_playSelectedIndex > 1 && PlugButton) PlugButton->interactable = false;
    for (engine::Button* arrow : {MinusButton, PlugButton}) ShowArrowState(arrow);
    // Hide first, then show. Both indices can be equal, as on the first call when they are 0 and
    // 0, and the other order would leave the current picture invisible.
    if (engine::CanvasGroup* last = TicketPicture(_playSelectedIndexLast)) last->alpha = 0;
    if (engine::CanvasGroup* current = TicketPicture(_playSelectedIndex)) current->alpha = 1;
    _isSelectionCompleted = true;
    static constexpr const char* kNumbers[] = {"1", "2", "4"};
    // With fewer titles than choices the previous title stays. kNumbers below has no such check,
    // so the index has to stay within 0 to 2, as the arrow handlers and SelectOneCard keep it.
    if (CurrentModeTitle && _playSelectedIndex < static_cast<int>(Titles.size()))
        CurrentModeTitle->text = Titles[_playSelectedIndex];
    if (CurrentModeNumber) CurrentModeNumber->text = kNumbers[_playSelectedIndex];
}

void MainPanel::ShowArrowState(engine::Button* arrow) {
    if (!arrow) return;
    if (auto* face = arrow->GetNode()->GetComponent<engine::Image>())
        face->color = arrow->interactable ? Palette::Accent : Palette::Disabled;
}

void MainPanel::OnPlayButtonClick(bool isShowAd) {
    // The choice index is cast straight to the mode, so the enum's order has to match the order of
    // the pictures. The value is captured by copy below: changing the choice while the ad is up
    // does not change the game that follows.
    const auto mode = static_cast<TicketsCountMode>(_playSelectedIndex);
    if (IsGuideCompleted() && isShowAd && AdsManager::Instance) {
        // The game starts from the ad's callback, not here. Guard ties the callback to _life, so
        // it ends with the hub.
        AdsManager::Instance->ShowInterstitial(_life.Guard([mode] {
            if (GameManager::Instance) GameManager::Instance->PlayGame(mode);
        }));
        return;
    }
    Game().PlayGame(mode);
}

// ------------------------------------------------------------------ plates and tips

void MainPanel::ShowTip(const std::string& key) {
    if (UIManager::Instance) UIManager::Instance->ShowTip(engine::Ctx().localization->Get(key), kTipDuration);
}

void MainPanel::ShowFinishGameTip() { ShowTip(kTipFinishGame); }

void MainPanel::OpenLevelInfo() {
    // Cleared before the check for a game, so a tap during a game also removes the hand, even
    // though it brings up just the tip.
    Data().IsGuideCursorCoins = false;
    Game().SaveGameData();
    UpdateGuideCursors();
    if (IsGameShowing()) ShowFinishGameTip();
    else Show(UIPanelID::LevelInfo);
}

void MainPanel::OnBalanceChanged(RewardID id, int value) {
    switch (id) {
        case RewardID::Gold: SmoothBalanceChange(GoldBalanceText, value, false); break;
        case RewardID::Cash: SmoothBalanceChange(CashBalanceText, value, true); break;
        case RewardID::Level:
            if (LevelBalanceText) LevelBalanceText->text = engine::Ctx().localization->Format(kLevelPlate, {{"0", value}});
            break;
        case RewardID::BingoTicket:
            // Ticket changes drive the countdown. Going from 20 to 19 tickets starts one, while at
            // 20 or more, or with one already running, StartTicketsTimer leaves the countdown
            // alone.
            if (TicketsCount) TicketsCount->text = std::to_string(value);
            StartTicketsTimer();
            break;
        default: break;
    }
}

void MainPanel::ShowBalance(engine::Text* element, int value, bool isCash) {
    if (!element) return;
    _shownBalances[element] = value;
    element->text = isCash ? GameManager::GetCashValueFormatted(value, false) : std::to_string(value);
}

void MainPanel::SmoothBalanceChange(engine::Text* element, int value, bool isCash) {
    if (!element) return;
    // The count starts from the number on the plate, since ShowBalance records each step of a
    // tween. If a count from 100 to 200 is interrupted at 150 by a new value of 300, the old tween
    // is killed and the new one runs from 150 to 300. A plate not shown before starts from 0.
    const int from = _shownBalances[element];
    auto& running = _balanceTweens[element];
    running.Kill();
    running = engine::tween::Int(from, value, BALANCE_TWEEN_DURATION, [this, element, isCash](int current) {
                  ShowBalance(element, current, isCash);
              }).SetLink(element->GetNode());
}

// ------------------------------------------------------------------ game start and end

void MainPanel::OnPlayGame() {
    // Takes down a balloon in flight and queues another, which FlyBallonAfterDelay holds back
    // while the game panel is showing.
    onFlyEnd(false);
    if (GuideCursorCash) GuideCursorCash->SetActive(false);
    if (GuideCursorCoins) GuideCursorCoins->SetActive(false);
    // Root leaves out the background and the top bar, so the balances stay visible during the
    // game.
    if (Root) Root->SetActive(false);
    UpdateOverlays();
    ShowCloseButton();
}

void MainPanel::OnEndGame() {
    Game().UpdateBalances();
    UpdateSelectedState();
    UpdateOverlays();
    UpdateGuideCursors();
    if (Root) Root->SetActive(true);
    HideCloseButton();
    ShowRateUs();
    StartBallonFly();
    OnCloaced();
}

void MainPanel::ShowCloseButton() {
    if (SettingsButton) SettingsButton->GetNode()->SetActive(false);
    if (CloseButton) CloseButton->GetNode()->SetActive(true);
}

void MainPanel::HideCloseButton() {
    if (SettingsButton) SettingsButton->GetNode()->SetActive(true);
    if (CloseButton) CloseButton->GetNode()->SetActive(false);
}

void MainPanel::ShowRateUs() {
    // Asks at most once in the panel's lifetime, and not before the guide is done. It is called
    // after the show animation and after each game, so the first of these moments to pass the test
    // opens the request.
    if (_isSessionRateUsShowed || IsCloaked() || !IsGuideCompleted() || Data().IsRateUs) return;
    _isSessionRateUsShowed = true;
    Show(UIPanelID::RateUs);
}

// ------------------------------------------------------------------ guide presentation

void MainPanel::UpdateOverlays() {
    // While the guide runs, the covers lock the feature buttons and their wiggle is off; both
    // switch together when it completes.
    const bool guideRunning = Data().GuideStep < GuideStep::Completed;
    for (engine::Node* overlay : ButtonsOverlays)
        if (overlay) overlay->SetActive(guideRunning);
    for (engine::Animator* animator : ButtonsAnimators)
        if (animator) animator->enabled = !guideRunning;
}

void MainPanel::UpdateGuideCursors() {
    // Returning here leaves the hands as they are. The template creates them hidden and OnPlayGame
    // hides them, so they do not appear during the guide.
    if (IsCloaked() || !IsGuideCompleted()) return;
    if (GuideCursorCash) GuideCursorCash->SetActive(Data().IsGuideCursorCash);
    if (GuideCursorCoins) GuideCursorCoins->SetActive(Data().IsGuideCursorCoins);
}

void MainPanel::OnCloaced() {
    // The level alone decides here; the cloaked flag is not read. Both buttons open at the same
    // GiveawayUnlockLevel.
    const bool open = Data().Level >= Data().GiveawayUnlockLevel;
    if (GiveawaysButton) GiveawaysButton->GetNode()->SetActive(open);
    if (CashOutButton) CashOutButton->GetNode()->SetActive(open);
}

// ------------------------------------------------------------------ free-ticket countdown

void MainPanel::StartTicketsTimer() {
    // A running countdown is kept, so a ticket change halfway does not push the deadline back to a
    // full ten minutes.
    if (_timer) return;
    GameData& data = Data();
    if (data.BingoTickets >= FREE_TICKETS_LIMIT) {
        if (TimerText) TimerText->GetNode()->SetActive(false);
        return;
    }
    data.NextFreeTicketsCounter = Now().AddMinutes(FREE_TICKETS_MINUTES);
    if (TimerText) TimerText->GetNode()->SetActive(true);
    _timer = engine::Ctx().routines->Start(this, Timer());
}

void MainPanel::StopTicketsTimer() {
    if (TimerText) TimerText->GetNode()->SetActive(false);
    if (_timer) engine::Ctx().routines->Stop(_timer);
    _timer = {};
}

void MainPanel::ShowTimerSeconds() {
    if (!TimerText) return;
    // With 125.7 seconds left, "seconds" is 125 and the clock reads 2:05. Past the deadline, at
    // -3.2, "seconds" is -3 while the clock stays at 0:00 thanks to the clamp.
    const double left = (Data().NextFreeTicketsCounter - Now()).TotalSeconds();
    const int seconds = static_cast<int>(left);  // whole seconds, truncated
    const int shown = std::max(seconds, 0);
    char clock[32];
    std::snprintf(clock, sizeof clock, "%d:%02d", shown / 60, shown % 60);
    TimerText->SetVariables({{"seconds", seconds}, {"time", std::string(clock)}, {"count", FREE_TICKETS_GRANT}});
}

engine::Routine MainPanel::Timer() {
    for (;;) {
        ShowTimerSeconds();
        co_await engine::WaitForSeconds(1);
        // The end is judged by the clock against the stored deadline, not by counting waits, so
        // late wake-ups do not lengthen the countdown.
        if (Data().NextFreeTicketsCounter > Now()) {
            if (TimerText) TimerText->GetNode()->SetActive(true);
            continue;
        }
        break;
    }
    _timer = {};  // this countdown is over; StopTicketsTimer must not stop the routine running it
    StopTicketsTimer();
    GameData& data = Data();
    // The cap applies after the grant. From 10 tickets the player gets 13, still under 20, so
    // UpdateBalances below leads to a new countdown; from 19 the result is 22 and none starts.
    // That restart needs _timer to be empty already, as StartTicketsTimer returns on a live
    // handle.
    data.BingoTickets = std::min(data.BingoTickets + FREE_TICKETS_GRANT, GameManager::MAX_BINGO_TICKETS);
    Game().UpdateBalances();  // a new countdown starts here while tickets stay below the limit
    Game().SaveGameData();
}

// ------------------------------------------------------------------ gift balloon

void MainPanel::GenerateBallonReward() {
    GameData& data = Data();
    const engine::DateTime now = Now();
    // The stored moment is the coming midnight: a list made at 15:00 holds until the day ends, and
    // the first call after that replaces it. Prizes not collected by then are dropped, not carried
    // over.
    if (data.NextBallonGenerate >= now) return;
    data.NextBallonGenerate = now.Date().AddDays(1);
    data.BallonRewardDatas.clear();
    for (RewardID id : BallonRewards) data.BallonRewardDatas.push_back({id, kBallonRewardValue});
    Game().SaveGameData();
}

void MainPanel::StartBallonFly() {
    const GameData& data = Data();
    // No flight is queued once the day's prizes are gone or below the unlock level, which is also
    // what ends the chain of flights that onFlyEnd keeps going.
    if (data.BallonRewardDatas.empty() || data.Level < data.GiveawayUnlockLevel) return;
    engine::Ctx().routines->Start(this, FlyBallonAfterDelay());
}

engine::Routine MainPanel::FlyBallonAfterDelay() {
    // Three waits in order: until the prize window is closed, then the interval in real time, then
    // until no game is showing. The interval therefore starts after the player has dismissed the
    // last prize.
    if (GiftBallon) GiftBallon->SetActive(false);
    co_await engine::WaitWhile([] { return UIManager::Instance && UIManager::Instance->IsPanelShowing(UIPanelID::SingleReward); });
    co_await engine::WaitForSecondsRealtime(GiftBallonInterval);
    co_await engine::WaitWhile([] { return IsGameShowing(); });
    // Another flight of the same day may have handed out the last prize meanwhile.
    if (Data().BallonRewardDatas.empty()) co_return;
    if (GiftBallon) GiftBallon->SetActive(true);
    if (GiftBallonAnimator) GiftBallonAnimator->SetBool(IsFly, true);
}

void MainPanel::onFlyEnd(bool isToGame) {
    if (GiftBallon) GiftBallon->SetWorldPosition(_startGiftBallonPosition);
    if (GiftBallonAnimator) {
        GiftBallonAnimator->SetBool(IsFly, false);
        // The animator stops with its node, so it takes the way back to rest now.
        GiftBallonAnimator->Advance(0);
    }
    if (GiftBallon) GiftBallon->SetActive(false);
    if (!isToGame) StartBallonFly();
}

void MainPanel::OnGiftBallonClick() {
    GameData& data = Data();
    if (data.Level < data.GiveawayUnlockLevel) return;
    // A reference into the saved data, so the erase below is what takes the prize out of the day's
    // list.
    auto& list = data.BallonRewardDatas;
    if (list.empty()) {
        engine::Log::Warning("Gift balloon tapped with no prize left");
        onFlyEnd(false);
        return;
    }
    const int count = static_cast<int>(list.size());
    // The end is exclusive and one short of the count: the last prize comes out only
    // when it is the only one left.
    const int index = engine::Random::Shared().Next(0, count - 1);
    // Copied out because the element is erased below. The prize window is opened before onFlyEnd
    // queues the next flight, whose first wait is for that very window to close.
    const GameData::BallonRewardData prize = list[index];
    Show(UIPanelID::SingleReward, {prize.RewardID, prize.Value});
    list.erase(list.begin() + index);
    Game().SaveGameData();
    engine::Log::Info("Gift balloon prizes left: " + std::to_string(list.size()));
    onFlyEnd(false);
}

// ------------------------------------------------------------------ helpers

void MainPanel::ShowCardsTheme() {
    if (!GameConfiguration::Instance) return;
    // The card picture is put on the direct children of the three choices, so the template has to
    // keep the cards right under them. Without a configuration or an icon name the current art
    // stays.
    const std::string card = GameConfiguration::Instance->GetThemeConfig(Data().SelectedThemeID).TicketCardIcon;
    if (card.empty()) return;
    for (engine::CanvasGroup* picture : {Ticket1, Ticket2, Ticket4}) {
        if (!picture) continue;
        for (const auto& child : picture->GetNode()->Children())
            if (auto* image = child->GetComponent<engine::Image>()) image->sprite = card;
    }
}

bool MainPanel::IsGameShowing() { return UIManager::Instance && UIManager::Instance->IsPanelShowing(UIPanelID::Game); }

bool MainPanel::IsGuideCompleted() const { return Data().GuideStep == GuideStep::Completed; }

bool MainPanel::IsCloaked() const { return Data().IsCloaced; }

}  // namespace bingo
