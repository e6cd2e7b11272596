// The records of the daily calendar: one day's prize with its cloaked alternative and
// unlock moment, and the cycle the calendar keeps under "daily_reward_data".
#pragma once
#include <vector>

#include "core/Types.h"
#include "engine/DateTime.h"

namespace bingo {

struct DailyRewardItemData {
    RewardID ID{};
    int RewardValue = 0;  // Cash in hundredths
    bool IsClaimed = false;
    engine::DateTime NextUnlockTime;  // claimable from this moment on
    bool IsCloacked = false;          // has an alternative prize for cloaked mode
    RewardID CloackedID{};
    int CloackedRewardValue = 0;

    // Not taken in this cycle and unlocked at `now`.
    bool IsCanClaimed(engine::DateTime now) const { return !IsClaimed && now >= NextUnlockTime; }

    // The prize shown and granted: the cloaked alternative in cloaked mode, when there is one.
    RewardID PrizeID(bool cloaked) const { return IsCloacked && cloaked ? CloackedID : ID; }
    int PrizeValue(bool cloaked) const { return IsCloacked && cloaked ? CloackedRewardValue : RewardValue; }

    template <class V>
    void Fields(V& v) {
        v("ID", ID);
        v("RewardValue", RewardValue);
        v("IsClaimed", IsClaimed);
        v("NextUnlockTime", NextUnlockTime);
        v("IsCloacked", IsCloacked);
        v("CloackedID", CloackedID);
        v("CloackedRewardValue", CloackedRewardValue);
    }
    bool operator==(const DailyRewardItemData&) const = default;
};

struct DailyRewardSavableData {
    engine::DateTime NextUnlockTime;  // when the today marker next moves on
    int CurrentIndex = 0;             // the entry shown as today
    std::vector<DailyRewardItemData> DailyRewardItemsData;

    template <class V>
    void Fields(V& v) {
        v("NextUnlockTime", NextUnlockTime);
        v("CurrentIndex", CurrentIndex);
        v("DailyRewardItemsData", DailyRewardItemsData);
    }
    bool operator==(const DailyRewardSavableData&) const = default;
};

// The designer's calendar, read from assets/data/daily_reward.json: the prizes of one
// cycle, day by day.
struct DailyRewardDesign {
    std::vector<DailyRewardItemData> AllDailyRewardItemDatas;

    template <class V>
    void Fields(V& v) {
        v("AllDailyRewardItemDatas", AllDailyRewardItemDatas);
    }
};

}  // namespace bingo
