// Cost of one frame of the time-driven services: updating live tweens and resuming
// live routines, per 1,000 of each.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Context.h"
#include "engine/FrameTime.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace {

// Times two engine services on a hand-driven clock, without an app or a window. A benchmark builds
// its own Services, which installs itself as the engine's current context, fills it with endless
// work, then measures one BeginFrame and one round of updates per iteration. BeginFrame comes
// first because both managers are built on that one FrameTime.
struct Services {
    engine::FrameTime time;
    // Built from `time`, as `routines` is, so `time` must stay declared above them: members are
    // constructed in order and destroyed in reverse.
    engine::TweenManager tweens{time};
    engine::RoutineScheduler routines{time};
    engine::Context context;
    Services() {
        context.time = &time;
        context.tweens = &tweens;
        context.routines = &routines;
        engine::SetContext(&context);
    }
    ~Services() { engine::SetContext(nullptr); }
    void BeginFrame() { time.BeginFrame(1.0 / 60); }
};

void BM_TweenUpdate(benchmark::State& state) {
    Services s;
    engine::Node root("Root");
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::Node* n = root.AddChild("Item");
        // Of 1000 items each case gets 250, all looping without end, so the load does not shrink
        // as iterations go by.
        switch (i % 4) {
            case 0: engine::tween::Scale(n, 1.1f, 1).SetLoops(-1, engine::LoopType::Yoyo); break;
            case 1: engine::tween::Rotate(n, 360, 8).SetRelative().SetEase(engine::Ease::Linear).SetLoops(-1); break;
            case 2: engine::tween::AnchorPosY(n, 16, 1).SetLoops(-1, engine::LoopType::Yoyo); break;
            default: {
                engine::Sequence seq = engine::tween::NewSequence();
                seq.Append(engine::tween::Size(n, {50, 50}, 0.5f)).Join(engine::tween::AnchorPosX(n, 30, 0.5f));
                seq.SetLoops(-1, engine::LoopType::Yoyo);
            }
        }
    }
    // One untimed frame keeps whatever tweens do only on their first update out of the figures.
    s.BeginFrame();
    s.tweens.Update();
    for (auto _ : state) {
        s.BeginFrame();
        s.tweens.Update();
    }
    state.counters["tweens"] = static_cast<double>(s.tweens.ActiveCount());
}
BENCHMARK(BM_TweenUpdate)->Arg(1000);

engine::Routine Ticker(int* counter) {
    for (;;) {
        co_await engine::NextFrame();
        ++*counter;
    }
}

engine::Routine Sleeper() {
    for (;;) co_await engine::WaitForSeconds(5);
}

// Half the routines resume every frame, half wait for seconds (checked but not resumed).
void BM_RoutineUpdate(benchmark::State& state) {
    Services s;
    int counter = 0;
    const int count = static_cast<int>(state.range(0));
    // Odd indices tick, even ones sleep: 500 of each for 1000. Five seconds are about 300 frames
    // of 1/60, so sleepers wake rarely.
    for (int i = 0; i < count; ++i) s.routines.Start(nullptr, i % 2 ? Ticker(&counter) : Sleeper());
    for (auto _ : state) {
        s.BeginFrame();
        s.routines.Update();
        s.routines.EndOfFrame();
    }
    benchmark::DoNotOptimize(counter);
    state.counters["routines"] = static_cast<double>(s.routines.RunningCount());
}
BENCHMARK(BM_RoutineUpdate)->Arg(1000);

}  // namespace
