// The whole app under a full-screen ad: game time, its routines and tweens stand still,
// every sound is held, back goes to the ad alone, and for a moment after the ad closes
// taps and back reach nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "HeadlessAppFixture.h"
#include "app/GameApp.h"
#include "core/AdsManager.h"
#include "core/AudioManager.h"
#include "core/ui/UIManager.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/FrameTime.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/SimulatedAdNetwork.h"
#include "engine/Tween.h"

namespace {

// Starts the whole app without a window and lets it run until the ads are ready, so each test can
// show one straight away.
class AdCoverTest : public HeadlessAppFixture {
protected:
    AdCoverTest() : HeadlessAppFixture("adcover") {
        Seconds(4);  // loading, and both ads loaded
    }
    engine::FrameTime& Time() { return *app->Context().time; }
    // The tests rely on the app running with the simulated network, which can tell whether an ad
    // is on screen.
    engine::SimulatedAdNetwork& Network() { return *dynamic_cast<engine::SimulatedAdNetwork*>(app->Context().ads); }
};

// The counter is held by reference and the loop never ends, so the routine has to be stopped
// before the caller's variable goes away.
engine::Routine CountGameSeconds(int& seconds) {
    while (true) {
        co_await engine::WaitForSeconds(1);
        ++seconds;
    }
}

struct AdCase {
    const char* name;
    bool rewarded;
};

class AdCoverCases : public AdCoverTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(AdCoverCases, NothingOfTheGameMovesWhileTheAdCoversTheScreenAndTapsRestJustAfterIt) {
    const AdCase c = GetParam();
    engine::Context& ctx = app->Context();
    // Only the address of owner matters: it marks the routine so that StopAll can find it.
    int owner = 0, gameSeconds = 0;
    ctx.routines->Start(&owner, CountGameSeconds(gameSeconds));
    engine::Node* probe = app->Scene().Canvas()->AddChild("Probe");
    probe->rect.anchoredPosition = {0, 0};
    // Moves 30 units a second for 20 seconds, long enough to be still under way at every check
    // below.
    engine::tween::AnchorPosX(probe, 600, 20).SetEase(engine::Ease::Linear);
    bingo::AudioManager::Instance->PlayBackgroundMusic();
    engine::SoundPlayer* music = bingo::AudioManager::Instance->BackgroundMusic();
    ASSERT_TRUE(music && music->IsPlaying());
    int backs = 0;
    ctx.input->onBack += [&backs] { ++backs; };
    Seconds(1);
    ASSERT_EQ(gameSeconds, 1);

    // Both of the rewarded ad's callbacks raise the same counter, so a final value of 1 means
    // exactly one of them was called, once.
    int answers = 0;
    if (c.rewarded)
        bingo::AdsManager::Instance->ShowRewarded([&] { ++answers; }, [&] { ++answers; });
    else
        bingo::AdsManager::Instance->ShowInterstitial([&] { ++answers; });
    ASSERT_TRUE(Network().IsShowing());
    // One frame passes first, so the values recorded next already belong to a game covered by the
    // ad.
    Frames(1);
    const double gameTime = Time().time;
    const float x = probe->rect.anchoredPosition.x;
    const float musicAt = music->Time();
    for (int f = 0; f < 30; ++f) {
        ctx.input->Back();
        Frames(1);
    }
    EXPECT_EQ(Time().time, gameTime) << "game time stands still under the ad";
    EXPECT_EQ(probe->rect.anchoredPosition.x, x) << "a tween on game time waits";
    EXPECT_EQ(gameSeconds, 1) << "a routine on game time waits";
    EXPECT_TRUE(music->IsPaused());
    EXPECT_EQ(music->Time(), musicAt);
    EXPECT_EQ(backs, 0) << "back goes to the ad, never to the game";

    // The limit of 600 frames lets an ad that never closes fail the next assertion instead of
    // hanging the test.
    for (int f = 0; f < 10 * 60 && Network().IsShowing(); ++f) Frames(1);
    ASSERT_FALSE(Network().IsShowing());
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(music->IsPlaying()) << "the music resumes where it was";
    EXPECT_TRUE(ctx.input->IsHeld()) << "taps rest for a moment after the ad";
    ctx.input->Back();
    EXPECT_EQ(backs, 0);
    // Long enough for the rest after the ad to run out, so the next back press reaches the game.
    Seconds(0.6);
    EXPECT_FALSE(ctx.input->IsHeld());
    ctx.input->Back();
    EXPECT_EQ(backs, 1);
    EXPECT_GT(probe->rect.anchoredPosition.x, x) << "and the game goes on from where it was";
    Seconds(1);
    // About 1 second passed before the ad and 1.6 after it, so the count is 2; time counted under
    // the ad would push it higher.
    EXPECT_EQ(gameSeconds, 2);
    ctx.routines->StopAll(&owner);
}

// Runs the same test once for each ad format, with the case's name ending the test's name.
INSTANTIATE_TEST_SUITE_P(Formats, AdCoverCases,
                         ::testing::Values(AdCase{"Rewarded", true}, AdCase{"Interstitial", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
