// Drifts a background picture with the phone's rotation, within a small square around
// where it was designed, so the hub feels like it has depth.
#pragma once
#include "engine/Math.h"
#include "engine/Scene.h"

namespace bingo {

class BackgroundParallaxGyroscope : public engine::Component {
public:
    float MoveRange = 1;  // how far (canvas units) the picture may drift from its start, per axis
    float K = 0.025f;     // drift per frame for one radian per second of rotation

    void Start() override;
    void Update() override;
    std::unique_ptr<engine::Component> Clone(const engine::CloneMap&) const override;

private:
    engine::Vec3 _startPosition;
};

}  // namespace bingo
