// Offscreen drawing checked pixel by pixel: placement, order, fades, masks, fills,
// pictures, texts, the guide cover and the showcase screen.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ShowcaseScene.h"
#include "engine/ArtRasterizer.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::Vec3;

// Channels are plain ints, so the subtractions in Near and Ink can go below zero without wrapping
// around. Alpha defaults to opaque.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
};

// The pixels of a rendered PNG, addressed in canvas units (origin bottom-left).
struct Picture {
    // Rows run from the top down and are packed without padding, w entries to a row. Each entry is
    // 0xAARRGGBB.
    std::vector<Uint32> px;
    int w = 0, h = 0;
    float k = 0.5f;  // pixels per canvas unit
    // Takes raw pixel coordinates, with y counted down from the top row. There is no bounds check
    // here, so the caller must keep x below w and y below h.
    Rgba Pixel(int x, int y) const {
        Uint32 p = px[static_cast<std::size_t>(y) * w + x];
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff),
                static_cast<int>(p >> 24)};
    }
    // Turns a canvas point into a pixel by flipping y about the canvas height of 1920, then
    // scaling. At k = 0.5, (300, 200) becomes column 150 and row (1920 - 200) * 0.5 = 860. It
    // assumes the canvas starts at column 0 and row 0, so an output with bars has to be read
    // through Pixel instead.
    Rgba At(float cx, float cy) const {
        int x = static_cast<int>(std::floor(cx * k)), y = static_cast<int>(std::floor((1920 - cy) * k));
        // A point on the canvas edge lands one past the last pixel: cy = 0 gives row 960 of 960,
        // which the clamp brings back to 959.
        return Pixel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
    }
    // Bounding box (canvas units) of pixels that differ from `bg`; false when none.
    bool Ink(Rgba bg, float& minX, float& minY, float& maxX, float& maxY) const {
        bool any = false;
        // The box starts inside out, so the first differing pixel sets both ends of each axis.
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba p = Pixel(x, y);
                // The three channel differences are added up, so faint antialiased fringes of 60
                // or less do not widen the box.
                if (std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 60) {
                    any = true;
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
            }
        // The + 1 takes the far edge of the last pixel: columns 100..199 at k = 0.5 give 200..400.
        // Because rows count downwards, the smallest row gives maxY. When no pixel differed, these
        // values come from the inside-out start and mean nothing, so callers check the result
        // first.
        minX = x0 / k, maxX = (x1 + 1) / k, maxY = 1920 - y0 / k, minY = 1920 - (y1 + 1) / k;
        return any;
    }
};

::testing::AssertionResult Near(Rgba got, Rgba want, int tolerance = 3) {
    // Each channel must be within the tolerance on its own. Alpha is not compared, and the default
    // of 3 leaves room for rounding in blending.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    // Returning an AssertionResult rather than a bool makes EXPECT_TRUE print both colours when it
    // fails.
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                         << "," << want.g << "," << want.b << ")";
}

// Expected values come in two scales: the k-prefixed ones are bytes as read back from pixels, and
// the engine colours after them run from 0 to 1.
constexpr Rgba kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};
constexpr Color Red{1, 0, 0, 1}, Green{0, 1, 0, 1}, Blue{0, 0, 1, 1};

// GoogleTest builds a new fixture object for each test, so every test starts with an empty scene
// and its own directory. Tests add nodes, call Render and compare pixels of the Picture it
// returns.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter keeps directories apart within one process, and the process id keeps apart
        // test processes running at the same time.
        static int counter = 0;
        _dir = std::filesystem::temp_directory_path() /
               ("bingo_render_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // The art folder has to exist before WriteArt, since an ofstream does not create
        // directories.
        std::filesystem::create_directories(_dir / "art");
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    std::string Assets() const { return _dir.string(); }
    // The stream is a temporary that is flushed and closed at the end of the statement, so the
    // file is complete when the call returns.
    void WriteArt(const std::string& name, const std::string& svg) { std::ofstream(_dir / "art" / name) << svg; }

    // A node placed by its bottom-left corner in canvas units.
    Node* Place(Node* parent, const std::string& name, float x, float y, float w, float h) {
        Node* n = parent->AddChild(name);
        // With both anchors on the parent's bottom-left corner, sizeDelta is the full size and
        // anchoredPosition is measured from that corner. The zero pivot then makes the position
        // refer to the node's own corner.
        n->SetAnchors({0, 0}, {0, 0});
        n->rect.pivot = {0, 0};
        n->rect.sizeDelta = {w, h};
        n->rect.anchoredPosition = {x, y};
        return n;
    }
    // A centred node: its pivot in the middle, at canvas point (x, y).
    Node* Centered(const std::string& name, float x, float y, float w, float h) {
        Node* n = Place(scene.Canvas(), name, x, y, w, h);
        // Moving the pivot keeps anchoredPosition but shifts the rectangle by half its size:
        // 400x60 at (300, 500) now covers 100..500 x 470..530. Rotation and scale also act about
        // this middle point.
        n->rect.pivot = {0.5f, 0.5f};
        return n;
    }
    // Adds an image without a sprite, which draws as a flat colour. The component is returned so
    // that a test can set more on it.
    engine::Image* Solid(Node* n, Color c) {
        auto* img = n->AddComponent<engine::Image>();
        img->color = c;
        return img;
    }
    Node* Background(Color c) { return Background(scene, c); }
    // Must be called before the other nodes are added, because later siblings draw over earlier
    // ones and this one covers the whole canvas.
    Node* Background(engine::Scene& s, Color c) {
        Node* n = s.Canvas()->AddChild("Background");
        n->Stretch();
        Solid(n, c);
        return n;
    }
    Picture Render(int w = 540, int h = 960) { return Render(scene, w, h); }
    // Goes through a real PNG file: the scene is written out, loaded again and copied into a
    // Picture. The file name is the same each time, so a second call in a test replaces the first
    // file, while the Pictures already returned stay valid.
    Picture Render(engine::Scene& s, int w = 540, int h = 960) {
        std::string path = (_dir / "out.png").string();
        // EXPECT is used because the ASSERT macros return without a value and so cannot be used in
        // a function that returns a Picture.
        EXPECT_TRUE(engine::RenderToPng(s, path, w, h, Assets()));
        SDL_Surface* loaded = IMG_Load(path.c_str());
        Picture pic;
        if (!loaded) {
            ADD_FAILURE() << "PNG not readable: " << IMG_GetError();
            return pic;
        }
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        // The scale comes from the height, so it also holds for an output wider than the canvas:
        // 960 rows give 0.5 whatever the width.
        pic.w = s->w, pic.h = s->h, pic.k = s->h / 1920.f;
        pic.px.resize(static_cast<std::size_t>(s->w) * s->h);
        // Rows are copied one at a time because the surface's pitch may be larger than width * 4,
        // while px has no padding.
        for (int y = 0; y < s->h; ++y)
            std::memcpy(&pic.px[static_cast<std::size_t>(y) * s->w], static_cast<char*>(s->pixels) + y * s->pitch,
                        static_cast<std::size_t>(s->w) * 4);
        SDL_FreeSurface(s);
        return pic;
    }

    // Tests that loop over cases make a local scene for each case instead, so that nodes of one
    // case do not show up in the next.
    engine::Scene scene;
    std::filesystem::path _dir;
};

