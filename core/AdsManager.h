// Every advertisement the game asks for goes through here: it keeps one rewarded and one
// interstitial ad loaded, shows them on request and hands the caller's callback back.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/InterstitialAd.h"
#include "core/RewardedAd.h"
#include "engine/Routine.h"

namespace engine {
class AdNetwork;
}

namespace bingo {

// The ad settings of assets/data/ads.json.
struct AdsSettings {
    std::string MediationAppKey;
    std::string InterstitialKey;
    std::string RewardedKey;
    std::string WaitTipKey;     // the string-table key of the tip shown while a rewarded ad loads
    int WaitTries = 0;          // how many times readiness is tested while the tip is up
    float WaitTryInterval = 0;  // seconds of game time between two tests
    float RetryDelay = 0;       // seconds of game time before a failed load is asked again

    template <class V>
    void Fields(V& v) {
        v("MediationAppKey", MediationAppKey);
        v("InterstitialKey", InterstitialKey);
        v("RewardedKey", RewardedKey);
        v("WaitTipKey", WaitTipKey);
        v("WaitTries", WaitTries);
        v("WaitTryInterval", WaitTryInterval);
        v("RetryDelay", RetryDelay);
    }
};

class AdsManager {
public:
    static constexpr const char* SETTINGS_FILE = "data/ads.json";

    // The shared instance: the latest one created, cleared when it is destroyed.
    static AdsManager* Instance;

    std::string MediationAppKey;
    std::string InterstitialKey;
    std::string RewardedKey;

    // The two ad units, kept loaded once the mediation service is initialised.
    RewardedAd Rewarded{*this};
    InterstitialAd Interstitial{*this};

    // Registers the shared instance and reads the settings from `settingsPath` (by
    // default assets/data/ads.json of the context's assets folder). Settings that
    // cannot be read leave the unit ids empty, with one error line: no ad will load.
    AdsManager();
    explicit AdsManager(const std::string& settingsPath);
    ~AdsManager();
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    // Start-up, right after creation: listens for the service's initialisation, gives
    // it the app key and initialises it, through the context's ad network. Without a
    // network one error line is logged and no ad ever loads.
    void Start();

    // Requests a rewarded ad; `callback` runs at the end of the frame the ad closed in,
    // and only when the ad granted its reward. While no ad is ready the "Wait..." tip
    // stays up and readiness is tested once a second, six times at most.
    void ShowRewarded(std::function<void()> callback);
    // Requests an interstitial; `callback` runs at the end of the frame the ad closed in,
    // or of this frame when no ad is ready or it fails to display.
    void ShowInterstitial(std::function<void()> callback);

    // The current rewarded ad has earned its reward.
    void MarkGetReward();
    // Schedules the delivery of the pending rewarded (when earned) or interstitial
    // callback at the end of this frame; either replaces a delivery still pending.
    void InvokeRewardedCallback();
    void InvokeInterstitialCallback();

    bool IsCanGetReward() const { return _isCanGetReward; }
    bool IsDeliveryPending() const;
    const AdsSettings& Settings() const { return _settings; }
    engine::AdNetwork* Network() const { return _network; }

private:
    void OnInitialized();
    engine::Routine WaitForRewarded();
    engine::Routine Deliver(bool rewarded);
    void StartDelivery(bool rewarded);
    static void ResumeMusic();

    AdsSettings _settings;
    engine::AdNetwork* _network = nullptr;
    std::function<void()> _rewardedCallback;
    std::function<void()> _interstitialCallback;
    bool _isCanGetReward = false;
    engine::RoutineHandle _callback;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // network listeners outlive us safely
};

}  // namespace bingo
