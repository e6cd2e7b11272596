/*
 * Reuses the node's fade group or adds one, starts it transparent, and measures the burst clip
 * through its animator.
 */
#include "core/ui/FlyEffect.h"

namespace bingo {

void FlyEffect::Awake() {
    _canvasGroup = GetNode()->GetComponent<engine::CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = GetNode()->AddComponent<engine::CanvasGroup>();
    _canvasGroup->alpha = 0;
}

float FlyEffect::EffectLength() const {
    return EffectAnimator ? EffectAnimator->ClipLength(EffectAnimation) : 0.f;
}

}  // namespace bingo
