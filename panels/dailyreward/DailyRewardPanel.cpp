/*
 * Builds the calendar pop-up from a design file and runs its cycle against the clock. Each show
 * reloads the stored cycle, or starts one from the template, then draws the cells and, while the
 * next unlock is still ahead, starts a watch that polls the time. A tap on a cell leads through a
 * rewarded video to the grant, which pays, saves and restarts the watch. All of these steps work
 * on one saved structure, and _isFilled tells whether it holds a cycle that may be drawn or saved.
 */
#include "panels/dailyreward/DailyRewardPanel.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/AdsManager.h"
#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/PanelKit.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"

namespace bingo {

namespace {

constexpr int kColumns = 3;
constexpr engine::Vec2 kWindowSize{880, 1240};  // shown 1.2 times as large
constexpr engine::Vec2 kDaySize{260, 320};
// Cell size plus a gap of 20 each way: 260 + 20 and 320 + 20.
constexpr engine::Vec2 kDayStep{280, 340};
constexpr float kFirstRowY = 260;
// As wide as a full row: three cells of 260 and two gaps of 20 make 820.
constexpr engine::Vec2 kLastDaySize{820, 290};

engine::DateTime Now() { return engine::Ctx().clock->Now(); }

}  // namespace

// A missing file and bad JSON end the same way: one error line and a design without days, which
// LoadData later refuses to start a cycle from.
DailyRewardDesign DailyRewardPanel::LoadDesignData(const std::string& assetsDir) {
    DailyRewardDesign design;
    const std::string path = (std::filesystem::path(assetsDir) / DESIGN_DATA_FILE).string();
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    std::string error;
    if (!in || !engine::json::Read(text.str(), design, &error)) {
        engine::Log::Error("Daily reward design data unreadable: " + path + (error.empty() ? "" : ": " + error));
        // A fresh object is returned because a failed read may have left `design` partly filled.
        return DailyRewardDesign{};
    }
    return design;
}

// Creates one cell per day of the design and hands the panel both the cells and the day data, so
// the two lists start out equally long, which LoadData checks before it starts a cycle.
UIBasePanel* DailyRewardPanel::Template(engine::Node* root) {
    const DailyRewardDesign design = LoadDesignData(engine::Ctx().assetsDir);

    kit::Popup popup(root, {.size = kWindowSize, .title = "DailyReward.title", .titleDrop = 80, .titleSize = {600, 100}});
    engine::Node* window = popup.window;
    popup.title->wrap = false;
    engine::Text* hint =
        kit::Label(window, "Hint", "DailyReward.hint", {0, 465}, {800, 50}, 34, Palette::TextMuted);
    hint->wrap = false;

    // Every day but the last in rows of three; the last, the big one, across the window.
    engine::Node* days = window->AddChild("AllDailyRewardItems");
    days->SetSize({kWindowSize.x, kWindowSize.y});
    std::vector<DailyRewardItem*> items;
    const std::size_t count = design.AllDailyRewardItemDatas.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = "DailyRewardItem" + std::to_string(i);
        if (i + 1 == count) {
            // Rounds up the number of rows above the last day, then sets that day so its top edge
            // sits where a normal next row would begin. For 7 days, (6 + 2) / 3 = 2 rows and y =
            // 260 - 680 + 15 = -405; the 15 makes up for the last cell being 30 lower in height.
            const int rows = static_cast<int>((count - 1 + kColumns - 1) / kColumns);
            const float y = kFirstRowY - rows * kDayStep.y - (kLastDaySize.y - kDaySize.y) / 2;
            items.push_back(DailyRewardItem::Create(days, name, {0, y}, kLastDaySize, true));
            continue;
        }
        const int column = static_cast<int>(i) % kColumns;
        const int row = static_cast<int>(i) / kColumns;
        // Columns are centred on x = 0: -280, 0 and 280. Rows go down from 260, so day index 4
        // lands at column 1, row 1, which is {0, -80}.
        const engine::Vec2 at{(column - (kColumns - 1) / 2.f) * kDayStep.x, kFirstRowY - row * kDayStep.y};
        items.push_back(DailyRewardItem::Create(days, name, at, kDaySize, false));
    }
    auto* panel = popup.Finish<DailyRewardPanel>();
    panel->IconAd = "art/ad_play.svg";
    panel->IconClaimed = "art/check.svg";
    panel->CashOutTimerHiddable = {hint->GetNode()};
    panel->AllDailyRewardItems = items;
    panel->AllDailyRewardItemDatas = design.AllDailyRewardItemDatas;
    return panel;
}