// White art takes on exactly the tint colour, since tinting multiplies the channels.
const char* kWhiteSquare =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><rect width='100' height='100' fill='#fff'/></svg>";
// Left half red, right half blue.
const char* kHalves =
    "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'><rect width='100' height='100' fill='#f00'/>"
    "<rect x='100' width='100' height='100' fill='#00f'/></svg>";

TEST_F(RenderTest, RectanglesLandWhereTheCanvasPutsThemWithYUp) {
    Background(Color::Black());
    // Sits low on the canvas, away from the vertical middle, so a flipped y axis would put it
    // somewhere else and be noticed.
    Solid(Place(scene.Canvas(), "Low", 100, 100, 400, 200), Red);
    Picture pic = Render();
    ASSERT_EQ(pic.w, 540);
    ASSERT_EQ(pic.h, 960);
    EXPECT_TRUE(Near(pic.At(300, 200), kRed));
    EXPECT_TRUE(Near(pic.At(300, 1720), kBlack));  // the same height from the top stays empty
    EXPECT_TRUE(Near(pic.At(90, 200), kBlack));
    EXPECT_TRUE(Near(pic.At(510, 200), kBlack));
    EXPECT_TRUE(Near(pic.At(300, 310), kBlack));
    // Whole-pixel edges: the rectangle covers exactly canvas 100..500 x 100..300.
    EXPECT_TRUE(Near(pic.Pixel(50, 960 - 51), kRed));
    // At half scale, canvas x = 100 is the left edge of column 50 and x = 500 is the right edge of
    // column 249. Row 960 - 51 = 909 covers canvas y 100..102, the lowest row of the rectangle.
    // Columns 49 and 250 are therefore the first ones outside.
    EXPECT_TRUE(Near(pic.Pixel(49, 960 - 51), kBlack));
    EXPECT_TRUE(Near(pic.Pixel(249, 960 - 51), kRed));
    EXPECT_TRUE(Near(pic.Pixel(250, 960 - 51), kBlack));
}

TEST_F(RenderTest, LaterSiblingsAndChildrenDrawOverInactiveNodesNot) {
    Background(Color::Black());
    Solid(Place(scene.Canvas(), "First", 100, 100, 400, 400), Red);
    Solid(Place(scene.Canvas(), "Second", 300, 100, 400, 400), Green);  // overlaps First on 300..500
    Node* parent = Place(scene.Canvas(), "Parent", 100, 1000, 600, 600);
    Solid(parent, Blue);
    // Positions are relative to the parent, so this covers canvas 100..300 x 1000..1200.
    Solid(Place(parent, "Child", 0, 0, 200, 200), Red);
    Node* hidden = Place(scene.Canvas(), "Hidden", 800, 100, 200, 200);
    Solid(hidden, Color::White());
    Solid(Place(hidden, "UnderHidden", 0, 0, 100, 100), Color::White());
    // Deactivating a node takes its whole subtree out of the picture, so the child at (850, 150)
    // must be gone as well.
    hidden->SetActive(false);
    Node* off = Place(scene.Canvas(), "DisabledImage", 800, 1000, 200, 200);
    // Disabling the component hides just this image. The node stays active, so its child is still
    // drawn.
    Solid(off, Color::White())->enabled = false;
    Solid(Place(off, "StillShown", 0, 0, 100, 100), Green);

    Picture pic = Render();
    EXPECT_TRUE(Near(pic.At(200, 300), kRed));
    EXPECT_TRUE(Near(pic.At(400, 300), kGreen));
    EXPECT_TRUE(Near(pic.At(150, 1050), kRed));
    EXPECT_TRUE(Near(pic.At(500, 1400), kBlue));
    EXPECT_TRUE(Near(pic.At(850, 150), kBlack));
    EXPECT_TRUE(Near(pic.At(950, 250), kBlack));
    EXPECT_TRUE(Near(pic.At(850, 1050), kGreen));
    EXPECT_TRUE(Near(pic.At(950, 1150), kBlack));
}

