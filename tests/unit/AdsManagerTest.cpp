// The ads manager on virtual time over a network the test drives by hand: start-up and
// loading, retries, rewarded and interstitial requests with their counters, analytics and
// callbacks, the shared end-of-frame delivery, and the two stand-in ad screens.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <thread>

#include "CoreFixture.h"
#include "ScriptedAdNetwork.h"
#include "core/AdsManager.h"
#include "core/AudioManager.h"
#include "engine/HeadlessAudio.h"
#include "engine/Input.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "panels/debugads/DebugInterstitialAdPanel.h"
#include "panels/debugads/DebugRewardedAdPanel.h"

using bingo::AdsManager;
using bingo::UIPanelID;
using engine::AdFormat;

namespace {

// Fixture that joins the ads manager to a network which does nothing until a test tells it to, and
// replays the app's frame loop on virtual time. A test makes a request, queues network events such
// as SetReady, Close or Reward, and then calls Frame, which hands those events to the manager and
// runs the end-of-frame step where callbacks are answered. Outcomes are read from the saved
// record, the recorded analytics events, the log and the network's lists of loads and shows. Boot
// or BootReady has to run before a request, since loading starts only in the first frame.
class AdsManagerTest : public CoreFixture {
public:
    // The network, audio and input are placed in the context before StartApp and before the
    // manager's Start, so both find them there. Start runs here but no frame does, so each test
    // begins with the service not yet initialised.
    AdsManagerTest() {
        context.ads = &network;
        audio = std::make_unique<engine::HeadlessAudioSystem>();
        context.audio = audio.get();
        input = std::make_unique<engine::Input>(scene);
        context.input = input.get();
        const auto sounds = std::filesystem::path(BINGO_BINARY).parent_path() / "sounds";
        music = std::make_unique<bingo::AudioManager>(bingo::AudioManager::LoadClips(*audio, sounds.string()));
        StartApp();
        game->SaveGameData();  // the store starts from the new player's record
        ads = std::make_unique<AdsManager>();
        ads->Start();
    }
    // The game belongs to the base fixture and would otherwise outlive this class's members.
    // Resetting it here, after the ads manager and before the music, ends it while the audio
    // system, input and network still exist.
    ~AdsManagerTest() override {
        ads.reset();
        game.reset();
        music.reset();
    }

    // Start-up as the app runs it: the service reports itself initialised in the first frame.
    void Boot() { Frame(); }
    // Boot, and both units hold an ad.
    void BootReady() {
        Boot();
        network.SetReady(AdFormat::Rewarded, Rewarded());
        network.SetReady(AdFormat::Interstitial, Interstitial());
    }

