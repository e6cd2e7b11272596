// Cost of the real window, each figure beside a floor measured in the same run:
// - a frame of a live four-card game drawn by the window's renderer, against a bare SDL
//   loop drawing as many quads covering as many pixels;
// - a frame under the rewards summary at the end of a game, against the same floor;
// - the window loop's CPU over 10 s, on the hub with its animations, on a screen on
//   which nothing moves, under the daily rewards and after a pop-up is hidden, against a
//   bare loop presenting every frame with vsync;
// - cold start to the first frame on screen, against a bare SDL window's first frame;
// - peak memory after a minute of play, against a bare SDL loop of the same length;
//   each of these two in a fresh child process, so that neither inherits the other's
//   loaded drivers, caches or heap.
// Needs a display: scripts/bench runs it on a virtual one. Without one every case is
// skipped.
#include <SDL.h>
#include <SDL_image.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/WindowCommand.h"
#include "app/WindowLoop.h"
#include "bench/QuickPlayer.h"
#include "core/GameManager.h"
#include "core/ui/UIBasePanel.h"
#include "core/ui/UIManager.h"
#include "engine/Clock.h"
#include "engine/FrameTime.h"
#include "engine/Context.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Window.h"
#include "game/bingo/BingoGamePanel.h"

namespace {

using bingo::UIPanelID;
using Clock = std::chrono::steady_clock;

constexpr int kWindowHeight = 960;  // a 540x960 window, as on a small phone

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool HaveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
    state.SkipWithError("no display (run scripts/bench)");
    return false;
}

// The figures of the game's frames, for the floors measured after them.
struct Measured {
    int drawCalls = 0;
    double pixels = 0;
    double cutPixels = 0;  // left out (under opaque rectangles, or transparent), drawn by the uncut floors
    double frameSeconds = 0;
};
Measured g_game, g_gameGL, g_summary;

// The whole game in a real window, on a fresh data folder.
class WindowGame {
public:
    // `guideDone`: a returning player past the first-run guide; otherwise a new player on
    // their first screen, after `framesBefore` frames (the first of them the loading screen).
    explicit WindowGame(bool vsync, bool virtualTime, bool guideDone = true, bool softwareWithoutGpu = true,
                        int framesBefore = 60 * 6) {
        bench::UseBuildData();
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS);
        engine::Window::Options wo;
        wo.assetsDir = BINGO_SOURCE_DIR "/assets";
        wo.vsync = vsync;
        wo.softwareWithoutGpu = softwareWithoutGpu;
        wo.height = kWindowHeight;
        _window = std::make_unique<engine::Window>(wo);
        if (!guideDone) {
            Open(virtualTime);
            for (int i = 0; i < framesBefore; ++i) Frame();
            return;
        }
        // A player past the first-run guide: one app run to make the record, then the one measured.
        Open(true);
        for (int i = 0; i < 60 * 6; ++i) Frame();
        bench::SkipFirstRun();
        bingo::GameManager::Instance->SaveGameData();
        _app.reset();
        Open(virtualTime);
        for (int i = 0; i < 60 * 6; ++i) Frame();
    }
    ~WindowGame() {
        _app.reset();
        _window.reset();
        SDL_Quit();
    }

    void Frame() { _app->Frame(_app->FixedDelta()); }
    // A coarse step of game time, to play through a game quickly before measuring.
    void Step(double seconds) { _app->Frame(seconds); }
    engine::Window& Window() { return *_window; }
    bingo::GameApp& App() { return *_app; }

    void StartGame() { bench::StartFourCardGame(*_app, 60 * 6); }
    bool IsPlaying() const { return bench::IsPlaying(); }
    // A quick player's tap: a drawn cell daubed, or a pop-up answered (the summary is kept).
    void Play() { bench::Tap(*_app, {UIPanelID::RewardsSummary}); }

private:
    void Open(bool virtualTime) {
        bingo::GameApp::Setup setup = bench::ReplayableSetup(_dataDir.String());
        setup.headless = false;
        setup.window = _window.get();
        setup.virtualClock = virtualTime ? &_clock : nullptr;
        _app = std::make_unique<bingo::GameApp>(std::move(setup));
        _app->Start();
    }
    bench::FreshDataDir _dataDir{"window"};
    engine::VirtualClock _clock;
    std::unique_ptr<engine::Window> _window;
    std::unique_ptr<bingo::GameApp> _app;
};