TEST_F(RenderTest, FadeGroupsMultiplyDownTheTree) {
    struct Case {
        const char* name;
        float outer, inner, imageAlpha;
        bool ignoreParent;
        Rgba want;  // blue over red
    };
    // The image's opacity is the product of the group alphas and its own colour alpha. With 0.5 *
    // 0.5 = 0.25, blue is 0.25 * 255 = 64 and the red below keeps 0.75 * 255 = 191. Nested groups
    // and a group with a translucent colour therefore give the same result.
    const Case cases[] = {
        {"half group", 0.5f, 1.f, 1.f, false, {128, 0, 127}},
        {"groups nest", 0.5f, 0.5f, 1.f, false, {191, 0, 64}},
        {"group and colour alpha", 0.5f, 1.f, 0.5f, false, {191, 0, 64}},
        {"inner ignores outer", 0.5f, 1.f, 1.f, true, {0, 0, 255}},
        {"transparent group", 0.f, 1.f, 1.f, false, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Scene fresh;
        Background(fresh, Red);
        Node* outer = Place(fresh.Canvas(), "Outer", 0, 0, 1080, 1920);
        outer->AddComponent<engine::CanvasGroup>()->alpha = c.outer;
        Node* inner = Place(outer, "Inner", 200, 200, 600, 600);
        auto* g = inner->AddComponent<engine::CanvasGroup>();
        g->alpha = c.inner;
        // When set, the product restarts at this group: the outer 0.5 drops out and the blue is
        // fully opaque.
        g->ignoreParentGroups = c.ignoreParent;
        Solid(inner, {0, 0, 1, c.imageAlpha});
        Picture pic = Render(fresh);
        EXPECT_TRUE(Near(pic.At(500, 500), c.want));
        // This point is inside the outer group but outside the blue image. A group draws nothing
        // itself, so the background keeps its colour.
        EXPECT_TRUE(Near(pic.At(100, 100), kRed));
    }
}

TEST_F(RenderTest, MasksClipDescendantsAndNestedMasksIntersect) {
    Background(Color::Black());
    Node* mask = Place(scene.Canvas(), "Mask", 200, 200, 400, 400);
    mask->AddComponent<engine::RectMask>();
    // Covers canvas 100..900 on both axes, reaching past the mask's 200..600 on every side, so
    // whatever limits it must be the mask.
    Solid(Place(mask, "Big", -100, -100, 800, 800), Green);
    // Outer covers 200..600 x 1000..1400 and Inner 500..900 x 1300..1700, so the blue may show
    // only where they overlap, at 500..600 x 1300..1400.
    Node* outer = Place(scene.Canvas(), "Outer", 200, 1000, 400, 400);
    outer->AddComponent<engine::RectMask>();
    Node* inner = Place(outer, "Inner", 300, 300, 400, 400);  // canvas 500..900 x 1300..1700
    inner->AddComponent<engine::RectMask>();
    // Spans canvas -100..1500 x 700..2300, which is more than both masks together.
    Solid(Place(inner, "Fill", -600, -600, 1600, 1600), Blue);

    Picture pic = Render();
    EXPECT_TRUE(Near(pic.At(400, 400), kGreen));
    EXPECT_TRUE(Near(pic.At(150, 400), kBlack));
    EXPECT_TRUE(Near(pic.At(650, 400), kBlack));
    EXPECT_TRUE(Near(pic.At(400, 650), kBlack));
    EXPECT_TRUE(Near(pic.At(550, 1350), kBlue));
    EXPECT_TRUE(Near(pic.At(450, 1350), kBlack));  // inside the outer mask only
    EXPECT_TRUE(Near(pic.At(550, 1450), kBlack));  // inside the inner mask only
    EXPECT_TRUE(Near(pic.At(650, 1350), kBlack));
}

TEST_F(RenderTest, FilledImagesShowOnlyTheirPart) {
    struct Case {
        const char* name;
        engine::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        std::vector<Vec2> filled, empty;  // offsets from the centre of a 400x400 image
    };
    using F = engine::FillMethod;
    // The meaning of origin depends on the method: horizontal fills use 0 for left and 1 for
    // right, vertical ones 0 for bottom and 1 for top, and the radial cases use 0 for bottom, 2
    // for top and 3 for left. A quarter fill from the right covers offsets 100..200, so 150 is
    // filled and 20 is not. Three quarters clockwise from the left pass the top and the right,
    // leaving the lower left quadrant empty.
    const Case cases[] = {
        {"horizontal from left", F::Horizontal, 0, true, 0.5f, {{-100, 0}}, {{100, 0}}},
        {"horizontal from right", F::Horizontal, 1, true, 0.25f, {{150, 0}}, {{20, 0}, {-150, 0}}},
        {"vertical from bottom", F::Vertical, 0, true, 0.5f, {{0, -100}}, {{0, 100}}},
        {"vertical from top", F::Vertical, 1, true, 0.5f, {{0, 100}}, {{0, -100}}},
        {"radial quarter from top clockwise", F::Radial360, 2, true, 0.25f, {{100, 100}}, {{-100, 100}, {100, -100}}},
        {"radial half from bottom counter-clockwise", F::Radial360, 0, false, 0.5f, {{100, 100}, {100, -100}},
         {{-100, 100}, {-100, -100}}},
        {"radial three quarters from left clockwise", F::Radial360, 3, true, 0.75f,
         {{-100, 100}, {100, 100}, {100, -100}}, {{-100, -100}}},
        {"nothing", F::Horizontal, 0, true, 0.f, {}, {{0, 0}, {-150, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Scene s;
        Background(s, Color::Black());
        // Covers 340..740 x 760..1160, so its centre is (540, 960), the point the offsets are
        // added to below.
        Node* n = Place(s.Canvas(), "Fill", 340, 760, 400, 400);
        auto* img = Solid(n, Green);
        img->filled = true;
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->fillAmount = c.amount;
        Picture pic = Render(s);
        for (Vec2 p : c.filled) EXPECT_TRUE(Near(pic.At(540 + p.x, 960 + p.y), kGreen)) << p.x << "," << p.y;
        for (Vec2 p : c.empty) EXPECT_TRUE(Near(pic.At(540 + p.x, 960 + p.y), kBlack)) << p.x << "," << p.y;
    }
}

TEST_F(RenderTest, RotationAndScaleMoveTheCorners) {
    Background(Color::Black());
    Node* bar = Centered("Bar", 300, 500, 400, 60);
    // The quarter turn makes the 400x60 bar upright, covering 270..330 x 300..700. The point (300,
    // 680) is covered only after the turn, and (480, 500) only before it.
    bar->rect.rotationZ = 90;
    Solid(bar, Red);
    Node* wide = Centered("Wide", 700, 1400, 100, 100);
    // Scaling x by 3 about the centre widens 650..750 to 550..850. The height stays 1350..1450.
    wide->rect.localScale = {3, 1, 1};
    Solid(wide, Green);
    Node* tilted = Centered("Tilted", 800, 600, 200, 200);
    // The half diagonal is 100 * 1.414 = 141, so a point 130 out along the x axis is inside. The
    // point (95, 95) has 95 + 95 = 190, which is more than 141, so it is outside.
    tilted->rect.rotationZ = 45;
    Solid(tilted, Blue);

    Picture pic = Render();
    EXPECT_TRUE(Near(pic.At(300, 680), kRed));
    EXPECT_TRUE(Near(pic.At(480, 500), kBlack));
    EXPECT_TRUE(Near(pic.At(830, 1400), kGreen));
    EXPECT_TRUE(Near(pic.At(700, 1480), kBlack));
    // A square turned by 45 degrees reaches further along the axes than its half side...
    EXPECT_TRUE(Near(pic.At(800 + 130, 600), kBlue));
    // ...and no longer covers its old corners.
    EXPECT_TRUE(Near(pic.At(800 + 95, 600 + 95), kBlack));
}

TEST_F(RenderTest, SpritesAreTintedAndKeepTheirAspectWhenAsked) {
    WriteArt("square.svg", kWhiteSquare);
    WriteArt("halves.svg", kHalves);
    Background(Color::Black());
    Node* tinted = Place(scene.Canvas(), "Tinted", 100, 100, 300, 300);
    auto* t = Solid(tinted, Green);
    t->sprite = "art/square.svg";
    Node* kept = Place(scene.Canvas(), "Kept", 500, 100, 400, 400);
    auto* k = Solid(kept, Color::White());
    k->sprite = "art/halves.svg";
    // The 200x100 art fits the 400x400 square as 400x200 in the middle, covering y 200..400. The
    // points at y = 470 and y = 130 fall in the empty strips above and below.
    k->preserveAspect = true;
    Node* stretched = Place(scene.Canvas(), "Stretched", 500, 1000, 400, 400);
    // Without preserveAspect the art is pulled to the full 1000..1400 height, so points near the
    // top and bottom edges show colour.
    Solid(stretched, Color::White())->sprite = "art/halves.svg";

    Picture pic = Render();
    EXPECT_TRUE(Near(pic.At(250, 250), kGreen));
    EXPECT_TRUE(Near(pic.At(600, 300), kRed));
    EXPECT_TRUE(Near(pic.At(800, 300), kBlue));
    EXPECT_TRUE(Near(pic.At(600, 470), kBlack));  // letterboxed inside its square
    EXPECT_TRUE(Near(pic.At(600, 130), kBlack));
    EXPECT_TRUE(Near(pic.At(600, 1370), kRed));   // stretched to the whole square
    EXPECT_TRUE(Near(pic.At(800, 1030), kBlue));
}

TEST_F(RenderTest, MissingPictureIsLoggedOnceAndDrawsNothing) {
    Background(Color::Black());
    Solid(Place(scene.Canvas(), "Missing", 100, 100, 300, 300), Color::White())->sprite = "art/nowhere.svg";
    engine::LogCapture log;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    // The software renderer draws straight into the surface, which must stay alive until the
    // renderer is destroyed.
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(s);
    {
        // The inner block ends the engine's renderer before SDL_DestroyRenderer takes away the SDL
        // renderer it was given.
        engine::Renderer r(sdl, Assets());
        scene.viewport.pixelRect = {0, 0, 540, 960};
        r.Draw(scene);
        // The second draw meets the same absent file again and must not add a second log line.
        r.Draw(scene);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(s);
    // Counted before Render below, which draws the absent picture once more.
    EXPECT_EQ(log.Count("art/nowhere.svg"), 1);
    Picture pic = Render();
    EXPECT_TRUE(Near(pic.At(250, 250), kBlack));
}

// Pictures come out in straight alpha: a translucent fill keeps its own colour, with its
// opacity in the alpha channel.
TEST_F(RenderTest, RasterizedPicturesKeepTheirColourUnderTheirOpacity) {
    WriteArt("fills.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='10'>"
             "<rect width='10' height='10' fill='#ff0000'/>"
             "<rect x='10' width='10' height='10' fill='#00ff00' fill-opacity='0.5'/>"
             "<rect x='20' width='10' height='10' fill='#336699' fill-opacity='0.1'/></svg>");
    struct Case {
        int x;
        Uint32 rgb;
        int alpha;
    } cases[] = {{5, 0xff0000, 255}, {15, 0x00ff00, 128}, {25, 0x336699, 26}, {35, 0x000000, 0}};
    engine::ArtRasterizer art(Assets());
    // The requested size equals the SVG's own, so one unit is one pixel and the first row can be
    // indexed by x directly. The caller owns the surface and frees it.
    SDL_Surface* s = art.Rasterize("art/fills.svg", 40, 10);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
    for (const Case& c : cases) {
        const Uint32 p = static_cast<const Uint32*>(s->pixels)[c.x];
        SCOPED_TRACE(c.x);
        // Opacity 0.5 gives 127.5, stored as about 128, and 0.1 gives 25.5, stored as about 26,
        // hence the margin of 1.
        EXPECT_NEAR(static_cast<int>(p >> 24), c.alpha, 1);
        // Dividing the alpha out of an 8-bit premultiplied value is exact to a few steps.
        const int tolerance = c.alpha == 255 ? 0 : c.alpha > 100 ? 2 : 10;
        // A fully clear pixel has no colour to recover. It is compared as a whole after the loop.
        if (c.alpha == 0) continue;
        // The lower the alpha, the more colour is lost: 0x66 = 102 at alpha 26 is premultiplied to
        // about 10, and dividing back gives 10 * 255 / 26 = 98. That error of 4 is why the faint
        // fill gets the wider tolerance.
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(static_cast<int>((p >> shift) & 0xff), static_cast<int>((c.rgb >> shift) & 0xff), tolerance);
    }
    EXPECT_EQ(static_cast<const Uint32*>(s->pixels)[35], 0u) << "a clear pixel is all zeros";
    SDL_FreeSurface(s);
}

TEST_F(RenderTest, PlainImagesRoundTheirCornersAndDrawTheirOutline) {
    Background(Color::Black());
    auto* round = Solid(Place(scene.Canvas(), "Round", 100, 100, 400, 400), Green);
    // The corner's arc is centred on (200, 200). The point (110, 110) is 90 away on both axes, a
    // distance of 127, which is beyond the radius of 100.
    round->cornerRadius = 100;
    auto* framed = Solid(Place(scene.Canvas(), "Framed", 100, 1000, 400, 400), Blue);
    // The outline lies inside the rectangle, covering x 100..140 at the left and y 1360..1400 at
    // the top. That makes (120, 1200) and (300, 1385) red and leaves (90, 1200) untouched.
    framed->outlineWidth = 40;
    framed->outlineColor = Red;

    Picture pic = Render();
    EXPECT_TRUE(Near(pic.At(300, 300), kGreen));
    EXPECT_TRUE(Near(pic.At(110, 110), kBlack));   // the corner is cut
    EXPECT_TRUE(Near(pic.At(110, 300), kGreen));   // the edge's middle is not
    EXPECT_TRUE(Near(pic.At(300, 1200), kBlue));
    EXPECT_TRUE(Near(pic.At(120, 1200), kRed));
    EXPECT_TRUE(Near(pic.At(300, 1385), kRed));
    EXPECT_TRUE(Near(pic.At(90, 1200), kBlack));   // drawn inside the rectangle
}

TEST_F(RenderTest, RawImagesShowTheirUvRectAndRepeatBeyondIt) {
    WriteArt("halves.svg", kHalves);
    Background(Color::Black());
    auto* left = Place(scene.Canvas(), "Left", 100, 100, 400, 200)->AddComponent<engine::RawImage>();
    left->texture = "art/halves.svg";
    // The rectangle is x, y, width and height in fractions of the texture. The left half alone is
    // spread over the whole node, so both ends are red.
    left->uvRect = {0, 0, 0.5f, 1};
    auto* shifted = Place(scene.Canvas(), "Shifted", 100, 1000, 400, 200)->AddComponent<engine::RawImage>();
    shifted->texture = "art/halves.svg";
    // u runs from 0.5 to 1.5. At canvas x = 150 it is 0.5 + 50 / 400 = 0.625, in the blue half. At
    // x = 450 it is 1.375, which repeats as 0.375, in the red half.
    shifted->uvRect = {0.5f, 0, 1, 1};

    Picture pic = Render();
    EXPECT_TRUE(Near(pic.At(150, 200), kRed));
    EXPECT_TRUE(Near(pic.At(450, 200), kRed));
    EXPECT_TRUE(Near(pic.At(150, 1100), kBlue));
    EXPECT_TRUE(Near(pic.At(450, 1100), kRed));  // past the texture's edge it starts again
}

// Texts: ink is measured on black with white letters.
class TextRenderTest : public RenderTest {
protected:
    // Adds white text in a box given by its bottom-left corner. Font size, wrapping and shrinking
    // stay at the component's defaults unless the test sets them.
    engine::Text* Write(engine::Scene& s, const std::string& text, float x, float y, float w, float h) {
        auto* t = Place(s.Canvas(), "Text", x, y, w, h)->AddComponent<engine::Text>();
        t->text = text;
        t->color = Color::White();
        return t;
    }
};

TEST_F(TextRenderTest, AlignmentPutsTheInkAgainstTheChosenEdges) {
    using A = engine::TextAlign;
    struct Case {
        A align;
        int h;  // -1 left, 0 centre, 1 right
        int v;  // -1 bottom, 0 middle, 1 top
    };
    const Case cases[] = {{A::TopLeft, -1, 1}, {A::Top, 0, 1}, {A::TopRight, 1, 1},
                          {A::Left, -1, 0}, {A::Center, 0, 0}, {A::Right, 1, 0},
                          {A::BottomLeft, -1, -1}, {A::Bottom, 0, -1}, {A::BottomRight, 1, -1}};
    // The box covers 140..940 x 560..1360. It is far larger than the word, so the ink has room to
    // land clearly at one edge or in the middle.
    const float x = 140, y = 560, w = 800, h = 800, size = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        engine::Scene s;
        Background(s, Color::Black());
        auto* t = Write(s, "Ежик", x, y, w, h);
        t->fontSize = size;
        t->alignment = c.align;
        float x0, y0, x1, y1;
        ASSERT_TRUE(Render(s).Ink(kBlack, x0, y0, x1, y1));
        // The slack of 2 canvas units is one pixel at half scale.
        EXPECT_GE(x0, x - 2);
        EXPECT_LE(x1, x + w + 2);
        EXPECT_GE(y0, y - 2);
        EXPECT_LE(y1, y + h + 2);
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        if (c.h < 0) {
            EXPECT_LT(x0 - x, size * 0.25f);
        } else if (c.h > 0) {
            EXPECT_LT(x + w - x1, size * 0.25f);
        } else {
            EXPECT_NEAR(cx, x + w / 2, size * 0.15f);
        }
        if (c.v > 0) {
            // The vertical margins are wider than the horizontal ones, 32 units against 20 at this
            // size, because a line of text has room above and below its letters.
            EXPECT_LT(y + h - y1, size * 0.4f);
        } else if (c.v < 0) {
            EXPECT_LT(y0 - y, size * 0.4f);
        } else {
            EXPECT_NEAR(cy, y + h / 2, size * 0.25f);
        }
    }
}

TEST_F(TextRenderTest, WrapShrinkAndOverflow) {
    const std::string sentence = "Собери линию и получи приз! Collect a line and win a prize!";
    struct Case {
        const char* name;
        bool wrap, shrink;
        // Tells whether the ink must stay within the box's width or must run past it on both
        // sides.
        bool insideWidth;
        bool severalLines;
    };
    const Case cases[] = {
        {"wraps to the width", true, false, true, true},
        {"one line shrunk to fit", false, true, true, false},
        {"one line running over", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Scene s;
        Background(s, Color::Black());
        // The box covers x 340..740. The limits 338 and 742 below allow one extra pixel at each
        // side.
        auto* t = Write(s, sentence, 340, 460, 400, 1000);
        t->fontSize = 60;
        t->wrap = c.wrap;
        t->autoShrink = c.shrink;
        float x0, y0, x1, y1;
        ASSERT_TRUE(Render(s).Ink(kBlack, x0, y0, x1, y1));
        if (c.insideWidth) {
            EXPECT_GE(x0, 338);
            EXPECT_LE(x1, 742);
        } else {
            // The line that is neither wrapped nor shrunk must stick out at the left and at the
            // right, so this also depends on the default alignment centring it.
            EXPECT_LT(x0, 300);
            EXPECT_GT(x1, 780);
        }
        if (c.severalLines) {
            // More than three font sizes, 180 units, cannot be a single line. The one-line cases
            // must stay below 1.3 font sizes, 78 units.
            EXPECT_GT(y1 - y0, 60 * 3);
        }
        else EXPECT_LT(y1 - y0, 60 * 1.3f);
    }
}

TEST_F(TextRenderTest, ShrinkFitsTheHeightToo) {
    Background(Color::Black());
    // Neither wrap nor autoShrink is set here, so this test relies on their defaults in Text. The
    // box covers 240..840 x 860..1060.
    auto* t = Write(scene, "Много слов, которые не помещаются в маленькую рамку целиком", 240, 860, 600, 200);
    t->fontSize = 90;
    float x0, y0, x1, y1;
    ASSERT_TRUE(Render().Ink(kBlack, x0, y0, x1, y1));
    EXPECT_GE(x0, 238);
    EXPECT_LE(x1, 842);
    // The vertical limits allow 10 units beyond the box, against 2 units at the sides.
    EXPECT_GE(y0, 850);
    EXPECT_LE(y1, 1070);
    EXPECT_GT(y1 - y0, 100);  // still two or more lines, not a sliver
}

TEST_F(TextRenderTest, ColourAndOutline) {
    Background(Color::Black());
    auto* plain = Write(scene, "HHH", 100, 1200, 880, 300);
    plain->fontSize = 200;
    plain->bold = true;
    plain->color = Red;
    auto* outlined = Write(scene, "HHH", 100, 300, 880, 300);
    outlined->fontSize = 200;
    outlined->bold = true;
    outlined->color = Red;
    outlined->outlineWidth = 12;
    outlined->outlineColor = Green;
    Picture pic = Render();
    int red = 0, green = 0, other = 0;
    for (int y = 0; y < pic.h; ++y)
        for (int x = 0; x < pic.w; ++x) {
            Rgba p = pic.Pixel(x, y);
            // Rows count from the top, so the upper half holds the plain text at canvas y
            // 1200..1500 and the lower half the outlined one at 300..600.
            bool upper = y < pic.h / 2;
            // The limits are strict, so blended edge pixels such as dark red or a red and green
            // mix fall into no group. Neither text uses blue, so any clear amount of it counts as
            // other.
            if (p.r > 200 && p.g < 40 && p.b < 40) ++red;
            else if (p.g > 200 && p.r < 40 && p.b < 40) green += upper ? 100000 : 1;
            else if (p.b > 40) ++other;
        }
    EXPECT_GT(red, 1000);
    EXPECT_GT(green, 500);       // the outline shows around the lower text
    // One green pixel in the upper half adds 100000 and fails this check by itself. The lower text
    // box is only 440x150 = 66000 pixels, so its outline cannot reach the limit.
    EXPECT_LT(green, 100000);    // and never around the plain one
    EXPECT_EQ(other, 0);
}

TEST_F(TextRenderTest, MeshModifierGetsOneQuadPerCharacterAndMovesTheGlyphs) {
    Background(Color::Black());
    auto* t = Write(scene, "Ab Яю", 340, 900, 400, 120);
    t->fontSize = 80;
    float base0, by0, base1, by1;
    // Measures the unmodified text first, as the base for comparing the shifted ink.
    ASSERT_TRUE(Render().Ink(kBlack, base0, by0, base1, by1));
    std::size_t seen = 0;
    // The modifier works on the laid-out vertices and changes them in place. It holds seen by
    // reference, so seen must live as long as the scene is being rendered with it.
    t->meshModifier = [&](std::vector<Vec3>& v) {
        seen = v.size();
        for (Vec3& p : v) p.x += 200;
    };
    float x0, y0, x1, y1;
    ASSERT_TRUE(Render().Ink(kBlack, x0, y0, x1, y1));
    // Four vertices for each of five characters. The space counts too, though it leaves no ink.
    EXPECT_EQ(seen, 5u * 4u);
    // The margin of 6 units is three pixels at half scale.
    EXPECT_NEAR(x0, base0 + 200, 6);
    EXPECT_NEAR(x1, base1 + 200, 6);
    EXPECT_NEAR(y0, by0, 4);
}

TEST_F(RenderTest, GuideCoverIsOpaqueExceptItsRoundedHole) {
    Background(Color::White());
    Node* cover = scene.Canvas()->AddChild("Cover");
    cover->Stretch();
    Solid(cover, Color::Black());
    auto* mat = cover->AddComponent<engine::Material>();
    mat->shader = "HoleCover";
    // The centre is an offset from the middle of the canvas with y up, so the hole lies around
    // (540 + 100, 960 - 200) = (640, 760). With the size below it covers 440..840 x 660..860.
    mat->SetVector("_Center", {100, -200, 0, 0});
    mat->SetFloat("_Width", 400);
    mat->SetFloat("_Height", 200);

    Picture pic = Render();
    const float cx = 540 + 100, cy = 960 - 200;
    EXPECT_TRUE(Near(pic.At(cx, cy), kWhite));
    EXPECT_TRUE(Near(pic.At(cx - 190, cy), kWhite));
    EXPECT_TRUE(Near(pic.At(cx, cy + 90), kWhite));
    EXPECT_TRUE(Near(pic.At(cx - 210, cy), kBlack));
    EXPECT_TRUE(Near(pic.At(cx, cy + 110), kBlack));
    // Only 4 units inside both edges, so a hole with square corners would show white here.
    EXPECT_TRUE(Near(pic.At(cx - 196, cy + 96), kBlack));  // rounded corner
    EXPECT_TRUE(Near(pic.At(100, 1800), kBlack));
    // With the sign of y flipped, the hole would cover 440..840 x 1060..1260 and this point would
    // be white.
    EXPECT_TRUE(Near(pic.At(540, 960 + 200), kBlack));     // the hole is not mirrored

    // One zero dimension is enough to close the hole. The height is still 200.
    mat->SetFloat("_Width", 0);  // no hole: all covered
    EXPECT_TRUE(Near(Render().At(cx, cy), kBlack));
}

TEST_F(RenderTest, SecondFrameDrawsFromTheCache) {
    WriteArt("square.svg", kWhiteSquare);
    Background(Color::Black());
    Solid(Place(scene.Canvas(), "Art", 100, 100, 300, 300), Green)->sprite = "art/square.svg";
    auto* round = Solid(Place(scene.Canvas(), "Round", 500, 100, 300, 300), Blue);
    round->cornerRadius = 40;
    auto* text = Place(scene.Canvas(), "Label", 100, 1000, 800, 200)->AddComponent<engine::Text>();
    text->text = "Бинго";

    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(s);
    {
        engine::Renderer r(sdl, Assets());
        scene.viewport.pixelRect = {0, 0, 540, 960};
        r.Draw(scene);
        // The three are the sprite, the rounded rectangle and the text. The flat background needs
        // no rasterizing.
        EXPECT_EQ(r.LastFrame().rasterized, 3);
        r.Draw(scene);
        EXPECT_EQ(r.LastFrame().rasterized, 0);
        text->text = "Bingo!";
        r.Draw(scene);
        // Only the changed text is made anew. The count of four below shows that the texture of
        // the old text is still held: sprite, rounded rectangle and two texts.
        EXPECT_EQ(r.LastFrame().rasterized, 1);
        EXPECT_EQ(r.LastFrame().cachedTextures, 4u);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(s);
}

// A large picture is rasterized on other threads while the rest of the frame is
// collected: it still shows in the frame that made it, and an opaque one hides what lies
// under it in that same frame.
TEST_F(RenderTest, LargePicturesShowInTheFrameThatMadeThem) {
    WriteArt("halves.svg", kHalves);
    WriteArt("square.svg", kWhiteSquare);
    Background(Color::Black());
    // Lies wholly inside the picture added next, which covers 100..900 on both axes, so it can be
    // left out of the frame.
    Solid(Place(scene.Canvas(), "Under", 200, 200, 100, 100), Green);
    Solid(Place(scene.Canvas(), "Large", 100, 100, 800, 800), Color::White())->sprite = "art/halves.svg";
    Solid(Place(scene.Canvas(), "Tinted", 100, 1000, 800, 800), Green)->sprite = "art/square.svg";

    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(s);
    {
        engine::Renderer r(sdl, Assets());
        scene.viewport.pixelRect = {0, 0, 540, 960};
        scene.UpdateLayout();
        ASSERT_TRUE(r.DrawFrame(scene, Color::Black()));
        // SDL queues drawing commands, so they must be carried out before the surface's pixels are
        // read directly.
        SDL_RenderFlush(sdl);
        // Two sprites are made into pictures. The background and the green square are flat colours
        // and do not count.
        EXPECT_EQ(r.LastFrame().rasterized, 2);
        EXPECT_GE(r.LastFrame().culled, 1) << "the green square under the opaque picture is left out";
        auto at = [&](float cx, float cy) {
            // Half scale with y flipped: canvas y = 250 gives row 959 - 125 = 834.
            const int x = static_cast<int>(cx / 2), y = 959 - static_cast<int>(cy / 2);
            Uint32 v = 0;
            std::memcpy(&v, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
            Uint8 cr, cg, cb;
            // Unpacks through the surface's own format, so the channel order is not assumed here.
            SDL_GetRGB(v, s->format, &cr, &cg, &cb);
            return Rgba{cr, cg, cb, 255};
        };
        EXPECT_TRUE(Near(at(250, 250), kRed));
        EXPECT_TRUE(Near(at(750, 850), kBlue));
        EXPECT_TRUE(Near(at(500, 1400), kGreen));
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(s);
}

// A large picture is drawn in bands of rows on several threads: every band is drawn, in
// its place, and has its alpha divided out.
TEST_F(RenderTest, LargePicturesAreWholeInEveryBand) {
    WriteArt("stripes.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
             "<rect width='100' height='30' fill='#ff0000'/>"
             "<rect y='30' width='100' height='40' fill='#00ff00' fill-opacity='0.5'/>"
             "<rect y='70' width='100' height='30' fill='#0000ff'/></svg>");
    // The 100 units become 512 pixels, 5.12 for each unit, so the stripes change at rows 153.6 and
    // 358.4. Row 150 is still red, 200 and 300 are green, and 400 is blue.
    struct Case {
        int row;
        Uint32 rgb;
        int alpha;
    } cases[] = {{5, 0xff0000, 255}, {150, 0xff0000, 255}, {200, 0x00ff00, 128}, {300, 0x00ff00, 128},
                 {400, 0x0000ff, 255}, {511, 0x0000ff, 255}};
    engine::ArtRasterizer art(Assets());
    SDL_Surface* s = art.Rasterize("art/stripes.svg", 512, 512);
    ASSERT_NE(s, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Looks at the first, a middle and the last column, so a row that is cut short would be
        // noticed.
        for (int x : {0, 255, 511}) {
            // The pitch is in bytes. Dividing by 4 turns the row's byte offset into an index of
            // 32-bit pixels.
            const Uint32 p = static_cast<const Uint32*>(s->pixels)[c.row * s->pitch / 4 + x];
            EXPECT_NEAR(static_cast<int>(p >> 24), c.alpha, 1);
            for (int shift : {16, 8, 0})
                EXPECT_NEAR(static_cast<int>((p >> shift) & 0xff), static_cast<int>((c.rgb >> shift) & 0xff), 2);
        }
    }
    SDL_FreeSurface(s);
}

TEST(FitCanvasTest, LetterboxesInsideAnyOutput) {
    struct Case {
        int w, h;
        engine::Rect want;
    };
    // The smaller of the two ratios sets the scale and the leftover is split evenly. For 1000x960
    // it is 960 / 1920 = 0.5, giving a width of 540 and a bar of (1000 - 540) / 2 = 230. The last
    // case shows that the canvas is also scaled up.
    const Case cases[] = {{540, 960, {0, 0, 540, 960}},
                          {1000, 960, {230, 0, 540, 960}},
                          {540, 1200, {0, 120, 540, 960}},
                          {2160, 3840, {0, 0, 2160, 3840}}};
    for (const Case& c : cases) {
        engine::Rect r = engine::FitCanvas({1080, 1920}, c.w, c.h);
        EXPECT_EQ(r, c.want) << c.w << "x" << c.h << " gave " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

TEST_F(RenderTest, OffscreenOutputKeepsBarsOutsideTheCanvas) {
    Background(Red);
    // At half scale, with the canvas starting at column 230, this would fall on columns -20..180.
    // Column 100, checked below, would be green if drawing were not kept to the canvas.
    Solid(Place(scene.Canvas(), "Beyond", -500, 0, 400, 1920), Green);  // left of the canvas
    Picture pic = Render(1000, 960);  // canvas 540 wide, bars of 230 on each side
    // Read through Pixel because At does not know about the bars and would be off by 230 columns.
    EXPECT_TRUE(Near(pic.Pixel(500, 480), kRed));
    EXPECT_TRUE(Near(pic.Pixel(100, 480), kBlack));
    EXPECT_TRUE(Near(pic.Pixel(900, 480), kBlack));
    EXPECT_EQ(scene.viewport.pixelRect, (engine::Rect{0, 0, 1080, 1920}));  // the scene's own viewport is left as it was
}

TEST_F(RenderTest, UnwritablePathFailsWithALogLine) {
    Background(Red);
    engine::LogCapture log;
    // The parent directories do not exist, so the file cannot be created.
    EXPECT_FALSE(engine::RenderToPng(scene, (_dir / "no" / "such" / "dir" / "x.png").string(), 54, 96, Assets()));
    // An ASSERT, since the next line indexes the first entry and needs it to be there.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
}

TEST_F(RenderTest, ShowcaseSceneDrawsItsPiecesFromTheGameArt) {
    showcase::BuildTestScene(scene);
    // Uses the art in the source tree instead of the fixture's temporary directory, so the test
    // depends on those files.
    const std::string art = std::string(BINGO_SOURCE_DIR) + "/assets";
    const std::string path = (_dir / "showcase.png").string();
    engine::LogCapture log;
    ASSERT_TRUE(engine::RenderToPng(scene, path, 540, 960, art));
    EXPECT_EQ(log.Count("Picture not found"), 0);
    // Setting this environment variable to a file path keeps a copy of the picture after TearDown
    // has removed the directory. An existing file there is overwritten.
    if (const char* keep = std::getenv("BINGO_KEEP_SHOWCASE")) std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    // Fixed to the 540x960 output, two canvas units to a pixel. It does not clamp, so the points
    // must lie inside the canvas.
    auto at = [&](float cx, float cy) {
        int x = static_cast<int>(cx / 2), y = static_cast<int>((1920 - cy) / 2);
        Uint32 p = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
        return Rgba{static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff), 255};
    };
    // Points are written as offsets from the canvas centre (540, 960), with y up.
    Rgba button = at(540 - 200, 960 - 830);  // the play button, left of its label
    EXPECT_GT(button.r, 200);
    EXPECT_GT(button.g, 80);
    EXPECT_LT(button.b, 80);
    Rgba cashBar = at(540 - 300, 960 - 260);  // the filled part of the progress bar
    EXPECT_GT(cashBar.g, 150);
    EXPECT_LT(cashBar.r, 120);
    // The mirror point on the same bar, past the filled part. Its low green shows that the fill
    // stops before the right end.
    Rgba emptyBar = at(540 + 300, 960 - 260);
    EXPECT_LT(emptyBar.g, 100);
    SDL_FreeSurface(s);
}

}  // namespace
