/*
 * Runs coroutines as cooperatively scheduled tasks, resumed on the caller's thread from a
 * per-frame pass and an end-of-frame pass. Start moves the coroutine frame into a task and runs it
 * to its first wait; co_await on a wait object ends in Suspend, which records the innermost
 * coroutine and its request for IsDue or the end-of-frame pass to judge. Awaited routines share
 * the task of the routine awaiting them, so one task stands for a whole chain of nested calls.
 * Routines may start or stop others while the task list is walked, so dead tasks are only marked,
 * and Compact erases them once no walk is under way.
 */
#include "engine/Routine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/FrameTime.h"
#include "engine/Log.h"

namespace engine {

// ------------------------------------------------------------------ Routine

Routine Routine::promise_type::get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }

// Ending a nested routine transfers control straight to the one awaiting it, without returning
// through the scheduler. A root has no continuation, so the no-op handle makes resume() return to
// Resume, which can still read done() and the exception because the frame stays suspended here.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto next = h.promise().continuation;
    if (next) return next;
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_handle) _handle.destroy();
        _handle = o._handle;
        o._handle = {};
    }
    return *this;
}

// A nested Routine is held in its parent's coroutine frame, so destroying the root frees the whole
// chain. After Release the handle is empty and nothing is destroyed here.
Routine::~Routine() {
    if (_handle) _handle.destroy();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    child.promise().continuation = parent;
    // Passing the task down before the child first runs lets a wait at any depth find its
    // scheduler.
    child.promise().task = parent.promise().task;
    return child;
}

// An empty child is never suspended on but still gets here, hence the null test. Rethrowing
// carries an error up one level at a time until a routine catches it or it reaches the root's
// promise.
void Routine::Awaiter::await_resume() {
    if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
}

// ------------------------------------------------------------------ waits

namespace {
// Rejects NaN and infinity, which would make the due-time comparison meaningless. Zero and
// negative values pass and are due in the next frame.
float CheckSeconds(float seconds, const char* what) {
    if (!std::isfinite(seconds)) throw std::invalid_argument(std::string(what) + ": seconds must be finite");
    return seconds;
}
}  // namespace

// The request is moved out of the awaitable, which is fine because await_ready has already used
// it. The task is null unless Start or an awaiting routine has set it.
void detail::RoutineWaitBase::await_suspend(Routine::Handle h) {
    RoutineTask* task = h.promise().task;
    if (!task) throw std::logic_error("a routine waited before it was started");
    task->scheduler->Suspend(*task, h, std::move(request));
}

WaitForSeconds::WaitForSeconds(float seconds) {
    request.kind = detail::WaitKind::GameSeconds;
    request.seconds = CheckSeconds(seconds, "WaitForSeconds");
}

WaitForSecondsRealtime::WaitForSecondsRealtime(float seconds) {
    request.kind = detail::WaitKind::RealSeconds;
    request.seconds = CheckSeconds(seconds, "WaitForSecondsRealtime");
}

NextFrame::NextFrame() { request.kind = detail::WaitKind::NextFrame; }

WaitForEndOfFrame::WaitForEndOfFrame() { request.kind = detail::WaitKind::EndOfFrame; }

// The unused int keeps this overload apart from the public template constructor that delegates to
// it.
WaitUntil::WaitUntil(std::function<bool()> condition, int) {
    if (!condition) throw std::invalid_argument("WaitUntil: empty condition");
    request.kind = detail::WaitKind::Condition;
    request.condition = std::move(condition);
    request.resumeWhen = true;
}

WaitWhile::WaitWhile(std::function<bool()> condition, int) {
    if (!condition) throw std::invalid_argument("WaitWhile: empty condition");
    request.kind = detail::WaitKind::Condition;
    request.condition = std::move(condition);
    request.resumeWhen = false;
}

WaitForTween::WaitForTween(TweenHandle tween) {
    request.kind = detail::WaitKind::Tween;
    request.tween = std::move(tween);
}

// ------------------------------------------------------------------ scheduler

using detail::RoutineTask;
using detail::WaitKind;

