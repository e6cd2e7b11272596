// Node hierarchy, activation, rectangles, cloning and destruction; the scene that owns
// the canvas and runs behaviours each frame.
#include "engine/Scene.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

// ------------------------------------------------------------------ clone map

Node* CloneMap::Remap(const Node* n) const {
    if (!n) return nullptr;
    auto it = _map.find(n);
    return it != _map.end() ? it->second : const_cast<Node*>(n);
}

// ------------------------------------------------------------------ freed listeners

namespace {
struct FreedListener {
    int id;
    std::function<void(const Node*)> fn;
};
std::vector<FreedListener>& FreedListeners() {
    static std::vector<FreedListener> listeners;
    return listeners;
}
int g_nextFreedListenerId = 1;
}  // namespace

int Node::AddFreedListener(std::function<void(const Node*)> listener) {
    if (!listener) throw std::invalid_argument("Node::AddFreedListener: empty listener");
    int id = g_nextFreedListenerId++;
    FreedListeners().push_back({id, std::move(listener)});
    return id;
}

void Node::RemoveFreedListener(int id) {
    auto& ls = FreedListeners();
    ls.erase(std::remove_if(ls.begin(), ls.end(), [id](const FreedListener& l) { return l.id == id; }), ls.end());
}

// ------------------------------------------------------------------ node: hierarchy

namespace {
// Counts every change to which nodes are in a tree, their order, whether they are active
// or destroyed and which components they have: lists built from a tree stay good while
// it has not moved. The two narrower counts move only with a change to a subtree that
// holds components of the frame loop, or layout components: the lists of those stay good
// while a picture or a text comes and goes.
std::uint64_t g_treeVersion = 1;
std::uint64_t g_frameLoopVersion = 1;
std::uint64_t g_layoutVersion = 1;
void TreeChanged(int frameLoop, int layout) {
    ++g_treeVersion;
    if (frameLoop) ++g_frameLoopVersion;
    if (layout) ++g_layoutVersion;
}
}  // namespace

std::uint64_t Node::TreeVersion() { return g_treeVersion; }
std::uint64_t Node::FrameLoopVersion() { return g_frameLoopVersion; }
std::uint64_t Node::LayoutVersion() { return g_layoutVersion; }

void Node::TreeChangedBelow() const { TreeChanged(_frameLoopBelow, _layoutBelow); }

Node::Node(std::string name) : _name(std::move(name)) {}

Node::~Node() {
    TreeChangedBelow();
    // Children go first (deepest first), then this node's components.
    _children.clear();
    // By index: a listener may remove itself (its owner going away) while being told.
    auto& listeners = FreedListeners();
    for (size_t i = 0; i < listeners.size(); ++i) listeners[i].fn(this);
    _components.clear();
}

Node* Node::Child(int index) const {
    if (index < 0 || index >= ChildCount())
        throw std::out_of_range("Node::Child: index " + std::to_string(index) + " out of range in '" + _name + "'");
    return _children[static_cast<size_t>(index)].get();
}

int Node::SiblingIndex() const {
    if (!_parent) return 0;
    const auto& sib = _parent->_children;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

void Node::SetAsLastSibling() {
    if (_parent) SetSiblingIndex(_parent->ChildCount() - 1);
}

void Node::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& sib = _parent->_children;
    int from = SiblingIndex();
    int to = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (from == to) return;
    TreeChangedBelow();
    auto self = std::move(sib[static_cast<size_t>(from)]);
    sib.erase(sib.begin() + from);
    sib.insert(sib.begin() + to, std::move(self));
}

Node* Node::AddChild(std::string name) {
    TreeChanged(0, 0);  // a node without components: no list of components changes
    auto child = std::make_unique<Node>(std::move(name));
    child->_parent = this;
    Node* raw = child.get();
    _children.push_back(std::move(child));
    return raw;
}

