/*
 * Measures texts with SDL_ttf, chooses line breaks and a font size, and draws the result into an
 * ARGB surface. Arrange tries sizes through Fits, which records lines and widths in a Layout;
 * Render takes that Layout as it is and places each line from the recorded widths. Measuring and
 * drawing share one small cache of open fonts, and those fonts read from the two mapped files,
 * which therefore have to outlive them.
 */
#include "engine/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

constexpr const char* kRegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Maps a font file read-only: only the pages of the tables and glyphs the texts use are
// ever read into memory, and the system may drop them again.
TextRasterizer::FontFile MapFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error(std::string("font file missing: ") + path);
    struct stat st{};
    void* data = MAP_FAILED;
    // mmap refuses a length of zero, so an empty file is not mapped and ends in the exception
    // below. A mapping outlives its descriptor, which is why the descriptor can be closed right
    // away.
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        data = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) throw std::runtime_error(std::string("font file unreadable: ") + path);
    return {static_cast<const unsigned char*>(data), static_cast<std::size_t>(st.st_size)};
}

// Leaves the file empty, so that a second call, or a call for a file that was never mapped, does
// nothing.
void Unmap(TextRasterizer::FontFile& file) {
    if (file.data) ::munmap(const_cast<unsigned char*>(file.data), file.size);
    file = {};
}

// Rounds half away from zero, as std::lround does, without the library call: the part
// after the point of a float this small is exact.
Uint8 ToByte(float v) {
    // std::clamp lets a NaN through, and casting one to int is undefined, hence the test before
    // the cast. As an example, 0.5 gives 127.5: the whole part is 127, the rest reaches 0.5, and
    // the result is 128.
    const float x = std::clamp(v, 0.f, 1.f) * 255.f;
    if (!(x >= 0.f)) return 0;  // not a number
    const int whole = static_cast<int>(x);
    return static_cast<Uint8>(x - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole);
}

// Takes over `s`: it is either returned or freed, also when the conversion fails and null comes
// back. The caller frees only what it gets.
SDL_Surface* ToArgb(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

// Empty parts are kept: "a", two spaces and "b" give "a", "" and "b", and an empty text gives one
// empty part. Blank lines of a text survive because of this.
std::vector<std::string> SplitOn(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

int Width(TTF_Font* font, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, nullptr) != 0) return 0;
    return w;
}

}  // namespace

// Where the source is opaque or the destination clear the result is the source pixel
// itself (the arithmetic below gives exactly that too): most pixels of a text are one or
// the other. The others (the letters' soft edges over their outline) repeat the same few
// pairs of pixels, one colour over the other at different opacities: results are remembered.
void TextRasterizer::CompositeOver(SDL_Surface* dst, const SDL_Surface* src, int dx, int dy) {
    struct Blend {
        Uint32 src = 0, dst = 0, out = 0;  // src 0: empty (a clear source never blends)
    };
    Blend seen[256];
    // Only the part of `src` that lies on `dst` is visited. With dx = -3, a source 10 wide and a
    // destination 8 wide, columns 3 to 9 land on 0 to 6.
    const int xFrom = std::max(0, -dx), xTo = std::min(src->w, dst->w - dx);
    for (int y = std::max(0, -dy); y < std::min(src->h, dst->h - dy); ++y) {
        const int ty = dy + y;
        const auto* s = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(src->pixels) + static_cast<std::size_t>(y) * src->pitch);
        auto* d = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(dst->pixels) + static_cast<std::size_t>(ty) * dst->pitch);
        for (int x = xFrom; x < xTo; ++x) {
            const int tx = dx + x;
            const Uint32 sp = s[x], dp = d[tx];
            if ((sp >> 24) == 0) continue;
            if ((sp >> 24) == 0xff || (dp >> 24) == 0) {
                d[tx] = sp;
                continue;
            }
            // The slot depends on the two opacities alone, so different colours can share one. The
            // full pair is compared before a result is reused; a clash merely costs a new
            // calculation, which replaces the old entry.
            Blend& b = seen[((sp >> 24) + 7 * (dp >> 24)) & 0xff];
            if (b.src != sp || b.dst != dp) {
                float sa = (sp >> 24) / 255.f;
                float da = (dp >> 24) / 255.f;
                // Straight alpha needs the weighted colours divided by the resulting opacity,
                // which is above zero here because clear sources were skipped. White at alpha 128
                // over opaque black gives channels of 128 and alpha 255.
                float oa = sa + da * (1 - sa);
                auto channel = [&](int shift) {
                    float sc = ((sp >> shift) & 0xff) / 255.f, dc = ((dp >> shift) & 0xff) / 255.f;
                    return static_cast<Uint32>(ToByte((sc * sa + dc * da * (1 - sa)) / oa));
                };
                b = {sp, dp, (static_cast<Uint32>(ToByte(oa)) << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0)};
            }
            d[tx] = b.out;
        }
    }
}

