/*
 * Runs the prize screen's two games, the bubbles and the lucky spin, from two saved records that
 * hold counts and unlock times. Showing the panel loads both records first and then draws the
 * bubbles, board, counters and locks from them. A spin goes from SpinLuckySpin through a flashing
 * routine to FinishSpin and, once the offer is answered, to TakeSpinPrize, which locks the slot
 * and saves. Locks are stored as end times, so the once-a-second countdowns show the time left and
 * act when the clock has passed the end. UpdateSpinButton weighs the running spin, the open offer,
 * the lock and the board together.
 */
#include "panels/giveaway/GiveawayPanel.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "core/AdsManager.h"
#include "core/AudioManager.h"
#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/UIManager.h"
#include "core/utils/DesignFile.h"
#include "core/utils/ListUtils.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "panels/giveaway/BubbleItem.h"
#include "panels/giveaway/GiveawayGiftListItem.h"
#include "panels/giveaway/LuckySpinItem.h"

namespace bingo {

namespace {

constexpr const char* kDesignFile = "data/giveaway.json";
constexpr const char* kSpinLabelKey = "GiveawayPanel.label_spin";
// The backslashes make the unit letters and colons print as they are. There is no days field, so
// this pattern suits a lock of up to 24 hours, while the spin pattern below starts with days.
constexpr const char* kBubbleTimerPattern = "hh\\H\\:mm\\M\\:ss\\S";
constexpr const char* kSpinTimerPattern = "dd\\D\\:hh\\H\\:mm\\:ss\\S";
// Tries at a bubble's next prize before it is given up: the draw may land on "nothing".
constexpr int kBubblePrizeTries = 32;

engine::DateTime Now() { return engine::Ctx().clock->Now(); }

int AddSaturating(int value, int delta) {
    // The sum is made in long long so that it cannot overflow int before the clamp: INT_MAX plus 1
    // comes back as INT_MAX.
    const long long sum = static_cast<long long>(value) + delta;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// The time left until `end` as a countdown shows it: the whole seconds still to go, not
// counting the one under way (a three-day lock that has just begun reads 02D:23H:59:59S),
// never below zero.
engine::TimeSpan TimeLeft(const engine::DateTime& end) {
    // One tick less turns a remainder of exactly 10 seconds into 9 and a fraction, which is shown
    // as 9. At or past the end the result is negative, and the next line makes it zero.
    const engine::TimeSpan left = end - Now() - engine::TimeSpan::FromTicks(1);
    return left < engine::TimeSpan() ? engine::TimeSpan() : left;
}

// Accepts the ids 0 to 9. One board entry outside this range makes LoadData drop the whole stored
// board.
bool IsPrize(RewardID id) { return static_cast<int>(id) >= 0 && static_cast<int>(id) <= 9; }

// Reads the record under `key`: true when one was stored and could be read. A record that
// cannot be read is kept under `backupKey`, with one line in the log, so nothing is lost.
template <class R, class Check>
bool ReadStored(const char* key, const char* backupKey, R& out, Check valid) {
    engine::PrefsStore& prefs = *engine::Ctx().prefs;
    const std::string text = prefs.GetString(key, "");
    if (text.empty()) return false;
    std::string error;
    // The check runs only on a record that parsed, and both steps report through the same error
    // text, which ends up in the log line below.
    if (engine::json::Read(text, out, &error) && valid(out, error)) return true;
    // The copy is flushed before returning because LoadData ends by saving, which overwrites the
    // record under its own key.
    prefs.SetString(backupKey, text);
    prefs.Flush();
    engine::Log::Error(std::string("Giveaway record \"") + key + "\" unreadable, kept under \"" + backupKey +
                       "\"; starting afresh: " + error);
    // A failed read or check may leave values in the record, so it is reset before the caller
    // fills in its defaults.
    out = R{};
    return false;
}

}  // namespace

namespace {
// Components the design file leaves out count as 1: three numbers give an opaque colour and an
// empty list gives opaque white. Entries past the fourth are ignored.
engine::Color ColorOf(const std::vector<float>& rgba) {
    const auto at = [&rgba](std::size_t i) { return i < rgba.size() ? rgba[i] : 1.f; };
    return {at(0), at(1), at(2), at(3)};
}
}  // namespace

engine::Color GiveawayPanel::DesignData::Selected() const { return ColorOf(SelectedColor); }
engine::Color GiveawayPanel::DesignData::SpinButtonColor() const { return ColorOf(SpinButton); }
engine::Color GiveawayPanel::DesignData::SpinButtonRestingColor() const { return ColorOf(SpinButtonResting); }

GiveawayPanel::DesignData GiveawayPanel::DesignData::Read() {
    return ReadDesignFile<DesignData>(kDesignFile, "Giveaway");
}

void GiveawayPanel::Awake() {
    UIBasePanel::Awake();
    // The index given here is the slot number ClaimBubble expects, so the order of AllBubblesItems
    // must not change afterwards. Slots may be null; board items and gift rows are used without
    // such a check and must exist.
    for (std::size_t i = 0; i < AllBubblesItems.size(); ++i)
        if (BubbleItem* bubble = AllBubblesItems[i]) {
            bubble->Giveaway = this;
            bubble->Index = static_cast<int>(i);
        }
    for (LuckySpinItem* item : AllLuckySpinItems) item->SelectedColor = Design.Selected();
    if (BackButton) AddClickListenerWithSound(BackButton, [this] { UIManager::Instance->HidePanel(this); });
    if (HelpButton) AddClickListenerWithSound(HelpButton, [] { UIManager::Instance->ShowPanel(UIPanelID::GiveawayRules); });
    if (SpinButton) AddClickListenerWithSound(SpinButton, [this] { SpinLuckySpin(); });
    if (RefreshButton) AddClickListenerWithSound(RefreshButton, [this] { RefreshLuckySpin(); });
}

// ---------------------------------------------------------------- records

std::vector<BalanceConfig> GiveawayPanel::RandomPrizes() const {
    std::vector<BalanceConfig> rows;
    if (GameConfiguration::Instance) rows = GameConfiguration::Instance->GetRandomBalancesWithoutRepeats();
    // Without a game configuration the list stays empty, and the callers cope: the board has no
    // entries, the bubbles go away and no opening prize is shown.
    std::erase_if(rows, [](const BalanceConfig& row) { return row.ID == RewardID::Empty; });
    return rows;
}

// Takes the first BoardSize rows of a random order, all unlocked. With fewer rows the board is
// shorter, so loops over board and items stop at the end of the shorter one.
std::vector<GiveawayPanel::LuckySpinItemData> GiveawayPanel::FreshBoard() const {
    std::vector<LuckySpinItemData> board;
    for (const BalanceConfig& row : RandomPrizes()) {
        if (static_cast<int>(board.size()) >= Design.BoardSize) break;
        board.push_back({row.ID, false});
    }
    return board;
}

void GiveawayPanel::LoadData() {
    const auto anyBubbles = [](const BubblesSavableData&, std::string&) { return true; };
    if (!ReadStored(BubblesDataPrefsKey, BubblesDataBackupKey, _bubblesSavableData, anyBubbles)) {
        const engine::DateTime now = Now();
        // Both times are now, so the bubbles start unlocked: the lock holds only while the clock
        // is earlier than NextUnlockTime.
        _bubblesSavableData = {now, now, 0};
    }
    // A board that does not fit the screen's items, or names no prize, cannot be shown.
    const std::size_t items = AllLuckySpinItems.size();
    // The stored board must match the number of items the template built, so changing the board
    // size in the design file discards a saved board at the next load and deals a new one.
    const auto validBoard = [items](const LuckySpinSavableData& data, std::string& error) {
        if (data.LuckySpinItemsData.size() != items) {
            error = "a board of " + std::to_string(data.LuckySpinItemsData.size()) + " items";
            return false;
        }
        for (const LuckySpinItemData& entry : data.LuckySpinItemsData)
            if (!IsPrize(entry.ID)) {
                error = "a board item with reward " + std::to_string(static_cast<int>(entry.ID));
                return false;
            }
        return true;
    };
    if (!ReadStored(LuckySpinDataPrefsKey, LuckySpinDataBackupKey, _luckySpinSavableData, validBoard))
        _luckySpinSavableData = {Now(), Design.MaxSpins, FreshBoard()};
    // Saving at once fixes a newly dealt board, so that reopening the screen shows the same one
    // instead of dealing again.
    SaveData();
}

// Writes both records and flushes once, so a change to either game also stores the current state
// of the other.
void GiveawayPanel::SaveData() {
    engine::PrefsStore& prefs = *engine::Ctx().prefs;
    prefs.SetString(BubblesDataPrefsKey, engine::json::Write(_bubblesSavableData));
    prefs.SetString(LuckySpinDataPrefsKey, engine::json::Write(_luckySpinSavableData));
    prefs.Flush();
}

// ---------------------------------------------------------------- showing

void GiveawayPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    if (FadeGroup()) FadeGroup()->alpha = 0;
    if (ContentScroll) engine::Ctx().routines->Start(this, ApplyScrollPosition(ContentScroll, 1));
    // Must come before the refresh calls below, which read the board, the spin count and the lock
    // times from the loaded records.
    LoadData();
    _prizeOffered = false;  // the board is as stored: an unanswered prize was never taken
    RefreshBubbles();
    UpdateLuckySpinItems();
    UpdateProgressAll();
    UpdateSpinsCountText();
    CheckBubbleLockedStatus();
    // No spins left also starts the timer when the lock has already run out. The countdown then
    // shows zero, waits one second, refills the spins and removes the lock; this is how a lock
    // that ended while the screen was closed gets its refill.
    if (Now() < _luckySpinSavableData.NextUnlockTime || _luckySpinSavableData.CurrentSpins <= 0)
        StartLuckySpinTimer();
    else
        DisableLuckySpinTimer();
    DisableAspectRatioFitters();
}

void GiveawayPanel::AfterShowAnimation(const PanelArgs& args) {
    UIBasePanel::AfterShowAnimation(args);
    UpdateSpinButton();
    // The opening prize is offered after each showing until the game data marks this step as
    // completed; nothing here advances the step.
    if (GameManager::Instance &&
        GameManager::Instance->GameData.GiveawayRandomRewardStep != GiveawayRandomRewardStep::Completed)
        OpenRandomReward();
}

void GiveawayPanel::BeforeCloseAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeCloseAnimation(args);
    // A spin cut short by leaving gives no result, so it is given back: the player loses
    // nothing by leaving while the board still flashes.
    if (IsSpinning()) {
        _luckySpinSavableData.CurrentSpins += 1;
        UpdateSpinsCountText();
    }
    // Has to follow the refund, because it clears the flag that IsSpinning reads. A count of 20
    // drops to 19 when the spin starts and is back at 20 here.
    StopSpinAnimation();
}

