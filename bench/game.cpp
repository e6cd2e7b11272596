// Cost of one frame of the whole headless game while a four-card bingo game is played:
// balls drawn, numbers daubed as they come, bars, flights and pop-ups answered, as a
// player would (the drawing of the screen is not included).
#include <benchmark/benchmark.h>

#include <time.h>

#include <memory>

#include "app/GameApp.h"
#include "bench/QuickPlayer.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A quick finger: six taps a second.
constexpr int kFramesPerTap = 10;

class HeadlessGame {
public:
    HeadlessGame() {
        bench::UseBuildData();
        bingo::GameApp::Setup setup = bench::ReplayableSetup(_dataDir.String());
        setup.headless = true;
        setup.virtualClock = &_clock;
        _app = std::make_unique<bingo::GameApp>(std::move(setup));
        _app->Start();
        for (int i = 0; i < 60 * 4; ++i) Frame();  // loading
        bench::SkipFirstRun();
    }
    ~HeadlessGame() { _app.reset(); }

    void Frame() { _app->Frame(_app->FixedDelta()); }
    // Starts a four-card game and plays up to its first ball.
    void StartGame() { bench::StartFourCardGame(*_app, 60 * 5); }
    bool IsPlaying() const { return bench::IsPlaying(); }
    void Play() { bench::Tap(*_app); }
    bool FinishGame() { return bench::FinishGame(*_app, kFramesPerTap, 60 * 120); }

private:
    bench::FreshDataDir _dataDir{"game"};
    engine::VirtualClock _clock;
    std::unique_ptr<bingo::GameApp> _app;
};

void BM_FourCardGameFrame(benchmark::State& state) {
    engine::Log::SetPrinting(false);
    HeadlessGame game;
    game.StartGame();
    int64_t frames = 0, games = 1;
    // The processor time of the timed frames alone: the wall clock also counts the waits
    // for the disk when the game saves.
    double cpuSeconds = 0, cpuFrom = ThreadCpuSeconds();
    for (auto _ : state) {
        if (frames % kFramesPerTap == 0) game.Play();
        game.Frame();
        ++frames;
        if (!game.IsPlaying()) {
            // The end of the game and the start of the next are not timed.
            state.PauseTiming();
            cpuSeconds += ThreadCpuSeconds() - cpuFrom;
            if (!game.FinishGame()) {
                state.SkipWithError("the game did not end back at the hub");
                break;
            }
            game.StartGame();
            if (!game.IsPlaying()) {
                state.SkipWithError("the next game did not start");
                break;
            }
            ++games;
            cpuFrom = ThreadCpuSeconds();
            state.ResumeTiming();
        }
    }
    cpuSeconds += ThreadCpuSeconds() - cpuFrom;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["games"] = static_cast<double>(games);
    // Seconds of game played per second of the machine's time (60 frames a game second).
    state.counters["game_s_per_wall_s"] = benchmark::Counter(frames / 60.0, benchmark::Counter::kIsRate);
    state.counters["game_s_per_cpu_s"] = cpuSeconds > 0 ? frames / 60.0 / cpuSeconds : 0;
    engine::Log::SetPrinting(true);
}
// Timed by the wall clock, so the rate is per second of real time.
BENCHMARK(BM_FourCardGameFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000)->UseRealTime();

}  // namespace