    // Whole frames of 1/60 s in the app's order: the network's events come first.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // The clock moves first, so the network events, behaviours, tweens and routines of one
            // pass all see the same frame time.
            time.BeginFrame(_pacer.NextFrameDelta(time));
            network.Update();
            scene.UpdateBehaviours();
            // This hook stands for game code that acts in mid-frame: network events are already
            // handled, while the end-of-frame step is still to come.
            if (duringFrame) duringFrame();
            tweens.Update();
            routines.Update();
            scene.UpdateLayout();
            // Runs as late as possible before the end-of-frame step, so a counter copied here
            // shows whether a callback ran too early in the frame.
            if (beforeEndOfFrame) beforeEndOfFrame();
            routines.EndOfFrame();
            scene.ReapDestroyed();
            audio->Update(time.unscaledDeltaTime);
        }
    }
    // Rounds to the nearest whole frame, because a floating-point product just under a whole
    // number would lose a frame if truncated. At 60 frames a second, 1.4 s gives 84 frames and 0.1
    // s gives 6.
    void Seconds(double s) { Frame(static_cast<int>(std::lround(s * time.EffectiveFrameRate()))); }

    const std::string& Rewarded() const { return ads->RewardedKey; }
    const std::string& Interstitial() const { return ads->InterstitialKey; }

    // The record as the store holds it.
    bingo::GameData Stored() const {
        bingo::GameData data;
        // Parses the saved text afresh, so a counter that was raised in memory but not saved shows
        // its old value here. A record that can't be read fails the test, yet the function still
        // returns the data object.
        EXPECT_TRUE(engine::json::Read(StoredRecord(), data));
        return data;
    }
    // The analytics events sent with `token`, as (user_id, count) pairs of their parameters.
    std::vector<engine::AttributionService::Params> Sent(const std::string& token) const {
        std::vector<engine::AttributionService::Params> out;
        // Keeps the order of sending, so index 2 of the result is the third event with that token.
        for (const auto& e : attribution.Events())
            if (e.token == token) out.push_back(e.params);
        return out;
    }
    bool TipShowing() const { return ui->MessageTip->ActiveSelf(); }
    std::string TipText() const { return ui->MessageTip->GetComponentInChildren<engine::Text>()->text; }

    // A music player the platform paused while the ad played.
    engine::SoundPlayer* PausedMusic() {
        // Playing has to come before pausing: the music's player exists only once the music has
        // started, and a pause without it just logs an error.
        music->PlayBackgroundMusic();
        music->PauseBackgroundMusic(true);
        return music->BackgroundMusic();
    }

    ScriptedAdNetwork network;
    std::unique_ptr<engine::AudioSystem> audio;
    std::unique_ptr<engine::Input> input;
    std::unique_ptr<bingo::AudioManager> music;
    std::unique_ptr<AdsManager> ads;
    // Both hooks are empty by default and then skipped. Once set, a hook runs in every following
    // frame until the test clears it.
    std::function<void()> duringFrame;
    std::function<void()> beforeEndOfFrame;

private:
    engine::VirtualFramePacer _pacer;
};

// --- start-up and loading

TEST_F(AdsManagerTest, StartUpGivesTheAppKeyFirstAndLoadsBothUnitsOnceTheServiceIsInitialised) {
    // The fixture's constructor has already called Start, so these checks see the state before the
    // first frame.
    EXPECT_TRUE(network.initializeCalled);
    EXPECT_TRUE(network.appKeySetBeforeInitialize);
    EXPECT_FALSE(network.appKey_.empty());
    EXPECT_EQ(network.appKey_, ads->MediationAppKey);
    EXPECT_TRUE(network.Loads().empty()) << "nothing may load before the service is initialised";

    Boot();
    const auto loads = network.Loads();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].format, AdFormat::Rewarded);
    EXPECT_EQ(loads[0].unitId, Rewarded());
    EXPECT_EQ(loads[1].format, AdFormat::Interstitial);
    EXPECT_EQ(loads[1].unitId, Interstitial());
    EXPECT_NE(Rewarded(), Interstitial());
    // With the async setting left alone, the load calls must come from the test's own thread,
    // which plays the main thread here.
    for (const auto& l : loads) EXPECT_EQ(l.thread, std::this_thread::get_id()) << "loads are issued directly";
}