RoutineScheduler::RoutineScheduler(const FrameTime& time) : _time(time) {}

RoutineScheduler::~RoutineScheduler() {
    // Emptying the map first makes Stop on an existing handle do nothing when a local's destructor
    // calls it during the teardown below.
    _byId.clear();
    ++_iterating;
    for (auto& t : _tasks) {
        if (!t->alive) continue;
        t->alive = false;
        auto root = t->root;
        t->root = {};
        if (root) root.destroy();
    }
}

RoutineHandle RoutineScheduler::Start(const void* owner, Routine routine) {
    if (!routine.IsValid()) throw std::invalid_argument("RoutineScheduler::Start: empty routine");
    if (routine.IsDone()) throw std::invalid_argument("RoutineScheduler::Start: the routine has already ended");
    auto task = std::make_unique<RoutineTask>();
    RoutineTask& t = *task;
    t.id = _nextId++;
    t.owner = owner;
    t.scheduler = this;
    t.root = routine.Release();
    t.leaf = t.root;
    t.root.promise().task = &t;
    // The id is copied because Resume may finish the routine and free the task before the handle
    // is returned.
    const uint64_t id = t.id;
    _byId[id] = &t;
    _tasks.push_back(std::move(task));
    Resume(t);
    return RoutineHandle{id};
}

void RoutineScheduler::Suspend(RoutineTask& task, std::coroutine_handle<> leaf, detail::WaitRequest&& request) {
    // Resuming continues at this innermost coroutine, not at the root, whose own co_await is still
    // pending.
    task.leaf = leaf;
    task.wait = std::move(request);
    task.waitFrame = _time.frameCount;
    task.waitStart = task.wait.kind == WaitKind::RealSeconds ? _time.unscaledTime : _time.time;
    task.waitEndPass = _endPass;
}

void RoutineScheduler::Resume(RoutineTask& t) {
    // Clearing the old request first matters because the routine may record a new one before
    // resume() returns.
    t.wait = {};
    ++t.running;
    t.leaf.resume();
    --t.running;
    if (t.running > 0) return;
    // Only the root's end finishes the task; a nested routine's end has already continued its
    // parent within the same resume() call.
    if (t.root.done()) {
        if (auto e = t.root.promise().exception) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                Log::Error(std::string("Routine ended by an error: ") + ex.what());
            } catch (...) {
                Log::Error("Routine ended by an unknown error");
            }
        }
        Destroy(t);
    } else if (t.stopRequested) {
        Destroy(t);
    }
}

// The task is unlinked before its frame is destroyed, so a destructor that stops the same routine
// finds nothing. Raising _iterating keeps the task's memory until the frame is gone; after Compact
// the reference may dangle, so callers outside a walk must not touch it again.
void RoutineScheduler::Destroy(RoutineTask& t) {
    if (!t.alive) return;
    t.alive = false;
    _byId.erase(t.id);
    auto root = t.root;
    t.root = {};
    t.wait = {};
    // Destroying the frame runs the destructors of the routine's locals (and of the
    // routines it was awaiting); they may start or stop other routines.
    ++_iterating;
    if (root) root.destroy();
    --_iterating;
    Compact();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    auto it = _byId.find(handle.id);
    if (it == _byId.end()) return;
    RoutineTask& t = *it->second;
    // A coroutine can't be destroyed while it is executing, so the request is only flagged and
    // Resume or Update acts on it.
    if (t.running > 0) {
        t.stopRequested = true;  // it ends at its next wait
        return;
    }
    Destroy(t);
}

void RoutineScheduler::StopAll(const void* owner) {
    // Handles are gathered first because each Stop may erase tasks from the list. One that ended
    // meanwhile is no longer in the map and is skipped.
    std::vector<RoutineHandle> mine;
    for (auto& t : _tasks)
        if (t->alive && t->owner == owner) mine.push_back({t->id});
    for (auto h : mine) Stop(h);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    auto it = _byId.find(handle.id);
    return it != _byId.end() && it->second->alive && !it->second->stopRequested;
}

