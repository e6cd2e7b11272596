// Building blocks for the node trees of the guide and the small pop-ups: a dimmed
// backdrop, a rounded window, localized labels, thumb-sized buttons and pictures.
#pragma once
#include <string>

#include "engine/Math.h"
#include "engine/Scene.h"

namespace bingo {

class PopupKit {
public:
    static constexpr float kWindowCorner = 56;
    static constexpr float kButtonCorner = 60;

    // Makes `root` a full-screen panel: a fade group (starting transparent) and a shade
    // over everything below that swallows touches.
    static void Backdrop(engine::Node* root);
    // A rounded plate centred at `position` (from the centre of its parent).
    static engine::Node* Window(engine::Node* parent, const char* name, engine::Vec2 position, engine::Vec2 size);
    // A centred node with a text bound to the string `key` (no key: plain text).
    static engine::Text* Label(engine::Node* parent, const char* name, const std::string& key, engine::Vec2 position,
                               engine::Vec2 size, float fontSize, engine::Color color, bool bold = false);
    // A rounded button with a localized caption; `fill` is its colour.
    static engine::Button* Button(engine::Node* parent, const char* name, const std::string& key,
                                  engine::Vec2 position, engine::Vec2 size, engine::Color fill);
    // The round close button in the top-right corner of a window, named "CloseButton".
    static engine::Button* CloseButton(engine::Node* window);
    // Opens a designer-set address in the system browser; a missing browser or an
    // address it refuses is a line in the log.
    static void OpenLink(const std::string& url);
    // A picture from assets/art that does not catch touches.
    static engine::Image* Picture(engine::Node* parent, const char* name, const std::string& sprite,
                                  engine::Vec2 position, engine::Vec2 size);
};

}  // namespace bingo