void Report(benchmark::State& state, const engine::Renderer::FrameStats& last, int64_t presents, int64_t frames) {
    state.counters["draw_calls"] = last.drawCalls;
    state.counters["pieces"] = last.pieces;
    state.counters["batches"] = last.batches;
    state.counters["culled"] = last.culled;
    state.counters["from_layer"] = last.fromLayer;
    state.counters["pixels_per_screen"] = last.pixels / (540.0 * kWindowHeight);
    state.counters["cut_pixels_per_screen"] = last.cutPixels / (540.0 * kWindowHeight);
    state.counters["presents_per_frame"] = frames ? static_cast<double>(presents) / frames : 0;
}

// A floor: a bare SDL loop in a window of its own, of the same size, drawing as many
// textured quads covering as many pixels as a frame of the game (with `uncut`, as many as
// it would cover without leaving out the parts of fills under opaque rectangles). With
// `software` it draws as the window does without a GPU (see FloorRenderer).
class BareQuadsFloor {
public:
    BareQuadsFloor(const Measured& like, bool uncut, bool software);
    ~BareQuadsFloor();
    BareQuadsFloor(const BareQuadsFloor&) = delete;
    BareQuadsFloor& operator=(const BareQuadsFloor&) = delete;
    // Draws like `like` from now on (its quads and their area).
    void Match(const Measured& like);
    void Frame();
    int Quads() const { return _quads; }
    double Pixels() const { return _pixels; }

private:
    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdl = nullptr;
    SDL_Texture* _tex = nullptr;
    int _texSide = 0;
    bool _uncut, _software;
    int _quads = 0;
    double _pixels = 0;
    float _side = 0;
};

// Both clocks at once: the wall's and the processor time of the whole process (the GL
// driver rasterizes on threads of its own).
struct Stopwatch {
    Clock::time_point wall = Clock::now();
    double cpu = ProcessCpuSeconds();
    static double ProcessCpuSeconds() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    }
    // Adds the time since the start (or the last call) to the sums and starts again.
    void Lap(double* wallSum, double* cpuSum) {
        const Clock::time_point w = Clock::now();
        const double c = ProcessCpuSeconds();
        *wallSum += Seconds(w - wall);
        *cpuSum += c - cpu;
        wall = w;
        cpu = c;
    }
};

// Frames of the game measured between two of the floor's, drawing with GL: the window
// shows each frame once it has gathered the next.
constexpr std::size_t kRun = 10;

