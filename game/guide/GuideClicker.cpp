/*
 * Runs one endless back-and-forth punch of the cursor's scale from waking until the component is
 * destroyed, which kills it.
 */
#include "game/guide/GuideClicker.h"

namespace bingo {

void GuideClicker::Awake() {
    engine::Node* target = Cursor ? Cursor : GetNode();
    _animation = engine::tween::PunchScale(target, {Punch, Punch, Punch}, PulseTime, 0, 0)
                     .SetLoops(-1, engine::LoopType::Yoyo)
                     .SetEase(engine::Ease::Linear);
}

void GuideClicker::OnDestroy() { _animation.Kill(); }

}  // namespace bingo
