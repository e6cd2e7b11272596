/*
 * Turns the target frame rate into the length of the next frame, either by sleeping and measuring
 * on the SDL counter or by plain division. _lastCounter marks where the current frame began, and
 * waits are measured from there, so work done within the frame shortens the sleep.
 */
#include "engine/FramePacer.h"

#include <SDL.h>

#include <algorithm>

#include "engine/FrameTime.h"

namespace engine {

double RealFramePacer::NextFrameDelta(const FrameTime& time) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double frameLength = 1.0 / time.EffectiveFrameRate();
    if (!_started) {
        _started = true;
        _lastCounter = SDL_GetPerformanceCounter();
        return frameLength;
    }
    auto secondsSinceLast = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - _lastCounter) / frequency; };
    double elapsed = secondsSinceLast();
    // Sleep through the whole milliseconds left; the rest of a millisecond is not worth a spin.
    while (frameLength - elapsed >= 0.001) {
        SDL_Delay(static_cast<Uint32>((frameLength - elapsed) * 1000.0));
        elapsed = secondsSinceLast();
    }
    _lastCounter = SDL_GetPerformanceCounter();
    // The allowance serves one frame only: after AllowGap(2) a gap of 2.1 s passes whole, while
    // the next frame is cut to kMaxDelta again.
    const double allowed = kMaxDelta + _allowedGap;
    _allowedGap = 0;
    return std::min(elapsed, allowed);
}

double RealFramePacer::SecondsSinceFrameBegan() const {
    if (!_started) return 0;
    return static_cast<double>(SDL_GetPerformanceCounter() - _lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
}

double VirtualFramePacer::NextFrameDelta(const FrameTime& time) { return 1.0 / time.EffectiveFrameRate(); }

}  // namespace engine
