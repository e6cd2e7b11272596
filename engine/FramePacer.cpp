#include "engine/FramePacer.h"

#include <SDL.h>

#include <algorithm>
#include <thread>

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
    // Sleep in whole milliseconds while more than one is left, then yield for the rest.
    while (frameLength - elapsed > 0.002) {
        SDL_Delay(static_cast<Uint32>((frameLength - elapsed) * 1000.0) - 1);
        elapsed = secondsSinceLast();
    }
    while (elapsed < frameLength) {
        std::this_thread::yield();
        elapsed = secondsSinceLast();
    }
    _lastCounter = SDL_GetPerformanceCounter();
    return std::min(elapsed, kMaxDelta);
}

double VirtualFramePacer::NextFrameDelta(const FrameTime& time) { return 1.0 / time.EffectiveFrameRate(); }

}  // namespace engine
