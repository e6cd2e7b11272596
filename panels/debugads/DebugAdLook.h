// The shared look of the two stand-in ad screens: a full-screen sheet that takes every
// touch, an "AD" mark, a card with a picture, a title and a line of text.
#pragma once
#include <string>

#include "engine/Scene.h"

namespace bingo {

class DebugAdLook {
public:
    // Fills `root` (stretched over the screen) with the sheet, the mark and the card.
    static void Build(engine::Node* root, const std::string& art, const std::string& titleKey,
                      const std::string& bodyKey);
    // The round close button in the top-right corner, named "CloseButton".
    static engine::Button* CloseButton(engine::Node* root);
    // A pill beside the close button holding a text, named `name`; returns the text.
    static engine::Text* CornerText(engine::Node* root, const char* name);
};

}  // namespace bingo