void DailyRewardPanel::Awake() {
    UIBasePanel::Awake();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
}

// Without a game manager the answer is false, so the plain prizes are used.
bool DailyRewardPanel::IsCloaked() { return GameManager::Instance && GameManager::Instance->GameData.IsCloaced; }

// A stored cycle fits if it has one entry per cell; a design that gained or lost days therefore
// makes the old cycle unusable. Without a loaded configuration the prize check is skipped and the
// count alone decides.
bool DailyRewardPanel::IsUsable(const DailyRewardSavableData& data) const {
    if (data.DailyRewardItemsData.size() != AllDailyRewardItems.size()) return false;
    // Every prize it would show or grant must be a kind the game knows.
    const GameConfiguration* config = GameConfiguration::Instance;
    if (!config) return true;
    auto known = [config](RewardID id) {
        return std::any_of(config->BalanceConfigs.begin(), config->BalanceConfigs.end(),
                           [id](const BalanceConfig& row) { return row.ID == id; });
    };
    // Both prize kinds of an entry are checked because the cloaked flag is read again at each
    // redraw and grant, so either may be needed later.
    return std::all_of(data.DailyRewardItemsData.begin(), data.DailyRewardItemsData.end(),
                       [&known](const DailyRewardItemData& e) { return known(e.ID) && known(e.CloackedID); });
}

// Has to run before the new cycle is saved, since that save overwrites the main key. The backup
// key holds one text, so a later backup replaces an earlier one.
void DailyRewardPanel::BackUpStoredData(const std::string& text, const std::string& why) {
    engine::PrefsStore& prefs = *engine::Ctx().prefs;
    prefs.SetString(DAILY_REWARD_DATA_UNREADABLE_KEY, text);
    prefs.Flush();
    engine::Log::Error(std::string("Daily rewards unusable (") + why + "), kept under \"" +
                       DAILY_REWARD_DATA_UNREADABLE_KEY + "\"; starting a new cycle");
}

// Ends in one of three states: the stored cycle taken over, a new cycle made and saved at once, or
// _isFilled false when the template cannot fill the cells.
void DailyRewardPanel::LoadData() {
    const std::string text = engine::Ctx().prefs->GetString(DAILY_REWARD_DATA_KEY, "");
    if (!text.empty()) {
        DailyRewardSavableData stored;
        std::string error;
        if (!engine::json::Read(text, stored, &error)) {
            BackUpStoredData(text, error);
        } else if (!IsUsable(stored)) {
            BackUpStoredData(text, std::to_string(stored.DailyRewardItemsData.size()) + " days stored for a calendar of " +
                                       std::to_string(AllDailyRewardItems.size()) + " or an unknown prize");
        } else {
            _dailyRewardSavableData = std::move(stored);
            _isFilled = true;
            return;
        }
    }
    // With no days, or with days and cells that differ in number, no cycle is started. _isFilled =
    // false also makes SaveData return early, so whatever is stored under the main key stays
    // there.
    if (AllDailyRewardItemDatas.size() != AllDailyRewardItems.size() || AllDailyRewardItems.empty()) {
        engine::Log::Error("Количество наград не равно количеству ячеек! Нужно проверить данные в конфиге на экране "
                           "DailyRewardPanel!");
        _isFilled = false;
        return;
    }
    ResetAllData();
    SaveData();
}

