// Draws a scene's canvas onto an SDL renderer: SVG pictures rasterized at the size they
// are shown, crisp texts, fills, fade groups, clipping masks and covers with a hole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ArtRasterizer.h"
#include "engine/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Color;
struct SDL_Vertex;

namespace engine {

class Scene;
class Node;
class Image;
class RawImage;
class Text;
class Material;
class ArtRasterizer;
class TextRasterizer;
class TextureCache;
class TextureAtlas;
class GeometryBatch;

class Renderer {
public:
    struct Settings {
        std::size_t maxTextures = 400;                  // textures kept between frames
        // and their pixel memory: a few screens of the output (8 MB at the least), or
        // exactly this many bytes when it is set
        float textureScreens = 4.f;
        std::size_t maxTextureBytes = 0;
        // A picture or text whose size changes from one frame to the next under a scale
        // (a pop-up growing in) is drawn from its texture at the size it has without
        // that scale, stretched; once its size holds still it is made at the size shown.
        bool restScaleWhileMoving = true;
        // A picture whose size changed in the frames just before (an icon growing as it
        // flies) is drawn from one made at a close larger size, scaled, so that a few
        // pictures serve the whole change; once its size holds still it is made at the
        // size shown. Off until a window that keeps its pixels from one frame to the next
        // redraws the part such a picture covered exactly (pixels of the close picture
        // can stay behind around it there).
        bool closeSizeWhileResizing = false;
        int maxTextureSide = 4096;                      // larger pictures are drawn scaled up
        float minTextShrink = 0.f;                      // shrink-to-fit stops at this part of the size (or 1 px)
        float holeCornerFraction = 0.3f;                // cover hole corner radius / its shorter side
        int atlasSide = 1024;                           // small pictures share a texture this large (0: none)
        int atlasMaxPicture = 512;                      // the largest side of a picture placed in it
        bool atlasInSoftware = false;                   // and with a software renderer too
        bool cutHiddenFills = true;                     // solid fills leave out what later opaque rectangles cover
        bool ringsInPieces = true;                      // large rounded outlines are drawn from a small one's pieces
        bool fillsInPieces = true;                      // and large opaque rounded boxes
        // With a software renderer, fills and pictures copied one texel to a pixel leave
        // out their fully transparent insides and what later opaque pictures and fills
        // cover, and one-colour opaque insides are filled instead of blended.
        bool splitPictures = true;
        // With a software renderer, turned pictures are drawn by the renderer itself:
        // exactly the pixels SDL's triangles give them, several times faster (and right
        // where a large one's texel places overflow in SDL's).
        bool turnedCopies = true;
        // And pictures copied upright at another size than their own (a pop-up growing in):
        // exactly SDL's pixels, without its stretched copy made and blended anew each time.
        bool scaledCopies = true;
        // Drawing with a GPU: runs of commands with the same texture, blending and clip go
        // as one geometry draw each, opaque ones unblended.
        bool batchGeometry = true;
    };

    // A rectangle of whole pixels of the output or of a texture (y down).
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };

    // Counts of the last Draw, for benchmarks and diagnostics.
    struct FrameStats {
        int drawCalls = 0;   // commands sent to the GPU (or software rasterizer)
        int batches = 0;     // runs of them the GPU can draw at once (same texture, blending and clip)
        int culled = 0;      // commands left out because something opaque covers them
        int fromLayer = 0;   // commands shown from the kept picture of an unchanged background
        int rasterized = 0;  // textures made this frame (cache misses)
        int textsRasterized = 0;  // of them texts
        double pixels = 0;   // area of the commands sent, in output pixels (overdraw included)
        double cutPixels = 0;  // area left out: under later opaque rectangles, or fully transparent
        int pieces = 0;        // rectangles sent for the commands (a split command sends several)
        bool partial = false;  // only the part of the screen that changed was drawn again
        int area[4] = {0, 0, 0, 0};  // x, y, w, h of the output drawn again: all of it unless partial
        // The parts of it drawn again (area holds them all): up to kMaxAreas apart.
        static constexpr int kMaxAreas = 4;
        int areaCount = 0;
        int areas[kMaxAreas][4] = {};
        std::size_t cachedTextures = 0;
        std::size_t cachedBytes = 0;
    };

