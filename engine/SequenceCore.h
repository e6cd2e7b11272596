// The inner workings of a sequence: a timeline of nested tweens, intervals and callbacks
// played by one play head, with loops and an ease of its own.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/TweenCore.h"

namespace engine::detail {

class SequenceCore : public TweenCore {
public:
    SequenceCore() { ease = Ease::Linear; }

    // Places a tween on the timeline at `at` seconds. Throws std::invalid_argument for a
    // tween that already plays, ended or belongs to a sequence, std::logic_error when this
    // sequence can no longer take steps.
    void AddTween(double at, const std::shared_ptr<TweenCore>& tween);
    void AddCallback(double at, std::function<void()> callback);
    void AddInterval(double seconds);
    // End of the timeline so far (where Append places a step).
    double End() const { return duration; }
    double LastStart() const { return _lastStart; }

    void Rewind() override;

protected:
    void Render(int loop, double local) override;
    void OnFinished(bool completed, bool silent) override;

private:
    struct Step {
        double start = 0;
        std::shared_ptr<TweenCore> tween;  // null for a callback
        std::function<void()> callback;
    };
    void CheckOpen() const;
    double Position(int loop, double local) const;
    // Moves the play head from `from` to `to` (timeline seconds, -1: before the start).
    void Play(double from, double to);
    void RewindSteps();

    std::vector<Step> _steps;
    double _lastStart = 0;
    int _loop = -1;     // loop the play head is in (-1: not started)
    double _pos = -1;   // play head within the loop
};

}  // namespace engine::detail
