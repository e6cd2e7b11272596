// Routines: timed game code written top to bottom as C++20 coroutines that wait for
// game or real seconds, the next frame, the end of the frame, a condition or a tween.
//
//   engine::Routine Blink(engine::Node* n, int times) {
//       for (int i = 0; i < times; ++i) {
//           n->SetActive(!n->ActiveSelf());
//           co_await engine::WaitForSeconds(0.5f);
//       }
//   }
//   RoutineHandle h = engine::Ctx().routines->Start(this, Blink(node, 6));
//
// A Routine does nothing until it is started (or awaited by another routine, which
// then runs it as part of itself and continues when it ends). Start runs it at once up
// to its first wait. Waits never end in the frame they began, except a WaitUntil or
// WaitWhile whose condition already allows going on, which does not wait at all. A wait
// of N seconds ends in the first frame whose accumulated time since the wait began
// reaches N (so any wait takes at least one frame). A stopped routine never runs again;
// its frame is destroyed and its locals' destructors run. Components whose routines must
// end when they are disabled call StopAll(this) from OnDisable. An exception escaping a
// routine ends it with an error line in the log.
//
// Compiler caveat (g++ 12): a lambda written inside a co_await expression is destroyed
// twice. That is harmless when it captures only pointers, references and numbers
// (`co_await WaitUntil([this] { return !_isPause; })`), but a double free when it holds a
// string, a shared pointer, a std::function or a handle by value. Such a lambda must be
// named first (`auto ready = [...] {...}; co_await WaitUntil(ready);`); WaitUntil and
// WaitWhile refuse the unsafe form at compile time, and the same rule holds for lambdas
// inside any other co_await expression (for instance a callback set on a tween that is
// created inside WaitForTween(...)).
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/Tween.h"

namespace engine {

class FrameTime;
class RoutineScheduler;
class Routine;

namespace detail {

struct RoutineTask;

enum class WaitKind : uint8_t { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Condition, Tween };

// What a suspended routine waits for.
struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0;                // GameSeconds / RealSeconds
    std::function<bool()> condition;   // Condition: resume once it returns `resumeWhen`
    bool resumeWhen = true;
    TweenHandle tween;                 // Tween: resume once it is no longer active
};

// Base of every awaitable a routine may co_await.
struct RoutineWait {};

// A wait condition that can be handed over inside a co_await expression: a named
// callable (an lvalue), a std::function, or a temporary whose destruction does nothing.
template <class F>
concept ConditionSafeToAwait =
    std::is_invocable_r_v<bool, std::remove_cvref_t<F>&> &&
    (std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>> ||
     std::is_same_v<std::remove_cvref_t<F>, std::function<bool()>>);

}  // namespace detail

class Routine {
public:
    struct promise_type {
        detail::RoutineTask* task = nullptr;      // the started routine this one runs in
        std::coroutine_handle<> continuation;     // the routine awaiting this one
        std::exception_ptr exception;

        Routine get_return_object() noexcept;
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }

        // Only the waits below and other Routines may be awaited inside a routine.
        template <class A>
        A&& await_transform(A&& a) noexcept {
            static_assert(std::is_base_of_v<detail::RoutineWait, std::remove_cvref_t<A>> ||
                              std::is_same_v<std::remove_cvref_t<A>, Routine>,
                          "a Routine can only co_await engine waits and other Routines");
            return std::forward<A>(a);
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool IsValid() const { return static_cast<bool>(_handle); }
    bool IsDone() const { return _handle && _handle.done(); }

    // Awaiting a routine runs it inside the awaiting one; an exception it throws comes out
    // of the co_await.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume();
    };
    Awaiter operator co_await() & noexcept { return {_handle}; }
    Awaiter operator co_await() && noexcept { return {_handle}; }

    // Hands the coroutine over (the scheduler takes it when the routine is started).
    Handle Release() noexcept {
        Handle h = _handle;
        _handle = {};
        return h;
    }

private:
    friend struct promise_type;
    explicit Routine(Handle h) noexcept : _handle(h) {}
    Handle _handle;
};

// --- what a routine can wait for

namespace detail {
// Shared suspension: records the wait on the routine's task.
struct RoutineWaitBase : RoutineWait {
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
    WaitRequest request;
};
}  // namespace detail

