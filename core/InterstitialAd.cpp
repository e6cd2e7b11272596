#include "core/InterstitialAd.h"

#include "core/AdsManager.h"
#include "engine/Log.h"

namespace bingo {

InterstitialAd::InterstitialAd(AdsManager& manager)
    : AdUnit(manager, engine::AdFormat::Interstitial, "Interstitial ad") {}

void InterstitialAd::Subscribe(engine::AdUnitEvents& events, std::weak_ptr<bool> alive) {
    events.onLoaded += [alive](const std::string& id) {
        if (alive.expired()) return;
        engine::Log::Info("OnInterstitialLoadedEvent(" + id + ")");
    };
    events.onLoadFailed += [this, alive](const std::string& id, int) {
        if (alive.expired()) return;
        engine::Log::Warning("OnInterstitialFailedEvent(" + id + ")");
        RetryLoadLater();
    };
    events.onFailedToDisplay += [this, alive](const std::string& id, int code) {
        if (alive.expired()) return;
        engine::Log::Warning("InterstitialFailedToDisplayEvent(" + id + ", " + std::to_string(code) + ")");
        Load();
        _manager.InvokeInterstitialCallback();
    };
    events.onDisplayed += [this, alive](const std::string&) {
        if (alive.expired()) return;
        _manager.OnAdDisplayed(engine::AdFormat::Interstitial);
    };
    events.onHidden += [this, alive](const std::string&) {
        if (alive.expired()) return;
        Load();
        _manager.InvokeInterstitialCallback();
    };
}

}  // namespace bingo
