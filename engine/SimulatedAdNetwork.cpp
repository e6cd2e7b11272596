/*
 * Acts out an ad network against the frame clock, without any real ads. Load only queues a request
 * under a lock and wakes the loop; Update then does the work in a fixed order: initialization,
 * posted events, new loads, due loads, and the ad on screen. Each format and unit id pair has its
 * own state, going from empty to loading to ready, and Show empties it again. One ad at most is on
 * screen, held in `_showing`, with a cover over it when there is a canvas. Show posts its events,
 * while load results, rewards and hiding are raised directly from Update.
 */
#include "engine/SimulatedAdNetwork.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "engine/AdOverlay.h"
#include "engine/Context.h"
#include "engine/FrameTime.h"
#include "engine/Scene.h"

namespace engine {

namespace {
constexpr const char* kLatePrefix = "late:";
}

AdPolicy ParseAdPolicy(const std::string& text) {
    AdPolicy policy;
    if (text == "fill") return policy;
    if (text == "nofill") {
        policy.kind = AdPolicy::Kind::NoFill;
        return policy;
    }
    if (text == "fail-display") {
        policy.kind = AdPolicy::Kind::FailDisplay;
        return policy;
    }
    if (text == "early-close") {
        policy.kind = AdPolicy::Kind::EarlyClose;
        return policy;
    }
    const std::string prefix = kLatePrefix;
    if (text.rfind(prefix, 0) == 0) {
        const std::string number = text.substr(prefix.size());
        // Plain decimal seconds only: no sign, no exponent, no hex, no trailing unit.
        const bool plain = !number.empty() && number.find_first_not_of("0123456789.") == std::string::npos &&
                           number.find('.') == number.rfind('.') && number != ".";
        // "late:3" and "late:2.5" pass; "late:", "late:-1", "late:1e3" and "late:1.2.3" do not,
        // though strtod alone would take some of them.
        if (plain) {
            // strtod sets errno on overflow but does not clear it on success, so an old error
            // would otherwise reject a good number.
            errno = 0;
            char* end = nullptr;
            const double seconds = std::strtod(number.c_str(), &end);
            if (errno == 0 && end && *end == '\0' && std::isfinite(seconds)) {
                policy.kind = AdPolicy::Kind::Late;
                policy.lateSeconds = seconds;
                return policy;
            }
        }
        throw std::invalid_argument("bad ad policy '" + text + "': late needs seconds, e.g. late:3");
    }
    throw std::invalid_argument("unknown ad policy '" + text +
                                "' (fill, nofill, late:SECONDS, fail-display or early-close)");
}

std::string ToString(const AdPolicy& policy) {
    switch (policy.kind) {
        case AdPolicy::Kind::Fill: return "fill";
        case AdPolicy::Kind::NoFill: return "nofill";
        case AdPolicy::Kind::FailDisplay: return "fail-display";
        case AdPolicy::Kind::EarlyClose: return "early-close";
        case AdPolicy::Kind::Late: {
            std::ostringstream out;
            out << kLatePrefix << policy.lateSeconds;
            return out.str();
        }
    }
    // Reached only when `kind` holds a value outside the enum.
    return "fill";
}

SimulatedAdNetwork::SimulatedAdNetwork(AdPolicy policy, bool headless, SimulatedAdTimings timings)
    : _policy(policy), _headless(headless), _timings(timings) {
    // A policy can be built without the parser, so it is checked here too. Written as a negated
    // condition, the test also rejects NaN, which fails every comparison.
    if (policy.kind == AdPolicy::Kind::Late && !(policy.lateSeconds >= 0 && std::isfinite(policy.lateSeconds)))
        throw std::invalid_argument("late ad policy needs a finite number of seconds >= 0");
}

// Defined here because the header only declares AdOverlay, and destroying the unique_ptr needs the
// full type.
SimulatedAdNetwork::~SimulatedAdNetwork() = default;

double SimulatedAdNetwork::Now() const {
    const FrameTime* time = Ctx().time;
    // Without a frame clock time stands at 0, so delays longer than the tolerance do not run out.
    return time ? time->unscaledTime : 0;
}

void SimulatedAdNetwork::SetAppKey(const std::string& appKey) { _appKey = appKey; }

void SimulatedAdNetwork::Initialize() {
    // A repeated call must not reset the due time, or it would push back the initialization
    // already under way.
    if (_initializeRequested) return;
    _initializeRequested = true;
    _initializeDue.reset();  // stamped by the next Update, so the wait counts frame time only
}

void SimulatedAdNetwork::Load(AdFormat format, const std::string& unitId) {
    CheckUnitId(unitId);
    {
        std::lock_guard lock(_requestsMutex);
        _loadRequests.emplace_back(format, unitId);
    }
    // Called after the lock is released, so the woken loop does not have to wait for it.
    WakeLoop();
}

bool SimulatedAdNetwork::IsReady(AdFormat format, const std::string& unitId) const {
    if (!_initialized) return false;
    auto it = _units.find({format, unitId});
    return it != _units.end() && it->second.state == LoadState::Ready;
}

void SimulatedAdNetwork::Show(AdFormat format, const std::string& unitId) {
    CheckUnitId(unitId);
    // The captures are copies because the posted event outlives the caller's `unitId` reference.
    auto failed = [this, format, unitId](int code) {
        Post([this, format, unitId, code] { Events(format).onFailedToDisplay(unitId, code); });
    };
    if (!_initialized) return failed(AdError::NotInitialized);
    // Checked before the unit is touched, so asking during another ad does not use up the one that
    // is loaded.
    if (_showing) return failed(AdError::AlreadyShowing);
    auto it = _units.find({format, unitId});
    if (it == _units.end() || it->second.state != LoadState::Ready) return failed(AdError::NotReady);
    // This comes before the display failure below, so a failed display uses up the ad as well and
    // the unit must be loaded again.
    it->second.state = LoadState::Empty;  // an ad is shown once
    if (_policy.kind == AdPolicy::Kind::FailDisplay) return failed(AdError::DisplayFailed);

    // Set before the cover is made, since its callbacks and AdvanceShowing all look at `_showing`.
    _showing = Showing{format, unitId, Now(), false};
    Post([this, format, unitId] { Events(format).onDisplayed(unitId); });
    Scene* scene = Ctx().scene;
    if (scene && scene->Canvas()) {
        _overlay = std::make_unique<AdOverlay>(
            scene->Canvas(), format, [this] { RequestClose(); },
            [this, format, unitId] {
                if (_showing) Post([this, format, unitId] { Events(format).onClicked(unitId); });
            });
    }
    // Brings the cover up to date at once. It may not end the ad here, even with zero timings,
    // because onHidden would then be raised ahead of the onDisplayed still waiting in the queue.
    AdvanceShowing(_showing->start, false);
}

void SimulatedAdNetwork::RequestClose() {
    // Only a mark: ending the ad here would destroy the cover while its own close callback may
    // still be running. The next Update acts on it.
    if (_showing) _showing->closeRequested = true;
}

void SimulatedAdNetwork::Back() {
    if (!_showing || _headless) return;
    const double elapsed = Now() - _showing->start + kTimeEpsilon;
    // With the default timings, back does nothing 3 s into a rewarded ad and closes it from 5 s
    // on; an interstitial closes at any time.
    const bool closable = _showing->format == AdFormat::Interstitial || elapsed >= _timings.rewardedWatch;
    if (closable) RequestClose();
}

void SimulatedAdNetwork::Update() {
    const double now = Now();
    if (_initializeRequested && !_initialized) {
        if (!_initializeDue) _initializeDue = now + _timings.initialize;
        if (now + kTimeEpsilon >= *_initializeDue) {
            // Set before the event, so a handler already sees the network as initialized. Loads
            // queued until now are also accepted further down in this same Update.
            _initialized = true;
            onInitialized();
        }
    }
    // Comes before AdvanceShowing, so a posted onDisplayed is heard before that ad's onHidden.
    RaisePosted();
    StartLoads(now);
    FinishLoads(now);
    AdvanceShowing(now, true);
}

double SimulatedAdNetwork::SecondsUntilDue() const {
    if (_showing || HasPosted()) return 0;
    {
        std::lock_guard lock(_requestsMutex);
        if (!_loadRequests.empty()) return 0;
    }
    const double now = Now();
    double due = std::numeric_limits<double>::infinity();
    // Before the first Update has stamped the due time there is nothing to count from, so that
    // Update is asked for at once.
    if (_initializeRequested && !_initialized) due = _initializeDue ? *_initializeDue - now : 0;
    for (const auto& [key, unit] : _units)
        if (unit.state == LoadState::Loading) due = std::min(due, unit.loadDue - now);
    return std::max(due, 0.0);
}

void SimulatedAdNetwork::StartLoads(double now) {
    std::vector<UnitKey> requests;
    {
        std::lock_guard lock(_requestsMutex);
        // Taking the whole queue lets the handlers below run without the lock. One that calls Load
        // would otherwise deadlock; its request now waits for the next Update.
        requests.swap(_loadRequests);
    }
    for (const auto& key : requests) {
        const auto& [format, unitId] = key;
        if (!_initialized) {
            Events(format).onLoadFailed(unitId, AdError::NotInitialized);
            continue;
        }
        Unit& unit = _units[key];
        if (unit.state == LoadState::Loading) continue;  // one load at a time per unit
        if (unit.state == LoadState::Ready) {
            Events(format).onLoaded(unitId);  // already holds an ad
            continue;
        }
        unit.state = LoadState::Loading;
        // At time 20 the default load is due at 20.5, and under late:3 at 23.
        unit.loadDue = now + (_policy.kind == AdPolicy::Kind::Late ? _policy.lateSeconds : _timings.load);
    }
}

void SimulatedAdNetwork::FinishLoads(double now) {
    // Keys are gathered first so that no handler runs while the map is being walked.
    std::vector<UnitKey> due;
    for (const auto& [key, unit] : _units)
        if (unit.state == LoadState::Loading && now + kTimeEpsilon >= unit.loadDue) due.push_back(key);
    for (const auto& key : due) {
        const auto& [format, unitId] = key;
        Unit& unit = _units[key];
        if (_policy.kind == AdPolicy::Kind::NoFill) {
            unit.state = LoadState::Empty;
            Events(format).onLoadFailed(unitId, AdError::NoFill);
        } else {
            // Stored before the event, so a handler may call Show straight away. Policies that
            // spoil the showing still load normally.
            unit.state = LoadState::Ready;
            Events(format).onLoaded(unitId);
        }
    }
}

void SimulatedAdNetwork::AdvanceShowing(double now, bool mayEnd) {
    if (!_showing) return;
    if (_overlay) _overlay->KeepOnTop();
    const Showing& s = *_showing;
    const double elapsed = now - s.start + kTimeEpsilon;
    if (s.format == AdFormat::Rewarded) {
        const bool watched = elapsed >= _timings.rewardedWatch;
        // Applies in a window too. With the defaults the ad ends at 2 s without a reward; an early
        // close set at or past the watch time never happens.
        if (mayEnd && _policy.kind == AdPolicy::Kind::EarlyClose && elapsed >= _timings.earlyClose && !watched)
            return EndShowing(false);
        // In a window the ad stays up after the watch time until a close is requested. `s` refers
        // into `_showing`, which EndShowing clears, so return at once.
        if (mayEnd && (_headless ? watched : s.closeRequested)) return EndShowing(watched);
        if (_overlay) {
            const double left = _timings.rewardedWatch - elapsed;
            // Seconds left are rounded up: 1.2 s into a 5 s ad leaves 3.8, passed as 4. Past the
            // watch time the count stays at 0.
            _overlay->Refresh(static_cast<float>(elapsed / _timings.rewardedWatch),
                              left > 0 ? static_cast<int>(std::ceil(left)) : 0, !_headless && watched,
                              !_headless && watched);
        }
    } else {
        // The interstitial time only matters headless; in a window just the close request counts.
        // No reward is given either way.
        if (mayEnd && (_headless ? elapsed >= _timings.interstitial : s.closeRequested)) return EndShowing(false);
        if (_overlay) {
            const double left = _timings.interstitial - elapsed;
            _overlay->Refresh(static_cast<float>(elapsed / _timings.interstitial),
                              _headless && left > 0 ? static_cast<int>(std::ceil(left)) : 0, !_headless, !_headless);
        }
    }
}

void SimulatedAdNetwork::EndShowing(bool rewarded) {
    // Copied, then cleared before the events, so a handler finds no ad showing and can Show the
    // next one. The reward is raised before onHidden.
    const Showing s = *_showing;
    _showing.reset();
    _overlay.reset();
    AdUnitEvents& events = Events(s.format);
    if (rewarded) events.onRewardReceived(s.unitId, reward);
    events.onHidden(s.unitId);
}

}  // namespace engine