void Node::SetParent(Node* newParent) {
    if (!newParent) throw std::invalid_argument("Node::SetParent: null parent for '" + _name + "'");
    if (newParent == this || newParent->IsDescendantOf(this))
        throw std::invalid_argument("Node::SetParent: '" + _name + "' cannot go under itself");
    if (!_parent) throw std::logic_error("Node::SetParent: '" + _name + "' is a root owned elsewhere");
    if (newParent == _parent) {
        SetAsLastSibling();
        return;
    }
    const bool wasActive = ActiveInHierarchy();
    TreeChangedBelow();
    auto& sib = _parent->_children;
    auto it = std::find_if(sib.begin(), sib.end(), [this](const std::unique_ptr<Node>& p) { return p.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    sib.erase(it);
    _parent->CountBelow(-_frameLoopBelow, -_layoutBelow);
    _parent = newParent;
    newParent->_children.push_back(std::move(self));
    newParent->CountBelow(_frameLoopBelow, _layoutBelow);
    if (_destroyed || _reapBelow) {
        MarkReapBelow();
        if (Scene* s = GetScene()) s->_hasDestroyed = true;
    }
    if (ActiveInHierarchy() != wasActive) Deliver(this, !wasActive);
}

namespace {
Node* FindIn(const Node& from, std::string_view name) {
    for (const auto& ch : from.Children()) {
        if (ch->IsDestroyed()) continue;
        if (ch->Name() == name) return ch.get();
        if (Node* n = FindIn(*ch, name)) return n;
    }
    return nullptr;
}

// Depth-first search for the steps [i..] below `from`, trying every match of step i.
Node* FindSteps(const Node& from, const std::vector<std::string_view>& steps, size_t i) {
    for (const auto& ch : from.Children()) {
        if (ch->IsDestroyed()) continue;
        if (ch->Name() == steps[i]) {
            if (i + 1 == steps.size()) return ch.get();
            if (Node* n = FindSteps(*ch, steps, i + 1)) return n;
        }
        if (Node* n = FindSteps(*ch, steps, i)) return n;
    }
    return nullptr;
}
}  // namespace

Node* Node::Find(std::string_view name) const { return FindIn(*this, name); }

Node* Node::FindPath(std::string_view path) const {
    std::vector<std::string_view> steps;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) steps.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    if (steps.empty()) return nullptr;
    return FindSteps(*this, steps, 0);
}

Node* Node::Root() {
    Node* n = this;
    while (n->_parent) n = n->_parent;
    return n;
}

bool Node::IsDescendantOf(const Node* ancestor) const {
    if (!ancestor) return false;
    for (const Node* n = _parent; n; n = n->_parent)
        if (n == ancestor) return true;
    return false;
}

Scene* Node::GetScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    return n->_scene;
}

// ------------------------------------------------------------------ node: activation

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->_parent)
        if (!n->_activeSelf || n->_destroyed) return false;
    return true;
}

void Node::SetActive(bool active) {
    if (_activeSelf == active) return;
    const bool was = ActiveInHierarchy();
    TreeChangedBelow();
    _activeSelf = active;
    if (ActiveInHierarchy() != was) Deliver(this, !was);
}

void Node::PropagateActive(bool nowActive) { Deliver(this, nowActive); }

// Brings the components of the subtree in line with `active`, depth first, pre-order.
// Callbacks may change the tree; every step re-checks the live state before calling.
void Node::Deliver(Node* node, bool active) {
    if (node->ActiveInHierarchy() != active) return;
    for (size_t i = 0; i < node->_components.size(); ++i) {
        if (node->ActiveInHierarchy() != active) return;
        Component* c = node->_components[i].get();
        if (active) {
            if (!c->_awoken) {
                c->_awoken = true;
                c->Awake();
                if (node->ActiveInHierarchy() != active) return;
            }
            if (c->enabled && !c->_live) {
                c->_live = true;
                c->OnEnable();
            }
        } else if (c->_live) {
            c->_live = false;
            c->OnDisable();
        }
    }
    // Snapshot: callbacks may add, move or reorder children.
    std::vector<Node*> children;
    children.reserve(node->_children.size());
    for (auto& ch : node->_children) children.push_back(ch.get());
    for (Node* ch : children) {
        if (ch->_parent != node) continue;
        if (!ch->_activeSelf) continue;  // its subtree did not change
        Deliver(ch, active);
    }
}

void Node::AttachComponent(std::unique_ptr<Component> c) {
    if (!c) throw std::invalid_argument("Node::AttachComponent: null component on '" + _name + "'");
    if (c->_node) throw std::invalid_argument("Node::AttachComponent: component already attached");
    c->_node = this;
    Component* raw = c.get();
    TreeChanged(raw->_idleEachFrame ? 0 : 1, LayoutKindOf(raw) != 0 ? 1 : 0);
    const bool hadLayout = _layoutKinds != 0;
    _layoutKinds |= LayoutKindOf(raw);
    _hitKinds |= raw->_hitKind;
    _components.push_back(std::move(c));
    CountBelow(raw->_idleEachFrame ? 0 : 1, !hadLayout && _layoutKinds != 0 ? 1 : 0);
    if (ActiveInHierarchy()) {
        raw->_awoken = true;
        raw->Awake();
        if (ActiveInHierarchy() && raw->enabled && !raw->_live) {
            raw->_live = true;
            raw->OnEnable();
        }
    }
}

