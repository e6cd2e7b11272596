// When the window's loop may rest between frames: the routines' timed waits, the scene's
// components and the whole game on a still screen tell how long nothing can change, and
// a game played in such rests keeps the same time as one played frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "HeadlessAppFixture.h"
#include "VirtualFrames.h"
#include "app/GameApp.h"
#include "core/GameManager.h"
#include "core/ui/UIManager.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/LocalizedText.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "game/hub/MainPanel.h"

namespace {

// Asks one question at three levels: how long can the loop wait before something changes? Routines
// answer in seconds through SecondsUntilDue, the scene with yes or no through WantsFrames, and the
// whole app in seconds through SecondsUntilNextChange. The first tests step small set-ups by hand
// so the answers can be worked out; the later ones run a started app. A change to the tree itself
// asks for a frame, so most checks first play one to settle it.
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr double kFrame = 1.0 / 60;

enum class Wait { Seconds, Realtime, Next, EndOfFrame, Condition };

// Suspends once at the chosen wait and then finishes. The frame and condition kinds ignore
// `seconds`, so their table rows pass 0.
engine::Routine WaitFor(Wait kind, float seconds) {
    switch (kind) {
        case Wait::Seconds: co_await engine::WaitForSeconds(seconds); break;
        case Wait::Realtime: co_await engine::WaitForSecondsRealtime(seconds); break;
        case Wait::Next: co_await engine::NextFrame(); break;
        case Wait::EndOfFrame: co_await engine::WaitForEndOfFrame(); break;
        case Wait::Condition: {
            // Stays false, so the routine is still waiting whenever the test asks. As a named
            // local it lives in the coroutine frame for as long as the wait is suspended.
            auto never = [] { return false; };
            co_await engine::WaitUntil(never);
            break;
        }
    }
}

TEST(IdleRest, RoutinesTellWhenTheirNearestWaitCanEnd) {
    struct Case {
        const char* name;
        Wait first;
        float firstSeconds;
        Wait second;  // a second routine, started with the first
        float secondSeconds;
        float timeScale;
        bool paused;
        int framesPlayed;  // after both started
        double expected;   // real seconds from the last frame's start
    };
    // The nearest wait wins, measured in real seconds: 1 s of game time at half speed is 1 / 0.5 =
    // 2, and 30 frames of 1/60 s leave 1 - 0.5 = 0.5. While paused, the 1 s game wait cannot end,
    // so the 3 s real-time one decides.
    const Case cases[] = {
        {"a game-time wait, from its start", Wait::Seconds, 1, Wait::Seconds, 5, 1, false, 0, 1},
        {"half of it played", Wait::Seconds, 1, Wait::Seconds, 5, 1, false, 30, 0.5},
        {"game time at half speed takes twice as long", Wait::Seconds, 1, Wait::Seconds, 5, 0.5f, false, 0, 2},
        {"game time standing still: only the real-time wait counts", Wait::Seconds, 1, Wait::Realtime, 3, 1, true, 0, 3},
        {"the nearer of two", Wait::Seconds, 3, Wait::Realtime, 0.25f, 1, false, 0, 0.25},
        {"a frame wait wants the next frame", Wait::Seconds, 3, Wait::Next, 0, 1, false, 0, 0},
        {"an end-of-frame wait too", Wait::Seconds, 3, Wait::EndOfFrame, 0, 1, false, 0, 0},
        {"a condition is looked at every frame", Wait::Seconds, 3, Wait::Condition, 0, 1, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualFrames f;
        f.Step();
        EXPECT_EQ(f.routines.SecondsUntilDue(), kNever) << "nothing runs";
        f.time.timeScale = c.timeScale;
        f.time.paused = c.paused;
        f.routines.Start(nullptr, WaitFor(c.first, c.firstSeconds));
        f.routines.Start(nullptr, WaitFor(c.second, c.secondSeconds));
        // With 0 frames the answer is read straight after both starts, before any time has passed.
        f.Step(c.framesPlayed);
        EXPECT_NEAR(f.routines.SecondsUntilDue(), c.expected, 1e-6);
    }
}

// Writes through `step`, so the caller's variable must outlive the routine.
engine::Routine Chain(int* step) {
    co_await engine::WaitForEndOfFrame();
    *step = 1;  // changes the scene after this frame was drawn
    co_await engine::WaitForSeconds(5);
    *step = 2;
}

TEST(IdleRest, WhatARoutineDidAtTheEndOfAFrameGetsAFrameToShowIt) {
    VirtualFrames f;
    int step = 0;
    f.routines.Start(nullptr, Chain(&step));
    f.Step();
    ASSERT_EQ(step, 1);
    // The only wait left is 5 s long, yet the answer is 0: step 1 was made after the frame was
    // drawn and would otherwise stay unseen for those 5 s.
    EXPECT_EQ(f.routines.SecondsUntilDue(), 0);
    f.Step();
    // The 5 s began in the first frame, so the second has already used 1/60 s of them, leaving
    // about 4.983.
    EXPECT_NEAR(f.routines.SecondsUntilDue(), 5 - kFrame, 1e-6);
}

// A component with an Update of its own, as a game's would be.
struct Ticking : engine::Component {
    void Update() override { ++updates; }
    int updates = 0;
};

TEST(IdleRest, TheSceneWantsFramesWhileAComponentWorksEachFrame) {
    struct Case {
        const char* name;
        std::function<void(engine::Node*)> add;
        bool wants;
    };
    const Case cases[] = {
        {"pictures and texts keep still", [](engine::Node* n) {
             n->AddComponent<engine::Image>();
             n->AddComponent<engine::Text>()->text = "1:59";
         }, false},
        {"a localized text changes only when told", [](engine::Node* n) { n->AddComponent<engine::LocalizedText>(); }, false},
        {"an animator plays its clip", [](engine::Node* n) {
             // The clip's function is empty, so the wish for frames comes from the animator having
             // a clip to play, not from anything moving.
             n->AddComponent<engine::Animator>()->clips.push_back({"Bob", 1, true, [](engine::Node&, float) {}});
         }, true},
        {"a switched-off animator keeps still", [](engine::Node* n) {
             auto* a = n->AddComponent<engine::Animator>();
             a->clips.push_back({"Bob", 1, true, [](engine::Node&, float) {}});
             // Same clip as in the row before; only this flag differs, so it alone turns the
             // answer around.
             a->enabled = false;
         }, false},
        {"a kind with an Update of its own", [](engine::Node* n) { n->AddComponent<Ticking>(); }, true},
        {"on a node switched off it does nothing", [](engine::Node* n) {
             n->AddComponent<Ticking>();
             n->SetActive(false);
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualFrames f;
        engine::Scene scene;
        c.add(scene.Canvas()->AddChild("Thing"));
        EXPECT_TRUE(scene.WantsFrames()) << "a changed tree is looked at in the next frame";
        // Uses up the request made by adding the node. From here on the answer depends on the
        // components alone.
        scene.UpdateBehaviours();
        EXPECT_EQ(scene.WantsFrames(), c.wants);
    }
}

TEST(IdleRest, SwitchingAComponentOnOrOffAsksForTheFrameThatTellsIt) {
    VirtualFrames f;
    engine::Scene scene;
    auto* text = scene.Canvas()->AddChild("Label")->AddComponent<engine::LocalizedText>();
    // Settles the new label first, so that the next request can only come from the switch.
    scene.UpdateBehaviours();
    ASSERT_FALSE(scene.WantsFrames());
    // A localized text wants no frames by itself, on or off, so a true answer here is due to the
    // switching.
    text->enabled = false;
    EXPECT_TRUE(scene.WantsFrames());
    scene.UpdateBehaviours();
    EXPECT_FALSE(scene.WantsFrames());
    // An animator switched on starts in the next frame.
    auto* animator = scene.Canvas()->AddChild("Icon")->AddComponent<engine::Animator>();
    animator->clips.push_back({"Wiggle", 1, true, [](engine::Node&, float) {}});
    // Switched off before the update, so the scene settles even though the animator holds a clip.
    animator->enabled = false;
    scene.UpdateBehaviours();
    ASSERT_FALSE(scene.WantsFrames());
    animator->enabled = true;
    EXPECT_TRUE(scene.WantsFrames());
}

// ------------------------------------------------------------------ the whole game

class IdleRestGame : public HeadlessAppFixture {
protected:
    IdleRestGame() : HeadlessAppFixture("idlerest") {
        Frames(6 * 60);  // loading, then a new player's first screen: the terms over the hub
    }
    // Plays `seconds` as the window's loop does on a still screen: one frame at the
    // display's pace after each change, then a rest until the next one is due.
    int Rests(double seconds) {
        int frames = 0;
        // `played` adds up both kinds of frame and may run past `seconds` by part of the last
        // rest.
        for (double played = 0; played < seconds; ++frames) {
            // The cap keeps an endless rest from becoming an infinite frame time.
            const double rest = std::min(app->SecondsUntilNextChange(), 1.0);
            // A rest of 0 would never move `played` on, so anything up to one frame becomes a
            // normal frame. A rest of 0.7 s is played as a single frame of 0.7 s.
            const double delta = rest > kFrame ? rest : app->FixedDelta();
            app->Frame(delta);
            played += delta;
            if (rest > kFrame) {
                app->Frame(app->FixedDelta());  // the frame that shows the change
                played += app->FixedDelta();
                ++frames;
            }
        }
        return frames;
    }
    // Gives an empty string when the hub or its timer is absent; two empty readings would then
    // fail the caller's check that the text changed.
    std::string Countdown() {
        auto* hub = dynamic_cast<bingo::MainPanel*>(bingo::UIManager::Instance->GetPanel(bingo::UIPanelID::Main));
        if (!hub || !hub->TimerText) return "";
        return hub->TimerText->GetNode()->GetComponent<engine::Text>()->text;
    }
};

TEST_F(IdleRestGame, ANewPlayersFirstScreenRestsUntilTheCountdownsNextSecond) {
    ASSERT_TRUE(bingo::UIManager::Instance->IsPanelShowing(bingo::UIPanelID::TermsOfUseAccept));
    ASSERT_LT(bingo::GameManager::Instance->GameData.BingoTickets, 20) << "the free-ticket countdown runs";
    const double rest = app->SecondsUntilNextChange();
    EXPECT_GT(rest, kFrame);
    EXPECT_LE(rest, 1.0);
    // Played in rests, the countdown reads as it does after the same time frame by frame.
    const std::string before = Countdown();
    const int frames = Rests(20);
    // A rest of about 59/60 s plus one frame makes a second, so 20 s take about 40 frames; 42
    // leaves room for a second already begun.
    EXPECT_LE(frames, 2 * 21) << "two frames a second: the change, then the one that shows it";
    const std::string afterRests = Countdown();
    EXPECT_NE(afterRests, before);
    const auto deadline = bingo::GameManager::Instance->GameData.NextFreeTicketsCounter;
    // The cast drops the fraction, so 65.9 s left counts as 65 and is looked for as "1:05".
    // Searching within the text allows other words around the time.
    const int left = static_cast<int>((deadline - clock.Now()).TotalSeconds());
    EXPECT_NE(afterRests.find(std::to_string(left / 60) + ":" + (left % 60 < 10 ? "0" : "") + std::to_string(left % 60)),
              std::string::npos)
        << afterRests << " with " << left << " s left";
}

TEST_F(IdleRestGame, AMovingTweenOrAPlayingAnimationKeepsFramesComing) {
    ASSERT_GT(app->SecondsUntilNextChange(), kFrame);
    engine::Node* probe = app->Scene().Canvas()->AddChild("Probe");
    Frames(1);
    ASSERT_GT(app->SecondsUntilNextChange(), kFrame) << "a still node changes nothing";
    engine::TweenHandle move = engine::tween::AnchorPosX(probe, 300, 2);
    // Asked with no frame in between: a tween counts from the moment it is made.
    EXPECT_EQ(app->SecondsUntilNextChange(), 0);
    // 121 frames last slightly longer than the 2 s tween, so rounding in the summed frame times
    // cannot leave it unfinished.
    Frames(2 * 60 + 1);
    EXPECT_GT(app->SecondsUntilNextChange(), kFrame) << "the tween is over";
    auto* animator = probe->AddComponent<engine::Animator>();
    animator->clips.push_back({"Bob", 1, true, [](engine::Node& n, float t) { n.rect.rotationZ = 10 * t; }});
    // Without this frame the 0 below could come from the newly added component instead of the
    // playing clip.
    Frames(1);
    EXPECT_EQ(app->SecondsUntilNextChange(), 0);
    animator->enabled = false;
    // Switching off asks for one frame too; it has to pass before the app can rest again.
    Frames(1);
    EXPECT_GT(app->SecondsUntilNextChange(), kFrame);
}

}  // namespace
