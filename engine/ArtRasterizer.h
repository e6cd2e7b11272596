// Turns the game's art files (SVG, or bitmaps for raw images) and SVG text built in
// memory into straight-alpha ARGB8888 surfaces of an exact pixel size.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/Math.h"

struct SDL_Surface;
typedef struct _RsvgHandle RsvgHandle;

namespace engine {

class ArtRasterizer {
public:
    explicit ArtRasterizer(std::string assetsDir);
    ~ArtRasterizer();
    ArtRasterizer(const ArtRasterizer&) = delete;
    ArtRasterizer& operator=(const ArtRasterizer&) = delete;

    // The picture's own size (its width and height, or its view box); false when the
    // file is missing or unreadable (logged once per file).
    bool NaturalSize(const std::string& art, Vec2& size);
    // The whole picture stretched to width x height pixels; null when it cannot be read.
    // The caller frees the surface.
    SDL_Surface* Rasterize(const std::string& art, int width, int height);
    // What Rasterize makes, and why not when it could not (for the caller to log).
    struct Raster {
        SDL_Surface* surface = nullptr;
        std::string failure;
    };
    // The same as a task that may run on any thread, on a copy of the document read now;
    // empty when the picture is not an SVG document that was read.
    std::function<Raster()> RasterizeTask(const std::string& art, int width, int height);
    // An SVG document given as text, stretched to width x height pixels.
    static SDL_Surface* RasterizeSvgText(const std::string& svg, int width, int height);

    const std::string& AssetsDir() const { return _assetsDir; }

private:
    struct Source {
        RsvgHandle* svg = nullptr;
        std::string text, path;  // the SVG document and its file
        SDL_Surface* bitmap = nullptr;
        Vec2 size;
    };
    const Source* Load(const std::string& art);

    std::string _assetsDir;
    std::map<std::string, Source> _sources;
    std::set<std::string> _failed;
};

}  // namespace engine
