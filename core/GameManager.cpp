/*
 * Holds the player's record and carries out the changes to it: a field is changed, the whole
 * record is written to the preferences store, and listeners hear of it through events.
 * Construction reads the stored record or starts a new player, then opens the loading panel;
 * OnLoadingEnd later starts the music, opens the main panel and runs the periodic resets. Panels,
 * audio and analytics are reached through their shared instances and skipped when absent, while
 * the clock and the preferences store must exist. Reward animations are passed on to a flights
 * object made in the constructor.
 */
#include "core/GameManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/AnalyticsManager.h"
#include "core/AudioManager.h"
#include "core/GameConfiguration.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/RewardFlights.h"
#include "core/ui/UIManager.h"
#include "core/utils/Saturating.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/FrameTime.h"
#include "engine/Json.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"

namespace bingo {

GameManager* GameManager::Instance = nullptr;

namespace {

// Each reset puts the free-ticket counter back to this number; tickets left over are not added on
// top.
constexpr int kFreeTicketsPerDay = 20;
constexpr int kNewPlayerTickets = 8;
constexpr double kFreeTicketsResetDays = 1;

engine::DateTime Now() { return engine::Ctx().clock->Now(); }

// The record field holding the balance of `id`, or none for kinds without one.
int* BalanceField(GameData& data, RewardID id) {
    // The pointer leads into the given record, so a write through it changes the balance itself.
    // AddBalance and GetRewardValue share this mapping, which keeps reading and adding on the same
    // field.
    switch (id) {
        case RewardID::Macbook: return &data.MACFragment;
        case RewardID::LVBag: return &data.LVBagFragment;
        case RewardID::SamsungPhone: return &data.SamsungPhoneFragment;
        case RewardID::IPad: return &data.IPadFragment;
        case RewardID::DysonHairDryer: return &data.DysonHairDryerFragment;
        case RewardID::NintendoSwitch: return &data.NintendoSwitchFragment;
        case RewardID::PhilipsCoffeeMachine: return &data.PhilipsCoffeeMachineFragment;
        case RewardID::GucciPerfume: return &data.GucciPerfumeFragment;
        case RewardID::ChanelLipstick: return &data.ChanelLipstickFragment;
        case RewardID::TV: return &data.TVFragment;
        case RewardID::Gold: return &data.Gold;
        case RewardID::Cash: return &data.Cash;
        case RewardID::Level: return &data.Level;
        case RewardID::BingoTicket: return &data.BingoTickets;
        case RewardID::Key: return &data.Keys;
        default: return nullptr;  // Empty, MoreCash, MoreGold and unknown ids are not read
    }
}

// Null for an id without a counter; reading then gives 0 and adding changes no counter.
int* MissionField(GameData& data, MissionRewardID id) {
    switch (id) {
        case MissionRewardID::BingoGame: return &data.TotalBingoCount;
        case MissionRewardID::LuckyWheel: return &data.TotalLuckyWheelCount;
        case MissionRewardID::LuckySpin: return &data.TotalLuckySpinCount;
    }
    return nullptr;
}

}  // namespace

GameManager::GameManager() : _flights(std::make_unique<RewardFlights>(TakeRewardEffectPoolSize, FlyTime)) {
    Instance = this;
    if (engine::FrameTime* time = engine::Ctx().time) {
        // Takes effect only if the configuration was created and loaded before this manager; a
        // later load does not reach the frame rate from here.
        if (GameConfiguration::Instance) time->targetFrameRate = GameConfiguration::Instance->TargetFPS;
    }
    // The destructor does not run for an object whose constructor throws, so the shared pointer
    // has to be cleared here or it would dangle. The loading panel comes after this block and
    // therefore opens only on a filled record.
    try {
        LoadGameData();
    } catch (...) {
        Instance = nullptr;  // this instance never came to be
        throw;
    }
    if (UIManager::Instance) UIManager::Instance->ShowPanel(UIPanelID::Loading, {}, false);
}

GameManager::~GameManager() {
    if (Instance == this) Instance = nullptr;
}

// Ends in one of three ways: a readable record fills GameData, an absent or empty one starts a new
// player, and an unreadable one is first copied to another key. Starting a new player changes
// memory only; the main key is written by the next save.
void GameManager::LoadGameData() {
    engine::PrefsStore& prefs = *engine::Ctx().prefs;
    // A read that fails throws: a record that cannot be read now is not an absent one.
    const std::string text = prefs.GetString(GAME_DATA_KEY, "");
    if (text.empty()) {
        StartNewPlayer();
        return;
    }
    std::vector<std::string> notes;
    std::string error;
    // A record with some bad members still counts as read: each gives one warning and the rest is
    // used. Only text that is not a JSON object goes on to the steps below.
    if (ReadGameDataDocument(text, GameData, *engine::Ctx().clock, notes, &error)) {
        for (const std::string& note : notes) engine::Log::Warning("Player record " + note);
        return;
    }
    // Keep what could not be read, so that nothing of the player's progress is thrown
    // away; an earlier kept text stays under its own key.
    const std::string stamp = engine::StoreStamp(Now());
    // The stamp alone may already be in use, so a taken key is tried again with -2, then -3, until
    // a free one is found.
    std::string key = std::string(GAME_DATA_UNREADABLE_KEY) + "_" + stamp;
    for (int n = 2; prefs.HasKey(key); ++n) key = std::string(GAME_DATA_UNREADABLE_KEY) + "_" + stamp + "-" + std::to_string(n);
    // The copy has to be flushed before StartNewPlayer. If that fails, the throw leaves through
    // the constructor, so no manager remains that could save over the text under the main key.
    prefs.SetString(key, text);
    // A new player's first save would write over the only copy.
    if (!prefs.Flush())
        throw engine::StoreError(engine::StoreError::Kind::Unwritable,
                                 "the unreadable player record could not be kept aside: nothing was changed");
    engine::Log::Error("Player record unreadable, kept under \"" + key + "\"; starting a new player: " +
                       error.substr(0, 300));
    StartNewPlayer();
}

// Pulls a due date back when it lies more than one whole period ahead. With a period of 1 day, a
// date 3 days off becomes 1 day off, while one exactly 1 day off or already past stays. The date
// is changed in place but not saved; true tells the caller to do that.
bool GameManager::RearmIfBeyondPeriod(engine::DateTime& due, engine::TimeSpan period, const char* name) {
    // Read once, so that the test, the log line and the new date agree.
    const engine::DateTime now = Now();
    if (due - now <= period) return false;
    engine::Log::Warning(std::string(name) + " was due " + due.ToJson() + ", further ahead than its period: the clock " +
                         "went back; due again at " + (now + period).ToJson());
    due = now + period;
    return true;
}

void GameManager::StartNewPlayer() {
    // Everything returns to zero first, so fields not named below start at zero even if a failed
    // read left something in them.
    GameData = {};
    GameData.IsGuideExtraReward = true;
    GameData.GuideStep = GuideStep::PlayGame;
    GameData.IsCloaced = false;
    GameData.IsSoundOn = true;
    GameData.IsMusicOn = true;
    GameData.UserLastDay = Now();
    GameData.NextResetFreeTicketsCounter = Now().AddDays(kFreeTicketsResetDays);
    GameData.NextResetMissions = Now().AddHours(MISSIONS_RESET_HOURS);
    GameData.NextFreeTicketsCounter = Now();
    GameData.BingoTickets = kNewPlayerTickets;
    // The first day is counted here; OnLoadingEnd adds the later ones.
    GameData.CashoutTasksDays = 1;
    GameData.FreeTickets = kFreeTicketsPerDay;
    GameData.NextBallonGenerate = Now();
    GameData.BallonRewardDatas.clear();
    GameData.NextCashBallonGenerate = Now();
    GameData.CurrentCashBallonToday = 0;
    GameData.Level = 0;
    GameData.UserID = std::string();
    GameData.CashRewardsCompleted.clear();
    GameData.GoldRewardsCompleted.clear();
    // Theme 0 is owned from the start and matches the SelectedThemeID of 0 left by the reset
    // above.
    GameData.UnlockedThemes = {0};
}

// Writes the complete record and flushes on each call, so after several field changes one call at
// the end is enough.
void GameManager::SaveGameData() {
    engine::PrefsStore& prefs = *engine::Ctx().prefs;
    prefs.SetString(GAME_DATA_KEY, engine::json::Write(GameData));
    prefs.Flush();
}

// For code that has changed GameData fields directly: stores them, then announces the balances.
// Without a manager it does nothing.
void GameManager::SaveGameDataAndUpdateBalances() {
    if (!Instance) return;
    Instance->SaveGameData();
    Instance->UpdateBalances();
}

void GameManager::AddBalance(RewardID id, int value, bool update) {
    switch (id) {
        case RewardID::MoreGold: GameData.Gold = SaturatingAdd(GameData.Gold, value); break;
        case RewardID::MoreCash: GameData.Cash = SaturatingAdd(GameData.Cash, value); break;
        case RewardID::BingoTicket:
            // Saturating before the cap keeps a huge value from wrapping to a negative count. With
            // 10 tickets missing to the cap, adding 50 adds 10.
            GameData.BingoTickets = std::min(SaturatingAdd(GameData.BingoTickets, value), MAX_BINGO_TICKETS);
            break;
        default:
            if (int* field = BalanceField(GameData, id)) *field = SaturatingAdd(*field, value);
    }
    // A caller that passes false has to call UpdateBalances later, or listeners keep showing the
    // old amount. The record is saved either way.
    if (update) UpdateBalances();
    SaveGameData();
}

int GameManager::GetRewardValue(RewardID id) const {
    // The cast lets this const method use the same mapping as AddBalance; the field is only read.
    const int* field = BalanceField(const_cast<bingo::GameData&>(GameData), id);
    return field ? *field : 0;
}

void GameManager::UpdateBalances() {
    // Raises the event for each id below kRewardIDCount, changed or not, and with 0 for kinds
    // without a balance, so a listener has to pick out its own id.
    for (int i = 0; i < kRewardIDCount; ++i) {
        const auto id = static_cast<RewardID>(i);
        OnBalanceChanged.Raise(id, GetRewardValue(id));
    }
}

bool GameManager::PlayGame(TicketsCountMode mode) {
    const int cost = TicketCount(mode);
    // Holding exactly the cost is enough. When tickets are short, nothing is taken or saved, and
    // the panel receives the mode that was asked for.
    if (GameData.BingoTickets < cost) {
        if (UIManager::Instance) UIManager::Instance->ShowPanel(UIPanelID::GetMoreTickets, GetMoreTicketsArgs{UIPanelID::Main, mode}.ToArgs());
        return false;
    }
    GameData.BingoTickets = std::max(0, GameData.BingoTickets - cost);
    // The payment is stored before the game panel opens, so closing the app during the round does
    // not bring the tickets back.
    SaveGameData();
    UpdateBalances();
    OnPlayGame.Raise();
    if (UIManager::Instance) UIManager::Instance->ShowPanel(UIPanelID::Game, GameArgs{mode}.ToArgs());
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendPlayGameEvent();
    return true;
}

void GameManager::EndGame() {
    if (UIManager::Instance) UIManager::Instance->HidePanel(UIPanelID::Game);
    OnEndGame.Raise();
    // Saved last, so that changes OnEndGame handlers make to the record during the raise are
    // written too.
    SaveGameData();
}

void GameManager::OnLoadingEnd() {
    if (AudioManager::Instance) AudioManager::Instance->PlayBackgroundMusic();
    if (UIManager::Instance) UIManager::Instance->ShowPanel(UIPanelID::Main, {}, true);
    IsLoadingEnd = true;
    if (!GameData.IsTermsOuUseAccepted && UIManager::Instance)
        UIManager::Instance->ShowPanel(UIPanelID::TermsOfUseAccept);

    // A clock that went forward and back again must not hold the resets off until that far date.
    const bool rearmedTickets = RearmIfBeyondPeriod(GameData.NextResetFreeTicketsCounter,
                                                    engine::TimeSpan::FromDays(kFreeTicketsResetDays),
                                                    "NextResetFreeTicketsCounter");
    // Both results are kept in variables before the test; calling the two directly inside the ||
    // would skip this one whenever the first returned true. They must also run before the due
    // checks below, which would otherwise wait for the far date.
    const bool rearmedMissions = RearmIfBeyondPeriod(GameData.NextResetMissions,
                                                     engine::TimeSpan::FromHours(MISSIONS_RESET_HOURS), "NextResetMissions");
    if (rearmedTickets || rearmedMissions) SaveGameData();

    // Every start on another day of the year than the record's first counts one more day.
    if (Now().DayOfYear() != GameData.UserLastDay.DayOfYear()) {
        GameData.CashoutTasksDays = SaturatingAdd(GameData.CashoutTasksDays, 1);
        SaveGameData();
    }
    if (Now() >= GameData.NextResetFreeTicketsCounter) {
        // Counted from now and not from the missed date, so a long absence gives one refill: after
        // three days away the counter is 20, not 60.
        GameData.NextResetFreeTicketsCounter = Now().AddDays(kFreeTicketsResetDays);
        GameData.FreeTickets = kFreeTicketsPerDay;
        SaveGameData();
    }
    if (Now() >= GameData.NextResetMissions) {
        // The new date and the cleared counters go into the same save, so a stored record cannot
        // have one without the other.
        GameData.NextResetMissions = Now().AddHours(MISSIONS_RESET_HOURS);
        GameData.TotalLuckyWheelCount = 0;
        GameData.TotalLuckySpinCount = 0;
        GameData.TotalBingoCount = 0;
        SaveGameData();
    }
    PrepareTakeRewardEffectPool();
}

void GameManager::OnLoadingEndFirstTimeRewardAccepted() {}

int GameManager::GetMissionBalance(MissionRewardID id) const {
    const int* field = MissionField(const_cast<bingo::GameData&>(GameData), id);
    return field ? *field : 0;
}

void GameManager::AddMissionBalance(MissionRewardID id, int value) {
    if (int* field = MissionField(GameData, id)) *field = SaturatingAdd(*field, value);
    // Saves even when the id has no counter.
    SaveGameData();
}

// Clears the same counters as the reset in OnLoadingEnd but leaves NextResetMissions alone, so the
// timed reset still comes when it was due.
void GameManager::ResetMissionsBalances() {
    GameData.TotalBingoCount = 0;
    GameData.TotalLuckyWheelCount = 0;
    GameData.TotalLuckySpinCount = 0;
    SaveGameData();
}

void GameManager::UnlockTheme(int id) {
    auto& owned = GameData.UnlockedThemes;
    // Keeps the list free of duplicates and spares a save. No price is taken here and the selected
    // theme stays as it is.
    if (std::find(owned.begin(), owned.end(), id) != owned.end()) return;
    owned.push_back(id);
    SaveGameData();
}

void GameManager::SelectTheme(int id) {
    GameData.SelectedThemeID = id;
    // The id is set and saved before the event, so handlers already read the new theme from the
    // record.
    SaveGameData();
    OnThemeSelected.Raise();
}

std::string GameManager::GetCashValueFormatted(int value, bool /*withSymbol*/) {
    // Cash is counted in hundredths; the amount is shown in single precision like the
    // rest of the game's cash texts, with exactly two decimals and no grouping.
    const float amount = static_cast<float>(value) / 100.0f;
    char buffer[64];
    // 1234 becomes "12.34", and 5 becomes "0.05". An int of hundredths has at most eight digits
    // before the point, so the buffer has ample room.
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(amount));
    std::string text = buffer;
    const engine::Localization* localization = engine::Ctx().localization;
    const std::string separator = localization ? localization->DecimalSeparator() : ".";
    if (separator != ".") {
        // With a comma as separator, "12.34" turns into "12,34". A text without a point, possible
        // under another C locale, is left as it is.
        const auto dot = text.find('.');
        if (dot != std::string::npos) text.replace(dot, 1, separator);
    }
    return text;
}

