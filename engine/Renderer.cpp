#include "engine/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/ArtRasterizer.h"
#include "engine/GeometryBatch.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SoftwareBlit.h"
#include "engine/TextLayout.h"
#include "engine/TextRasterizer.h"
#include "engine/TextureAtlas.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr float kAxisEpsilon = 1e-4f;
constexpr float kPi = 3.14159265358979f;
// Bent texts keep their glyph layouts between frames; the table is emptied past this.
constexpr std::size_t kMaxBentLayouts = 256;
// Texts remembered with the key of the texture each was last made into.
constexpr std::size_t kMaxMadeTexts = 1024;
// The least pixel memory kept in textures, however small the output.
constexpr std::size_t kMinTextureBytes = 8u << 20;
// A rounded box or outline at least this large (in pixels) is drawn in pieces (see EmitRoundedPieces).
constexpr long long kRoundedInPiecesPixels = 128 * 128;
// A rounded box is drawn in pieces from this part of the canvas's area on (a pop-up's
// panel, not a card): a smaller one costs little memory, and its one copy is cheaper to
// send than seven pieces.
constexpr float kFillInPiecesPart = 0.2f;
// The sides of boxes and outlines drawn in pieces kept between frames; the table is emptied past this.
constexpr std::size_t kMaxRingEdges = 256;
// Pictures this large (in pixels) are rasterized on threads of their own.
constexpr long long kPictureLaterPixels = 256 * 256;
// Sizes of scaled things are remembered for the frame after; older ones are dropped past this.
constexpr std::size_t kMaxMotions = 512;
// A picture not found at its size within this many frames of the last time it was not
// found at another is changing size (the frames in between may have found theirs made, by
// it or by another picture flying with it).
constexpr std::uint64_t kResizeFrames = 30;
// Below this difference from 1 a scale counts as none.
constexpr float kScaleEpsilon = 1e-4f;

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }


bool AxisAligned(const Affine& m) { return std::fabs(m.b) < kAxisEpsilon && std::fabs(m.c) < kAxisEpsilon; }

float ScaleX(const Affine& m) { return Vec2{m.a, m.b}.Length(); }
float ScaleY(const Affine& m) { return Vec2{m.c, m.d}.Length(); }

// For a rectangle shown without rotation, moves its edges onto whole pixels so that a
// texture made at that pixel size lands one texel per pixel.
Affine SnapToPixels(const Affine& m, const Rect& r, int* w, int* h) {
    Vec2 p0 = m.Apply(r.Min()), p1 = m.Apply(r.Max());
    if (!AxisAligned(m) || r.w <= 0 || r.h <= 0) {
        *w = static_cast<int>(std::lround(r.w * ScaleX(m)));
        *h = static_cast<int>(std::lround(r.h * ScaleY(m)));
        return m;
    }
    Vec2 q0{std::round(p0.x), std::round(p0.y)}, q1{std::round(p1.x), std::round(p1.y)};
    *w = static_cast<int>(std::fabs(q1.x - q0.x));
    *h = static_cast<int>(std::fabs(q1.y - q0.y));
    if (*w == 0 || *h == 0) return m;
    Affine s;
    s.a = (q1.x - q0.x) / r.w;
    s.d = (q1.y - q0.y) / r.h;
    s.b = s.c = 0;
    s.tx = q0.x - s.a * r.x;
    s.ty = q0.y - s.d * r.y;
    return s;
}

// Places a texture of exactly w x h pixels with its top-left corner at the local point
// `topLeft` on a whole pixel, when the transform has no rotation.
Affine SnapTexture(const Affine& m, const Rect& r, int w, int h) {
    if (!AxisAligned(m) || r.w <= 0 || r.h <= 0) return m;
    Vec2 tl = m.Apply({r.x, r.y + r.h});
    Vec2 q{std::round(tl.x), std::round(tl.y)};
    Affine s;
    s.a = (m.a < 0 ? -1.f : 1.f) * w / r.w;
    s.d = (m.d < 0 ? -1.f : 1.f) * h / r.h;
    s.b = s.c = 0;
    s.tx = q.x - s.a * r.x;
    s.ty = q.y - s.d * (r.y + r.h);
    return s;
}

// The rectangle cut down by a horizontal or vertical fill.
void LinearFill(const Image& img, float amount, std::vector<Vec2>& corners) {
    float f0x = 0, f1x = 1, f0y = 0, f1y = 1;
    if (img.fillMethod == FillMethod::Horizontal) {
        if (img.fillOrigin == 1) f0x = 1 - amount; else f1x = amount;
    } else {
        if (img.fillOrigin == 1) f0y = 1 - amount; else f1y = amount;
    }
    corners = {{f0x, f0y}, {f0x, f1y}, {f1x, f1y}, {f1x, f0y}};
}

// Boundary point of the unit square (fractions) in the direction `deg` from its centre.
Vec2 SquarePoint(float deg) {
    float r = deg * kPi / 180.f;
    Vec2 d{std::cos(r), std::sin(r)};
    float m = std::max(std::fabs(d.x), std::fabs(d.y));
    return {0.5f + 0.5f * d.x / m, 0.5f + 0.5f * d.y / m};
}

// A fan around the centre sweeping `amount` of a full turn from the fill origin.
void RadialFill(const Image& img, float amount, std::vector<Vec2>& points, std::vector<int>& indices) {
    static constexpr float kOriginAngle[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left
    float start = kOriginAngle[std::clamp(img.fillOrigin, 0, 3)];
    float dir = img.fillClockwise ? -1.f : 1.f;
    float sweep = amount * 360.f;
    points = {{0.5f, 0.5f}, SquarePoint(start)};
    // Corners of the square lie at 45 + 90k degrees; each one crossed is a vertex.
    float travelled = 0;
    while (travelled < sweep) {
        float at = start + dir * travelled;
        float rel = std::fmod(at - 45.f, 90.f);
        if (rel < 0) rel += 90.f;
        float toCorner = dir > 0 ? 90.f - rel : rel;
        if (toCorner < 1e-3f) toCorner = 90.f;
        float step = std::min(toCorner, sweep - travelled);
        travelled += step;
        points.push_back(SquarePoint(start + dir * travelled));
    }
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
}

// The node's Material, if any: looked for among the components that are not pictures,
// texts, fade groups or masks.
const Material* MaterialOf(const Node& node) {
    for (const auto& c : node.Components())
        if (c->HitKind() == 0)
            if (const auto* m = dynamic_cast<const Material*>(c.get())) return m;
    return nullptr;
}

void SetClip(int* out, const SDL_Rect& r) { out[0] = r.x, out[1] = r.y, out[2] = r.w, out[3] = r.h; }

// Whether every pixel of a picture is fully opaque; if not, *bands tells where it is
// across its whole width or height (the inside of a rounded panel). Only large pictures
// are worth asking: they are the ones that can hide what lies under them.
bool IsOpaque(SDL_Surface* s, OpaqueBands* bands) {
    *bands = {};
    if (s->w * s->h < 128 * 128) return false;
    if (!s->format->Amask) return true;
    if (s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return false;
    const Uint32 mask = s->format->Amask;
    auto row = [&](int y) { return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch); };
    auto opaque = [&](Uint32 pixel) { return (pixel & mask) == mask; };
    auto rowOpaque = [&](int y) {
        const Uint32* r = row(y);
        for (int x = 0; x < s->w; ++x)
            if (!opaque(r[x])) return false;
        return true;
    };
    // The run of opaque rows through the middle one...
    int top = s->h / 2, bottom = top;
    if (rowOpaque(top)) {
        ++bottom;
        while (top > 0 && rowOpaque(top - 1)) --top;
        while (bottom < s->h && rowOpaque(bottom)) ++bottom;
    }
    if (top == 0 && bottom == s->h) return true;
    if (bottom > top) bands->rows[0] = top, bands->rows[1] = bottom;
    // ...and the run of columns through the middle one opaque in every other row.
    const int mid = s->w / 2;
    int left = 0, right = s->w;
    for (int y = 0; y < s->h && left < right; ++y) {
        if (y >= top && y < bottom) continue;
        const Uint32* r = row(y);
        if (!opaque(r[mid])) {
            left = right = 0;
            break;
        }
        int l = mid, e = mid + 1;
        while (l > left && opaque(r[l - 1])) --l;
        while (e < right && opaque(r[e])) ++e;
        left = l, right = e;
    }
    if (right > left) bands->columns[0] = left, bands->columns[1] = right;
    return false;
}

using PixelRect = Renderer::PixelRect;

long Area(const PixelRect& r) { return static_cast<long>(r.w) * r.h; }

bool Intersect(const PixelRect& a, const PixelRect& b, PixelRect* out) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return false;
    *out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

PixelRect Moved(const PixelRect& r, int dx, int dy) { return {r.x + dx, r.y + dy, r.w, r.h}; }

// The largest rectangle of a w x h picture's pixels for which inside(x, y) holds (empty
// when there is none). Row by row, the runs of such pixels ending in each column make a
// histogram, whose largest rectangle a stack of rising columns finds.
template <class Inside>
PixelRect LargestRect(int w, int h, Inside inside, std::vector<int>& heights, std::vector<int>& stack) {
    heights.assign(static_cast<std::size_t>(w) + 1, 0);  // the last stays 0 and empties the stack
    stack.clear();
    PixelRect best;
    long bestArea = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) heights[x] = inside(x, y) ? heights[x] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= w; ++x) {
            while (!stack.empty() && heights[stack.back()] >= heights[x]) {
                const int height = heights[stack.back()];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long area = static_cast<long>(height) * (x - left);
                if (area > bestArea) bestArea = area, best = {left, y - height + 1, x - left, height};
            }
            stack.push_back(x);
        }
    }
    return best;
}

// Takes `cut` out of a region made of disjoint rectangles, which stays one: what is left
// of a rectangle it meets is the band above it, the band below, and the parts beside it.
void Subtract(std::vector<PixelRect>& region, const PixelRect& cut, std::vector<PixelRect>& scratch) {
    scratch.clear();
    for (const PixelRect& r : region) {
        PixelRect o;
        if (!Intersect(r, cut, &o)) {
            scratch.push_back(r);
            continue;
        }
        if (o.y > r.y) scratch.push_back({r.x, r.y, r.w, o.y - r.y});
        if (o.y + o.h < r.y + r.h) scratch.push_back({r.x, o.y + o.h, r.w, r.y + r.h - o.y - o.h});
        if (o.x > r.x) scratch.push_back({r.x, o.y, o.x - r.x, o.h});
        if (o.x + o.w < r.x + r.w) scratch.push_back({o.x + o.w, o.y, r.x + r.w - o.x - o.w, o.h});
    }
    region.swap(scratch);
}

// Writes one pixel value over a rectangle of a 32-bit surface: what SDL's opaque fill
// writes, without its streaming stores that make small fills slow.
void FillPixels(SDL_Surface* s, const PixelRect& r, Uint32 pixel) {
    engine::FillPixels(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(r.y) * s->pitch + r.x * 4, s->pitch, r.w,
                       r.h, pixel);
}

// Whether the renderer's own copies can draw `texture`'s pixels into `direct` as SDL's blit
// would: ARGB pictures it can read, blended, into 32-bit pixels with red, green and blue
// in the low three bytes.
bool OwnCopiesFit(SDL_Texture* texture, const SDL_Surface* direct) {
    Uint32 format = 0;
    int access = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    const SDL_PixelFormat* f = direct->format;
    return f->Rmask == 0xff0000u && f->Gmask == 0xff00u && f->Bmask == 0xffu && (f->Amask == 0 || f->Amask == 0xff000000u) &&
           SDL_QueryTexture(texture, &format, &access, nullptr, nullptr) == 0 && format == SDL_PIXELFORMAT_ARGB8888 &&
           access == SDL_TEXTUREACCESS_STREAMING && SDL_GetTextureBlendMode(texture, &blend) == 0 &&
           blend == SDL_BLENDMODE_BLEND;
}

// Parts of a picture or fill smaller than this are not worth the extra rectangles that
// leaving them out or filling them costs.
constexpr long kMinSplitPart = 256;
// With a GPU, the smallest command drawn as pieces when it is hidden only in part.
constexpr long kMinPiecesArea = 64 * 64;

// The next size up on a ladder of steps of about a sixteenth (8 pixels at the least).
int StepUp(int v) {
    const int step = std::max(8, v / 16);
    return (v + step - 1) / step * step;
}

// The side a picture whose size keeps changing is made at: the next up on one ladder of
// sides about an eighth apart (4 pixels at the least), so that every picture growing or
// shrinking through a range shares the same few sizes and is never shrunk by more.
int CloseSideUp(int v) {
    int side = 8;
    while (side < v) side = std::max(side + 4, side + side / 8);
    return side;
}

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

}  // namespace

struct Renderer::Clip {
    SDL_Rect rect;
};

Renderer::KeyText& Renderer::KeyText::Add(std::string_view part) {
    text.append(part);
    return *this;
}

Renderer::KeyText& Renderer::KeyText::Int(long v) {
    char buf[24];
    char* end = buf + sizeof buf;
    char* p = end;
    const bool negative = v < 0;
    unsigned long u = negative ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative) *--p = '-';
    text.append(p, end);
    return *this;
}

Renderer::KeyText& Renderer::KeyText::Hex(std::uint32_t v, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int i = digits - 1; i >= 0; --i) text.push_back(kDigits[(v >> (4 * i)) & 15u]);
    return *this;
}

Renderer::KeyText& Renderer::KeyText::Bits(float v) {
    std::uint32_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    return Hex(u, 8);
}

Renderer::KeyText& Renderer::KeyText::Rgba(Color c) {
    return Hex(ToByte(c.r), 2).Hex(ToByte(c.g), 2).Hex(ToByte(c.b), 2).Hex(ToByte(c.a), 2);
}

Renderer::KeyText& Renderer::Key(std::string_view start) {
    _key.text.clear();
    return _key.Add(start);
}

Renderer::Renderer(SDL_Renderer* target, std::string assetsDir) : Renderer(target, std::move(assetsDir), Settings{}) {}

