// Behaviour of the scene's interactive components: buttons, text entry, scroll views,
// animators, materials and aspect fitters.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/FrameTime.h"

namespace engine {

namespace {
// This frame's delta in seconds (game time, or real time when `unscaled`); 0 without a
// frame clock (a scene driven by hand in a test advances components explicitly).
float FrameDelta(bool unscaled) {
    if (Context* c = TryCtx(); c && c->time)
        return static_cast<float>(unscaled ? c->time->unscaledDeltaTime : c->time->deltaTime);
    return 0;
}
}  // namespace

// ------------------------------------------------------------------ button

bool Button::IsInteractable() const {
    if (!interactable) return false;
    // The walk goes from the button's own node up to the root. A disabled group is passed over,
    // and a group that refuses ends the walk with false. A group with ignoreParentGroups ends it
    // too, but only after its own flag was checked, so it shuts out the groups above it and not
    // itself.
    for (const Node* n = GetNode(); n; n = n->Parent()) {
        const CanvasGroup* g = n->GetComponent<CanvasGroup>();
        if (!g || !g->enabled) continue;
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}

void Button::Click() {
    if (!enabled || !GetNode() || !GetNode()->ActiveInHierarchy() || !IsInteractable()) return;
    onClick.Raise();
}

// ------------------------------------------------------------------ input field

namespace {
// Decodes one UTF-8 sequence at s[i]; returns its length, 0 when it is malformed.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& out) {
    // The high bits of the lead byte give the length and the first bits of the value; each
    // following byte adds six more. E2 82 AC: length 3, 0x02, then 0x82, then 0x20AC. The caller
    // must keep i below s.size(), and `out` is written only on success.
    auto b = static_cast<unsigned char>(s[i]);
    size_t len;
    char32_t cp;
    if (b < 0x80) {
        out = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string counts as malformed, so the loop below never
    // reads past the end.
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not text.
    static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length. C0 80 would decode to 0 with length 2, which is below 0x80
    // and therefore refused.
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    out = cp;
    return len;
}

// Counts the bytes that are not continuation bytes, so C3 A9 counts as one. A base letter and a
// separate combining mark count as two.
size_t CountCodePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool IsAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char32_t c) { return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

int InputField::CharacterCount() const { return static_cast<int>(CountCodePoints(text)); }

// Judges `c` as the next character at the end of the current text, which is why `empty` means
// "would come first". TypeText asks again for each character as the text grows.
bool InputField::Accepts(char32_t c) const {
    const bool empty = text.empty();
    switch (contentType) {
        case ContentType::Standard:
            if (c == '\n') return multiLine;
            // Leaves out the control characters: those below 0x20, 0x7F, and the range 0x80 to
            // 0x9F.
            return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
        case ContentType::Integer:
            return IsAsciiDigit(c) || (c == '-' && empty);
        case ContentType::Decimal:
            if (IsAsciiDigit(c)) return true;
            if (c == '-') return empty;
            // Point and comma share one place: once the text holds either, both are refused.
            if (c == '.' || c == ',') return text.find_first_of(".,") == std::string::npos;
            return false;
        case ContentType::Phone:
            return IsAsciiDigit(c) || c == '+' || c == '-' || c == ' ' || c == '(' || c == ')' || c == '*' ||
                   c == '#';
        case ContentType::Email: {
            if (IsAsciiAlnum(c)) return true;
            if (c == '@') return !empty && text.find('@') == std::string::npos;
            // A dot may not come first, nor directly after another dot or the '@'.
            if (c == '.') return !empty && text.back() != '.' && text.back() != '@';
            static const std::string_view specials = "!#$%&'*+-/=?^_`{|}~";
            // The range test must come before the cast: cut down to one byte, U+0121 would become
            // 0x21 and pass as '!'.
            return c < 0x80 && specials.find(static_cast<char>(c)) != std::string_view::npos;
        }
    }
    return false;
}

void InputField::Focus() {
    if (!interactable) return;
    _focused = true;
}

// Only a focused field raises onEndEdit. The flag is cleared first, so a listener that calls
// Unfocus again does nothing.
void InputField::Unfocus() {
    if (!_focused) return;
    _focused = false;
    onEndEdit.Raise(text);
}

// The value is stored as given; contentType and characterLimit are applied in TypeText. Setting
// the same text again raises no event.
void InputField::SetText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    Refresh();
    onValueChanged.Raise(text);
}

// Appends the accepted characters and raises onValueChanged once for the whole batch. Typing
// "1.2.3" into an empty Decimal field gives "1.23", because the second point is skipped and the
// rest goes on.
void InputField::TypeText(std::string_view utf8) {
    bool changed = false;
    size_t count = CountCodePoints(text);
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        size_t len = DecodeUtf8(utf8, i, cp);
        if (len == 0) {  // a broken byte never reaches the text
            ++i;
            continue;
        }
        // A limit of zero or less means no limit. The count is in code points, not bytes, and
        // refused characters do not use it up: with limit 3 and "ab" in the field, typing "cd"
        // leaves "abc".
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        if (Accepts(cp)) {
            text.append(utf8.substr(i, len));
            ++count;
            changed = true;
        }
        i += len;
    }
    if (!changed) return;
    Refresh();
    onValueChanged.Raise(text);
}

void InputField::Backspace() {
    if (text.empty()) return;
    // Steps back over continuation bytes to the lead byte, so a whole code point goes at once. For
    // 61 C3 A9, `end` moves from 2 to 1 and one letter "a" is left; cutting just the last byte
    // would leave broken UTF-8.
    size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.erase(end);
    Refresh();
    onValueChanged.Raise(text);
}

void InputField::Refresh() {
    if (textNode)
        if (auto* t = textNode->GetComponent<Text>()) t->text = text;
    if (placeholderNode) placeholderNode->SetActive(text.empty());
}

// Brings both nodes back in line each frame, even if they or the text were changed outside the
// methods above. It raises no event, and SetActive returns at once when nothing changes.
void InputField::Update() { Refresh(); }

std::unique_ptr<Component> InputField::Clone(const CloneMap& m) const {
    auto f = std::make_unique<InputField>();
    f->text = text;
    // A node inside the cloned subtree is replaced by its copy; one outside it stays shared with
    // the original. Focus and event listeners are not copied.
    f->textNode = m.Remap(textNode);
    f->placeholderNode = m.Remap(placeholderNode);
    f->contentType = contentType;
    f->characterLimit = characterLimit;
    f->interactable = interactable;
    f->multiLine = multiLine;
    return f;
}

// ------------------------------------------------------------------ scroll rect

// Content and viewport are compared in the viewport's local space. A content no larger
// than the viewport along an axis is pinned to the viewport's top (vertical) or left
// (horizontal) edge, and its normalized position then reads 1 (vertical) or 0 (horizontal):
// the list is "at its start", which is what a panel opening a short list expects.

Rect ScrollRect::ContentBoundsInView() const {
    // Needs a non-null `content`, which the callers check. All four corners are converted because
    // rotation or negative scale between the two nodes can change which corner is lowest; the
    // result is the box around them, along the viewport's axes.
    Node* view = ViewNode();
    Vec2 c[4];
    content->WorldCorners(c);
    Affine toView = view->WorldToLocal();
    Vec2 lo = toView.Apply(c[0]), hi = lo;
    for (int i = 1; i < 4; ++i) {
        Vec2 p = toView.Apply(c[i]);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Takes a shift in the viewport's local space and turns it into the space of the content's parent,
// where anchoredPosition is measured. It sets no bounds itself: the scrolling methods call Clamp
// afterwards.
void ScrollRect::MoveContent(Vec2 viewDelta) {
    if (viewDelta.x == 0 && viewDelta.y == 0) return;
    // Without this baseline, the Clamp that follows a first move would take the moved position as
    // its starting point and raise no event for it.
    if (!_hasReported) {  // where the list stood before its first move
        _hasReported = true;
        _lastReported = NormalizedPosition();
    }
    Vec2 world = ViewNode()->LocalToWorld().ApplyVector(viewDelta);
    Vec2 local = content->Parent() ? content->Parent()->WorldToLocal().ApplyVector(world) : world;
    content->rect.anchoredPosition += local;
}

Vec2 ScrollRect::NormalizedPosition() const {
    if (!content) return {0, 1};
    Rect view = ViewNode()->LocalRect();
    Rect c = ContentBoundsInView();
    Vec2 pos{0, 1};
    // With a viewport from 0 to 100 and content 300 high, content bottom at -200 gives 200 / 200 =
    // 1 (top shown), and bottom at 0 gives 0. The size tests also keep the divisor above zero.
    if (c.w > view.w) pos.x = std::clamp((view.x - c.x) / (c.w - view.w), 0.f, 1.f);
    if (c.h > view.h) pos.y = std::clamp((view.y - c.y) / (c.h - view.h), 0.f, 1.f);
    return pos;
}

float ScrollRect::VerticalNormalizedPosition() const { return NormalizedPosition().y; }
float ScrollRect::HorizontalNormalizedPosition() const { return NormalizedPosition().x; }

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    if (!content) return;
    v = std::clamp(v, 0.f, 1.f);
    Rect view = ViewNode()->LocalRect();
    Rect c = ContentBoundsInView();
    // The inverse of NormalizedPosition: for that same 300-high content, v = 1 gives 0 - 1 * 200 =
    // -200. Short content has its top edge lined up with the viewport's instead.
    float targetMin = c.h > view.h ? view.y - v * (c.h - view.h) : view.y + view.h - c.h;
    MoveContent({0, targetMin - c.y});
    // Leftover inertia would carry the list away from the position just set.
    _velocity.y = 0;
    Clamp();
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    if (!content) return;
    v = std::clamp(v, 0.f, 1.f);
    Rect view = ViewNode()->LocalRect();
    Rect c = ContentBoundsInView();
    float targetMin = c.w > view.w ? view.x - v * (c.w - view.w) : view.x;
    MoveContent({targetMin - c.x, 0});
    _velocity.x = 0;
    Clamp();
}

// Pulls the content back within bounds on the enabled axes and returns whether it had to. It is
// also where onValueChanged is raised, so every scrolling path ends here.
bool ScrollRect::Clamp() {
    if (!content) return false;
    Rect view = ViewNode()->LocalRect();
    Rect c = ContentBoundsInView();
    Vec2 d{0, 0};
    if (horizontal) {
        if (c.w <= view.w) d.x = view.x - c.x;
        else if (c.x > view.x) d.x = view.x - c.x;
        else if (c.x + c.w < view.x + view.w) d.x = view.x + view.w - (c.x + c.w);
    }
    if (vertical) {
        // With a viewport from 0 to 100 and content 300 high, a bottom at 20 gives -20, closing
        // the gap below; a bottom at -250 puts the top at 50 and gives +50, closing the gap above.
        if (c.h <= view.h) d.y = view.y + view.h - (c.y + c.h);
        else if (c.y > view.y) d.y = view.y - c.y;
        else if (c.y + c.h < view.y + view.h) d.y = view.y + view.h - (c.y + c.h);
    }
    // Corrections this small are rounding error; acting on them would stop the inertia and report
    // movement for a list at rest.
    const float eps = 1e-3f;
    if (std::fabs(d.x) < eps) d.x = 0;
    if (std::fabs(d.y) < eps) d.y = 0;
    if (d.x != 0) _velocity.x = 0;
    if (d.y != 0) _velocity.y = 0;
    MoveContent(d);
    Vec2 pos = NormalizedPosition();
    // The first call without an earlier move only records the position. Later, the new value is
    // stored before the event, so a listener that scrolls again compares against the current one.
    if (!_hasReported) {
        _hasReported = true;
        _lastReported = pos;
    } else if (pos != _lastReported) {
        _lastReported = pos;
        onValueChanged.Raise(pos);
    }
    return d.x != 0 || d.y != 0;
}

void ScrollRect::Drag(Vec2 deltaCanvasUnits) {
    if (!content) return;
    // Holds back inertia in Advance until EndDrag clears it.
    _dragging = true;
    // Converted before the axis locks, so that they apply along the viewport's own axes even if it
    // is rotated.
    Vec2 d = ViewNode()->WorldToLocal().ApplyVector(deltaCanvasUnits);
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    MoveContent(d);
    Clamp();
}

void ScrollRect::Scroll(float wheelSteps) {
    if (!content) return;
    Vec2 d{0, 0};
    // Positive steps move the content down, towards the top of the list, or right, towards its
    // left end. When both axes are enabled the wheel drives the vertical one.
    if (vertical) d.y = -wheelSteps * scrollSensitivity;
    else if (horizontal) d.x = wheelSteps * scrollSensitivity;
    MoveContent(d);
    Clamp();
}

void ScrollRect::EndDrag(Vec2 velocity) {
    _dragging = false;
    Vec2 v = content ? ViewNode()->WorldToLocal().ApplyVector(velocity) : Vec2{};
    if (!horizontal) v.x = 0;
    if (!vertical) v.y = 0;
    _velocity = inertia ? v : Vec2{};
}

// Real time is used, so a list keeps gliding while game time is slowed or stopped.
void ScrollRect::Update() { Advance(FrameDelta(true)); }

void ScrollRect::Advance(float dt) {
    if (!content) return;
    if (!_dragging && dt > 0 && (_velocity.x != 0 || _velocity.y != 0)) {
        MoveContent(_velocity * dt);
        // The power makes the slowdown independent of frame rate: at a rate of 0.25, half a second
        // keeps 0.5 of the speed, and two such steps keep 0.25, the same as one full second.
        const float keep = std::pow(decelerationRate, dt);
        _velocity = _velocity * keep;
        if (std::fabs(_velocity.x) < 1) _velocity.x = 0;
        if (std::fabs(_velocity.y) < 1) _velocity.y = 0;
    }
    // Runs even without movement, since the content or the viewport may have changed size or place
    // since the last frame.
    Clamp();
}

std::unique_ptr<Component> ScrollRect::Clone(const CloneMap& m) const {
    auto s = std::make_unique<ScrollRect>();
    s->content = m.Remap(content);
    s->viewport = m.Remap(viewport);
    s->vertical = vertical;
    s->horizontal = horizontal;
    s->inertia = inertia;
    s->decelerationRate = decelerationRate;
    s->scrollSensitivity = scrollSensitivity;
    return s;
}

// ------------------------------------------------------------------ aspect ratio fitter

void AspectRatioFitter::Apply() {
    Node* n = GetNode();
    // The ratio is width over height and a divisor below, so zero and negative values leave the
    // node alone.
    if (!enabled || !n || mode == Mode::None || aspectRatio <= 0) return;
    Vec2 size = n->Size();
    switch (mode) {
        case Mode::WidthControlsHeight:
            n->SetSize({size.x, size.x / aspectRatio});
            break;
        case Mode::HeightControlsWidth:
            n->SetSize({size.y * aspectRatio, size.y});
            break;
        case Mode::FitInParent:
        case Mode::EnvelopeParent: {
            Vec2 p = n->Parent() ? n->Parent()->Size() : size;
            float w = p.x, h = p.x / aspectRatio;
            // Starts from the parent's full width. For a 100x200 parent and ratio 1 that gives
            // 100x100, which fits, so FitInParent keeps it; EnvelopeParent must cover the parent
            // and switches to the full height, 200x200.
            const bool widthLimited = h <= p.y;
            if (widthLimited != (mode == Mode::FitInParent)) {
                h = p.y;
                w = p.y * aspectRatio;
            }
            n->rect.anchorMin = {0, 0};
            n->rect.anchorMax = {1, 1};
            n->rect.anchoredPosition = {0, 0};
            // With stretched anchors a node's size is the parent's size plus sizeDelta, so the
            // difference is stored: 200x200 in a 100x200 parent gives {100, 0}.
            n->rect.sizeDelta = Vec2{w, h} - p;
            break;
        }
        case Mode::None:
            break;
    }
}

// ------------------------------------------------------------------ animator

const Animator::Clip* Animator::FindClip(const std::string& name) const {
    for (const auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

const Animator::Clip* Animator::CurrentClip() const {
    // The state's clip is remembered until the state changes or the list of clips moves.
    if (_clipKnown && _clipList == clips.data() && _clipCount == clips.size())
        return _clipIndex < clips.size() ? &clips[_clipIndex] : nullptr;
    const Clip* c = FindClip(_state);
    // A state without a clip is remembered as an index one past the end, so the failed search is
    // not repeated each frame.
    _clipIndex = c ? static_cast<std::size_t>(c - clips.data()) : clips.size();
    _clipList = clips.data();
    _clipCount = clips.size();
    _clipKnown = true;
    return c;
}

void Animator::SetBool(const std::string& name, bool value) {
    auto [it, added] = _params.try_emplace(name, value);
    // Setting the value a parameter already has does not wake the animator, so callers may do it
    // every frame. A new parameter goes on even when its value is false.
    if (!added && it->second == value) return;
    it->second = value;
    _settled = false;
    WakeUpdates();
}

// A parameter that was never set reads as false, so a transition waiting for false can fire on it.
bool Animator::GetBool(const std::string& name) const {
    auto it = _params.find(name);
    return it != _params.end() && it->second;
}

float Animator::ClipLength(const std::string& clipName) const {
    const Clip* c = FindClip(clipName);
    return c ? c->length : 0;
}

// Restarts the clip from zero even if it is already playing, and samples at once so the node has
// the new look before the next Update. An unknown name leaves the current state running.
void Animator::Play(const std::string& clipName) {
    if (!FindClip(clipName)) {
        Log::Warning("Animator: state '" + clipName + "' not found on '" + (GetNode() ? GetNode()->Name() : "") + "'");
        return;
    }
    _state = clipName;
    _time = 0;
    _ended = false;
    _settled = false;
    _clipKnown = false;
    WakeUpdates();
    Sample();
}

void Animator::Sample() {
    const Clip* c = CurrentClip();
    if (!c || !c->sample || !GetNode()) return;
    float t = _time;
    // A looping clip's time keeps growing and is wrapped only here: 5 seconds into a 2-second clip
    // samples at 1. The length test avoids a remainder by zero.
    if (c->loop && c->length > 0) t = std::fmod(t, c->length);
    c->sample(*GetNode(), std::clamp(t, 0.f, c->length));
}

void Animator::OnEnable() {
    // The state survives being switched off and on: a stopped animator resumes where it was.
    if (_state.empty() && !clips.empty()) Play(clips.front().name);
}

void Animator::EvaluateTransitions() {
    // Nothing can fire until a parameter or the state changes (or transitions are added).
    if (_settled && _settledTransitions == transitions.size()) return;
    for (const auto& t : transitions) {
        if (!t.from.empty() && t.from != _state) continue;
        // An empty `from` matches any state; without this test such a transition would restart its
        // own target on every call while the parameter holds.
        if (t.from.empty() && t.to == _state) continue;
        if (GetBool(t.parameter) != t.value) continue;
        // The first match in list order wins, and at most one fires per call. _settled stays
        // false, so the next Advance looks again from the new state.
        Play(t.to);
        return;
    }
    _settled = true;
    _settledTransitions = transitions.size();
}

void Animator::Update() {
    // A clip that has ended, with no transition able to fire, holds its last look: the
    // cells of a card spend most of a game like this, asleep until a parameter or the
    // state changes.
    if (_ended && _settled && _settledTransitions == transitions.size() && !_state.empty()) {
        // Scene::UpdateBehaviours skips a sleeping component; SetBool and Play wake it.
        SleepUpdates();
        return;
    }
    Advance(FrameDelta(useUnscaledTime));
}

void Animator::Advance(float dt) {
    if (_state.empty()) {
        if (clips.empty()) return;
        Play(clips.front().name);
    }
    // Comes before the test of _ended, so that a clip holding its last frame can still be left
    // through a transition.
    EvaluateTransitions();
    const Clip* c = CurrentClip();
    if (!c) return;
    if (_ended) return;
    _time += std::max(dt, 0.f);
    if (!c->loop && _time >= c->length) {
        // Overshoot is dropped: at 0.9 of a 1-second clip, a step of 0.3 ends at exactly 1, and
        // the final pose is sampled. State is settled before the event, so a listener may call
        // Play; returning at once leaves its new state untouched.
        _time = c->length;
        _ended = true;
        Sample();
        onClipEnd.Raise(c->name);
        return;
    }
    Sample();
}

std::unique_ptr<Component> Animator::Clone(const CloneMap&) const {
    auto a = std::make_unique<Animator>();
    a->clips = clips;
    a->transitions = transitions;
    a->useUnscaledTime = useUnscaledTime;
    // Parameters are carried over but not the state or time, so the copy begins with its first
    // clip when enabled.
    a->_params = _params;
    return a;
}

// ------------------------------------------------------------------ material

Vec4 Material::GetVector(const std::string& name) const {
    // A name that is not set gives a default Vec4 and adds no entry.
    auto it = vectors.find(name);
    return it != vectors.end() ? it->second : Vec4{};
}

float Material::GetFloat(const std::string& name) const {
    auto it = floats.find(name);
    return it != floats.end() ? it->second : 0.f;
}

}  // namespace engine