std::vector<std::string> TextRasterizer::SplitCharacters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The first byte tells the length: 0xC3 starts a character of two bytes. A byte that
        // cannot start one counts as a single character, so the loop moves on, and a sequence cut
        // off by the end of the text is taken as short as it is.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// The destructor does not run for a constructor that throws, so the files mapped so far are
// released by hand.
TextRasterizer::TextRasterizer() : _regular(MapFile(kRegularFontPath)) {
    try {
        _bold = MapFile(kBoldFontPath);
        if (TTF_Init() != 0) throw std::runtime_error(std::string("text engine failed to start: ") + TTF_GetError());
    } catch (...) {
        Unmap(_regular);
        Unmap(_bold);
        throw;
    }
}

// The order matters: the fonts are closed while SDL_ttf is still running, and the files are
// unmapped once no font reads from them.
TextRasterizer::~TextRasterizer() {
    for (auto& [key, open] : _fonts) TTF_CloseFont(open.font);
    TTF_Quit();
    Unmap(_regular);
    Unmap(_bold);
}

// The outline is part of the key because it is set on the font object itself. The cache owns the
// returned font, and a later call for another key may close it, so it is not to be kept.
TTF_Font* TextRasterizer::Font(bool bold, int pixelSize, int outline) {
    auto key = std::make_tuple(bold, pixelSize, outline);
    auto it = _fonts.find(key);
    if (it != _fonts.end()) {
        it->second.lastUse = ++_uses;
        return it->second.font;
    }
    if (_fonts.size() >= kMaxOpenFonts) {
        // The font used just before this one (a text's fill, when its outline is asked
        // for) is the most recent and stays.
        auto oldest = std::min_element(_fonts.begin(), _fonts.end(),
                                       [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        TTF_CloseFont(oldest->second.font);
        _fonts.erase(oldest);
    }
    const auto& data = bold ? _bold : _regular;
    // SDL reads the mapped bytes in place, without a copy. The 1 passed when opening the font
    // hands `rw` over to SDL_ttf, which frees it.
    SDL_RWops* rw = SDL_RWFromConstMem(data.data, static_cast<int>(data.size));
    TTF_Font* font = TTF_OpenFontRW(rw, 1, pixelSize);
    if (!font) throw std::runtime_error(std::string("font could not be opened: ") + TTF_GetError());
    if (outline > 0) TTF_SetFontOutline(font, outline);
    _fonts[key] = {font, ++_uses};
    ++_fontsOpened;
    return font;
}

// Lays the text out at exactly this size and tells whether it stays within the limits. The layout
// is completed and handed out even when it does not fit.
bool TextRasterizer::Fits(const std::string& text, Style style, bool wrap, int maxWidth, int maxHeight,
                          bool wholeWords, Layout* out) {
    TTF_Font* font = Font(style.bold, style.pixelSize, 0);
    Layout layout;
    layout.style = style;
    layout.lineSkip = TTF_FontLineSkip(font);
    layout.fontHeight = TTF_FontHeight(font);
    layout.ascent = TTF_FontAscent(font);
    // The outline takes its share on both sides: a box of 100 with an outline of 2 leaves 96 for
    // the letters. Widths are measured with the font that has no outline.
    const int room = maxWidth > 0 ? maxWidth - 2 * style.outline : 0;
    bool fits = true;
    auto push = [&](std::string line) {
        int w = Width(font, line);
        if (room > 0 && w > room) fits = false;
        layout.lines.push_back(std::move(line));
        layout.lineWidths.push_back(w);
    };
    for (const std::string& paragraph : SplitOn(text, '\n')) {
        if (!wrap || room <= 0) {
            push(paragraph);
            continue;
        }
        std::string line;
        for (const std::string& word : SplitOn(paragraph, ' ')) {
            std::string candidate = line.empty() ? word : line + " " + word;
            if (Width(font, candidate) <= room) {
                line = std::move(candidate);
                continue;
            }
            // A moved-from string has no defined content, so the line is cleared before it is used
            // again.
            if (!line.empty()) push(std::move(line));
            line.clear();
            if (Width(font, word) <= room) {
                line = word;
                continue;
            }
            // A word wider than the box is broken between characters.
            layout.brokenWord = true;
            if (wholeWords) fits = false;
            for (const std::string& ch : SplitCharacters(word)) {
                // A character wider than the box still gets a line of its own, as an empty line is
                // never pushed here. What remains of the word stays in `line`, and the next word
                // can follow it.
                if (!line.empty() && Width(font, line + ch) > room) {
                    push(std::move(line));
                    line.clear();
                }
                line += ch;
            }
        }
        push(std::move(line));
    }
    int inner = 0;
    for (int w : layout.lineWidths) inner = std::max(inner, w);
    const int n = static_cast<int>(layout.lines.size());
    layout.width = inner + 2 * style.outline;
    // Three lines with a skip of 20, a font height of 19, a size of 16 and an outline of 1 make a
    // block 61 high, but count as 58 against maxHeight.
    layout.height = (n - 1) * layout.lineSkip + layout.fontHeight + 2 * style.outline;
    // Fitting counts the em box of the last line, not the font's extra leading.
    const int inkHeight = (n - 1) * layout.lineSkip + style.pixelSize + 2 * style.outline;
    if (maxHeight > 0 && inkHeight > maxHeight) fits = false;
    if (out) *out = std::move(layout);
    return fits;
}

TextRasterizer::Layout TextRasterizer::Arrange(const std::string& text, Style style, bool wrap, bool shrink,
                                               int maxWidth, int maxHeight, int minPixelSize) {
    if (style.pixelSize < 1) throw std::invalid_argument("text size must be at least one pixel");
    Layout layout;
    if (Fits(text, style, wrap, maxWidth, maxHeight, shrink, &layout) || !shrink) return layout;
    const int full = style.pixelSize;
    auto at = [&](int size) {
        Style s = style;
        s.pixelSize = size;
        // An outline of 4 at 40 pixels becomes 2 at 20, and it never shrinks away entirely.
        if (style.outline > 0) s.outline = std::max(1, static_cast<int>(std::lround(style.outline * size / double(full))));
        return s;
    };
    // The binary search relies on smaller sizes fitting whenever a larger one does. From 40 with a
    // floor of 10, where 24 is the largest that fits, it tries 24, 32, 28, 26 and 25. A floor at
    // or above the full size skips the loop and keeps the full size.
    int lo = std::clamp(minPixelSize, 1, full), hi = full - 1, best = lo;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (Fits(text, at(mid), wrap, maxWidth, maxHeight, true, nullptr)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // The largest size that fits with whole words, or the floor, where a word may be split.
    Fits(text, at(best), wrap, maxWidth, maxHeight, false, &layout);
    return layout;
}

SDL_Surface* TextRasterizer::Render(const Layout& layout, LineAlign align, Color color, Color outlineColor) {
    if (layout.width <= 2 * layout.style.outline || layout.height <= 0) return nullptr;
    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!block) return nullptr;
    SDL_FillRect(block, nullptr, 0);
    const int o = layout.style.outline;
    // Both fonts are held at once, so the second request must not close the first; this needs room
    // for at least two in the cache.
    TTF_Font* fill = Font(layout.style.bold, layout.style.pixelSize, 0);
    TTF_Font* ring = o > 0 ? Font(layout.style.bold, layout.style.pixelSize, o) : nullptr;
    // The fill is drawn opaque whatever the alpha of `color`, while the outline keeps its own.
    const SDL_Color fg{ToByte(color.r), ToByte(color.g), ToByte(color.b), 255};
    const SDL_Color og{ToByte(outlineColor.r), ToByte(outlineColor.g), ToByte(outlineColor.b), ToByte(outlineColor.a)};
    const int inner = layout.width - 2 * o;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const std::string& line = layout.lines[i];
        if (line.empty()) continue;
        // With 100 pixels inside and a line of 70, the slack is 30: a centred line starts 15 in, a
        // right aligned one 30.
        int slack = inner - layout.lineWidths[i];
        int x = o + (align == LineAlign::Left ? 0 : align == LineAlign::Center ? slack / 2 : slack);
        int y = o + static_cast<int>(i) * layout.lineSkip;
        // The outlined image is larger by `o` on each side, so it starts that much further up and
        // left. It goes down first, so the fill covers its middle.
        if (ring) {
            if (SDL_Surface* s = ToArgb(TTF_RenderUTF8_Blended(ring, line.c_str(), og))) {
                CompositeOver(block, s, x - o, y - o);
                SDL_FreeSurface(s);
            }
        }
        if (SDL_Surface* s = ToArgb(TTF_RenderUTF8_Blended(fill, line.c_str(), fg))) {
            CompositeOver(block, s, x, y);
            SDL_FreeSurface(s);
        }
    }
    return block;
}

SDL_Surface* TextRasterizer::RenderRun(const std::string& run, Style style, Color color, Color outlineColor) {
    if (run.find_first_not_of(" \t") == std::string::npos) return nullptr;
    Layout layout;
    // Without wrapping or limits the width is the advance plus the outline, which leaves a single
    // line no slack to align.
    Fits(run, style, false, 0, 0, false, &layout);
    return Render(layout, LineAlign::Left, color, outlineColor);
}

// The outline is left out, so the advance matches the line widths Fits records. An empty run, or
// one that cannot be measured, gives 0.
int TextRasterizer::Advance(const std::string& run, Style style) { return Width(Font(style.bold, style.pixelSize, 0), run); }

}  // namespace engine
