// Lays out and rasterizes texts with the game font (DejaVu Sans, regular and bold):
// word wrap to a width, shrinking to fit a box, line alignment and an outline.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Math.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class TextRasterizer {
public:
    enum class LineAlign { Left, Center, Right };

    struct Style {
        int pixelSize = 16;
        bool bold = false;
        int outline = 0;  // pixels around each glyph
    };

    // Lines of a text block at one font size, with their pixel widths.
    struct Layout {
        Style style;
        std::vector<std::string> lines;
        std::vector<int> lineWidths;  // without the outline
        int lineSkip = 0;             // distance between baselines
        int fontHeight = 0;           // ascent + descent
        int ascent = 0;
        int width = 0;   // block width in pixels, outline included
        int height = 0;  // block height in pixels, outline included
        bool brokenWord = false;  // a word wider than the box was split between characters
    };

    // Throws std::runtime_error when a font file cannot be read.
    TextRasterizer();
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // Breaks the text into lines (at '\n', and at spaces to stay within maxWidth when
    // wrap is set; maxWidth <= 0 means no limit). With shrink, the largest size not above
    // style.pixelSize (and not below minPixelSize) whose lines fit maxWidth x maxHeight
    // without splitting a word; only at minPixelSize is a word too wide split.
    Layout Arrange(const std::string& text, Style style, bool wrap, bool shrink, int maxWidth, int maxHeight,
                   int minPixelSize);
    // The block drawn in `color` (outline in `outlineColor`), lines aligned inside it;
    // null for an empty block. The caller frees the surface.
    SDL_Surface* Render(const Layout& layout, LineAlign align, Color color, Color outlineColor);
    // One run of characters on its own (a glyph of a bent text), its box as wide as the
    // run's advance plus the outline; null when the run draws nothing.
    SDL_Surface* RenderRun(const std::string& run, Style style, Color color, Color outlineColor);
    // Pen advance of a run in pixels (kerning inside the run included).
    int Advance(const std::string& run, Style style);

    // How many times a font object was opened (each open reads the font's tables and
    // starts with no rasterized glyphs); at most kMaxOpenFonts are open at once.
    std::size_t FontsOpened() const { return _fontsOpened; }
    static constexpr std::size_t kMaxOpenFonts = 16;

    // Source over destination, both ARGB8888 with straight (not premultiplied) alpha;
    // `src` placed at (dx, dy) of `dst` and cut to it.
    static void CompositeOver(SDL_Surface* dst, const SDL_Surface* src, int dx, int dy);

    // Splits UTF-8 text into its characters (each one a string of 1 to 4 bytes).
    static std::vector<std::string> SplitCharacters(const std::string& text);

    // A font file's bytes, mapped read-only for the life of the rasterizer.
    struct FontFile {
        const unsigned char* data = nullptr;
        std::size_t size = 0;
    };

private:
    TTF_Font* Font(bool bold, int pixelSize, int outline);
    // With `wholeWords`, a word that has to be split makes the text not fit.
    bool Fits(const std::string& text, Style style, bool wrap, int maxWidth, int maxHeight, bool wholeWords,
              Layout* out);

    struct OpenFont {
        TTF_Font* font = nullptr;
        std::uint64_t lastUse = 0;
    };
    FontFile _regular;
    FontFile _bold;
    // Each open font keeps the glyphs it has rasterized: the least recently used one is
    // closed to make room, never all at once.
    std::map<std::tuple<bool, int, int>, OpenFont> _fonts;
    std::uint64_t _uses = 0;
    std::size_t _fontsOpened = 0;
};

}  // namespace engine
