// The inner workings of one tween: its timeline (delay, length, loops, ease), the play
// head, the callbacks and the node it moves. Handles (Tween.h) share these.
#pragma once
#include <functional>
#include <limits>
#include <memory>

#include "engine/Ease.h"

namespace engine {

class Node;
class TweenManager;

enum class LoopType {
    Restart,      // every loop runs from the start again
    Yoyo,         // every other loop runs backwards
    Incremental,  // every loop continues from where the previous one ended
};

namespace detail {

class SequenceCore;

class TweenCore {
public:
    enum class State { Playing, Completed, Killed };

    virtual ~TweenCore() = default;

    // --- settings
    float duration = 0;  // one loop, in seconds
    float delay = 0;
    int loops = 1;       // -1 = forever
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    float overshoot = kDefaultOvershoot;
    float period = 0;
    bool unscaled = false;
    bool relative = false;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // --- target: the node whose freeing stops the tween (never touched once freed)
    Node* target = nullptr;
    bool targetLost = false;

    // --- state
    State state = State::Playing;
    TweenManager* manager = nullptr;  // set while a standalone tween is registered
    SequenceCore* parent = nullptr;   // the sequence that plays this tween
    long long bornFrame = 0;          // frame the tween was created in (it starts after it)
    double elapsed = 0;               // standalone: seconds played, delay included
    bool started = false;             // start values taken

    bool IsActive() const { return state == State::Playing; }
    // Seconds of the whole timeline, delay included; infinite for endless loops.
    double Span() const {
        if (duration <= 0) return delay;
        const int n = EffectiveLoops();
        if (n < 0) return std::numeric_limits<double>::infinity();
        return static_cast<double>(delay) + static_cast<double>(duration) * n;
    }
    int EffectiveLoops() const { return (loops < 0 && parent) ? 1 : loops; }  // endless loops count once inside a sequence

    // Moves the play head to timeline time t (delay included, 0..Span) and renders it,
    // running start, update, step and completion callbacks as they are passed.
    void Goto(double t);
    // Renders the end of the current loop (the end of all loops when finite) and runs
    // the completion callback if it has not run.
    void GotoEnd();
    // Back to the start of the timeline: renders its start and forgets that callbacks ran.
    virtual void Rewind();
    // What a handle's Kill does (nothing on a tween inside a sequence or one that ended).
    void Kill(bool complete);
    // Stops the tween: the state becomes Completed or Killed; runs OnKill once unless
    // `silent`. Callbacks are dropped afterwards so that they release what they hold.
    void Finish(bool completed, bool silent = false);
    // The target node was freed or destroyed: stop without touching it or running callbacks.
    void LoseTarget();

    bool CompleteFired() const { return _completeFired; }
    double LastT() const { return _lastT; }

protected:
    // Takes the start values (the first time the tween plays past its delay).
    virtual void Startup() {}
    // Renders loop `loop` at `local` seconds into it (0..duration).
    virtual void Render(int loop, double local) = 0;
    // Called once the tween has ended, to end nested tweens and drop references.
    virtual void OnFinished(bool /*completed*/, bool /*silent*/) {}
    void ResetPlayhead();
    bool TargetUsable();
    // Runs a callback so that it may kill its tween or replace itself while it runs.
    void Invoke(std::function<void()>& slot);

    double _lastT = -1;  // last timeline time rendered (-1: never)
    int _loopsDone = 0;  // loops whose end was passed
    bool _completeFired = false;
    bool _finishing = false;
    bool _callbacksDropped = false;
};

}  // namespace detail
}  // namespace engine
