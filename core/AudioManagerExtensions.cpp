/*
 * Hooks a sound and an action to a button's click, looking up the audio manager at tap time, so
 * without one the action still runs.
 */
#include "core/AudioManagerExtensions.h"

#include <stdexcept>

namespace bingo {

engine::Button* AddClickListenerWithSound(engine::Button* button, std::function<void()> action, AudioID audio) {
    if (!button) throw std::invalid_argument("AddClickListenerWithSound: no button");
    button->onClick += [audio] {
        if (AudioManager::Instance) AudioManager::Instance->PlayOneShot(audio, false);
    };
    button->onClick += std::move(action);
    return button;
}

}  // namespace bingo