TEST_F(AdsManagerTest, WithAsyncLoadingOnlyTheLoadRequestLeavesTheMainThread) {
    // Setting the switch after Start is still early enough, because the loads are only issued in
    // the first frame.
    game->GameData.IsAsyncAdsLoading = true;
    Boot();
    EXPECT_TRUE(ads->Rewarded.IsAsyncLoading());
    // Wait for the two background requests to reach the network.
    for (int i = 0; i < 5000 && network.Loads().size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The wait above uses real time, since background threads don't follow the virtual clock. It
    // gives up after 5000 sleeps of 1 ms, so a lost request fails the size check below instead of
    // hanging the run.
    const auto loads = network.Loads();
    ASSERT_EQ(loads.size(), 2u);
    for (const auto& l : loads) EXPECT_NE(l.thread, std::this_thread::get_id());

    // The answer still arrives on the main thread and reaches the game as usual.
    engine::LogCapture log;
    network.AnswerLoad(AdFormat::Rewarded, Rewarded(), true);
    Frame();
    EXPECT_TRUE(log.Contains("OnRewardedAdLoadedEvent(" + Rewarded() + ")"));
    EXPECT_TRUE(ads->Rewarded.IsReady());
}

TEST_F(AdsManagerTest, LoadedAdsAreLoggedWithTheirUnitId) {
    Boot();
    engine::LogCapture log;
    network.AnswerLoad(AdFormat::Rewarded, Rewarded(), true);
    network.AnswerLoad(AdFormat::Interstitial, Interstitial(), true);
    Frame();
    EXPECT_EQ(log.Count("OnRewardedAdLoadedEvent(" + Rewarded() + ")"), 1);
    EXPECT_EQ(log.Count("OnInterstitialLoadedEvent(" + Interstitial() + ")"), 1);
}

// One row per ad format. The two log lines differ in shape: the rewarded one ends with the error
// code, as in \", 204)\", while the interstitial one closes right after the unit id.
struct RetryCase {
    AdFormat format;
    const char* logPrefix;
    bool logsCode;
};
// GoogleTest finds this overload by argument type and prints the format's name for a failing case,
// where it would otherwise dump the struct's bytes.
void PrintTo(const RetryCase& c, std::ostream* os) { *os << engine::AdFormatName(c.format); }

class AdsRetryTest : public AdsManagerTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(AdsRetryTest, AFailedLoadIsLoggedAndAskedAgainAfterOneAndAHalfSecondsForAsLongAsItFails) {
    const RetryCase c = GetParam();
    Boot();
    const std::string id = c.format == AdFormat::Rewarded ? Rewarded() : Interstitial();
    engine::LogCapture log;
    for (int attempt = 1; attempt <= 4; ++attempt) {
        // Boot issued the first load, so attempt n starts with exactly n loads on record, and the
        // fourth failure leads to the fifth load.
        ASSERT_EQ(network.LoadCount(c.format), attempt);
        network.AnswerLoad(c.format, id, false, 204);
        Frame();
        // The frame above delivers the failure and starts the wait. After 84 more frames nothing
        // may have been asked; another 6 make 90 frames, which is 1.5 s, and the new load must be
        // there. The delay is the same on each of the four attempts, so it doesn't grow with
        // repeated failures.
        Seconds(1.4);
        EXPECT_EQ(network.LoadCount(c.format), attempt) << "asked again too early, attempt " << attempt;
        Seconds(0.1);
        EXPECT_EQ(network.LoadCount(c.format), attempt + 1) << "not asked again, attempt " << attempt;
    }
    const std::string line = c.logsCode ? std::string(c.logPrefix) + id + ", 204)" : std::string(c.logPrefix) + id + ")";
    EXPECT_EQ(log.Count(line), 4);
    // One load is the unit's own from Boot. A higher count would mean that a failure of one format
    // also restarts the other.
    EXPECT_EQ(network.LoadCount(c.format == AdFormat::Rewarded ? AdFormat::Interstitial : AdFormat::Rewarded), 1)
        << "the other unit is left alone";
}

INSTANTIATE_TEST_SUITE_P(BothFormats, AdsRetryTest,
                         ::testing::Values(RetryCase{AdFormat::Rewarded, "OnRewardedAdFailedEvent(", true},
                                           RetryCase{AdFormat::Interstitial, "OnInterstitialFailedEvent(", false}));

// --- rewarded requests

TEST_F(AdsManagerTest, ARewardedAdReadyAtOnceIsCountedShownAndPaysAtTheEndOfTheFrameItClosedIn) {
    BootReady();
    engine::SoundPlayer* musicPlayer = PausedMusic();
    int paid = 0;
    ads->ShowRewarded([&] { ++paid; });

    ASSERT_EQ(network.shows.size(), 1u);
    EXPECT_EQ(network.shows[0].unitId, Rewarded());
    // Two counters move at different moments. CashoutTasksVideos rises with the request itself,
    // while TotalRewardedAdViewed waits for the network's report that the ad is on screen, which
    // arrives in the next frame.
    EXPECT_EQ(Stored().CashoutTasksVideos, 1);
    EXPECT_EQ(Stored().TotalRewardedAdViewed, 0) << "counted once it is on screen";
    Frame();
    EXPECT_EQ(Stored().TotalRewardedAdViewed, 1);
    const auto sent = Sent(analytics->TotalRewardedViewedEvent);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 2u);
    EXPECT_EQ(sent[0][0].first, "user_id");
    EXPECT_EQ(sent[0][1], (std::pair<std::string, std::string>{"count", "1"}));
    EXPECT_FALSE(TipShowing());

    Seconds(3);  // the video plays
    EXPECT_EQ(paid, 0);

    network.Close(AdFormat::Rewarded, Rewarded(), true);
    // Starts at -1 so that the later check for 0 proves two things: the hook ran, and the reward
    // had not been paid by then.
    int paidBeforeEndOfFrame = -1;
    beforeEndOfFrame = [&] { paidBeforeEndOfFrame = paid; };
    Frame();
    EXPECT_EQ(paidBeforeEndOfFrame, 0) << "the callback waits for the end of the frame";
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(musicPlayer->IsPlaying()) << "the music resumes after the ad";
    EXPECT_FALSE(ads->IsCanGetReward());
    // Boot's load is the first and the one started on hiding is the second, so an ad can be ready
    // for the next request.
    EXPECT_EQ(network.LoadCount(AdFormat::Rewarded), 2) << "the next ad is loaded when this one hides";

    beforeEndOfFrame = nullptr;
    Seconds(1);
    // A further second of frames would bring out a callback that was kept after its delivery and
    // run again.
    EXPECT_EQ(paid, 1) << "a reward pays once";
}

