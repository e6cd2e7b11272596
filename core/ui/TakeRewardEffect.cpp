/*
 * Reuses the node's fade group or adds one, then makes it fully transparent.
 */
#include "core/ui/TakeRewardEffect.h"

namespace bingo {

void TakeRewardEffect::Awake() {
    _canvasGroup = GetNode()->GetComponent<engine::CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = GetNode()->AddComponent<engine::CanvasGroup>();
    _canvasGroup->alpha = 0;
}

}  // namespace bingo
