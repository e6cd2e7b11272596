/*
 * Builds a timeline of nested tweens, gaps and callbacks, then plays it. The handle's chained
 * methods work out a start time and pass it to the core, which stores a step and stretches
 * `duration` to cover it. In play, Render turns loop and local time into a head position through
 * Position, and Play moves the head there, driving tweens with Goto and firing callbacks. Steps
 * must be added before play starts; finishing drops them.
 */
#include "engine/SequenceCore.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/FrameTime.h"
#include "engine/Tween.h"

namespace engine {
namespace detail {

void SequenceCore::CheckOpen() const {
    if (state != State::Playing || started || elapsed > 0)
        throw std::logic_error("Sequence: steps can only be added before it starts playing");
    // The outer sequence measured this one's Span when it took it in, so later growth would not be
    // counted there. This also keeps two sequences from containing each other.
    if (parent) throw std::logic_error("Sequence: steps cannot be added once it is inside another sequence");
}

void SequenceCore::AddTween(double at, const std::shared_ptr<TweenCore>& tween) {
    CheckOpen();
    if (!tween) throw std::invalid_argument("Sequence: empty tween handle");
    if (!std::isfinite(at) || at < 0) throw std::invalid_argument("Sequence: invalid insertion time");
    if (tween.get() == this) throw std::invalid_argument("Sequence: a sequence cannot contain itself");
    if (tween->parent) throw std::invalid_argument("Sequence: the tween already belongs to a sequence");
    if (tween->state != State::Playing) throw std::invalid_argument("Sequence: the tween has already ended");
    if (tween->started || tween->elapsed > 0) throw std::invalid_argument("Sequence: the tween is already playing");
    tween->parent = this;
    if (tween->manager) tween->manager->_leaving = true;  // the sequence plays it from now on
    _steps.push_back({at, tween, nullptr});
    _lastStart = at;
    // With 2 s on the timeline, a 1.5 s tween at 2 makes the duration 3.5; at 0 it stays 2.
    duration = static_cast<float>(std::max<double>(duration, at + tween->Span()));
}

void SequenceCore::AddCallback(double at, std::function<void()> callback) {
    CheckOpen();
    if (!std::isfinite(at) || at < 0) throw std::invalid_argument("Sequence: invalid callback time");
    _steps.push_back({at, nullptr, std::move(callback)});
    _lastStart = at;
    duration = static_cast<float>(std::max<double>(duration, at));
}

void SequenceCore::AddInterval(double seconds) {
    CheckOpen();
    if (!std::isfinite(seconds) || seconds < 0) throw std::invalid_argument("Sequence: invalid interval");
    // The gap's beginning, so a Join right after an interval starts with the gap, not after it.
    _lastStart = duration;
    duration = static_cast<float>(duration + seconds);
}

double SequenceCore::Position(int loop, double local) const {
    if (duration <= 0) return 0;
    double f = local / duration;
    // Odd loops are mirrored before easing: with duration 4 and local 1, loop 1 gives f = 0.75, or
    // 3 s under a linear ease.
    if (loopType == LoopType::Yoyo && loop % 2 == 1) f = 1 - f;
    return duration * static_cast<double>(EaseValue(ease, static_cast<float>(f), overshoot, period));
}

void SequenceCore::Play(double from, double to) {
    if (to >= from) {
        // Steps and callbacks are held by local copies while they run: a callback may
        // kill this sequence, which drops its steps.
        for (size_t i = 0; i < _steps.size() && state == State::Playing; ++i) {
            const Step& s = _steps[i];
            if (s.tween) {
                if (to + kTimeEpsilon < s.start) continue;
                const double span = s.tween->Span();
                // Near its end a tween gets exactly its span. With start 1 and span 2, a head at
                // 2.5 gives 1.5 and one at 3 or later gives 2.
                const double t = to - s.start + kTimeEpsilon >= span ? span : std::max(0.0, to - s.start);
                if (t == s.tween->LastT()) continue;  // ended, or not moved
                const std::shared_ptr<TweenCore> step = s.tween;
                step->Goto(t);
            } else if (s.callback && from + kTimeEpsilon < s.start && s.start <= to + kTimeEpsilon) {
                // The window leaves out `from` and takes in `to`, so successive forward moves fire
                // a callback once; a head at -1 lets one placed at 0 fire.
                const std::function<void()> callback = s.callback;
                callback();
            }
        }
    } else {
        // Going back, later steps move first, so the earlier one has the last word on anything
        // both change. Callbacks do not fire. The index is checked again because finishing empties
        // `_steps` mid-loop.
        for (size_t i = _steps.size(); i-- > 0 && state == State::Playing && i < _steps.size();) {
            const Step& s = _steps[i];
            if (!s.tween || s.tween->LastT() < 0) continue;
            const std::shared_ptr<TweenCore> step = s.tween;
            const double t = std::clamp(to - s.start, 0.0, step->Span());
            if (t != step->LastT()) step->Goto(t);
        }
    }
}

void SequenceCore::RewindSteps() {
    for (size_t i = _steps.size(); i-- > 0;)
        if (_steps[i].tween) _steps[i].tween->Rewind();
}

void SequenceCore::Render(int loop, double local) {
    if (_loop < 0 || loop < _loop) {
        // First frame, or moved back to an earlier loop: replay this loop from its start.
        if (_loop >= 0) RewindSteps();
        _loop = loop;
        _pos = -1;
    }
    // A frame that jumps several loops plays each to its end, so the callbacks in between are not
    // skipped.
    while (_loop < loop && state == State::Playing) {
        const double end = Position(_loop, duration);
        Play(_pos, end);
        ++_loop;
        if (loopType == LoopType::Yoyo) {
            _pos = end > 0 ? end : -1;  // a forward pass starting at 0 runs callbacks placed at 0 again
        } else {
            RewindSteps();
            _pos = -1;
        }
    }
    if (state != State::Playing) return;
    const double p = Position(loop, local);
    Play(_pos, p);
    _pos = p;
}

void SequenceCore::Rewind() {
    RewindSteps();
    _loop = -1;
    _pos = -1;
    ResetPlayhead();
}

void SequenceCore::OnFinished(bool completed, bool silent) {
    // Emptied before any tween finishes, so code that reaches back into this sequence meanwhile
    // finds no steps.
    auto steps = std::move(_steps);
    _steps.clear();
    for (auto& s : steps)
        if (s.tween) s.tween->Finish(completed, silent);
}

}  // namespace detail

Sequence::Sequence(std::shared_ptr<detail::TweenCore> core) : TweenHandle(std::move(core)) {
    // An empty handle passes; any other must hold a sequence, which Seq's static_cast relies on.
    if (_core && !dynamic_cast<detail::SequenceCore*>(_core.get()))
        throw std::invalid_argument("Sequence: the handle is not a sequence");
}

detail::SequenceCore& Sequence::Seq() const { return static_cast<detail::SequenceCore&>(Checked()); }

Sequence& Sequence::Append(const TweenHandle& t) {
    auto& s = Seq();
    s.AddTween(s.End(), t.Core());
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& t) {
    // This is the start of the step added last, not the latest start: after an Insert at 0.5, Join
    // also places at 0.5.
    auto& s = Seq();
    s.AddTween(s.LastStart(), t.Core());
    return *this;
}

Sequence& Sequence::Insert(float atTime, const TweenHandle& t) {
    Seq().AddTween(atTime, t.Core());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    Seq().AddInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> f) {
    auto& s = Seq();
    s.AddCallback(s.End(), std::move(f));
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> f) {
    Seq().AddCallback(atTime, std::move(f));
    return *this;
}

}  // namespace engine
