/*
 * Turns pointer, wheel, text and back input into clicks, scroll drags, focus changes and back
 * events. A press finds the topmost graphic under the point, walks up to the node that handles it
 * and remembers that node; moving past a threshold makes it a drag, and the release either ends
 * the drag or acts on the node if it is still under the finger. The remembered nodes and
 * components are raw pointers, cleared by a listener when their node is freed. A hold blocks new
 * presses and Back, while a press already under way can still move and end.
 */
#include "engine/Input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/AdNetwork.h"
#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/FrameTime.h"

namespace engine {

namespace {

// How far back the fling velocity looks when the finger lifts (seconds of real time).
constexpr double kFlingWindow = 0.1;

struct HitState {
    Vec2 world;
    Node* hit = nullptr;
};

// The first component of `kind` on `n` (what GetComponent gives for that kind), or null.
template <class T>
const T* FirstOfKind(const Node& n, HitKind kind) {
    if (!(n.HitKinds() & kind)) return nullptr;
    for (const auto& c : n.Components())
        if (c->HitKind() == kind) return static_cast<const T*>(c.get());
    return nullptr;
}

// Reverse drawing order: later siblings first, children before their parent, so the
// first graphic found is the topmost one. `parentRect` is the parent's local rectangle.
void Search(Node& n, const Rect& parentRect, const Affine& parentToWorld, bool blocks, HitState& st) {
    // An inactive or destroyed node hides its whole subtree from touches.
    if (!n.ActiveSelf() || n.IsDestroyed()) return;
    const Affine toWorld = parentToWorld * Affine::Translate(n.LocalPositionIn(parentRect)) *
                           Affine::RotateDegrees(n.rect.rotationZ) *
                           Affine::Scale({n.rect.localScale.x, n.rect.localScale.y});
    // Without ignoreParentGroups a group can only switch touches off: blocksRaycasts true below a
    // parent group with false still leaves the subtree untouchable.
    if (const CanvasGroup* g = FirstOfKind<CanvasGroup>(n, kHitFadeGroup); g && g->enabled)
        blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
    const Rect local = n.LocalRectIn(parentRect);
    // Bringing the point into the node's own space lets a rotated or scaled node be tested against
    // a plain rectangle.
    const Vec2 p = toWorld.Inverse().Apply(st.world);
    const bool inside = local.Contains(p);
    // A mask cuts off the children too. Without one they are searched even when the point is
    // outside this node, as they may reach beyond it.
    if (const RectMask* m = FirstOfKind<RectMask>(n, kHitMask); m && m->enabled && !inside) return;
    const auto& kids = n.Children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Search(**it, local, toWorld, blocks, st);
        if (st.hit) return;
    }
    if (!blocks || !inside || !(n.HitKinds() & kHitGraphic)) return;
    for (const auto& c : n.Components()) {
        if (c->HitKind() != kHitGraphic) continue;
        const auto* gr = static_cast<const Graphic*>(c.get());
        if (gr->enabled && gr->raycastTarget) {
            st.hit = &n;
            return;
        }
    }
}

template <class T>
T* Live(const Node& n) {
    T* c = n.GetComponent<T>();
    return c && c->enabled ? c : nullptr;
}

bool IsReceiver(const Node& n) {
    return Live<Button>(n) || Live<ScrollRect>(n) || Live<InputField>(n);
}

bool InSubtree(const Node* n, const Node* root) { return n && (n == root || n->IsDescendantOf(root)); }

}  // namespace

Input::Input(Scene& scene) : _scene(scene) {
    // The listener captures this, so the destructor has to remove it.
    _freedListener = Node::AddFreedListener([this](const Node* n) { Forget(n); });
}

Input::~Input() { Node::RemoveFreedListener(_freedListener); }

void Input::Forget(const Node* n) {
    if (_pressReceiver == n) _pressReceiver = nullptr;
    if (_scaledButton == n) _scaledButton = nullptr;
    // Reads the node through the component, so the notice must arrive while the component still
    // exists.
    if (_scroll && _scroll->GetNode() == n) _scroll = nullptr;
    if (_focused && _focused->GetNode() == n) _focused = nullptr;
}

// Real time, so holds and flings work while the game is paused. It advances once per frame: events
// within one frame share the same time.
double Input::Now() const {
    if (Context* c = TryCtx(); c && c->time) return static_cast<double>(c->time->unscaledTime);
    return 0;
}