Renderer::Renderer(SDL_Renderer* target, std::string assetsDir, Settings settings)
    : _target(target), _settings(settings) {
    if (!target) throw std::invalid_argument("renderer needs an SDL renderer to draw with");
    _art = std::make_unique<ArtRasterizer>(std::move(assetsDir));
    _text = std::make_unique<TextRasterizer>();
    _cache = std::make_unique<TextureCache>(settings.maxTextures,
                                            settings.maxTextureBytes ? settings.maxTextureBytes : kMinTextureBytes);
    // A software renderer switches textures for nothing: there the atlas would only cost
    // its copies and memory.
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    _software = software;
    if (settings.atlasSide > 0 && (!software || settings.atlasInSoftware))
        _atlas = std::make_unique<TextureAtlas>(target, settings.atlasSide, settings.atlasMaxPicture);
    if (!software && settings.batchGeometry) _batch = std::make_unique<GeometryBatch>(target);
}

Renderer::~Renderer() {
    FinishPictures();
    _atlas.reset();
    if (_layer) SDL_DestroyTexture(_layer);
    if (_screen) SDL_DestroyTexture(_screen);
    _cache.reset();
    _text.reset();
}

void Renderer::ClearCache() {
    _cache->Clear();
    _ringEdges.clear();
    _shown.Clear();
    _layerList.Clear();
    _layerCommands = 0;
    _invalid = true;
}

void Renderer::Collect(const Scene& scene) {
    _stats = {};
    _list.Clear();
    _cache->BeginFrame();
    _scene = &scene;
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(_target, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return;
    // Canvas units to screen pixels (y up) through the viewport, then flipped to y down.
    const CanvasViewport& vp = scene.viewport;
    Vec2 o = vp.WorldToScreen({0, 0}), ex = vp.WorldToScreen({1, 0}) - o, ey = vp.WorldToScreen({0, 1}) - o;
    Affine toPixels{ex.x, ex.y, ey.x, ey.y, o.x, o.y};
    Affine flip{1, 0, 0, -1, 0, static_cast<float>(outH)};
    _worldToScreen = flip * toPixels;
    if (!_settings.maxTextureBytes) {
        const double screens = static_cast<double>(outW) * outH * 4 * _settings.textureScreens;
        _cache->SetMaxBytes(std::max(kMinTextureBytes, static_cast<std::size_t>(screens)));
    }
    ++_frame;
    if (_motion.size() > kMaxMotions) std::erase_if(_motion, [&](const auto& m) { return m.second.frame + 1 < _frame; });
    if (_resizes.size() > kMaxMotions)
        std::erase_if(_resizes, [&](const auto& m) { return m.second.frame + kResizeFrames < _frame; });

    Clip clip;
    const Rect& pr = vp.pixelRect;
    int x0 = static_cast<int>(std::lround(pr.x)), x1 = static_cast<int>(std::lround(pr.x + pr.w));
    int y0 = outH - static_cast<int>(std::lround(pr.y + pr.h)), y1 = outH - static_cast<int>(std::lround(pr.y));
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, outW), y1 = std::min(y1, outH);
    if (x1 > x0 && y1 > y0) {
        clip.rect = {x0, y0, x1 - x0, y1 - y0};
        SetClip(_clipRect, clip.rect);
        if (const Node* canvas = scene.Canvas()) DrawNode(*canvas, 1.f, clip, nullptr);
    }
    FinishPictures();
    _stats.cachedTextures = _cache->Count();
    _stats.cachedBytes = _cache->Bytes();
    _scene = nullptr;
}

void Renderer::Draw(const Scene& scene) {
    Collect(scene);
    Submit(_list, 0, _list.commands.size());
    SDL_RenderSetClipRect(_target, nullptr);
}

// The part of a command that can reach the screen: its rectangle or the box around its
// triangles, cut by its clip. x0, y0, x1, y1 in output pixels.
struct Renderer::Box {
    static Box Empty() { return {1e30f, 1e30f, -1e30f, -1e30f}; }
    float x0, y0, x1, y1;
    bool Inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
    bool Meets(const SDL_Rect& r) const { return x1 > r.x && y1 > r.y && x0 < r.x + r.w && y0 < r.y + r.h; }
    float Area() const { return std::max(0.f, x1 - x0) * std::max(0.f, y1 - y0); }
    void Add(const Box& o) {
        if (o.Area() <= 0) return;
        x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
    }
};

Renderer::Box Renderer::BoxOf(const DrawList& list, const Command& c) {
    Box b = Box::Empty();
    if (c.copy) {
        b = {c.dst[0], c.dst[1], c.dst[0] + c.dst[2], c.dst[1] + c.dst[3]};
    } else {
        for (std::uint32_t k = 0; k < c.vertexCount; ++k) {
            const float* v = &list.vertices[(c.firstVertex + k) * 4];
            b.x0 = std::min(b.x0, v[0]), b.x1 = std::max(b.x1, v[0]);
            b.y0 = std::min(b.y0, v[1]), b.y1 = std::max(b.y1, v[1]);
        }
    }
    b.x0 = std::max(b.x0, static_cast<float>(c.clip[0]));
    b.y0 = std::max(b.y0, static_cast<float>(c.clip[1]));
    b.x1 = std::min(b.x1, static_cast<float>(c.clip[0] + c.clip[2]));
    b.y1 = std::min(b.y1, static_cast<float>(c.clip[1] + c.clip[3]));
    return b;
}

bool Renderer::DrawFrame(const Scene& scene, Color background) {
    Collect(scene);
    const std::size_t n = _list.commands.size();
    if (!_invalid && SameCommands(_list, n, _shown, _shown.commands.size())) {
        std::swap(_list, _shown);
        return false;
    }
    // What lies under an opaque rectangle in this frame and in the one on screen cannot be
    // seen in either (a countdown under a pop-up): its changes need no drawing.
    HideCovered(_list, 0, n);
    _covered.assign(_hidden.begin(), _hidden.end());
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_target, &outW, &outH);
    if (!_outputKept && (!_screen || _screenW != outW || _screenH != outH)) {
        if (_screen) SDL_DestroyTexture(_screen);
        _screen = outW > 0 && outH > 0
                      ? SDL_CreateTexture(_target, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW, outH)
                      : nullptr;
        if (_screen) SDL_SetTextureScaleMode(_screen, SDL_ScaleModeNearest);  // shown one texel per pixel
        _screenW = outW, _screenH = outH;
        _invalid = true;
    }
    const SDL_Rect output{0, 0, outW, outH};
    const bool small = !_invalid && Damage(output);
    if (small && _parts.empty()) {
        std::swap(_list, _shown);
        _shownCovered.swap(_covered);
        return false;
    }
    if (_outputKept) {
        // The output holds the frame on screen: a small change is drawn into it alone.
        _stats.partial = small;
        _screenCurrent = false;
    } else {
        // The frame is drawn into a kept picture of the screen and then shown, so that a
        // frame that changes only a small part of the screen draws that part alone. A
        // frame that changes most of the screen after another such frame (a moving game)
        // is drawn straight to the window: copying the kept picture would only add to it.
        // Any other goes through the kept picture, so that small changes after it draw little.
        const bool partial = small && _screenCurrent;
        const bool direct = !small && _lastLarge;
        _lastLarge = !small;
        _screenCurrent = !direct && _screen && SDL_SetRenderTarget(_target, _screen) == 0;
        _stats.partial = partial && _screenCurrent;
    }
    if (!_stats.partial) _parts.assign(1, output);
    _stats.areaCount = static_cast<int>(_parts.size());
    SDL_Rect all = _parts[0];
    for (std::size_t k = 0; k < _parts.size(); ++k) {
        SetClip(_stats.areas[k], _parts[k]);
        SDL_UnionRect(&all, &_parts[k], &all);
    }
    SetClip(_stats.area, all);
    _invalid = false;

    // Each part drawn again is drawn whole: from the background (or the kept picture of
    // what lies under a shade) up through every command that reaches into it.
    std::size_t from = 0;
    const std::size_t cover = LastCover(_list);
    bool opaqueCover = false, layered = cover != kNone && cover > 0;
    if (cover != kNone) {
        const Command& c = _list.commands[cover];
        opaqueCover = c.color[3] == 255 && (!c.texture || c.opaqueTexture);
        if (opaqueCover) {
            from = cover;  // nothing under it can be seen
            _stats.culled = static_cast<int>(cover);
        }
    }
    for (std::size_t k = 0; k < _parts.size(); ++k) {
        const SDL_Rect& area = _parts[k];
        bool drawn = false;
        if (!opaqueCover && layered) {
            drawn = DrawLayer(cover, background, area);
            if (drawn) from = cover;
            layered = drawn;  // the next parts find the same picture, or none
        }
        // An opaque cover over the whole output draws every pixel: nothing to clear under it.
        if (!drawn && !opaqueCover) {
            SDL_SetRenderDrawBlendMode(_target, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(_target, ToByte(background.r), ToByte(background.g), ToByte(background.b), 255);
            if (_stats.partial) {
                SDL_RenderSetClipRect(_target, &area);
                SDL_RenderFillRect(_target, &area);
            } else {
                SDL_RenderSetClipRect(_target, nullptr);
                SDL_RenderClear(_target);
            }
        }
        if (k == 0) _stats.culled += HideCovered(_list, from, n);
        Submit(_list, from, n, &_hidden, _stats.partial ? &area : nullptr);
    }
    SDL_RenderSetClipRect(_target, nullptr);
    if (_screenCurrent) {
        SDL_SetRenderTarget(_target, nullptr);
        SDL_RenderSetClipRect(_target, nullptr);
        SDL_SetTextureBlendMode(_screen, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(_target, _screen, nullptr, nullptr);
    }
    std::swap(_list, _shown);
    _shownCovered.swap(_covered);
    return true;
}

namespace {

long long AreaOf(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

// What drawing one more part costs beside its pixels (a pass over the frame's commands),
// in pixels: two parts that one rectangle holds with no more than this to spare are one.
constexpr long long kPartCost = 4096;

// Adds a changed rectangle to the parts to draw again, joined with any part that one
// rectangle around both holds at little more cost than the two apart; past `most` parts,
// the two that join at the least cost are joined.
void AddPart(std::vector<SDL_Rect>& parts, SDL_Rect r, std::size_t most) {
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const SDL_Rect u = Union(parts[i], r);
            if (AreaOf(u) <= AreaOf(parts[i]) + AreaOf(r) + kPartCost) {
                r = u;
                parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
                joined = true;
                break;
            }
        }
    }
    parts.push_back(r);
    if (parts.size() <= most) return;
    std::size_t bi = 0, bj = 1;
    long long best = -1;
    for (std::size_t i = 0; i < parts.size(); ++i)
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            const long long extra = AreaOf(Union(parts[i], parts[j])) - AreaOf(parts[i]) - AreaOf(parts[j]);
            if (best < 0 || extra < best) best = extra, bi = i, bj = j;
        }
    const SDL_Rect u = Union(parts[bi], parts[bj]);
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(bj));
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(bi));
    AddPart(parts, u, most);
}

}  // namespace

bool Renderer::Damage(const SDL_Rect& output) {
    // Where this frame's commands differ from those on screen. The two lists are matched
    // one to one when they are as long, else by their common start and end (a pop-up came
    // or went between them). Every pixel outside the boxes of the commands that differ is
    // drawn by the same commands as before and keeps its colour. A command that lies under
    // an opaque rectangle of its own frame shows nothing there, so its box needs no
    // drawing (a countdown under a pop-up). When nothing else differs, no part is left.
    const std::size_t n = _list.commands.size(), m = _shown.commands.size();
    const bool coverKnown = _covered.size() == n && _shownCovered.size() == m;
    auto hiddenNow = [&](std::size_t i) { return coverKnown && _covered[i]; };
    auto hiddenBefore = [&](std::size_t j) { return coverKnown && _shownCovered[j]; };
    auto same = [&](std::size_t i, std::size_t j) {
        return SameCommand(_list, _list.commands[i], _shown, _shown.commands[j]) || (hiddenNow(i) && hiddenBefore(j));
    };
    _damage.clear();
    auto changedNow = [&](std::size_t i) {
        if (!hiddenNow(i)) _damage.push_back(BoxOf(_list, _list.commands[i]));
    };
    auto changedBefore = [&](std::size_t j) {
        if (!hiddenBefore(j)) _damage.push_back(BoxOf(_shown, _shown.commands[j]));
    };
    if (n == m) {
        for (std::size_t i = 0; i < n; ++i)
            if (!same(i, i)) changedNow(i), changedBefore(i);
    } else {
        const std::size_t shorter = std::min(n, m);
        std::size_t head = 0, tail = 0;
        while (head < shorter && same(head, head)) ++head;
        while (tail < shorter - head && same(n - 1 - tail, m - 1 - tail)) ++tail;
        for (std::size_t i = head; i < n - tail; ++i) changedNow(i);
        for (std::size_t j = head; j < m - tail; ++j) changedBefore(j);
    }
    // Whole pixels, with a pixel more for filtered edges, within the output.
    _parts.clear();
    for (const Box& b : _damage) {
        if (b.Area() <= 0) continue;
        const int x0 = std::max(output.x, static_cast<int>(std::floor(b.x0)) - 1);
        const int y0 = std::max(output.y, static_cast<int>(std::floor(b.y0)) - 1);
        const int x1 = std::min(output.x + output.w, static_cast<int>(std::ceil(b.x1)) + 1);
        const int y1 = std::min(output.y + output.h, static_cast<int>(std::ceil(b.y1)) + 1);
        if (x1 > x0 && y1 > y0) AddPart(_parts, {x0, y0, x1 - x0, y1 - y0}, FrameStats::kMaxAreas);
    }
    // Past half the screen a plain full draw costs about the same.
    long long total = 0;
    for (const SDL_Rect& r : _parts) total += AreaOf(r);
    return 2 * total <= AreaOf(output);
}