void GiveawayPanel::AfterCloseAnimation(const PanelArgs& args) {
    UIBasePanel::AfterCloseAnimation(args);
    // Stopping the countdowns loses nothing, since the locks are stored as end times and the next
    // showing starts them again.
    DisableLuckySpinTimer();
    DisableBubbleTimer();
    // Comes last, so that a refunded spin and the resets made by the countdowns, which do not save
    // by themselves, reach the store.
    SaveData();
}

void GiveawayPanel::OnReceiveArgs(UIPanelID sender, const PanelArgs& args) {
    UIBasePanel::OnReceiveArgs(sender, args);
    UpdateProgressAll();
}

void GiveawayPanel::OpenRandomReward() {
    // The rows arrive in random order, so taking the first one is the random choice.
    const std::vector<BalanceConfig> prizes = RandomPrizes();
    if (prizes.empty()) return;
    UIManager::Instance->ShowPanel(UIPanelID::SingleReward,
                                   SingleRewardArgs{prizes.front().ID, 1, UIPanelID::Giveaway, true}.ToArgs());
}

// Does its work on the first showing and returns at the flag afterwards, so a fitter added to the
// tree later stays enabled.
void GiveawayPanel::DisableAspectRatioFitters() {
    if (_isAspectRatioFittersDisabled) return;
    _isAspectRatioFittersDisabled = true;
    std::vector<engine::AspectRatioFitter*> fitters;
    GetNode()->GetComponentsInChildren(fitters);
    for (engine::AspectRatioFitter* fitter : fitters) fitter->enabled = false;
}