Input::Hit Input::HitAt(Vec2 screen) const {
    HitState st;
    st.world = _scene.viewport.ScreenToWorld(screen);
    Search(*_scene.Canvas(), Rect{}, Affine{}, true, st);
    Hit h;
    h.graphic = st.hit;
    for (Node* n = st.hit; n; n = n->Parent()) {
        if (IsReceiver(*n)) {
            h.receiver = n;
            break;
        }
    }
    // With no handler among its ancestors the graphic itself is the receiver, so a plain picture
    // on top still swallows the touch.
    if (!h.receiver) h.receiver = h.graphic;
    return h;
}

Node* Input::ReceiverAt(Vec2 screen) const { return HitAt(screen).receiver; }
Node* Input::GraphicAt(Vec2 screen) const { return HitAt(screen).graphic; }

bool Input::WouldReceive(const Node* n, Vec2 screen) const {
    if (!n) return false;
    return InSubtree(HitAt(screen).graphic, n);
}

// Sends the tap even if something else covers the point. The result is settled beforehand, because
// the tap may change the screen.
bool Input::TapNode(Node* n) {
    if (!n) throw std::invalid_argument("Input::TapNode: null node");
    if (!n->ActiveInHierarchy()) return false;
    Vec2 c[4];
    n->WorldCorners(c);
    const Vec2 screen = _scene.viewport.WorldToScreen((c[0] + c[2]) * 0.5f);
    const Hit hit = HitAt(screen);
    const bool lands = InSubtree(hit.graphic, n);
    Tap(screen, hit);
    return lands;
}

// Unlike TapNode, sends nothing when the node is covered or input is held.
bool Input::TapNodeIfReached(Node* n) {
    if (!n) throw std::invalid_argument("Input::TapNodeIfReached: null node");
    if (!n->ActiveInHierarchy() || IsHeld()) return false;
    Vec2 c[4];
    n->WorldCorners(c);
    const Vec2 screen = _scene.viewport.WorldToScreen((c[0] + c[2]) * 0.5f);
    const Hit hit = HitAt(screen);
    if (!InSubtree(hit.graphic, n)) return false;
    Tap(screen, hit);
    return true;
}

void Input::Tap(Vec2 screen, const Hit& hit) {
    // With no finger down, nothing runs between finding `hit` and the press, so the press
    // goes where it was found; a finger still down is lifted first, which may change the
    // screen under the point.
    if (_pressed || IsHeld()) PointerDown(screen);
    else Press(screen, hit.receiver);
    PointerUp(screen);
}

void Input::HoldFor(double realSeconds) {
    // Written as a negation so that NaN is refused as well.
    if (!(realSeconds >= 0)) throw std::invalid_argument("Input::HoldFor: seconds must be 0 or more");
    // A shorter hold cannot cut a longer one: at 10 s, held until 15 s, HoldFor(2) leaves the end
    // at 15 s.
    _heldUntil = std::max(_heldUntil, Now() + realSeconds);
}

bool Input::IsHeld() const { return Now() < _heldUntil; }

void Input::PointerDown(Vec2 screen) {
    if (IsHeld()) return;
    if (_pressed) PointerUp(_lastPos);  // a second finger is not supported: finish the first
    Press(screen, ReceiverAt(screen));
}

void Input::Press(Vec2 screen, Node* receiver) {
    _pressed = true;
    _dragging = false;
    _downPos = _lastPos = screen;
    _samples.clear();
    _samples.push_back({Now(), screen});
    _pressReceiver = receiver;
    // The scroll area is remembered along with the receiver, so a press that starts on a button
    // inside a list can still become a drag.
    _scroll = _pressReceiver ? _pressReceiver->GetComponentInParent<ScrollRect>() : nullptr;
    if (_scroll && !_scroll->enabled) _scroll = nullptr;
    if (_pressReceiver) {
        if (Button* b = Live<Button>(*_pressReceiver); b && b->IsInteractable()) {
            _scaledButton = _pressReceiver;
            _scaleBefore = _scaledButton->rect.localScale;
            _scalePressed = _scaleBefore * b->pressedScale;
            _scaledButton->rect.localScale = _scalePressed;
        }
    }
}

void Input::ReleasePressedScale() {
    // Put the size back unless something else (a tween) has taken over the scale meanwhile.
    if (_scaledButton && _scaledButton->rect.localScale == _scalePressed) _scaledButton->rect.localScale = _scaleBefore;
    _scaledButton = nullptr;
}

