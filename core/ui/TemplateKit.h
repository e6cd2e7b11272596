// Small builders that panel templates share: a placed node, a picture, a rounded plate
// and a text, in the game's palette.
#pragma once
#include <string>

#include "core/ui/Palette.h"
#include "engine/Scene.h"

namespace bingo::kit {

// A child anchored at one point of its parent, at `position` from it, of `size`.
inline engine::Node* AddNode(engine::Node* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 position,
                             engine::Vec2 size) {
    engine::Node* n = parent->AddChild(name);
    n->SetAnchors(anchor, anchor);
    n->rect.anchoredPosition = position;
    n->SetSize(size);
    return n;
}

// A picture that lets touches through (keeps its aspect when it has a sprite).
inline engine::Image* AddImage(engine::Node* node, const std::string& sprite, engine::Color color = engine::Color::White()) {
    auto* image = node->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = color;
    image->preserveAspect = !sprite.empty();
    image->raycastTarget = false;
    return image;
}

// A rounded plate of one colour, with the panel border unless `outline` is false.
inline engine::Image* AddPlate(engine::Node* node, engine::Color color, float corner, bool outline = true) {
    auto* plate = AddImage(node, "", color);
    plate->cornerRadius = corner;
    if (outline) {
        plate->outlineWidth = 4;
        plate->outlineColor = Palette::PanelBorder;
    }
    return plate;
}

// A one-line text, outlined in the palette's outline colour when `outline` > 0.
inline engine::Text* AddText(engine::Node* node, float size, engine::Color color, bool bold, float outline = 0) {
    auto* text = node->AddComponent<engine::Text>();
    text->fontSize = size;
    text->color = color;
    text->bold = bold;
    text->wrap = false;
    if (outline > 0) {
        text->outlineWidth = outline;
        text->outlineColor = Palette::TextOutline;
    }
    return text;
}

}  // namespace bingo::kit
