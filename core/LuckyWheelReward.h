// A weighted prize as the lucky wheel and the lucky chest deal them.
#pragma once
#include "core/Types.h"

namespace bingo {

// One prize on the wheel or in the chest: its kind, the amount granted (Cash in hundredths) and its weight.
struct LuckyWheelReward {
    RewardID ID = RewardID::Empty;
    int Count = 0;
    int Chance = 0;
    bool operator==(const LuckyWheelReward&) const = default;

    template <class V>
    void Fields(V& v) {
        v("ID", ID);
        v("Count", Count);
        v("Chance", Chance);
    }
};

}  // namespace bingo
