// The daily calendar: a cycle of prizes that starts when the calendar is first opened,
// one unlocking each day; each unlocked prize is taken once after a rewarded video, and
// a new cycle follows the last day. Kept on its own under "daily_reward_data".
#pragma once
#include <string>
#include <vector>

#include "core/ui/UIBasePanel.h"
#include "engine/Routine.h"
#include "panels/dailyreward/DailyRewardData.h"
#include "panels/dailyreward/DailyRewardItem.h"

namespace bingo {

class DailyRewardPanel : public UIBasePanel {
public:
    static constexpr const char* DAILY_REWARD_DATA_KEY = "daily_reward_data";
    // Where a stored calendar that cannot be used is kept, so that it is never lost.
    static constexpr const char* DAILY_REWARD_DATA_UNREADABLE_KEY = "daily_reward_data_unreadable";
    static constexpr const char* DESIGN_DATA_FILE = "data/daily_reward.json";
    static constexpr double UnlockStepDays = 1;     // from one day's unlock to the next
    static constexpr float UnlockCheckInterval = 1;  // seconds of real time between checks

    std::string IconAd;       // marks a prize that can be taken with a video
    std::string IconClaimed;  // marks a prize already taken
    std::vector<engine::Node*> CashOutTimerHiddable;  // hidden while the unlock watch runs
    std::vector<DailyRewardItem*> AllDailyRewardItems;
    std::vector<DailyRewardItemData> AllDailyRewardItemDatas;  // the cycle's template

    static UIBasePanel* Template(engine::Node* root);
    // The calendar of assets/data/daily_reward.json; empty, with an error line, when unreadable.
    static DailyRewardDesign LoadDesignData(const std::string& assetsDir);

    void Awake() override;
    void BeforeShowAnimation(const PanelArgs& args) override;
    void AfterCloseAnimation(const PanelArgs& args) override;

    const DailyRewardSavableData& Data() const { return _dailyRewardSavableData; }
    bool IsUnlockWatchRunning() const;

private:
    friend class DailyRewardItem;

    void LoadData();
    // Keeps an unusable stored calendar under the backup key, with one log line.
    void BackUpStoredData(const std::string& text, const std::string& why);
    bool IsUsable(const DailyRewardSavableData& data) const;
    void ResetAllData();
    void SaveData();
    void UpdateItemStatus(std::size_t index, bool isClaimed);
    void UpdateItems();
    void OnItemClick(std::size_t index);
    void GrantEntry(std::size_t index, engine::DateTime unlockedAt);
    engine::Routine UnlockTimerCoroutine();
    void StartUnlockTimer();
    void DisableUnlockTimer();
    void ShowHiddables(bool visible);
    static bool IsCloaked();

    DailyRewardSavableData _dailyRewardSavableData;
    bool _isFilled = false;  // the views show a cycle
    engine::RoutineHandle _unlockTimer;
};

}  // namespace bingo