void Input::PointerMove(Vec2 screen) {
    if (!_pressed) return;
    const Vec2 step = screen - _lastPos;
    _lastPos = screen;
    const double now = Now();
    // The trimming below keeps one sample from before the window as a starting point: with samples
    // at 0, 0.05, 0.12 and 0.18 s, the last being now, only the one at 0 goes.
    _samples.push_back({now, screen});
    while (_samples.size() > 2 && now - _samples[1].time > kFlingWindow) _samples.erase(_samples.begin());
    if (!_dragging) {
        // Up to and including the threshold the press remains a tap, so a slight tremor does not
        // lose the click.
        if ((screen - _downPos).Length() <= dragThresholdPixels) return;
        _dragging = true;
        ReleasePressedScale();
        // The whole way from the press point counts, so the content follows the finger.
        if (_scroll) _scroll->Drag((screen - _downPos) * _scene.viewport.CanvasPerPixel());
        return;
    }
    if (_scroll) _scroll->Drag(step * _scene.viewport.CanvasPerPixel());
}

void Input::PointerUp(Vec2 screen) {
    if (!_pressed) return;
    // A release at a new position counts as a last move, and may itself turn the press into a
    // drag.
    if (screen != _lastPos) PointerMove(screen);
    // Cleared before the click, so a handler that sends input of its own finds no press under way.
    _pressed = false;
    ReleasePressedScale();
    if (_dragging) {
        _dragging = false;
        // The speed over the last moments of the drag; a finger that stood still before
        // lifting gives none.
        Vec2 velocity{0, 0};
        const double now = Now();
        // Measures from the latest sample at least kFlingWindow old, else from the first. Lifting
        // at 0.18 s with samples at 0.05 and 0.12 s divides the way since 0.05 s by 0.13 s.
        if (!_samples.empty() && now - _samples.back().time <= kFlingWindow) {
            const Sample* from = &_samples.front();
            for (const Sample& s : _samples)
                if (s.time <= now - kFlingWindow) from = &s;
            // Press and release within one frame have the same time; the check avoids dividing by
            // zero.
            if (now - from->time > 0) velocity = (screen - from->pos) / static_cast<float>(now - from->time);
        }
        if (_scroll) _scroll->EndDrag(velocity * _scene.viewport.CanvasPerPixel());
        _scroll = nullptr;
        _pressReceiver = nullptr;
        return;
    }
    Node* pressed = _pressReceiver;
    _pressReceiver = nullptr;
    _scroll = nullptr;
    // Looked up after the button has its size back, so the pressed scale does not decide whether
    // the finger is still on it.
    Node* now = ReceiverAt(screen);
    if (!pressed || now != pressed) {
        Focus(nullptr);
        return;
    }
    if (InputField* f = Live<InputField>(*pressed)) {
        Focus(f);
        return;
    }
    // The field being edited loses focus before the button's handler runs.
    Focus(nullptr);
    if (Button* b = Live<Button>(*pressed)) b->Click();
}

void Input::Wheel(float steps, Vec2 screen) {
    Node* r = ReceiverAt(screen);
    if (!r) return;
    if (ScrollRect* s = r->GetComponentInParent<ScrollRect>(); s && s->enabled) s->Scroll(steps);
}

void Input::Focus(InputField* field) {
    // A field that lost focus by itself is let through, so tapping it again focuses it anew.
    if (field == _focused && (!field || field->IsFocused())) return;
    InputField* old = _focused;
    // Cleared before Unfocus, so that anything it calls back does not find the old field here.
    _focused = nullptr;
    if (old) old->Unfocus();
    if (field) {
        field->Focus();
        // The field may not have taken the focus, so it is asked before being remembered.
        if (field->IsFocused()) _focused = field;
    }
}

InputField* Input::Focused() const {
    if (_focused && _focused->IsFocused()) return _focused;
    // A field focused from code rather than by a tap.
    std::vector<InputField*> fields;
    _scene.Canvas()->GetComponentsInChildren(fields);
    for (InputField* f : fields)
        if (f->IsFocused() && f->GetNode()->ActiveInHierarchy()) return f;
    return nullptr;
}

void Input::TextInput(std::string utf8) {
    if (InputField* f = Focused()) f->TypeText(utf8);
}

void Input::Backspace() {
    if (InputField* f = Focused()) f->Backspace();
}

void Input::Return() {
    InputField* f = Focused();
    if (!f) return;
    if (f->multiLine) {
        f->TypeText("\n");
        return;
    }
    if (f == _focused) _focused = nullptr;
    f->Unfocus();
}

void Input::Back() {
    if (IsHeld()) return;
    AdNetwork* ads = nullptr;
    // Ctx() throws when there is no context; Back then goes to the listeners as if there were no
    // ads.
    try {
        ads = Ctx().ads;
    } catch (const std::logic_error&) {
    }
    // A showing ad takes Back for itself, and the screen beneath does not hear of it.
    if (ads && ads->IsShowing()) {
        ads->Back();
        return;
    }
    onBack.Raise();
}

}  // namespace engine
