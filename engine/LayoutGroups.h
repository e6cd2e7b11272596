// Automatic placement of children: rows, columns and grids, and fitters that size a
// node to its content or to an aspect ratio.
#pragma once
#include <memory>
#include <vector>

#include "engine/Node.h"

namespace engine {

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

protected:
    LayoutGroup() { LeaveOutOfFrameLoop(); }  // laid out by the layout pass, not each frame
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

private:
    // What the last rebuild worked from and where it put each child, so that a grid laid
    // out every frame writes nothing while all of it stays exactly as it was.
    struct Inputs {
        Vec2 size, cellSize, spacing;
        Padding padding;
        TextAlign childAlignment;
        Corner startCorner;
        Axis startAxis;
        Constraint constraint;
        int constraintCount;
    };
    // A child and the leading fields of its rectangle (anchors, pivot, position, size) as
    // the last rebuild left them.
    struct Placed {
        const Node* node;
        struct {
            Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        } rect;
    };
    Inputs InputsNow(Vec2 size) const;
    bool StillPlaced(const Node& n, const Inputs& inputs) const;
    bool _hasLast = false;
    Inputs _last{};
    std::vector<Placed> _placed;
};

// Grows its node to the preferred size of its layout group (for list content).
class ContentSizeFitter : public Component {
public:
    ContentSizeFitter() { LeaveOutOfFrameLoop(); }
    bool fitHorizontal = false;
    bool fitVertical = true;
    std::unique_ptr<Component> Clone(const CloneMap&) const override { return std::make_unique<ContentSizeFitter>(*this); }
};

class AspectRatioFitter : public Component {
public:
    AspectRatioFitter() { LeaveOutOfFrameLoop(); }
    enum class Mode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    Mode mode = Mode::FitInParent;
    float aspectRatio = 1;  // width / height
    void Apply();
    std::unique_ptr<Component> Clone(const CloneMap&) const override { return std::make_unique<AspectRatioFitter>(*this); }
};

// Immediate layout of one subtree (layout groups and fitters), as a panel needs after
// filling a list in the same frame.
void ForceRebuildLayoutImmediate(Node* root);

}  // namespace engine
