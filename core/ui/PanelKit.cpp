/*
 * Builds panel node trees from small helpers, each resting on a simpler one: AddNode creates and
 * anchors a child, Place pins it to the parent's centre, and the picture, label, button and window
 * helpers add components to the result. Nothing is remembered between calls, as the node tree
 * holds it all. A button's caption is found again by its child name "Text", so Button, AdButton
 * and Caption must agree on it. Popup strings the pieces together, backdrop first and window above
 * it.
 */
#include "core/ui/PanelKit.h"

#include <algorithm>

#include "engine/LocalizedText.h"

namespace bingo::kit {

using engine::Node;
using engine::Vec2;

namespace {

constexpr float kButtonTextScale = 0.42f;  // caption size for the button's height
constexpr float kTitleGap = 10;            // between a title and the close button
constexpr float kIconGap = 12;             // between a button's icon and its caption
constexpr float kMinTitleSize = 40;        // titles shrink no further than this

}  // namespace

engine::Image* AddImage(Node* node, const std::string& sprite, engine::Color color) {
    auto* image = node->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = color;
    // With no sprite the image is a plain coloured shape that has to fill its rectangle, so the
    // aspect is kept only for real pictures.
    image->preserveAspect = !sprite.empty();
    image->raycastTarget = false;
    return image;
}

engine::Image* AddPlate(Node* node, engine::Color color, float corner, bool outline) {
    auto* plate = AddImage(node, "", color);
    // The plate comes from AddImage, so it lets touches through; Window and Button add their own
    // Image and leave its touch setting alone.
    plate->cornerRadius = corner;
    if (outline) {
        plate->outlineWidth = 4;
        plate->outlineColor = Palette::PanelBorder;
    }
    return plate;
}

engine::Text* AddText(Node* node, float size, engine::Color color, bool bold, float outline) {
    auto* text = node->AddComponent<engine::Text>();
    text->fontSize = size;
    text->color = color;
    text->bold = bold;
    text->wrap = false;
    if (outline > 0) Outline(text, outline);
    return text;
}

engine::Text* Outline(engine::Text* text, float width) {
    text->outlineWidth = width;
    text->outlineColor = Palette::TextOutline;
    return text;
}

Node* AddNode(Node* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    Node* n = parent->AddChild(name);
    // Both anchors are the same point, so the child keeps `size` whatever size its parent has.
    n->SetAnchors(anchor, anchor);
    n->rect.anchoredPosition = position;
    n->SetSize(size);
    return n;
}

Node* Place(Node* parent, const std::string& name, Vec2 position, Vec2 size) {
    return AddNode(parent, name, {0.5f, 0.5f}, position, size);
}

engine::Image* Picture(Node* parent, const std::string& name, const std::string& sprite, Vec2 position, Vec2 size) {
    auto* image = AddImage(Place(parent, name, position, size), sprite);
    // AddImage turns this off for an empty sprite; a picture whose sprite is filled in later still
    // needs it.
    image->preserveAspect = true;
    return image;
}

engine::Text* Label(Node* parent, const std::string& name, const std::string& key, Vec2 position, Vec2 size,
                    float fontSize, engine::Color color, bool bold) {
    Node* n = Place(parent, name, position, size);
    auto* text = AddText(n, fontSize, color, bold);
    text->wrap = true;
    // The floor never exceeds the requested size: a font of 24 keeps 24 as its minimum instead of
    // 30.
    text->minFontSize = std::min(kMinTextSize, fontSize);
    if (!key.empty()) n->AddComponent<engine::LocalizedText>(key);
    return text;
}

engine::Text* Title(Node* parent, const std::string& key, Vec2 position, Vec2 size, float fontSize, float outline,
                    const std::string& name) {
    engine::Text* title = Outline(Label(parent, name, key, position, size, fontSize, Palette::Gold, true), outline);
    // Replaces the lower floor set by Label: a 68 title may shrink to 40, while one asked for at
    // 36 stays at 36.
    title->minFontSize = std::min(kMinTitleSize, fontSize);
    return title;
}

engine::Button* Button(Node* parent, const std::string& name, const std::string& key, Vec2 position, Vec2 size,
                       engine::Color fill) {
    Node* n = Place(parent, name, position, size);
    auto* plate = n->AddComponent<engine::Image>();
    plate->color = fill;
    // The corner is capped at half the height: a button 100 high gets 50, one 160 high gets the
    // full 60.
    plate->cornerRadius = std::min(kButtonCorner, size.y / 2);
    plate->outlineWidth = 5;
    plate->outlineColor = Palette::TextOutline;
    // A 600x160 button gives a 560x140 caption box and a font size of 67.2.
    auto* caption = Label(n, "Text", key, {0, 4}, {size.x - 40, size.y - 20}, size.y * kButtonTextScale,
                          Palette::TextLight, true);
    // Label switched wrapping on; a caption has to shrink on one line instead of breaking.
    caption->wrap = false;
    Outline(caption, 3);
    return n->AddComponent<engine::Button>();
}

engine::Button* AdButton(Node* parent, const std::string& name, const std::string& key, Vec2 position, Vec2 size,
                         engine::Color fill, float iconSize) {
    engine::Button* button = Button(parent, name, key, position, size, fill);
    // For a width of 600 and an icon of 90, `left` is -270 and the icon's centre -225; the caption
    // then runs from -168 to 270, so it is centred at 51 and 438 wide.
    const float left = -size.x / 2 + 30;
    Picture(button->GetNode(), "AdIcon", "art/ad_play.svg", {left + iconSize / 2, 0}, {iconSize, iconSize});
    Node* caption = button->GetNode()->Find("Text");
    const float captionLeft = left + iconSize + kIconGap, captionRight = size.x / 2 - 30;
    // Only x and the width change; the small lift and the height given by Button stay.
    caption->rect.anchoredPosition.x = (captionLeft + captionRight) / 2;
    caption->SetSize({captionRight - captionLeft, caption->Size().y});
    return button;
}

void ShareTextSize(Node* group, std::initializer_list<engine::Text*> texts) {
    // This only marks the texts as one group. Null entries are skipped, so a null result of
    // Caption may be passed in.
    for (engine::Text* t : texts)
        if (t) t->sizeGroup = group;
}

engine::Text* Caption(engine::Button* button) {
    Node* caption = button ? button->GetNode()->Find("Text") : nullptr;
    return caption ? caption->GetComponent<engine::Text>() : nullptr;
}

// A window 800 wide leaves 800 - 2 * (130 + 20 + 10) = 480 for the title.
float TitleRoom(float windowWidth) { return windowWidth - 2 * (kCloseButtonSize + kCloseButtonInset + kTitleGap); }

void Backdrop(Node* root) {
    // The whole panel stays invisible until something raises this alpha.
    root->AddComponent<engine::CanvasGroup>()->alpha = 0;
    Node* shade = root->AddChild("Shade");
    shade->Stretch();
    shade->AddComponent<engine::Image>()->color = Palette::Shade;
}

Node* Window(Node* parent, const std::string& name, Vec2 position, Vec2 size) {
    Node* window = Place(parent, name, position, size);
    auto* plate = window->AddComponent<engine::Image>();
    plate->color = Palette::Panel;
    plate->cornerRadius = kWindowCorner;
    plate->outlineWidth = 6;
    plate->outlineColor = Palette::PanelBorder;
    return window;
}

engine::Button* CloseButton(Node* window) {
    // Anchored to the window's top-right corner, the centre sits 65 + 20 = 85 in from both edges.
    Node* n = AddNode(window, "CloseButton", {1, 1},
                      {-kCloseButtonSize / 2 - kCloseButtonInset, -kCloseButtonSize / 2 - kCloseButtonInset},
                      {kCloseButtonSize, kCloseButtonSize});
    auto* image = n->AddComponent<engine::Image>();
    image->sprite = "art/close.svg";
    image->preserveAspect = true;
    return n->AddComponent<engine::Button>();
}

Popup::Popup(Node* root_, const PopupShape& shape) : root(root_), _closeButton(shape.closeButton) {
    Backdrop(root);
    window = Window(root, "Window", shape.position, shape.size);
    if (!shape.title.empty()) {
        Vec2 size{shape.titleSize.x > 0 ? shape.titleSize.x : shape.size.x - 100, shape.titleSize.y};
        // A title level with the close button keeps clear of it.
        const float top = shape.titleDrop - size.y / 2, reach = kCloseButtonSize + kCloseButtonInset;
        // With the default drop of 140 and height of 110 the title's top is at 85, above the
        // button's reach of 150, so in a window 800 wide its width falls from 700 to 480.
        if (shape.closeButton && top < reach) size.x = std::min(size.x, TitleRoom(shape.size.x));
        title = Title(window, shape.title, {0, shape.size.y / 2 - shape.titleDrop}, size, shape.titleFont,
                      shape.titleOutline);
    }
}

}  // namespace bingo::kit
