// The scene graph: nodes with rectangles laid out like a phone UI (anchors, pivot,
// size), components that draw or react, and behaviours that run game code.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"

namespace engine {

class Node;
class Scene;

// Maps nodes of a template to their copies while a subtree is cloned, so that
// cloned components can point at the copies of the nodes they referred to.
class CloneMap {
public:
    void Add(const Node* from, Node* to) { _map[from] = to; }
    // The copy of `n` when it lies inside the cloned subtree, otherwise `n` itself.
    Node* Remap(const Node* n) const;
    template <class T>
    T* RemapComponent(const T* c) const;  // the same component type on the copy of c's node

private:
    std::unordered_map<const Node*, Node*> _map;
};

class Component {
public:
    virtual ~Component() = default;
    Node* GetNode() const { return _node; }
    // A copy for a cloned node; nullptr when the component is not copied with templates.
    virtual std::unique_ptr<Component> Clone(const CloneMap&) const { return nullptr; }
    // Called when the node becomes active in the hierarchy, and when it stops being so.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Called once, the first time the node is active in the hierarchy (before OnEnable).
    virtual void Awake() {}
    // Called once before the first Update.
    virtual void Start() {}
    // Called every frame while the node is active in the hierarchy.
    virtual void Update() {}
    virtual void OnDestroy() {}

    bool enabled = true;

private:
    friend class Node;
    friend class Scene;
    Node* _node = nullptr;
    bool _awoken = false;
    bool _started = false;
    bool _live = false;  // OnEnable delivered and not yet matched by OnDisable
};

// Rectangle placement, as on a phone UI canvas: y grows upwards; anchors are
// fractions of the parent's rectangle; the pivot is a fraction of this node's rectangle.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};  // pivot position relative to the anchor reference point
    Vec2 sizeDelta{100, 100};     // size minus the anchors' span
    Vec3 localScale{1, 1, 1};
    float rotationZ = 0;  // degrees, counter-clockwise
};