TEST_F(AdsManagerTest, EveryRewardedRequestCountsAVideoAndEveryShownAtOnceRaisesTheRunningTotal) {
    BootReady();
    for (int i = 1; i <= 3; ++i) {
        // Each show uses up the ad, so the unit has to be made ready again before the next
        // request. In the first round this only repeats what BootReady did.
        network.SetReady(AdFormat::Rewarded, Rewarded());
        ads->ShowRewarded([] {});
        // Closing without a frame in between puts the display, the reward and the hide into the
        // same frame. The view must still be counted and the request paid, in that order of
        // events.
        network.Close(AdFormat::Rewarded, Rewarded(), true);
        Frame();
    }
    EXPECT_EQ(Stored().CashoutTasksVideos, 3);
    EXPECT_EQ(Stored().TotalRewardedAdViewed, 3);
    const auto sent = Sent(analytics->TotalRewardedViewedEvent);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2][1].second, "3");
}

// One row per moment at which an ad turns up, with the readiness test expected to find it.
struct WaitCase {
    double readyAfter;  // seconds after the request; negative: never
    int shownAtSecond;  // the check that finds it; 0: never shown
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << "ready after " << c.readyAfter << " s"; }

class RewardedWaitTest : public AdsManagerTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RewardedWaitTest, WhileNoAdIsReadyTheWaitTipStaysUpAndReadinessIsTestedOnceASecondSixTimes) {
    const WaitCase c = GetParam();
    Boot();
    int paid = 0, refused = 0;
    ads->ShowRewarded([&] { ++paid; }, [&] { ++refused; });
    // The tip and the video count are checked before any frame runs, so both must happen inside
    // the ShowRewarded call and not at the first readiness test.
    EXPECT_TRUE(TipShowing());
    EXPECT_EQ(TipText(), "Wait...");
    EXPECT_EQ(Stored().CashoutTasksVideos, 1);

