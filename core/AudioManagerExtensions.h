// The one way buttons are wired in the game: a tap plays the click sound, then runs
// the button's action.
#pragma once
#include <functional>

#include "core/AudioManager.h"
#include "engine/Scene.h"

namespace bingo {

// Adds two listeners to the button's click, in order: the sound, then `action`.
// Returns the same button. A null button is a caller error.
engine::Button* AddClickListenerWithSound(engine::Button* button, std::function<void()> action,
                                          AudioID audio = AudioID::ButtonClick);

}  // namespace bingo