class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- identity and hierarchy ---
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Node* Parent() const { return _parent; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Node* Child(int index) const;
    int SiblingIndex() const;
    void SetAsFirstSibling();
    void SetAsLastSibling();
    void SetSiblingIndex(int index);
    // Creates a child (last sibling) and returns it.
    Node* AddChild(std::string name);
    // Moves this node under a new parent (last sibling), keeping its local rectangle.
    void SetParent(Node* newParent);
    // First descendant (depth first, this node excluded) with the name; nullptr when none.
    Node* Find(std::string_view name) const;
    // A path of names separated by '/', each step searching the descendants depth first.
    // When a later step finds nothing below one match of a step, the next match of that
    // step is tried, so "Card/Cell" finds a Cell under the second Card when the first has none.
    // Destroyed nodes waiting for the end of the frame are never found.
    Node* FindPath(std::string_view path) const;
    // The root of the tree this node belongs to.
    Node* Root();
    // True when `ancestor` is a strict ancestor of this node (a node is not its own descendant).
    bool IsDescendantOf(const Node* ancestor) const;
    Scene* GetScene() const;

    // Deep copy of this subtree (nodes and cloneable components) as the last child of parent.
    Node* Clone(Node* parent) const;
    // Removes the node from the tree at the end of the frame (at once when not in a scene).
    // The node is deactivated at once (OnDisable, then OnDestroy of its awoken components).
    // A parentless root outside a scene belongs to its owner: it is only deactivated.
    void Destroy();
    bool IsDestroyed() const { return _destroyed; }

    // --- activation ---
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // --- rectangle ---
    RectTransform rect;
    void SetAnchors(Vec2 min, Vec2 max) { rect.anchorMin = min; rect.anchorMax = max; }
    // Anchors at both corners of the parent with no offset: fill the parent.
    void Stretch();
    void SetSize(Vec2 size);  // sets sizeDelta so that the rectangle has this size
    Vec2 Size() const;        // the rectangle's size in its own (unscaled) units
    // The rectangle in local coordinates, relative to the pivot.
    Rect LocalRect() const;
    // Position of the pivot in the parent's local coordinates.
    Vec2 LocalPosition() const;
    void SetLocalPosition(Vec2 p);  // moves anchoredPosition so that LocalPosition() == p
    // World (canvas units) transform of the local space; world corners in order
    // bottom-left, top-left, top-right, bottom-right.
    Affine LocalToWorld() const;
    Affine WorldToLocal() const { return LocalToWorld().Inverse(); }
    void WorldCorners(Vec2 out[4]) const;
    Vec2 WorldPosition() const;  // the pivot in world coordinates
    void SetWorldPosition(Vec2 p);
    Rect WorldRect() const;  // bounding box of the world corners

    // --- components ---
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {  // this node or the nearest ancestor
        for (const Node* n = this; n; n = n->_parent)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {  // this node or a descendant, depth first
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : _children)
            if (auto* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        if (auto* t = GetComponent<T>()) out.push_back(t);
        for (auto& ch : _children) ch->GetComponentsInChildren<T>(out);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    void AttachComponent(std::unique_ptr<Component> c);

    // Free-form tag ("MainCanvas" and the like).
    std::string tag;

    // Listeners told about every node just before it is freed (tweens and routines aimed
    // at a node drop it there). Returns an id for RemoveFreedListener.
    static int AddFreedListener(std::function<void(const Node*)> listener);
    static void RemoveFreedListener(int id);

private:
    friend class Scene;
    static void Deliver(Node* node, bool active);
    void CallOnDestroy();
    void PropagateActive(bool nowActive);
    void ReapDestroyed();
    Node* CloneInto(Node* parent, CloneMap& map) const;
    void CloneComponents(const Node& from, CloneMap& map);

    std::string _name;
    Node* _parent = nullptr;
    Scene* _scene = nullptr;  // set on roots owned by a scene
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _destroyed = false;
};

template <class T>
T* CloneMap::RemapComponent(const T* c) const {
    if (!c) return nullptr;
    Node* n = Remap(c->GetNode());
    return n ? n->template GetComponent<T>() : nullptr;
}

// ------------------------------------------------------------------ components

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// Anything drawn: pictures and texts. `raycastTarget` makes it catch touches.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

// A picture: an SVG from assets/art ("art/coin.svg"), drawn at the size it is shown.
// Without a sprite it is a plain rectangle of its colour with rounded corners when
// cornerRadius > 0.
class Image : public Graphic {
public:
    std::string sprite;
    float cornerRadius = 0;
    bool preserveAspect = false;
    // Filled pictures show only part of themselves.
    bool filled = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    // Outline drawn around a plain rectangle (0 = none).
    float outlineWidth = 0;
    Color outlineColor = Color::Black();
    std::unique_ptr<Component> Clone(const CloneMap&) const override { return std::make_unique<Image>(*this); }
};

// A picture showing a sub-rectangle (uvRect, 0..1) of its texture.
class RawImage : public Graphic {
public:
    std::string texture;
    Rect uvRect{0, 0, 1, 1};
    std::unique_ptr<Component> Clone(const CloneMap&) const override { return std::make_unique<RawImage>(*this); }
};

// A text drawn with the game font. `bold` picks the bold face.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 48;
    bool bold = false;
    TextAlign alignment = TextAlign::Center;
    bool wrap = true;        // wrap at the rectangle's width
    bool autoShrink = true;  // shrink to fit the rectangle
    float outlineWidth = 0;
    Color outlineColor = Color::Black();
    // Per-character quads may be bent (a circle text); receives the quads' vertex
    // positions (4 per glyph, in local units) before drawing.
    std::function<void(std::vector<Vec3>&)> meshModifier;
    std::unique_ptr<Component> Clone(const CloneMap&) const override {
        auto t = std::make_unique<Text>(*this);
        t->meshModifier = nullptr;
        return t;
    }
};

// Fade group: multiplies the opacity of everything below it; can stop touches
// from reaching what it holds (blocksRaycasts) or disable its buttons (interactable).
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    std::unique_ptr<Component> Clone(const CloneMap&) const override { return std::make_unique<CanvasGroup>(*this); }
};

// A tappable control. Listeners run in the order they were added. A pressed button
// shrinks a little, as a finger expects.
class Button : public Component {
public:
    bool interactable = true;
    Event<> onClick;
    float pressedScale = 0.95f;
    // True when the button and every fade group above it allow interaction.
    bool IsInteractable() const;
    void Click();  // runs the listeners when interactable (what a tap does)
    std::unique_ptr<Component> Clone(const CloneMap&) const override {
        auto b = std::make_unique<Button>();
        b->interactable = interactable;
        b->pressedScale = pressedScale;
        return b;
    }
};

