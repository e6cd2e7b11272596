// Makes a pointing cursor swell and settle again and again, to draw the eye to a spot.
// Put it on any node; the pulse starts when the component first wakes.
#pragma once
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

class GuideClicker : public engine::Component {
public:
    engine::Node* Cursor = nullptr;  // the node that pulses (its own node when unset)
    float Punch = 0.25f;             // how much the scale swells on each axis
    float PulseTime = 1;             // one swell, in seconds

    void Awake() override;
    void OnDestroy() override;
    const engine::TweenHandle& Animation() const { return _animation; }

private:
    engine::TweenHandle _animation;
};

}  // namespace bingo