    // Draws with `target`, which must outlive the renderer; art paths are relative to assetsDir.
    Renderer(SDL_Renderer* target, std::string assetsDir);
    Renderer(SDL_Renderer* target, std::string assetsDir, Settings settings);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the canvas into scene.viewport.pixelRect (origin bottom-left of the output).
    // Neither clears nor presents.
    void Draw(const Scene& scene);
    // For a window: clears to `background` and draws the frame, unless it would show
    // exactly what the last one showed; false then, and nothing needs presenting. What an
    // opaque full-screen picture covers is left out, and an unchanged background under a
    // translucent full-screen shade is kept as one picture instead of being drawn again.
    bool DrawFrame(const Scene& scene, Color background);
    // The next DrawFrame draws even when nothing changed (the window was exposed).
    void Invalidate() { _invalid = true; }
    // The output keeps its pixels from one frame to the next (a window's own pixels drawn
    // in software): a frame then draws the part that changed straight into it, and
    // LastFrame().area tells which part to show.
    void SetOutputKept(bool kept) { _outputKept = kept, _invalid = true; }
    // The surface a software renderer made with SDL_CreateSoftwareRenderer draws into, so
    // that fills can be written into it directly (a window's own is found by itself).
    void SetOutputSurface(SDL_Surface* surface) { _outputSurface = surface; }
    void ClearCache();

    SDL_Renderer* Target() const { return _target; }
    const FrameStats& LastFrame() const { return _stats; }

private:
    // A vertex of drawn geometry: f is a point of the node's rectangle in fractions
    // (0..1 from its bottom-left corner), uv the texture coordinate (v grows downwards).
    struct Vertex {
        Vec2 f;
        Vec2 uv;
    };
    // The whole rectangle as two triangles (corners bottom-left, top-left, top-right,
    // bottom-right), its texture upright.
    static const std::vector<Vertex>& WholeQuad();
    static const std::vector<int>& QuadIndices();
    struct Clip;
    struct Box;
    // Glyph boxes of a text drawn character by character (block pixels, y down).
    struct Glyph {
        std::string ch;
        float x, y, w, h;
    };
    // One draw of the frame's list: a texture copy or solid fill of `dst`, or triangles.
    struct Command {
        SDL_Texture* texture = nullptr;  // null: a solid colour
        std::uint64_t textureId = 0;
        bool opaqueTexture = false;
        int textureW = 0, textureH = 0;
        // Of a texture opaque only in part: its rows and columns that are (texture pixels).
        int opaqueRows[2] = {0, 0}, opaqueColumns[2] = {0, 0};
        bool copy = false;  // dst is used; else vertices [first, first+count) and indices
        float dst[4] = {0, 0, 0, 0};  // x, y, w, h in output pixels
        int clip[4] = {0, 0, 0, 0};   // x, y, w, h
        unsigned char color[4] = {0, 0, 0, 0};
        std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    };
    struct DrawList {
        std::vector<Command> commands;
        std::vector<float> vertices;  // x, y, u, v per vertex
        std::vector<int> indices;
        void Clear() { commands.clear(), vertices.clear(), indices.clear(); }
    };
    // What a picture's pixels let the renderer leave out or draw cheaply, in its own
    // pixels (each empty when there is none worth using).
    struct Regions {
        SDL_Texture* texture = nullptr;  // the one they were found in
        PixelRect opaque;                // every pixel fully opaque: hides what lies under it
        PixelRect solid[2];              // opaque and all of solidColor
        unsigned char solidColor[3] = {0, 0, 0};
        PixelRect clear;                 // fully transparent: nothing to draw
    };
    // `opaque`: every pixel is (IsOpaque found it so).
    Regions FindRegions(SDL_Surface* surface, bool opaque);
    // A text's: only where it is clear, the widest band beside its ink, found in one pass.
    Regions TextRegions(SDL_Surface* surface) const;
    void KeepRegions(std::uint64_t textureId, SDL_Texture* texture, Regions regions);
    SDL_Texture* MakeTexture(SDL_Surface* surface);
    // The output's own pixels when a software renderer draws straight into them, else null.
    SDL_Surface* DirectOutput() const;
    // Draws command `index` (a fill, or a copy one texel to a pixel, of the pixels `whole`)
    // as the pieces of `box` (its part inside its clip) that can be seen; false when none can.
    bool SubmitSplit(const Command& c, std::size_t index, const PixelRect& box, const PixelRect& whole,
                     SDL_Texture* texture, const SDL_Rect* fromAtlas, SDL_Surface* direct);
    // Draws a textured command that SDL would draw as triangles (a turned picture) straight
    // into `direct`; false when it is not one it can draw, left to SDL.
    bool SubmitTurned(const DrawList& list, const Command& c, const int* clip, SDL_Surface* direct);
    // A copy at another size than the texture's, drawn by the renderer itself; false when left to SDL.
    bool SubmitScaled(const Command& c, const float* dst, const int* clip, SDL_Texture* texture, SDL_Surface* direct);
    // The pixels a software renderer draws for a fill or copy of `dst`; false when it is
    // not one that can be split (a stretched copy, or nothing drawn).
    static bool SoftwarePixels(const Command& c, const float* dst, PixelRect* out);
    const Regions* RegionsOf(const Command& c) const;
    struct BentText {
        int pixelSize = 0, outline = 0;
        bool bold = false;
        int width = 0, height = 0;
        std::vector<Glyph> glyphs;
    };

