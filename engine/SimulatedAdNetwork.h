// A stand-in ad network for the desktop and for headless runs: fills, refuses or delays
// loads as its policy says, and plays each ad full screen over the game.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/AdNetwork.h"

namespace engine {

class AdOverlay;

// How the simulated network behaves, as given to `--ads`.
struct AdPolicy {
    enum class Kind {
        Fill,         // loads succeed after a short latency
        NoFill,       // every load fails with AdError::NoFill
        Late,         // loads succeed only after `lateSeconds`
        FailDisplay,  // loads succeed, every show fails to display
        EarlyClose,   // a rewarded ad is closed after a short while, without its reward
    };
    Kind kind = Kind::Fill;
    double lateSeconds = 0;
    bool operator==(const AdPolicy&) const = default;
};

// "fill", "nofill", "late:SECONDS" (a finite number >= 0), "fail-display", "early-close".
// Throws std::invalid_argument for any other text.
AdPolicy ParseAdPolicy(const std::string& text);
std::string ToString(const AdPolicy& policy);

// How long things take, in real seconds.
struct SimulatedAdTimings {
    double initialize = 0.1;    // from Initialize to onInitialized
    double load = 0.5;          // from a load request to loaded (or to no fill)
    double rewardedWatch = 5;   // a rewarded ad must play this long to grant its reward
    double interstitial = 1;    // headless: an interstitial plays this long
    double earlyClose = 2;      // early-close policy: a rewarded ad is closed after this
};

class SimulatedAdNetwork : public AdNetwork {
public:
    // Headless, an ad plays by itself: a rewarded ad runs for the watch time, then grants
    // its reward and is hidden in the same frame; an interstitial is hidden after its
    // time. In a window the ad waits for the player's close: a rewarded ad may be closed
    // once the watch time is over (which grants the reward), an interstitial at once.
    // In both, while an ad plays and the context has a scene, a cover lies over the
    // scene's canvas and takes every touch. Time is the frame clock's real time.
    SimulatedAdNetwork(AdPolicy policy, bool headless, SimulatedAdTimings timings = {});
    ~SimulatedAdNetwork() override;

    void SetAppKey(const std::string& appKey) override;
    void Initialize() override;
    bool IsInitialized() const override { return _initialized; }
    void Load(AdFormat format, const std::string& unitId) override;
    bool IsReady(AdFormat format, const std::string& unitId) const override;
    void Show(AdFormat format, const std::string& unitId) override;
    bool IsShowing() const override { return _showing.has_value(); }
    // In a window, back closes the ad once its close button may be used; otherwise the
    // ad keeps playing.
    void Back() override;
    void Update() override;
    double SecondsUntilDue() const override;

    const AdPolicy& Policy() const { return _policy; }
    const std::string& AppKey() const { return _appKey; }
    // The reward a rewarded ad grants.
    AdReward reward{"reward", 1};
    // The cover of the ad on screen, or null (no ad, or no scene to draw it in).
    AdOverlay* Overlay() const { return _overlay.get(); }

private:
    enum class LoadState { Empty, Loading, Ready };
    struct Unit {
        LoadState state = LoadState::Empty;
        double loadDue = 0;  // when the pending load answers
    };
    struct Showing {
        AdFormat format;
        std::string unitId;
        double start = 0;
        bool closeRequested = false;
    };
    using UnitKey = std::pair<AdFormat, std::string>;

    double Now() const;
    void StartLoads(double now);
    void FinishLoads(double now);
    // Moves the ad on screen along; only Update may end it (`mayEnd`).
    void AdvanceShowing(double now, bool mayEnd);
    void EndShowing(bool rewarded);
    void RequestClose();

    AdPolicy _policy;
    bool _headless;
    SimulatedAdTimings _timings;
    std::string _appKey;
    bool _initializeRequested = false;
    bool _initialized = false;
    std::optional<double> _initializeDue;
    std::map<UnitKey, Unit> _units;
    std::optional<Showing> _showing;
    std::unique_ptr<AdOverlay> _overlay;

    mutable std::mutex _requestsMutex;
    std::vector<UnitKey> _loadRequests;  // from any thread; taken in by Update
};

}  // namespace engine
