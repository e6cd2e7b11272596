// An on/off switch: a tap flips it, the picture shows the state, and OnChanged tells
// the owner (the settings' sound and music switches).
#pragma once
#include <string>

#include "engine/Event.h"
#include "engine/Scene.h"

namespace bingo {

class Switcher : public engine::Component {
public:
    std::string stateOn;   // picture shown while on
    std::string stateOff;  // picture shown while off
    engine::Event<bool> OnChanged;

    bool Value() const { return _value; }
    // Stores the value, raises OnChanged (also when it did not change), shows its picture.
    void SetValue(bool value);

    // Finds the picture and button on its node and wires a tap to flip the value.
    void Awake() override;

private:
    engine::Image* _image = nullptr;
    engine::Button* _button = nullptr;
    bool _value = false;
};

}  // namespace bingo
