// Relays a button or animation event to whatever the panel's design wired to it, so a
// child object can trigger behaviour that lives on another object.
#pragma once
#include "engine/Event.h"
#include "engine/Scene.h"

namespace bingo {

class EventRedirect : public engine::Component {
public:
    engine::Event<> Event;

    void InvokeEvent() { Event.Raise(); }
};

}  // namespace bingo
