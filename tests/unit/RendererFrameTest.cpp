// The window's frames: an unchanged frame is not drawn again, what an opaque full-screen
// picture covers is left out, an unchanged background under a translucent shade is shown
// from one kept picture, a change under an opaque pop-up is not drawn, an output that
// keeps its pixels is drawn only where it changed, a text whose colour moves is not
// rasterized again, a growing pop-up is stretched from its pictures at rest, an icon
// changing size is drawn from a few pictures of close sizes and textures past the
// budget are made again when needed; each frame at rest
// looks exactly like a plain full draw of the scene.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace {

using engine::Color;
using engine::Node;

const Color kBars = Color::Black();

class RendererFrameTest : public ::testing::Test {
protected:
    static constexpr int kW = 270, kH = 480;

    void SetUp() override {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        _sdl = SDL_CreateSoftwareRenderer(_surface);
        ASSERT_NE(_sdl, nullptr);
        scene.viewport.pixelRect = {0, 0, kW, kH};
        renderer = std::make_unique<engine::Renderer>(_sdl, "");
        renderer->SetOutputSurface(_surface);
    }
    void TearDown() override {
        renderer.reset();
        SDL_DestroyRenderer(_sdl);
        SDL_FreeSurface(_surface);
    }

    engine::Image* Box(const char* name, float x, float y, float w, float h, Color color) {
        Node* n = scene.Canvas()->AddChild(name);
        n->SetAnchors({0, 0}, {0, 0});
        n->rect.pivot = {0, 0};
        n->rect.anchoredPosition = {x, y};
        n->rect.sizeDelta = {w, h};
        auto* img = n->AddComponent<engine::Image>();
        img->color = color;
        return img;
    }
    engine::Image* FullScreen(const char* name, Color color) {
        Node* n = scene.Canvas()->AddChild(name);
        n->Stretch();
        auto* img = n->AddComponent<engine::Image>();
        img->color = color;
        return img;
    }
    engine::Text* Label(const char* name, const char* text, Color color) {
        Node* n = scene.Canvas()->AddChild(name);
        n->SetAnchors({0, 0}, {0, 0});
        n->rect.pivot = {0, 0};
        n->rect.anchoredPosition = {100, 900};
        n->rect.sizeDelta = {600, 200};
        auto* t = n->AddComponent<engine::Text>();
        t->text = text;
        t->fontSize = 80;
        t->color = color;
        return t;
    }
    std::vector<Uint32> Pixels() const {
        SDL_RenderFlush(_sdl);
        const auto* p = static_cast<const Uint32*>(_surface->pixels);
        return std::vector<Uint32>(p, p + kW * kH);
    }
    // What a plain full draw of the scene shows, with a renderer of its own.
    std::vector<Uint32> Reference(Color background) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(s);
        SDL_SetRenderDrawColor(sdl, ToByte(background.r), ToByte(background.g), ToByte(background.b), 255);
        SDL_RenderClear(sdl);
        {
            engine::Renderer::Settings settings;
            settings.splitPictures = false;
            settings.turnedCopies = false;
            settings.ringsInPieces = false;
            settings.fillsInPieces = false;
            engine::Renderer plain(sdl, assets, settings);
            plain.Draw(scene);
            SDL_RenderFlush(sdl);
        }
        const auto* p = static_cast<const Uint32*>(s->pixels);
        std::vector<Uint32> out(p, p + kW * kH);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(s);
        return out;
    }
    static Uint8 ToByte(float v) { return static_cast<Uint8>(v * 255.f + 0.5f); }
    // A change to the scene and whether the frame after it redraws only a part.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool partial;
    };
    // Plays the steps a frame each: each frame looks exactly like a plain full draw, and
    // a partial one draws and names less than half of the output.
    void Play(const std::vector<Step>& steps) {
        renderer->Invalidate();
        ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
        EXPECT_FALSE(renderer->LastFrame().partial);
        const double full = renderer->LastFrame().pixels;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.change();
            scene.UpdateLayout();
            ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
            const engine::Renderer::FrameStats& frame = renderer->LastFrame();
            EXPECT_EQ(frame.partial, step.partial);
            if (step.partial) {
                EXPECT_LT(frame.pixels, full / 2);
                EXPECT_LT(PartsArea(frame), kW * kH / 2);
            } else {
                EXPECT_EQ((std::vector<int>{frame.area[0], frame.area[1], frame.area[2], frame.area[3]}),
                          (std::vector<int>{0, 0, kW, kH}));
            }
            EXPECT_EQ(Differing(Pixels(), Reference(kBars)), "");
        }
    }
    // Where two pictures of the output differ: how many pixels, and the box around them.
    static std::string Differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
        int n = 0, x0 = kW, y0 = kH, x1 = -1, y1 = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                if (a[y * kW + x] == b[y * kW + x]) continue;
                ++n, x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        if (n == 0) return "";
        return std::to_string(n) + " pixels in " + std::to_string(x0) + "," + std::to_string(y0) + " - " +
               std::to_string(x1) + "," + std::to_string(y1);
    }
    // The pixels of the parts a frame drew again (and a window sends).
    static int PartsArea(const engine::Renderer::FrameStats& frame) {
        int sum = 0;
        for (int k = 0; k < frame.areaCount; ++k) sum += frame.areas[k][2] * frame.areas[k][3];
        return sum;
    }
    // The parts as rectangles, to compare with the boxes of what changed.
    static std::vector<SDL_Rect> Parts(const engine::Renderer::FrameStats& frame) {
        std::vector<SDL_Rect> parts;
        for (int k = 0; k < frame.areaCount; ++k)
            parts.push_back({frame.areas[k][0], frame.areas[k][1], frame.areas[k][2], frame.areas[k][3]});
        return parts;
    }
    void UseSettings(const engine::Renderer::Settings& settings) {
        renderer = std::make_unique<engine::Renderer>(_sdl, assets, settings);
        renderer->SetOutputSurface(_surface);
    }

    engine::Scene scene;
    std::string assets;  // where the pictures' art files are
    std::unique_ptr<engine::Renderer> renderer;