// Seconds of game time (scaled by FrameTime::timeScale).
struct WaitForSeconds : detail::RoutineWaitBase {
    explicit WaitForSeconds(float seconds);
    bool await_ready() const noexcept { return false; }
};
// Seconds of real time, ignoring the time scale.
struct WaitForSecondsRealtime : detail::RoutineWaitBase {
    explicit WaitForSecondsRealtime(float seconds);
    bool await_ready() const noexcept { return false; }
};
// Until the next frame.
struct NextFrame : detail::RoutineWaitBase {
    NextFrame();
    bool await_ready() const noexcept { return false; }
};
// Until the end of this frame (after rendering); from inside the end of a frame, the next one's.
struct WaitForEndOfFrame : detail::RoutineWaitBase {
    WaitForEndOfFrame();
    bool await_ready() const noexcept { return false; }
};
// Until the condition holds, checked at once and then once a frame.
struct WaitUntil : detail::RoutineWaitBase {
    template <class F>
        requires detail::ConditionSafeToAwait<F>
    explicit WaitUntil(F&& condition) : WaitUntil(std::function<bool()>(std::forward<F>(condition)), 0) {}
    bool await_ready() const { return request.condition(); }

private:
    WaitUntil(std::function<bool()> condition, int);
};
// While the condition holds, checked at once and then once a frame.
struct WaitWhile : detail::RoutineWaitBase {
    template <class F>
        requires detail::ConditionSafeToAwait<F>
    explicit WaitWhile(F&& condition) : WaitWhile(std::function<bool()>(std::forward<F>(condition)), 0) {}
    bool await_ready() const { return !request.condition(); }

private:
    WaitWhile(std::function<bool()> condition, int);
};
// Until the tween has completed or been killed (no wait for an empty or ended handle).
struct WaitForTween : detail::RoutineWaitBase {
    explicit WaitForTween(TweenHandle tween);
    bool await_ready() const { return !request.tween.IsActive(); }
};

// --- the scheduler

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
struct RoutineTask {
    uint64_t id = 0;
    const void* owner = nullptr;
    RoutineScheduler* scheduler = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // the innermost routine, suspended on `wait`
    WaitRequest wait;
    double waitStart = 0;          // time (game or real) the wait began
    int64_t waitFrame = 0;         // frame the wait began in
    uint64_t waitEndPass = 0;      // end-of-frame passes done when the wait began
    int running = 0;               // > 0 while its code runs
    bool alive = true;
    bool stopRequested = false;
};
}  // namespace detail

class RoutineScheduler {
public:
    explicit RoutineScheduler(const FrameTime& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts the routine for `owner` (any object; may be null) and runs it up to its first
    // wait. Throws std::invalid_argument for an empty or already started routine.
    RoutineHandle Start(const void* owner, Routine routine);
    // Stops the routine; it never runs again. Does nothing for an ended or empty handle.
    void Stop(RoutineHandle handle);
    // Stops every routine started for `owner`.
    void StopAll(const void* owner);
    bool IsRunning(RoutineHandle handle) const;
    int RunningCount() const;
    int RunningCount(const void* owner) const;

    // Resumes the routines whose wait is over (call once a frame, after tweens).
    void Update();
    // Resumes the routines waiting for the end of this frame (call after rendering).
    void EndOfFrame();
    // Real seconds from the current frame's start until some routine's wait may be over:
    // 0 when one waits for a frame, the end of a frame, a condition or a tween, or was
    // resumed at the end of this frame (what it changed is not on screen yet); infinity
    // when none runs, or all wait for game time while it stands still.
    double SecondsUntilDue() const;

    // Used by the waits.
    void Suspend(detail::RoutineTask& task, std::coroutine_handle<> leaf, detail::WaitRequest&& request);

private:
    bool IsDue(const detail::RoutineTask& task) const;
    void Resume(detail::RoutineTask& task);
    void Destroy(detail::RoutineTask& task);
    void Compact();

    const FrameTime& _time;
    std::vector<std::unique_ptr<detail::RoutineTask>> _tasks;
    std::unordered_map<uint64_t, detail::RoutineTask*> _byId;
    uint64_t _nextId = 1;
    uint64_t _endPass = 0;
    bool _resumedAtEnd = false;  // the last EndOfFrame resumed a routine
    int _iterating = 0;
};

}  // namespace engine