// Every frame fully drawn and presented (as when something moves), without vsync: in the
// window as it is on this machine, and drawn with GL even where the only GL driver
// rasterizes on the processor (as the window draws wherever there is a GPU). Each frame of
// the game is followed by one of its floor (the same quads drawn the same way: software,
// or GL) in a second window, so that the machine's load weighs on both alike (with GL,
// each run of kRun frames, the last one shown, by as many of the floor's): the
// benchmark's time is the game's frame alone; `frame_ms`, `floor_ms` and their
// `frame_ratio_to_floor` by the wall clock, `frame_cpu_ms`, `floor_cpu_ms` and
// `cpu_ratio_to_floor` in processor time.
void FourCardGameFrame(benchmark::State& state, bool gl, Measured& out) {
    if (!HaveDisplay(state)) return;
    engine::Log::SetPrinting(false);
    WindowGame game(false, true, true, !gl);
    game.StartGame();
    engine::Renderer& renderer = game.Window().GetRenderer();
    int64_t frames = 0;
    auto frame = [&] {
        if (frames % 10 == 0) game.Play();
        renderer.Invalidate();
        game.Frame();
        ++frames;
    };
    auto last = [&] {
        Measured m;
        m.drawCalls = renderer.LastFrame().drawCalls;
        m.pixels = renderer.LastFrame().pixels;
        m.cutPixels = renderer.LastFrame().cutPixels;
        return m;
    };
    frame();
    game.Window().FinishFrame();
    BareQuadsFloor floor(last(), false, !gl);
    floor.Frame();
    double frameWall = 0, frameCpu = 0, floorWall = 0, floorCpu = 0, floorPixels = 0, floorQuads = 0, textures = 0;
    const int64_t presents0 = game.Window().Presents();
    const int64_t frames0 = frames;
    // With GL the window shows each frame while it makes the next, so its frames are
    // measured in runs of kRun, the last of each shown before the floor draws as many.
    const std::size_t run = gl ? kRun : 1;
    std::vector<Measured> made;
    for (auto _ : state) {
        Stopwatch watch;
        const double before = frameWall;
        frame();
        if (made.size() + 1 == run) game.Window().FinishFrame();
        watch.Lap(&frameWall, &frameCpu);
        state.SetIterationTime(frameWall - before);
        made.push_back(last());
        textures += renderer.LastFrame().rasterized;
        if (made.size() < run) continue;
        // The floor draws as many quads over as much area as these very frames.
        for (const Measured& like : made) {
            floor.Match(like);
            floorPixels += floor.Pixels();
            floorQuads += floor.Quads();
            watch = Stopwatch();
            floor.Frame();
            watch.Lap(&floorWall, &floorCpu);
        }
        made.clear();
    }
    const double n = static_cast<double>(frames - frames0);
    out.frameSeconds = frameWall / n;
    out.drawCalls = renderer.LastFrame().drawCalls;
    out.pixels = renderer.LastFrame().pixels;
    out.cutPixels = renderer.LastFrame().cutPixels;
    Report(state, renderer.LastFrame(), game.Window().Presents() - presents0, frames - frames0);
    state.counters["frame_ms"] = 1000 * frameWall / n;
    state.counters["floor_ms"] = 1000 * floorWall / n;
    state.counters["frame_ratio_to_floor"] = frameWall / floorWall;
    state.counters["frame_cpu_ms"] = 1000 * frameCpu / n;
    state.counters["floor_cpu_ms"] = 1000 * floorCpu / n;
    state.counters["cpu_ratio_to_floor"] = frameCpu / floorCpu;
    state.counters["textures_made_per_frame"] = textures / n;
    state.counters["floor_quads"] = floorQuads / n;  // on average: as many as the frames'
    state.counters["floor_pixels_per_screen"] = floorPixels / n / (540.0 * kWindowHeight);
    engine::Log::SetPrinting(true);
}
void BM_WindowFourCardGameFrame(benchmark::State& state) { FourCardGameFrame(state, false, g_game); }
void BM_WindowFourCardGameFrameGL(benchmark::State& state) { FourCardGameFrame(state, true, g_gameGL); }
BENCHMARK(BM_WindowFourCardGameFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->UseManualTime();
BENCHMARK(BM_WindowFourCardGameFrameGL)->Unit(benchmark::kMillisecond)->Iterations(600)->UseManualTime();

// Hides everything drawn beside `keep` (the siblings of it and of each of its parents);
// returns what it hid.
std::vector<engine::Node*> HideAllBut(engine::Node* keep) {
    std::vector<engine::Node*> hidden;
    for (engine::Node* n = keep; n && n->Parent(); n = n->Parent()) {
        for (const auto& sibling : n->Parent()->Children()) {
            if (sibling.get() == n || !sibling->ActiveSelf()) continue;
            sibling->SetActive(false);
            hidden.push_back(sibling.get());
        }
    }
    return hidden;
}

// The rewards summary over the game that just ended, as the player sees it, every frame
// drawn in full (as while its rows count up); then, in the same run, as many frames of
// the summary alone with nothing under it: what the pop-up itself costs.
void BM_WindowRewardsSummaryFrame(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    engine::Log::SetPrinting(false);
    WindowGame game(false, true);
    game.StartGame();
    bingo::UIManager& ui = *bingo::UIManager::Instance;
    for (int i = 0; i < 5 * 300 && !ui.IsPanelShowing(UIPanelID::RewardsSummary); ++i) {
        game.Play();
        game.Step(0.2);
    }
    if (!ui.IsPanelShowing(UIPanelID::RewardsSummary)) {
        state.SkipWithError("the game did not reach the rewards summary");
        return;
    }
    for (int i = 0; i < 60; ++i) game.Frame();  // its show animation
    engine::Renderer& renderer = game.Window().GetRenderer();
    int64_t frames = 0;
    const int64_t presents0 = game.Window().Presents();
    const auto t0 = Clock::now();
    for (auto _ : state) {
        renderer.Invalidate();
        game.Frame();
        ++frames;
    }
    g_summary.frameSeconds = Seconds(Clock::now() - t0) / static_cast<double>(frames);
    g_summary.drawCalls = renderer.LastFrame().drawCalls;
    g_summary.pixels = renderer.LastFrame().pixels;
    Report(state, renderer.LastFrame(), game.Window().Presents() - presents0, frames);

    HideAllBut(ui.GetPanel(UIPanelID::RewardsSummary)->GetNode());
    game.Frame();
    const auto t1 = Clock::now();
    for (int64_t i = 0; i < frames; ++i) {
        renderer.Invalidate();
        game.Frame();
    }
    const double aloneSeconds = Seconds(Clock::now() - t1) / static_cast<double>(frames);
    state.counters["popup_alone_ms"] = 1000 * aloneSeconds;
    state.counters["popup_alone_draw_calls"] = renderer.LastFrame().drawCalls;
    state.counters["frame_ratio_to_popup_alone"] = g_summary.frameSeconds / aloneSeconds;
    engine::Log::SetPrinting(true);
}
BENCHMARK(BM_WindowRewardsSummaryFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

// A floor's renderer: SDL's default, or with `software` the way the window itself draws
// where the only GL driver rasterizes on the processor (SDL's software renderer on the
// window's own pixels).
SDL_Renderer* FloorRenderer(SDL_Window* window, bool software) {
    if (!software) return SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    return sdl;
}

BareQuadsFloor::BareQuadsFloor(const Measured& like, bool uncut, bool software) : _uncut(uncut), _software(software) {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    _window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, kWindowHeight, 0);
    _sdl = FloorRenderer(_window, software);
    Match(like);
}

void BareQuadsFloor::Match(const Measured& like) {
    _quads = like.drawCalls;
    _pixels = like.pixels + (_uncut ? like.cutPixels : 0);
    _side = static_cast<float>(std::sqrt(_pixels / std::max(_quads, 1)));
    // In software a stretched or tinted copy costs far more than a plain one, and the
    // frame's pictures are mostly copied untinted, one texel to one pixel: so are the
    // floor's there (still blended).
    if (_software) _side = std::round(_side);
    const int texSide = _software ? std::max(static_cast<int>(_side), 1) : 64;
    if (_tex && texSide == _texSide) return;
    if (_tex) SDL_DestroyTexture(_tex);
    _texSide = texSide;
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, texSide, texSide, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(white, nullptr, 0xffffffffu);
    _tex = SDL_CreateTextureFromSurface(_sdl, white);
    SDL_SetTextureBlendMode(_tex, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(white);
}

BareQuadsFloor::~BareQuadsFloor() {
    SDL_DestroyTexture(_tex);
    SDL_DestroyRenderer(_sdl);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BareQuadsFloor::Frame() {
    SDL_SetRenderDrawColor(_sdl, 20, 16, 60, 255);
    SDL_RenderClear(_sdl);
    for (int i = 0; i < _quads; ++i) {
        const float x = std::floor(static_cast<float>((i * 37) % 540) - _side / 2);
        const float y = std::floor(static_cast<float>((i * 53) % kWindowHeight) - _side / 2);
        if (!_software) {
            SDL_SetTextureColorMod(_tex, static_cast<Uint8>(i * 7), 200, 255);
            SDL_SetTextureAlphaMod(_tex, 230);
        }
        const SDL_FRect dst{x, y, _side, _side};
        SDL_RenderCopyF(_sdl, _tex, nullptr, &dst);
    }
    SDL_RenderPresent(_sdl);
}

// A floor measured on its own, after the frame it is the floor of.
void BareQuads(benchmark::State& state, const Measured& like, bool uncut = false, bool software = false) {
    if (!HaveDisplay(state)) return;
    if (like.drawCalls <= 0) {
        state.SkipWithError("run with the frame it is the floor of");
        return;
    }
    SDL_Init(SDL_INIT_VIDEO);
    double seconds = 0;
    {
        BareQuadsFloor floor(like, uncut, software);
        int64_t frames = 0;
        const auto t0 = Clock::now();
        for (auto _ : state) {
            floor.Frame();
            ++frames;
        }
        seconds = Seconds(Clock::now() - t0) / static_cast<double>(frames);
        state.counters["quads"] = floor.Quads();
        state.counters["pixels_per_screen"] = floor.Pixels() / (540.0 * kWindowHeight);
    }
    state.counters["frame_ratio_to_floor"] = like.frameSeconds / seconds;
    SDL_Quit();
}
// The software frame's quads drawn with SDL's default renderer, and both at the area the
// frame would cover without leaving anything out. (Its floor drawn the same way is
// measured with it, frame by frame.)
void BM_FloorBareQuadsLikeGame(benchmark::State& state) { BareQuads(state, g_game); }
void BM_FloorBareQuadsLikeGameUncut(benchmark::State& state) { BareQuads(state, g_game, true); }
void BM_FloorBareQuadsLikeGameSoftwareUncut(benchmark::State& state) { BareQuads(state, g_game, true, true); }
void BM_FloorBareQuadsLikeSummary(benchmark::State& state) { BareQuads(state, g_summary); }
BENCHMARK(BM_FloorBareQuadsLikeGame)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_FloorBareQuadsLikeGameUncut)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_FloorBareQuadsLikeGameSoftwareUncut)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_FloorBareQuadsLikeSummary)->Unit(benchmark::kMillisecond)->Iterations(600);