private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdl = nullptr;
};


TEST_F(RendererFrameTest, AnUnchangedFrameIsNotDrawnAgainAndAColourChangeIs) {
    FullScreen("Background", Color::Rgb(0x1c1450));
    auto* box = Box("Box", 100, 100, 300, 300, Color::Rgb(0xff0000));
    engine::Text* label = Label("Label", "49", Color::Rgb(0xffffff));
    EXPECT_TRUE(renderer->DrawFrame(scene, kBars));
    EXPECT_FALSE(renderer->DrawFrame(scene, kBars));
    EXPECT_FALSE(renderer->DrawFrame(scene, kBars));

    box->color = Color::Rgb(0x00ff00);
    EXPECT_TRUE(renderer->DrawFrame(scene, kBars));
    EXPECT_EQ(Pixels(), Reference(kBars));

    // A blinking number: its colour changes, its picture is the one already made.
    for (Uint32 rgb : {0xffd000u, 0x33aaffu, 0xffffffu}) {
        label->color = Color::Rgb(rgb);
        EXPECT_TRUE(renderer->DrawFrame(scene, kBars));
        EXPECT_EQ(renderer->LastFrame().rasterized, 0);
        EXPECT_EQ(Pixels(), Reference(kBars));
    }

    // Moving a box is a change; an exposed window draws even when nothing changed.
    box->GetNode()->rect.anchoredPosition.x += 10;
    scene.UpdateLayout();
    EXPECT_TRUE(renderer->DrawFrame(scene, kBars));
    renderer->Invalidate();
    EXPECT_TRUE(renderer->DrawFrame(scene, kBars));
}

TEST_F(RendererFrameTest, WhatAnOpaqueFullScreenPanelCoversIsNotDrawn) {
    FullScreen("Hub", Color::Rgb(0x1c1450));
    for (int i = 0; i < 10; ++i) Box("Item", 50.f + i * 90, 300, 80, 80, Color::Rgb(0xffcc00));
    FullScreen("Game", Color::Rgb(0x2a1f70));
    Box("Cell", 400, 400, 200, 200, Color::Rgb(0xffffff));
    ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
    EXPECT_EQ(renderer->LastFrame().culled, 11);
    EXPECT_EQ(renderer->LastFrame().drawCalls, 2);
    EXPECT_EQ(Pixels(), Reference(kBars));
}

