// Drawing a frame's small pictures from the shared atlas, cutting solid fills down to what
// later opaque rectangles leave open, and splitting pictures into the parts that can be
// seen (their one-colour insides filled) must not change a single pixel: each scene is
// drawn with them and compared with a renderer that does none of it. With a GL renderer
// (where one can be made), runs of commands sent as one geometry draw, and the parts of
// pictures and fills that later opaque ones hide left out, must not change one either.
#include <SDL.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Controls.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace {

using engine::Color;
using engine::Node;

constexpr int kW = 270, kH = 480;  // a quarter of the 1080x1920 canvas

// An offscreen output and the renderer drawing into it.
struct Output {
    explicit Output(engine::Renderer::Settings settings, Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
        sdl = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<engine::Renderer>(sdl, "", settings);
        renderer->SetOutputSurface(surface);
    }
    ~Output() {
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    std::vector<Uint32> Draw(const engine::Scene& scene) {
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_RenderClear(sdl);
        renderer->Draw(scene);
        SDL_RenderFlush(sdl);
        const auto* p = static_cast<const Uint32*>(surface->pixels);
        std::vector<Uint32> pixels(p, p + kW * kH);
        // A window's pixels have no alpha: what their unused byte holds is never shown.
        if (!surface->format->Amask)
            for (Uint32& v : pixels) v &= 0xffffffu;
        return pixels;
    }
    Uint32 At(int x, int y) const { return static_cast<const Uint32*>(surface->pixels)[y * kW + x] & 0xffffffu; }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
};

// How many pixels of two pictures of the output differ.
int Differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

engine::Renderer::Settings Plain() {
    engine::Renderer::Settings s;
    s.atlasSide = 0;
    s.cutHiddenFills = false;
    s.splitPictures = false;
    s.turnedCopies = false;  // SDL's own triangles
    s.scaledCopies = false;  // and its own stretched copies
    s.ringsInPieces = false;
    s.fillsInPieces = false;
    return s;
}

engine::Renderer::Settings Batched(int atlasSide = 256, int maxPicture = 64) {
    engine::Renderer::Settings s;
    s.atlasSide = atlasSide;
    s.atlasMaxPicture = maxPicture;
    s.atlasInSoftware = true;  // these outputs are software ones; a GPU's would use it anyway
    return s;
}

// Canvas units, origin bottom-left; a rounded box is a picture, a square one a fill.
engine::Image* Box(engine::Scene& scene, float x, float y, float w, float h, Color color, float radius = 0,
                   float turn = 0) {
    Node* n = scene.Canvas()->AddChild("Box");
    n->SetAnchors({0, 0}, {0, 0});
    n->rect.pivot = {0, 0};
    n->rect.anchoredPosition = {x, y};
    n->rect.sizeDelta = {w, h};
    n->rect.rotationZ = turn;
    auto* img = n->AddComponent<engine::Image>();
    img->color = color;
    img->cornerRadius = radius;
    return img;
}

// The scene `build` makes, on an output of kW x kH pixels, laid out.
void Make(engine::Scene& scene, const std::function<void(engine::Scene&)>& build) {
    scene.viewport.pixelRect = {0, 0, kW, kH};
    build(scene);
    scene.UpdateLayout();
}

// A node whose children show only inside its rectangle.
Node* Mask(engine::Scene& scene, float x, float y, float w, float h) {
    Node* n = scene.Canvas()->AddChild("Clip");
    n->SetAnchors({0, 0}, {0, 0});
    n->rect.pivot = {0, 0};
    n->rect.anchoredPosition = {x, y};
    n->rect.sizeDelta = {w, h};
    n->AddComponent<engine::RectMask>();
    return n;
}

engine::Text* Label(engine::Scene& scene, float x, float y, const std::string& text, Color color) {
    Node* n = scene.Canvas()->AddChild("Label");
    n->SetAnchors({0, 0}, {0, 0});
    n->rect.pivot = {0, 0};
    n->rect.anchoredPosition = {x, y};
    n->rect.sizeDelta = {150, 120};
    auto* t = n->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = 70;
    t->color = color;
    return t;
}

// A bingo card: a backdrop, cells of two kinds, numbers in two colours, and a few
// translucent marks over them.
void Card(engine::Scene& scene, float x0, float y0, float cell = 160, int first = 1) {
    const float step = cell + 10;
    Box(scene, x0 - 20, y0 - 20, 5 * step + 30, 4 * step + 30, Color::Rgb(0xfff6e6), 30);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col) {
            const float x = x0 + col * step, y = y0 + row * step;
            const bool daubed = (row * 5 + col) % 3 == 0;
            Box(scene, x, y, cell, cell, daubed ? Color::Rgb(0x6b4de0) : Color::Rgb(0xffffff), 24);
            Label(scene, x + 5, y + 20, std::to_string(first + row * 15 + col * 3),
                  daubed ? Color::Rgb(0xffffff) : Color::Rgb(0x2a1f70));
            if (daubed) Box(scene, x + cell - 60, y + cell - 60, 50, 50, Color{1, 0.8f, 0, 0.7f}, 25);
        }
}