    void Collect(const Scene& scene);
    // Sends commands [from, to); with `area`, only what falls inside it, cut to it.
    void Submit(const DrawList& list, std::size_t from, std::size_t to, const std::vector<char>* hidden = nullptr,
                const SDL_Rect* area = nullptr);
    static Box BoxOf(const DrawList& list, const Command& c);
    // The whole pixels a GPU draws for a fill or a copy from the atlas at `dst`; false when
    // they are not known exactly (edges at pixel fractions, a filtered copy) or none.
    static bool GpuPixels(const Command& c, const float* dst, const SDL_Rect* fromAtlas, PixelRect* out);
    // A command's triangles as SDL vertices of its colour (in a list kept for it).
    const std::vector<SDL_Vertex>& VerticesOf(const DrawList& list, const Command& c, SDL_Color color);
    // Adds the parts of `box` (command `index`'s pixels `whole` inside its clip) that can
    // be seen to the geometry being gathered; false when none can.
    bool BatchPieces(const Command& c, std::size_t index, const PixelRect& box, const PixelRect& whole,
                     SDL_Texture* texture, const SDL_Rect* fromAtlas);
    // Adds command `c` (its rectangle `dst`, inside `clip`) to the geometry being gathered.
    void Batch(const DrawList& list, const Command& c, const float* dst, const SDL_Rect& clip, SDL_Texture* texture,
               const SDL_Rect* fromAtlas);
    // Whether a command's picture is one the atlas holds (or would), and where it lies
    // in it (null when it is drawn from its own texture).
    bool AtlasTakes(const Command& c) const;
    const SDL_Rect* InAtlas(const Command& c);
    // Cuts a solid fill's rectangle (x, y, w, h) down to what later large opaque
    // rectangles of this Submit (_covers) leave of it; false when nothing is left.
    bool TrimUnderCovers(std::size_t index, float* dst) const;
    // The parts of `output` whose pixels differ between this frame's list and the one on
    // screen, in _parts (none when nothing that can be seen changed); false when that is
    // most of it and all is drawn.
    bool Damage(const SDL_Rect& output);
    // The parts of a command's box that nothing drawn before it shows through: all of it
    // for an opaque fill or picture, the inner bands of a picture opaque only there (a
    // rounded panel); none for anything else. Returns how many were put in `out` (room for two).
    static int OpaqueBoxes(const DrawList& list, const Command& c, Box* out);
    // Marks in _hidden the commands in [from, to) wholly under a later large opaque
    // rectangle; returns how many.
    int HideCovered(const DrawList& list, std::size_t from, std::size_t to);
    // Index of the last command that covers the whole drawn area, or npos.
    std::size_t LastCover(const DrawList& list) const;
    static bool SameCommand(const DrawList& a, const Command& x, const DrawList& b, const Command& y);
    static bool SameCommands(const DrawList& a, std::size_t an, const DrawList& b, std::size_t bn);
    bool DrawLayer(std::size_t cover, Color background, const SDL_Rect& area);
    // A drawn node's size, pivot and canvas transform, handed to its children.
    struct Placement {
        Vec2 size, pivot;
        Affine world;
        Vec2 scale{1, 1};  // the product of its own and its parents' scales
    };
    // Whether `what` (a picture or text, drawn at w x h pixels under a scale) was drawn
    // at another size in the frame before; remembers this frame's size.
    bool Moving(const void* what, int w, int h);
    struct Motion {
        int w = 0, h = 0;
        std::uint64_t frame = 0;
    };
    void DrawNode(const Node& node, float parentAlpha, const Clip& clip, const Placement* parent);
    void DrawImage(const Node& node, const Image& image, const Affine& toScreen, float alpha);
    void DrawHoleCover(const Node& node, const Image& image, const Material& material, const Affine& toScreen, float alpha);
    void DrawRawImage(const Node& node, const RawImage& image, const Affine& toScreen, float alpha);
    void DrawText(const Node& node, const Text& text, const Affine& toScreen, float alpha);
    void DrawBentText(const Node& node, const Text& text, const Affine& toScreen, float alpha, const std::string& key);