    const int frameRate = time.EffectiveFrameRate();
    // Turns the delay into a frame number. The loop below counts from 1, so -1 never matches and
    // the ad never comes.
    const int readyFrame = c.readyAfter < 0 ? -1 : static_cast<int>(std::lround(c.readyAfter * frameRate));
    int shownAt = 0;
    // Eight seconds outlast the sixth and last test at 6 s. For an ad ready after 1.5 s, at 60
    // frames a second: it is ready in frame 90, the test in frame 60 misses it and the one in
    // frame 120 shows it, so shownAt is 120. An ad ready after 6.5 s arrives in frame 390, past
    // the last test in frame 360.
    for (int f = 1; f <= 8 * frameRate; ++f) {
        if (f == readyFrame) network.SetReady(AdFormat::Rewarded, Rewarded());
        Frame();
        // Keeps only the first frame with a show. Zero can mean \"not shown\" because frames are
        // numbered from 1.
        if (!shownAt && !network.shows.empty()) shownAt = f;
    }
    if (c.shownAtSecond == 0) {
        EXPECT_EQ(shownAt, 0) << "an ad that comes after the sixth test is not shown";
    } else {
        EXPECT_EQ(shownAt, c.shownAtSecond * frameRate) << "shown at the first test after it became ready";
    }
    EXPECT_FALSE(TipShowing()) << "the tip goes when the wait ends";
    EXPECT_EQ(Stored().CashoutTasksVideos, 1);
    // One number serves all the checks below: the views counted, the events sent and the payments
    // equal it, and the refusals are 1 minus it, so a request gets exactly one kind of answer.
    const int shown = c.shownAtSecond == 0 ? 0 : 1;
    EXPECT_EQ(Stored().TotalRewardedAdViewed, shown) << "an ad shown after the wait counts like any other";
    EXPECT_EQ(Sent(analytics->TotalRewardedViewedEvent).size(), static_cast<std::size_t>(shown));

    // The request pays when its ad was shown and watched; a request no ad came for is refused.
    if (!network.shows.empty()) network.Close(AdFormat::Rewarded, Rewarded(), true);
    Frame();
    Seconds(1);
    EXPECT_EQ(paid, shown);
    EXPECT_EQ(refused, 1 - shown);
}

// The delays lie half a second away from the tests, so no case depends on what happens when
// readiness and a test fall in the same frame. 5.5 s and 6.5 s sit on either side of the last
// test.
INSTANTIATE_TEST_SUITE_P(ReadyAfter, RewardedWaitTest,
                         ::testing::Values(WaitCase{0.5, 1}, WaitCase{1.5, 2}, WaitCase{5.5, 6}, WaitCase{6.5, 0},
                                           WaitCase{-1, 0}));

TEST_F(AdsManagerTest, ARewardedAdClosedEarlyResumesTheMusicButDoesNotPay) {
    BootReady();
    engine::SoundPlayer* musicPlayer = PausedMusic();
    int paid = 0;
    ads->ShowRewarded([&] { ++paid; });
    Seconds(2);
    // The false closes the ad without a reward. The music and the next load depend on the hide
    // alone, while the payment needs the reward as well.
    network.Close(AdFormat::Rewarded, Rewarded(), false);
    Frame();
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(musicPlayer->IsPlaying());
    EXPECT_EQ(network.LoadCount(AdFormat::Rewarded), 2);
}

TEST_F(AdsManagerTest, ARewardedAdThatFailsToDisplayIsLoggedReloadedAndDoesNotPay) {
    BootReady();
    network.failDisplay = true;
    engine::LogCapture log;
    int paid = 0;
    ads->ShowRewarded([&] { ++paid; });
    Frame();
    EXPECT_EQ(log.Count("OnRewardedAdFailedToDisplayEvent(" + Rewarded() + ", -4205)"), 1);
    // Checked in the frame that reports the failure: unlike a failed load, a failed display
    // doesn't wait 1.5 s before the next load.
    EXPECT_EQ(network.LoadCount(AdFormat::Rewarded), 2) << "a new load starts at once";
    Seconds(2);
    EXPECT_EQ(paid, 0);
}

