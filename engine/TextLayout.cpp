/*
 * Converts a text component, its rectangle and a scale into pixel sizes and limits, and has the
 * rasterizer break the text into lines with them. For a shrinking text in a size group, the
 * members are first fitted one by one, each in its own node's rectangle, and the smallest result
 * becomes the starting size of the final pass.
 */
#include "engine/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Graphics.h"

namespace engine {

namespace {

int Pixels(float units, float pixelsPerUnit) { return static_cast<int>(std::lround(units * pixelsPerUnit)); }

// The other shown, non-empty texts of the text's size group.
std::vector<const Text*> OtherMembers(const Text& text) {
    std::vector<const Text*> out;
    if (!text.sizeGroup) return out;
    std::vector<Text*> all;
    text.sizeGroup->GetComponentsInChildren<Text>(all);
    for (const Text* m : all)
        if (m != &text && m->sizeGroup == text.sizeGroup && !m->text.empty() && m->GetNode()->ActiveInHierarchy())
            out.push_back(m);
    return out;
}

// The size, in canvas units, at which `text` fits its rectangle on its own.
float FittedSize(TextRasterizer& rasterizer, const Text& text, float pixelsPerUnit, float minShrink) {
    const TextRequest r = RequestFor(text, text.GetNode()->LocalRect(), pixelsPerUnit, minShrink);
    // Arrange throws on a size below one pixel, so a text that rounds to nothing reports its own
    // size instead.
    if (r.style.pixelSize < 1) return text.fontSize;
    const auto layout = rasterizer.Arrange(text.text, r.style, r.wrap, r.shrink, r.maxWidth, r.maxHeight,
                                           r.minPixelSize);
    // Arranged over requested pixels leads back to canvas units: a 20 unit text requested at 40
    // pixels and arranged at 30 gives 15.
    return text.fontSize * static_cast<float>(layout.style.pixelSize) / static_cast<float>(r.style.pixelSize);
}

}  // namespace

TextRequest RequestFor(const Text& text, const Rect& rect, float pixelsPerUnit, float minShrink, float fontSize) {
    const float size = fontSize > 0 ? fontSize : text.fontSize;
    TextRequest r;
    r.style.pixelSize = Pixels(size, pixelsPerUnit);
    r.style.bold = text.bold;
    // The outline keeps its proportion to the letters: a width of 4 on a 40 unit text laid out at
    // 20 units becomes 2 units. Once set, it stays at least one pixel wide.
    r.style.outline = text.outlineWidth > 0
                          ? std::max(1, Pixels(text.outlineWidth * size / std::max(text.fontSize, 1.f), pixelsPerUnit))
                          : 0;
    r.wrap = text.wrap;
    r.shrink = text.autoShrink;
    r.maxWidth = (text.wrap || text.autoShrink) ? Pixels(rect.w, pixelsPerUnit) : 0;
    r.maxHeight = text.autoShrink ? Pixels(rect.h, pixelsPerUnit) : 0;
    r.minPixelSize = std::max({1, static_cast<int>(std::lround(r.style.pixelSize * minShrink)),
                               Pixels(text.minFontSize, pixelsPerUnit)});
    return r;
}

TextRasterizer::Layout ArrangeText(TextRasterizer& rasterizer, const Text& text, const Rect& rect,
                                   float pixelsPerUnit, float minShrink) {
    float size = text.fontSize;
    if (text.sizeGroup && text.autoShrink) {
        size = std::min(size, FittedSize(rasterizer, text, pixelsPerUnit, minShrink));
        for (const Text* m : OtherMembers(text)) size = std::min(size, FittedSize(rasterizer, *m, pixelsPerUnit, minShrink));
    }
    // Shrinking stays on in this last pass, so a text that is still too large for `rect` at the
    // common size goes down further.
    const TextRequest r = RequestFor(text, rect, pixelsPerUnit, minShrink, size);
    return rasterizer.Arrange(text.text, r.style, r.wrap, r.shrink, r.maxWidth, r.maxHeight, r.minPixelSize);
}

std::string SizeGroupKey(const Text& text) {
    std::string key;
    for (const Text* m : OtherMembers(text)) {
        const Vec2 size = m->GetNode()->Size();
        key += "|" + std::to_string(std::lround(size.x)) + "x" + std::to_string(std::lround(size.y)) + ":" + m->text;
    }
    return key;
}

}  // namespace engine