// ------------------------------------------------------------------ node: clone and destroy

Node* Node::Clone(Node* parent) const {
    if (!parent) throw std::invalid_argument("Node::Clone: null parent for '" + _name + "'");
    CloneMap map;
    // Pass 1: the nodes, built detached so that no callback runs on a half-made copy.
    auto copy = std::make_unique<Node>(_name);
    map.Add(this, copy.get());
    copy->tag = tag;
    copy->rect = rect;
    copy->_activeSelf = _activeSelf;
    for (const auto& ch : _children)
        if (!ch->_destroyed) ch->CloneInto(copy.get(), map);
    // Pass 2: components, with references inside the subtree remapped to the copies.
    copy->CloneComponents(*this, map);
    Node* raw = copy.get();
    copy->_parent = parent;
    raw->TreeChangedBelow();
    parent->_children.push_back(std::move(copy));
    parent->CountBelow(raw->_frameLoopBelow, raw->_layoutBelow);
    if (raw->ActiveInHierarchy()) Deliver(raw, true);
    return raw;
}

Node* Node::CloneInto(Node* parent, CloneMap& map) const {
    auto copy = std::make_unique<Node>(_name);
    Node* raw = copy.get();
    map.Add(this, raw);
    copy->tag = tag;
    copy->rect = rect;
    copy->_activeSelf = _activeSelf;
    copy->_parent = parent;
    parent->_children.push_back(std::move(copy));
    for (const auto& ch : _children)
        if (!ch->_destroyed) ch->CloneInto(raw, map);
    return raw;
}

void Node::CloneComponents(const Node& from, CloneMap& map) {
    for (const auto& c : from._components) {
        auto copy = c->Clone(map);
        if (!copy) continue;
        copy->_node = this;
        copy->enabled = c->enabled;
        copy->_awoken = copy->_started = copy->_live = false;
        _layoutKinds |= LayoutKindOf(copy.get());
        _hitKinds |= copy->_hitKind;
        if (!copy->_idleEachFrame) ++_frameLoopBelow;
        _components.push_back(std::move(copy));
    }
    if (_layoutKinds) ++_layoutBelow;
    // The copy is still detached: its counts are summed here, and go to its new
    // ancestors when it is attached.
    size_t j = 0;
    for (const auto& ch : from._children) {
        if (ch->_destroyed) continue;
        Node& child = *_children[j++];
        child.CloneComponents(*ch, map);
        _frameLoopBelow += child._frameLoopBelow;
        _layoutBelow += child._layoutBelow;
    }
}

void Node::CallOnDestroy() {
    for (auto& c : _components)
        if (c->_awoken) c->OnDestroy();
    for (auto& ch : _children) ch->CallOnDestroy();
}

void Node::Destroy() {
    if (_destroyed) return;
    const bool wasActive = ActiveInHierarchy();
    TreeChangedBelow();
    _destroyed = true;
    if (wasActive) {
        // Deliver OnDisable as if the node had been switched off.
        _destroyed = false;
        const bool self = _activeSelf;
        _activeSelf = false;
        Deliver(this, false);
        _activeSelf = self;
        _destroyed = true;
    }
    CallOnDestroy();
    if (!_parent) {
        if (_scene) throw std::logic_error("Node::Destroy: the canvas root cannot be destroyed");
        return;  // a standalone root: its owner frees it
    }
    if (Scene* s = GetScene()) {
        s->_hasDestroyed = true;
        MarkReapBelow();
        return;
    }
    // Not in a scene: free at once.
    auto& sib = _parent->_children;
    auto it = std::find_if(sib.begin(), sib.end(), [this](const std::unique_ptr<Node>& p) { return p.get() == this; });
    if (it == sib.end()) return;
    _parent->CountBelow(-_frameLoopBelow, -_layoutBelow);
    sib.erase(it);  // frees this node: nothing may follow
}

void Node::CountBelow(int frameLoop, int layout) {
    if (frameLoop == 0 && layout == 0) return;
    for (Node* n = this; n; n = n->_parent) {
        n->_frameLoopBelow += frameLoop;
        n->_layoutBelow += layout;
    }
}

void Node::MarkReapBelow() {
    // An ancestor already marked has its own ancestors marked too, or is yet to be reached
    // by the walk under way.
    for (Node* p = _parent; p && !p->_reapBelow; p = p->_parent) p->_reapBelow = true;
}