// The reward flag belongs to the manager and not to a single request. The first hide makes a
// delivery without the flag, so the first request ends unpaid; the reward that follows sets the
// flag with no delivery left to use it. The second request's delivery then finds it set, pays and
// clears it.
TEST_F(AdsManagerTest, AStaleRewardFlagPaysTheNextRewardedRequestEvenIfThatAdIsClosedEarly) {
    BootReady();
    int first = 0, second = 0;
    ads->ShowRewarded([&] { ++first; });
    // The service reports the hide first and the reward only a frame later.
    network.Close(AdFormat::Rewarded, Rewarded(), false);
    Frame();
    network.Reward(AdFormat::Rewarded, Rewarded());
    Frame();
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(ads->IsCanGetReward()) << "the late reward stays until a delivery uses it";

    network.SetReady(AdFormat::Rewarded, Rewarded());
    ads->ShowRewarded([&] { ++second; });
    network.Close(AdFormat::Rewarded, Rewarded(), false);
    Frame();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(ads->IsCanGetReward());
}

// --- interstitial requests

TEST_F(AdsManagerTest, AnInterstitialThatIsNotReadyLetsTheCallerGoOnAtTheEndOfTheFrameWithNothingCounted) {
    Boot();
    int done = 0;
    // Stays at -1 until the hook stores the count of the first frame, so a 0 afterwards shows that
    // the caller had not been answered before the end of that frame.
    int doneBeforeEndOfFrame = -1;
    // The request is made in mid-frame, because the answer is expected at the end of the very
    // frame that asked.
    duringFrame = [&] {
        ads->ShowInterstitial([&] { ++done; });
        duringFrame = nullptr;
    };
    beforeEndOfFrame = [&] {
        if (doneBeforeEndOfFrame < 0) doneBeforeEndOfFrame = done;
    };
    Frame();
    EXPECT_EQ(doneBeforeEndOfFrame, 0);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(network.shows.empty());
    EXPECT_EQ(Stored().TotalInterstitialAdViewed, 0);
    EXPECT_EQ(Stored().CashoutTasksVideos, 0);
    EXPECT_TRUE(Sent(analytics->TotalInterstitialViewedEvent).empty());
}

TEST_F(AdsManagerTest, AShownInterstitialIsCountedAndTheCallerGoesOnWhenItCloses) {
    BootReady();
    engine::SoundPlayer* musicPlayer = PausedMusic();
    int done = 0;
    ads->ShowInterstitial([&] { ++done; });
    ASSERT_EQ(network.shows.size(), 1u);
    EXPECT_EQ(network.shows[0].format, AdFormat::Interstitial);
    Frame();
    EXPECT_EQ(Stored().TotalInterstitialAdViewed, 1);
    auto sent = Sent(analytics->TotalInterstitialViewedEvent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0].first, "user_id");
    EXPECT_EQ(sent[0][1], (std::pair<std::string, std::string>{"count", "1"}));

    Seconds(1);
    // With an ad on screen the callback is held until the hide, unlike the request with no ad
    // ready, which is answered in the same frame.
    EXPECT_EQ(done, 0) << "the caller waits while the ad plays";
    network.Close(AdFormat::Interstitial, Interstitial(), false);
    Frame();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(musicPlayer->IsPlaying());
    EXPECT_EQ(network.LoadCount(AdFormat::Interstitial), 2);

    network.SetReady(AdFormat::Interstitial, Interstitial());
    ads->ShowInterstitial([] {});
    Frame();
    sent = Sent(analytics->TotalInterstitialViewedEvent);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1][1].second, "2");
    EXPECT_EQ(Stored().TotalInterstitialAdViewed, 2);
}

// An interstitial promises nothing, so its callback means only \"carry on\" and runs after a
// failed display too. The counter and the event depend on the display, so both stay untouched.
TEST_F(AdsManagerTest, AnInterstitialThatFailsToDisplayIsLoggedReloadedAndStillLetsTheCallerGoOn) {
    BootReady();
    network.failDisplay = true;
    engine::LogCapture log;
    int done = 0;
    ads->ShowInterstitial([&] { ++done; });
    Frame();
    EXPECT_EQ(log.Count("InterstitialFailedToDisplayEvent(" + Interstitial() + ", -4205)"), 1);
    EXPECT_EQ(network.LoadCount(AdFormat::Interstitial), 2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Stored().TotalInterstitialAdViewed, 0) << "an ad that never showed is not counted";
    EXPECT_TRUE(Sent(analytics->TotalInterstitialViewedEvent).empty());
}