void GiveawayPanel::UpdateProgressAll() {
    for (GiveawayGiftListItem* row : AllGiftListItems) row->UpdateProgress();
}

void GiveawayPanel::UpdateSpinsCountText() {
    if (SpinsCountText)
        SpinsCountText->text =
            std::to_string(_luckySpinSavableData.CurrentSpins) + "/" + std::to_string(Design.MaxSpins);
}

// ---------------------------------------------------------------- bubbles

void GiveawayPanel::RefreshBubbles() {
    // One draw for all bubbles, so no prize shows twice at opening.
    const std::vector<BalanceConfig> prizes = RandomPrizes();
    // Slot i takes row i of the draw; the row of a null slot is skipped, not passed on. A slot
    // with no row left, or whose prize has reached its limit, loses its bubble and becomes null.
    for (std::size_t i = 0; i < AllBubblesItems.size(); ++i) {
        BubbleItem* bubble = AllBubblesItems[i];
        if (!bubble) continue;
        if (i >= prizes.size() || (GameConfiguration::Instance && GameConfiguration::Instance->IsLimited(prizes[i].ID))) {
            bubble->RefreshBubble(std::nullopt);
            AllBubblesItems[i] = nullptr;
            continue;
        }
        bubble->RefreshBubble(prizes[i]);
    }
}