    // Textures made on a cache miss; null when the picture cannot be read.
    SDL_Texture* SpriteTexture(const std::string& sprite, int w, int h);
    // The picture of `image` at w x h pixels, drawn at `at` on screen with the shape
    // `aspect` (width / height); or, while its size keeps changing, one at a close larger
    // size (the copy scales it down).
    SDL_Texture* ResizingSpriteTexture(const Image& image, int w, int h, Vec2 at, float aspect);
    struct Resize {
        int w = 0, h = 0;
        Vec2 at;                 // where it was drawn
        std::uint64_t frame = 0;
        bool close = false;      // drawn from a picture of a close size
    };
    // Waits for the pictures rasterized on other threads and puts them in their textures.
    void FinishPictures();
    SDL_Texture* Cached(const std::string& key, int* w, int* h);
    // A text's texture (`text`) is looked at only for where it is clear.
    SDL_Texture* Store(const std::string& key, SDL_Surface* surface, int* w, int* h, bool text = false);
    // Makes the picture from the text `svg` gives, on a cache miss only.
    SDL_Texture* SvgTexture(const std::string& key, const std::function<std::string()>& svg, int w, int h);

    // A cache key written into one kept buffer (no allocation once it has grown).
    struct KeyText {
        std::string text;
        KeyText& Add(std::string_view part);
        KeyText& Add(char c) {
            text.push_back(c);
            return *this;
        }
        KeyText& Int(long v);
        KeyText& Hex(std::uint32_t v, int digits);
        KeyText& Bits(float v);  // the exact value
        KeyText& Rgba(Color c);  // as drawn: a byte a channel
    };
    KeyText& Key(std::string_view start);

    Command& NewCommand(SDL_Texture* texture, SDL_Color color);
    void Emit(SDL_Texture* texture, const Affine& toScreen, const Rect& rect, Color color,
              const std::vector<Vertex>& vertices, const std::vector<int>& indices);
    bool EmitRect(SDL_Texture* texture, const std::vector<Vec2>& points, const std::vector<Vec2>& uvs, SDL_Color color,
                  const std::vector<int>& indices);
    void EmitScreen(SDL_Texture* texture, const std::vector<Vec2>& points, const std::vector<Vec2>& uvs, Color color,
                    const std::vector<int>& indices);
    // A large rounded box (outline 0) or outline drawn from the pieces of a small one: its
    // four corners as they are; an outline's sides one texel of it repeated along their
    // length and its empty middle left out, a box's sides and middle fills of its colour.
    // Each piece is copied one texel to a pixel, so the pixels are those of the whole
    // picture however it is clipped; false when it cannot be drawn so (too small, a box
    // not opaque).
    bool EmitRoundedPieces(const Affine& toScreen, const Rect& rect, float radius, float outline, Color color);
    // A side of such a box or outline: its texels across the line (ARGB, top to bottom or
    // left to right), the clear ones at either end left out (`first` of them before).
    struct RingEdge {
        int first = 0;
        std::vector<std::uint32_t> texels;
    };

