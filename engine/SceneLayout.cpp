// Automatic layout: rows, columns and grids of children, size fitters, and the per-frame
// layout pass of the scene.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "engine/Scene.h"

namespace engine {

namespace {

float& Axis(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Axis(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Alignment as fractions: x from left (0) to right (1), y from top (0) to bottom (1).
Vec2 AlignmentFractions(TextAlign a) {
    switch (a) {
        case TextAlign::TopLeft: return {0, 0};
        case TextAlign::Top: return {0.5f, 0};
        case TextAlign::TopRight: return {1, 0};
        case TextAlign::Left: return {0, 0.5f};
        case TextAlign::Center: return {0.5f, 0.5f};
        case TextAlign::Right: return {1, 0.5f};
        case TextAlign::BottomLeft: return {0, 1};
        case TextAlign::Bottom: return {0.5f, 1};
        case TextAlign::BottomRight: return {1, 1};
    }
    return {0, 0};
}

// The children a group lays out (active, not destroyed), in order. Groups are laid out
// every frame, so the usual few dozen are kept in place rather than on the heap.
class LayoutChildren {
public:
    explicit LayoutChildren(const Node& n) {
        const auto& children = n.Children();
        if (children.size() > kInPlace) _more.reserve(children.size());
        for (const auto& ch : children) {
            if (!ch->ActiveSelf() || ch->IsDestroyed()) continue;
            if (children.size() > kInPlace) _more.push_back(ch.get());
            else _inPlace[_size] = ch.get();
            ++_size;
        }
        _items = children.size() > kInPlace ? _more.data() : _inPlace.data();
    }
    LayoutChildren(const LayoutChildren&) = delete;
    LayoutChildren& operator=(const LayoutChildren&) = delete;
    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    Node* operator[](std::size_t i) const { return _items[i]; }
    Node* const* begin() const { return _items; }
    Node* const* end() const { return _items + _size; }

private:
    static constexpr std::size_t kInPlace = 48;
    std::array<Node*, kInPlace> _inPlace;
    std::vector<Node*> _more;
    Node** _items = nullptr;
    std::size_t _size = 0;
};

const LayoutGroup* ActiveGroup(const Node& n) {
    const LayoutGroup* g = n.GetComponent<LayoutGroup>();
    return g && g->enabled ? g : nullptr;
}

// Places a child by its parent's top-left corner: `offset` runs right and down from it.
void PlaceChild(Node& child, Vec2 offset, Vec2 size) {
    child.rect.anchorMin = {0, 1};
    child.rect.anchorMax = {0, 1};
    child.rect.sizeDelta = size;
    child.rect.anchoredPosition = {offset.x + size.x * child.rect.pivot.x, -(offset.y + size.y * (1 - child.rect.pivot.y))};
}

Vec2 PaddingStart(const Padding& p) { return {p.left, p.top}; }
Vec2 PaddingTotal(const Padding& p) { return {p.left + p.right, p.top + p.bottom}; }

// Size a child takes along an axis: an uncontrolled child keeps its own size; a controlled
// one gets what it asks for (what its own layout group needs, nothing for a plain child)
// plus its share of any expansion.
float ChildSize(const Node& child, int axis, bool controlled) {
    if (!controlled) return Axis(child.Size(), axis);
    if (const LayoutGroup* g = ActiveGroup(child)) return Axis(g->PreferredSize(), axis);
    return 0.f;
}

struct LineSpec {
    int axis;  // 0: a row (horizontal group), 1: a column (vertical group)
    bool controlAlong, controlAcross, expandAlong, expandAcross;
};

LineSpec SpecOf(const HorizontalOrVerticalLayoutGroup& g, int axis) {
    const bool cw = g.childControlWidth, ch = g.childControlHeight;
    const bool ew = g.childForceExpandWidth, eh = g.childForceExpandHeight;
    return axis == 0 ? LineSpec{0, cw, ch, ew, eh} : LineSpec{1, ch, cw, eh, ew};
}

Vec2 LinePreferred(const HorizontalOrVerticalLayoutGroup& g, const LineSpec& s) {
    const LayoutChildren kids(*g.GetNode());
    float along = 0, across = 0;
    for (Node* k : kids) {
        along += ChildSize(*k, s.axis, s.controlAlong);
        across = std::max(across, ChildSize(*k, 1 - s.axis, s.controlAcross));
    }
    if (!kids.empty()) along += g.spacing * static_cast<float>(kids.size() - 1);
    Vec2 out;
    Axis(out, s.axis) = along;
    Axis(out, 1 - s.axis) = across;
    return out + PaddingTotal(g.padding);
}

void LineRebuild(HorizontalOrVerticalLayoutGroup& g, const LineSpec& s) {
    Node* n = g.GetNode();
    if (!n) return;
    const LayoutChildren kids(*n);
    if (kids.empty()) return;
    const int a = s.axis, c = 1 - a;
    const Vec2 inner = n->Size() - PaddingTotal(g.padding);
    const Vec2 align = AlignmentFractions(g.childAlignment);

    std::array<float, 48> inPlace;
    std::vector<float> more(kids.size() > inPlace.size() ? kids.size() : 0);
    float* sizes = more.empty() ? inPlace.data() : more.data();
    float used = g.spacing * static_cast<float>(kids.size() - 1);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        sizes[i] = ChildSize(*kids[i], a, s.controlAlong);
        used += sizes[i];
    }
    const float extra = std::max(0.f, Axis(inner, a) - used);
    const float share = s.expandAlong ? extra / static_cast<float>(kids.size()) : 0.f;
    // Without expansion the whole line is aligned inside the free space.
    float pos = Axis(PaddingStart(g.padding), a) + (s.expandAlong ? 0.f : extra * Axis(align, a));

    for (size_t i = 0; i < kids.size(); ++i) {
        Node* k = kids[i];
        const float slot = sizes[i] + share;
        const float along = s.controlAlong ? slot : sizes[i];
        float across;
        if (s.controlAcross) across = s.expandAcross ? Axis(inner, c) : ChildSize(*k, c, true);
        else across = Axis(k->Size(), c);
        Vec2 offset, size;
        Axis(offset, a) = pos + (slot - along) * Axis(align, a);
        Axis(offset, c) = Axis(PaddingStart(g.padding), c) + (Axis(inner, c) - across) * Axis(align, c);
        Axis(size, a) = along;
        Axis(size, c) = across;
        PlaceChild(*k, offset, size);
        pos += slot + g.spacing;
    }
}

}  // namespace

void HorizontalLayoutGroup::Rebuild() { LineRebuild(*this, SpecOf(*this, 0)); }
Vec2 HorizontalLayoutGroup::PreferredSize() const { return LinePreferred(*this, SpecOf(*this, 0)); }
void VerticalLayoutGroup::Rebuild() { LineRebuild(*this, SpecOf(*this, 1)); }
Vec2 VerticalLayoutGroup::PreferredSize() const { return LinePreferred(*this, SpecOf(*this, 1)); }

// ------------------------------------------------------------------ grid

namespace {
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

// Cells that fit along an axis of the available size (at least one).
int FitCount(float available, float cell, float spacing) {
    if (cell + spacing <= 0) return 1;
    return std::max(1, static_cast<int>(std::floor((available + spacing + 0.001f) / (cell + spacing))));
}
}  // namespace

GridLayoutGroup::Inputs GridLayoutGroup::InputsNow(Vec2 size) const {
    Inputs in{};  // zeroed first, padding bytes too, for the comparison by bits
    in.size = size;
    in.cellSize = cellSize;
    in.spacing = spacing;
    in.padding = padding;
    in.childAlignment = childAlignment;
    in.startCorner = startCorner;
    in.startAxis = startAxis;
    in.constraint = constraint;
    in.constraintCount = constraintCount;
    return in;
}

namespace {
// The fields of a rectangle a grid writes lie first in it, one after the other, and are
// compared and kept as one block.
constexpr std::size_t kPlacedBytes = offsetof(RectTransform, sizeDelta) + sizeof(Vec2);
static_assert(offsetof(RectTransform, anchorMin) == 0 && kPlacedBytes == 5 * sizeof(Vec2));
}  // namespace

// The same inputs place a child with the same pivot where they placed one before: when
// the same children still stand exactly there, a rebuild would change nothing.
bool GridLayoutGroup::StillPlaced(const Node& n, const Inputs& inputs) const {
    static_assert(sizeof(Placed::rect) == kPlacedBytes);
    if (!_hasLast || std::memcmp(&inputs, &_last, sizeof(Inputs)) != 0) return false;
    std::size_t i = 0;
    for (const auto& ch : n.Children()) {
        if (!ch->ActiveSelf() || ch->IsDestroyed()) continue;
        if (i == _placed.size()) return false;
        const Placed& p = _placed[i++];
        if (p.node != ch.get() || std::memcmp(&ch->rect, &p.rect, kPlacedBytes) != 0) return false;
    }
    return i == _placed.size();
}

void GridLayoutGroup::Rebuild() {
    Node* n = GetNode();
    if (!n) return;
    const Vec2 nodeSize = n->Size();
    const Inputs inputs = InputsNow(nodeSize);
    if (StillPlaced(*n, inputs)) return;
    const LayoutChildren kids(*n);
    const int count = static_cast<int>(kids.size());
    if (count == 0) return;
    std::memcpy(&_last, &inputs, sizeof(Inputs));
    _hasLast = true;
    _placed.resize(kids.size());
    const Vec2 inner = nodeSize - PaddingTotal(padding);

    int cols, rows;
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        rows = CeilDiv(count, cols);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = CeilDiv(count, rows);
    } else {
        cols = FitCount(inner.x, cellSize.x, spacing.x);
        rows = FitCount(inner.y, cellSize.y, spacing.y);
    }