std::optional<BalanceConfig> GiveawayPanel::NextBubblePrize() const {
    if (!GameConfiguration::Instance) return std::nullopt;
    for (int i = 0; i < kBubblePrizeTries; ++i) {
        std::optional<BalanceConfig> row = GameConfiguration::Instance->GetRandomBalance();
        // A draw without a row ends the search at once, while one that lands on the empty reward
        // is repeated, up to 32 times in total.
        if (!row || row->ID != RewardID::Empty) return row;
    }
    return std::nullopt;
}

bool GiveawayPanel::IsBubbleLocked() const { return Now() < _bubblesSavableData.NextUnlockTime; }

void GiveawayPanel::ClaimBubble(int index) {
    // A bad index throws before anything is counted or saved.
    if (index < 0 || index >= static_cast<int>(AllBubblesItems.size()))
        throw std::invalid_argument("no bubble slot " + std::to_string(index));
    if (BubbleItem* bubble = AllBubblesItems[static_cast<std::size_t>(index)]) {
        std::optional<BalanceConfig> next = NextBubblePrize();
        // The slot is cleared before the prize is moved away, since next must not be tested after
        // the move. The local pointer still reaches the bubble for its last refresh.
        if (!next) AllBubblesItems[static_cast<std::size_t>(index)] = nullptr;
        bubble->RefreshBubble(std::move(next));
    }
    // The count and the claim time must be set before the lock check, which reads both, and the
    // save follows the check so that a lock begun by this claim is stored with it.
    _bubblesSavableData.CurrentClaims = AddSaturating(_bubblesSavableData.CurrentClaims, 1);
    _bubblesSavableData.LastClaimTime = Now();
    CheckBubbleLockedStatus();
    SaveData();
}

void GiveawayPanel::CheckBubbleLockedStatus() {
    BubblesSavableData& data = _bubblesSavableData;
    engine::Log::Debug("LastClaimTime: " + data.LastClaimTime.ToJson());
    engine::Log::Debug("NextUnlockTime: " + data.NextUnlockTime.ToJson());
    engine::Log::Debug("CurrentClaims: " + std::to_string(data.CurrentClaims));
    const engine::DateTime now = Now();
    if (now.Day() != data.LastClaimTime.Day()) {
        data.CurrentClaims = 0;
    } else if (data.CurrentClaims > Design.BubbleClaimsPerDay) {
        data.NextUnlockTime = now.AddHours(Design.BubbleLockHours);
        data.CurrentClaims = 0;
    }
    if (IsBubbleLocked())
        StartBubbleTimer();
    else
        DisableBubbleTimer();
}

void GiveawayPanel::StartBubbleTimer() {
    if (BubbleLockedPanel) BubbleLockedPanel->SetActive(true);
    // An earlier countdown is stopped first, so that calling this again while locked does not
    // leave two routines writing the same text.
    engine::Ctx().routines->Stop(_bubbleTimer);
    _bubbleTimer = engine::Ctx().routines->Start(this, BubbleCountdown());
}

void GiveawayPanel::DisableBubbleTimer() {
    if (BubbleLockedPanel) BubbleLockedPanel->SetActive(false);
    engine::Ctx().routines->Stop(_bubbleTimer);
    _bubbleTimer = {};
}

engine::Routine GiveawayPanel::BubbleCountdown() {
    for (;;) {
        if (BubbleLockedTimer) BubbleLockedTimer->text = TimeLeft(_bubblesSavableData.NextUnlockTime).Format(kBubbleTimerPattern);
        // Real time keeps the display moving when game time is slowed or paused. The end is judged
        // by the clock, not by counting passes, so a late wake-up does not lengthen the lock.
        co_await engine::WaitForSecondsRealtime(1);
        if (!IsBubbleLocked()) {
            _bubblesSavableData.CurrentClaims = 0;
            // The handle is cleared first because DisableBubbleTimer stops whatever it holds,
            // which would be this very routine while it is still running.
            _bubbleTimer = {};
            DisableBubbleTimer();
            co_return;
        }
    }
}

// ---------------------------------------------------------------- lucky spin

