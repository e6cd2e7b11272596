#include "engine/ArtRasterizer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>
#include <gio/gio.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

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

// Cairo keeps premultiplied colour; textures blend straight alpha, so divide it out of
// rows [y0, y1), in place.
void ToStraightAlpha(SDL_Surface* surface, int y0, int y1) {
    const StraightTable& straight = Straight();
    for (int y = y0; y < y1; ++y) {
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

// An SVG document parsed from its text; `path` is where links in it are found from.
RsvgHandle* ParseSvg(const std::string& text, const std::string& path, GError** error) {
    GInputStream* in = g_memory_input_stream_new_from_data(text.data(), static_cast<gssize>(text.size()), nullptr);
    GFile* base = path.empty() ? nullptr : g_file_new_for_path(path.c_str());
    RsvgHandle* handle = rsvg_handle_new_from_stream_sync(in, base, RSVG_HANDLE_FLAGS_NONE, nullptr, error);
    if (base) g_object_unref(base);
    g_object_unref(in);
    return handle;
}

// A picture with at least this many pixels is drawn in bands of rows, each on its own
// thread from its own parse of the document (a parsed document is not drawn by two
// threads at once). The number of bands is fixed, so that the pixels are the same on
// every machine: a gradient's last bit of rounding depends on the part drawn.
constexpr long long kBandedPixels = 256 * 256;
constexpr int kBands = 4;

// Whether the document draws the same in bands: filters reach beyond a pixel's
// neighbourhood, and text goes through the font machinery, which is left to one thread.
bool DrawsInBands(const std::string& text) {
    return text.find("<filter") == std::string::npos && text.find("<text") == std::string::npos;
}

// Draws rows [y0, y1) of the picture, stretched to the surface, straight into its pixels
// (cairo's ARGB32 rows are SDL's ARGB8888 rows); false with `error` set when it cannot.
bool DrawRows(RsvgHandle* handle, Vec2 natural, SDL_Surface* out, int y0, int y1, std::string& error) {
    cairo_surface_t* image = cairo_image_surface_create_for_data(static_cast<unsigned char*>(out->pixels),
                                                                 CAIRO_FORMAT_ARGB32, out->w, out->h, out->pitch);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        error = "no drawing surface";
        return false;
    }
    cairo_t* cr = cairo_create(image);
    cairo_rectangle(cr, 0, y0, out->w, y1 - y0);
    cairo_clip(cr);
    // Render at the natural size under a scale, so that the picture stretches to the
    // requested box instead of keeping its own proportions.
    cairo_scale(cr, out->w / static_cast<double>(natural.x), out->h / static_cast<double>(natural.y));
    RsvgRectangle viewport{0, 0, natural.x, natural.y};
    GError* failure = nullptr;
    const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &failure);
    if (!ok) error = failure ? failure->message : "unknown error";
    if (failure) g_error_free(failure);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    cairo_surface_destroy(image);
    if (ok) ToStraightAlpha(out, y0, y1);
    return ok;
}

// The picture stretched to width x height pixels; `text` and `path` are the parsed
// document's own, for the other bands of a large picture (empty text: drawn whole). Null
// with `failure` set when it cannot be drawn; logs nothing, so that any thread may call it.
SDL_Surface* RenderSvg(RsvgHandle* handle, Vec2 natural, int width, int height, const std::string& text,
                       const std::string& path, std::string& failure) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out || out->pitch != cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width)) {
        failure = "SVG could not be drawn: no surface of " + std::to_string(width) + "x" + std::to_string(height);
        SDL_FreeSurface(out);
        return nullptr;
    }
    const bool banded = static_cast<long long>(width) * height >= kBandedPixels && height >= kBands &&
                        !text.empty() && DrawsInBands(text);
    const int bands = banded ? kBands : 1;
    std::vector<std::string> errors(bands);
    std::vector<RsvgHandle*> others;
    std::vector<std::thread> threads;
    for (int b = 1; b < bands; ++b) {
        RsvgHandle* other = ParseSvg(text, path, nullptr);
        if (!other) break;
        others.push_back(other);
    }
    if (static_cast<int>(others.size()) == bands - 1) {
        for (int b = 1; b < bands; ++b)
            threads.emplace_back([&, b] {
                DrawRows(others[b - 1], natural, out, height * b / bands, height * (b + 1) / bands, errors[b]);
            });
        DrawRows(handle, natural, out, 0, height / bands, errors[0]);
        for (std::thread& t : threads) t.join();
    } else {
        DrawRows(handle, natural, out, 0, height, errors[0]);  // drawn whole after all
        errors.resize(1);
    }
    for (RsvgHandle* other : others) g_object_unref(other);
    for (const std::string& error : errors) {
        if (error.empty()) continue;
        failure = "SVG could not be drawn: " + error;
        SDL_FreeSurface(out);
        return nullptr;
    }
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
        std::ifstream file(path, std::ios::binary);
        if (file) src.text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        src.path = path;
        src.svg = file ? ParseSvg(src.text, path, &error) : nullptr;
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
    if (src->svg) {
        std::string failure;
        SDL_Surface* out = RenderSvg(src->svg, src->size, width, height, src->text, src->path, failure);
        if (!out) Log::Warning(failure);
        return out;
    }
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

std::function<ArtRasterizer::Raster()> ArtRasterizer::RasterizeTask(const std::string& art, int width, int height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("rasterize: empty size for " + art);
    const Source* src = Load(art);
    if (!src || !src->svg || src->text.empty()) return {};
    return [text = src->text, path = src->path, natural = src->size, width, height] {
        Raster r;
        GError* error = nullptr;
        RsvgHandle* handle = ParseSvg(text, path, &error);
        if (!handle) {
            r.failure = std::string("SVG could not be read again: ") + (error ? error->message : "unknown error");
            if (error) g_error_free(error);
            return r;
        }
        r.surface = RenderSvg(handle, natural, width, height, text, path, r.failure);
        g_object_unref(handle);
        return r;
    };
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
    std::string failure;
    SDL_Surface* out = RenderSvg(handle, SvgSize(handle), width, height, svg, "", failure);
    g_object_unref(handle);
    if (!out) Log::Warning(failure);
    return out;
}

}  // namespace engine