    int perLine, usedCols, usedRows;
    if (startAxis == Axis::Horizontal) {
        perLine = cols;
        usedCols = std::clamp(cols, 1, count);
        usedRows = std::clamp(rows, 1, CeilDiv(count, perLine));
    } else {
        perLine = rows;
        usedRows = std::clamp(rows, 1, count);
        usedCols = std::clamp(cols, 1, CeilDiv(count, perLine));
    }

    const Vec2 required{usedCols * cellSize.x + (usedCols - 1) * spacing.x,
                        usedRows * cellSize.y + (usedRows - 1) * spacing.y};
    const Vec2 align = AlignmentFractions(childAlignment);
    const Vec2 start = PaddingStart(padding) + (inner - required) * align;
    const bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool bottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

    // The cell of child i: `along` steps through a line, `line` counts the lines.
    int along = 0, line = 0;
    for (int i = 0; i < count; ++i) {
        int x = startAxis == Axis::Horizontal ? along : line;
        int y = startAxis == Axis::Horizontal ? line : along;
        if (right) x = usedCols - 1 - x;
        if (bottom) y = usedRows - 1 - y;
        Vec2 offset{start.x + (cellSize.x + spacing.x) * static_cast<float>(x),
                    start.y + (cellSize.y + spacing.y) * static_cast<float>(y)};
        Node& child = *kids[static_cast<size_t>(i)];
        PlaceChild(child, offset, cellSize);
        Placed& placed = _placed[static_cast<size_t>(i)];
        placed.node = &child;
        const RectTransform& r = child.rect;
        placed.rect = {r.anchorMin, r.anchorMax, r.pivot, r.anchoredPosition, r.sizeDelta};
        if (++along == perLine) along = 0, ++line;
    }
}

Vec2 GridLayoutGroup::PreferredSize() const {
    const Node* n = GetNode();
    int count = 0;
    if (n)
        for (const auto& ch : n->Children()) count += ch->ActiveSelf() && !ch->IsDestroyed();
    int cols, rows;
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        rows = CeilDiv(count, cols);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = CeilDiv(count, rows);
    } else {
        // A free grid keeps the width it has and grows downwards.
        const float width = n ? n->Size().x - padding.left - padding.right : 0;
        cols = FitCount(width, cellSize.x, spacing.x);
        rows = CeilDiv(count, cols);
    }
    cols = std::max(cols, count > 0 ? 1 : 0);
    Vec2 size{cols * cellSize.x + std::max(0, cols - 1) * spacing.x, rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
    return size + PaddingTotal(padding);
}

// ------------------------------------------------------------------ layout pass

namespace {
enum LayoutKind : unsigned char { kAspectFitter = 1, kSizeFitter = 2, kGroup = 4 };

Scene::LayoutStep StepOf(Node& n) {
    Scene::LayoutStep step;
    step.node = &n;
    if (n.LayoutKinds() & kAspectFitter) step.aspectFitters = true;
    if (n.LayoutKinds() & kSizeFitter) step.fitter = n.GetComponent<ContentSizeFitter>();
    if (n.LayoutKinds() & (kGroup | kSizeFitter)) step.group = n.GetComponent<LayoutGroup>();
    return step;
}

// The node's own fitters and group, before its children are laid out.
void LayoutOne(const Scene::LayoutStep& step) {
    Node& n = *step.node;
    if (step.aspectFitters) {
        for (const auto& c : n.Components()) {
            if (!c->enabled) continue;
            if (auto* f = dynamic_cast<AspectRatioFitter*>(c.get())) f->Apply();
        }
    }
    LayoutGroup* g = step.group && step.group->enabled ? step.group : nullptr;
    if (ContentSizeFitter* fit = step.fitter; fit && fit->enabled && g) {
        Vec2 want = g->PreferredSize(), size = n.Size();
        n.SetSize({fit->fitHorizontal ? want.x : size.x, fit->fitVertical ? want.y : size.y});
    }
    if ((n.LayoutKinds() & kGroup) && g) g->Rebuild();
}

void LayoutNode(Node& n) {
    if (!n.ActiveSelf() || n.IsDestroyed()) return;
    LayoutOne(StepOf(n));
    for (const auto& ch : n.Children()) LayoutNode(*ch);
}

// The active nodes that have a layout component, in the order the pass visits them.
void CollectLayoutNodes(Node& n, std::vector<Scene::LayoutStep>& out) {
    if (!n.ActiveSelf() || n.IsDestroyed() || !n.HasLayoutBelow()) return;
    if (n.LayoutKinds()) out.push_back(StepOf(n));
    for (const auto& ch : n.Children()) CollectLayoutNodes(*ch, out);
}
}  // namespace

unsigned char LayoutKindOf(const Component* c) {
    if (dynamic_cast<const AspectRatioFitter*>(c)) return kAspectFitter;
    if (dynamic_cast<const ContentSizeFitter*>(c)) return kSizeFitter;
    if (dynamic_cast<const LayoutGroup*>(c)) return kGroup;
    return 0;
}

void Scene::UpdateLayout() {
    _canvas->rect.sizeDelta = viewport.canvasSize;
    // Laying out moves rectangles only, never the tree: the nodes to visit, and their
    // layout components, are listed again only when the tree moved.
    if (_layoutVersion != Node::LayoutVersion()) {
        _layoutNodes.clear();
        CollectLayoutNodes(*_canvas, _layoutNodes);
        _layoutVersion = Node::LayoutVersion();
    }
    for (const LayoutStep& step : _layoutNodes) LayoutOne(step);
}

void ForceRebuildLayoutImmediate(Node* root) {
    if (!root) throw std::invalid_argument("ForceRebuildLayoutImmediate: null node");
    LayoutNode(*root);
}

}  // namespace engine
