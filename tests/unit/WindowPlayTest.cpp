// The whole game in the desktop window (SDL's headless video driver, the silent sound
// driver), played through events pushed as the system would send them: the window going
// to the background and back, touches and clicks on the game's own buttons, resizes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/WindowLoop.h"
#include "core/AdsManager.h"
#include "core/GameManager.h"
#include "core/ui/UIManager.h"
#include "engine/AdNetwork.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/FrameTime.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Window.h"

namespace {

using bingo::UIManager;
using bingo::UIPanelID;

// The state of the sound output device the mixer opened (SDL_AUDIO_STOPPED when none is open).
SDL_AudioStatus SoundOutput() {
    for (SDL_AudioDeviceID id = 1; id <= 16; ++id)
        if (SDL_AudioStatus s = SDL_GetAudioDeviceStatus(id); s != SDL_AUDIO_STOPPED) return s;
    return SDL_AUDIO_STOPPED;
}

class WindowPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetPrinting(false);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        const auto build = std::filesystem::path(BINGO_BINARY).parent_path();
        setenv("BINGO_ASSETS_DIR", (build / "assets").c_str(), 0);
        setenv("BINGO_SOUNDS_DIR", (build / "sounds").c_str(), 0);
        dataDir = std::filesystem::temp_directory_path() /
                  ("bingo-window-play-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        engine::Window::Options wo;
        wo.title = "test";
        wo.assetsDir = std::getenv("BINGO_ASSETS_DIR");
        wo.vsync = false;
        wo.height = 640;
        wo.minWidth = wo.minHeight = 0;
        window = std::make_unique<engine::Window>(wo);
        setup.options.cliDataDir = dataDir.string();
        setup.options.seed = 7;
        setup.options.locale = "en";
        setup.options.ads = "fill";
        setup.headless = false;
        setup.virtualClock = &clock;
        setup.window = window.get();
        app = std::make_unique<bingo::GameApp>(setup);
        app->Start();
    }
    void TearDown() override {
        app.reset();
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        std::filesystem::remove_all(dataDir);
        engine::Log::SetPrinting(true);
    }

    // Frames of the window on virtual time: the events that arrived, then the frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(window->PumpEvents(app->Input()));
            app->Frame(app->FixedDelta());
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    engine::Scene& scene() { return app->Scene(); }
    engine::Node* Find(const char* path) { return app->Scene().Canvas()->FindPath(path); }

    // Where the middle of `n` is in the window's coordinates (points, y down).
    SDL_FPoint WindowPoint(const engine::Node* n) {
        engine::Vec2 c[4];
        n->WorldCorners(c);
        const engine::Vec2 s = app->Scene().viewport.WorldToScreen((c[0] + c[2]) * 0.5f);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window->Handle(), &ww, &wh);
        return {s.x * ww / window->OutputWidth(), (window->OutputHeight() - s.y) * wh / window->OutputHeight()};
    }
    void PushWindowEvent(SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(window->Handle());
        SDL_PushEvent(&e);
    }
    // A click of the mouse on the middle of `path`'s node.
    void Click(const char* path) {
        engine::Node* n = Find(path);
        ASSERT_NE(n, nullptr) << path;
        const SDL_FPoint p = WindowPoint(n);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(p.x);
        e.button.y = static_cast<int>(p.y);
        e.button.windowID = SDL_GetWindowID(window->Handle());
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
        Frames(1);
    }
    // From the first start to the tutorial game, past the first-run guide's tap.
    void ToTheTutorialGame() {
        Seconds(4);
        Click("TermsOfUseAccept/CloseButton");
        Seconds(0.5);
        Click("GuideMasked/TouchArea");
        Seconds(0.5);
        ASSERT_TRUE(UIManager::Instance->IsPanelShowing(UIPanelID::Game));
    }

    // A player past the first-run guide, in a new app run on the hub.
    void AsAReturningPlayer() {
        Seconds(6);
        bingo::GameData& data = bingo::GameManager::Instance->GameData;
        data.GuideStep = bingo::GuideStep::Completed;
        data.IsGuideExtraReward = false;
        data.IsTermsOuUseAccepted = true;
        bingo::GameManager::Instance->SaveGameData();
        app.reset();
        app = std::make_unique<bingo::GameApp>(setup);
        app->Start();
        Seconds(8);
        while (UIManager::Instance->IsPanelShowing(UIPanelID::RateUs)) {
            Key(SDLK_ESCAPE);
            Seconds(1);
        }
    }
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }

    bingo::GameApp::Setup setup;
    std::filesystem::path dataDir;
    engine::VirtualClock clock;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<bingo::GameApp> app;
};