// Three requests overlap here. The first rewarded one holds the screen, the second is refused
// through its own callback without touching the first, and the interstitial goes on without a
// show, which leaves one show on record. Once the first ad has closed, a new interstitial runs its
// normal course.
TEST_F(AdsManagerTest, EveryRequestIsAnsweredOnceEvenWhenAnotherOfItsFormatIsStillPending) {
    BootReady();
    int granted = 0, refused = 0, secondRefused = 0, firstDone = 0, secondDone = 0;
    ads->ShowRewarded([&] { ++granted; }, [&] { ++refused; });
    ads->ShowRewarded([] { ADD_FAILURE() << "a second request while one is pending pays nothing"; },
                      [&] { ++secondRefused; });
    ads->ShowInterstitial([&] { ++firstDone; });  // another ad covers the screen: goes on at once
    Frame();
    EXPECT_EQ(secondRefused, 1);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(network.shows.size(), 1u);

    network.Close(AdFormat::Rewarded, Rewarded(), true);
    Frame();
    network.SetReady(AdFormat::Interstitial, Interstitial());
    ads->ShowInterstitial([&] { ++secondDone; });
    network.Close(AdFormat::Interstitial, Interstitial(), false);
    Frame();
    // Two more seconds of frames, so that a late second answer to one of the requests would raise
    // its counter above 1.
    Seconds(2);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(secondRefused, 1);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone, 1);
}

// The two ways in which a rewarded request can end without a reward although an ad was ready.
struct RefusalCase {
    const char* name;
    bool failDisplay;  // otherwise the ad is closed before its reward
};