    SDL_Renderer* _target;
    Settings _settings;
    std::unique_ptr<ArtRasterizer> _art;
    std::unique_ptr<TextRasterizer> _text;
    std::unique_ptr<TextureCache> _cache;
    std::unique_ptr<TextureAtlas> _atlas;
    std::unique_ptr<GeometryBatch> _batch;  // with a GPU: what Submit gathers into geometry draws
    // Large pictures being rasterized on threads of their own while the rest of the frame
    // is collected, each into the texture already made (empty) for it.
    struct PendingPicture {
        SDL_Texture* texture = nullptr;
        std::uint64_t textureId = 0;
        std::future<ArtRasterizer::Raster> raster;
    };
    std::vector<PendingPicture> _pending;
    FrameStats _stats;
    DrawList _list, _shown;     // this frame's commands and the last ones shown
    DrawList _layerList;        // what the kept background picture holds
    std::size_t _layerCommands = 0;
    std::vector<char> _hidden;  // this frame's commands left out, by index
    std::vector<char> _covered, _shownCovered;  // commands under an opaque rectangle: this frame's, those on screen
    SDL_Texture* _layer = nullptr;
    int _layerW = 0, _layerH = 0;
    SDL_Texture* _screen = nullptr;  // what the window shows, kept to redraw a part of it
    int _screenW = 0, _screenH = 0;
    bool _screenCurrent = false;     // _screen holds the frame on screen
    bool _lastLarge = false;         // the last frame drawn changed most of the screen
    std::vector<SDL_Vertex> _vertices;  // room for Submit's triangles
    std::vector<Vec2> _emitPoints, _emitUvs;  // and for Emit's corners
    std::vector<Vec2> _fillFracs;             // and for the part of a picture a fill shows
    std::vector<int> _fillIndices;
    std::vector<Vertex> _fillVerts;
    std::vector<std::pair<std::size_t, Box>> _covers;  // Submit's large opaque rectangles, by command
    std::vector<Box> _damage;      // Damage's changed boxes
    std::vector<SDL_Rect> _parts;  // and the parts of the output drawn again for them
    std::vector<std::pair<std::size_t, PixelRect>> _opaqueRects;  // Submit's opaque rectangles on whole pixels
    std::size_t _firstOpaque = 0;                // the first of those after the command being sent
    std::vector<PixelRect> _piecesBuf, _piecesTmp, _fillsBuf;
    std::vector<std::uint32_t> _scaledBuf;  // a scaled copy's stretched pixels
    std::unordered_map<std::uint64_t, Regions> _regions;  // by texture id
    bool _invalid = true;
    bool _outputKept = false;
    bool _software = false;                 // the target rasterizes with SDL's software renderer
    SDL_Surface* _outputSurface = nullptr;  // see SetOutputSurface
    std::vector<int> _heights, _stack;      // FindRegions' working rows
    int _clipRect[4] = {0, 0, 0, 0};
    const Scene* _scene = nullptr;
    Affine _worldToScreen;  // canvas units to SDL pixels (y down)
    Rect _rect;             // the local rectangle of the node being drawn
    Vec2 _scale{1, 1};      // and its scale (Placement::scale)
    std::uint64_t _frame = 0;  // frames collected
    std::unordered_map<const void*, Motion> _motion;  // sizes of what is drawn under a scale
    std::unordered_map<const void*, Resize> _resizes;  // sizes pictures were last asked for and not found
    std::unordered_map<std::string, BentText> _bentTexts;
    std::unordered_map<const Text*, std::string> _madeTexts;  // the key each text was last made under
    std::unordered_map<std::string, RingEdge> _ringEdges;  // by the side's key
    KeyText _key;
};

// The pixel rectangle (origin bottom-left, y up) showing the whole canvas as large as
// fits in an output of width x height pixels, centred; the rest are bars.
Rect FitCanvas(Vec2 canvasSize, int width, int height);

// Draws the scene offscreen, letterboxed into width x height pixels over `background`,
// with the same drawing as the window; needs no display. The caller frees the surface;
// null when it cannot be made.
SDL_Surface* RenderToSurface(Scene& scene, int widthPx, int heightPx, const std::string& assetsDir,
                             Color background = Color::Black());
// Draws a scene offscreen again and again, keeping its software renderer and the
// rasterized pictures and texts between pictures (a scenario's screenshots).
class OffscreenRenderer {
public:
    OffscreenRenderer(std::string assetsDir, Color background = Color::Black());
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;
    // Draws the scene letterboxed into width x height pixels and writes it as a PNG;
    // false (and a log line) when it fails.
    bool SavePng(Scene& scene, const std::string& path, int widthPx, int heightPx);

private:
    std::string _assetsDir;
    Color _background;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<Renderer> _renderer;
};

// The same, written to a PNG file; false (and a log line) when it fails.
bool RenderToPng(Scene& scene, const std::string& path, int widthPx, int heightPx, const std::string& assetsDir,
                 Color background = Color::Black());

}  // namespace engine