// Left for another window, or minimised, the game holds still and the sound stops; back
// in front, both go on from where they were.
TEST_F(WindowPlayTest, InTheBackgroundTheGameAndItsSoundHoldStill) {
    ToTheTutorialGame();
    ASSERT_EQ(SoundOutput(), SDL_AUDIO_PLAYING) << "the music plays";
    bingo::WindowLoop loop(*window, *app);
    const engine::FrameTime& time = *app->Context().time;
    for (SDL_WindowEventID away : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        SCOPED_TRACE(away == SDL_WINDOWEVENT_FOCUS_LOST ? "focus lost" : "minimised");
        PushWindowEvent(away);
        ASSERT_TRUE(loop.Step());
        EXPECT_EQ(SoundOutput(), SDL_AUDIO_PAUSED);
        const double gameTime = time.time;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(loop.Step());
        EXPECT_EQ(time.time, gameTime) << "no game time passes while away";
        if (away == SDL_WINDOWEVENT_FOCUS_LOST) {
            // The window the player went to is moved off this one: what it covered is
            // shown again though no frame runs.
            const long long presents = window->Presents();
            PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
            for (int i = 0; i < 2; ++i) ASSERT_TRUE(loop.Step());
            EXPECT_EQ(window->Presents(), presents + 1);
            EXPECT_EQ(time.time, gameTime);
        }
        PushWindowEvent(away == SDL_WINDOWEVENT_FOCUS_LOST ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_RESTORED);
        // An event pushed after SDL's end-of-round mark is read on the round after.
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(loop.Step());
        EXPECT_EQ(SoundOutput(), SDL_AUDIO_PLAYING);
        EXPECT_LE(time.time - gameTime, engine::RealFramePacer::kMaxDelta + 2 * app->FixedDelta()) << "the game does not jump on return";
    }
}

}  // namespace

namespace {

// The window's own pixels (what the player sees), one 0xRRGGBB value each.
std::vector<Uint32> Shown(engine::Window& window) {
    std::vector<Uint32> px;
    SDL_Surface* s = SDL_GetWindowSurface(window.Handle());
    if (!s) return px;
    px.reserve(static_cast<std::size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint32 v = 0;
            std::memcpy(&v, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                        s->format->BytesPerPixel);
            Uint8 r, g, b;
            SDL_GetRGB(v, s->format, &r, &g, &b);
            px.push_back((Uint32(r) << 16) | (Uint32(g) << 8) | b);
        }
    return px;
}

// Pixels of the window that differ from the same scene drawn whole.
std::size_t StalePixels(engine::Window& window, const engine::Scene& scene) {
    window.Present(scene);
    const std::vector<Uint32> shown = Shown(window);
    window.GetRenderer().Invalidate();
    window.Present(scene);
    const std::vector<Uint32> full = Shown(window);
    if (shown.size() != full.size()) return full.size();
    std::size_t stale = 0;
    for (std::size_t i = 0; i < full.size(); ++i) stale += shown[i] != full[i];
    return stale;
}

TEST_F(WindowPlayTest, AfterAResizeTheScreenIsWholeAndTapsLandWhereDrawn) {
    ToTheTutorialGame();
    struct Size {
        const char* name;
        int w, h;
    } sizes[] = {{"landscape", 900, 500}, {"very tall", 300, 1000}, {"larger", 720, 1280}, {"smaller", 270, 480}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.name);
        SDL_SetWindowSize(window->Handle(), size.w, size.h);
        Frames(20);
        ASSERT_EQ(window->OutputWidth(), size.w);
        EXPECT_EQ(scene().viewport.pixelRect, engine::FitCanvas(scene().viewport.canvasSize, size.w, size.h));
        EXPECT_EQ(StalePixels(*window, app->Scene()), 0u) << "nothing left from before the resize";
    }
    // The guided first tap, on the cell the guide points at.
    Seconds(2);
    ASSERT_TRUE(UIManager::Instance->IsPanelShowing(UIPanelID::GuideMasked));
    Click("GuideMasked/TouchArea");
    Seconds(1);
    EXPECT_FALSE(UIManager::Instance->IsPanelShowing(UIPanelID::GuideMasked)) << "the tap reached the guided cell";
}

}  // namespace

namespace {

// A full-screen ad before a game, left for another window and back: the ad and its sound
// wait for the player, and back (Escape) then closes it and the game starts.
TEST_F(WindowPlayTest, AnAdLeftInTheBackgroundWaitsForThePlayer) {
    AsAReturningPlayer();
    Click("Main/PlayButton");
    Frames(2);
    engine::AdNetwork& ads = *app->Context().ads;
    ASSERT_TRUE(ads.IsShowing());
    bingo::WindowLoop loop(*window, *app);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(loop.Step());
    EXPECT_EQ(SoundOutput(), SDL_AUDIO_PAUSED);
    EXPECT_TRUE(ads.IsShowing());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(loop.Step());
    EXPECT_EQ(SoundOutput(), SDL_AUDIO_PLAYING);
    EXPECT_TRUE(ads.IsShowing()) << "the ad waits for its close";
    Key(SDLK_ESCAPE);
    Seconds(3);
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_TRUE(UIManager::Instance->IsPanelShowing(UIPanelID::Game));
}

// A rewarded ad counts only the time it is on screen towards its reward: time in the
// background does not let it be closed sooner, and the reward comes once.
TEST_F(WindowPlayTest, ARewardedAdCountsOnlyItsTimeOnScreen) {
    AsAReturningPlayer();
    int granted = 0, denied = 0;
    bingo::AdsManager::Instance->ShowRewarded([&] { ++granted; }, [&] { ++denied; });
    Frames(2);
    engine::AdNetwork& ads = *app->Context().ads;
    ASSERT_TRUE(ads.IsShowing());
    Seconds(3);
    bingo::WindowLoop loop(*window, *app);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(loop.Step());  // 2.5 s away
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(loop.Step());
    Key(SDLK_ESCAPE);
    Frames(2);
    EXPECT_TRUE(ads.IsShowing()) << "not yet watched long enough";
    Seconds(2.5);
    Key(SDLK_ESCAPE);
    Seconds(1);
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(denied, 0);
}

}  // namespace