// These three tests use the thresholds in the player's record, not those in the configuration. A
// new record has them at 0, so they pass until a threshold is set; reaching it exactly is enough.
bool GameManager::IsBalancesUnlockCompleted() const { return GameData.Level >= GameData.BalanceUnlockLevel; }
bool GameManager::IsGiveawayUnlockCompleted() const { return GameData.Level >= GameData.GiveawayUnlockLevel; }
bool GameManager::IsPiggyBankUnlockCompleted() const { return GameData.PiggyValue >= GameData.PiggyUnlockValue; }

void GameManager::DebugAddBalance(RewardID id, int value) {
    // Throws without a manager, unlike SaveGameDataAndUpdateBalances, which returns quietly.
    if (!Instance) throw std::logic_error("DebugAddBalance: the game manager does not exist");
    Instance->AddBalance(id, value, true);
}

// This and the calls below go straight to the flights object, which lives as long as the manager.
void GameManager::PrepareTakeRewardEffectPool() { _flights->PrepareTakeRewardEffectPool(); }

void GameManager::TakeRewardTrail(RewardID id, engine::Node* from, engine::Node* to, int count, float deltaSizeMul,
                                  float spray, std::function<void()> callback, bool useScale) {
    _flights->TakeRewardTrail(id, from, to, count, deltaSizeMul, spray, std::move(callback), useScale);
}

void GameManager::TakeRewardEffect(RewardID id, engine::Node* parent, int count) {
    _flights->TakeRewardEffect(id, parent, count);
}

engine::Sequence GameManager::FlyEffect(ExtraType id, engine::Node* parent, engine::Node* from, engine::Node* to,
                                        float time) {
    return _flights->FlyEffect(id, parent, from, to, time);
}

}  // namespace bingo
