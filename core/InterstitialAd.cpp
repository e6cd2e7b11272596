#include "core/InterstitialAd.h"

#include <stdexcept>

#include "core/AdsManager.h"
#include "engine/AdNetwork.h"
#include "engine/Context.h"
#include "engine/Log.h"

namespace bingo {

namespace {
engine::RoutineScheduler* Routines() {
    try {
        return engine::Ctx().routines;
    } catch (const std::logic_error&) {
        return nullptr;
    }
}
}  // namespace

InterstitialAd::InterstitialAd(AdsManager& manager) : _manager(manager) {}

InterstitialAd::~InterstitialAd() {
    _alive.reset();
    if (auto* routines = Routines()) routines->StopAll(this);
    _loader.WaitAll();
}

void InterstitialAd::Initialize(const std::string& key, bool isAsyncLoading) {
    _key = key;
    _isAsyncLoading = isAsyncLoading;
    if (!_network) {
        _network = engine::Ctx().ads;
        if (!_network) {
            engine::Log::Error("Interstitial ad: no ad network");
            return;
        }
        Subscribe();
    }
    Load();
}

void InterstitialAd::Subscribe() {
    std::weak_ptr<bool> alive = _alive;
    engine::AdUnitEvents& events = _network->interstitial;
    events.onLoaded += [alive](const std::string& id) {
        if (alive.expired()) return;
        engine::Log::Info("OnInterstitialLoadedEvent(" + id + ")");
    };
    events.onLoadFailed += [this, alive](const std::string& id, int) {
        if (alive.expired()) return;
        engine::Log::Warning("OnInterstitialFailedEvent(" + id + ")");
        if (auto* routines = Routines()) routines->Start(this, LoadAfterDelay());
    };
    events.onFailedToDisplay += [this, alive](const std::string& id, int code) {
        if (alive.expired()) return;
        engine::Log::Warning("InterstitialFailedToDisplayEvent(" + id + ", " + std::to_string(code) + ")");
        Load();
        _manager.InvokeInterstitialCallback();
    };
    events.onHidden += [this, alive](const std::string&) {
        if (alive.expired()) return;
        Load();
        _manager.InvokeInterstitialCallback();
    };
}

engine::Routine InterstitialAd::LoadAfterDelay() {
    co_await engine::WaitForSeconds(_manager.Settings().RetryDelay);
    Load();
}

void InterstitialAd::Load() {
    if (!_network) return;
    if (_key.empty()) {
        engine::Log::Error("Interstitial ad: no ad-unit id, nothing to load");
        return;
    }
    _loader.Request(*_network, engine::AdFormat::Interstitial, _key, _isAsyncLoading);
}

bool InterstitialAd::IsReady() const {
    return _network && !_key.empty() && _network->IsReady(engine::AdFormat::Interstitial, _key);
}

void InterstitialAd::Show() {
    if (!_network || _key.empty()) return;
    _network->Show(engine::AdFormat::Interstitial, _key);
}

}  // namespace bingo
