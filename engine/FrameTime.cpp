#include "engine/FrameTime.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

void FrameTime::BeginFrame(double unscaledDelta) {
    if (!std::isfinite(unscaledDelta) || unscaledDelta < 0)
        throw std::invalid_argument("FrameTime::BeginFrame: invalid frame length " + std::to_string(unscaledDelta));
    if (!std::isfinite(timeScale) || timeScale < 0)
        throw std::invalid_argument("FrameTime::BeginFrame: invalid time scale " + std::to_string(timeScale));
    unscaledDeltaTime = static_cast<float>(unscaledDelta);
    deltaTime = paused ? 0.f : unscaledDeltaTime * timeScale;
    // Totals add the same float steps that are reported, so that summing deltaTime
    // and reading `time` agree.
    time += static_cast<double>(deltaTime);
    unscaledTime += static_cast<double>(unscaledDeltaTime);
    ++frameCount;
}

}  // namespace engine