void GiveawayPanel::UpdateLuckySpinItems() {
    const auto& board = _luckySpinSavableData.LuckySpinItemsData;
    for (std::size_t i = 0; i < AllLuckySpinItems.size() && i < board.size(); ++i)
        AllLuckySpinItems[i]->SetItem(board[i].ID, board[i].isLocked);
}

// The open slots are read from the items on screen, not from the record, so callers update the
// items first. The refresh button ignores the spin lock: a new board can be dealt while spins are
// locked.
void GiveawayPanel::UpdateSpinButton() {
    const bool anyOpen = std::any_of(AllLuckySpinItems.begin(), AllLuckySpinItems.end(),
                                     [](const LuckySpinItem* item) { return !item->isLocked; });
    const bool busy = IsSpinning() || _prizeOffered;
    SetSpinButtonInteractable(!busy && !_isSpinLockActive && anyOpen);
    if (RefreshButton) RefreshButton->interactable = !busy;
}

void GiveawayPanel::SetSpinButtonInteractable(bool interactable) {
    if (!SpinButton) return;
    SpinButton->interactable = interactable;
    // A resting spin button looks it: greyed, not the accent of a button to press.
    if (auto* face = SpinButton->GetNode()->GetComponent<engine::Image>())
        face->color = interactable ? Design.SpinButtonColor() : Design.SpinButtonRestingColor();
}

void GiveawayPanel::SpinLuckySpin() {
    std::vector<int> indexes;
    const auto& board = _luckySpinSavableData.LuckySpinItemsData;
    for (std::size_t i = 0; i < board.size() && i < AllLuckySpinItems.size(); ++i)
        if (!board[i].isLocked) indexes.push_back(static_cast<int>(i));
    // This guard also gives LuckySpinSpinner the non-empty list it needs to have a last entry.
    if (indexes.empty() || _luckySpinSavableData.CurrentSpins <= 0 || _prizeOffered) return;
    // Lowered in memory without saving; TakeSpinPrize stores the new count together with the
    // locked slot.
    _luckySpinSavableData.CurrentSpins -= 1;
    UpdateSpinsCountText();
    // The shuffle decides the winner already: the run ends on the last index of this order.
    std::vector<int> order = ListUtils::Shuffle(indexes);
    StopSpinAnimation();
    SetSpinButtonInteractable(false);
    if (RefreshButton) RefreshButton->interactable = false;
    // Set before the routine starts, since a run without loops reaches FinishSpin inside Start and
    // clears the flag there.
    _isSpinning = true;
    _spinAnimation = engine::Ctx().routines->Start(this, LuckySpinSpinner(std::move(order), Design.SpinLoops));
    if (!_isSpinning) _spinAnimation = {};  // a run over no loops finishes at once
}

engine::Routine GiveawayPanel::LuckySpinSpinner(std::vector<int> indexes, int loops) {
    for (; loops > 0; --loops)
        for (int index : indexes) {
            co_await engine::WaitForSeconds(Design.SpinStepDelay);
            AllLuckySpinItems[static_cast<std::size_t>(index)]->Select(Design.SpinFlashTime);
        }
    FinishSpin(indexes.back());
}

void GiveawayPanel::FinishSpin(int wonIndex) {
    // Both are cleared before UpdateSpinButton, so from here on it is the open offer that keeps
    // the buttons off, not the spin.
    _isSpinning = false;
    _spinAnimation = {};
    const RewardID won = _luckySpinSavableData.LuckySpinItemsData[static_cast<std::size_t>(wonIndex)].ID;
    if (AudioManager::Instance) AudioManager::Instance->PlayOneShot(AudioID::LuckySlotGetReward);
    // The spin is used and the slot taken when the offer is answered (taken, or given up
    // by closing); until then nothing is saved, so an offer cut short by quitting gives
    // the spin back with the slot still open. No new spin or board meanwhile.
    _prizeOffered = true;
    UpdateSpinButton();
    SingleRewardArgs offer{won, 1, UIPanelID::Giveaway};
    offer.OnAnswered = [this, wonIndex] { TakeSpinPrize(wonIndex); };
    UIManager::Instance->ShowPanel(UIPanelID::SingleReward, offer.ToArgs());
}

