// How a text component is laid out at the scale it is shown at: the one measurement used
// by the renderer and by checks that ask whether a text fits its rectangle.
#pragma once
#include <string>

#include "engine/Math.h"
#include "engine/TextRasterizer.h"

namespace engine {

class Text;

// What the rasterizer is asked for: the style at full size and the box to fit.
struct TextRequest {
    TextRasterizer::Style style;
    bool wrap = false;
    bool shrink = false;
    int maxWidth = 0;   // pixels; 0: no limit
    int maxHeight = 0;  // pixels; 0: no limit
    int minPixelSize = 1;
};

// The request for `text` in its local rectangle `rect`, shown at `pixelsPerUnit` (the
// vertical scale); shrinking stops at the text's minFontSize or at `minShrink` of its size,
// whichever is larger. `fontSize` > 0 stands in for the text's own size.
TextRequest RequestFor(const Text& text, const Rect& rect, float pixelsPerUnit, float minShrink, float fontSize = 0);

// The lines of `text` as they are drawn. A text in a size group is laid out at the largest
// size at which every text of its group fits (the members are shown at one scale).
TextRasterizer::Layout ArrangeText(TextRasterizer& rasterizer, const Text& text, const Rect& rect,
                                   float pixelsPerUnit, float minShrink);

// What else a text's layout depends on besides its own fields and rectangle: for a text in
// a size group, the texts and boxes of the other members; empty otherwise.
std::string SizeGroupKey(const Text& text);

}  // namespace engine