int RoutineScheduler::RunningCount() const {
    int n = 0;
    for (auto& t : _tasks)
        if (t->alive && !t->stopRequested) ++n;
    return n;
}

int RoutineScheduler::RunningCount(const void* owner) const {
    int n = 0;
    for (auto& t : _tasks)
        if (t->alive && !t->stopRequested && t->owner == owner) ++n;
    return n;
}

bool RoutineScheduler::IsDue(const RoutineTask& t) const {
    if (t.waitFrame >= _time.frameCount) return false;  // never in the frame the wait began
    switch (t.wait.kind) {
        // A 0.5 second wait begun at time 10.0 is due in the first later frame whose time reaches
        // 10.5, with the epsilon absorbing rounding.
        case WaitKind::GameSeconds: return _time.time - t.waitStart + kTimeEpsilon >= t.wait.seconds;
        case WaitKind::RealSeconds: return _time.unscaledTime - t.waitStart + kTimeEpsilon >= t.wait.seconds;
        case WaitKind::NextFrame: return true;
        case WaitKind::Condition: return t.wait.condition() == t.wait.resumeWhen;
        case WaitKind::Tween: return !t.wait.tween.IsActive();
        // Only the EndOfFrame pass resumes these, so Update passes over them.
        case WaitKind::EndOfFrame:
        case WaitKind::None: return false;
    }
    return false;
}

double RoutineScheduler::SecondsUntilDue() const {
    if (_resumedAtEnd) return 0;
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const bool gameTimeRuns = !_time.paused && _time.timeScale > 0;
    double due = kNever;
    for (const auto& task : _tasks) {
        const RoutineTask& t = *task;
        if (!t.alive) continue;
        switch (t.wait.kind) {
            case WaitKind::GameSeconds:
                if (gameTimeRuns)
                    due = std::min(due, (t.wait.seconds - (_time.time - t.waitStart)) / _time.timeScale);
                break;
            case WaitKind::RealSeconds:
                due = std::min(due, t.wait.seconds - (_time.unscaledTime - t.waitStart));
                break;
            case WaitKind::None: break;
            default: return 0;
        }
    }
    // An overdue wait gives a negative remainder, reported as 0.
    return std::max(due, 0.0);
}

void RoutineScheduler::Update() {
    ++_iterating;
    // Routines started during this pass are appended past count and have already run to their
    // first wait. Tasks are held by pointer, so the reference below survives the list growing.
    const size_t count = _tasks.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask& t = *_tasks[i];
        if (!t.alive || t.running > 0) continue;
        bool due = false;
        ++t.running;  // a condition that stops its own routine must not free itself mid-call
        try {
            due = IsDue(t);
        } catch (const std::exception& e) {
            Log::Error(std::string("Routine stopped by an error in its wait condition: ") + e.what());
            t.stopRequested = true;
        } catch (...) {
            Log::Error("Routine stopped by an unknown error in its wait condition");
            t.stopRequested = true;
        }
        --t.running;
        // Covers both a condition that threw and one that stopped its own routine.
        if (t.stopRequested) {
            Destroy(t);
            continue;
        }
        if (due) Resume(t);
    }
    --_iterating;
    Compact();
}

void RoutineScheduler::EndOfFrame() {
    ++_endPass;
    ++_iterating;
    _resumedAtEnd = false;
    const size_t count = _tasks.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask& t = *_tasks[i];
        // A wait begun before this pass holds a smaller pass number and is resumed; one begun
        // during it holds the current number and is left for the next pass.
        if (t.alive && t.running == 0 && t.wait.kind == WaitKind::EndOfFrame && t.waitEndPass < _endPass) {
            _resumedAtEnd = true;
            Resume(t);
        }
    }
    --_iterating;
    Compact();
}

void RoutineScheduler::Compact() {
    // Walks can nest, for instance when a resumed routine stops another, so erasing waits for the
    // outermost one to finish.
    if (_iterating) return;
    std::erase_if(_tasks, [](const std::unique_ptr<RoutineTask>& t) { return !t->alive; });
}

}  // namespace engine
