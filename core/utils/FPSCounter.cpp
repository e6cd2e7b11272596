#include "core/utils/FPSCounter.h"

#include <string>

#include "engine/Context.h"
#include "engine/FrameTime.h"

namespace bingo {

void FPSCounter::Awake() {
    _fpsText = GetNode()->GetComponentInChildren<engine::Text>();
    if (auto* time = engine::Ctx().time) time->targetFrameRate = TargetFrameRate;
}

void FPSCounter::Update() {
    const engine::FrameTime* time = engine::Ctx().time;
    if (!time || time->unscaledTime <= _timer) return;
    // A frame that took no time has no rate; wait for one that did.
    if (time->unscaledDeltaTime <= 0) return;
    if (_fpsText) _fpsText->text = "FPS: " + std::to_string(static_cast<int>(1.0f / time->unscaledDeltaTime));
    _timer = time->unscaledTime + _hudRefreshRate;
}

}  // namespace bingo