TEST(RendererBatchingTest, AFrameLooksExactlyAsWithoutTheAtlasAndTheCutFills) {
    struct Case {
        const char* what;
        std::function<void(engine::Scene&)> build;
        engine::Renderer::Settings settings;
        bool fewerBatches;  // the atlas lets runs of pictures go to the GPU together
        std::function<void(engine::Scene&, int)> step = nullptr;  // what changes before each frame
    };
    const Case cases[] = {
        {"a card of cells and numbers over a backdrop",
         [](engine::Scene& s) {
             Box(s, 0, 0, 1080, 1920, Color::Rgb(0x1c1450));
             Box(s, 0, 300, 1080, 1500, Color::Rgb(0x2a1f70));  // an opaque panel over most of the backdrop
             Card(s, 100, 500);
         },
         Batched(), true},
        {"pictures too large for the atlas between small ones",
         [](engine::Scene& s) {
             Box(s, 0, 0, 1080, 1920, Color::Rgb(0x1c1450));
             Card(s, 100, 200);
             Box(s, 150, 250, 600, 500, Color{0.2f, 0.9f, 0.4f, 0.8f}, 60);
             Card(s, 120, 1100);
         },
         Batched(256, 40), true},
        {"more pictures than the atlas holds",
         [](engine::Scene& s) {
             Box(s, 0, 0, 1080, 1920, Color::Rgb(0x1c1450));
             Card(s, 100, 200);
             Card(s, 100, 1100);
         },
         Batched(96, 64), false},
        {"turned and partly filled pictures among copies",
         [](engine::Scene& s) {
             Box(s, 0, 0, 1080, 1920, Color::Rgb(0x1c1450));
             Card(s, 100, 500);
             Box(s, 300, 600, 200, 200, Color::Rgb(0xff3366), 30, 12);
             engine::Image* bar = Box(s, 100, 1500, 800, 80, Color::Rgb(0xffaa00), 20);
             bar->filled = true;
             bar->fillMethod = engine::FillMethod::Horizontal;
             bar->fillAmount = 0.45f;
         },
         Batched(), true},
        {"fills cut by covers at pixel fractions, from above, below and the sides",
         [](engine::Scene& s) {
             Box(s, 0, 0, 1080, 1920, Color::Rgb(0x1c1450));
             Box(s, 0, 0, 1080, 401, Color::Rgb(0x00ff00));      // ends 0.25 px into a row
             Box(s, 0, 1517, 1080, 403, Color::Rgb(0xff0000));   // starts 0.25 px into a row
             Box(s, 40, 403, 500, 1110, Color::Rgb(0x3344ff));   // a fill cut at its sides next
             Box(s, 0, 390, 301, 1200, Color::Rgb(0xffff00));
             Box(s, 422, 390, 658, 1200, Color::Rgb(0x00ffff));
             Box(s, 100, 100, 400, 400, Color{1, 1, 1, 0.5f});   // translucent: cuts nothing
         },
         Batched(), false},
        {"a card growing in, its pictures stretched while the scale moves",
         [](engine::Scene& s) {
             Box(s, 0, 0, 1080, 1920, Color::Rgb(0x1c1450));
             Node* card = s.Canvas()->AddChild("Card");
             card->Stretch();
             Card(s, 100, 500);
             // Everything but the backdrop moves into the growing card.
             while (s.Canvas()->Children().size() > 2) s.Canvas()->Child(2)->SetParent(card);
         },
         Batched(), true,
         [](engine::Scene& s, int frame) {
             const float k = frame < 3 ? 0.6f + 0.13f * frame : 1.f;
             s.Canvas()->Child(1)->rect.localScale = {k, k, 1};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Scene scene;
        scene.viewport.pixelRect = {0, 0, kW, kH};
        c.build(scene);
        // The same draws without the atlas and the cuts: large rounded boxes in pieces alike.
        engine::Renderer::Settings same = Plain();
        same.ringsInPieces = c.settings.ringsInPieces, same.fillsInPieces = c.settings.fillsInPieces;
        Output plain(Plain()), batched(c.settings), unbatched(same);
        // A picture goes into the atlas once it has been drawn in an earlier frame too.
        for (int frame = 0; frame < 5; ++frame) {
            SCOPED_TRACE(frame);
            if (c.step) c.step(scene, frame);
            scene.UpdateLayout();
            EXPECT_EQ(Differing(batched.Draw(scene), plain.Draw(scene)), 0);
            unbatched.Draw(scene);
        }
        EXPECT_EQ(batched.renderer->LastFrame().drawCalls, unbatched.renderer->LastFrame().drawCalls);
        if (c.fewerBatches) {
            EXPECT_LT(2 * batched.renderer->LastFrame().batches, plain.renderer->LastFrame().batches);
        }
    }
}

// A box drawn as its outline alone: a ring, transparent inside.
engine::Image* Ring(engine::Scene& scene, float x, float y, float w, float h, Color color, float radius, float width) {
    engine::Image* img = Box(scene, x, y, w, h, Color{1, 1, 1, 0.002f}, radius);  // too faint to draw: the ring alone
    img->outlineWidth = width;
    img->outlineColor = color;
    return img;
}

TEST(RendererBatchingTest, PicturesDrawnAsTheirVisiblePartsLookExactlyTheSame) {
    struct Case {
        const char* what;
        std::function<void(engine::Scene&)> build;
        bool fewerPixels;  // enough is hidden, transparent or filled to show in the count
    };
    const Case cases[] = {
        {"a card whose cells have rings, under a translucent mark",
         [](engine::Scene& s) {
             Box(s, 0, 0, 1080, 1920, Color::Rgb(0x1c1450));
             Card(s, 100, 500);
             for (int col = 0; col < 5; ++col) Ring(s, 100.f + col * 170, 500, 160, 160, Color::Rgb(0x7b66e8), 24, 8);
             Box(s, 80, 480, 700, 300, Color{0.2f, 0.9f, 0.4f, 0.5f}, 40);
         },
         true},
        {"opaque pictures over pictures, shifted, clipped by a mask, one turned",
         [](engine::Scene& s) {
             Box(s, 0, 0, 1080, 1920, Color::Rgb(0x101010));
             Box(s, 100, 100, 700, 800, Color::Rgb(0xffffff), 40);   // white, untinted
             Box(s, 150, 150, 600, 700, Color::Rgb(0xfff6e6), 30);   // a tinted one over most of it
             Box(s, 130, 400, 300, 300, Color::Rgb(0x3366ff), 60);   // over both edges
             Box(s, 500, 500, 400, 400, Color::Rgb(0xff3366), 50, 15);  // turned: drawn whole
             Node* clip = Mask(s, 120, 1000, 500, 300);
             Box(s, -20, 100, 800, 600, Color::Rgb(0x00aa88), 40)->GetNode()->SetParent(clip);  // past its edges
             Box(s, 200, 1050, 400, 400, Color::Rgb(0xffffff), 40);  // over the clipped one, past the mask
         },
         true},
        {"translucent pictures and fills leave everything under them drawn",
         [](engine::Scene& s) {
             Box(s, 0, 0, 1080, 1920, Color::Rgb(0x1c1450));
             Card(s, 100, 300);
             Box(s, 50, 250, 980, 800, Color{1, 1, 1, 0.6f}, 40);
             Box(s, 90, 290, 500, 400, Color{0.1f, 0.1f, 0.1f, 0.7f});
             Ring(s, 60, 260, 960, 780, Color{1, 0.8f, 0, 0.8f}, 40, 12);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Scene scene;
        Make(scene, c.build);
        engine::Renderer::Settings split = Plain();
        split.splitPictures = split.turnedCopies = true;
        // Into pixels with alpha (a screenshot's) and without (a window's).
        Output plain(Plain()), pieces(split), both(Batched());
        Output windowPlain(Plain(), SDL_PIXELFORMAT_RGB888), windowPieces(split, SDL_PIXELFORMAT_RGB888);
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            const std::vector<Uint32> want = plain.Draw(scene);
            EXPECT_EQ(Differing(pieces.Draw(scene), want), 0);
            EXPECT_EQ(Differing(both.Draw(scene), want), 0);
            EXPECT_EQ(Differing(windowPieces.Draw(scene), windowPlain.Draw(scene)), 0);
        }
        const auto& cut = pieces.renderer->LastFrame();
        EXPECT_GE(cut.pieces, cut.drawCalls);
        if (c.fewerPixels) {
            EXPECT_LT(cut.pixels, 0.8 * plain.renderer->LastFrame().pixels);
            EXPECT_GT(cut.cutPixels, 0);
        }
    }
}

// A large rounded outline, or an opaque rounded box, is drawn from the pieces of a small
// one: the same pixels, over whatever lies under it, for corners wider and narrower than
// the line, corners and line at fractions of a pixel, translucent; its textures a small
// part of the whole picture's. A translucent box is drawn whole.
TEST(RendererBatchingTest, ALargeRoundedBoxOrOutlineDrawnInPiecesLooksExactlyAsDrawnWhole) {
    const Color translucent{0.1f, 0.2f, 0.6f, 0.3f};
    struct Case {
        const char* what;
        float x, y, w, h, radius, outline;
        Color color, fill;
    };
    const Case cases[] = {
        {"a panel's outline", 90, 200, 900, 1400, 60, 12, Color::Rgb(0xffd24a), translucent},
        {"corners and line at fractions of a pixel", 100, 200, 780, 1332, 50, 10, Color::Rgb(0x66ffcc), translucent},
        {"a line wider than the corner", 150, 300, 700, 900, 8, 26, Color::Rgb(0xff3366), translucent},
        {"translucent", 60, 100, 960, 1700, 120, 18, Color{1, 1, 1, 0.55f}, translucent},
        {"a wide flat bar", 40, 900, 1000, 560, 200, 6, Color::Rgb(0x3344ff), translucent},
        {"an opaque panel and its outline", 90, 200, 900, 1400, 60, 12, Color::Rgb(0xffd24a), Color::Rgb(0x43349c)},
        {"an opaque panel alone", 60, 100, 960, 1700, 120, 0, Color::Rgb(0xffffff), Color::Rgb(0xfff6e6)},
        {"an opaque panel at fractions of a pixel", 101, 203, 777, 1331, 47, 0, Color::Rgb(0xffffff), Color::Rgb(0x2a1f70)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Scene scene;
        scene.viewport.pixelRect = {0, 0, kW, kH};
        Box(scene, 0, 0, 1080, 1920, Color::Rgb(0x1c1450));
        Card(scene, 100, 500);
        Ring(scene, c.x, c.y, c.w, c.h, c.color, c.radius, c.outline)->color = c.fill;
        scene.UpdateLayout();
        Output whole(Plain()), pieces(Plain());
        engine::Renderer::Settings inPieces = Plain();
        inPieces.ringsInPieces = inPieces.fillsInPieces = true;
        pieces.renderer = std::make_unique<engine::Renderer>(pieces.sdl, "", inPieces);
        EXPECT_EQ(Differing(pieces.Draw(scene), whole.Draw(scene)), 0);
        EXPECT_GT(pieces.renderer->LastFrame().drawCalls, whole.renderer->LastFrame().drawCalls);
        const std::size_t boxBytes = static_cast<std::size_t>(c.w / 4) * static_cast<std::size_t>(c.h / 4) * 4;
        const std::size_t drawnInPieces = (c.outline > 0 ? 1 : 0) + (c.fill.a >= 1 ? 1 : 0);
        EXPECT_LT(pieces.renderer->LastFrame().cachedBytes + drawnInPieces * boxBytes / 2,
                  whole.renderer->LastFrame().cachedBytes);
    }
}

TEST(RendererBatchingTest, ALaterPictureStaysOverAnEarlierOneOfAnotherTexture) {
    // Small pictures in the atlas under and over a large one with its own texture: the
    // later small one must not be drawn together with the earlier ones, under the large.
    engine::Scene scene;
    scene.viewport.pixelRect = {0, 0, kW, kH};
    Box(scene, 0, 0, 1080, 1920, Color::Rgb(0x101010));
    Box(scene, 100, 100, 200, 200, Color::Rgb(0xff0000), 20);   // small, under
    Box(scene, 200, 200, 600, 600, Color::Rgb(0x0000ff), 40);   // large, its own texture
    Box(scene, 400, 400, 180, 180, Color::Rgb(0x00ff00), 20);   // small, over
    Box(scene, 700, 1000, 200, 200, Color::Rgb(0xff0000), 20);  // the first one's picture again
    scene.UpdateLayout();
    Output out(Batched(256, 64));
    for (int frame = 0; frame < 3; ++frame) out.Draw(scene);
    EXPECT_EQ(out.At(70, 415), 0x0000ffu);   // the large over the small one under it
    EXPECT_EQ(out.At(125, 370), 0x00ff00u);  // the small one over the large
    EXPECT_EQ(out.At(200, 210), 0xff0000u);  // the picture shared with the first
    // The fill, the first small one, the large one, the last two small ones together.
    EXPECT_EQ(out.renderer->LastFrame().batches, 4);
    Output plain(Plain());
    EXPECT_EQ(Differing(out.Draw(scene), plain.Draw(scene)), 0);
}

TEST(RendererBatchingTest, ANewScreensPicturesTakeTheRoomOfTheLastOnes) {
    // Screen after screen through one small atlas: the pictures no longer drawn give their
    // room to the new ones, and every frame stays exact.
    Output batched(Batched(160, 64)), plain(Plain());
    for (int screen = 0; screen < 4; ++screen) {
        SCOPED_TRACE(screen);
        engine::Scene scene;
        scene.viewport.pixelRect = {0, 0, kW, kH};
        Box(scene, 0, 0, 1080, 1920, Color::Rgb(0x1c1450));
        Card(scene, 100, 500, 140.f + 12 * screen, 1 + screen * 7);
        scene.UpdateLayout();
        const std::vector<Uint32> want = plain.Draw(scene);
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Differing(batched.Draw(scene), want), 0);
        EXPECT_LT(2 * batched.renderer->LastFrame().batches, plain.renderer->LastFrame().batches);
    }
}

// What the GL driver allocates it keeps to the end of the process (or past its unloading):
// not the game's leaks. Nothing allocated on this thread while one lives is reported.
struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler disabler;
#endif
};

// A hidden window drawn with SDL's GL renderer, read back after each frame; no renderer
// where GL cannot be had (SDL's headless video, or no GL driver).
struct GlOutput {
    explicit GlOutput(engine::Renderer::Settings settings) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        video = true;
        window = SDL_CreateWindow("gl", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (!window) return;
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_RendererInfo info{};
        if (!sdl || SDL_GetRendererInfo(sdl, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) return;
        renderer = std::make_unique<engine::Renderer>(sdl, "", settings);
    }
    ~GlOutput() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The frame as the window draws it (everything, every time).
    std::vector<Uint32> Draw(const engine::Scene& scene) {
        renderer->Invalidate();
        renderer->DrawFrame(scene, Color::Black());
        std::vector<Uint32> pixels(static_cast<std::size_t>(kW) * kH);
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kW * 4);
        for (Uint32& v : pixels) v &= 0xffffffu;
        return pixels;
    }

    bool video = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
};

TEST(RendererBatchingTest, WithGlRunsOfCommandsAndTheirVisiblePartsLookExactlyAsCommandByCommand) {
    [[maybe_unused]] const DriverAllocations driver;
    engine::Renderer::Settings oneByOne;
    oneByOne.batchGeometry = false;
    {
        GlOutput probe(oneByOne);
        if (!probe.renderer) GTEST_SKIP() << "no GL renderer can be made here";
    }
    struct Case {
        const char* what;
        std::function<void(engine::Scene&)> build;
        bool fewerPixels;  // enough lies under later opaque pictures and fills to show in the count
    };
    const Case cases[] = {
        {"cards of cells and numbers over a backdrop and a panel",
         [](engine::Scene& s) {
             Box(s, 0, 0, 1080, 1920, Color::Rgb(0x1c1450));
             Box(s, 0, 300, 1080, 1500, Color::Rgb(0x2a1f70));
             Card(s, 100, 200);
             Card(s, 100, 1100, 150, 31);
         },
         true},
        {"pictures too large for the atlas, turned ones, a partly filled bar, rings",
         [](engine::Scene& s) {
             Box(s, 0, 0, 1080, 1920, Color::Rgb(0x1c1450));
             Card(s, 100, 500);
             Box(s, 150, 550, 900, 700, Color{0.2f, 0.9f, 0.4f, 0.8f}, 60);  // its own texture
             Box(s, 300, 600, 200, 200, Color::Rgb(0xff3366), 30, 12);
             engine::Image* bar = Box(s, 100, 1500, 800, 80, Color::Rgb(0xffaa00), 20);
             bar->filled = true;
             bar->fillMethod = engine::FillMethod::Horizontal;
             bar->fillAmount = 0.45f;
             for (int col = 0; col < 5; ++col) Ring(s, 100.f + col * 170, 500, 160, 160, Color::Rgb(0x7b66e8), 24, 8);
         },
         true},
        {"fills at pixel fractions and translucent ones, a mask cutting pictures",
         [](engine::Scene& s) {
             Box(s, 0, 0, 1080, 1920, Color::Rgb(0x1c1450));
             Box(s, 0, 0, 1080, 401, Color::Rgb(0x00ff00));
             Box(s, 40, 403, 500, 1110, Color::Rgb(0x3344ff));
             Box(s, 0, 390, 301, 1200, Color::Rgb(0xffff00));
             Box(s, 100, 100, 400, 400, Color{1, 1, 1, 0.5f});
             Node* clip = Mask(s, 120, 1000, 500, 300);
             Box(s, -20, 100, 800, 600, Color::Rgb(0x00aa88), 40)->GetNode()->SetParent(clip);
             Box(s, 200, 1050, 400, 400, Color::Rgb(0xffffff), 40);
             Label(s, 600, 1200, "75", Color::Rgb(0xfff6e6));
         },
         false},
    };
    engine::Renderer::Settings batched;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Scene scene;
        Make(scene, c.build);
        GlOutput before(oneByOne), after(batched);
        ASSERT_TRUE(before.renderer && after.renderer);
        // Pictures go into the atlas once they have been drawn in an earlier frame too.
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE(frame);
            EXPECT_EQ(Differing(after.Draw(scene), before.Draw(scene)), 0);
        }
        const auto& one = before.renderer->LastFrame();
        const auto& runs = after.renderer->LastFrame();
        // Commands wholly hidden are left out; the rest go in a few draws.
        EXPECT_LE(runs.drawCalls, one.drawCalls);
        EXPECT_GT(runs.drawCalls, one.drawCalls / 2);
        EXPECT_LT(2 * runs.batches, one.drawCalls);
        if (c.fewerPixels) {
            EXPECT_LT(runs.pixels, 0.8 * one.pixels);
            EXPECT_GT(runs.pieces, 0);
        }
    }
}

}  // namespace