TEST_F(RendererFrameTest, WhatAnOpaquePanelCoversIsNotDrawnWhileWhatItLeavesOpenIs) {
    FullScreen("Hub", Color::Rgb(0x1c1450));
    for (int i = 0; i < 10; ++i) Box("Item", 50.f + i * 90, 300, 80, 80, Color::Rgb(0xffcc00));
    Box("BarCoin", 200, 1800, 100, 100, Color::Rgb(0xffcc00));   // in the bar the game leaves open
    Box("HalfHidden", 40, 1600, 100, 300, Color::Rgb(0x33ff33));  // partly under the game
    Box("Game", 0, 0, 1080, 1700, Color::Rgb(0x2a1f70));
    Box("Cell", 400, 400, 200, 200, Color::Rgb(0xffffff));
    ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
    EXPECT_EQ(renderer->LastFrame().culled, 10);  // the items; the hub, the coin and the half-hidden box stay
    EXPECT_EQ(renderer->LastFrame().drawCalls, 5);
    EXPECT_EQ(Pixels(), Reference(kBars));
}

TEST_F(RendererFrameTest, AStillBackgroundUnderAShadeIsKeptAsOnePicture) {
    FullScreen("Hub", Color::Rgb(0x1c1450));
    for (int i = 0; i < 10; ++i) Box("Item", 50.f + i * 90, 300, 80, 80, Color::Rgb(0xffcc00));
    FullScreen("Shade", Color{0, 0, 0, 0.6f});
    auto* window = Box("Window", 140, 500, 800, 900, Color::Rgb(0x43349c));

    // Drawn in full while the background is new, kept once it stayed the same two frames.
    ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
    EXPECT_EQ(renderer->LastFrame().fromLayer, 0);
    for (Uint32 rgb : {0x5544aau, 0x6655bbu, 0x7766ccu}) {
        window->color = Color::Rgb(rgb);
        ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
        EXPECT_EQ(Pixels(), Reference(kBars));
    }
    EXPECT_EQ(renderer->LastFrame().fromLayer, 11);
    EXPECT_EQ(renderer->LastFrame().drawCalls, 3);  // the kept picture, the shade, the window

    // A change under the shade is drawn again in full, and the new background kept after.
    scene.Canvas()->Child(1)->GetComponent<engine::Image>()->color = Color::Rgb(0x00ff00);
    ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
    EXPECT_EQ(renderer->LastFrame().fromLayer, 0);
    EXPECT_EQ(Pixels(), Reference(kBars));
    window->color = Color::Rgb(0x112233);
    ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
    EXPECT_EQ(renderer->LastFrame().fromLayer, 11);
    EXPECT_EQ(Pixels(), Reference(kBars));
}

TEST_F(RendererFrameTest, ASmallChangeRedrawsOnlyItsPartAndTheFrameStaysExact) {
    FullScreen("Background", Color::Rgb(0x1c1450));
    auto* card = Box("Card", 60, 200, 960, 1400, Color{1, 1, 1, 0.5f});
    card->cornerRadius = 40;
    auto* icon = Box("Icon", 200, 1650, 160, 160, Color::Rgb(0xffcc00));
    icon->cornerRadius = 30;  // a picture drawn as triangles once it turns
    auto* ball = Box("Ball", 500, 700, 120, 120, Color::Rgb(0x33ff33));
    engine::Text* label = Label("Label", "49", Color::Rgb(0xffffff));
    Play({
        {"a picture turns", [&] { icon->GetNode()->rect.rotationZ = 9; }, true},
        {"and turns and grows", [&] { icon->GetNode()->rect.rotationZ = -7, icon->GetNode()->rect.localScale = {1.1f, 1.1f, 1}; }, true},
        {"a ball moves under a card", [&] { ball->GetNode()->rect.anchoredPosition += {37, -21}; }, true},
        {"a number blinks", [&] { label->color = Color::Rgb(0xffd000); }, true},
        {"two far apart at once", [&] { label->color = Color::Rgb(0x33aaff), icon->GetNode()->rect.rotationZ = 3; }, true},
        {"the card fades", [&] { card->color.a = 0.8f; }, false},
        {"the picture rests", [&] { icon->GetNode()->rect.rotationZ = 0, icon->GetNode()->rect.localScale = {1, 1, 1}; }, true},
        // Two large changes in a row: the second is drawn straight to the output, so the
        // next small one draws in full once before small changes are drawn alone again.
        {"the card fades more", [&] { card->color.a = 0.6f; }, false},
        {"and more", [&] { card->color.a = 0.3f; }, false},
        {"the ball moves back", [&] { ball->GetNode()->rect.anchoredPosition += {-37, 21}; }, false},
        {"the number blinks back", [&] { label->color = Color::Rgb(0xffffff); }, true},
    });
}

