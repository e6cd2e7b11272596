// Test helper: a frame clock, tween manager and routine scheduler installed in the
// engine context, stepped frame by frame on virtual time (60 frames a second).
#pragma once
#include <stdexcept>

#include "engine/Context.h"
#include "engine/FramePacer.h"
#include "engine/FrameTime.h"
#include "engine/Routine.h"
#include "engine/Tween.h"

class VirtualFrames {
public:
    VirtualFrames() {
        _previous = engine::TryCtx();
        if (_previous) _context = *_previous;
        _context.time = &time;
        _context.tweens = &tweens;
        _context.routines = &routines;
        engine::SetContext(&_context);
    }
    ~VirtualFrames() { engine::SetContext(_previous); }
    VirtualFrames(const VirtualFrames&) = delete;
    VirtualFrames& operator=(const VirtualFrames&) = delete;

    // Plays `n` whole frames in the game loop's order.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            time.BeginFrame(_pacer.NextFrameDelta(time));
            if (onFrame) onFrame();
            tweens.Update();
            routines.Update();
            if (onRender) onRender();
            routines.EndOfFrame();
        }
    }
    // Plays frames for `seconds` of real time (rounded to whole frames).
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds * time.EffectiveFrameRate() + 0.5)); }

    engine::FrameTime time;
    engine::TweenManager tweens{time};
    engine::RoutineScheduler routines{time};
    std::function<void()> onFrame;   // stands for the behaviours' Update
    std::function<void()> onRender;  // stands for drawing, between routines and the end of the frame

private:
    engine::VirtualFramePacer _pacer;
    engine::Context _context;
    engine::Context* _previous = nullptr;
};