// A frame of the hub in which nothing moves (no time passes): what a still screen costs
// the loop each frame before it finds there is nothing to show.
void BM_WindowStillHubFrame(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    engine::Log::SetPrinting(false);
    WindowGame game(true, true);
    game.Frame();
    const int64_t presents0 = game.Window().Presents();
    int64_t frames = 0;
    for (auto _ : state) {
        game.App().Frame(0);
        ++frames;
    }
    Report(state, game.Window().GetRenderer().LastFrame(), game.Window().Presents() - presents0, frames);
    engine::Log::SetPrinting(true);
}
BENCHMARK(BM_WindowStillHubFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// CPU of the window's own frame loop over 10 s of real time, with the presents a second
// and the pixels each present sends (in screens). After the 10 s the window's pixels are
// set against a full redraw of the same frame: `stale_pixels` counts those that differ.
// With BINGO_BENCH_SHOTS=DIR the window's pixels are kept as DIR/NAME.png.
struct IdleFigures {
    double cpu = 0;
    double presentsPerSecond = 0;
};
IdleFigures g_hubIdle, g_stillIdle, g_dailyIdle, g_afterHideIdle, g_loading;

std::vector<Uint32> WindowPixels(engine::Window& window) {
    SDL_Surface* s = SDL_GetWindowSurface(window.Handle());
    std::vector<Uint32> pixels;
    if (!s || s->format->BytesPerPixel != 4) return pixels;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        pixels.insert(pixels.end(), row, row + s->w);
    }
    return pixels;
}