// Starts a cycle at the current moment. The clock is read once so that all unlock moments keep
// exact distances from each other. This changes memory only; callers save afterwards.
void DailyRewardPanel::ResetAllData() {
    const engine::DateTime now = Now();
    DailyRewardSavableData data;
    data.NextUnlockTime = now.AddDays(UnlockStepDays);
    data.CurrentIndex = 0;
    data.DailyRewardItemsData = AllDailyRewardItemDatas;
    for (std::size_t i = 0; i < data.DailyRewardItemsData.size(); ++i) {
        DailyRewardItemData& entry = data.DailyRewardItemsData[i];
        entry.IsClaimed = false;
        // The first day opens at once and each later one a step after the one before: index 3
        // opens 3 days from now.
        entry.NextUnlockTime = now.AddDays(UnlockStepDays * static_cast<double>(i));
    }
    _dailyRewardSavableData = std::move(data);
    _isFilled = true;
}

void DailyRewardPanel::SaveData() {
    if (!_isFilled) return;  // never overwrite a stored calendar with an empty one
    engine::PrefsStore& prefs = *engine::Ctx().prefs;
    prefs.SetString(DAILY_REWARD_DATA_KEY, engine::json::Write(_dailyRewardSavableData));
    prefs.Flush();
}

// Redraws each cell from the saved entries. Locked or open is worked out from the clock at this
// moment, so a cell left on screen does not change until the next call.
void DailyRewardPanel::UpdateItems() {
    if (!_isFilled) return;
    const bool cloaked = IsCloaked();
    const auto& entries = _dailyRewardSavableData.DailyRewardItemsData;
    const engine::DateTime now = Now();
    // Bounded by both lists, so a difference in length cannot index past either.
    for (std::size_t i = 0; i < AllDailyRewardItems.size() && i < entries.size(); ++i) {
        DailyRewardItem* view = AllDailyRewardItems[i];
        const DailyRewardItemData& entry = entries[i];
        view->SetItem(entry.PrizeID(cloaked), entry.PrizeValue(cloaked), static_cast<int>(i) + 1, entry.IsClaimed,
                      !entry.IsCanClaimed(now), _dailyRewardSavableData.CurrentIndex == static_cast<int>(i), entry,
                      this);
        if (view->ClaimButton) {
            // This runs on each show and each day change; without clearing, listeners would pile
            // up and one tap would start several claims.
            view->ClaimButton->onClick.Clear();
            AddClickListenerWithSound(view->ClaimButton, [this, i] { OnItemClick(i); });
        }
    }
}

// Changes memory and the one cell; GrantEntry saves afterwards.
void DailyRewardPanel::UpdateItemStatus(std::size_t index, bool isClaimed) {
    auto& entries = _dailyRewardSavableData.DailyRewardItemsData;
    if (index >= entries.size()) return;
    entries[index].IsClaimed = isClaimed;
    if (index < AllDailyRewardItems.size()) AllDailyRewardItems[index]->RefreshItemStatus(entries[index]);
}

void DailyRewardPanel::OnItemClick(std::size_t index) {
    const auto& entries = _dailyRewardSavableData.DailyRewardItemsData;
    if (!_isFilled || _dailyRewardSavableData.CurrentIndex >= static_cast<int>(AllDailyRewardItems.size())) return;
    // The clock is asked again here because the cell may have been drawn long before the tap.
    if (index >= entries.size() || !entries[index].IsCanClaimed(Now())) return;
    if (!AdsManager::Instance) {
        engine::Log::Warning("DailyReward: no ads manager, the claim is ignored");
        return;
    }
    // The entry is named by its place and unlock moment, so a video that ends after the
    // calendar moved to a new cycle pays nothing, and one that ends twice pays once.
    const engine::DateTime unlockedAt = entries[index].NextUnlockTime;
    AdsManager::Instance->ShowRewarded([this, index, unlockedAt] { GrantEntry(index, unlockedAt); });
}