int Renderer::OpaqueBoxes(const DrawList& list, const Command& c, Box* out) {
    if (!c.copy || c.color[3] != 255) return 0;
    if (!c.texture || c.opaqueTexture) {
        out[0] = BoxOf(list, c);
        return 1;
    }
    if (c.textureW <= 0 || c.textureH <= 0) return 0;
    // Texture pixels to output pixels. A copy that is not one texel to one whole pixel is
    // filtered: there the edge of a band blends with the texels beside it, so the band
    // loses a pixel (or a stretched texel) at each side.
    const float* d = c.dst;
    const float sx = d[2] / static_cast<float>(c.textureW), sy = d[3] / static_cast<float>(c.textureH);
    constexpr float e = 1e-3f;
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < e; };
    const bool exact = std::fabs(sx - 1) < e && std::fabs(sy - 1) < e && whole(d[0]) && whole(d[1]);
    const float mx = exact ? 0.f : std::max(1.f, sx), my = exact ? 0.f : std::max(1.f, sy);
    const Box clip{static_cast<float>(c.clip[0]), static_cast<float>(c.clip[1]), static_cast<float>(c.clip[0] + c.clip[2]),
                   static_cast<float>(c.clip[1] + c.clip[3])};
    auto clipped = [&](Box b) {
        b.x0 = std::max(b.x0, clip.x0), b.y0 = std::max(b.y0, clip.y0);
        b.x1 = std::min(b.x1, clip.x1), b.y1 = std::min(b.y1, clip.y1);
        return b;
    };
    int n = 0;
    if (c.opaqueRows[1] > c.opaqueRows[0]) {
        const Box b = clipped({d[0] + mx, d[1] + c.opaqueRows[0] * sy + my, d[0] + d[2] - mx, d[1] + c.opaqueRows[1] * sy - my});
        if (b.Area() > 0) out[n++] = b;
    }
    if (c.opaqueColumns[1] > c.opaqueColumns[0]) {
        const Box b =
            clipped({d[0] + c.opaqueColumns[0] * sx + mx, d[1] + my, d[0] + c.opaqueColumns[1] * sx - mx, d[1] + d[3] - my});
        if (b.Area() > 0) out[n++] = b;
    }
    return n;
}

int Renderer::HideCovered(const DrawList& list, std::size_t from, std::size_t to) {
    // What lies wholly under a later opaque rectangle (a panel's backdrop, a card, the
    // inside of a rounded pop-up) is not drawn. Only large rectangles are worth testing
    // everything before them against.
    _hidden.assign(to, 0);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_target, &outW, &outH);
    const float minArea = 0.1f * static_cast<float>(outW) * static_cast<float>(outH);
    int hidden = 0;
    for (std::size_t j = to; j-- > from + 1;) {
        Box covers[2];
        const int count = OpaqueBoxes(list, list.commands[j], covers);
        for (int k = 0; k < count; ++k) {
            const Box& cover = covers[k];
            if (cover.Area() < minArea) continue;
            for (std::size_t i = from; i < j; ++i) {
                if (_hidden[i]) continue;
                const Box b = BoxOf(list, list.commands[i]);
                if (b.Area() <= 0 || b.Inside(cover)) {
                    _hidden[i] = 1;
                    ++hidden;
                }
            }
        }
    }
    return hidden;
}

std::size_t Renderer::LastCover(const DrawList& list) const {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_target, &outW, &outH);
    for (std::size_t i = list.commands.size(); i-- > 0;) {
        const Command& c = list.commands[i];
        if (!c.copy) continue;
        // Covers the area the canvas is drawn in, and is not cut down by a mask.
        const float* d = c.dst;
        const int* k = c.clip;
        if (d[0] <= k[0] && d[1] <= k[1] && d[0] + d[2] >= k[0] + k[2] && d[1] + d[3] >= k[1] + k[3] &&
            k[0] <= 0 && k[1] <= 0 && k[0] + k[2] >= outW && k[1] + k[3] >= outH)
            return i;
    }
    return kNone;
}

bool Renderer::SameCommand(const DrawList& a, const Command& x, const DrawList& b, const Command& y) {
    if (x.texture != y.texture || x.textureId != y.textureId || x.copy != y.copy ||
        std::memcmp(x.clip, y.clip, sizeof x.clip) != 0 || std::memcmp(x.color, y.color, sizeof x.color) != 0)
        return false;
    if (x.copy) return std::memcmp(x.dst, y.dst, sizeof x.dst) == 0;
    return x.vertexCount == y.vertexCount && x.indexCount == y.indexCount &&
           std::memcmp(&a.vertices[x.firstVertex * 4], &b.vertices[y.firstVertex * 4], x.vertexCount * 4 * sizeof(float)) == 0 &&
           std::memcmp(&a.indices[x.firstIndex], &b.indices[y.firstIndex], x.indexCount * sizeof(int)) == 0;
}

bool Renderer::SameCommands(const DrawList& a, std::size_t an, const DrawList& b, std::size_t bn) {
    if (an != bn) return false;
    for (std::size_t i = 0; i < an; ++i)
        if (!SameCommand(a, a.commands[i], b, b.commands[i])) return false;
    return true;
}

bool Renderer::DrawLayer(std::size_t cover, Color background, const SDL_Rect& area) {
    // The commands under a translucent full-screen shade: shown from the kept picture when
    // they are what it holds; kept anew once they have stayed the same for two frames.
    const bool kept = _layer && _layerCommands == cover && SameCommands(_list, cover, _layerList, _layerCommands);
    if (!kept) {
        const std::size_t shownCover = LastCover(_shown);
        if (shownCover != cover || !SameCommands(_list, cover, _shown, shownCover)) return false;
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(_target, &outW, &outH);
        if (!_layer || _layerW != outW || _layerH != outH) {
            if (_layer) SDL_DestroyTexture(_layer);
            _layer = SDL_CreateTexture(_target, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW, outH);
            _layerW = outW, _layerH = outH;
            if (!_layer) return false;
        }
        if (SDL_SetRenderTarget(_target, _layer) != 0) return false;
        SDL_Texture* back = _screenCurrent ? _screen : nullptr;
        SDL_SetRenderDrawBlendMode(_target, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_target, ToByte(background.r), ToByte(background.g), ToByte(background.b), 255);
        SDL_RenderSetClipRect(_target, nullptr);
        SDL_RenderClear(_target);
        Submit(_list, 0, cover);
        SDL_SetRenderTarget(_target, back);
        _layerList = _list;
        _layerCommands = cover;
    }
    SDL_RenderSetClipRect(_target, &area);
    SDL_SetTextureBlendMode(_layer, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(_target, _layer, &area, &area);
    _stats.fromLayer = static_cast<int>(cover);
    ++_stats.drawCalls;
    _stats.pixels += static_cast<double>(area.w) * area.h;
    return true;
}

bool Renderer::AtlasTakes(const Command& c) const {
    // Small pictures copied one texture pixel to one output pixel, on whole pixels: drawn
    // from the atlas (sampled without filtering) they look exactly the same. Stretched or
    // shifted ones and triangles keep their own, filtered textures.
    constexpr float e = 1e-3f;
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < e; };
    return _atlas && c.copy && c.texture && c.textureId && _atlas->Takes(c.textureW, c.textureH) &&
           std::fabs(c.dst[2] - static_cast<float>(c.textureW)) < e && std::fabs(c.dst[3] - static_cast<float>(c.textureH)) < e &&
           whole(c.dst[0]) && whole(c.dst[1]);
}

const SDL_Rect* Renderer::InAtlas(const Command& c) { return AtlasTakes(c) ? _atlas->Find(c.textureId) : nullptr; }

bool Renderer::SoftwarePixels(const Command& c, const float* dst, PixelRect* out) {
    // SDL's software renderer drops the fractions of a rectangle's corner and size, and
    // copies a texture unscaled when what is left is the texture's own size.
    *out = {static_cast<int>(dst[0]), static_cast<int>(dst[1]), static_cast<int>(dst[2]), static_cast<int>(dst[3])};
    if (!c.copy || out->w < 1 || out->h < 1) return false;
    return !c.texture || (out->w == c.textureW && out->h == c.textureH);
}

const Renderer::Regions* Renderer::RegionsOf(const Command& c) const {
    if (!c.texture) return nullptr;
    const auto it = _regions.find(c.textureId);
    return it != _regions.end() && it->second.texture == c.texture ? &it->second : nullptr;
}

bool Renderer::SubmitSplit(const Command& c, std::size_t index, const PixelRect& box, const PixelRect& whole,
                           SDL_Texture* texture, const SDL_Rect* fromAtlas, SDL_Surface* direct) {
    // What is left to draw, as disjoint rectangles: the box without the picture's fully
    // transparent inside and without what later opaque rectangles cover (no more cuts
    // once it has this many pieces).
    constexpr std::size_t kMaxPieces = 32;
    std::vector<PixelRect>& region = _piecesBuf;
    std::vector<PixelRect>& fills = _fillsBuf;
    region.assign(1, box);
    fills.clear();
    const int dx = whole.x, dy = whole.y;
    const Regions* regions = RegionsOf(c);
    auto cut = [&](const PixelRect& r) {
        PixelRect o;
        if (region.size() <= kMaxPieces && Intersect(box, r, &o) && Area(o) >= kMinSplitPart) Subtract(region, o, _piecesTmp);
    };
    if (regions) cut(Moved(regions->clear, dx, dy));
    while (_firstOpaque < _opaqueRects.size() && _opaqueRects[_firstOpaque].first <= index) ++_firstOpaque;
    for (std::size_t k = _firstOpaque; k < _opaqueRects.size() && !region.empty(); ++k) cut(_opaqueRects[k].second);
    // A one-colour opaque inside shown in one colour (a white one tinted, or any one
    // untinted) is filled straight into the output's pixels: cheaper than any copy.
    const unsigned char* solid = nullptr;
    if (regions && direct && c.color[3] == 255 && !region.empty()) {
        auto white = [](const unsigned char* k) { return k[0] == 255 && k[1] == 255 && k[2] == 255; };
        solid = white(c.color) ? regions->solidColor : white(regions->solidColor) ? c.color : nullptr;
    }
    if (solid) {
        for (const PixelRect& part : regions->solid) {
            PixelRect in;
            if (!Intersect(box, Moved(part, dx, dy), &in) || Area(in) < kMinSplitPart) continue;
            for (const PixelRect& r : region) {
                PixelRect o;
                if (Intersect(r, in, &o)) fills.push_back(o);
            }
            Subtract(region, in, _piecesTmp);
        }
    }
    long drawn = 0;
    const bool fillDirect = !texture && direct && c.color[3] == 255;
    if (!fills.empty() || (fillDirect && !region.empty())) SDL_RenderFlush(_target);  // what came before goes first
    if (!fills.empty()) {
        const Uint32 pixel = SDL_MapRGBA(direct->format, solid[0], solid[1], solid[2], 255);
        for (const PixelRect& f : fills) FillPixels(direct, f, pixel), drawn += Area(f);
    }
    // Copies from a texture's pixels into the output's are done here instead of by SDL: a
    // tinted or faded one would go through SDL's slowest blit, and SDL blends even a plain
    // one a pixel at a time.
    const bool tinted = c.color[0] != 255 || c.color[1] != 255 || c.color[2] != 255 || c.color[3] != 255;
    void* pixels = nullptr;
    int pitch = 0;
    if (texture && !region.empty() && direct && !fromAtlas && (tinted || kBlendedCopyLikeSdl) &&
        OwnCopiesFit(texture, direct)) {
        SDL_RenderFlush(_target);
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) pixels = nullptr;
    }
    if (pixels) {
        auto* onto = static_cast<Uint8*>(direct->pixels);
        const auto* from = static_cast<const Uint8*>(pixels);
        for (const PixelRect& r : region) {
            const Uint8* source = from + static_cast<std::ptrdiff_t>(r.y - dy) * pitch + (r.x - dx) * 4;
            Uint8* output = onto + static_cast<std::ptrdiff_t>(r.y) * direct->pitch + r.x * 4;
            if (tinted) TintedCopy(source, pitch, output, direct->pitch, r.w, r.h, c.color, direct->format->Amask != 0);
            else BlendedCopy(source, pitch, output, direct->pitch, r.w, r.h);
            drawn += Area(r);
        }
        SDL_UnlockTexture(texture);
    } else if (texture && !region.empty()) {
        SDL_SetTextureColorMod(texture, c.color[0], c.color[1], c.color[2]);
        SDL_SetTextureAlphaMod(texture, c.color[3]);
        const int sx = (fromAtlas ? fromAtlas->x : 0) - dx, sy = (fromAtlas ? fromAtlas->y : 0) - dy;
        for (const PixelRect& r : region) {
            const SDL_Rect from{r.x + sx, r.y + sy, r.w, r.h}, onto{r.x, r.y, r.w, r.h};
            SDL_RenderCopy(_target, texture, &from, &onto);
            drawn += Area(r);
        }
        if (!fromAtlas) {
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
        }
    } else if (fillDirect) {
        const Uint32 pixel = SDL_MapRGBA(direct->format, c.color[0], c.color[1], c.color[2], 255);
        for (const PixelRect& r : region) FillPixels(direct, r, pixel), drawn += Area(r);
    } else if (!texture && !region.empty()) {
        SDL_SetRenderDrawBlendMode(_target, c.color[3] == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(_target, c.color[0], c.color[1], c.color[2], c.color[3]);
        for (const PixelRect& r : region) {
            const SDL_Rect onto{r.x, r.y, r.w, r.h};
            SDL_RenderFillRect(_target, &onto);
            drawn += Area(r);
        }
        SDL_SetRenderDrawBlendMode(_target, SDL_BLENDMODE_BLEND);
    }
    _stats.pieces += static_cast<int>(fills.size() + (texture || !region.empty() ? region.size() : 0));
    _stats.pixels += static_cast<double>(drawn);
    _stats.cutPixels += static_cast<double>(Area(box) - drawn);
    return drawn > 0;
}

