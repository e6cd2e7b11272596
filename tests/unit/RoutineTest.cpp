/*
 * Plays coroutines through a frame-stepped scheduler and pins down the frame on which each kind of
 * wait lets them go on. A test passes a coroutine pointers to its own locals and starts it with
 * f.routines.Start, which runs the body up to its first wait. It then advances the clock with
 * f.Step and compares what the body wrote. Expected frames rest on 60 frames a second, counted
 * from frame 0. Within a step, onFrame runs first, then waiting routines, then onRender, then
 * end-of-frame waits, and several expectations depend on that order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "VirtualFrames.h"
#include "engine/Log.h"
#include "engine/Routine.h"

using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::WaitForEndOfFrame;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;
using engine::WaitForTween;
using engine::WaitUntil;
using engine::WaitWhile;

namespace {

// Sets a flag when destroyed: shows that a routine's locals were cleaned up.
struct Guard {
    bool* destroyed;
    ~Guard() { *destroyed = true; }
};

enum class Wait { Seconds, Realtime, Next };

// The parameters are copied into the coroutine's own storage, so only what the pointers refer to
// must outlive the wait. The frame number is read after resuming, which makes the stored value the
// frame of resumption rather than that of the start.
Routine WaitOnce(Wait kind, float seconds, const engine::FrameTime* time, long long* resumedAt) {
    if (kind == Wait::Seconds) co_await WaitForSeconds(seconds);
    if (kind == Wait::Realtime) co_await WaitForSecondsRealtime(seconds);
    if (kind == Wait::Next) co_await NextFrame();
    *resumedAt = time->frameCount;
}

}  // namespace

TEST(Routine, WaitsEndOnTheFirstFrameWhoseTimeSinceTheWaitReachesItsLength) {
    struct Case {
        const char* name;
        Wait kind;
        float seconds;
        float timeScale;
        int startFrame;  // frames played before the routine starts
        long long expectedFrames;  // frames after the start at which it resumes
    };
    // At half speed a frame adds only 1/120 s of game time, so 0.5 s takes 60 frames instead of
    // 30. The case begun on frame 7 must end on 7 + 30 = 37.
    const Case cases[] = {
        {"0.02 s at 60 fps takes two frames", Wait::Seconds, 0.02f, 1, 0, 2},
        {"one second is 60 frames", Wait::Seconds, 1.0f, 1, 0, 60},
        {"counted from the frame it began", Wait::Seconds, 0.5f, 1, 7, 30},
        {"zero seconds still waits one frame", Wait::Seconds, 0, 1, 3, 1},
        {"game time runs at half speed", Wait::Seconds, 0.5f, 0.5f, 0, 60},
        {"real time ignores a stopped game clock", Wait::Realtime, 0.5f, 0, 0, 30},
        {"next frame", Wait::Next, 0, 1, 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualFrames f;
        f.time.timeScale = c.timeScale;
        f.Step(c.startFrame);
        long long resumedAt = -1;
        auto h = f.routines.Start(nullptr, WaitOnce(c.kind, c.seconds, &f.time, &resumedAt));
        // Stopping one frame short catches a wait that ends too soon. With an expected count of 1
        // this plays no frames at all, so the checks below then look at the state straight after
        // Start.
        f.Step(static_cast<int>(c.expectedFrames) - 1);
        EXPECT_EQ(resumedAt, -1) << "resumed a frame early";
        EXPECT_TRUE(f.routines.IsRunning(h));
        f.Step();
        EXPECT_EQ(resumedAt, c.startFrame + c.expectedFrames);
        EXPECT_FALSE(f.routines.IsRunning(h)) << "a finished routine is removed";
        EXPECT_EQ(f.routines.RunningCount(), 0);
    }
}

TEST(Routine, ARoutineStartedByABehaviourDuringAFrameWaitsAtLeastUntilTheNextFrame) {
    VirtualFrames f;
    long long nextAt = -1, zeroAt = -1, shortAt = -1;
    // This hook runs before waiting routines are resumed in the same frame, so a wait begun here
    // could wrongly be ended by frame 5 itself. The 0.02 s wait has 0.0167 s behind it on frame 6
    // and 0.0333 s on frame 7, hence 7.
    f.onFrame = [&] {
        if (f.time.frameCount != 5) return;
        f.routines.Start(nullptr, WaitOnce(Wait::Next, 0, &f.time, &nextAt));
        f.routines.Start(nullptr, WaitOnce(Wait::Seconds, 0, &f.time, &zeroAt));
        f.routines.Start(nullptr, WaitOnce(Wait::Seconds, 0.02f, &f.time, &shortAt));
    };
    f.Step(5);
    EXPECT_EQ(nextAt, -1);
    EXPECT_EQ(zeroAt, -1);
    f.Step(2);
    EXPECT_EQ(nextAt, 6);
    EXPECT_EQ(zeroAt, 6);
    EXPECT_EQ(shortAt, 7);
}

TEST(Routine, StartRunsAtOnceUpToTheFirstWaitAndLaterWaitsFollowOnFromEachOther) {
    VirtualFrames f;
    std::vector<std::string> log;
    // Pointers come in as parameters, not captures: a coroutine copies its parameters, whereas
    // captures stay in the lambda object and are lost if that object dies before the routine
    // resumes.
    auto body = [](std::vector<std::string>* log, const engine::FrameTime* t) -> Routine {
        log->push_back("start@" + std::to_string(t->frameCount));
        for (int i = 0; i < 3; ++i) {
            // Each wait counts from the frame on which the previous one ended, so three waits of
            // 60 frames land on 60, 120 and 180 without drifting.
            co_await WaitForSeconds(1);
            log->push_back("tick@" + std::to_string(t->frameCount));
        }
    };
    f.routines.Start(nullptr, body(&log, &f.time));
    EXPECT_EQ(log, (std::vector<std::string>{"start@0"}));
    f.Step(180);
    EXPECT_EQ(log, (std::vector<std::string>{"start@0", "tick@60", "tick@120", "tick@180"}));
}

TEST(Routine, AStoppedRoutineNeverResumesAndItsLocalsAreDestroyed) {
    VirtualFrames f;
    int owner = 0, other = 0;
    // The loop has no exit, so the guard's flag can be set only by destroying the suspended
    // coroutine. Start has already run the body to its first wait, so the guard exists before any
    // Stop.
    auto ticker = [](int* count, bool* destroyed) -> Routine {
        Guard g{destroyed};
        for (;;) {
            co_await NextFrame();
            ++*count;
        }
    };
    int a = 0, b = 0, c = 0;
    bool aGone = false, bGone = false, cGone = false;
    RoutineHandle ha = f.routines.Start(&owner, ticker(&a, &aGone));
    f.routines.Start(&owner, ticker(&b, &bGone));
    RoutineHandle hc = f.routines.Start(&other, ticker(&c, &cGone));
    f.Step(3);
    EXPECT_EQ(f.routines.RunningCount(&owner), 2);

    f.routines.Stop(ha);
    EXPECT_TRUE(aGone);
    EXPECT_FALSE(f.routines.IsRunning(ha));
    f.routines.Stop(ha);  // stopping again does nothing
    // Owners are told apart by address alone, so plain integers serve. The routine of the other
    // owner must survive and go on counting: 3 frames before this call and 10 after give 13.
    f.routines.StopAll(&owner);
    EXPECT_TRUE(bGone);
    EXPECT_FALSE(cGone);
    f.Step(10);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 13);
    EXPECT_TRUE(f.routines.IsRunning(hc));
    f.routines.Stop(RoutineHandle{});  // an empty handle is ignored
}

TEST(Routine, ARoutineThatStopsItselfRunsOnToItsNextWaitAndThenNeverAgain) {
    VirtualFrames f;
    // Filled in only when Start returns. The body reads it through a pointer after its first wait,
    // by which time it holds the real handle.
    RoutineHandle self;
    int after = 0, resumed = 0;
    bool gone = false;
    auto body = [](engine::RoutineScheduler* s, RoutineHandle* self, int* after, int* resumed, bool* gone) -> Routine {
        Guard g{gone};
        co_await NextFrame();
        // The coroutine is executing when it asks to be stopped, so its storage can't be released
        // here: the next statement still uses it. The release has to wait until the body suspends.
        s->Stop(*self);
        ++*after;  // the code up to the next wait still runs
        co_await NextFrame();
        ++*resumed;
    };
    self = f.routines.Start(nullptr, body(&f.routines, &self, &after, &resumed, &gone));
    f.Step(5);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(resumed, 0);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(f.routines.IsRunning(self));
}

TEST(Routine, AnAwaitedRoutineRunsAsPartOfItsParent) {
    VirtualFrames f;
    std::vector<std::string> log;
    auto child = [](std::vector<std::string>* log, const engine::FrameTime* t, const char* name) -> Routine {
        log->push_back(std::string(name) + " begins@" + std::to_string(t->frameCount));
        co_await WaitForSeconds(0.5f);
        log->push_back(std::string(name) + " ends@" + std::to_string(t->frameCount));
    };
    // The child lambda is captured, so it is read from this lambda object each time the body needs
    // it, the second time on frame 30. The object must therefore stay alive while the parent runs;
    // a temporary lambda would be gone by then.
    auto parent = [child](std::vector<std::string>* log, const engine::FrameTime* t) -> Routine {
        co_await child(log, t, "a");
        log->push_back("between@" + std::to_string(t->frameCount));
        co_await child(log, t, "b");
        log->push_back("parent ends@" + std::to_string(t->frameCount));
    };
    auto h = f.routines.Start(nullptr, parent(&log, &f.time));
    EXPECT_EQ(f.routines.RunningCount(), 1) << "the child is not a routine of its own";
    f.Step(60);
    // No frame is lost at the joins: on frame 30 the first child ends, the parent goes on and the
    // second child begins. Its 0.5 s then ends on frame 60, as does the parent.
    EXPECT_EQ(log, (std::vector<std::string>{"a begins@0", "a ends@30", "between@30", "b begins@30", "b ends@60",
                                             "parent ends@60"}));
    EXPECT_FALSE(f.routines.IsRunning(h));
}

TEST(Routine, StoppingAParentDestroysTheChildItWaitsOn) {
    VirtualFrames f;
    bool childGone = false, parentGone = false;
    int childResumed = 0;
    auto child = [](bool* gone, int* resumed) -> Routine {
        Guard g{gone};
        co_await WaitForSeconds(1);
        ++*resumed;
    };
    auto parent = [child](bool* parentGone, bool* childGone, int* resumed) -> Routine {
        Guard g{parentGone};
        // The child routine is a temporary that lives in the parent's suspended storage until the
        // await is over, so destroying the parent destroys the child and runs both guards.
        co_await child(childGone, resumed);
    };
    auto h = f.routines.Start(nullptr, parent(&parentGone, &childGone, &childResumed));
    f.Step(10);
    f.routines.Stop(h);
    EXPECT_TRUE(childGone);
    EXPECT_TRUE(parentGone);
    // Goes on to frame 110, well past frame 60 where the child's one-second wait would have ended.
    f.Step(100);
    EXPECT_EQ(childResumed, 0);
}

TEST(Routine, ErrorsComeOutOfTheAwaitInTheParentAndEndARoutineWithALogLine) {
    VirtualFrames f;
    engine::LogCapture logs;
    auto failing = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("card missing");
    };
    std::string caught;
    auto parent = [failing](std::string* caught) -> Routine {
        try {
            co_await failing();
        } catch (const std::runtime_error& e) {
            *caught = e.what();
        }
    };
    f.routines.Start(nullptr, parent(&caught));
    auto lone = f.routines.Start(nullptr, failing());
    f.Step(2);
    EXPECT_EQ(caught, "card missing");
    EXPECT_FALSE(f.routines.IsRunning(lone));
    // Two routines throw the same text, but the parent catches its child's, so just the lone one
    // may be logged. A fatal assertion is used because back() on an empty list is undefined.
    ASSERT_EQ(logs.Count("card missing"), 1);
    EXPECT_EQ(logs.Lines().back().level, engine::LogLevel::Error);
}

TEST(Routine, ConditionsAreCheckedAtOnceAndThenOnceAFrame) {
    VirtualFrames f;
    bool open = true;
    int reached = 0;
    long long untilAt = -1, whileAt = -1;
    auto body = [](bool* open, int* reached, long long* untilAt, long long* whileAt,
                   const engine::FrameTime* t) -> Routine {
        co_await WaitUntil([open] { return *open; });  // already true: no wait at all
        *reached = 1;
        co_await WaitWhile([open] { return *open; });
        *whileAt = t->frameCount;
        co_await WaitUntil([open] { return *open; });
        *untilAt = t->frameCount;
    };
    f.routines.Start(nullptr, body(&open, &reached, &untilAt, &whileAt, &f.time));
    EXPECT_EQ(reached, 1);
    f.Step(4);
    EXPECT_EQ(whileAt, -1);
    // The door closes on frame 6 and opens on frame 9, before conditions are checked in those
    // frames, so each wait ends on the very frame of the change. Until frame 6 the second wait
    // holds.
    f.onFrame = [&] {
        if (f.time.frameCount == 6) open = false;
        if (f.time.frameCount == 9) open = true;
    };
    f.Step(10);
    EXPECT_EQ(whileAt, 6);
    EXPECT_EQ(untilAt, 9);
}

TEST(Routine, EndOfFrameWaitsResumeAfterRenderingInTheSameFrame) {
    VirtualFrames f;
    std::vector<std::string> log;
    f.onRender = [&] { log.push_back("render@" + std::to_string(f.time.frameCount)); };
    auto body = [](std::vector<std::string>* log, const engine::FrameTime* t) -> Routine {
        co_await NextFrame();
        log->push_back("update@" + std::to_string(t->frameCount));
        co_await WaitForEndOfFrame();
        log->push_back("end@" + std::to_string(t->frameCount));
        co_await WaitForEndOfFrame();  // from inside the end of a frame: the next one's
        log->push_back("end@" + std::to_string(t->frameCount));
    };
    f.routines.Start(nullptr, body(&log, &f.time));
    f.Step(3);
    // The second end-of-frame wait begins while the end of frame 1 is being handled. Were it
    // served in that same pass, "end@1" would appear twice and "end@2" not at all.
    EXPECT_EQ(log, (std::vector<std::string>{"update@1", "render@1", "end@1", "render@2", "end@2", "render@3"}));
}

TEST(Routine, WaitForTweenResumesInTheFrameTheTweenEndsOrIsKilled) {
    VirtualFrames f;
    float v = 0;
    // Half a second is 30 frames. Resuming on 30 and not 31 needs tweens to advance before the
    // waits on them are checked.
    engine::TweenHandle finishing = engine::tween::Float(0, 1, 0.5f, [&](float x) { v = x; });
    engine::TweenHandle killed = engine::tween::Float(0, 1, 5, [](float) {});
    long long doneAt = -1, killedAt = -1, endedAt = -1;
    auto waiter = [](engine::TweenHandle t, long long* at, const engine::FrameTime* time) -> Routine {
        co_await WaitForTween(t);
        *at = time->frameCount;
    };
    f.routines.Start(nullptr, waiter(finishing, &doneAt, &f.time));
    f.routines.Start(nullptr, waiter(killed, &killedAt, &f.time));
    f.Step(10);
    // The kill falls between frames 10 and 11, so the waiter notices it at its next check, on
    // frame 11, long before the tween's 5 seconds are over.
    killed.Kill();
    f.Step(25);
    EXPECT_EQ(killedAt, 11);
    EXPECT_EQ(doneAt, 30);
    EXPECT_FLOAT_EQ(v, 1);
    f.routines.Start(nullptr, waiter(finishing, &endedAt, &f.time));  // an ended tween: no wait
    EXPECT_EQ(endedAt, 35);
}

TEST(Routine, RoutinesStartedByARoutineRunAtOnceAndOnTheirOwn) {
    VirtualFrames f;
    std::vector<std::string> log;
    auto inner = [](std::vector<std::string>* log, const engine::FrameTime* t) -> Routine {
        log->push_back("inner@" + std::to_string(t->frameCount));
        co_await WaitForSeconds(0.1f);
        log->push_back("inner done@" + std::to_string(t->frameCount));
    };
    auto outer = [inner](engine::RoutineScheduler* s, std::vector<std::string>* log,
                         const engine::FrameTime* t) -> Routine {
        co_await NextFrame();
        // Start runs the inner body to its first wait before returning, so "inner@1" precedes the
        // outer line. The outer routine then ends on frame 1, while the inner one lasts 0.1 s, or
        // 6 frames, and ends on 7.
        s->Start(nullptr, inner(log, t));
        log->push_back("outer goes on@" + std::to_string(t->frameCount));
    };
    f.routines.Start(nullptr, outer(&f.routines, &log, &f.time));
    f.Step(10);
    EXPECT_EQ(log, (std::vector<std::string>{"inner@1", "outer goes on@1", "inner done@7"}));
    EXPECT_EQ(f.routines.RunningCount(), 0);
}

TEST(Routine, StartRejectsAnEmptyRoutine) {
    VirtualFrames f;
    EXPECT_THROW(f.routines.Start(nullptr, Routine{}), std::invalid_argument);
}

TEST(Routine, AConditionMayStopItsOwnRoutine) {
    VirtualFrames f;
    RoutineHandle h;
    bool gone = false;
    int after = 0;
    auto body = [](engine::RoutineScheduler* s, RoutineHandle* self, bool* gone, int* after) -> Routine {
        Guard g{gone};
        const std::string big(64, 'y');
        // The condition is first checked inside Start, before h is assigned, so that Stop gets an
        // empty handle and does nothing. On frame 1 it gets the real one. The captured
        // 64-character string typically owns heap memory, so destroying the condition while it is
        // still running would release memory in use.
        auto stopSelf = [s, self, big] {
            s->Stop(*self);
            return false;
        };
        co_await WaitUntil(stopSelf);
        ++*after;
    };
    h = f.routines.Start(nullptr, body(&f.routines, &h, &gone, &after));
    f.Step(3);
    EXPECT_TRUE(gone);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(f.routines.IsRunning(h));
}

TEST(Routine, ConditionsThatTheCompilerWouldDestroyTwiceInsideAnAwaitAreRefused) {
    const std::string text = "ready";
    auto holdsAString = [text] { return !text.empty(); };
    auto holdsAPointer = [p = &text] { return !p->empty(); };
    using Unsafe = decltype(holdsAString);
    using Safe = decltype(holdsAPointer);
    // The checks run at compile time. A lambda that owns a string would free its buffer twice if
    // destroyed twice, so it is refused as a temporary. One holding a pointer has nothing to free.
    static_assert(!std::is_constructible_v<WaitUntil, Unsafe>, "a temporary lambda holding a string");
    static_assert(!std::is_constructible_v<WaitWhile, Unsafe>);
    static_assert(std::is_constructible_v<WaitUntil, Unsafe&>, "the same lambda, named");
    static_assert(std::is_constructible_v<WaitUntil, Safe>, "a temporary lambda holding a pointer");
    static_assert(std::is_constructible_v<WaitWhile, std::function<bool()>>);
    SUCCEED();
}
