#include "core/RewardedAd.h"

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

RewardedAd::RewardedAd(AdsManager& manager) : _manager(manager) {}

RewardedAd::~RewardedAd() {
    _alive.reset();
    if (auto* routines = Routines()) routines->StopAll(this);
    _loader.WaitAll();
}

void RewardedAd::Initialize(const std::string& key, bool isAsyncLoading) {
    _key = key;
    _isAsyncLoading = isAsyncLoading;
    if (!_network) {
        _network = engine::Ctx().ads;
        if (!_network) {
            engine::Log::Error("Rewarded ad: no ad network");
            return;
        }
        Subscribe();
    }
    Load();
}

void RewardedAd::Subscribe() {
    std::weak_ptr<bool> alive = _alive;
    engine::AdUnitEvents& events = _network->rewarded;
    events.onLoaded += [alive](const std::string& id) {
        if (alive.expired()) return;
        engine::Log::Info("OnRewardedAdLoadedEvent(" + id + ")");
    };
    events.onLoadFailed += [this, alive](const std::string& id, int code) {
        if (alive.expired()) return;
        engine::Log::Warning("OnRewardedAdFailedEvent(" + id + ", " + std::to_string(code) + ")");
        if (auto* routines = Routines()) routines->Start(this, LoadAfterDelay());
    };
    events.onFailedToDisplay += [this, alive](const std::string& id, int code) {
        if (alive.expired()) return;
        engine::Log::Warning("OnRewardedAdFailedToDisplayEvent(" + id + ", " + std::to_string(code) + ")");
        Load();
    };
    events.onDisplayed += [](const std::string&) {};
    events.onClicked += [](const std::string&) {};
    events.onHidden += [this, alive](const std::string&) {
        if (alive.expired()) return;
        Load();
        _manager.InvokeRewardedCallback();
    };
    events.onRewardReceived += [this, alive](const std::string&, const engine::AdReward&) {
        if (alive.expired()) return;
        _manager.MarkGetReward();
    };
}

engine::Routine RewardedAd::LoadAfterDelay() {
    co_await engine::WaitForSeconds(_manager.Settings().RetryDelay);
    Load();
}

void RewardedAd::Load() {
    if (!_network) return;
    if (_key.empty()) {
        engine::Log::Error("Rewarded ad: no ad-unit id, nothing to load");
        return;
    }
    _loader.Request(*_network, engine::AdFormat::Rewarded, _key, _isAsyncLoading);
}

bool RewardedAd::IsReady() const {
    return _network && !_key.empty() && _network->IsReady(engine::AdFormat::Rewarded, _key);
}

void RewardedAd::Show() {
    if (!_network || _key.empty()) return;
    _network->Show(engine::AdFormat::Rewarded, _key);
}

}  // namespace bingo
