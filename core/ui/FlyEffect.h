// One in-game extra-reward icon flying from the meter to the cards, ending in a burst
// where it lands; it removes itself once the burst has played.
#pragma once
#include <string>

#include "engine/Scene.h"

namespace bingo {

class FlyEffect : public engine::Component {
public:
    engine::Image* Icon = nullptr;
    engine::Node* Effect = nullptr;               // the burst, hidden until the icon lands
    engine::Animator* EffectAnimator = nullptr;   // plays the burst
    std::string EffectAnimation;                  // the burst clip's name

    // Finds the fade group and makes the icon invisible until it flies.
    void Awake() override;
    engine::CanvasGroup* FadeGroup() const { return _canvasGroup; }
    // Length of the burst clip in seconds (0 without one).
    float EffectLength() const;

private:
    engine::CanvasGroup* _canvasGroup = nullptr;
};

}  // namespace bingo