bool Renderer::SubmitTurned(const DrawList& list, const Command& c, const int* clip, SDL_Surface* direct) {
    // SDL's software renderer draws a quad that is an upright rectangle as a copy, any
    // other as its two triangles: a quad no two of whose corners share an x or a y is
    // surely one of those. Corners far off the output are left to SDL.
    constexpr float kFar = 1 << 20;
    if (!c.texture || c.vertexCount != 4 || c.indexCount != 6) return false;
    const float* v = &list.vertices[static_cast<std::size_t>(c.firstVertex) * 4];
    for (int a = 0; a < 4; ++a) {
        if (!(std::fabs(v[a * 4]) < kFar && std::fabs(v[a * 4 + 1]) < kFar)) return false;
        for (int b = a + 1; b < 4; ++b)
            if (v[a * 4] == v[b * 4] || v[a * 4 + 1] == v[b * 4 + 1]) return false;
    }
    if (!OwnCopiesFit(c.texture, direct)) return false;
    const SDL_Rect own{clip[0], clip[1], clip[2], clip[3]}, all{0, 0, direct->w, direct->h};
    SDL_Rect shown;
    if (!SDL_IntersectRect(&own, &all, &shown)) return true;
    int w = 0, h = 0, pitch = 0;
    void* pixels = nullptr;
    SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h);
    SDL_RenderFlush(_target);  // what came before goes first
    if (SDL_LockTexture(c.texture, nullptr, &pixels, &pitch) != 0) return false;
    const int inside[4] = {shown.x, shown.y, shown.w, shown.h};
    TexturedTriangles({static_cast<const Uint8*>(pixels), pitch, w, h}, static_cast<Uint8*>(direct->pixels), direct->pitch,
                      inside, v, &list.indices[c.firstIndex], static_cast<int>(c.indexCount), c.color,
                      direct->format->Amask != 0);
    SDL_UnlockTexture(c.texture);
    return true;
}

bool Renderer::SubmitScaled(const Command& c, const float* dst, const int* clip, SDL_Texture* texture, SDL_Surface* direct) {
    // SDL's software renderer drops the fractions of the rectangle's corner and size.
    const int at[4] = {static_cast<int>(dst[0]), static_cast<int>(dst[1]), static_cast<int>(dst[2]), static_cast<int>(dst[3])};
    // Only what SDL stretches with its bilinear steps.
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    if (at[2] < 1 || at[3] < 1 || !OwnCopiesFit(texture, direct) || SDL_GetTextureScaleMode(texture, &scale) != 0 ||
        scale != SDL_ScaleModeLinear)
        return false;
    const SDL_Rect own{clip[0], clip[1], clip[2], clip[3]}, all{0, 0, direct->w, direct->h};
    SDL_Rect shown;
    if (!SDL_IntersectRect(&own, &all, &shown)) return true;
    int w = 0, h = 0, pitch = 0;
    void* pixels = nullptr;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    SDL_RenderFlush(_target);  // what came before goes first
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    const int inside[4] = {shown.x, shown.y, shown.w, shown.h};
    const bool drawn = ScaledCopy({static_cast<const Uint8*>(pixels), pitch, w, h}, static_cast<Uint8*>(direct->pixels),
                                  direct->pitch, direct->w, direct->h, inside, at, c.color, direct->format->Amask != 0,
                                  _scaledBuf);
    SDL_UnlockTexture(texture);
    return drawn;
}

bool Renderer::TrimUnderCovers(std::size_t index, float* dst) const {
    // A later opaque rectangle across the fill's whole width takes off the rows it covers
    // at the fill's top or bottom (and one across its height the columns at its sides).
    // Only whole pixels inside the cover go, so every pixel keeps the colour it had.
    float x0 = dst[0], y0 = dst[1], x1 = dst[0] + dst[2], y1 = dst[1] + dst[3];
    for (bool cut = true; cut;) {
        cut = false;
        for (const auto& [j, b] : _covers) {
            if (j <= index || x1 <= x0 || y1 <= y0) continue;
            if (b.x0 <= x0 && b.x1 >= x1) {
                if (b.y0 <= y0 && b.y1 > y0 && std::floor(b.y1) > y0) y0 = std::floor(b.y1), cut = true;
                if (b.y1 >= y1 && b.y0 < y1 && std::ceil(b.y0) < y1) y1 = std::ceil(b.y0), cut = true;
            }
            if (b.y0 <= y0 && b.y1 >= y1) {
                if (b.x0 <= x0 && b.x1 > x0 && std::floor(b.x1) > x0) x0 = std::floor(b.x1), cut = true;
                if (b.x1 >= x1 && b.x0 < x1 && std::ceil(b.x0) < x1) x1 = std::ceil(b.x0), cut = true;
            }
        }
    }
    if (x1 <= x0 || y1 <= y0) return false;
    dst[0] = x0, dst[1] = y0, dst[2] = x1 - x0, dst[3] = y1 - y0;
    return true;
}

void Renderer::Submit(const DrawList& list, std::size_t from, std::size_t to, const std::vector<char>* hidden,
                      const SDL_Rect* area) {
    if (_atlas) {
        // The small pictures this frame draws are copied into the atlas first (once each),
        // so that the frame's commands come from as few textures as can be.
        _atlas->BeginUse();
        for (std::size_t i = from; i < to; ++i) {
            if (hidden && i < hidden->size() && (*hidden)[i]) continue;
            const Command& c = list.commands[i];
            if (AtlasTakes(c) && !_atlas->Find(c.textureId))
                _atlas->Want({c.textureId, c.texture, c.textureW, c.textureH});
        }
        _atlas->Place();
    }
    // Large opaque rectangles, for cutting off the parts of solid fills under them.
    _covers.clear();
    if (_settings.cutHiddenFills) {
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(_target, &outW, &outH);
        const float minArea = 0.1f * static_cast<float>(outW) * static_cast<float>(outH);
        for (std::size_t j = from; j < to; ++j) {
            if (hidden && j < hidden->size() && (*hidden)[j]) continue;
            const Command& o = list.commands[j];
            if (!o.copy || o.color[3] != 255 || (o.texture && !o.opaqueTexture)) continue;
            const Box b = BoxOf(list, o);
            if (b.Area() >= minArea) _covers.push_back({j, b});
        }
    }
    // Every opaque rectangle on whole pixels, for leaving out what lies under it.
    _opaqueRects.clear();
    _firstOpaque = 0;
    const bool split = _settings.splitPictures && _software;
    // With a GPU, the same for what it draws on exactly known pixels: fills on whole
    // pixels and pictures from the atlas.
    const bool cutOnGpu = _batch && _settings.splitPictures;
    if (split || cutOnGpu) {
        for (std::size_t j = from; j < to; ++j) {
            if (hidden && j < hidden->size() && (*hidden)[j]) continue;
            const Command& o = list.commands[j];
            PixelRect r;
            if (o.color[3] != 255) continue;
            if (split ? !SoftwarePixels(o, o.dst, &r) : !GpuPixels(o, o.dst, o.texture ? InAtlas(o) : nullptr, &r))
                continue;
            if (o.texture) {
                const Regions* regions = RegionsOf(o);
                if (!regions) continue;
                r = Moved(regions->opaque, r.x, r.y);
            }
            if (Intersect(r, {o.clip[0], o.clip[1], o.clip[2], o.clip[3]}, &r) && Area(r) >= kMinSplitPart)
                _opaqueRects.push_back({j, r});
        }
    }
    SDL_Surface* direct =
        split || (_software && (_settings.turnedCopies || _settings.scaledCopies)) ? DirectOutput() : nullptr;
    const int batchesBefore = _stats.batches;
    SDL_SetRenderDrawBlendMode(_target, SDL_BLENDMODE_BLEND);
    int clip[4] = {-1, -1, -1, -1};
    // What the last command drawn with, to count the runs the GPU can draw at once.
    const SDL_Texture* lastTexture = nullptr;
    bool lastFill = false, lastOpaqueFill = false, clipChanged = true;
    for (std::size_t i = from; i < to; ++i) {
        if (hidden && i < hidden->size() && (*hidden)[i]) continue;
        const Command& c = list.commands[i];
        int want[4] = {c.clip[0], c.clip[1], c.clip[2], c.clip[3]};
        float dst[4] = {c.dst[0], c.dst[1], c.dst[2], c.dst[3]};
        Box box = BoxOf(list, c);
        if (c.copy && !c.texture && !_covers.empty()) {
            const float before = box.Area();
            const bool left = TrimUnderCovers(i, dst);
            box = {std::max(dst[0], static_cast<float>(c.clip[0])), std::max(dst[1], static_cast<float>(c.clip[1])),
                   std::min(dst[0] + dst[2], static_cast<float>(c.clip[0] + c.clip[2])),
                   std::min(dst[1] + dst[3], static_cast<float>(c.clip[1] + c.clip[3]))};
            _stats.cutPixels += before - (left ? box.Area() : 0.f);
            if (!left || box.Area() <= 0) continue;
        }
        if (area) {
            // Only the part of the screen drawn again: what lies outside it is left out.
            if (!box.Meets(*area)) continue;
            box.x0 = std::max(box.x0, static_cast<float>(area->x));
            box.y0 = std::max(box.y0, static_cast<float>(area->y));
            box.x1 = std::min(box.x1, static_cast<float>(area->x + area->w));
            box.y1 = std::min(box.y1, static_cast<float>(area->y + area->h));
            SDL_Rect own{want[0], want[1], want[2], want[3]}, cut;
            if (!SDL_IntersectRect(&own, area, &cut)) continue;
            want[0] = cut.x, want[1] = cut.y, want[2] = cut.w, want[3] = cut.h;
        }
        if (std::memcmp(clip, want, sizeof clip) != 0) {
            std::memcpy(clip, want, sizeof clip);
            SDL_Rect r{clip[0], clip[1], clip[2], clip[3]};
            SDL_RenderSetClipRect(_target, &r);
            clipChanged = true;
        }
        const SDL_Color color{c.color[0], c.color[1], c.color[2], c.color[3]};
        const SDL_Rect* fromAtlas = InAtlas(c);
        SDL_Texture* texture = fromAtlas ? _atlas->Texture() : c.texture;
        const bool fill = c.copy && !texture, opaqueFill = fill && color.a == 255;
        if (clipChanged || texture != lastTexture || fill != lastFill || opaqueFill != lastOpaqueFill) ++_stats.batches;
        clipChanged = false, lastTexture = texture, lastFill = fill, lastOpaqueFill = opaqueFill;
        PixelRect pixels;
        if (split && SoftwarePixels(c, dst, &pixels)) {
            const PixelRect corner = pixels;
            if (Intersect(pixels, {want[0], want[1], want[2], want[3]}, &pixels) &&
                SubmitSplit(c, i, pixels, corner, texture, fromAtlas, direct))
                ++_stats.drawCalls;
            continue;
        }
        if (cutOnGpu && GpuPixels(c, dst, fromAtlas, &pixels)) {
            const PixelRect whole = pixels;
            if (Intersect(pixels, {want[0], want[1], want[2], want[3]}, &pixels) &&
                BatchPieces(c, i, pixels, whole, texture, fromAtlas))
                ++_stats.drawCalls;
            continue;
        }
        ++_stats.pieces;
        if (_batch) {
            Batch(list, c, dst, {want[0], want[1], want[2], want[3]}, texture, fromAtlas);
            _stats.pixels += box.Area();
            ++_stats.drawCalls;
            continue;
        }
        if (c.copy) {
            const SDL_FRect rect{dst[0], dst[1], dst[2], dst[3]};
            const bool ownScaled =
                texture && direct && _settings.scaledCopies && !fromAtlas && SubmitScaled(c, dst, want, texture, direct);
            if (ownScaled) {
            } else if (texture) {
                SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
                SDL_SetTextureAlphaMod(texture, color.a);
                SDL_RenderCopyF(_target, texture, fromAtlas, &rect);
                if (!fromAtlas) {
                    SDL_SetTextureColorMod(texture, 255, 255, 255);
                    SDL_SetTextureAlphaMod(texture, 255);
                }
            } else {
                SDL_SetRenderDrawBlendMode(_target, opaqueFill ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(_target, color.r, color.g, color.b, color.a);
                SDL_RenderFillRectF(_target, &rect);
                SDL_SetRenderDrawBlendMode(_target, SDL_BLENDMODE_BLEND);
            }
        } else if (!(direct && _settings.turnedCopies && SubmitTurned(list, c, want, direct))) {
            const std::vector<SDL_Vertex>& verts = VerticesOf(list, c, color);
            SDL_RenderGeometry(_target, c.texture, verts.data(), static_cast<int>(verts.size()),
                               &list.indices[c.firstIndex], static_cast<int>(c.indexCount));
        }
        _stats.pixels += box.Area();
        ++_stats.drawCalls;
    }
    if (_batch) {
        // The runs are the geometry draws sent.
        _batch->Flush();
        _stats.batches = batchesBefore + _batch->Draws();
        _batch->ResetDraws();
    }
}

const std::vector<SDL_Vertex>& Renderer::VerticesOf(const DrawList& list, const Command& c, SDL_Color color) {
    _vertices.resize(c.vertexCount);
    for (std::uint32_t k = 0; k < c.vertexCount; ++k) {
        const float* v = &list.vertices[(c.firstVertex + k) * 4];
        _vertices[k].position = {v[0], v[1]};
        _vertices[k].color = color;
        _vertices[k].tex_coord = {v[2], v[3]};
    }
    return _vertices;
}

bool Renderer::GpuPixels(const Command& c, const float* dst, const SDL_Rect* fromAtlas, PixelRect* out) {
    // A fill's edges on whole pixels cover exactly the pixels inside them; the atlas is
    // sampled without filtering, one texel to a pixel.
    if (!c.copy || (c.texture && !fromAtlas)) return false;
    constexpr float e = 1e-3f;
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < e; };
    if (!whole(dst[0]) || !whole(dst[1]) || !whole(dst[2]) || !whole(dst[3])) return false;
    *out = {static_cast<int>(std::lround(dst[0])), static_cast<int>(std::lround(dst[1])),
            static_cast<int>(std::lround(dst[2])), static_cast<int>(std::lround(dst[3]))};
    return out->w > 0 && out->h > 0;
}

