/*
 * Turns a unit id and a format into load, ready and show calls on the ad network. Initialize()
 * stores the id, takes the network from the engine context, subscribes the derived class to its
 * format's events and loads; until then the other calls do nothing. RetryLoadLater() leads back to
 * Load() through a delayed routine.
 */
#include "core/AdUnit.h"

#include <stdexcept>

#include "core/AdsManager.h"
#include "engine/Context.h"
#include "engine/Log.h"

namespace bingo {

namespace {
engine::RoutineScheduler* Routines() {
    engine::Context* ctx = engine::TryCtx();
    return ctx ? ctx->routines : nullptr;
}
}  // namespace

AdUnit::AdUnit(AdsManager& manager, engine::AdFormat format, std::string name)
    : _manager(manager), _format(format), _name(std::move(name)) {}

AdUnit::~AdUnit() {
    // Listeners and delayed retries are ended first, so that neither can add a request while
    // WaitAll() drains the background ones.
    _life.End();
    if (auto* routines = Routines()) routines->StopAll(this);
    _loader.WaitAll();
}

void AdUnit::Initialize(const std::string& key, bool isAsyncLoading) {
    _key = key;
    _isAsyncLoading = isAsyncLoading;
    if (!_network) {
        _network = engine::Ctx().ads;
        if (!_network) {
            engine::Log::Error(_name + ": no ad network");
            return;
        }
        // Subscribe() is pure virtual, so the call has to wait until the derived object is fully
        // constructed.
        Subscribe(_format == engine::AdFormat::Rewarded ? _network->rewarded : _network->interstitial, _life);
    }
    Load();
}

void AdUnit::RetryLoadLater() {
    if (auto* routines = Routines()) routines->Start(this, LoadAfterDelay());
}

engine::Routine AdUnit::LoadAfterDelay() {
    co_await engine::WaitForSeconds(_manager.Settings().RetryDelay);
    Load();
}

void AdUnit::Load() {
    if (!_network) return;
    if (_key.empty()) {
        engine::Log::Error(_name + ": no ad-unit id, nothing to load");
        return;
    }
    _loader.Request(*_network, _format, _key, _isAsyncLoading);
}

bool AdUnit::IsReady() const { return _network && !_key.empty() && _network->IsReady(_format, _key); }

void AdUnit::Show() {
    if (!_network || _key.empty()) return;
    _network->Show(_format, _key);
}

}  // namespace bingo
