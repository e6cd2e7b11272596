// Lets an animation tell code that it has ended: the animation's end calls
// OnAnimationEnd, which runs the callback the hub or the game attached.
#pragma once
#include <functional>

#include "engine/Scene.h"

namespace bingo {

class AnimationCallback : public engine::Component {
public:
    std::function<void()> Callback;

    void OnAnimationEnd() {
        if (Callback) Callback();
    }
};

}  // namespace bingo