bool Renderer::BatchPieces(const Command& c, std::size_t index, const PixelRect& box, const PixelRect& whole,
                           SDL_Texture* texture, const SDL_Rect* fromAtlas) {
    // What is left to draw, as disjoint rectangles: the box without the picture's fully
    // transparent inside and without what later opaque rectangles cover (no more cuts
    // once it has this many pieces).
    constexpr std::size_t kMaxPieces = 32;
    std::vector<PixelRect>& region = _piecesBuf;
    region.assign(1, box);
    const Regions* regions = RegionsOf(c);
    auto cut = [&](const PixelRect& r) {
        PixelRect o;
        if (region.size() <= kMaxPieces && Intersect(box, r, &o) && Area(o) >= kMinSplitPart) Subtract(region, o, _piecesTmp);
    };
    if (regions) cut(Moved(regions->clear, whole.x, whole.y));
    while (_firstOpaque < _opaqueRects.size() && _opaqueRects[_firstOpaque].first <= index) ++_firstOpaque;
    for (std::size_t k = _firstOpaque; k < _opaqueRects.size() && !region.empty(); ++k) cut(_opaqueRects[k].second);
    // A small picture or fill partly hidden is drawn whole: the triangles of its pieces
    // would cost more than the few pixels they leave out.
    if (region.size() > 1 && Area(box) < kMinPiecesArea) region.assign(1, box);

    const SDL_Color color{c.color[0], c.color[1], c.color[2], c.color[3]};
    const float side = fromAtlas ? static_cast<float>(_atlas->Side()) : 1.f;
    const int sx = (fromAtlas ? fromAtlas->x : 0) - whole.x, sy = (fromAtlas ? fromAtlas->y : 0) - whole.y;
    long drawn = 0;
    auto quad = [&](const PixelRect& r) {
        const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
        const float x1 = static_cast<float>(r.x + r.w), y1 = static_cast<float>(r.y + r.h);
        if (!texture) _batch->Quad(x0, y0, x1, y1, 0, 0, 0, 0, color);
        else
            _batch->Quad(x0, y0, x1, y1, static_cast<float>(r.x + sx) / side, static_cast<float>(r.y + sy) / side,
                         static_cast<float>(r.x + sx + r.w) / side, static_cast<float>(r.y + sy + r.h) / side, color);
        drawn += Area(r);
        ++_stats.pieces;
    };
    // The pieces lie inside the clip already: runs of them need no clip of their own.
    const bool opaqueFill = !texture && color.a == 255;
    _batch->Use(texture, opaqueFill ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, nullptr);
    for (const PixelRect& r : region) quad(r);
    _stats.pixels += static_cast<double>(drawn);
    _stats.cutPixels += static_cast<double>(Area(box) - drawn);
    return drawn > 0;
}

void Renderer::Batch(const DrawList& list, const Command& c, const float* dst, const SDL_Rect& clip,
                     SDL_Texture* texture, const SDL_Rect* fromAtlas) {
    const SDL_Color color{c.color[0], c.color[1], c.color[2], c.color[3]};
    if (!c.copy) {
        _batch->Use(c.texture, SDL_BLENDMODE_BLEND, &clip);
        const std::vector<SDL_Vertex>& verts = VerticesOf(list, c, color);
        _batch->Triangles(verts.data(), static_cast<int>(verts.size()), &list.indices[c.firstIndex],
                          static_cast<int>(c.indexCount));
        return;
    }
    // An opaque fill replaces the pixels under it. (Opaque pictures stay blended: a switch
    // of blending between runs costs more than it saves.)
    const bool opaqueFill = !texture && color.a == 255;
    _batch->Use(texture, opaqueFill ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, &clip);
    const float x0 = dst[0], y0 = dst[1], x1 = dst[0] + dst[2], y1 = dst[1] + dst[3];
    if (!texture) return _batch->Quad(x0, y0, x1, y1, 0, 0, 0, 0, color);
    if (!fromAtlas) return _batch->Quad(x0, y0, x1, y1, 0, 0, 1, 1, color);
    // Texture coordinates worked out as SDL works out a copy's.
    const float side = static_cast<float>(_atlas->Side());
    _batch->Quad(x0, y0, x1, y1, static_cast<float>(fromAtlas->x) / side, static_cast<float>(fromAtlas->y) / side,
                 static_cast<float>(fromAtlas->x + fromAtlas->w) / side,
                 static_cast<float>(fromAtlas->y + fromAtlas->h) / side, color);
}

void Renderer::DrawNode(const Node& node, float parentAlpha, const Clip& clip, const Placement* parent) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    float alpha = parentAlpha;
    // The kinds of component the node has tell which it is worth looking for.
    const unsigned char kinds = node.HitKinds();
    if (const auto* group = kinds & kHitFadeGroup ? node.GetComponent<CanvasGroup>() : nullptr; group && group->enabled)
        alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
    alpha = std::clamp(alpha, 0.f, 1.f);

    // The node's rectangle and place, worked out from its parent's on the way down (the
    // same arithmetic as the node's own accessors, which walk up to the canvas each time).
    const RectTransform& t = node.rect;
    const Rect p = parent ? Rect{-parent->size.x * parent->pivot.x, -parent->size.y * parent->pivot.y, parent->size.x,
                                 parent->size.y}
                          : Rect{};
    Placement own;
    own.size = t.sizeDelta + p.Size() * (t.anchorMax - t.anchorMin);
    own.pivot = t.pivot;
    const Vec2 refMin = p.Min() + p.Size() * t.anchorMin;
    const Vec2 refMax = p.Min() + p.Size() * t.anchorMax;
    const Vec2 position = refMin + (refMax - refMin) * t.pivot + t.anchoredPosition;
    const Affine local = Affine::Translate(position) * Affine::RotateDegrees(t.rotationZ) *
                         Affine::Scale({t.localScale.x, t.localScale.y});
    own.world = parent ? parent->world * local : local;
    own.scale = (parent ? parent->scale : Vec2{1, 1}) * Vec2{std::fabs(t.localScale.x), std::fabs(t.localScale.y)};
    _rect = {-own.size.x * own.pivot.x, -own.size.y * own.pivot.y, own.size.x, own.size.y};
    _scale = own.scale;

    const Affine toScreen = _worldToScreen * own.world;
    if (alpha > 0 && (kinds & kHitGraphic)) {
        for (const auto& c : node.Components()) {
            if (!c->enabled || c->HitKind() != kHitGraphic) continue;
            if (const auto* img = dynamic_cast<const Image*>(c.get())) DrawImage(node, *img, toScreen, alpha);
            else if (const auto* raw = dynamic_cast<const RawImage*>(c.get())) DrawRawImage(node, *raw, toScreen, alpha);
            else if (const auto* txt = dynamic_cast<const Text*>(c.get())) DrawText(node, *txt, toScreen, alpha);
        }
    }
    if (node.Children().empty()) return;

    const Clip* childClip = &clip;
    Clip masked;
    const auto* mask = kinds & kHitMask ? node.GetComponent<RectMask>() : nullptr;
    if (mask && mask->enabled) {
        const Rect& r = _rect;
        const Vec2 corners[4] = {own.world.Apply({r.x, r.y}), own.world.Apply({r.x, r.y + r.h}),
                                 own.world.Apply({r.x + r.w, r.y + r.h}), own.world.Apply({r.x + r.w, r.y})};
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        for (Vec2 w : corners) {
            Vec2 q = _worldToScreen.Apply(w);
            minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
        }
        SDL_Rect box{static_cast<int>(std::lround(minX)), static_cast<int>(std::lround(minY)), 0, 0};
        box.w = static_cast<int>(std::lround(maxX)) - box.x;
        box.h = static_cast<int>(std::lround(maxY)) - box.y;
        if (box.w <= 0 || box.h <= 0 || !SDL_IntersectRect(&clip.rect, &box, &masked.rect)) return;
        childClip = &masked;
        SetClip(_clipRect, masked.rect);
    }
    for (const auto& child : node.Children()) DrawNode(*child, alpha, *childClip, &own);
    if (childClip != &clip) SetClip(_clipRect, clip.rect);
}

bool Renderer::Moving(const void* what, int w, int h) {
    if (!_settings.restScaleWhileMoving) return false;
    if (std::fabs(_scale.x - 1) < kScaleEpsilon && std::fabs(_scale.y - 1) < kScaleEpsilon) return false;
    auto [it, fresh] = _motion.try_emplace(what);
    Motion& m = it->second;
    const bool moving = !fresh && m.frame + 1 == _frame && (m.w != w || m.h != h);
    m = {w, h, _frame};
    return moving;
}

SDL_Texture* Renderer::Cached(const std::string& key, int* w, int* h) {
    const TextureCache::Entry* e = _cache->Find(key);
    if (!e) return nullptr;
    if (w) *w = e->width;
    if (h) *h = e->height;
    return e->texture;
}

