// The interstitial ad unit: keeps one interstitial loaded through the mediation service,
// reloads after every show or failure, and lets the waiting caller go on when it ends.
#pragma once
#include "core/AdUnit.h"

namespace bingo {

class InterstitialAd : public AdUnit {
public:
    explicit InterstitialAd(AdsManager& manager);

private:
    void Subscribe(engine::AdUnitEvents& events, engine::Lifetime& life) override;
};

}  // namespace bingo
