// The frame clock: how long this frame lasted in game time and in real time, the
// running totals, the time scale and the frame rate the display is asked to keep.
#pragma once
#include <cstdint>

namespace engine {

// Slack used when a wait or a tween compares accumulated seconds with its length,
// so that 60 frames of 1/60 s always make one second.
inline constexpr double kTimeEpsilon = 1e-5;

inline constexpr int kDefaultFrameRate = 60;

// One frame of the game loop runs, in this order:
//   pacer.NextFrameDelta(time) -> time.BeginFrame(delta) -> input -> scene behaviours
//   -> tweens.Update() -> routines.Update() -> layout -> render -> routines.EndOfFrame()
//   -> scene.ReapDestroyed()
// Tweens run before routines so that a routine waiting for a tween resumes in the
// frame the tween finished.
class FrameTime {
public:
    // Starts a new frame that lasted `unscaledDelta` real seconds. Throws
    // std::invalid_argument for a negative or non-finite delta or a negative time scale.
    void BeginFrame(double unscaledDelta);

    float deltaTime = 0;          // game seconds of this frame (unscaled x timeScale)
    float unscaledDeltaTime = 0;  // real seconds of this frame
    double time = 0;              // game seconds since the first frame
    double unscaledTime = 0;      // real seconds since the first frame
    int64_t frameCount = 0;       // frames begun so far; 0 before the first frame
    float timeScale = 1;          // game time runs this much faster than real time
    bool paused = false;          // while set, game time stands still (deltaTime 0); real time runs on
    int targetFrameRate = kDefaultFrameRate;  // frames per second the display is asked to keep; <= 0 means the default

    // The target rate with the default applied.
    int EffectiveFrameRate() const { return targetFrameRate > 0 ? targetFrameRate : kDefaultFrameRate; }
};

}  // namespace engine