SDL_Texture* Renderer::Store(const std::string& key, SDL_Surface* surface, int* w, int* h, bool text) {
    if (!surface) return nullptr;
    SDL_Texture* tex = MakeTexture(surface);
    int sw = surface->w, sh = surface->h;
    OpaqueBands bands;
    const bool opaque = tex && !text && IsOpaque(surface, &bands);
    Regions regions = !tex ? Regions{} : text ? TextRegions(surface) : FindRegions(surface, opaque);
    SDL_FreeSurface(surface);
    if (!tex) {
        Log::Error(std::string("Texture could not be made: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    ++_stats.rasterized;
    if (text) ++_stats.textsRasterized;
    const TextureCache::Entry* e = _cache->Insert(key, tex, sw, sh, opaque, bands);
    KeepRegions(e->id, e->texture, regions);
    if (w) *w = e->width;
    if (h) *h = e->height;
    return e->texture;
}

SDL_Texture* Renderer::MakeTexture(SDL_Surface* s) {
    // A software renderer's streaming texture hands out its own pixels when locked, for
    // the copies Submit does itself.
    if (_software && _settings.splitPictures && s->format->format == SDL_PIXELFORMAT_ARGB8888) {
        SDL_Texture* t = SDL_CreateTexture(_target, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
        if (t && SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) == 0) return t;
        if (t) SDL_DestroyTexture(t);
    }
    return SDL_CreateTextureFromSurface(_target, s);
}

void Renderer::KeepRegions(std::uint64_t id, SDL_Texture* texture, Regions regions) {
    _regions.erase(id);
    if (Area(regions.opaque) == 0 && Area(regions.clear) == 0) return;
    // Textures dropped from the cache leave their entries behind: cleared out now and then.
    if (_regions.size() > 2 * _cache->Count() + 64)
        std::erase_if(_regions, [&](const auto& r) {
            const TextureCache::Entry* owner = _cache->Owner(r.second.texture);
            return !owner || owner->id != r.first;
        });
    regions.texture = texture;
    _regions[id] = regions;
}

Renderer::Regions Renderer::FindRegions(SDL_Surface* s, bool opaque) {
    // Smaller pictures are not worth splitting, nor parts smaller than this; the largest
    // are looked at only when wholly opaque (IsOpaque), to keep their making quick.
    constexpr int kMinPicture = 1024, kMaxPicture = 320 * 320;
    constexpr long kMinPart = 256;
    Regions r;
    if (!_settings.splitPictures) return r;
    if (opaque) {
        r.opaque = {0, 0, s->w, s->h};
        return r;
    }
    if (s->w * s->h < kMinPicture || s->w * s->h > kMaxPicture || s->format->BytesPerPixel != 4 ||
        !s->format->Amask || SDL_MUSTLOCK(s))
        return r;
    const Uint32 amask = s->format->Amask;
    auto at = [s](int x, int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch)[x];
    };
    auto worth = [](const PixelRect& q) { return Area(q) >= kMinPart ? q : PixelRect{}; };
    auto largest = [&](auto inside) { return worth(LargestRect(s->w, s->h, inside, _heights, _stack)); };
    r.clear = largest([&](int x, int y) { return (at(x, y) & amask) == 0; });
    r.opaque = largest([&](int x, int y) { return (at(x, y) & amask) == amask; });
    if (Area(r.opaque) == 0) return r;
    // The colour in the middle of the opaque part, and the two largest rectangles of it
    // (a rounded box's wide middle and then the band above or below).
    const Uint32 colour = at(r.opaque.x + r.opaque.w / 2, r.opaque.y + r.opaque.h / 2);
    r.solid[0] = largest([&](int x, int y) { return at(x, y) == colour; });
    const PixelRect a = r.solid[0];
    if (Area(a) > 0)
        r.solid[1] = largest([&](int x, int y) {
            return at(x, y) == colour && (x < a.x || x >= a.x + a.w || y < a.y || y >= a.y + a.h);
        });
    SDL_GetRGB(colour, s->format, &r.solidColor[0], &r.solidColor[1], &r.solidColor[2]);
    return r;
}

Renderer::Regions Renderer::TextRegions(SDL_Surface* s) const {
    // A text whose value keeps changing (a total counting up) is made again for each
    // value and drawn a frame or two: its letters are not worth a search for the largest
    // clear rectangle, nor for opaque ones (strokes hide little under them).
    constexpr long kMinPart = 256;
    Regions r;
    if (!_settings.splitPictures || s->format->BytesPerPixel != 4 || !s->format->Amask || SDL_MUSTLOCK(s)) return r;
    const Uint32 amask = s->format->Amask;
    // The box around every pixel that is not fully transparent.
    int x0 = s->w, x1 = 0, y0 = s->h, y1 = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
        int first = 0;
        while (first < s->w && (row[first] & amask) == 0) ++first;
        if (first == s->w) continue;
        int last = s->w - 1;
        while ((row[last] & amask) == 0) --last;
        x0 = std::min(x0, first), x1 = std::max(x1, last + 1);
        y0 = std::min(y0, y), y1 = y + 1;
    }
    if (y1 <= y0) {
        r.clear = {0, 0, s->w, s->h};
        return r;
    }
    for (const PixelRect band : {PixelRect{0, 0, s->w, y0}, PixelRect{0, y1, s->w, s->h - y1},
                                 PixelRect{0, 0, x0, s->h}, PixelRect{x1, 0, s->w - x1, s->h}})
        if (Area(band) >= kMinPart && Area(band) > Area(r.clear)) r.clear = band;
    return r;
}

SDL_Surface* Renderer::DirectOutput() const {
    if (!_software || SDL_GetRenderTarget(_target)) return nullptr;
    SDL_Window* window = SDL_RenderGetWindow(_target);
    SDL_Surface* s = window ? SDL_GetWindowSurface(window) : _outputSurface;
    if (!s || !s->pixels || s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return nullptr;
    return s;
}

SDL_Texture* Renderer::SpriteTexture(const std::string& sprite, int w, int h) {
    const std::string& key = Key("art|").Add(sprite).Add('|').Int(w).Add('x').Int(h).text;
    if (SDL_Texture* t = Cached(key, nullptr, nullptr)) return t;
    // A large picture is rasterized while the rest of the frame is collected; its texture
    // is made now, clear (and so not opaque anywhere until its pixels show otherwise).
    if (static_cast<long long>(w) * h >= kPictureLaterPixels) {
        if (auto task = _art->RasterizeTask(sprite, w, h)) {
            if (SDL_Texture* tex = Store(key, SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), nullptr, nullptr)) {
                _pending.push_back({tex, _cache->Owner(tex)->id, std::async(std::launch::async, std::move(task))});
                return tex;
            }
        }
    }
    return Store(key, _art->Rasterize(sprite, w, h), nullptr, nullptr);
}

SDL_Texture* Renderer::ResizingSpriteTexture(const Image& image, int w, int h, Vec2 at, float aspect) {
    if (!_settings.closeSizeWhileResizing) return SpriteTexture(image.sprite, w, h);
    // Made at this size already: the exact picture is always the one drawn.
    if (SDL_Texture* t = Cached(Key("art|").Add(image.sprite).Add('|').Int(w).Add('x').Int(h).text, nullptr, nullptr))
        return t;
    // Only pictures not found are remembered: a picture that holds still is found, and
    // costs no look-up of its own. One changing size keeps the close picture while it
    // moves, even in a frame its size happens to keep; once it holds still in size and
    // place it is made exactly (and a frame showing that is new, so it is drawn).
    auto [it, fresh] = _resizes.try_emplace(&image);
    Resize& m = it->second;
    const bool recent = !fresh && m.frame + kResizeFrames >= _frame;
    const bool resizing = recent && (m.w != w || m.h != h || (m.close && (m.at.x != at.x || m.at.y != at.y)));
    if (!resizing && recent && m.w == w && m.h == h) {
        _resizes.erase(it);  // it holds still: a later change of size is a new one
        return SpriteTexture(image.sprite, w, h);
    }
    m = {w, h, at, _frame, resizing};
    if (!resizing) return SpriteTexture(image.sprite, w, h);
    // The longer side goes up the ladder and the other keeps the shape shown (not that of
    // the whole pixels it was rounded to, so that icons flying together share sizes).
    const int longer = std::max(w, h);
    const int side = std::min(CloseSideUp(longer), std::max(longer, _settings.maxTextureSide));
    const bool wide = w >= h;
    const int other = static_cast<int>(std::lround(wide ? side / aspect : side * aspect));
    return SpriteTexture(image.sprite, wide ? side : std::max(w, other), wide ? std::max(h, other) : side);
}

void Renderer::FinishPictures() {
    for (PendingPicture& p : _pending) {
        ArtRasterizer::Raster r = p.raster.get();
        if (!r.failure.empty()) Log::Warning(r.failure);
        const TextureCache::Entry* e = _cache->Owner(p.texture);
        if (!r.surface || !e || e->id != p.textureId) {  // failed, or the texture went meanwhile
            SDL_FreeSurface(r.surface);
            continue;
        }
        Uint32 format = 0;
        SDL_QueryTexture(p.texture, &format, nullptr, nullptr, nullptr);
        SDL_Surface* pixels = format == r.surface->format->format ? r.surface : SDL_ConvertSurfaceFormat(r.surface, format, 0);
        if (pixels && SDL_UpdateTexture(p.texture, nullptr, pixels->pixels, pixels->pitch) == 0) {
            OpaqueBands bands;
            const bool opaque = IsOpaque(r.surface, &bands);
            _cache->SetOpacity(p.texture, opaque, bands);
            KeepRegions(p.textureId, p.texture, FindRegions(r.surface, opaque));
            for (Command& c : _list.commands) {
                if (c.textureId != p.textureId) continue;
                c.opaqueTexture = opaque;
                std::memcpy(c.opaqueRows, bands.rows, sizeof c.opaqueRows);
                std::memcpy(c.opaqueColumns, bands.columns, sizeof c.opaqueColumns);
            }
        }
        if (pixels != r.surface) SDL_FreeSurface(pixels);
        SDL_FreeSurface(r.surface);
    }
    _pending.clear();
}

SDL_Texture* Renderer::SvgTexture(const std::string& key, const std::function<std::string()>& svg, int w, int h) {
    if (SDL_Texture* t = Cached(key, nullptr, nullptr)) return t;
    return Store(key, ArtRasterizer::RasterizeSvgText(svg(), w, h), nullptr, nullptr);
}

void Renderer::EmitScreen(SDL_Texture* texture, const std::vector<Vec2>& points, const std::vector<Vec2>& uvs, Color color,
                          const std::vector<int>& indices) {
    if (points.empty() || indices.empty()) return;
    SDL_Color c{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    if (c.a == 0) return;
    if (EmitRect(texture, points, uvs, c, indices)) return;
    Command& cmd = NewCommand(texture, c);
    cmd.firstVertex = static_cast<std::uint32_t>(_list.vertices.size() / 4);
    cmd.vertexCount = static_cast<std::uint32_t>(points.size());
    cmd.firstIndex = static_cast<std::uint32_t>(_list.indices.size());
    cmd.indexCount = static_cast<std::uint32_t>(indices.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 uv = i < uvs.size() ? uvs[i] : Vec2{0, 0};
        _list.vertices.insert(_list.vertices.end(), {points[i].x, points[i].y, uv.x, uv.y});
    }
    _list.indices.insert(_list.indices.end(), indices.begin(), indices.end());
}

const std::vector<Renderer::Vertex>& Renderer::WholeQuad() {
    static const std::vector<Vertex> quad = {{{0, 0}, {0, 1}}, {{0, 1}, {0, 0}}, {{1, 1}, {1, 0}}, {{1, 0}, {1, 1}}};
    return quad;
}

const std::vector<int>& Renderer::QuadIndices() {
    static const std::vector<int> indices = {0, 1, 2, 0, 2, 3};
    return indices;
}

Renderer::Command& Renderer::NewCommand(SDL_Texture* texture, SDL_Color c) {
    Command& cmd = _list.commands.emplace_back();
    cmd.texture = texture;
    if (const TextureCache::Entry* e = texture ? _cache->Owner(texture) : nullptr) {
        cmd.textureId = e->id;
        cmd.opaqueTexture = e->opaque;
        std::memcpy(cmd.opaqueRows, e->bands.rows, sizeof cmd.opaqueRows);
        std::memcpy(cmd.opaqueColumns, e->bands.columns, sizeof cmd.opaqueColumns);
        cmd.textureW = e->width;
        cmd.textureH = e->height;
    }
    std::memcpy(cmd.clip, _clipRect, sizeof cmd.clip);
    cmd.color[0] = c.r, cmd.color[1] = c.g, cmd.color[2] = c.b, cmd.color[3] = c.a;
    return cmd;
}

bool Renderer::EmitRect(SDL_Texture* texture, const std::vector<Vec2>& p, const std::vector<Vec2>& uv, SDL_Color c,
                        const std::vector<int>& indices) {
    // An upright, unmirrored rectangle (corners bottom-left, top-left, top-right,
    // bottom-right) showing a whole texture or none is a plain copy or fill: much cheaper
    // than triangles, above all for the software renderer.
    constexpr float e = 1e-3f;
    if (p.size() != 4 || indices != QuadIndices()) return false;
    if (std::fabs(p[0].x - p[1].x) > e || std::fabs(p[2].x - p[3].x) > e || std::fabs(p[1].y - p[2].y) > e ||
        std::fabs(p[0].y - p[3].y) > e || p[2].x <= p[1].x || p[0].y <= p[1].y)
        return false;
    if (texture) {
        static const Vec2 kFull[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        if (uv.size() != 4) return false;
        for (int i = 0; i < 4; ++i)
            if (std::fabs(uv[i].x - kFull[i].x) > e || std::fabs(uv[i].y - kFull[i].y) > e) return false;
    }
    Command& cmd = NewCommand(texture, c);
    cmd.copy = true;
    cmd.dst[0] = p[1].x, cmd.dst[1] = p[1].y, cmd.dst[2] = p[2].x - p[1].x, cmd.dst[3] = p[0].y - p[1].y;
    return true;
}

void Renderer::Emit(SDL_Texture* texture, const Affine& toScreen, const Rect& r, Color color,
                    const std::vector<Vertex>& vertices, const std::vector<int>& indices) {
    // Kept buffers: a frame emits hundreds of these.
    std::vector<Vec2>& points = _emitPoints;
    std::vector<Vec2>& uvs = _emitUvs;
    points.resize(vertices.size());
    uvs.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        points[i] = toScreen.Apply({r.x + vertices[i].f.x * r.w, r.y + vertices[i].f.y * r.h});
        uvs[i] = vertices[i].uv;
    }
    EmitScreen(texture, points, uvs, color, indices);
}

void Renderer::DrawImage(const Node& node, const Image& img, const Affine& toScreenIn, float alpha) {
    Color color = img.color;
    color.a *= alpha;
    if (color.a <= 0) return;
    Rect r = _rect;
    if (r.w <= 0 || r.h <= 0) return;
    if (const auto* mat = MaterialOf(node); mat && mat->enabled && mat->shader == "HoleCover") {
        DrawHoleCover(node, img, *mat, toScreenIn, alpha);
        return;
    }
    Vec2 natural;
    if (!img.sprite.empty()) {
        if (!_art->NaturalSize(img.sprite, natural)) return;
        if (img.preserveAspect && natural.x > 0 && natural.y > 0) {
            float k = std::min(r.w / natural.x, r.h / natural.y);
            Vec2 size = natural * k;
            r = {r.x + (r.w - size.x) * 0.5f, r.y + (r.h - size.y) * 0.5f, size.x, size.y};
        }
    }
    int w = 0, h = 0;
    const Affine toScreen = SnapToPixels(toScreenIn, r, &w, &h);
    if (w < 1 || h < 1) return;
    int tw = std::min(w, _settings.maxTextureSide), th = std::min(h, _settings.maxTextureSide);
    // Texture pixels per canvas unit: those shown, or those at rest while a scale moves.
    float unitX = ScaleX(toScreen), unitY = ScaleY(toScreen);
    const bool moving = Moving(&img, w, h);
    if (moving) {
        unitX = ScaleX(toScreenIn) / _scale.x, unitY = ScaleY(toScreenIn) / _scale.y;
        tw = std::clamp(static_cast<int>(std::lround(r.w * unitX)), 1, _settings.maxTextureSide);
        th = std::clamp(static_cast<int>(std::lround(r.h * unitY)), 1, _settings.maxTextureSide);
    }

    // The part of the rectangle shown, as fractions, and the triangles covering it.
    float amount = img.filled ? std::clamp(img.fillAmount, 0.f, 1.f) : 1.f;
    if (amount <= 0) return;
    // The whole rectangle, as most are, needs no lists of its own; a part of it is made in
    // kept ones.
    const std::vector<Vertex>* shownVerts = &WholeQuad();
    const std::vector<int>* shownIndices = &QuadIndices();
    if (amount < 1) {
        std::vector<Vec2>& fracs = _fillFracs;
        std::vector<int>& fillIndices = _fillIndices;
        fracs.clear(), fillIndices.clear();
        if (img.fillMethod == FillMethod::Radial360) RadialFill(img, amount, fracs, fillIndices);
        else LinearFill(img, amount, fracs);
        if (fillIndices.empty()) fillIndices = QuadIndices();
        _fillVerts.resize(fracs.size());
        for (std::size_t i = 0; i < fracs.size(); ++i) _fillVerts[i] = {fracs[i], {fracs[i].x, 1 - fracs[i].y}};
        shownVerts = &_fillVerts, shownIndices = &fillIndices;
    }
    const std::vector<Vertex>& verts = *shownVerts;
    const std::vector<int>& indices = *shownIndices;

    if (!img.sprite.empty()) {
        // A turned picture cannot land one texel per pixel anyway: its size goes up in
        // steps, so that a wiggle or a spin reuses a few pictures instead of making a new
        // one every frame.
        const int sw = AxisAligned(toScreen) ? tw : StepUp(tw), sh = AxisAligned(toScreen) ? th : StepUp(th);
        if (SDL_Texture* tex = ResizingSpriteTexture(img, sw, sh, toScreen.Apply({r.x, r.y}), r.w / r.h))
            Emit(tex, toScreen, r, color, verts, indices);
        return;
    }
    const float pxPerUnit = std::min(unitX, unitY);
    const float radius = std::clamp(img.cornerRadius * pxPerUnit, 0.f, std::min(tw, th) * 0.5f);
    const float outline = std::min(img.outlineWidth * pxPerUnit, std::min(tw, th) * 0.5f);
    // Large rounded pictures at rest, shown whole and one texel to a pixel, may be drawn in pieces.
    const bool inPieces = !moving && amount >= 1 && tw == w && th == h && static_cast<long long>(w) * h >= kRoundedInPiecesPixels;
    if (radius < 0.5f) {
        Emit(nullptr, toScreen, r, color, verts, indices);
    } else if (!(_settings.fillsInPieces && inPieces && _scene &&
                 static_cast<float>(w) * static_cast<float>(h) >=
                     kFillInPiecesPart * _scene->viewport.pixelRect.w * _scene->viewport.pixelRect.h &&
                 EmitRoundedPieces(toScreen, r, radius, 0.f, color))) {
        // Keys carry the exact numbers, so a picture is only looked up, never described,
        // once it is made.
        Key("round|").Int(tw).Add('x').Int(th).Add('|').Bits(radius);
        auto svg = [&] {
            return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(tw) + "' height='" +
                   std::to_string(th) + "' viewBox='0 0 " + std::to_string(tw) + " " + std::to_string(th) +
                   "'><rect width='" + std::to_string(tw) + "' height='" + std::to_string(th) + "' rx='" + Num(radius) +
                   "' fill='#fff'/></svg>";
        };
        if (SDL_Texture* tex = SvgTexture(_key.text, svg, tw, th)) Emit(tex, toScreen, r, color, verts, indices);
    }
    if (outline > 0.f) {
        Color oc = img.outlineColor;
        oc.a *= alpha;
        const float half = outline * 0.5f;
        if (_settings.ringsInPieces && inPieces && EmitRoundedPieces(toScreen, r, radius, outline, oc)) return;
        Key("ring|").Int(tw).Add('x').Int(th).Add('|').Bits(radius).Add('|').Bits(outline);
        auto svg = [&] {
            return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(tw) + "' height='" +
                   std::to_string(th) + "' viewBox='0 0 " + std::to_string(tw) + " " + std::to_string(th) +
                   "'><rect x='" + Num(half) + "' y='" + Num(half) + "' width='" + Num(tw - outline) + "' height='" +
                   Num(th - outline) + "' rx='" + Num(std::max(0.f, radius - half)) +
                   "' fill='none' stroke='#fff' stroke-width='" + Num(outline) + "'/></svg>";
        };
        if (SDL_Texture* tex = SvgTexture(_key.text, svg, tw, th)) Emit(tex, toScreen, r, oc, verts, indices);
    }
}

bool Renderer::EmitRoundedPieces(const Affine& toScreen, const Rect& r, float radius, float outline, Color color) {
    if (!AxisAligned(toScreen)) return false;
    const bool fill = outline <= 0;
    // A filled box's middle is drawn as a fill of its colour, the same pixels as its white
    // picture tinted only where nothing shows through it.
    if (fill && ToByte(color.a) != 255) return false;
    // The box on screen, on the pixels the whole picture's copy would cover: snapped,
    // its corners lie on whole pixels but for a rounding error, which a GPU's sampling
    // takes away while SDL's software renderer drops the fractions of the corner and the
    // size (and stretches the copy when the size then falls a pixel short: that one is
    // drawn whole).
    const Vec2 topLeft = toScreen.Apply({r.x, r.y + r.h}), bottomRight = toScreen.Apply({r.x + r.w, r.y});
    const Vec2 size = bottomRight - topLeft;
    int x0 = static_cast<int>(std::lround(topLeft.x)), y0 = static_cast<int>(std::lround(topLeft.y));
    const int boxW = static_cast<int>(std::lround(size.x)), boxH = static_cast<int>(std::lround(size.y));
    if (_software) {
        if (static_cast<int>(size.x) != boxW || static_cast<int>(size.y) != boxH) return false;
        x0 = static_cast<int>(topLeft.x), y0 = static_cast<int>(topLeft.y);
    }
    const int x3 = x0 + boxW, y3 = y0 + boxH;
    // A corner piece reaches past the arcs and their soft edge; between the corners the
    // box is the same all along its sides, so a side is one texel of the small box
    // repeated along its length (its clear texels across the line left out). Every piece
    // is copied one texel to a pixel onto whole pixels: clipped anywhere, each pixel
    // comes out as in the whole picture.
    const int c = static_cast<int>(std::ceil(std::max(radius, outline))) + 1;
    const int t = 2 * c + 1;
    if (x3 - x0 < t || y3 - y0 < t) return false;
    const int xs[4] = {x0, x0 + c, x3 - c, x3}, ys[4] = {y0, y0 + c, y3 - c, y3};
    const int texels[4] = {0, c, c + 1, t};
    static const std::vector<Vec2> kUvs = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    const float half = outline * 0.5f;
    auto key = [&](int i, int j) -> KeyText& {
        return Key(fill ? "roundpiece|" : "ringpiece|").Int(c).Add('|').Bits(radius).Add('|').Bits(outline).Add('|').Int(i).Add(',').Int(j);
    };
    // The small box's piece (i, j) of the 3 x 3 split, rasterized.
    auto piece = [&](int i, int j) {
        const int px = texels[i], py = texels[j], pw = texels[i + 1] - px, ph = texels[j + 1] - py;
        const std::string shape =
            fill ? "<rect width='" + std::to_string(t) + "' height='" + std::to_string(t) + "' rx='" + Num(radius) + "' fill='#fff'/>"
                 : "<rect x='" + Num(half) + "' y='" + Num(half) + "' width='" + Num(t - outline) + "' height='" +
                       Num(t - outline) + "' rx='" + Num(std::max(0.f, radius - half)) +
                       "' fill='none' stroke='#fff' stroke-width='" + Num(outline) + "'/>";
        const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(pw) + "' height='" +
                                std::to_string(ph) + "' viewBox='" + std::to_string(px) + " " + std::to_string(py) + " " +
                                std::to_string(pw) + " " + std::to_string(ph) + "'>" + shape + "</svg>";
        return ArtRasterizer::RasterizeSvgText(svg, pw, ph);
    };
    // A side's texels across the line, from the small box once (the key is in _key).
    auto edge = [&](int i, int j) -> const RingEdge& {
        auto found = _ringEdges.find(_key.text);
        if (found != _ringEdges.end()) return found->second;
        if (_ringEdges.size() >= kMaxRingEdges) _ringEdges.clear();
        RingEdge e;
        if (SDL_Surface* one = piece(i, j)) {
            const bool across = i == 1;
            const int n = across ? one->h : one->w;
            auto at = [&](int k) {
                const auto* row = static_cast<const Uint8*>(one->pixels) + static_cast<std::ptrdiff_t>(across ? k : 0) * one->pitch;
                return reinterpret_cast<const Uint32*>(row)[across ? 0 : k];
            };
            int first = 0, last = n - 1;
            while (first < n && (at(first) >> 24) == 0) ++first;
            while (last >= first && (at(last) >> 24) == 0) --last;
            e.first = first;
            for (int k = first; k <= last; ++k) e.texels.push_back(at(k));
            SDL_FreeSurface(one);
        }
        return _ringEdges.emplace(_key.text, std::move(e)).first->second;
    };
    auto emit = [&](SDL_Texture* tex, int left, int top, int w, int h) {
        const float fx0 = static_cast<float>(left), fx1 = static_cast<float>(left + w);
        const float fy0 = static_cast<float>(top), fy1 = static_cast<float>(top + h);
        EmitScreen(tex, {{fx0, fy1}, {fx0, fy0}, {fx1, fy0}, {fx1, fy1}}, kUvs, color, QuadIndices());
    };
    auto corner = [&](int i, int j) {
        key(i, j);
        SDL_Texture* tex = Cached(_key.text, nullptr, nullptr);
        if (!tex) tex = Store(_key.text, piece(i, j), nullptr, nullptr);
        if (tex) emit(tex, xs[i], ys[j], c, c);
    };
    if (fill) {
        // Its sides opaque all across (as a box on whole pixels has them): the corners,
        // then the middle and the sides as three fills.
        for (const auto& [i, j] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{2, 1}, std::pair{1, 2}}) {
            key(i, j);
            const RingEdge& e = edge(i, j);
            if (e.first != 0 || static_cast<int>(e.texels.size()) != c ||
                std::any_of(e.texels.begin(), e.texels.end(), [](std::uint32_t v) { return v != 0xffffffffu; }))
                return false;
        }
        for (int j : {0, 2})
            for (int i : {0, 2}) corner(i, j);
        emit(nullptr, xs[1], y0, xs[2] - xs[1], y3 - y0);
        emit(nullptr, x0, ys[1], c, ys[2] - ys[1]);
        emit(nullptr, xs[2], ys[1], c, ys[2] - ys[1]);
        return true;
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1) continue;  // the empty middle
            if (i != 1 && j != 1) {
                corner(i, j);
                continue;
            }
            key(i, j);
            const RingEdge& e = edge(i, j);
            if (e.texels.empty()) continue;  // nothing of the line on this side
            const bool across = i == 1;      // the top or bottom side: a column of texels across it
            const int n = static_cast<int>(e.texels.size());
            const int length = across ? xs[2] - xs[1] : ys[2] - ys[1];
            const int w = across ? length : n, h = across ? n : length;
            _key.Add('|').Int(length);
            SDL_Texture* tex = Cached(_key.text, nullptr, nullptr);
            if (!tex) {
                SDL_Surface* side = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
                if (side) {
                    for (int y = 0; y < h; ++y) {
                        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(side->pixels) + static_cast<std::ptrdiff_t>(y) * side->pitch);
                        if (across)
                            std::fill(row, row + w, e.texels[static_cast<std::size_t>(y)]);
                        else
                            std::copy(e.texels.begin(), e.texels.end(), row);
                    }
                }
                tex = Store(_key.text, side, nullptr, nullptr);
            }
            if (tex) emit(tex, across ? xs[1] : xs[i] + e.first, across ? ys[j] + e.first : ys[1], w, h);
        }
    return true;
}

