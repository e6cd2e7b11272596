/*
 * Builds the ad cover once, as a tree of nodes under the canvas, and afterwards only changes a few
 * of them. The constructor keeps pointers to the countdown, progress bar and close button, and
 * Refresh writes the ad's state into them. Those pointers are usable only while the root lives, so
 * a listener for freed nodes clears _root and the other methods check it first.
 */
#include "engine/AdOverlay.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/Scene.h"

namespace engine {

namespace {

// ---- look of the cover (canvas units on the 1080x1920 design canvas)
constexpr Color kSheet = Color::Rgb(0x06040f, 0.97f);
constexpr Color kStage = Color::Rgb(0x1b1733);
constexpr Color kMark = Color::Rgb(0xffd23f);
constexpr Color kMarkText = Color::Rgb(0x1b1733);
constexpr Color kCountdownRing = Color::Rgb(0x3a3458);
constexpr Color kTrack = Color::Rgb(0x2a2546);
constexpr Color kBar = Color::Rgb(0xffd23f);
constexpr Color kLight = Color::Rgb(0xffffff);
constexpr Vec2 kMarkSize{170, 90};
// The 85 is half of kMarkSize.x, so the two must change together.
constexpr Vec2 kMarkPos{60 + 85, -80};  // from the top-left corner
constexpr float kCornerButton = 140;     // the countdown and the close button share a corner
constexpr Vec2 kCornerPos{-90, -90};     // from the top-right corner
constexpr Vec2 kStageSize{960, 1240};
constexpr float kPlaySize = 380;
constexpr Vec2 kBarSize{900, 22};
constexpr float kBarY = 120;

// Both anchors sit on one point, so the node keeps its given size however large the parent is.
Node* Place(Node* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    Node* n = parent->AddChild(name);
    n->SetAnchors(anchor, anchor);
    n->rect.anchoredPosition = position;
    n->SetSize(size);
    return n;
}

// Pictures start out ignoring touches, so the decorations do not block the ad's own button beneath
// them. The sheet and the close button turn touches back on.
Image* Fill(Node* n, Color color, float radius, const std::string& sprite = "") {
    auto* image = n->AddComponent<Image>();
    image->color = color;
    image->cornerRadius = radius;
    image->sprite = sprite;
    image->preserveAspect = !sprite.empty();
    image->raycastTarget = false;
    return image;
}

Text* Label(Node* n, const std::string& value, float size, Color color) {
    auto* text = n->AddComponent<Text>();
    text->text = value;
    text->fontSize = size;
    text->bold = true;
    text->color = color;
    text->wrap = false;
    return text;
}

}  // namespace

AdOverlay::AdOverlay(Node* canvas, AdFormat format, std::function<void()> onClose, std::function<void()> onClick) {
    if (!canvas) throw std::invalid_argument("AdOverlay needs a canvas");
    _root = canvas->AddChild("AdOverlay");
    _root->Stretch();
    // The sheet catches every touch, so nothing underneath can be tapped while the ad plays.
    auto* sheet = Fill(_root, kSheet, 0);
    sheet->raycastTarget = true;
    auto* group = _root->AddComponent<CanvasGroup>();
    // Keeps the cover independent of any CanvasGroup higher up in the canvas.
    group->ignoreParentGroups = true;
    // The whole sheet is the ad's tap area. A pressed scale of 1 stops the full screen from
    // shrinking under the finger.
    auto* body = _root->AddComponent<Button>();
    body->pressedScale = 1;
    if (onClick) body->onClick += std::move(onClick);

    Node* stage = Place(_root, "Stage", {0.5f, 0.5f}, {0, 0}, kStageSize);
    Fill(stage, kStage, 48);
    Node* play = Place(stage, "Play", {0.5f, 0.5f}, {0, 60}, {kPlaySize, kPlaySize});
    Fill(play, kLight, 0, format == AdFormat::Rewarded ? "art/ad_play.svg" : "art/ad_break.svg");

    Node* mark = Place(_root, "AdLabel", {0, 1}, kMarkPos, kMarkSize);
    Fill(mark, kMark, 24);
    Node* markText = mark->AddChild("Text");
    markText->Stretch();
    Label(markText, "AD", 60, kMarkText);

    Node* countdown = Place(_root, "Countdown", {1, 1}, kCornerPos, {kCornerButton, kCornerButton});
    Fill(countdown, kCountdownRing, kCornerButton / 2);
    Node* countdownText = countdown->AddChild("Text");
    countdownText->Stretch();
    _countdown = Label(countdownText, "", 64, kLight);

    // Takes the same place as the countdown. Refresh never shows both, since the countdown needs
    // closeShown to be false.
    _closeNode = Place(_root, "CloseButton", {1, 1}, kCornerPos, {kCornerButton, kCornerButton});
    auto* closeImage = Fill(_closeNode, kLight, 0, "art/close.svg");
    closeImage->raycastTarget = true;
    _close = _closeNode->AddComponent<Button>();
    if (onClose) _close->onClick += std::move(onClose);

    Node* track = Place(_root, "Progress", {0.5f, 0}, {0, kBarY}, kBarSize);
    Fill(track, kTrack, kBarSize.y / 2);
    Node* bar = track->AddChild("Bar");
    bar->Stretch();
    _progress = Fill(bar, kBar, kBarSize.y / 2);
    _progress->filled = true;
    _progress->fillMethod = FillMethod::Horizontal;
    _progress->fillAmount = 0;

    // The scene may free the canvas, and the cover with it, before this object is destroyed.
    // Clearing _root then keeps the destructor from destroying the node a second time.
    _freedListener = Node::AddFreedListener([this](const Node* n) {
        if (n == _root) _root = nullptr;
    });
    Refresh(0, 0, false, false);
}

AdOverlay::~AdOverlay() {
    // Removed first because the listener captures this, and destroying the root below would
    // otherwise call it.
    Node::RemoveFreedListener(_freedListener);
    if (_root) _root->Destroy();
}

// At progress 0.5 with 3 seconds left and closeShown false, the bar is half full, the ring shows
// "3" and the close button is hidden. At 0 seconds with closeShown still false, the corner is
// empty.
void AdOverlay::Refresh(float progress, int secondsLeft, bool closeShown, bool closable) {
    if (!_root) return;
    _progress->fillAmount = std::clamp(progress, 0.f, 1.f);
    _countdown->text = secondsLeft > 0 ? std::to_string(secondsLeft) : "";
    // The label is a child of the ring, so its parent is switched to hide the two together.
    _countdown->GetNode()->Parent()->SetActive(!closeShown && secondsLeft > 0);
    _closeNode->SetActive(closeShown);
    _close->interactable = closable;
}

void AdOverlay::KeepOnTop() {
    // Reorders only when something was added later: as child 3 of 5 the cover moves to the end, as
    // child 4 it is left alone.
    if (_root && _root->Parent() && _root->SiblingIndex() != _root->Parent()->ChildCount() - 1)
        _root->SetAsLastSibling();
}

}  // namespace engine