TEST_F(RendererFrameTest, AChangeUnderAnOpaquePopUpIsNotDrawnAndShowsOnceThePopUpGoes) {
    FullScreen("Hub", Color::Rgb(0x1c1450));
    engine::Text* countdown = Label("Countdown", "9:59", Color::Rgb(0xffffff));
    FullScreen("Shade", Color{0, 0, 0, 0.6f});
    auto* window = Box("Window", 60, 600, 960, 800, Color::Rgb(0x43349c));
    ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
    for (const char* text : {"9:58", "9:57"}) {
        countdown->text = text;
        EXPECT_FALSE(renderer->DrawFrame(scene, kBars)) << "nothing to be seen changed";
        EXPECT_EQ(Pixels(), Reference(kBars));
    }
    // The pop-up itself changes: drawn, with the countdown still hidden.
    window->color = Color::Rgb(0x5544aa);
    EXPECT_TRUE(renderer->DrawFrame(scene, kBars));
    EXPECT_EQ(Pixels(), Reference(kBars));
    // Half of the countdown comes out from under it; then the pop-up goes.
    window->GetNode()->rect.anchoredPosition.x = 400;
    scene.UpdateLayout();
    EXPECT_TRUE(renderer->DrawFrame(scene, kBars));
    EXPECT_EQ(Pixels(), Reference(kBars));
    countdown->text = "9:56";
    EXPECT_TRUE(renderer->DrawFrame(scene, kBars));
    EXPECT_EQ(Pixels(), Reference(kBars));
    window->GetNode()->SetActive(false);
    EXPECT_TRUE(renderer->DrawFrame(scene, kBars));
    EXPECT_EQ(Pixels(), Reference(kBars));
}