// Single-line (or multi-line) text entry. The shown text lives in `textNode`'s Text.
class InputField : public Component {
public:
    enum class ContentType { Standard, Email, Integer, Decimal, Phone };
    std::string text;
    Node* textNode = nullptr;
    Node* placeholderNode = nullptr;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0 = no limit
    bool interactable = true;
    bool multiLine = false;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    bool IsFocused() const { return _focused; }
    void Focus();
    void Unfocus();
    void SetText(std::string value);   // replaces the text (raises onValueChanged)
    void TypeText(std::string_view utf8);  // as typed: filtered by the content type and limit
    void Backspace();
    void Update() override;  // keeps the shown text and placeholder in step
    // Number of characters (code points) in the text.
    int CharacterCount() const;
    std::unique_ptr<Component> Clone(const CloneMap& m) const override;

private:
    void Refresh();
    bool Accepts(char32_t c) const;
    bool _focused = false;
};

// Clips drawing and touches of its node's descendants to its rectangle.
class RectMask : public Component {
public:
    std::unique_ptr<Component> Clone(const CloneMap&) const override { return std::make_unique<RectMask>(*this); }
};

// A list that scrolls vertically (and/or horizontally) by drag and wheel.
// verticalNormalizedPosition: 0 shows the bottom, 1 the top. Content no taller (wider)
// than the viewport stays pinned to its top (left) edge and reads 1 (0). The content is
// kept inside the viewport without elastic overshoot.
class ScrollRect : public Component {
public:
    Node* content = nullptr;
    Node* viewport = nullptr;  // the clipping rectangle; the node itself when null
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 60;
    Event<Vec2> onValueChanged;
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    void Drag(Vec2 deltaCanvasUnits);  // moves the content by a drag
    void Scroll(float wheelSteps);     // positive scrolls towards the top
    void EndDrag(Vec2 velocity);
    void Update() override;  // inertia and clamping
    // One frame of inertia and clamping over `deltaSeconds` of real time (what Update runs).
    void Advance(float deltaSeconds);
    // Keeps the content inside the viewport (no elastic overshoot); true when it moved it.
    bool Clamp();
    Vec2 Velocity() const { return _velocity; }
    bool IsDragging() const { return _dragging; }
    std::unique_ptr<Component> Clone(const CloneMap& m) const override;

private:
    Node* ViewNode() const { return viewport ? viewport : GetNode(); }
    Rect ContentBoundsInView() const;
    void MoveContent(Vec2 viewDelta);  // in the viewport's local units
    Vec2 NormalizedPosition() const;
    Vec2 _velocity;
    bool _dragging = false;
    Vec2 _lastReported;
    bool _hasReported = false;
};

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
public:
    Padding padding;
    TextAlign childAlignment = TextAlign::TopLeft;
    // Lays out the active children now.
    virtual void Rebuild() = 0;
    // Size the children need (for content that grows with its list).
    virtual Vec2 PreferredSize() const = 0;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void Rebuild() override;
    Vec2 PreferredSize() const override;
    std::unique_ptr<Component> Clone(const CloneMap&) const override { return std::make_unique<HorizontalLayoutGroup>(*this); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void Rebuild() override;
    Vec2 PreferredSize() const override;
    std::unique_ptr<Component> Clone(const CloneMap&) const override { return std::make_unique<VerticalLayoutGroup>(*this); }
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    void Rebuild() override;
    Vec2 PreferredSize() const override;
    std::unique_ptr<Component> Clone(const CloneMap&) const override { return std::make_unique<GridLayoutGroup>(*this); }
};

// Grows its node to the preferred size of its layout group (for list content).
class ContentSizeFitter : public Component {
public:
    bool fitHorizontal = false;
    bool fitVertical = true;
    std::unique_ptr<Component> Clone(const CloneMap&) const override { return std::make_unique<ContentSizeFitter>(*this); }
};

