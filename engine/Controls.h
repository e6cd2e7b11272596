// What a player touches: fade groups that let touches through or not, buttons, text
// entry, clipping masks and scrolling lists.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/Node.h"

namespace engine {

// Fade group: multiplies the opacity of everything below it; can stop touches
// from reaching what it holds (blocksRaycasts) or disable its buttons (interactable).
class CanvasGroup : public Component {
public:
    CanvasGroup() {
        LeaveOutOfFrameLoop();
        SetHitKind(kHitFadeGroup);
    }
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
    Button() { LeaveOutOfFrameLoop(); }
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
    RectMask() {
        LeaveOutOfFrameLoop();
        SetHitKind(kHitMask);
    }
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

}  // namespace engine