// Sets the window's pixels against a full redraw of the same frame (`stale_pixels`: those
// that differ), after keeping them as NAME.png when BINGO_BENCH_SHOTS is set.
void CountStalePixels(benchmark::State& state, WindowGame& game, const char* name) {
    engine::Window& window = game.Window();
    const std::vector<Uint32> kept = WindowPixels(window);
    if (const char* dir = std::getenv("BINGO_BENCH_SHOTS"))
        IMG_SavePNG(SDL_GetWindowSurface(window.Handle()), (std::string(dir) + "/" + name + ".png").c_str());
    window.GetRenderer().Invalidate();
    game.App().Frame(0);
    const std::vector<Uint32> full = WindowPixels(window);
    double stale = kept.size() == full.size() ? 0 : static_cast<double>(full.size());
    for (std::size_t i = 0; i < kept.size() && i < full.size(); ++i) stale += kept[i] != full[i];
    state.counters["stale_pixels"] = stale;
}

// Opens the game in the window (`guideDone`: see WindowGame), lets `setUp` bring up the
// screen to measure, then measures 10 s of the loop on it into `out`; the shot is NAME.png.
void MeasureIdle(benchmark::State& state, const char* name, IdleFigures& out, bool guideDone,
                 const std::function<void(WindowGame&)>& setUp = {}) {
    if (!HaveDisplay(state)) return;
    engine::Log::SetPrinting(false);
    WindowGame game(true, false, guideDone);
    if (setUp) setUp(game);
    engine::Window& window = game.Window();
    const engine::Renderer::FrameStats& frame = window.GetRenderer().LastFrame();
    for (auto _ : state) {
        bingo::WindowLoop loop(window, game.App());
        const int64_t presents0 = window.Presents();
        long long presents = presents0;
        double sent = 0;
        const double cpu0 = CpuSeconds();
        const auto t0 = Clock::now();
        while (Seconds(Clock::now() - t0) < 10.0 && loop.Step()) {
            if (window.Presents() == presents) continue;
            presents = window.Presents();
            for (int k = 0; k < frame.areaCount; ++k) sent += static_cast<double>(frame.areas[k][2]) * frame.areas[k][3];
        }
        const double wall = Seconds(Clock::now() - t0);
        out.cpu = (CpuSeconds() - cpu0) / wall;
        out.presentsPerSecond = static_cast<double>(window.Presents() - presents0) / wall;
        state.counters["cpu_percent"] = 100 * out.cpu;
        state.counters["presents_per_s"] = out.presentsPerSecond;
        state.counters["screens_sent_per_present"] =
            presents > presents0 ? sent / (540.0 * kWindowHeight) / static_cast<double>(presents - presents0) : 0;
    }
    CountStalePixels(state, game, name);
    engine::Log::SetPrinting(true);
}

