/*
 * Connects the mediation service's interstitial events to the base unit's loading and to the
 * AdsManager. A failed load goes to RetryLoadLater, while a failed display and a close both call
 * Load and then InvokeInterstitialCallback, so the caller goes on in either case.
 */
#include "core/InterstitialAd.h"

#include "core/AdsManager.h"
#include "engine/Log.h"

namespace bingo {

InterstitialAd::InterstitialAd(AdsManager& manager)
    : AdUnit(manager, engine::AdFormat::Interstitial, "Interstitial ad") {}

void InterstitialAd::Subscribe(engine::AdUnitEvents& events, engine::Lifetime& life) {
    life += events.onLoaded.Subscribe([](const std::string& id) {
        engine::Log::Info("OnInterstitialLoadedEvent(" + id + ")");
    });
    life += events.onLoadFailed.Subscribe([this](const std::string& id, int) {
        engine::Log::Warning("OnInterstitialFailedEvent(" + id + ")");
        RetryLoadLater();
    });
    // A display that failed has no close to wait for, so the callback runs from here.
    life += events.onFailedToDisplay.Subscribe([this](const std::string& id, int code) {
        engine::Log::Warning("InterstitialFailedToDisplayEvent(" + id + ", " + std::to_string(code) + ")");
        Load();
        _manager.InvokeInterstitialCallback();
    });
    life += events.onDisplayed.Subscribe([this](const std::string&) {
        _manager.OnAdDisplayed(engine::AdFormat::Interstitial);
    });
    life += events.onHidden.Subscribe([this](const std::string&) {
        Load();
        _manager.InvokeInterstitialCallback();
    });
}

}  // namespace bingo
