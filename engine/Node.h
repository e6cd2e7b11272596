// Scene nodes: a named tree of rectangles laid out like a phone UI (anchors, pivot,
// size), each carrying components that draw, react or run game code.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// What hit-testing looks for on a node, as bits: a graphic that may catch touches, a fade
// group that may stop them, a mask that clips them.
enum HitKind : unsigned char { kHitGraphic = 1, kHitFadeGroup = 2, kHitMask = 4 };

class Component {
public:
    virtual ~Component() = default;
    Node* GetNode() const { return _node; }
    // Which HitKind this component is (each set by its kind's constructor), 0 for none.
    unsigned char HitKind() const { return _hitKind; }
    // A copy for a cloned node; nullptr when the component is not copied with templates.
    virtual std::unique_ptr<Component> Clone(const CloneMap&) const { return nullptr; }
    // Called when the node becomes active in the hierarchy, and when it stops being so.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Called once, the first time the node is active in the hierarchy (before OnEnable).
    virtual void Awake() {}
    // Called once before the first Update.
    virtual void Start() {}
    // Called every frame while the node is active in the hierarchy. A kind without an
    // Update of its own is passed by from its first frame on (see SleepUpdates).
    virtual void Update() { SleepUpdates(); }
    virtual void OnDestroy() {}
    // Whether the frame loop must keep running frames while this component runs: true for
    // any whose Update changes the game or its look (the safe answer, and the default). A
    // kind with nothing to do between frames says false, so that a still screen lets the
    // window rest; its tweens and routines ask for frames on their own.
    virtual bool WantsFrames() const { return true; }

    bool enabled = true;

protected:
    // For a kind with no Start, Update, OnEnable or OnDisable, called from its
    // constructor (as the engine's pictures, texts, buttons and layout parts do): the frame
    // loop then leaves it out instead of visiting every one of them every frame. A kind
    // made from one of those is left out too.
    void LeaveOutOfFrameLoop() { _idleEachFrame = true; }
    // For a kind whose Update has nothing to do until something it is told wakes it (an
    // animation that has ended and waits for a parameter): the frame loop passes it by
    // without calling Update, still telling it when it is switched on or off, until
    // WakeUpdates. One woken during the frame loop, before the loop reaches it, runs that
    // same frame.
    void SleepUpdates() { _asleep = true; }
    void WakeUpdates() { _asleep = false; }
    void SetHitKind(unsigned char kind) { _hitKind = kind; }

private:
    friend class Node;
    friend class Scene;
    Node* _node = nullptr;
    bool _awoken = false;
    bool _started = false;
    bool _live = false;  // OnEnable delivered and not yet matched by OnDisable
    bool _idleEachFrame = false;  // left out of the frame loop
    bool _asleep = false;         // passed by in the frame loop until woken
    unsigned char _hitKind = 0;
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
    // The same three for a parent whose LocalRect() is `parentRect`, for walks down a
    // tree that have it at hand (the others ask the parent, which asks its own).
    Vec2 SizeIn(const Rect& parentRect) const;
    Rect LocalRectIn(const Rect& parentRect) const;
    Vec2 LocalPositionIn(const Rect& parentRect) const;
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
    // The layout kinds of its components (LayoutKindOf bits), for the layout pass.
    unsigned char LayoutKinds() const { return _layoutKinds; }
    // Whether this node or one below it has a layout component.
    bool HasLayoutBelow() const { return _layoutBelow > 0; }
    // The HitKind bits of its components, for hit-testing.
    unsigned char HitKinds() const { return _hitKinds; }
    // Grows with every change to any tree's nodes, their order, activity or components.
    static std::uint64_t TreeVersion();
    // Grow with those changes that may touch a component of the frame loop, or a layout
    // component: those made to a subtree that holds one.
    static std::uint64_t FrameLoopVersion();
    static std::uint64_t LayoutVersion();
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
    void MarkReapBelow();
    // Adds to the counts below of this node and every ancestor.
    void CountBelow(int frameLoop, int layout);
    // Counts a change to this subtree in the tree versions.
    void TreeChangedBelow() const;
    Node* CloneInto(Node* parent, CloneMap& map) const;
    void CloneComponents(const Node& from, CloneMap& map);

    std::string _name;
    Node* _parent = nullptr;
    Scene* _scene = nullptr;  // set on roots owned by a scene
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _destroyed = false;
    // A destroyed node lies below, waiting to be freed at the end of the frame; set on
    // every ancestor of one, so the end of the frame walks only down to those.
    bool _reapBelow = false;
    // Which kinds of layout component the node has (see LayoutKindOf), so the layout pass
    // asks only the nodes that have one.
    unsigned char _layoutKinds = 0;
    unsigned char _hitKinds = 0;  // likewise, their HitKind bits
    // In this node and everything below it: the components in the frame loop, and the nodes
    // with a layout component; the lists of those are made again without a look into a
    // subtree that holds none.
    int _frameLoopBelow = 0;
    int _layoutBelow = 0;
};

// The layout kind bit of a component (aspect fitter, size fitter, layout group), or 0.
unsigned char LayoutKindOf(const Component* c);

template <class T>
T* CloneMap::RemapComponent(const T* c) const {
    if (!c) return nullptr;
    Node* n = Remap(c->GetNode());
    return n ? n->template GetComponent<T>() : nullptr;
}

// How content sits inside a rectangle (texts, layout groups).
enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

}  // namespace engine
