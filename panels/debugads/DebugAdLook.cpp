/*
 * Builds the scene nodes that the debug ad panels share. Build fills the root with the sheet, mark
 * and card, while the close button and corner text are added by separate calls, so a panel takes
 * just what it needs. Small local helpers do the placing, colouring and text, and nothing is kept
 * between calls.
 */
#include "panels/debugads/DebugAdLook.h"

#include "core/ui/Palette.h"
#include "engine/LocalizedText.h"

namespace bingo {

using engine::Node;
using engine::Vec2;

namespace {

constexpr Vec2 kMarkSize{170, 90};
// Half the mark's width of 170 is 85, so its left edge stands 60 from the screen edge.
constexpr Vec2 kMarkPos{60 + 85, -90};  // from the top-left corner
constexpr float kCloseSize = 150;
constexpr Vec2 kClosePos{-100, -100};  // from the top-right corner
constexpr Vec2 kTimerSize{220, 110};
// The pill spans 110 to each side, so its right edge is at -190, leaving 15 before the close
// button's left edge at -175.
constexpr Vec2 kTimerPos{-300, -100};
constexpr Vec2 kCardSize{920, 1180};
constexpr float kCardCorner = 56;
constexpr float kArtSize = 420;

// Both anchors share one point, so the size is absolute and the position is an offset from that
// point; a negative y goes down.
Node* Place(Node* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    Node* n = parent->AddChild(name);
    n->SetAnchors(anchor, anchor);
    n->rect.anchoredPosition = position;
    n->SetSize(size);
    return n;
}

engine::Image* Plate(Node* n, engine::Color color, float corner) {
    auto* image = n->AddComponent<engine::Image>();
    image->color = color;
    image->cornerRadius = corner;
    // Plates are decoration; touches pass through them to the sheet.
    image->raycastTarget = false;
    return image;
}

engine::Text* Words(Node* n, const std::string& key, float size, engine::Color color, bool bold) {
    auto* text = n->AddComponent<engine::Text>();
    text->fontSize = size;
    text->color = color;
    text->bold = bold;
    // Without a key there is no localizer that could replace a text set by the caller, such as the
    // "AD" mark below.
    if (!key.empty()) n->AddComponent<engine::LocalizedText>(key);
    return text;
}

}  // namespace

void DebugAdLook::Build(Node* root, const std::string& art, const std::string& titleKey, const std::string& bodyKey) {
    root->Stretch();
    // Starts out invisible, so the screen does not appear before its group's alpha is raised.
    root->AddComponent<engine::CanvasGroup>()->alpha = 0;
    // The sheet covers the whole screen and swallows touches meant for the game below.
    auto* sheet = root->AddComponent<engine::Image>();
    sheet->color = Palette::BackgroundDeep;
    sheet->raycastTarget = true;

    Node* mark = Place(root, "AdLabel", {0, 1}, kMarkPos, kMarkSize);
    Plate(mark, Palette::Gold, 24);
    Node* markText = mark->AddChild("Text");
    markText->Stretch();
    Words(markText, "", 60, Palette::TextDark, true)->text = "AD";

    Node* card = Place(root, "Card", {0.5f, 0.5f}, {0, -20}, kCardSize);
    auto* cardPlate = Plate(card, Palette::Panel, kCardCorner);
    cardPlate->outlineWidth = 6;
    cardPlate->outlineColor = Palette::PanelBorder;

    Node* title = Place(card, "Title", {0.5f, 1}, {0, -130}, {kCardSize.x - 120, 120});
    auto* titleText = Words(title, titleKey, 80, Palette::Gold, true);
    titleText->outlineWidth = 4;
    titleText->outlineColor = Palette::TextOutline;

    Node* picture = Place(card, "Picture", {0.5f, 0.5f}, {0, 40}, {kArtSize, kArtSize});
    auto* image = Plate(picture, engine::Color::White(), 0);
    image->sprite = art;
    image->preserveAspect = true;

    Node* body = Place(card, "Body", {0.5f, 0}, {0, 190}, {kCardSize.x - 140, 220});
    Words(body, bodyKey, 50, Palette::TextLight, false);
}

engine::Button* DebugAdLook::CloseButton(Node* root) {
    Node* close = Place(root, "CloseButton", {1, 1}, kClosePos, {kCloseSize, kCloseSize});
    // Made directly rather than with Plate, which would turn off touches on the image.
    auto* image = close->AddComponent<engine::Image>();
    image->sprite = "art/close.svg";
    image->preserveAspect = true;
    return close->AddComponent<engine::Button>();
}

engine::Text* DebugAdLook::CornerText(Node* root, const char* name) {
    Node* pill = Place(root, name, {1, 1}, kTimerPos, kTimerSize);
    // A corner of half the height, 55, rounds the ends fully.
    Plate(pill, Palette::PanelLight, kTimerSize.y / 2);
    auto* text = Words(pill, "", 64, Palette::TextLight, true);
    text->wrap = false;
    return text;
}

}  // namespace bingo
