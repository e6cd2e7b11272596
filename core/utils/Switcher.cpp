/*
 * A tap and a direct SetValue call take the same path.
 */
#include "core/utils/Switcher.h"

#include "core/AudioManagerExtensions.h"

namespace bingo {

void Switcher::Awake() {
    _image = GetNode()->GetComponent<engine::Image>();
    _button = GetNode()->GetComponent<engine::Button>();
    if (_button) AddClickListenerWithSound(_button, [this] { SetValue(!_value); });
}

void Switcher::SetValue(bool value) {
    // Stored before the event, so a listener reading Value() gets the new state.
    _value = value;
    OnChanged.Raise(value);
    if (_image) _image->sprite = value ? stateOn : stateOff;
}

}  // namespace bingo