// Runs when the video reports back, perhaps much later than the tap, so it checks the entry afresh
// before paying.
void DailyRewardPanel::GrantEntry(std::size_t index, engine::DateTime unlockedAt) {
    const auto& entries = _dailyRewardSavableData.DailyRewardItemsData;
    if (index >= entries.size() || entries[index].IsClaimed || entries[index].NextUnlockTime != unlockedAt) {
        engine::Log::Info("DailyReward: day " + std::to_string(index + 1) + " was already taken or has moved on");
        return;
    }
    // Leaves before anything is marked, so the prize can still be claimed later.
    if (!GameManager::Instance) return;
    const DailyRewardItemData entry = entries[index];
    const bool cloaked = IsCloaked();
    GameManager::Instance->AddBalance(entry.PrizeID(cloaked), entry.PrizeValue(cloaked), true);
    UpdateItemStatus(index, true);
    if (index < AllDailyRewardItems.size()) AllDailyRewardItems[index]->Claim();
    // The marker's next move is counted from this claim. The entries keep their own unlock
    // moments, by which the check above recognises them.
    _dailyRewardSavableData.NextUnlockTime = Now().AddDays(UnlockStepDays);
    SaveData();
    // A video that ends after the calendar closed leaves the watch to the next show.
    if (GetNode()->ActiveInHierarchy()) StartUnlockTimer();
}

// A handle alone is not enough: the routine it names may already have ended.
bool DailyRewardPanel::IsUnlockWatchRunning() const {
    return _unlockTimer && engine::Ctx().routines->IsRunning(_unlockTimer);
}

void DailyRewardPanel::ShowHiddables(bool visible) {
    for (engine::Node* n : CashOutTimerHiddable)
        if (n) n->SetActive(visible);
}

void DailyRewardPanel::StartUnlockTimer() {
    ShowHiddables(false);
    // A claim can arrive while a watch is running; two watches would each advance the marker.
    if (_unlockTimer) engine::Ctx().routines->Stop(_unlockTimer);  // one watch at a time
    _unlockTimer = engine::Ctx().routines->Start(this, UnlockTimerCoroutine());
}

// Polls the clock, moves the marker one step and ends. NextUnlockTime is read anew on each turn,
// so a changed time counts from the next check. The wait comes before the first test, so even a
// time already reached takes one interval.
engine::Routine DailyRewardPanel::UnlockTimerCoroutine() {
    do {
        co_await engine::WaitForSecondsRealtime(UnlockCheckInterval);
    } while (Now() < _dailyRewardSavableData.NextUnlockTime);
    // The today marker moves on; past the last day a new cycle starts from this moment.
    DailyRewardSavableData& data = _dailyRewardSavableData;
    // The index comes from stored data, so the limit check keeps the addition from overflowing.
    if (data.CurrentIndex < std::numeric_limits<int>::max()) data.CurrentIndex += 1;
    // With 7 days, the step from index 6 to 7 starts the new cycle.
    if (data.CurrentIndex >= static_cast<int>(AllDailyRewardItemDatas.size())) ResetAllData();
    SaveData();
    // The handle is cleared first so that DisableUnlockTimer does not try to stop the very routine
    // that is calling it.
    _unlockTimer = {};
    DisableUnlockTimer();
}

// Shared by the watch when it ends and by the closing panel, so it must also work with no watch
// running.
void DailyRewardPanel::DisableUnlockTimer() {
    ShowHiddables(true);
    UpdateItems();
    if (_unlockTimer) engine::Ctx().routines->Stop(_unlockTimer);
    _unlockTimer = {};
}

// Loads before drawing, and draws before the watch starts. If no cycle could be loaded it stops
// early, and neither cells nor watch are touched.
void DailyRewardPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    if (FadeGroup()) FadeGroup()->alpha = 0;
    LoadData();
    if (!_isFilled) return;
    // A cycle whose every prize was taken starts again once its next day has come, so a
    // player who opens the calendar only now and then still gets a new week.
    const auto& entries = _dailyRewardSavableData.DailyRewardItemsData;
    const bool allTaken = std::all_of(entries.begin(), entries.end(), [](const auto& e) { return e.IsClaimed; });
    if (allTaken && Now() >= _dailyRewardSavableData.NextUnlockTime) {
        ResetAllData();
        SaveData();
    }
    UpdateItems();
    // Once the unlock moment has passed there is nothing to wait for; the next claim sets a new
    // one and starts the watch itself.
    if (_dailyRewardSavableData.NextUnlockTime >= Now()) StartUnlockTimer();
}

// Stops the watch, so the marker does not move while the calendar is closed.
void DailyRewardPanel::AfterCloseAnimation(const PanelArgs& args) {
    UIBasePanel::AfterCloseAnimation(args);
    DisableUnlockTimer();
    SaveData();
}

}  // namespace bingo