class AspectRatioFitter : public Component {
public:
    enum class Mode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    Mode mode = Mode::FitInParent;
    float aspectRatio = 1;  // width / height
    void Apply();
    std::unique_ptr<Component> Clone(const CloneMap&) const override { return std::make_unique<AspectRatioFitter>(*this); }
};

// A small state machine of animation clips driven by bool parameters.
// A clip animates its node over `length` seconds; its end calls `onEnd`.
class Animator : public Component {
public:
    struct Clip {
        std::string name;
        float length = 1;
        bool loop = false;
        // Sets the node's look for the clip time t in [0, length].
        std::function<void(Node& node, float t)> sample;
    };
    struct Transition {
        std::string from;  // empty: from any state
        std::string to;
        std::string parameter;
        bool value = true;
    };
    std::vector<Clip> clips;  // the first clip is the entry state
    std::vector<Transition> transitions;
    bool useUnscaledTime = false;
    Event<const std::string&> onClipEnd;  // raised with the clip's name when a non-looping clip ends

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void Play(const std::string& clipName);  // jumps to a state from its start
    const std::string& CurrentState() const { return _state; }
    float StateTime() const { return _time; }
    float ClipLength(const std::string& clipName) const;  // 0 when unknown
    void OnEnable() override;
    void Update() override;
    // One frame over `deltaSeconds` (what Update runs with the frame's game or real delta).
    void Advance(float deltaSeconds);
    std::unique_ptr<Component> Clone(const CloneMap&) const override;

private:
    void EvaluateTransitions();
    const Clip* FindClip(const std::string& name) const;
    void Sample();
    std::map<std::string, bool> _params;
    std::string _state;
    float _time = 0;
    bool _ended = false;
};

// Custom drawing parameters for an Image, read by the renderer's named effect.
// "GuideHole": a cover everywhere except a rounded hole at "_Center" (x, y relative to
// the canvas centre, canvas units) of size "_Width" x "_Height".
class Material : public Component {
public:
    std::string shader;
    std::map<std::string, Vec4> vectors;
    std::map<std::string, float> floats;
    void SetVector(const std::string& name, Vec4 v) { vectors[name] = v; }
    void SetFloat(const std::string& name, float v) { floats[name] = v; }
    Vec4 GetVector(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    std::unique_ptr<Component> Clone(const CloneMap&) const override { return std::make_unique<Material>(*this); }
};

// ------------------------------------------------------------------ scene

// Maps between canvas units (the 1080x1920 design canvas, origin bottom-left, y up)
// and screen pixels (origin bottom-left, y up) of the area the canvas is drawn in.
struct CanvasViewport {
    Vec2 canvasSize{1080, 1920};
    Rect pixelRect{0, 0, 1080, 1920};  // where the canvas lands on the screen, in pixels
    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    // Canvas units per screen pixel, per axis (canvas size / pixel rectangle size).
    Vec2 CanvasPerPixel() const;
};

// Owns the root canvas node; runs behaviours and layout each frame.
class Scene {
public:
    Scene();
    ~Scene();
    Node* Canvas() const { return _canvas.get(); }  // the root: canvasSize, tag "MainCanvas"
    CanvasViewport viewport;

    // Calls Awake/Start/Update of the active components.
    void UpdateBehaviours();
    // Runs layout groups, size fitters and aspect fitters (parents before children).
    void UpdateLayout();
    // Removes the nodes destroyed during the frame.
    void ReapDestroyed();

private:
    friend class Node;
    std::unique_ptr<Node> _canvas;
    bool _hasDestroyed = false;  // some node waits for ReapDestroyed
};

// Immediate layout of one subtree (layout groups and fitters), as a panel needs after
// filling a list in the same frame.
void ForceRebuildLayoutImmediate(Node* root);

// Camera point conversions through the canvas viewport.
Vec2 WorldToScreenPoint(const Node& anyNodeInScene, Vec2 world);
// Maps a screen point into `rect`'s local coordinates (relative to its pivot).
Vec2 ScreenPointToLocalPointInRectangle(const Node& rect, Vec2 screenPoint);
// Size in screen pixels of a node's world rectangle: the distance, per axis, between the
// screen points of its centre and of its centre plus its world size.
Vec2 ScreenSizeOfRect(const Node& node);

}  // namespace engine
