// One ad unit of the mediation service: keeps an ad of its format loaded, retries failed
// loads and reloads after every show; the rewarded and interstitial units add their events.
#pragma once
#include <memory>
#include <string>

#include "core/AdLoader.h"
#include "engine/AdNetwork.h"
#include "engine/Routine.h"

namespace bingo {

class AdsManager;

class AdUnit {
public:
    virtual ~AdUnit();
    AdUnit(const AdUnit&) = delete;
    AdUnit& operator=(const AdUnit&) = delete;

    // Keeps the unit id and the loading mode, listens to the service's events of this
    // format (once, however often it is called) and loads the first ad.
    void Initialize(const std::string& key, bool isAsyncLoading);
    // Asks for the next ad, from a background task when loading asynchronously.
    void Load();
    bool IsReady() const;
    void Show();

    const std::string& Key() const { return _key; }
    bool IsAsyncLoading() const { return _isAsyncLoading; }

protected:
    // `name` starts the unit's own log lines ("Rewarded ad: ...").
    AdUnit(AdsManager& manager, engine::AdFormat format, std::string name);
    // Listens to the network's events of this format for as long as `life` lasts.
    virtual void Subscribe(engine::AdUnitEvents& events, engine::Lifetime& life) = 0;
    // A load again after the configured retry delay.
    void RetryLoadLater();

    AdsManager& _manager;

private:
    engine::Routine LoadAfterDelay();

    engine::AdFormat _format;
    std::string _name;
    std::string _key;
    bool _isAsyncLoading = false;
    engine::AdNetwork* _network = nullptr;
    AdLoader _loader;
    engine::Lifetime _life;  // the network's listeners end with the unit
};

}  // namespace bingo
