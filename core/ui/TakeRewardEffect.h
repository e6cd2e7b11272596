// The rising "+N" label with a reward's icon that pops over a spot when a reward is
// taken; it fades in while it rises, then removes itself.
#pragma once
#include "engine/Scene.h"

namespace bingo {

class TakeRewardEffect : public engine::Component {
public:
    engine::Image* Icon = nullptr;
    engine::Text* Value = nullptr;
    float FlyTime = 1;  // seconds of the fade and the rise

    // Finds the fade group and makes the label invisible until it plays.
    void Awake() override;
    engine::CanvasGroup* FadeGroup() const { return _canvasGroup; }

private:
    engine::CanvasGroup* _canvasGroup = nullptr;
};

}  // namespace bingo
