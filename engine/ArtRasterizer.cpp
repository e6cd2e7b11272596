#include "engine/ArtRasterizer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include "engine/Log.h"

namespace engine {

namespace {

bool EndsWith(const std::string& s, const char* suffix) {
    std::size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

Vec2 SvgSize(RsvgHandle* handle) {
    double w = 0, h = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) && w > 0 && h > 0)
        return {static_cast<float>(w), static_cast<float>(h)};
    gboolean hasW, hasH, hasViewBox;
    RsvgLength lw, lh;
    RsvgRectangle viewBox;
    rsvg_handle_get_intrinsic_dimensions(handle, &hasW, &lw, &hasH, &lh, &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0)
        return {static_cast<float>(viewBox.width), static_cast<float>(viewBox.height)};
    return {100, 100};
}

// A channel of premultiplied colour divided by its alpha, rounded: kStraight[a][c].
using StraightTable = std::array<std::array<Uint8, 256>, 256>;
const StraightTable& Straight() {
    static const StraightTable table = [] {
        StraightTable t{};
        for (Uint32 a = 1; a < 256; ++a)
            for (Uint32 c = 0; c < 256; ++c) t[a][c] = static_cast<Uint8>(std::min((c * 255 + a / 2) / a, 255u));
        return t;
    }();
    return table;
}

// Cairo keeps premultiplied colour; textures blend straight alpha, so divide it out, in place.
void ToStraightAlpha(SDL_Surface* surface) {
    const StraightTable& straight = Straight();
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            const Uint32 p = row[x];
            const Uint32 a = p >> 24;
            if (a == 0 || a == 255) continue;  // cairo leaves a clear pixel all zeros
            const auto& k = straight[a];
            row[x] = (a << 24) | (Uint32{k[(p >> 16) & 0xff]} << 16) | (Uint32{k[(p >> 8) & 0xff]} << 8) | k[p & 0xff];
        }
    }
}

// Draws the picture straight into the pixels of the surface returned (cairo's ARGB32 rows
// are SDL's ARGB8888 rows), stretched to width x height.
SDL_Surface* RenderSvg(RsvgHandle* handle, Vec2 natural, int width, int height) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    cairo_surface_t* image = out->pitch == cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width)
                                 ? cairo_image_surface_create_for_data(static_cast<unsigned char*>(out->pixels),
                                                                       CAIRO_FORMAT_ARGB32, width, height, out->pitch)
                                 : nullptr;
    if (!image || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        if (image) cairo_surface_destroy(image);
        SDL_FreeSurface(out);
        return nullptr;
    }
    cairo_t* cr = cairo_create(image);
    // Render at the natural size under a scale, so that the picture stretches to the
    // requested box instead of keeping its own proportions.
    cairo_scale(cr, width / static_cast<double>(natural.x), height / static_cast<double>(natural.y));
    RsvgRectangle viewport{0, 0, natural.x, natural.y};
    GError* error = nullptr;
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    if (!ok) {
        Log::Warning(std::string("SVG could not be drawn: ") + (error ? error->message : "unknown error"));
        if (error) g_error_free(error);
    }
    cairo_destroy(cr);
    cairo_surface_flush(image);
    cairo_surface_destroy(image);
    if (!ok) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    ToStraightAlpha(out);
    return out;
}

}  // namespace

ArtRasterizer::ArtRasterizer(std::string assetsDir) : _assetsDir(std::move(assetsDir)) {}

ArtRasterizer::~ArtRasterizer() {
    for (auto& [name, src] : _sources) {
        if (src.svg) g_object_unref(src.svg);
        if (src.bitmap) SDL_FreeSurface(src.bitmap);
    }
}

const ArtRasterizer::Source* ArtRasterizer::Load(const std::string& art) {
    auto it = _sources.find(art);
    if (it != _sources.end()) return &it->second;
    if (art.empty() || _failed.count(art)) return nullptr;
    std::string path = _assetsDir.empty() ? art : _assetsDir + "/" + art;
    Source src;
    if (EndsWith(art, ".svg")) {
        GError* error = nullptr;
        src.svg = rsvg_handle_new_from_file(path.c_str(), &error);
        if (!src.svg) {
            Log::Warning("Picture not found or unreadable: " + art + (error ? std::string(" (") + error->message + ")" : ""));
            if (error) g_error_free(error);
            _failed.insert(art);
            return nullptr;
        }
        src.size = SvgSize(src.svg);
    } else {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) {
            Log::Warning("Picture not found or unreadable: " + art + " (" + IMG_GetError() + ")");
            _failed.insert(art);
            return nullptr;
        }
        src.bitmap = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (!src.bitmap) {
            _failed.insert(art);
            return nullptr;
        }
        src.size = {static_cast<float>(src.bitmap->w), static_cast<float>(src.bitmap->h)};
    }
    return &_sources.emplace(art, src).first->second;
}

bool ArtRasterizer::NaturalSize(const std::string& art, Vec2& size) {
    const Source* src = Load(art);
    if (!src) return false;
    size = src->size;
    return true;
}

SDL_Surface* ArtRasterizer::Rasterize(const std::string& art, int width, int height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("rasterize: empty size for " + art);
    const Source* src = Load(art);
    if (!src) return nullptr;
    if (src->svg) return RenderSvg(src->svg, src->size, width, height);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    if (width == src->bitmap->w && height == src->bitmap->h) {
        SDL_SetSurfaceBlendMode(src->bitmap, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(src->bitmap, nullptr, out, nullptr);
    } else {
        SDL_SoftStretchLinear(src->bitmap, nullptr, out, nullptr);
    }
    return out;
}

SDL_Surface* ArtRasterizer::RasterizeSvgText(const std::string& svg, int width, int height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("rasterize: empty size");
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle) {
        Log::Error(std::string("Built-in SVG is invalid: ") + (error ? error->message : "unknown error"));
        if (error) g_error_free(error);
        return nullptr;
    }
    SDL_Surface* out = RenderSvg(handle, SvgSize(handle), width, height);
    g_object_unref(handle);
    return out;
}

}  // namespace engine
