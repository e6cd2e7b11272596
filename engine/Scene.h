// The scene graph in one include: nodes and their components (each group has its own
// header, include that when a file needs only it), and the scene that owns the canvas,
// runs behaviours and layout, and maps canvas units to screen pixels.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Animator.h"
#include "engine/Controls.h"
#include "engine/Graphics.h"
#include "engine/LayoutGroups.h"
#include "engine/Node.h"

namespace engine {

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
    // Whether the next frame has work of the scene's own: a component that wants frames,
    // one still to start or to be told it was switched on or off, or a tree changed since
    // the last UpdateBehaviours.
    bool WantsFrames() const;

private:
    friend class Node;
    std::unique_ptr<Node> _canvas;
    bool _hasDestroyed = false;  // some node waits for ReapDestroyed
    void CollectBehaviours(Node& n);
    std::vector<std::pair<Node*, Component*>> _behaviours;  // kept while the tree stays as it was
    std::vector<std::pair<Node*, Component*>> _unstarted;   // those of them not started yet
    std::uint64_t _behavioursVersion = 0;  // the frame loop's version the lists were made at
    std::uint64_t _treeSeen = 0;           // the tree's version at the last UpdateBehaviours
public:
    // A node the layout pass visits, with its layout components found once per tree.
    struct LayoutStep {
        Node* node = nullptr;
        LayoutGroup* group = nullptr;         // its first layout group, if any
        ContentSizeFitter* fitter = nullptr;  // its first size fitter, if any
        bool aspectFitters = false;           // whether it has aspect fitters
    };

private:
    std::vector<LayoutStep> _layoutNodes;  // active nodes with a layout component, parents first
    std::uint64_t _layoutVersion = 0;
};

// Camera point conversions through the canvas viewport.
Vec2 WorldToScreenPoint(const Node& anyNodeInScene, Vec2 world);
// Maps a screen point into `rect`'s local coordinates (relative to its pivot).
Vec2 ScreenPointToLocalPointInRectangle(const Node& rect, Vec2 screenPoint);
// Size in screen pixels of a node's world rectangle: the distance, per axis, between the
// screen points of its centre and of its centre plus its world size.
Vec2 ScreenSizeOfRect(const Node& node);

}  // namespace engine
