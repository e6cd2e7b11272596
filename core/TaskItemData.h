// One level task of the cash-out tasks screen: how much it pays and the level that
// unlocks it. Kept in the player record and in the configuration's task lists.
#pragma once

namespace bingo {

struct TaskItemData {
    int RewardAmount = 0;  // hundredths of Cash for a Cash task, coins for a Gold task
    int TargetLevel = 0;

    template <class V>
    void Fields(V& v) {
        v("RewardAmount", RewardAmount);
        v("TargetLevel", TargetLevel);
    }
    bool operator==(const TaskItemData&) const = default;
};

}  // namespace bingo
