// Every advertisement the game asks for goes through here: it keeps one rewarded and one
// interstitial ad loaded, shows them on request and hands the caller's callback back.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/InterstitialAd.h"
#include "core/RewardedAd.h"
#include "engine/AdNetwork.h"
#include "engine/Routine.h"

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

    // Requests a rewarded ad. Every request is answered exactly once, at the end of a
    // frame: `onGranted` when its ad was watched to the reward, else `onDenied` (closed
    // early, failed to display, no ad within the wait, or another rewarded request still
    // pending). While no ad is ready the "Wait..." tip stays up and readiness is tested
    // once a second, six times at most.
    void ShowRewarded(std::function<void()> onGranted, std::function<void()> onDenied = {});
    // Requests an interstitial; `callback` runs once, at the end of the frame the ad
    // closed in, or of this frame when no ad is ready, one is already on screen, or it
    // fails to display.
    void ShowInterstitial(std::function<void()> callback);

    // The current rewarded ad has earned its reward.
    void MarkGetReward();
    // The rewarded ad has ended (or the interstitial has ended or failed): the pending
    // request is answered at the end of this frame.
    void InvokeRewardedCallback();
    void InvokeInterstitialCallback();
    // The rewarded ad could not be shown: the pending request is refused.
    void RewardedFailedToDisplay();
    // The service shows an ad of `format` on screen now; it is counted as viewed.
    void OnAdDisplayed(engine::AdFormat format);

    // A rewarded request has not been answered yet.
    bool IsRewardedPending() const { return _rewarded.has_value(); }
    bool IsCanGetReward() const { return _isCanGetReward; }
    bool IsDeliveryPending() const;
    const AdsSettings& Settings() const { return _settings; }
    engine::AdNetwork* Network() const { return _network; }

private:
    struct RewardedRequest {
        std::function<void()> onGranted;
        std::function<void()> onDenied;
        bool waiting = false;  // for an ad to become ready, with the tip up
    };

    void OnInitialized();
    void ShowRewardedNow();
    engine::Routine WaitForRewarded();
    // Answers the pending rewarded request: granted when the reward was earned by then.
    void AnswerRewarded();
    void Answer(std::function<void()> answer);
    engine::Routine Deliver();
    static void ResumeMusic();

    AdsSettings _settings;
    engine::AdNetwork* _network = nullptr;
    std::optional<RewardedRequest> _rewarded;
    std::optional<std::function<void()>> _interstitial;  // the caller of the interstitial on screen
    std::vector<std::function<void()>> _answers;           // run at the end of this frame
    bool _isCanGetReward = false;
    engine::RoutineHandle _wait;
    engine::RoutineHandle _callback;
    engine::Lifetime _life;  // the network's listener ends with the manager
};

}  // namespace bingo