void Renderer::DrawHoleCover(const Node& node, const Image& img, const Material& mat, const Affine& toScreenIn, float alpha) {
    Color color = img.color;
    color.a *= alpha;
    const Rect r = _rect;
    int w = 0, h = 0;
    const Affine toScreen = SnapToPixels(toScreenIn, r, &w, &h);
    if (w < 1 || h < 1) return;
    const int tw = std::min(w, _settings.maxTextureSide), th = std::min(h, _settings.maxTextureSide);
    const std::vector<Vertex> quad = {{{0, 0}, {0, 1}}, {{0, 1}, {0, 0}}, {{1, 1}, {1, 0}}, {{1, 0}, {1, 1}}};
    const std::vector<int> indices = {0, 1, 2, 0, 2, 3};

    auto vec = mat.vectors.find("_Center");
    auto fw = mat.floats.find("_Width");
    auto fh = mat.floats.find("_Height");
    const Vec4 center = vec != mat.vectors.end() ? vec->second : Vec4{};
    const float holeW = fw != mat.floats.end() ? fw->second : 0.f;
    const float holeH = fh != mat.floats.end() ? fh->second : 0.f;
    if (holeW <= 0 || holeH <= 0) {
        Emit(nullptr, toScreen, r, color, quad, indices);
        return;
    }
    // The hole is given in canvas units around the canvas centre; bring it into the
    // node's rectangle and then into the texture's pixels (y down).
    Vec2 canvasCentre{0, 0};
    if (const Node* canvas = _scene ? _scene->Canvas() : nullptr) canvasCentre = canvas->WorldRect().Center();
    const Affine toWorld = node.LocalToWorld();
    const Vec2 local = node.WorldToLocal().Apply(canvasCentre + Vec2{center.x, center.y});
    const float sx = ScaleX(toWorld), sy = ScaleY(toWorld);
    if (sx <= 0 || sy <= 0) return;
    const float kx = tw / r.w, ky = th / r.h;
    const float hw = holeW / sx * kx, hh = holeH / sy * ky;
    const float cx = (local.x - r.x) * kx, cy = (r.y + r.h - local.y) * ky;
    const long x0 = std::lround(cx - hw * 0.5f), y0 = std::lround(cy - hh * 0.5f);
    const long x1 = std::lround(cx + hw * 0.5f), y1 = std::lround(cy + hh * 0.5f);
    const float rad = std::min(x1 - x0, y1 - y0) * _settings.holeCornerFraction;
    auto n = [](auto v) { return std::to_string(v); };
    // Outer rectangle and the rounded hole in one path: even-odd leaves the hole empty.
    auto svg = [&] {
        std::string d = "M0 0H" + n(tw) + "V" + n(th) + "H0Z";
        d += "M" + Num(x0 + rad) + " " + n(y0) + "H" + Num(x1 - rad) + "A" + Num(rad) + " " + Num(rad) + " 0 0 1 " + n(x1) +
             " " + Num(y0 + rad) + "V" + Num(y1 - rad) + "A" + Num(rad) + " " + Num(rad) + " 0 0 1 " + Num(x1 - rad) +
             " " + n(y1) + "H" + Num(x0 + rad) + "A" + Num(rad) + " " + Num(rad) + " 0 0 1 " + n(x0) + " " +
             Num(y1 - rad) + "V" + Num(y0 + rad) + "A" + Num(rad) + " " + Num(rad) + " 0 0 1 " + Num(x0 + rad) + " " +
             n(y0) + "Z";
        return "<svg xmlns='http://www.w3.org/2000/svg' width='" + n(tw) + "' height='" + n(th) + "' viewBox='0 0 " +
               n(tw) + " " + n(th) + "'><path fill='#fff' fill-rule='evenodd' d='" + d + "'/></svg>";
    };
    Key("hole|").Int(tw).Add('x').Int(th).Add('|').Int(x0).Add(',').Int(y0).Add(',').Int(x1).Add(',').Int(y1);
    if (SDL_Texture* tex = SvgTexture(_key.text, svg, tw, th)) Emit(tex, toScreen, r, color, quad, indices);
}

void Renderer::DrawRawImage(const Node& /*node*/, const RawImage& img, const Affine& toScreenIn, float alpha) {
    Color color = img.color;
    color.a *= alpha;
    if (color.a <= 0 || img.texture.empty()) return;
    const Rect r = _rect;
    const Rect uv = img.uvRect;
    if (r.w <= 0 || r.h <= 0 || uv.w <= 0 || uv.h <= 0) return;
    int w = 0, h = 0;
    const Affine toScreen = SnapToPixels(toScreenIn, r, &w, &h);
    if (w < 1 || h < 1) return;
    // The texture is made at the resolution it is shown with: a uvRect showing half of
    // it means it is shown at twice the rectangle's size.
    const int tw = std::clamp(static_cast<int>(std::lround(w / uv.w)), 1, _settings.maxTextureSide);
    const int th = std::clamp(static_cast<int>(std::lround(h / uv.h)), 1, _settings.maxTextureSide);
    SDL_Texture* tex = SpriteTexture(img.texture, tw, th);
    if (!tex) return;
    // Texture coordinates outside 0..1 repeat the texture: one quad per tile crossed.
    std::vector<Vertex> verts;
    std::vector<int> indices;
    for (float ty = std::floor(uv.y); ty < uv.y + uv.h; ty += 1.f) {
        float v0 = std::max(uv.y, ty), v1 = std::min(uv.y + uv.h, ty + 1.f);
        if (v1 - v0 <= 1e-6f) continue;
        for (float tx = std::floor(uv.x); tx < uv.x + uv.w; tx += 1.f) {
            float u0 = std::max(uv.x, tx), u1 = std::min(uv.x + uv.w, tx + 1.f);
            if (u1 - u0 <= 1e-6f) continue;
            float fx0 = (u0 - uv.x) / uv.w, fx1 = (u1 - uv.x) / uv.w;
            float fy0 = (v0 - uv.y) / uv.h, fy1 = (v1 - uv.y) / uv.h;
            int base = static_cast<int>(verts.size());
            // Texture rows grow downwards while uv's y grows upwards.
            verts.push_back({{fx0, fy0}, {u0 - tx, 1 - (v0 - ty)}});
            verts.push_back({{fx0, fy1}, {u0 - tx, 1 - (v1 - ty)}});
            verts.push_back({{fx1, fy1}, {u1 - tx, 1 - (v1 - ty)}});
            verts.push_back({{fx1, fy0}, {u1 - tx, 1 - (v0 - ty)}});
            for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
        }
    }
    Emit(tex, toScreen, r, color, verts, indices);
}

