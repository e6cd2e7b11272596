/*
 * Turns a time on a tween's timeline into a loop number and a position inside that loop, passes
 * both to Render, then runs the callbacks reached on the way. Goto and GotoEnd move the play head;
 * Kill and LoseTarget end the tween through Finish. A callback may end the tween, so state is
 * tested again after one has run and the remaining steps are skipped.
 */
#include "engine/TweenCore.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TweenManager.h"

namespace engine::detail {

bool TweenCore::TargetUsable() {
    if (!target) return !targetLost;
    if (target->IsDestroyed()) {
        LoseTarget();
        return false;
    }
    return true;
}

void TweenCore::Goto(double t) {
    if (state != State::Playing || !TargetUsable()) return;
    if (t < delay) {
        if (started) Render(0, 0);
        _lastT = t;
        return;
    }
    if (!started) {
        started = true;
        Startup();
        Invoke(onStart);
        if (state != State::Playing) return;
    }
    const int n = EffectiveLoops();
    const double span = Span();
    const bool atEnd = n > 0 && t >= span;
    const double tt = t - delay;
    int loop = 0;
    double local = 0;
    if (duration <= 0) {
        loop = n > 0 ? n - 1 : 0;
    } else if (atEnd) {
        // The exact end belongs to the last loop: with delay 0.5, duration 2 and 3 loops, t = 6.5
        // gives loop 2 at local 2, where the division below would give loop 3 at 0. For t = 5 that
        // division gives loop 2 at 0.5.
        loop = n - 1;
        local = duration;
    } else {
        const double whole = std::floor(tt / duration);
        loop = whole > 2e9 ? 2000000000 : static_cast<int>(whole);
        local = tt - whole * duration;
    }
    Render(loop, local);
    _lastT = t;
    if (state != State::Playing) return;
    Invoke(onUpdate);
    // One large step can pass several loops, and onStepComplete runs once for each. _loopsDone
    // keeps a loop from being reported again after a move backwards.
    const int passed = atEnd ? n : loop;
    while (_loopsDone < passed && state == State::Playing) {
        ++_loopsDone;
        Invoke(onStepComplete);
    }
    if (atEnd && !_completeFired && state == State::Playing) {
        _completeFired = true;
        Invoke(onComplete);
    }
}

void TweenCore::GotoEnd() {
    if (state != State::Playing) return;
    if (EffectiveLoops() > 0 || duration <= 0) {
        Goto(Span());
        return;
    }
    // Endless: the end of the loop being played.
    if (!TargetUsable()) return;
    if (!started) {
        started = true;
        Startup();
        Invoke(onStart);
        if (state != State::Playing) return;
    }
    const double tt = std::max(0.0, _lastT - delay);
    const double whole = std::floor(tt / duration);
    const int loop = whole > 2e9 ? 2000000000 : static_cast<int>(whole);
    Render(loop, duration);
    _lastT = delay + (whole + 1) * duration;
    if (state != State::Playing) return;
    Invoke(onUpdate);
    if (state == State::Playing) Invoke(onStepComplete);
    if (!_completeFired && state == State::Playing) {
        _completeFired = true;
        Invoke(onComplete);
    }
}

void TweenCore::ResetPlayhead() {
    _lastT = -1;
    _loopsDone = 0;
    _completeFired = false;
}

void TweenCore::Rewind() {
    // ResetPlayhead leaves started set, so a replay keeps the start values already taken and does
    // not run onStart again.
    if (state == State::Playing && started && TargetUsable()) Render(0, 0);
    ResetPlayhead();
}

void TweenCore::Kill(bool complete) {
    if (state != State::Playing || _finishing) return;
    if (parent) {
        Log::Debug("Kill ignored on a tween inside a sequence; kill the sequence instead");
        return;
    }
    _finishing = true;
    if (complete) GotoEnd();
    Finish(complete || _completeFired);
}

void TweenCore::Finish(bool completed, bool silent) {
    if (state != State::Playing) return;
    // Set before OnFinished and onKill run, so a Kill or Finish made from inside them returns at
    // once.
    state = completed ? State::Completed : State::Killed;
    if (manager) manager->_leaving = true;
    if (target && manager) manager->Untrack(this);
    OnFinished(completed, silent);
    auto kill = std::move(onKill);
    onStart = onUpdate = onStepComplete = onComplete = onKill = nullptr;
    _callbacksDropped = true;
    if (kill && !silent) kill();
}

void TweenCore::Invoke(std::function<void()>& slot) {
    if (!slot) return;
    // The callback runs from a local copy of the slot: killing the tween (which drops its
    // callbacks) or setting a new callback from inside it cannot destroy it mid-call.
    std::function<void()> f = std::move(slot);
    slot = nullptr;
    f();
    // If the tween finished during the call, putting f back would keep alive what it holds.
    if (!slot && !_callbacksDropped) slot = std::move(f);
}

void TweenCore::LoseTarget() {
    if (state != State::Playing) return;
    targetLost = true;
    // Untrack looks the tween up by its target, so it must run before the pointer is cleared.
    if (target && manager) manager->Untrack(this);
    target = nullptr;
    // A tween whose completion callback freed its node did complete.
    Finish(_completeFired, true);
}

}  // namespace engine::detail
