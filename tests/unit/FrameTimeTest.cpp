/*
 * Feeds chosen frame lengths to the clock, so that game time, real time and the frame count can be
 * checked without waiting for real frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/FramePacer.h"
#include "engine/FrameTime.h"

TEST(FrameTime, GameTimeIsRealTimeScaledAndTheTotalsAddUp) {
    engine::FrameTime t;
    engine::VirtualFramePacer pacer;
    for (int i = 0; i < 60; ++i) t.BeginFrame(pacer.NextFrameDelta(t));
    EXPECT_EQ(t.frameCount, 60);
    EXPECT_NEAR(t.time, 1.0, 1e-5);
    EXPECT_NEAR(t.unscaledTime, 1.0, 1e-5);

    t.timeScale = 0.5f;
    t.targetFrameRate = 30;
    // Adds 1/30 s of real time but, at scale 0.5, only 1/60 s of game time: the totals go from 1.0
    // to about 1.0333 and 1.0167.
    t.BeginFrame(pacer.NextFrameDelta(t));
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 1.f / 30);
    EXPECT_FLOAT_EQ(t.deltaTime, 0.5f / 30);
    EXPECT_NEAR(t.time, 1.0 + 0.5 / 30, 1e-5);
    EXPECT_NEAR(t.unscaledTime, 1.0 + 1.0 / 30, 1e-5);

    t.timeScale = 0;
    t.BeginFrame(0.1);
    EXPECT_EQ(t.deltaTime, 0);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 0.1f);

    t.targetFrameRate = 0;  // no rate asked for: the default
    EXPECT_DOUBLE_EQ(pacer.NextFrameDelta(t), 1.0 / engine::kDefaultFrameRate);
}

TEST(FrameTime, RefusesImpossibleFramesAndLeavesTheClockAsItWas) {
    struct Case {
        const char* name;
        double delta;
        float timeScale;
    };
    const Case cases[] = {
        {"negative frame", -0.01, 1}, {"endless frame", INFINITY, 1}, {"not a number", NAN, 1},
        {"negative time scale", 0.01, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::FrameTime t;
        // One good frame first, so the clock holds values a refused frame could spoil. BeginFrame
        // has to check its input before adding to anything, or the count would be 2.
        t.BeginFrame(0.5);
        t.timeScale = c.timeScale;
        EXPECT_THROW(t.BeginFrame(c.delta), std::invalid_argument);
        EXPECT_EQ(t.frameCount, 1);
        EXPECT_DOUBLE_EQ(t.time, 0.5);
    }
}
