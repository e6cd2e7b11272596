// The rewarded ad unit: keeps one rewarded video loaded through the mediation service,
// reloads after every show or failure, and reports the reward and the close.
#pragma once
#include <memory>
#include <string>

#include "core/AdLoader.h"
#include "engine/Routine.h"

namespace engine {
class AdNetwork;
}

namespace bingo {

class AdsManager;

class RewardedAd {
public:
    explicit RewardedAd(AdsManager& manager);
    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    // Keeps the unit id and the loading mode, listens to the service's rewarded events
    // (once, however often it is called) and loads the first ad.
    void Initialize(const std::string& key, bool isAsyncLoading);
    // Asks for the next ad, from a background task when loading asynchronously.
    void Load();
    bool IsReady() const;
    void Show();

    const std::string& Key() const { return _key; }
    bool IsAsyncLoading() const { return _isAsyncLoading; }

private:
    void Subscribe();
    engine::Routine LoadAfterDelay();

    AdsManager& _manager;
    std::string _key;
    bool _isAsyncLoading = false;
    engine::AdNetwork* _network = nullptr;
    AdLoader _loader;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // network listeners outlive us safely
};

}  // namespace bingo
