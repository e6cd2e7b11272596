// Decides how long each frame lasts: the real pacer sleeps to the target frame rate on
// the system timer; the virtual pacer hands out fixed steps for headless runs and tests.
#pragma once
#include <cstdint>
#include <cstdint>

namespace engine {

class FrameTime;

class FramePacer {
public:
    virtual ~FramePacer() = default;
    // Waits (when real) until the next frame is due and returns the real seconds since
    // the previous frame began, for FrameTime::BeginFrame.
    virtual double NextFrameDelta(const FrameTime& time) = 0;
};

// Real time on the SDL performance counter. Waits so that frames start no faster than
// the target rate, by sleeping (never by spinning: a presented frame already waited for
// the display, and an idle one should cost nothing); a long stall (a dragged window, a
// debugger) counts as at most kMaxDelta seconds so that the game does not jump.
class RealFramePacer : public FramePacer {
public:
    static constexpr double kMaxDelta = 1.0 / 3.0;
    double NextFrameDelta(const FrameTime& time) override;
    // The loop rests this many seconds on purpose before the next frame: that gap is game
    // time like any other and is not cut down as a stall would be.
    void AllowGap(double seconds) { _allowedGap = seconds; }
    // Real seconds since the current frame began (0 before the first).
    double SecondsSinceFrameBegan() const;

private:
    uint64_t _lastCounter = 0;
    bool _started = false;
    double _allowedGap = 0;
};

// Virtual time: every frame lasts exactly 1 / target frame rate, with no sleeping.
class VirtualFramePacer : public FramePacer {
public:
    double NextFrameDelta(const FrameTime& time) override;
};

}  // namespace engine
