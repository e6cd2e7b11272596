// The rewarded ad unit: keeps one rewarded video loaded through the mediation service,
// reloads after every show or failure, and reports the reward and the close.
#pragma once
#include "core/AdUnit.h"

namespace bingo {

class RewardedAd : public AdUnit {
public:
    explicit RewardedAd(AdsManager& manager);

private:
    void Subscribe(engine::AdUnitEvents& events, engine::Lifetime& life) override;
};

}  // namespace bingo