class RewardedRefusalTest : public AdsManagerTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RewardedRefusalTest, AnUnwatchedRewardedAdAnswersNoOnceAndCountsOnlyWhenItShowed) {
    const RefusalCase c = GetParam();
    BootReady();
    network.failDisplay = c.failDisplay;
    int granted = 0, refused = 0;
    ads->ShowRewarded([&] { ++granted; }, [&] { ++refused; });
    // This frame lets the network report the display or its failure before the close. That is why
    // the ad closed early still counts as one view and the failed one as none.
    Frame();
    if (!c.failDisplay) network.Close(AdFormat::Rewarded, Rewarded(), false);
    Frame();
    Seconds(2);
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(ads->IsRewardedPending());
    EXPECT_EQ(Stored().TotalRewardedAdViewed, c.failDisplay ? 0 : 1);
}

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Refusals, RewardedRefusalTest,
                         ::testing::Values(RefusalCase{"FailedToDisplay", true}, RefusalCase{"ClosedEarly", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, AdCountersStopAtTheTopOfTheirRangeInsteadOfWrapping) {
    BootReady();
    // One more than the largest int would overflow, which is undefined for signed numbers in C++.
    // Each counter therefore has to stay at the top value when a request or a view would raise it.
    constexpr int kTop = std::numeric_limits<int>::max();
    game->GameData.TotalRewardedAdViewed = kTop;
    game->GameData.TotalInterstitialAdViewed = kTop;
    game->GameData.CashoutTasksVideos = kTop;
    ads->ShowRewarded([] {});
    network.Close(AdFormat::Rewarded, Rewarded(), true);
    Frame();
    ads->ShowInterstitial([] {});
    network.Close(AdFormat::Interstitial, Interstitial(), false);
    Frame();
    EXPECT_EQ(Stored().TotalRewardedAdViewed, kTop);
    EXPECT_EQ(Stored().TotalInterstitialAdViewed, kTop);
    EXPECT_EQ(Stored().CashoutTasksVideos, kTop);
}

// --- the shared delivery

TEST_F(AdsManagerTest, DeliveriesOfBothFormatsInOneFrameAreEachAnsweredAtItsEnd) {
    Boot();
    int interstitialDone = 0, rewardedPaid = 0;
    // Boot makes no ad ready, so this request stays in its wait and keeps the callback that the
    // delivery below will use.
    ads->ShowRewarded([&] { ++rewardedPaid; });  // waits for an ad; sets the callback
    // Sets the reward flag by hand. Without it the rewarded delivery would have nothing to pay
    // for.
    ads->MarkGetReward();

    duringFrame = [&] {
        // No interstitial is ready, so this call schedules a delivery for the end of the frame.
        // The rewarded callback is then invoked while that delivery is pending and has to join it
        // without replacing it.
        ads->ShowInterstitial([&] { ++interstitialDone; });
        EXPECT_TRUE(ads->IsDeliveryPending());
        ads->InvokeRewardedCallback();
        duringFrame = nullptr;
    };
    Frame();
    EXPECT_EQ(interstitialDone, 1);
    EXPECT_EQ(rewardedPaid, 1);
    EXPECT_FALSE(ads->IsDeliveryPending());
    EXPECT_FALSE(ads->IsCanGetReward());
    // Seven seconds go past the sixth readiness test, the point at which a wait that was still
    // running would end and answer again.
    Seconds(7);
    EXPECT_FALSE(TipShowing()) << "the wait ended with its answer";
    EXPECT_EQ(rewardedPaid, 1) << "the wait never answers a second time";
}

// --- the stand-in ad screens

TEST_F(AdsManagerTest, TheStandInRewardedVideoCannotBeClosedInItsFirstFiveSecondsAndThenPays) {
    ui->RegisterPanel(UIPanelID::DebugRewardedAd, true, &bingo::DebugRewardedAdPanel::Template);
    Boot();
    int paid = 0;
    ads->ShowRewarded([&] { ++paid; });  // no ad ready: the callback waits
    ui->ShowPanel(UIPanelID::DebugRewardedAd);
    auto* panel = dynamic_cast<bingo::DebugRewardedAdPanel*>(ui->GetPanel(UIPanelID::DebugRewardedAd));
    ASSERT_NE(panel, nullptr);
    engine::Node* close = ui->GetPanel(UIPanelID::DebugRewardedAd)->GetNode()->FindPath("CloseButton");
    ASSERT_NE(close, nullptr);

    std::vector<std::string> texts;
    // Each round is one second: 1 frame plus 59. The text is read after the first frame of the
    // second and the button is tapped right then, so the taps come near 0, 1, 2, 3 and 4 s and
    // each must leave the panel open.
    for (int second = 0; second < 5; ++second) {
        Frame();
        texts.push_back(panel->TimerText->text);
        input->TapNode(close);
        Seconds(1.0 - 1.0 / 60);
        EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::DebugRewardedAd)) << "closed after " << second << " s";
    }
    // The first frame after five full seconds brings the text to \"0S\", and from here on the
    // close button works.
    Frame();
    texts.push_back(panel->TimerText->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"5S", "4S", "3S", "2S", "1S", "0S"}));
    EXPECT_EQ(paid, 0);

    // The extra second after the tap leaves time for the panel to go and the delivery to run. No
    // network ad was shown, so the payment comes from closing the panel.
    EXPECT_TRUE(input->TapNode(close));
    Seconds(1);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::DebugRewardedAd));
    EXPECT_EQ(paid, 1);
}

TEST_F(AdsManagerTest, TheStandInInterstitialClosesAtOnceAndLetsTheWaitingCallerGoOnOnce) {
    ui->RegisterPanel(UIPanelID::DebugInterstitialAd, true, &bingo::DebugInterstitialAdPanel::Template);
    BootReady();
    int done = 0;
    ads->ShowInterstitial([&] { ++done; });
    Frame();
    ASSERT_EQ(done, 0);  // the ad is on screen
    ui->ShowPanel(UIPanelID::DebugInterstitialAd);
    Frame();
    EXPECT_TRUE(input->TapNode(ui->GetPanel(UIPanelID::DebugInterstitialAd)->GetNode()->FindPath("CloseButton")));
    Seconds(1);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::DebugInterstitialAd));
    EXPECT_EQ(done, 1);
    network.Close(AdFormat::Interstitial, Interstitial(), false);
    Seconds(1);
    EXPECT_EQ(done, 1) << "the caller goes on once";
}

}  // namespace