namespace {

TextRasterizer::LineAlign LineAlignOf(TextAlign a) {
    switch (a) {
        case TextAlign::TopLeft: case TextAlign::Left: case TextAlign::BottomLeft: return TextRasterizer::LineAlign::Left;
        case TextAlign::TopRight: case TextAlign::Right: case TextAlign::BottomRight: return TextRasterizer::LineAlign::Right;
        default: return TextRasterizer::LineAlign::Center;
    }
}

// 0 bottom, 0.5 middle, 1 top.
float VerticalOf(TextAlign a) {
    switch (a) {
        case TextAlign::TopLeft: case TextAlign::Top: case TextAlign::TopRight: return 1.f;
        case TextAlign::BottomLeft: case TextAlign::Bottom: case TextAlign::BottomRight: return 0.f;
        default: return 0.5f;
    }
}

float HorizontalOf(TextAlign a) {
    switch (LineAlignOf(a)) {
        case TextRasterizer::LineAlign::Left: return 0.f;
        case TextRasterizer::LineAlign::Right: return 1.f;
        default: return 0.5f;
    }
}

// Where a block of blockW x blockH local units sits inside rect r for an alignment.
Rect PlaceBlock(const Rect& r, float blockW, float blockH, TextAlign align) {
    float hx = HorizontalOf(align), vy = VerticalOf(align);
    return {r.x + (r.w - blockW) * hx, r.y + (r.h - blockH) * vy, blockW, blockH};
}

struct TextParams {
    TextRasterizer::Style style;
    int maxWidth = 0;
    int maxHeight = 0;
    int minSize = 1;
    float pxPerUnit = 1;
};

}  // namespace

void Renderer::DrawText(const Node& node, const Text& text, const Affine& toScreen, float alpha) {
    if (text.text.empty()) return;
    Color color = text.color;
    const float a = color.a * alpha;
    if (a <= 0) return;
    const Rect r = _rect;
    // Texts are laid out in pixels of the vertical scale they are shown at.
    float s = ScaleY(toScreen);
    int px = static_cast<int>(std::lround(text.fontSize * s));
    if (s <= 0 || px < 1 || px > _settings.maxTextureSide) return;
    // While a scale moves the text is laid out and made at its size at rest, and stretched.
    const bool moving = !text.meshModifier && Moving(&text, px, static_cast<int>(std::lround(r.w * s)));
    if (moving) {
        s /= _scale.y;
        px = static_cast<int>(std::lround(text.fontSize * s));
        if (s <= 0 || px < 1 || px > _settings.maxTextureSide) return;
    }
    const TextRequest request = RequestFor(text, r, s, _settings.minTextShrink);
    const TextRasterizer::Style& style = request.style;
    const int maxW = request.maxWidth, maxH = request.maxHeight;
    const auto lineAlign = LineAlignOf(text.alignment);
    // A text without an outline is rasterized once in white and tinted while drawing, so
    // a text whose colour moves (a blinking number) is not rasterized again every frame.
    const bool tinted = style.outline == 0;
    Color opaque = tinted ? Color{1, 1, 1, 1} : color;
    opaque.a = 1;
    const std::string& key = Key("text|")
                                 .Int(px)
                                 .Add(text.bold ? 'b' : 'r')
                                 .Int(style.outline)
                                 .Add('|')
                                 .Rgba(opaque)
                                 .Rgba(text.outlineColor)
                                 .Add('|')
                                 .Int(text.wrap ? maxW : -maxW)
                                 .Add('x')
                                 .Int(maxH)
                                 .Add('|')
                                 .Int(static_cast<int>(lineAlign))
                                 .Add('|')
                                 .Add(text.text)
                                 .Add('|')
                                 .Int(request.minPixelSize)
                                 .Add(SizeGroupKey(text))
                                 .text;
    if (text.meshModifier) {
        DrawBentText(node, text, toScreen, alpha, key);
        return;
    }
    int tw = 0, th = 0;
    SDL_Texture* tex = Cached(key, &tw, &th);
    if (!tex) {
        // The texture this text was last made into is likely seen no more (its value
        // moved on): it goes first when room is needed.
        if (_madeTexts.size() > kMaxMadeTexts) _madeTexts.clear();
        std::string& last = _madeTexts[&text];
        if (!last.empty()) _cache->Demote(last);
        last = key;
        auto layout = ArrangeText(*_text, text, r, s, _settings.minTextShrink);
        tex = Store(key, _text->Render(layout, lineAlign, opaque, text.outlineColor), &tw, &th, true);
        if (!tex) return;
    }
    const Rect block = PlaceBlock(r, tw / s, th / s, text.alignment);
    const Affine m = moving ? toScreen : SnapTexture(toScreen, block, tw, th);
    // Outlined texts carry their colours in the texture; only the opacity is applied.
    color = tinted ? Color{color.r, color.g, color.b, a} : Color{1, 1, 1, a};
    Emit(tex, m, block, color, WholeQuad(), QuadIndices());
}

void Renderer::DrawBentText(const Node& /*node*/, const Text& text, const Affine& toScreen, float alpha, const std::string& key) {
    const float s = ScaleY(toScreen);
    const Rect r = _rect;
    auto it = _bentTexts.find(key);
    if (it == _bentTexts.end()) {
        if (_bentTexts.size() > kMaxBentLayouts) _bentTexts.clear();
        auto layout = ArrangeText(*_text, text, r, s, _settings.minTextShrink);
        BentText bent;
        bent.pixelSize = layout.style.pixelSize;
        bent.outline = layout.style.outline;
        bent.bold = layout.style.bold;
        bent.width = layout.width;
        bent.height = layout.height;
        const int o = layout.style.outline;
        const int inner = layout.width - 2 * o;
        const float hx = HorizontalOf(text.alignment);
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            const float lineX = (inner - layout.lineWidths[i]) * hx;
            const float lineY = static_cast<float>(i) * layout.lineSkip;
            std::string prefix;
            for (const std::string& ch : TextRasterizer::SplitCharacters(layout.lines[i])) {
                float x = lineX + _text->Advance(prefix, layout.style);
                float adv = static_cast<float>(_text->Advance(ch, layout.style));
                bent.glyphs.push_back({ch, x, lineY, adv + 2 * o, static_cast<float>(layout.fontHeight + 2 * o)});
                prefix += ch;
            }
        }
        it = _bentTexts.emplace(key, std::move(bent)).first;
    }
    const BentText& bent = it->second;
    if (bent.width <= 0 || s <= 0) return;
    const Rect block = PlaceBlock(r, bent.width / s, bent.height / s, text.alignment);
    std::vector<Vec3> mesh;
    mesh.reserve(bent.glyphs.size() * 4);
    for (const Glyph& g : bent.glyphs) {
        float x0 = block.x + g.x / s, x1 = block.x + (g.x + g.w) / s;
        float y1 = block.y + block.h - g.y / s, y0 = block.y + block.h - (g.y + g.h) / s;
        mesh.push_back({x0, y0, 0});
        mesh.push_back({x0, y1, 0});
        mesh.push_back({x1, y1, 0});
        mesh.push_back({x1, y0, 0});
    }
    text.meshModifier(mesh);
    if (mesh.size() < bent.glyphs.size() * 4) return;
    const bool tinted = bent.outline == 0;
    const Color color = tinted ? Color{text.color.r, text.color.g, text.color.b, text.color.a * alpha}
                               : Color{1, 1, 1, text.color.a * alpha};
    Color opaque = tinted ? Color{1, 1, 1, 1} : text.color;
    opaque.a = 1;
    const std::vector<Vec2> uvs = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    const std::vector<int> indices = {0, 1, 2, 0, 2, 3};
    for (std::size_t i = 0; i < bent.glyphs.size(); ++i) {
        const Glyph& g = bent.glyphs[i];
        // The layout's key is not needed past this point: the key buffer is reused.
        const std::string& gkey = Key("glyph|")
                                      .Int(bent.pixelSize)
                                      .Add(bent.bold ? 'b' : 'r')
                                      .Int(bent.outline)
                                      .Add('|')
                                      .Rgba(opaque)
                                      .Rgba(text.outlineColor)
                                      .Add('|')
                                      .Add(g.ch)
                                      .text;
        SDL_Texture* tex = Cached(gkey, nullptr, nullptr);
        if (!tex) {
            TextRasterizer::Style style;
            style.pixelSize = bent.pixelSize;
            style.bold = bent.bold;
            style.outline = bent.outline;
            SDL_Surface* surf = _text->RenderRun(g.ch, style, opaque, text.outlineColor);
            if (!surf) continue;  // blanks take room but draw nothing
            tex = Store(gkey, surf, nullptr, nullptr, true);
            if (!tex) continue;
        }
        std::vector<Vec2> pts(4);
        for (int k = 0; k < 4; ++k) pts[k] = toScreen.Apply(mesh[i * 4 + k].xy());
        EmitScreen(tex, pts, uvs, color, indices);
    }
}

// ------------------------------------------------------------------ offscreen

Rect FitCanvas(Vec2 canvasSize, int width, int height) {
    if (width <= 0 || height <= 0 || canvasSize.x <= 0 || canvasSize.y <= 0) return {0, 0, 0, 0};
    float k = std::min(width / canvasSize.x, height / canvasSize.y);
    float w = std::round(canvasSize.x * k), h = std::round(canvasSize.y * k);
    return {std::floor((width - w) * 0.5f), std::floor((height - h) * 0.5f), w, h};
}

namespace {
// A picture taken offscreen shows everything made at the size it is shown: its frames
// are not consecutive, so a size that differs from the last picture's is no motion.
Renderer::Settings OffscreenSettings() {
    Renderer::Settings settings;
    settings.restScaleWhileMoving = false;
    settings.closeSizeWhileResizing = false;
    return settings;
}
}  // namespace

SDL_Surface* RenderToSurface(Scene& scene, int widthPx, int heightPx, const std::string& assetsDir, Color background) {
    if (widthPx <= 0 || heightPx <= 0) throw std::invalid_argument("offscreen render needs a positive size");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::Error(std::string("Offscreen surface could not be made: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        Log::Error(std::string("Software renderer could not be made: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, ToByte(background.r), ToByte(background.g), ToByte(background.b), ToByte(background.a));
    SDL_RenderClear(sdl);
    const Rect saved = scene.viewport.pixelRect;
    scene.viewport.pixelRect = FitCanvas(scene.viewport.canvasSize, widthPx, heightPx);
    try {
        Renderer renderer(sdl, assetsDir, OffscreenSettings());
        renderer.SetOutputSurface(surface);
        renderer.Draw(scene);
        SDL_RenderFlush(sdl);
    } catch (...) {
        scene.viewport.pixelRect = saved;
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
        throw;
    }
    scene.viewport.pixelRect = saved;
    SDL_DestroyRenderer(sdl);
    return surface;
}

OffscreenRenderer::OffscreenRenderer(std::string assetsDir, Color background)
    : _assetsDir(std::move(assetsDir)), _background(background) {}

OffscreenRenderer::~OffscreenRenderer() {
    _renderer.reset();
    if (_sdl) SDL_DestroyRenderer(_sdl);
    if (_surface) SDL_FreeSurface(_surface);
}

bool OffscreenRenderer::SavePng(Scene& scene, const std::string& path, int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) throw std::invalid_argument("offscreen render needs a positive size");
    if (!_surface || _surface->w != widthPx || _surface->h != heightPx) {
        _renderer.reset();
        if (_sdl) SDL_DestroyRenderer(_sdl);
        if (_surface) SDL_FreeSurface(_surface);
        _sdl = nullptr;
        _surface = SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!_surface) {
            Log::Error(std::string("Offscreen surface could not be made: ") + SDL_GetError());
            return false;
        }
        _sdl = SDL_CreateSoftwareRenderer(_surface);
        if (!_sdl) {
            Log::Error(std::string("Software renderer could not be made: ") + SDL_GetError());
            SDL_FreeSurface(_surface);
            _surface = nullptr;
            return false;
        }
        _renderer = std::make_unique<Renderer>(_sdl, _assetsDir, OffscreenSettings());
        _renderer->SetOutputSurface(_surface);
    }
    SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_sdl, ToByte(_background.r), ToByte(_background.g), ToByte(_background.b), ToByte(_background.a));
    SDL_RenderSetClipRect(_sdl, nullptr);
    SDL_RenderClear(_sdl);
    const Rect saved = scene.viewport.pixelRect;
    scene.viewport.pixelRect = FitCanvas(scene.viewport.canvasSize, widthPx, heightPx);
    try {
        _renderer->Draw(scene);
        SDL_RenderFlush(_sdl);
    } catch (...) {
        scene.viewport.pixelRect = saved;
        throw;
    }
    scene.viewport.pixelRect = saved;
    const bool ok = IMG_SavePNG(_surface, path.c_str()) == 0;
    if (!ok) Log::Error("Screenshot could not be written to " + path + ": " + IMG_GetError());
    return ok;
}

bool RenderToPng(Scene& scene, const std::string& path, int widthPx, int heightPx, const std::string& assetsDir,
                 Color background) {
    SDL_Surface* surface = RenderToSurface(scene, widthPx, heightPx, assetsDir, background);
    if (!surface) return false;
    // Encoded in memory, then written and closed with every step checked: a buffered
    // write to a full disk only fails when the file is closed.
    std::vector<unsigned char> png;
    SDL_RWops* sink = SDL_AllocRW();
    bool ok = sink != nullptr;
    if (ok) {
        sink->hidden.unknown.data1 = &png;
        sink->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
            auto* bytes = static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1);
            const auto* from = static_cast<const unsigned char*>(data);
            bytes->insert(bytes->end(), from, from + size * count);
            return count;
        };
        sink->close = [](SDL_RWops* rw) {
            SDL_FreeRW(rw);
            return 0;
        };
        ok = IMG_SavePNG_RW(surface, sink, 1) == 0;
    }
    SDL_FreeSurface(surface);
    std::string why = ok ? "" : IMG_GetError();
    if (ok) {
        FILE* file = std::fopen(path.c_str(), "wb");
        ok = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
        if (file && std::fclose(file) != 0) ok = false;
        if (!ok) why = std::strerror(errno);
    }
    if (!ok) Log::Error("Screenshot could not be written to " + path + ": " + why);
    return ok;
}

}  // namespace engine
