/*
 * Start switches the gyroscope on and records the designed position, and Update then nudges the
 * node a little each frame, clamping both axes around that position. With no gyroscope the picture
 * stays where it is.
 */
#include "core/utils/BackgroundParallaxGyroscope.h"

#include <algorithm>

#include "engine/Context.h"
#include "engine/Gyroscope.h"

namespace bingo {

void BackgroundParallaxGyroscope::Start() {
    if (auto* gyro = engine::Ctx().gyroscope) gyro->Enable(true);
    const engine::Vec2 p = GetNode()->LocalPosition();
    _startPosition = {p.x, p.y, 0};
}

void BackgroundParallaxGyroscope::Update() {
    auto* gyro = engine::Ctx().gyroscope;
    if (!gyro) return;
    const engine::Vec3 rate = gyro->RotationRateUnbiased();
    const engine::Vec2 current = GetNode()->LocalPosition();
    // With K 0.025, a rate.y of 2 moves x by -0.05 this frame, and at start.x - MoveRange it
    // stops.
    const float x = std::clamp(current.x - rate.y * K, _startPosition.x - MoveRange, _startPosition.x + MoveRange);
    const float y = std::clamp(current.y + rate.x * K, _startPosition.y - MoveRange, _startPosition.y + MoveRange);
    GetNode()->SetLocalPosition({x, y});
}

std::unique_ptr<engine::Component> BackgroundParallaxGyroscope::Clone(const engine::CloneMap&) const {
    auto copy = std::make_unique<BackgroundParallaxGyroscope>();
    copy->MoveRange = MoveRange;
    copy->K = K;
    copy->enabled = enabled;
    return copy;
}

}  // namespace bingo