// Whether `inner` lies inside `outer`.
bool Holds(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

TEST_F(RendererFrameTest, TheInsideOfARoundedOpaquePopUpHidesWhatChangesUnderItButNotUnderItsCorners) {
    renderer->SetOutputKept(true);
    FullScreen("Hub", Color::Rgb(0x1c1450));
    // Three small boxes (16x16 pixels) that change: one under the middle of the pop-up, one
    // beside it, one under its rounded top-left corner, where the hub shows through.
    auto* under = Box("Under", 500, 900, 64, 64, Color::Rgb(0xffcc00));
    auto* beside = Box("Beside", 40, 100, 64, 64, Color::Rgb(0x33ff33));
    auto* corner = Box("Corner", 120, 1416, 64, 64, Color::Rgb(0x3399ff));
    FullScreen("Shade", Color{0, 0, 0, 0.6f});
    // 200 x 220 pixels from (30, 120), its corners rounded by 40 pixels.
    auto* window = Box("Window", 120, 600, 800, 880, Color::Rgb(0x43349c));
    window->cornerRadius = 160;
    ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
    EXPECT_EQ(renderer->LastFrame().culled, 1) << "the box under its middle is not drawn";
    struct Case {
        const char* what;
        engine::Image* changed;
        bool drawn;
        SDL_Rect box;  // the changed box's pixels
    };
    const Case cases[] = {
        {"under the inside", under, false, {125, 239, 16, 16}},
        {"beside it", beside, true, {10, 439, 16, 16}},
        {"under a corner", corner, true, {30, 110, 16, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.changed->color = Color::Rgb(0xff00ff);
        EXPECT_EQ(renderer->DrawFrame(scene, kBars), c.drawn);
        if (c.drawn) {
            const auto& frame = renderer->LastFrame();
            ASSERT_EQ(frame.areaCount, 1);
            const SDL_Rect part = Parts(frame)[0];
            EXPECT_TRUE(Holds(part, c.box)) << part.x << "," << part.y << " " << part.w << "x" << part.h;
            EXPECT_LE(part.w * part.h, (c.box.w + 2) * (c.box.h + 2)) << "the box and a pixel around it";
        }
        EXPECT_EQ(Pixels(), Reference(kBars));
    }
    // Once the pop-up goes, what changed under it shows.
    window->GetNode()->SetActive(false);
    ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
    EXPECT_EQ(Pixels(), Reference(kBars));
}

TEST_F(RendererFrameTest, ChangesFarApartAreDrawnAndNamedAsPartsOfTheirOwn) {
    renderer->SetOutputKept(true);
    FullScreen("Background", Color::Rgb(0x1c1450));
    auto* topLeft = Box("TopLeft", 40, 1760, 120, 120, Color::Rgb(0xffcc00));
    topLeft->cornerRadius = 30;
    auto* bottomRight = Box("BottomRight", 900, 40, 120, 120, Color::Rgb(0x33ff33));
    auto* middle = Box("Middle", 480, 900, 120, 120, Color::Rgb(0x3399ff));
    Play({
        // A box around both would take most of the screen.
        {"two corners at once", [&] { topLeft->GetNode()->rect.rotationZ = 10, bottomRight->color = Color::Rgb(0xff0000); }, true},
        {"and three places", [&] {
             topLeft->GetNode()->rect.rotationZ = -5, bottomRight->color = Color::Rgb(0x00ff00);
             middle->color = Color::Rgb(0xffffff);
         }, true},
    });
    EXPECT_EQ(renderer->LastFrame().areaCount, 3);
    EXPECT_LT(PartsArea(renderer->LastFrame()), kW * kH / 20);
}

TEST_F(RendererFrameTest, APopUpThatComesOrGoesRedrawsItsOwnAreaAlone) {
    renderer->SetOutputKept(true);
    FullScreen("Hub", Color::Rgb(0x1c1450));
    for (int i = 0; i < 10; ++i) Box("Item", 50.f + i * 90, 300, 80, 80, Color::Rgb(0xffcc00));
    Label("Title", "Bingo", Color::Rgb(0xffffff));
    // A pop-up of its own commands above the hub's: 100 x 50 pixels from (85, 215).
    Node* popup = scene.Canvas()->AddChild("Popup");
    popup->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    popup->rect.sizeDelta = {400, 200};
    auto* plate = popup->AddComponent<engine::Image>();
    plate->color = Color::Rgb(0x43349c);
    plate->cornerRadius = 40;
    Node* caption = popup->AddChild("Caption");
    caption->Stretch();
    auto* text = caption->AddComponent<engine::Text>();
    text->text = "OK";
    text->fontSize = 80;
    popup->SetActive(false);
    scene.UpdateLayout();
    const SDL_Rect box{85, 215, 100, 50};
    Play({
        {"it comes", [&] { popup->SetActive(true); }, true},
        {"it goes", [&] { popup->SetActive(false); }, true},
        {"it comes with the hub changed under it", [&] {
             popup->SetActive(true);
             scene.Canvas()->Child(1)->GetComponent<engine::Image>()->color = Color::Rgb(0x00ff00);
         }, true},
    });
    popup->SetActive(false);
    scene.UpdateLayout();
    ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
    ASSERT_EQ(renderer->LastFrame().areaCount, 1);
    const SDL_Rect part = Parts(renderer->LastFrame())[0];
    EXPECT_TRUE(Holds(part, box));
    EXPECT_LE(part.w * part.h, (box.w + 2) * (box.h + 2)) << "the pop-up and a pixel around it";
    EXPECT_EQ(Pixels(), Reference(kBars));
}

TEST_F(RendererFrameTest, AnOutputThatKeepsItsPixelsIsDrawnOnlyWhereItChangedAndSaysWhere) {
    renderer->SetOutputKept(true);
    FullScreen("Background", Color::Rgb(0x1c1450));
    auto* card = Box("Card", 60, 200, 960, 1400, Color{1, 1, 1, 0.5f});
    card->cornerRadius = 40;
    auto* icon = Box("Icon", 200, 1650, 160, 160, Color::Rgb(0xffcc00));
    icon->cornerRadius = 30;
    engine::Text* label = Label("Label", "49", Color::Rgb(0xffffff));
    FullScreen("Shade", Color{0, 0, 0, 0.3f});
    auto* window = Box("Window", 140, 300, 800, 500, Color::Rgb(0x43349c));
    // The background under the shade is kept as one picture from the second frame on.
    ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
    window->color = Color::Rgb(0x4a3aa8);
    ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
    ASSERT_GT(renderer->LastFrame().fromLayer, 0);
    // Unlike a window that shows a copy of the screen, large changes in a row cost the
    // small ones after them nothing.
    Play({
        {"the pop-up changes over the kept background", [&] { window->color = Color::Rgb(0x5544aa); }, true},
        {"a picture turns", [&] { icon->GetNode()->rect.rotationZ = 9; }, true},
        {"the card fades", [&] { card->color.a = 0.8f; }, false},
        {"and fades more", [&] { card->color.a = 0.6f; }, false},
        {"a number blinks", [&] { label->color = Color::Rgb(0xffd000); }, true},
        {"the picture rests", [&] { icon->GetNode()->rect.rotationZ = 0; }, true},
    });
    EXPECT_FALSE(renderer->DrawFrame(scene, kBars)) << "nothing changed";
}

TEST_F(RendererFrameTest, ALargeRoundedPanelRedrawnOnlyWhereSomethingCrossesItLooksAsDrawnWhole) {
    // An opaque rounded panel and large outlines drawn from a small one's pieces, one on
    // whole pixels and one at fractions of a pixel and translucent; small things change
    // across their sides and corners, so that each frame redraws a part of the window
    // cutting through them.
    FullScreen("Background", Color::Rgb(0x1c1450));
    auto* panel = Box("Panel", 60, 200, 960, 1400, Color::Rgb(0x43349c));
    panel->cornerRadius = 60;
    panel->outlineWidth = 14;
    panel->outlineColor = Color::Rgb(0xffd24a);
    auto* inner = Box("Inner", 173, 461, 781, 1013, Color{1, 1, 1, 0.002f});
    inner->cornerRadius = 47;
    inner->outlineWidth = 9;
    inner->outlineColor = Color{0.4f, 1, 0.8f, 0.6f};
    auto* side = Box("Side", 20, 700, 120, 120, Color::Rgb(0xffcc00));
    auto* corner = Box("Corner", 40, 1500, 100, 100, Color::Rgb(0x33ff33));
    auto* bottom = Box("Bottom", 500, 150, 140, 90, Color::Rgb(0x3399ff));
    auto* far = Box("Far", 900, 1030, 160, 80, Color::Rgb(0xff3366));
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "the output keeps its pixels" : "the window shows a copy of the screen");
        engine::Renderer::Settings settings;
        settings.ringsInPieces = settings.fillsInPieces = true;
        UseSettings(settings);
        renderer->SetOutputKept(kept);
        Play({
            {"a box moves across the left sides", [&] { side->GetNode()->rect.anchoredPosition.x += 37; }, true},
            {"and back", [&] { side->GetNode()->rect.anchoredPosition.x -= 31; }, true},
            {"a box over a corner changes", [&] { corner->color.r = 1 - corner->color.r; }, true},
            {"a box over the bottom sides moves up", [&] { bottom->GetNode()->rect.anchoredPosition.y += 53; }, true},
            {"a box across the right sides changes", [&] { far->color = Color::Rgb(0x00ffff); }, true},
            {"two at once", [&] { far->color = Color::Rgb(0xffffff), side->color = Color::Rgb(0x6644ff); }, true},
        });
    }
}

TEST_F(RendererFrameTest, AGrowingPopUpIsStretchedFromItsPicturesAtRestAndCrispOnceItStops) {
    FullScreen("Background", Color::Rgb(0x1c1450));
    Node* popup = scene.Canvas()->AddChild("Popup");
    popup->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    popup->rect.sizeDelta = {600, 400};  // 150 x 100 pixels, its edges on whole pixels at rest
    auto* plate = popup->AddComponent<engine::Image>();
    plate->color = Color::Rgb(0x3a2d8f);
    plate->cornerRadius = 60;
    plate->outlineWidth = 12;
    plate->outlineColor = Color::Rgb(0xffd000);
    Node* title = popup->AddChild("Title");
    title->Stretch();
    auto* text = title->AddComponent<engine::Text>();
    text->text = "Bingo!";
    text->fontSize = 120;
    auto scaleTo = [&](float k) {
        popup->rect.localScale = {k, k, 1};
        scene.UpdateLayout();
        ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
    };

    scaleTo(0.5f);  // its first frame: nothing tells it is moving yet
    EXPECT_EQ(renderer->LastFrame().rasterized, 3) << "plate, outline and title";
    scaleTo(0.7f);  // moving: made once at rest size
    EXPECT_EQ(renderer->LastFrame().rasterized, 3);
    for (float k : {0.9f, 1.05f}) {
        SCOPED_TRACE(k);
        scaleTo(k);
        EXPECT_EQ(renderer->LastFrame().rasterized, 0) << "stretched, not made at every size";
    }
    scaleTo(1.f);  // at rest the pictures made while it moved are the ones shown
    EXPECT_EQ(renderer->LastFrame().rasterized, 0);
    EXPECT_EQ(Pixels(), Reference(kBars));

    // A scale that jumps from rest (a pressed button) is made at the size shown at once;
    // one that goes on changing is stretched, and made crisp once it holds still.
    scaleTo(0.8f);
    EXPECT_EQ(renderer->LastFrame().rasterized, 3);
    EXPECT_EQ(Pixels(), Reference(kBars));
    scaleTo(0.85f);
    EXPECT_EQ(renderer->LastFrame().rasterized, 0);
    EXPECT_NE(Pixels(), Reference(kBars));
    EXPECT_TRUE(renderer->DrawFrame(scene, kBars)) << "the crisp pictures are a change";
    EXPECT_EQ(renderer->LastFrame().rasterized, 3);
    EXPECT_EQ(Pixels(), Reference(kBars));
    EXPECT_FALSE(renderer->DrawFrame(scene, kBars));
}

TEST_F(RendererFrameTest, TexturesPastTheBudgetGoOldestFirstAndAreMadeAgainTheSame) {
    engine::Renderer::Settings settings;
    settings.maxTextureBytes = 150 * 1024;  // room for two of the boxes' 60,000-byte pictures
    UseSettings(settings);
    FullScreen("Background", Color::Rgb(0x1c1450));
    std::vector<engine::Image*> boxes;
    for (Uint32 rgb : {0xff0000u, 0x00ff00u, 0x0000ffu}) {
        boxes.push_back(Box("Box", 100, 100, 600, 400, Color::Rgb(rgb)));  // 150 x 100 pixels
        boxes.back()->cornerRadius = 40.f + static_cast<float>(boxes.size());  // a picture each
    }
    auto show = [&](std::size_t which) {
        for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->GetNode()->SetActive(i == which);
        scene.UpdateLayout();
        EXPECT_TRUE(renderer->DrawFrame(scene, kBars));
        EXPECT_EQ(Pixels(), Reference(kBars));
        EXPECT_LE(renderer->LastFrame().cachedBytes, settings.maxTextureBytes);
        return renderer->LastFrame().rasterized;
    };
    EXPECT_EQ(show(0), 1);
    EXPECT_EQ(show(1), 1);
    EXPECT_EQ(show(2), 1);  // over the budget: the first box's picture goes
    EXPECT_EQ(show(1), 0);
    EXPECT_EQ(show(0), 1) << "made again, looking the same";
    EXPECT_EQ(show(1), 0) << "the second was used more lately than the third";
    EXPECT_EQ(show(2), 1);
}

TEST_F(RendererFrameTest, AScreenWhosePicturesPassTheBudgetMakesOnlyWhatIsNewEachFrame) {
    engine::Renderer::Settings settings;
    settings.maxTextureBytes = 150 * 1024;  // two of the boxes' 60,000-byte pictures
    UseSettings(settings);
    FullScreen("Background", Color::Rgb(0x1c1450));
    // A countdown drawn before three boxes whose pictures together pass the budget: each
    // new second's text must not push out the pictures the screen showed a frame ago.
    engine::Text* countdown = Label("Countdown", "9", Color::Rgb(0xffffff));
    for (int i = 0; i < 3; ++i) {
        auto* box = Box("Box", 100, 100 + 450.f * static_cast<float>(i), 600, 400, Color::Rgb(0xff0000u >> (8 * i)));
        box->cornerRadius = 40.f + static_cast<float>(i);  // a picture each
    }
    ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
    EXPECT_EQ(renderer->LastFrame().rasterized, 4);
    for (const char* text : {"8", "7", "6"}) {
        SCOPED_TRACE(text);
        countdown->text = text;
        ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
        EXPECT_EQ(renderer->LastFrame().rasterized, 1) << "the new text alone";
        EXPECT_TRUE(renderer->LastFrame().partial);
        EXPECT_EQ(Pixels(), Reference(kBars));
    }
}

// An icon flying to a balance, growing smaller on the way (its node's size changes, not
// its scale), with a soft-edged picture.
class RendererResizingTest : public RendererFrameTest {
protected:
    void SetUp() override {
        RendererFrameTest::SetUp();
        _dir = std::filesystem::temp_directory_path() / ("bingo-resizing-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir / "art");
        std::ofstream(_dir / "art" / "coin.svg")
            << "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
               "<circle cx='50' cy='50' r='46' fill='#f5b800' stroke='#7a4a00' stroke-width='6'/>"
               "<rect x='38' y='25' width='24' height='50' rx='6' fill='#fff3a0'/></svg>";
        assets = _dir.string();
    }
    void TearDown() override {
        RendererFrameTest::TearDown();
        std::filesystem::remove_all(_dir);
    }
    // A flight of `frames` frames, the icon shrinking from 400 to 172 canvas units (100 to
    // 43 pixels, between two sizes of the ladder) and moving up and right; the pictures made, and each frame's pixels that differ
    // much from a plain draw of it at the exact size.
    struct Flight {
        int made = 0;
        int worstFar = 0;
    };
    Flight Fly(engine::Image* icon, int frames) {
        Flight f;
        Node* node = icon->GetNode();
        for (int i = 1; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            node->rect.sizeDelta = {400 - 228 * t, 400 - 228 * t};
            node->rect.anchoredPosition = {100 + 300 * t, 700 + 500 * t};
            scene.UpdateLayout();
            EXPECT_TRUE(renderer->DrawFrame(scene, kBars));
            EXPECT_LE(renderer->LastFrame().cachedBytes, budget);
            f.made += renderer->LastFrame().rasterized;
            f.worstFar = std::max(f.worstFar, Far(Pixels(), Reference(kBars)));
        }
        return f;
    }
    // Pixels whose colour differs by more than a quarter in some channel.
    static int Far(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = static_cast<int>((a[i] >> shift) & 0xff) - static_cast<int>((b[i] >> shift) & 0xff);
                if (d > 64 || d < -64) {
                    ++n;
                    break;
                }
            }
        return n;
    }
    engine::Image* Coin() {
        FullScreen("Background", Color::Rgb(0x1c1450));
        engine::Image* icon = Box("Coin", 100, 700, 400, 400, Color::White());
        icon->sprite = "art/coin.svg";
        icon->preserveAspect = true;
        return icon;
    }
    std::size_t budget = 4 * 1024 * 1024;

private:
    std::filesystem::path _dir;
};

TEST_F(RendererResizingTest, AShrinkingIconIsDrawnFromAFewPicturesOfCloseSizesAndExactlyOnceItHoldsStill) {
    engine::Renderer::Settings settings;
    settings.maxTextureBytes = budget;
    settings.closeSizeWhileResizing = true;
    UseSettings(settings);
    engine::Image* icon = Coin();
    ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
    ASSERT_EQ(renderer->LastFrame().rasterized, 1) << "the coin at rest";

    // 60 frames through 60 sizes: a picture for each step of the ladder, not for each size.
    const Flight flight = Fly(icon, 60);
    EXPECT_LE(flight.made, 14);
    EXPECT_GE(flight.made, 2);
    // Scaled down from a close size, each frame looks like the exact picture: hardly a
    // pixel of it is a quarter off in any colour.
    EXPECT_LE(flight.worstFar, 10);

    // Its last size and place held: the exact picture is made, and the frame is a change
    // (the window draws it), then nothing more.
    ASSERT_TRUE(renderer->DrawFrame(scene, kBars)) << "the exact picture is a change";
    EXPECT_EQ(renderer->LastFrame().rasterized, 1);
    EXPECT_EQ(Differing(Pixels(), Reference(kBars)), "");
    EXPECT_FALSE(renderer->DrawFrame(scene, kBars));

    // A size that jumps once (a layout change) is made exactly at once.
    icon->GetNode()->rect.sizeDelta = {300, 300};
    scene.UpdateLayout();
    ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
    EXPECT_EQ(renderer->LastFrame().rasterized, 1);
    EXPECT_EQ(Differing(Pixels(), Reference(kBars)), "");
}

TEST_F(RendererResizingTest, WithoutClosePicturesEverySizeIsMadeAndTheCacheKeepsToItsBudgetEitherWay) {
    // A budget of a few of the flight's pictures (each up to 40,000 bytes).
    budget = 256 * 1024;
    engine::Image* icon = Coin();
    for (bool close : {false, true}) {
        SCOPED_TRACE(close);
        engine::Renderer::Settings settings;
        settings.maxTextureBytes = budget;
        settings.closeSizeWhileResizing = close;
        UseSettings(settings);
        icon->GetNode()->rect.sizeDelta = {400, 400};
        icon->GetNode()->rect.anchoredPosition = {100, 700};
        scene.UpdateLayout();
        ASSERT_TRUE(renderer->DrawFrame(scene, kBars));
        const Flight flight = Fly(icon, 60);
        if (close) {
            EXPECT_LE(flight.made, 14);
        } else {
            EXPECT_GE(flight.made, 55);
            EXPECT_EQ(flight.worstFar, 0);
        }
    }
}

}  // namespace
