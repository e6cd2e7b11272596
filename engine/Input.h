// Touches, wheel and keys reaching the scene: finds what lies under a finger, turns
// down/up into taps on buttons, drags into scrolling, and typed text into input fields.
#pragma once
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"

namespace engine {

class Node;
class Scene;
class InputField;
class ScrollRect;

// Screen points are pixels with the origin at the bottom-left and y up (the window layer
// converts from the system's coordinates). One finger at a time.
class Input {
public:
    explicit Input(Scene& scene);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The node that a touch at `screen` goes to: the topmost active raycast-target graphic
    // under the point (later siblings above earlier ones, children above parents) that no
    // mask clips away and whose fade groups all block raycasts, then its nearest
    // ancestor-or-self holding a button, scroll view or input field; the graphic itself
    // when none does (it swallows the touch). Null when nothing is hit.
    Node* ReceiverAt(Vec2 screen) const;
    // The graphic hit at `screen` (before the walk up to a receiver); null when none.
    Node* GraphicAt(Vec2 screen) const;
    // True when a touch at `screen` lands on `n` or on something inside it.
    bool WouldReceive(const Node* n, Vec2 screen) const;
    // Taps the centre of n's rectangle as a finger would (down then up at that point) and
    // returns whether the touch landed on n or inside it. False, with no touch, for an
    // inactive node; throws for a null one.
    bool TapNode(Node* n);
    // Like TapNode, but only when the touch would land on n or inside it: a node covered
    // by another one, or input that is held, gets no touch at all (and false).
    bool TapNodeIfReached(Node* n);

    void PointerDown(Vec2 screen);
    void PointerMove(Vec2 screen);
    void PointerUp(Vec2 screen);
    // Wheel steps (positive away from the user: towards the top of a list) at a point.
    void Wheel(float steps, Vec2 screen);

    // Keyboard, delivered to the focused input field.
    void TextInput(std::string utf8);
    void Backspace();
    void Return();
    InputField* Focused() const;

    // The phone's back button (Escape on the desktop). While a full-screen ad covers the
    // screen it goes to the ad network alone; otherwise onBack is raised.
    void Back();
    Event<> onBack;

    // Ignores every press and back for `realSeconds` from now (real time), e.g. right
    // after a full-screen ad closed, so a second tap on its close spot hits nothing
    // beneath. A later, shorter hold does not cut an earlier one short.
    void HoldFor(double realSeconds);
    bool IsHeld() const;

    // A finger that travels further than this (pixels) from where it went down drags
    // instead of tapping.
    float dragThresholdPixels = 10;
    bool IsPressed() const { return _pressed; }
    bool IsDragging() const { return _dragging; }

private:
    struct Hit {
        Node* graphic = nullptr;
        Node* receiver = nullptr;
    };
    Hit HitAt(Vec2 screen) const;
    // Down then up at `screen`, where `hit` was found just before.
    void Tap(Vec2 screen, const Hit& hit);
    // A finger goes down at `screen` on `receiver` (what is there to receive it).
    void Press(Vec2 screen, Node* receiver);
    void Focus(InputField* field);
    void ReleasePressedScale();
    void Forget(const Node* n);
    double Now() const;

    Scene& _scene;
    int _freedListener = 0;
    bool _pressed = false;
    bool _dragging = false;
    double _heldUntil = -1;
    Vec2 _downPos, _lastPos;
    Node* _pressReceiver = nullptr;
    ScrollRect* _scroll = nullptr;
    Node* _scaledButton = nullptr;
    Vec3 _scaleBefore, _scalePressed;
    InputField* _focused = nullptr;
    struct Sample {
        double time;
        Vec2 pos;
    };
    std::vector<Sample> _samples;  // recent finger positions, for the fling velocity
};

}  // namespace engine