void Node::ReapDestroyed() {
    _reapBelow = false;
    auto& ch = _children;
    // Take the destroyed children out before freeing them, so the tree stays consistent
    // for listeners that look at it while nodes are freed.
    std::vector<std::unique_ptr<Node>> dead;
    for (auto it = ch.begin(); it != ch.end();) {
        if ((*it)->_destroyed) {
            (*it)->TreeChangedBelow();
            CountBelow(-(*it)->_frameLoopBelow, -(*it)->_layoutBelow);
            dead.push_back(std::move(*it));
            it = ch.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& n : ch)
        if (n->_reapBelow) n->ReapDestroyed();
    dead.clear();
}

// ------------------------------------------------------------------ node: rectangle

namespace {
Rect ParentRect(const Node& n) {
    return n.Parent() ? n.Parent()->LocalRect() : Rect{};
}
}  // namespace

void Node::Stretch() {
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    rect.anchoredPosition = {0, 0};
}

void Node::SetSize(Vec2 size) {
    Rect p = ParentRect(*this);
    rect.sizeDelta = size - p.Size() * (rect.anchorMax - rect.anchorMin);
}

Vec2 Node::Size() const {
    // Anchors that meet on both axes take nothing from the parent's size (the same sum
    // with a zero span), so the walk up to the canvas is left out.
    if (rect.anchorMax == rect.anchorMin) return rect.sizeDelta + Vec2{0, 0};
    return SizeIn(ParentRect(*this));
}

Vec2 Node::SizeIn(const Rect& parentRect) const {
    if (rect.anchorMax == rect.anchorMin) return rect.sizeDelta + Vec2{0, 0};
    return rect.sizeDelta + parentRect.Size() * (rect.anchorMax - rect.anchorMin);
}

Rect Node::LocalRect() const {
    Vec2 s = Size();
    return {-s.x * rect.pivot.x, -s.y * rect.pivot.y, s.x, s.y};
}

Rect Node::LocalRectIn(const Rect& parentRect) const {
    Vec2 s = SizeIn(parentRect);
    return {-s.x * rect.pivot.x, -s.y * rect.pivot.y, s.x, s.y};
}

Vec2 Node::LocalPosition() const { return LocalPositionIn(ParentRect(*this)); }

Vec2 Node::LocalPositionIn(const Rect& parentRect) const {
    const Rect& p = parentRect;
    Vec2 refMin = p.Min() + p.Size() * rect.anchorMin;
    Vec2 refMax = p.Min() + p.Size() * rect.anchorMax;
    return refMin + (refMax - refMin) * rect.pivot + rect.anchoredPosition;
}

void Node::SetLocalPosition(Vec2 p) { rect.anchoredPosition += p - LocalPosition(); }

Affine Node::LocalToWorld() const {
    Affine local = Affine::Translate(LocalPosition()) * Affine::RotateDegrees(rect.rotationZ) *
                   Affine::Scale({rect.localScale.x, rect.localScale.y});
    return _parent ? _parent->LocalToWorld() * local : local;
}

void Node::WorldCorners(Vec2 out[4]) const {
    Affine m = LocalToWorld();
    Rect r = LocalRect();
    out[0] = m.Apply({r.x, r.y});
    out[1] = m.Apply({r.x, r.y + r.h});
    out[2] = m.Apply({r.x + r.w, r.y + r.h});
    out[3] = m.Apply({r.x + r.w, r.y});
}

Vec2 Node::WorldPosition() const { return LocalToWorld().Apply({0, 0}); }

void Node::SetWorldPosition(Vec2 p) {
    SetLocalPosition(_parent ? _parent->WorldToLocal().Apply(p) : p);
}

Rect Node::WorldRect() const {
    Vec2 c[4];
    WorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// ------------------------------------------------------------------ viewport

Vec2 CanvasViewport::WorldToScreen(Vec2 world) const {
    if (canvasSize.x == 0 || canvasSize.y == 0) return pixelRect.Min();
    return pixelRect.Min() + Vec2{world.x * pixelRect.w / canvasSize.x, world.y * pixelRect.h / canvasSize.y};
}

Vec2 CanvasViewport::ScreenToWorld(Vec2 screen) const {
    if (pixelRect.w == 0 || pixelRect.h == 0) return {0, 0};
    Vec2 d = screen - pixelRect.Min();
    return {d.x * canvasSize.x / pixelRect.w, d.y * canvasSize.y / pixelRect.h};
}

Vec2 CanvasViewport::CanvasPerPixel() const {
    return {pixelRect.w != 0 ? canvasSize.x / pixelRect.w : 0, pixelRect.h != 0 ? canvasSize.y / pixelRect.h : 0};
}

namespace {
const CanvasViewport& ViewportOf(const Node& n) {
    static const CanvasViewport identity{};
    const Scene* s = n.GetScene();
    return s ? s->viewport : identity;
}
}  // namespace

Vec2 WorldToScreenPoint(const Node& anyNodeInScene, Vec2 world) {
    return ViewportOf(anyNodeInScene).WorldToScreen(world);
}

Vec2 ScreenPointToLocalPointInRectangle(const Node& rect, Vec2 screenPoint) {
    Vec2 world = ViewportOf(rect).ScreenToWorld(screenPoint);
    return rect.WorldToLocal().Apply(world);
}

Vec2 ScreenSizeOfRect(const Node& node) {
    Vec2 c[4];
    node.WorldCorners(c);
    Vec2 size = c[2] - c[0];
    Vec2 centre = c[0] + size * 0.5f;
    Vec2 a = WorldToScreenPoint(node, centre);
    Vec2 b = WorldToScreenPoint(node, centre + size);
    return {std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// ------------------------------------------------------------------ scene

Scene::Scene() : _canvas(std::make_unique<Node>("Canvas")) {
    _canvas->tag = "MainCanvas";
    _canvas->_scene = this;
    _canvas->rect.pivot = {0, 0};
    _canvas->rect.anchorMin = {0, 0};
    _canvas->rect.anchorMax = {0, 0};
    _canvas->rect.anchoredPosition = {0, 0};
    _canvas->rect.sizeDelta = viewport.canvasSize;
}

Scene::~Scene() {
    // Free the tree while the scene still exists: components may look at it as they go.
    _canvas.reset();
}

void Scene::CollectBehaviours(Node& n) {
    if (!n.ActiveSelf() || n.IsDestroyed() || n._frameLoopBelow == 0) return;
    for (auto& c : n.Components()) {
        if (c->_idleEachFrame) continue;
        _behaviours.emplace_back(&n, c.get());
        if (!c->_started) _unstarted.emplace_back(&n, c.get());
    }
    for (auto& ch : n.Children()) CollectBehaviours(*ch);
}

void Scene::UpdateBehaviours() {
    _canvas->rect.sizeDelta = viewport.canvasSize;
    // The list of every active node's components is made again only when the tree moved
    // since it was made; it keeps its room from frame to frame.
    std::vector<std::pair<Node*, Component*>>& list = _behaviours;
    if (_behavioursVersion != Node::FrameLoopVersion()) {
        list.clear();
        _unstarted.clear();
        CollectBehaviours(*_canvas);
        _behavioursVersion = Node::FrameLoopVersion();
    }
    _treeSeen = Node::TreeVersion();
    const std::uint64_t listed = _behavioursVersion;
    // Nodes destroyed during the loop stay in memory until ReapDestroyed, so the pointers
    // in the snapshot remain valid; each step re-checks that the component still runs
    // (every listed node is active while the tree has not moved since the list was made).
    // `enabled` is a plain field: a component switched on or off since the last frame gets
    // its OnEnable or OnDisable here.
    auto active = [listed](Node* n) { return Node::FrameLoopVersion() == listed || n->ActiveInHierarchy(); };
    auto runs = [&active](Node* n, Component* c) {
        if (!c->_awoken || !active(n)) return false;
        if (c->enabled != c->_live) {
            c->_live = c->enabled;
            if (c->_live) c->OnEnable();
            else c->OnDisable();
        }
        return c->enabled && c->_live && active(n);
    };
    // Starts first, for those not started when the list was made (the rest have been).
    bool waiting = false;
    for (auto& [n, c] : _unstarted) {
        if (!c->_started && runs(n, c)) {
            c->_started = true;
            c->Start();
        }
        waiting = waiting || !c->_started;
    }
    if (!waiting) _unstarted.clear();
    for (auto& [n, c] : list) {
        // Asleep, its Update would do nothing: only a switch on or off is delivered.
        if (c->_asleep && c->enabled == c->_live) continue;
        if (c->_started && runs(n, c)) c->Update();
    }
}

bool Scene::WantsFrames() const {
    if (_treeSeen != Node::TreeVersion()) return true;
    // Every listed component's node is active while the tree is as it was when listed.
    for (const auto& [n, c] : _unstarted)
        if (!c->_started && c->enabled) return true;
    for (const auto& [n, c] : _behaviours)
        if (c->enabled != c->_live || (c->enabled && c->WantsFrames())) return true;
    return false;
}

void Scene::ReapDestroyed() {
    if (!_hasDestroyed) return;
    _hasDestroyed = false;
    _canvas->ReapDestroyed();
}

}  // namespace engine
