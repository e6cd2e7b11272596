/*
 * Plays tweens and sequences on a virtual clock and checks values, callbacks and handle states at
 * exact frames. Most tests build a Fixture, whose VirtualFrames member holds the time and the
 * tween manager that new tweens join; Step moves both on, and the expected numbers rest on 60
 * frames a second. Handles tell whether a tween is still active or has completed, while captured
 * locals record values and the order of callbacks. The ease tests need no clock and call the
 * curves directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "VirtualFrames.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

using engine::Color;
using engine::Ease;
using engine::LoopType;
using engine::Node;
using engine::Sequence;
using engine::TweenHandle;
using engine::Vec2;
using engine::Vec3;
namespace tween = engine::tween;

namespace {

// A node with a fade group and a picture under a standalone root.
struct Fixture {
    // Member order matters: the frames exist before the nodes and outlive them, and each later
    // initializer uses a member declared above it.
    VirtualFrames f;
    Node root{"Root"};
    Node* node = root.AddChild("Item");
    engine::CanvasGroup* group = node->AddComponent<engine::CanvasGroup>();
    engine::Image* image = node->AddComponent<engine::Image>();
};

}  // namespace

TEST(Tween, EachKindOfTweenIsHalfwayAtHalfTimeAndAtItsTargetAtTheEnd) {
    struct Case {
        const char* name;
        std::function<TweenHandle(Fixture&)> make;  // a 1 s tween
        std::function<float(Fixture&)> read;
        float half, end;
    };
    // These two receive the values of tweens that have no node to write to. The cases capture them
    // by reference, so they are declared outside the loop.
    float value = 0;
    int whole = 0;
    // The halves follow from a fresh node's values, such as scale 1 to 3 giving 2. Int goes from
    // 500 to 751, so 625.5 is rounded to 626. Fill's target of -3 must be clamped to 0 before the
    // tween runs: clamping only the result would give 1 - 4 * 0.5 = -1, hence 0 instead of 0.5 at
    // half time.
    const Case cases[] = {
        {"uniform scale", [](Fixture& x) { return tween::Scale(x.node, 2.f, 1); },
         [](Fixture& x) { return x.node->rect.localScale.z; }, 1.5f, 2},
        {"scale per axis", [](Fixture& x) { return tween::Scale(x.node, Vec3{3, 1, 1}, 1); },
         [](Fixture& x) { return x.node->rect.localScale.x; }, 2, 3},
        {"anchored position", [](Fixture& x) { return tween::AnchorPos(x.node, Vec2{0, 700}, 1); },
         [](Fixture& x) { return x.node->rect.anchoredPosition.y; }, 350, 700},
        {"anchored x", [](Fixture& x) { return tween::AnchorPosX(x.node, -40, 1); },
         [](Fixture& x) { return x.node->rect.anchoredPosition.x; }, -20, -40},
        {"local height", [](Fixture& x) { return tween::LocalMoveY(x.node, 24, 1); },
         [](Fixture& x) { return x.node->LocalPosition().y; }, 12, 24},
        {"world position", [](Fixture& x) { return tween::Move(x.node, Vec2{200, 0}, 1); },
         [](Fixture& x) { return x.node->WorldPosition().x; }, 100, 200},
        {"rotation", [](Fixture& x) { return tween::Rotate(x.node, 90, 1); },
         [](Fixture& x) { return x.node->rect.rotationZ; }, 45, 90},
        {"size", [](Fixture& x) { return tween::Size(x.node, Vec2{300, 100}, 1); },
         [](Fixture& x) { return x.node->rect.sizeDelta.x; }, 200, 300},
        {"group fade", [](Fixture& x) { return tween::Fade(x.group, 0, 1); },
         [](Fixture& x) { return x.group->alpha; }, 0.5f, 0},
        {"picture fade", [](Fixture& x) { return tween::Fade(x.image, 0, 1); },
         [](Fixture& x) { return x.image->color.a; }, 0.5f, 0},
        {"colour", [](Fixture& x) { return tween::Tint(x.image, Color{1, 0, 0, 1}, 1); },
         [](Fixture& x) { return x.image->color.g; }, 0.5f, 0},
        {"fill, kept within 0..1", [](Fixture& x) { return tween::Fill(x.image, -3, 1); },
         [](Fixture& x) { return x.image->fillAmount; }, 0.5f, 0},
        {"float value", [&value](Fixture&) { return tween::Float(10, 20, 1, [&value](float v) { value = v; }); },
         [&value](Fixture&) { return value; }, 15, 20},
        {"int value, rounded", [&whole](Fixture&) { return tween::Int(500, 751, 1, [&whole](int v) { whole = v; }); },
         [&whole](Fixture&) { return static_cast<float>(whole); }, 626, 751},
        {"getter and setter",
         [](Fixture& x) {
             // Both lambdas refer to the fixture of the current loop pass, which lives until the
             // tween has ended.
             return tween::To([&x] { return x.group->alpha; }, [&x](float v) { x.group->alpha = v; }, 0.f, 1);
         },
         [](Fixture& x) { return x.group->alpha; }, 0.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture x;
        TweenHandle t = c.make(x);
        // Linear makes half the time half the way; the default ease would already be at three
        // quarters.
        t.SetEase(Ease::Linear);
        x.f.Step(30);
        EXPECT_NEAR(c.read(x), c.half, 1e-3f);
        EXPECT_TRUE(t.IsActive());
        x.f.Step(30);
        EXPECT_NEAR(c.read(x), c.end, 1e-4f);
        EXPECT_TRUE(t.IsComplete());
        EXPECT_FALSE(t.IsActive());
        // An ended tween must also leave the manager, not just report itself inactive.
        EXPECT_EQ(x.f.tweens.ActiveCount(), 0);
    }
}

TEST(Tween, WithoutAChosenEaseTheDefaultEaseApplies) {
    Fixture x;
    EXPECT_EQ(engine::kDefaultEase, Ease::OutQuad);
    tween::AnchorPosX(x.node, 100, 1);
    x.f.Step(30);
    // The first check ties the tween to whatever the default curve gives, the second pins the
    // number: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, so 75 of 100.
    EXPECT_NEAR(x.node->rect.anchoredPosition.x, 100 * engine::EaseValue(engine::kDefaultEase, 0.5f), 1e-3f);
    EXPECT_NEAR(x.node->rect.anchoredPosition.x, 75, 1e-3f);
}

TEST(Tween, ATweenStartsMovingOnTheFrameAfterItWasCreated) {
    Fixture x;
    x.f.Step(3);
    TweenHandle t;
    // The hook runs again on later frames, so the IsValid test is what keeps it from starting a
    // new tween each time.
    x.f.onFrame = [&] {
        if (!t.IsValid()) t = tween::AnchorPosX(x.node, 60, 1).SetEase(Ease::Linear);
    };
    x.f.Step();  // created during this frame, before the tweens update
    EXPECT_EQ(x.node->rect.anchoredPosition.x, 0);
    x.f.Step();
    EXPECT_NEAR(x.node->rect.anchoredPosition.x, 1, 1e-4f);
    // One frame has already counted, so 59 more make the full 60 frames of the 1 s tween; the
    // frame of its creation adds nothing.
    x.f.Step(59);
    EXPECT_TRUE(t.IsComplete());
}

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    // Goes through the enum by number, so an ease is covered only if its value lies between Linear
    // and InOutBounce.
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto e = static_cast<Ease>(i);
        SCOPED_TRACE(engine::EaseName(e));
        EXPECT_NEAR(engine::EaseValue(e, 0), 0, 1e-5f);
        EXPECT_NEAR(engine::EaseValue(e, 1), 1, 1e-5f);
        EXPECT_NEAR(engine::EaseValue(e, -1), 0, 1e-5f) << "time is clamped";
        EXPECT_NEAR(engine::EaseValue(e, 2), 1, 1e-5f);
    }
}

TEST(Ease, ShapesInBetween) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // The less obvious points are chosen for round results. OutSine at a third is the sine of 30
    // degrees, 0.5; OutExpo at 0.1 is 1 - 2^-1 = 0.5; OutBounce at 1 / 2.75 is where it first
    // touches 1.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},   {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutSine, 0.5f, 0.5f},    {Ease::OutSine, 1.f / 3, 0.5f},  {Ease::OutBounce, 1 / 2.75f, 1},
        {Ease::InOutCubic, 0.5f, 0.5f},   {Ease::OutExpo, 0.1f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::EaseName(c.ease));
        EXPECT_NEAR(engine::EaseValue(c.ease, c.t), c.expected, 1e-4f);
    }
    // Back overshoots past the end by about 10 %, elastic swings past it, bounce never does.
    float backMax = 0, elasticMax = 0, bounceMax = 0;
    // The peaks lie between the ends, so they are searched for on a grid of 1001 points, starting
    // from maxima of 0.
    for (int i = 0; i <= 1000; ++i) {
        const float t = i / 1000.f;
        backMax = std::max(backMax, engine::EaseValue(Ease::OutBack, t));
        elasticMax = std::max(elasticMax, engine::EaseValue(Ease::OutElastic, t));
        bounceMax = std::max(bounceMax, engine::EaseValue(Ease::OutBounce, t));
    }
    EXPECT_NEAR(backMax, 1.1f, 0.01f);
    EXPECT_GT(elasticMax, 1.2f);
    EXPECT_LE(bounceMax, 1.f + 1e-5f);
}

TEST(Sequence, AppendJoinInsertAndIntervalsPlaceStepsOnOneTimeline) {
    Fixture x;
    std::vector<std::string> done;
    // Tags a step with the frame on which its callback ran, so one list checks both order and
    // timing.
    auto at = [&x](const char* what) { return std::string(what) + "@" + std::to_string(x.f.time.frameCount); };
    float d = 0;
    Sequence s = tween::NewSequence();
    // On the timeline a takes 0 to 0.5 s and b joins it at 0, ending at 0.25. The interval lasts
    // until 0.75 and c runs from there to 1.25. Insert uses an absolute time, so d runs from 0.1
    // to 0.3 without moving what is appended after it.
    s.Append(tween::AnchorPosX(x.node, 100, 0.5f).SetEase(Ease::Linear).OnComplete([&] { done.push_back(at("a")); }))
        .Join(tween::Fade(x.group, 0, 0.25f).OnComplete([&] { done.push_back(at("b")); }))
        .AppendInterval(0.25f)
        .Append(tween::AnchorPosX(x.node, 200, 0.5f).SetEase(Ease::Linear).OnComplete([&] { done.push_back(at("c")); }))
        .Insert(0.1f, tween::Float(0, 1, 0.2f, [&d](float v) { d = v; }).OnComplete([&] { done.push_back(at("d")); }))
        .AppendCallback([&] { done.push_back(at("callback")); })
        .OnComplete([&] { done.push_back(at("sequence")); });
    // Only the appended parts add up here: 0.5 + 0.25 + 0.5. The joined and inserted steps end
    // earlier and do not lengthen the sequence.
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);

    x.f.Step(5);
    EXPECT_EQ(d, 0) << "an inserted step waits for its time";
    x.f.Step(40);  // 0.75 s: inside the interval
    EXPECT_NEAR(x.node->rect.anchoredPosition.x, 100, 1e-3f);
    x.f.Step(15);  // 1.0 s: the second move is halfway, from where the first one ended
    EXPECT_NEAR(x.node->rect.anchoredPosition.x, 150, 1e-3f);
    x.f.Step(20);
    // Frames are seconds times 60, so d ends at 0.3 * 60 = 18. Three entries share frame 75, and
    // their order is fixed: the last step completes, then the appended callback runs, then the
    // sequence completes.
    EXPECT_EQ(done, (std::vector<std::string>{"b@15", "d@18", "a@30", "c@75", "callback@75", "sequence@75"}));
    EXPECT_TRUE(s.IsComplete());
    EXPECT_EQ(x.group->alpha, 0);
}

TEST(Sequence, LoopsReplayTheTimelineAndYoyoPlaysItBack) {
    struct Case {
        LoopType type;
        float valueAtEnd;
        float valueAt1_25;  // a quarter into the second loop
    };
    const Case cases[] = {{LoopType::Restart, 100, 25}, {LoopType::Yoyo, 0, 75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Fixture x;
        int calls = 0;
        Sequence s = tween::NewSequence();
        s.Append(tween::AnchorPosX(x.node, 50, 0.5f).SetEase(Ease::Linear))
            .Append(tween::AnchorPosX(x.node, 100, 0.5f).SetEase(Ease::Linear))
            .AppendCallback([&] { ++calls; })
            .SetLoops(2, c.type);
        // Frame 75 is 0.25 s into the second loop. Restart is halfway through the first move
        // again, at 25. Yoyo has gone back from 1 s to 0.75 s on the timeline, halfway through the
        // second move, at 75.
        x.f.Step(75);
        EXPECT_NEAR(x.node->rect.anchoredPosition.x, c.valueAt1_25, 1e-3f);
        x.f.Step(45);
        EXPECT_TRUE(s.IsComplete());
        EXPECT_NEAR(x.node->rect.anchoredPosition.x, c.valueAtEnd, 1e-3f);
        // Yoyo's second loop goes back over the callback without running it, hence one call
        // against two for Restart.
        EXPECT_EQ(calls, c.type == LoopType::Restart ? 2 : 1) << "callbacks run when passed going forwards";
    }
}

TEST(Tween, LoopsRestartGoBackAndForthOrBuildOnEachOther) {
    struct Case {
        const char* name;
        LoopType type;
        int loops;
        std::vector<std::pair<int, float>> framesAndValues;  // 60 frames a loop of 0 -> 10
        int steps;       // loop ends seen after the last frame
        bool complete;
    };
    // Incremental adds 10 for each finished loop, so frame 90 is 10 + 5 = 15. Among the endless
    // ones, frame 6105 is 101 loops and 45 frames; with loops counted from 0, loop 101 is an odd
    // one and runs backwards, so three quarters through it the value is 2.5.
    const Case cases[] = {
        {"restart", LoopType::Restart, 3, {{30, 5}, {75, 2.5f}, {150, 5}, {180, 10}}, 3, true},
        {"yoyo", LoopType::Yoyo, 2, {{30, 5}, {75, 7.5f}, {105, 2.5f}, {120, 0}}, 2, true},
        {"incremental", LoopType::Incremental, 3, {{30, 5}, {90, 15}, {150, 25}, {180, 30}}, 3, true},
        {"restart forever", LoopType::Restart, -1, {{30, 5}, {6030, 5}}, 100, false},
        {"yoyo forever", LoopType::Yoyo, -1, {{90, 5}, {6090, 5}, {6105, 2.5f}}, 101, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture x;
        // Starts outside the range of 0 to 30 that the cases expect, so a setter that never ran
        // cannot pass.
        float v = -1;
        int steps = 0, completes = 0;
        TweenHandle t = tween::Float(0, 10, 1, [&v](float f) { v = f; })
                            .SetEase(Ease::Linear)
                            .SetLoops(c.loops, c.type)
                            .OnStepComplete([&] { ++steps; })
                            .OnComplete([&] { ++completes; });
        int frame = 0;
        for (auto [at, expected] : c.framesAndValues) {
            // The table holds frames counted from the start, while Step takes a number of frames
            // to add.
            x.f.Step(at - frame);
            frame = at;
            EXPECT_NEAR(v, expected, 1e-3f) << "at frame " << at;
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(t.IsComplete(), c.complete);
        EXPECT_EQ(t.IsActive(), !c.complete);
        EXPECT_EQ(completes, c.complete ? 1 : 0);
    }
}

TEST(Tween, ADelayHoldsTheValueAndTheStartIsReadWhenTheDelayEnds) {
    Fixture x;
    int started = 0;
    // The delay ends at frame 30 and the tween at frame 90. The start value is read at frame 30,
    // so the change made at frame 20 counts, and the tween covers 40 to 100 rather than 0 to 100.
    TweenHandle t = tween::AnchorPosX(x.node, 100, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++started; });
    x.f.Step(20);
    EXPECT_EQ(x.node->rect.anchoredPosition.x, 0);
    EXPECT_EQ(started, 0);
    x.node->rect.anchoredPosition.x = 40;  // moved while the tween waits
    x.f.Step(40);
    EXPECT_EQ(started, 1);
    EXPECT_NEAR(x.node->rect.anchoredPosition.x, 40 + 60 * 0.5f, 1e-3f);
    // This reaches frame 89, one short of the end, so the delay is shown to lengthen the whole run
    // by exactly 30 frames.
    x.f.Step(29);
    EXPECT_TRUE(t.IsActive());
    x.f.Step();
    EXPECT_TRUE(t.IsComplete());
    EXPECT_NEAR(x.node->rect.anchoredPosition.x, 100, 1e-4f);
}

TEST(Tween, APunchSwingsOutAndAlwaysComesBackToTheStartScale) {
    struct Case {
        const char* name;
        float punch, duration;
        int vibrato;
        float elasticity;
        bool goesBelowStart;
    };
    const Case cases[] = {
        {"single out-and-back", 0.25f, 1, 0, 0, false},
        {"ball pop", 0.1f, 0.75f, 10, 1, true},
        {"vibrating without elasticity", 0.3f, 1, 10, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture x;
        // Starting from 2 instead of the usual 1 shows that the punch is added to the current
        // scale and that the tween returns there.
        x.node->rect.localScale = {2, 2, 2};
        TweenHandle t = tween::PunchScale(x.node, Vec3{c.punch, c.punch, c.punch}, c.duration, c.vibrato, c.elasticity)
                            .SetEase(Ease::Linear);
        float lowest = 2, highest = 2;
        int turns = 0;
        float previous = 2, direction = 0;
        // Stepping until the tween ends needs a finite tween; an endless one would never leave
        // this loop.
        while (t.IsActive()) {
            x.f.Step();
            const float s = x.node->rect.localScale.x;
            lowest = std::min(lowest, s);
            highest = std::max(highest, s);
            const float d = s - previous;
            // A turn is a change of sign between two steps that moved. Frames without movement are
            // passed over and direction keeps the last real one, so a pause at a peak is not
            // counted twice.
            if (d != 0 && direction != 0 && (d > 0) != (direction > 0)) ++turns;
            if (d != 0) direction = d;
            previous = s;
        }
        EXPECT_FLOAT_EQ(x.node->rect.localScale.x, 2);
        EXPECT_FLOAT_EQ(x.node->rect.localScale.y, 2);
        EXPECT_LE(highest, 2 + c.punch + 1e-4f) << "never further out than the punch";
        EXPECT_EQ(lowest < 2 - 1e-4f, c.goesBelowStart);
        // With no vibrato the scale goes 2, 2.25, 2 for a punch of 0.25, which is one turn. The
        // vibrating cases promise only an upper bound on the swing, so their peak is not compared
        // with the punch itself.
        if (c.vibrato == 0) {
            EXPECT_NEAR(highest, 2 + c.punch, 1e-3f) << "the single swing reaches the punch";
            EXPECT_EQ(turns, 1) << "one way out, one way back";
        } else {
            EXPECT_GE(turns, 3);
        }
    }
}

TEST(Tween, TheGuideCursorPulseIsAPunchPlayedBackAndForthForever) {
    Fixture x;
    tween::PunchScale(x.node, Vec3{0.25f, 0.25f, 0.25f}, 1, 0, 0).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
    x.f.Step(20);  // the swing out takes the first third of a second
    EXPECT_NEAR(x.node->rect.localScale.x, 1.25f, 1e-3f);
    // Frame 60 ends the first loop, with the scale back at its start. The mirrored loop then peaks
    // at 1 + 2/3 s, which is frame 100.
    x.f.Step(40);
    EXPECT_NEAR(x.node->rect.localScale.x, 1, 1e-3f);
    x.f.Step(40);  // played backwards: the peak is two thirds into the second second
    EXPECT_NEAR(x.node->rect.localScale.x, 1.25f, 1e-3f);
}

TEST(Tween, CompletionAndKillCallbacksRunOnceEach) {
    struct Case {
        const char* name;
        int killAtFrame;  // -1: let it play out
        bool complete;
        float value;
        bool isComplete;
        int completes;
    };
    const Case cases[] = {
        {"played out", -1, false, 10, true, 1},
        {"killed", 30, false, 5, false, 0},
        {"killed and completed", 30, true, 10, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture x;
        float v = 0;
        int completes = 0, kills = 0;
        std::vector<std::string> order;
        TweenHandle t = tween::Float(0, 10, 1, [&v](float f) { v = f; })
                            .SetEase(Ease::Linear)
                            .OnComplete([&] { ++completes; order.push_back("complete"); })
                            .OnKill([&] { ++kills; order.push_back("kill"); });
        if (c.killAtFrame >= 0) {
            x.f.Step(c.killAtFrame);
            t.Kill(c.complete);
        }
        // Runs well past the 1 s length, so a killed tween that went on playing would change the
        // value: 5 is what a kill at frame 30 leaves, and 10 is what a completing kill jumps to.
        x.f.Step(120);
        t.Kill();
        t.Kill(true);  // killing an ended tween does nothing
        EXPECT_NEAR(v, c.value, 1e-3f);
        EXPECT_EQ(t.IsComplete(), c.isComplete);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(completes, c.completes);
        // By now the kill callback has run once in all three cases, the played out one included,
        // and after any completion callback. Cleanup placed in OnKill therefore does not depend on
        // how the tween ended.
        EXPECT_EQ(kills, 1);
        EXPECT_EQ(order.back(), "kill");
    }
}

TEST(Sequence, KillingASequenceWithCompleteFinishesEveryStep) {
    Fixture x;
    int callbacks = 0;
    Sequence s = tween::NewSequence();
    TweenHandle move = tween::AnchorPosY(x.node, 400, 0.5f);
    s.Append(move).Append(tween::Fade(x.group, 0, 0.5f)).AppendCallback([&] { ++callbacks; });
    x.f.Step(10);
    // Once appended, the step's own handle cannot stop it; it stays active until the sequence is
    // killed below.
    move.Kill();  // a step is controlled by its sequence
    EXPECT_TRUE(move.IsActive());
    // At frame 10 the move is under way and the fade, due at 0.5 s, has not begun. Completing
    // still brings both to their targets and runs the appended callback.
    s.Kill(true);
    EXPECT_EQ(x.node->rect.anchoredPosition.y, 400);
    EXPECT_EQ(x.group->alpha, 0);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(move.IsComplete());
    EXPECT_TRUE(s.IsComplete());
}

TEST(Tween, RealTimeTweensIgnoreTheTimeScale) {
    Fixture x;
    // A scale of 0 stops game time altogether, so only the tween set to real time by
    // SetUpdate(true) can advance.
    x.f.time.timeScale = 0;
    TweenHandle game = tween::AnchorPosX(x.node, 100, 1);
    TweenHandle real = tween::Fade(x.group, 0, 1).SetUpdate(true);
    x.f.Step(60);
    EXPECT_EQ(x.node->rect.anchoredPosition.x, 0);
    EXPECT_TRUE(game.IsActive());
    EXPECT_TRUE(real.IsComplete());
    EXPECT_EQ(x.group->alpha, 0);
}

TEST(Tween, RotationsTurnRelativeFullCirclesOrReachAnAngleTheChosenWay) {
    {
        SCOPED_TRACE("a light turning 360 degrees every 8 s, forever");
        Fixture x;
        x.node->rect.rotationZ = 30;
        tween::Rotate(x.node, 360, 8).SetRelative().SetEase(Ease::Linear).SetLoops(-1);
        x.f.StepSeconds(4);
        // Relative means 360 is added to the start: 30 + 360 * 4 / 8 = 210.
        EXPECT_NEAR(x.node->rect.rotationZ, 210, 1e-2f);
        x.f.StepSeconds(8);
        // After 12 s the light is one and a half turns on. The remainder is compared, so 210 and
        // 570 both pass, whether or not a new loop starts from the old angle.
        EXPECT_NEAR(std::fmod(x.node->rect.rotationZ, 360.f), 210, 1e-2f);
    }
    struct Case {
        const char* name;
        float start, target;
        engine::RotateMode mode;
        float half;
    };
    // Fast takes the smaller turn and lets the angle leave 0 to 360: 350 to 10 is +20, so 360 at
    // half time, and 10 to 300 is -70, so -25. FastBeyond360 keeps the whole turns, so the wheel
    // covers all 1200 degrees and is at 600.
    const Case cases[] = {
        {"shortest way across zero", 350, 10, engine::RotateMode::Fast, 360},
        {"shortest way backwards", 10, 300, engine::RotateMode::Fast, -25},
        {"the wheel: three turns and a segment", 0, 3 * 360 + 4 * 30, engine::RotateMode::FastBeyond360, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture x;
        x.node->rect.rotationZ = c.start;
        tween::Rotate(x.node, c.target, 1, c.mode).SetEase(Ease::Linear);
        x.f.Step(30);
        EXPECT_NEAR(x.node->rect.rotationZ, c.half, 1e-2f);
    }
}

TEST(Tween, TweensOfAFreedNodeStopWithoutTouchingItOrRunningCallbacks) {
    Fixture x;
    Node* doomed = x.root.AddChild("Doomed");
    int callbacks = 0;
    // Both callbacks raise the same counter, so its staying at 0 proves that neither completion
    // nor kill was reported for a freed target.
    TweenHandle alone = tween::Scale(doomed, 3.f, 1).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    float value = 0;
    // A Float tween has no node of its own; SetLink is what ties its life to the doomed one.
    TweenHandle linked = tween::Float(0, 1, 1, [&value](float v) { value = v; }).SetLink(doomed);
    Sequence s = tween::NewSequence();
    // One step aims at the doomed node and the joined one at a node that stays, to show that
    // losing a target drops only that step.
    s.Append(tween::Size(doomed, Vec2{10, 10}, 0.5f)).Join(tween::AnchorPosX(x.node, 80, 0.5f).SetEase(Ease::Linear));
    x.f.Step(10);
    doomed->Destroy();  // outside a scene the node is freed at once
    const float valueWhenFreed = value;
    x.f.Step(60);  // any touch of the freed node would be caught by the address sanitizer
    EXPECT_FALSE(alone.IsActive());
    EXPECT_FALSE(alone.IsComplete());
    EXPECT_FALSE(linked.IsActive());
    EXPECT_EQ(value, valueWhenFreed);
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(s.IsComplete()) << "the rest of a sequence plays on";
    EXPECT_NEAR(x.node->rect.anchoredPosition.x, 80, 1e-4f);
}

TEST(Tween, KillTargetStopsEveryTweenAimedAtANode) {
    Fixture x;
    Node* other = x.root.AddChild("Other");
    TweenHandle a = tween::Scale(x.node, 2.f, 1);
    TweenHandle b = tween::Fade(x.group, 0, 1);
    TweenHandle c = tween::Scale(other, 2.f, 1);
    x.f.Step(10);
    // The count of 2 includes the fade, although its target is a component on the node and not the
    // node itself. Passing true completes both, so the scale is at 2 straight away.
    EXPECT_EQ(x.f.tweens.KillTarget(x.node, true), 2);
    EXPECT_TRUE(a.IsComplete());
    EXPECT_TRUE(b.IsComplete());
    EXPECT_EQ(x.node->rect.localScale.x, 2);
    EXPECT_TRUE(c.IsActive());
    EXPECT_EQ(x.f.tweens.ActiveCount(), 1);
}

TEST(Tween, InvalidArgumentsAreRefused) {
    Fixture x;
    EXPECT_THROW(tween::Scale(nullptr, 1.f, 1), std::invalid_argument);
    // Fade is overloaded for groups and pictures, so a bare nullptr would not tell the compiler
    // which one is meant.
    EXPECT_THROW(tween::Fade(static_cast<engine::CanvasGroup*>(nullptr), 1, 1), std::invalid_argument);
    EXPECT_THROW(tween::AnchorPosX(x.node, 1, -1), std::invalid_argument);
    // NaN compares false with everything, so a plain test for a negative duration would let it
    // through.
    EXPECT_THROW(tween::AnchorPosX(x.node, 1, NAN), std::invalid_argument);
    // -1 stands for endless looping, which makes -2 the nearest value to be refused.
    EXPECT_THROW(tween::AnchorPosX(x.node, 1, 1).SetLoops(-2), std::invalid_argument);
    EXPECT_THROW(tween::AnchorPosX(x.node, 1, 1).SetDelay(-1), std::invalid_argument);
    EXPECT_THROW(TweenHandle{}.SetEase(Ease::Linear), std::logic_error);
    TweenHandle{}.Kill();  // an empty handle is harmless to kill
    EXPECT_FALSE(TweenHandle{}.IsActive());

    TweenHandle playing = tween::AnchorPosX(x.node, 1, 1);
    x.f.Step();
    Sequence s = tween::NewSequence();
    // The tween has already been stepped on its own. The one made next has not, and the sequence
    // takes it.
    EXPECT_THROW(s.Append(playing), std::invalid_argument);
    TweenHandle fresh = tween::AnchorPosY(x.node, 1, 1);
    s.Append(fresh);
    EXPECT_THROW(tween::NewSequence().Append(fresh), std::invalid_argument) << "a tween belongs to one sequence";
    EXPECT_THROW(s.Append(s), std::invalid_argument);
    x.f.Step();
    // The step above has set the sequence playing, which closes its timeline to additions.
    EXPECT_THROW(s.AppendInterval(1), std::logic_error) << "a playing sequence takes no more steps";
}

TEST(Tween, ATweenWhoseCompletionFreesItsNodeStillCountsAsComplete) {
    Fixture x;
    Node* label = x.root.AddChild("Label");
    TweenHandle rise = tween::LocalMoveY(label, 24, 0.5f);
    // The node is outside a scene and so is freed at once, in the middle of its own tween's
    // completion. The handle must still say complete, and the frames stepped afterwards must not
    // reach for the node.
    rise.OnComplete([label] { label->Destroy(); });
    x.f.Step(30);
    EXPECT_EQ(x.root.Find("Label"), nullptr);
    EXPECT_TRUE(rise.IsComplete());
    x.f.Step(5);
}

TEST(Tween, CallbacksMayKillOrReplaceTheirOwnTweenWhileTheyRun) {
    Fixture x;
    const std::string label(64, 'x');  // a capture big enough to live on the heap
    TweenHandle fade;
    int firstDone = 0, secondDone = 0;
    // The callback kills and replaces the tween that owns it, then reads its captured label. That
    // read works only if the running callback is kept alive until it returns.
    fade = tween::Fade(x.group, 0, 0.25f).OnComplete([&, label] {
        fade.Kill();  // a panel clearing its tweens from a completion
        fade = tween::Fade(x.group, 1, 0.25f).OnComplete([&] { ++secondDone; });
        firstDone += static_cast<int>(label.size());
    });
    int stops = 0;
    Sequence s = tween::NewSequence();
    s.Append(tween::AnchorPosX(x.node, 10, 0.25f))
        .AppendCallback([&s, &stops, label] {
            ++stops;
            // Here the sequence is killed from inside its own timeline, while it is being stepped
            // and still has a move to come.
            s.Kill();
        })
        .Append(tween::AnchorPosX(x.node, 99, 0.25f));
    x.f.Step(60);
    // The label's length is added once per run, so 64 also proves that the completion ran a single
    // time; two runs would give 128.
    EXPECT_EQ(firstDone, 64);
    EXPECT_EQ(secondDone, 1);
    // The first fade reached 0 and its replacement brought the group back to 1, all within the 60
    // frames.
    EXPECT_EQ(x.group->alpha, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(s.IsActive());
    EXPECT_NEAR(x.node->rect.anchoredPosition.x, 10, 1e-4f) << "steps after the kill never play";
}