// The hub as a returning player sees it: the feature buttons' attention wiggle moves
// about half the time, the countdown changes once a second.
void BM_IdleHubCpu(benchmark::State& state) { MeasureIdle(state, "hub", g_hubIdle, true); }
BENCHMARK(BM_IdleHubCpu)->Unit(benchmark::kSecond)->Iterations(1);

// A screen on which nothing moves: a new player's first screen, the terms to accept over
// the hub (whose buttons keep still until the first-run guide is done). Only the
// free-ticket countdown under the pop-up changes, once a second.
void BM_IdleStillScreenCpu(benchmark::State& state) { MeasureIdle(state, "still", g_stillIdle, false); }
BENCHMARK(BM_IdleStillScreenCpu)->Unit(benchmark::kSecond)->Iterations(1);

// The daily rewards open over the hub: the rays behind today's prize turn without end,
// and the hub's buttons wiggle under the shade beside the panel.
void BM_IdleDailyRewardCpu(benchmark::State& state) {
    MeasureIdle(state, "daily", g_dailyIdle, true, [](WindowGame& game) {
        bingo::UIManager::Instance->ShowPanel(UIPanelID::DailyReward);
        for (int i = 0; i < 60; ++i) game.Frame();  // its show animation
    });
}
BENCHMARK(BM_IdleDailyRewardCpu)->Unit(benchmark::kSecond)->Iterations(1);

// The hub after the giveaway (its opening prize already given) was open and is hidden by
// HidePanel: 10 s from the hide, its fade out included.
void BM_IdleHubAfterHidePanelCpu(benchmark::State& state) {
    MeasureIdle(state, "after_hide", g_afterHideIdle, true, [](WindowGame& game) {
        bingo::GameManager::Instance->GameData.GiveawayRandomRewardStep = bingo::GiveawayRandomRewardStep::Completed;
        bingo::UIManager::Instance->ShowPanel(UIPanelID::Giveaway);
        for (int i = 0; i < 60; ++i) game.Frame();
        bingo::UIManager::Instance->HidePanel(UIPanelID::Giveaway);
    });
}
BENCHMARK(BM_IdleHubAfterHidePanelCpu)->Unit(benchmark::kSecond)->Iterations(1);

// The loading screen a new player sees first, for 3 s of the window's own loop from its
// first frame: the rays behind the logo turn all the while (a picture larger than the
// screen is wide, drawn turned every frame), the balls bob and the bar fills. Its frames
// come as fast as the display takes them. The shot is loading.png (see MeasureIdle).
void BM_LoadingScreenCpu(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    engine::Log::SetPrinting(false);
    WindowGame game(true, false, false, true, 0);
    engine::Window& window = game.Window();
    for (auto _ : state) {
        bingo::WindowLoop loop(window, game.App());
        const double cpu0 = CpuSeconds();
        const auto t0 = Clock::now();
        while (Seconds(Clock::now() - t0) < 3.0 && loop.Step()) {
        }
        const double wall = Seconds(Clock::now() - t0);
        g_loading.cpu = (CpuSeconds() - cpu0) / wall;
        g_loading.presentsPerSecond = static_cast<double>(window.Presents()) / wall;
        state.counters["cpu_percent"] = 100 * g_loading.cpu;
        state.counters["presents_per_s"] = g_loading.presentsPerSecond;
    }
    CountStalePixels(state, game, "loading");
    engine::Log::SetPrinting(true);
}
BENCHMARK(BM_LoadingScreenCpu)->Unit(benchmark::kSecond)->Iterations(1);

// The floor: a bare loop clearing and presenting every frame with vsync, for 10 s.
void BM_FloorIdleBareVsyncLoop(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, kWindowHeight, 0);
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    for (auto _ : state) {
        const double cpu0 = CpuSeconds();
        const auto t0 = Clock::now();
        int64_t presents = 0;
        while (Seconds(Clock::now() - t0) < 10.0) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {}
            SDL_SetRenderDrawColor(sdl, 20, 16, 60, 255);
            SDL_RenderClear(sdl);
            SDL_RenderPresent(sdl);
            ++presents;
        }
        const double wall = Seconds(Clock::now() - t0);
        const double cpu = (CpuSeconds() - cpu0) / wall;
        state.counters["cpu_percent"] = 100 * cpu;
        state.counters["presents_per_s"] = static_cast<double>(presents) / wall;
        state.counters["hub_cpu_ratio_to_floor"] = cpu > 0 ? g_hubIdle.cpu / cpu : 0;
        state.counters["still_cpu_ratio_to_floor"] = cpu > 0 ? g_stillIdle.cpu / cpu : 0;
        state.counters["daily_cpu_ratio_to_floor"] = cpu > 0 ? g_dailyIdle.cpu / cpu : 0;
        state.counters["after_hide_cpu_ratio_to_floor"] = cpu > 0 ? g_afterHideIdle.cpu / cpu : 0;
        state.counters["loading_cpu_ratio_to_floor"] = cpu > 0 ? g_loading.cpu / cpu : 0;
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_FloorIdleBareVsyncLoop)->Unit(benchmark::kSecond)->Iterations(1);

