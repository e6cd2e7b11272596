// The ad mediation service as the game sees it: an app key, initialisation, and per ad
// format the load / ready / show requests with the events the service answers with.
#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <string>

#include "engine/Event.h"

namespace engine {

enum class AdFormat { Rewarded, Interstitial };
const char* AdFormatName(AdFormat format);

// Error codes the service reports with a failed load or a failed show.
namespace AdError {
inline constexpr int NoFill = 204;           // no ad to serve for the unit
inline constexpr int NotInitialized = -5001;  // a request before the service was initialised
inline constexpr int NotReady = -24;          // show of a unit that holds no loaded ad
inline constexpr int AlreadyShowing = -23;    // show while another ad covers the screen
inline constexpr int DisplayFailed = -4205;   // the ad could not be drawn
}  // namespace AdError

// What a rewarded ad grants when it has been watched to the end.
struct AdReward {
    std::string label;
    int amount = 0;
};

// The events of one ad format; each carries the ad-unit id first.
struct AdUnitEvents {
    Event<const std::string&> onLoaded;
    Event<const std::string&, int> onLoadFailed;       // unit id, error code
    Event<const std::string&, int> onFailedToDisplay;  // unit id, error code
    Event<const std::string&> onDisplayed;
    Event<const std::string&> onClicked;
    Event<const std::string&> onHidden;
    Event<const std::string&, const AdReward&> onRewardReceived;  // rewarded ads only
};

// Every event is raised on the main thread from Update(), never from inside a request,
// so a listener may make new requests freely. Load may be called from any thread; the
// other requests belong to the main thread. An empty unit id is a caller error.
class AdNetwork {
public:
    AdNetwork() = default;
    virtual ~AdNetwork() = default;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // Set before Initialize.
    virtual void SetAppKey(const std::string& appKey) = 0;
    // Starts the service; onInitialized follows once, from a later Update.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;

    // Asks for an ad for the unit; loaded or load failed follows. Safe from any thread.
    virtual void Load(AdFormat format, const std::string& unitId) = 0;
    // True when an ad of the unit can be shown now.
    virtual bool IsReady(AdFormat format, const std::string& unitId) const = 0;
    // Shows the unit's loaded ad full screen; displayed ... hidden, or failed to display.
    virtual void Show(AdFormat format, const std::string& unitId) = 0;
    // True while an ad covers the screen.
    virtual bool IsShowing() const = 0;
    // The back button pressed while an ad covers the screen; the ad decides what it does
    // (by default nothing).
    virtual void Back() {}

    // Raises the events that became due. Call once per frame from the main thread.
    virtual void Update() = 0;
    // Real seconds from the current frame's start until Update may have something to do
    // (0: every frame, which a network that cannot tell answers).
    virtual double SecondsUntilDue() const { return 0; }

    Event<> onInitialized;
    AdUnitEvents rewarded;
    AdUnitEvents interstitial;
    AdUnitEvents& Events(AdFormat format) { return format == AdFormat::Rewarded ? rewarded : interstitial; }

protected:
    // Queues an event to be raised by the next RaisePosted (any thread).
    void Post(std::function<void()> raise);
    // Raises the queued events in the order they were posted, including ones posted by
    // their listeners' requests only from the next call. Main thread.
    void RaisePosted();
    // Throws std::invalid_argument for an empty unit id.
    static void CheckUnitId(const std::string& unitId);
    // Whether events wait for RaisePosted.
    bool HasPosted() const;
    // Wakes a window loop resting between frames when called on another thread than the
    // one that made the network (a request the next Update must take in).
    void WakeLoop() const;

private:
    std::thread::id _mainThread = std::this_thread::get_id();
    mutable std::mutex _postedMutex;
    std::deque<std::function<void()>> _posted;
};

}  // namespace engine