// Runs when the offer is answered. It clears the offer flag first, locks the slot in the record
// and on screen, and starts the spin lock if that was the last spin.
void GiveawayPanel::TakeSpinPrize(int wonIndex) {
    _prizeOffered = false;
    auto& board = _luckySpinSavableData.LuckySpinItemsData;
    if (wonIndex < 0 || wonIndex >= static_cast<int>(board.size())) return;
    board[static_cast<std::size_t>(wonIndex)].isLocked = true;
    if (static_cast<std::size_t>(wonIndex) < AllLuckySpinItems.size())
        AllLuckySpinItems[static_cast<std::size_t>(wonIndex)]->RefreshItemStatus(true);
    if (GameManager::Instance) GameManager::Instance->AddMissionBalance(MissionRewardID::LuckySpin, 1);
    if (_luckySpinSavableData.CurrentSpins <= 0) {
        // With a lock of 3 days, a last spin answered on Monday at noon unlocks on Thursday at
        // noon. The end is set before the timer starts, because the countdown shows it straight
        // away.
        _luckySpinSavableData.NextUnlockTime = Now().AddDays(Design.SpinLockDays);
        StartLuckySpinTimer();
    }
    SaveData();
    UpdateSpinButton();
}

// Gives no spin back; BeforeCloseAnimation does that itself. It is harmless when no spin runs, as
// when SpinLuckySpin calls it before starting.
void GiveawayPanel::StopSpinAnimation() {
    engine::Ctx().routines->Stop(_spinAnimation);
    _spinAnimation = {};
    _isSpinning = false;
}

void GiveawayPanel::RefreshLuckySpin() {
    if (_prizeOffered) return;
    if (!AdsManager::Instance) {
        engine::Log::Warning("Giveaway: no ads manager, new board ignored");
        return;
    }
    // The new board is dealt in the callback, so pressing the button changes nothing by itself.
    // The spin count and the lock stay as they are, and the items are updated before the button
    // looks at them.
    AdsManager::Instance->ShowRewarded([this] {
        _luckySpinSavableData.LuckySpinItemsData = FreshBoard();
        UpdateLuckySpinItems();
        SaveData();
        UpdateSpinButton();
    });
}

void GiveawayPanel::StartLuckySpinTimer() {
    // The flag keeps UpdateSpinButton from enabling the button for as long as the lock lasts,
    // whatever the board holds.
    _isSpinLockActive = true;
    SetSpinButtonInteractable(false);
    for (engine::Node* view : LuckySpinTimerHiddable) view->SetActive(false);
    if (SpinLockedIcon) SpinLockedIcon->SetActive(true);
    if (LuckySpinLockedTimer) {
        LuckySpinLockedTimer->GetNode()->SetActive(true);
        LuckySpinLockedTimer->SetKey("");
    }
    engine::Ctx().routines->Stop(_spinTimer);
    _spinTimer = engine::Ctx().routines->Start(this, LuckySpinCountdown());
}

void GiveawayPanel::ShowSpinTimeLeft() {
    if (!LuckySpinLockedTimer) return;
    // The countdown is written straight into the text component on the same node as the localized
    // label, whose key DisableLuckySpinTimer sets again afterwards.
    if (auto* text = LuckySpinLockedTimer->GetNode()->GetComponent<engine::Text>())
        text->text = TimeLeft(_luckySpinSavableData.NextUnlockTime).Format(kSpinTimerPattern);
}

engine::Routine GiveawayPanel::LuckySpinCountdown() {
    for (;;) {
        ShowSpinTimeLeft();
        co_await engine::WaitForSecondsRealtime(1);
        if (Now() >= _luckySpinSavableData.NextUnlockTime) {
            // The refill is not saved here. If the app ends first, the stored record still has no
            // spins and a past unlock time, and the next showing refills it the same way.
            _luckySpinSavableData.CurrentSpins = Design.MaxSpins;
            UpdateSpinsCountText();
            // Cleared first, so that DisableLuckySpinTimer does not stop the routine that is
            // calling it.
            _spinTimer = {};
            DisableLuckySpinTimer();
            co_return;
        }
    }
}

void GiveawayPanel::DisableLuckySpinTimer() {
    _isSpinLockActive = false;
    for (engine::Node* view : LuckySpinTimerHiddable) view->SetActive(true);
    if (SpinLockedIcon) SpinLockedIcon->SetActive(false);
    if (LuckySpinLockedTimer) {
        LuckySpinLockedTimer->GetNode()->SetActive(false);
        LuckySpinLockedTimer->SetKey(kSpinLabelKey);
    }
    engine::Ctx().routines->Stop(_spinTimer);
    _spinTimer = {};
    // The flag is already down, so the button now follows the board: it stays off when every slot
    // has been won.
    UpdateSpinButton();
}

}  // namespace bingo