// ------------------------------------------------------------------ start and memory

// Up to four figures measured in a child process; all negative when the child failed.
using Figures = std::array<double, 4>;

// Runs `measure` in a fresh child process and returns what it reports.
Figures InChildFigures(const std::function<Figures()>& measure) {
    Figures v;
    v.fill(-1);
    int fds[2];
    if (pipe(fds) != 0) return v;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        try {
            v = measure();
        } catch (...) {
        }
        if (write(fds[1], v.data(), sizeof v) != static_cast<ssize_t>(sizeof v)) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    if (pid < 0 || read(fds[0], v.data(), sizeof v) != static_cast<ssize_t>(sizeof v)) v.fill(-1);
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return v;
}

// The same for one figure (negative when the child failed).
double InChild(const std::function<double()>& measure) {
    return InChildFigures([&] { return Figures{measure(), -1, -1, -1}; })[0];
}

// The process's peak resident memory so far, in MB.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

std::string FreshDataDir(const char* what) {
    const auto dir = std::filesystem::temp_directory_path() / ("bingo-bench-" + std::string(what) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Whether SDL's video shows windows on a display, rather than the offscreen or dummy
// driver it falls back to where none can be reached.
bool VideoOnDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// A new player's first start, as `bingo` does it: the store and texts made ready while
// video starts and the window opens, the game's singletons, the window's loop until the
// first frame is on screen. In seconds: the whole start, then its parts: video started,
// the window, the game and its singletons made, and the loop until the first frame.
Figures GameColdStartSeconds() {
    ::setenv("BINGO_ASSETS_DIR", BINGO_SOURCE_DIR "/assets", 0);
    ::setenv("BINGO_SOUNDS_DIR", BINGO_BINARY_DIR "/sounds", 0);
    engine::Log::SetPrinting(false);
    const std::string dataDir = FreshDataDir("start");
    const auto t0 = Clock::now();
    bingo::Options options;
    options.cliDataDir = dataDir;
    options.locale = "en";
    std::shared_ptr<bingo::GameApp::Prepared> prepared;
    if (bingo::StartVideo(options, prepared) != 0 || !VideoOnDisplay()) {
        prepared.reset();
        SDL_Quit();
        return {-1, -1, -1, -1};
    }
    const auto video = Clock::now();
    Figures seconds{-1, -1, -1, -1};
    {
        engine::Window::Options wo;
        wo.assetsDir = BINGO_SOURCE_DIR "/assets";
        wo.height = kWindowHeight;
        engine::Window window(wo);
        bingo::GameApp::Setup setup;
        setup.options = options;
        setup.headless = false;
        setup.window = &window;
        setup.prepared = std::move(prepared);
        bingo::GameApp app(setup);
        app.Start();
        const auto started = Clock::now();
        bingo::WindowLoop loop(window, app);
        while (window.Presents() == 0 && loop.Step()) {
        }
        window.FinishFrame();  // drawing with GL, the first frame is on its way until then
        const auto shown = Clock::now();
        seconds = {Seconds(shown - t0), Seconds(video - t0), Seconds(started - video), Seconds(shown - started)};
    }
    SDL_Quit();
    std::filesystem::remove_all(dataDir);
    return seconds;
}

// An SDL app's first frame in a window of the same size, its renderer made either as SDL
// chooses by default or as the game's window chooses it (drawing in software into the
// window's pixels where there is no graphics device).
double BareColdStartSeconds(bool choosingLikeTheWindow) {
    const auto t0 = Clock::now();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0 || !VideoOnDisplay()) {
        SDL_Quit();
        return -1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, kWindowHeight,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* sdl = nullptr;
    if (window && choosingLikeTheWindow && !engine::GpuDevicePresent("/dev")) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (window && !sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl) {
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return -1;  // a floor that drew nothing is no floor
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
    SDL_SetRenderDrawColor(sdl, 20, 16, 60, 255);
    SDL_RenderClear(sdl);
    SDL_RenderPresent(sdl);
    const double seconds = Seconds(Clock::now() - t0);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return seconds;
}

std::vector<double> g_coldStarts;  // every repetition's, so that a floor is set against their median

double MedianColdStart() {
    if (g_coldStarts.empty()) return 0;
    std::vector<double> v = g_coldStarts;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    Figures seconds{};
    for (auto _ : state) seconds = InChildFigures(GameColdStartSeconds);
    if (seconds[0] <= 0) {
        state.SkipWithError("the game did not start");
        return;
    }
    g_coldStarts.push_back(seconds[0]);
    state.counters["ms"] = 1000 * seconds[0];
    state.counters["video_ms"] = 1000 * seconds[1];
    state.counters["window_and_game_ms"] = 1000 * seconds[2];
    state.counters["first_frame_ms"] = 1000 * seconds[3];
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

void FloorColdStart(benchmark::State& state, bool choosingLikeTheWindow) {
    if (!HaveDisplay(state)) return;
    double seconds = 0;
    for (auto _ : state) seconds = InChild([=] { return BareColdStartSeconds(choosingLikeTheWindow); });
    if (seconds <= 0) {
        state.SkipWithError("the bare window did not open");
        return;
    }
    const double game = MedianColdStart();
    state.counters["ms"] = 1000 * seconds;
    state.counters["start_ratio_to_floor"] = game > 0 ? game / seconds : 0;
}
// SDL's default renderer: GL wherever there is a GL driver.
void BM_FloorColdStartBareWindow(benchmark::State& state) { FloorColdStart(state, false); }
BENCHMARK(BM_FloorColdStartBareWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_FloorColdStartBareWindowChoosingLikeTheWindow(benchmark::State& state) { FloorColdStart(state, true); }
BENCHMARK(BM_FloorColdStartBareWindowChoosingLikeTheWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kMinuteOfFrames = 60 * 60;

// A returning player's minute: the hub, a four-card game played with quick taps, the
// pop-ups answered, every frame drawn (game time, as fast as the machine goes).
double GameMinutePeakMegabytes() {
    engine::Log::SetPrinting(false);
    double peak = -1;
    {
        WindowGame game(false, true);
        game.StartGame();
        for (int i = 0; i < kMinuteOfFrames; ++i) {
            if (i % 10 == 0) game.Play();
            if (!game.IsPlaying() && i % 600 == 599) game.StartGame();
            game.Frame();
        }
        peak = PeakMegabytes();
    }
    return peak;
}

double BareMinutePeakMegabytes(bool software) {
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, kWindowHeight, 0);
    SDL_Renderer* sdl = FloorRenderer(window, software);
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(white, nullptr, 0xffffffffu);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl, white);
    SDL_FreeSurface(white);
    for (int i = 0; i < kMinuteOfFrames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        SDL_SetRenderDrawColor(sdl, 20, 16, 60, 255);
        SDL_RenderClear(sdl);
        const SDL_FRect dst{static_cast<float>(i % 400), 100, 64, 64};
        SDL_RenderCopyF(sdl, tex, nullptr, &dst);
        SDL_RenderPresent(sdl);
    }
    const double peak = PeakMegabytes();
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return peak;
}
double BareMinutePeakMegabytesDefault() { return BareMinutePeakMegabytes(false); }
double BareMinutePeakMegabytesSoftware() { return BareMinutePeakMegabytes(true); }

double g_gamePeak = 0;

void BM_PeakMemoryAfterAMinute(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    for (auto _ : state) g_gamePeak = InChild(GameMinutePeakMegabytes);
    state.counters["peak_mb"] = g_gamePeak;
}
BENCHMARK(BM_PeakMemoryAfterAMinute)->Unit(benchmark::kSecond)->Iterations(1);

void FloorPeakMemory(benchmark::State& state, double (*bare)()) {
    if (!HaveDisplay(state)) return;
    double peak = 0;
    for (auto _ : state) peak = InChild(bare);
    state.counters["peak_mb"] = peak;
    state.counters["memory_ratio_to_floor"] = peak > 0 && g_gamePeak > 0 ? g_gamePeak / peak : 0;
}
void BM_FloorPeakMemoryBareLoop(benchmark::State& state) { FloorPeakMemory(state, BareMinutePeakMegabytesDefault); }
// The same loop drawing as the window does without a GPU, so neither side carries the
// GL driver's memory.
void BM_FloorPeakMemoryBareLoopSoftware(benchmark::State& state) {
    FloorPeakMemory(state, BareMinutePeakMegabytesSoftware);
}
BENCHMARK(BM_FloorPeakMemoryBareLoop)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_FloorPeakMemoryBareLoopSoftware)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
