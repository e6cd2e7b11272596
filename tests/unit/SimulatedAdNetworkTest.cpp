// The simulated ad network on virtual time: its policies, the timing of loads and ads,
// events raised only from Update, the cover that takes every touch, and the close
// button of the desktop window.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "VirtualFrames.h"
#include "engine/AdOverlay.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SimulatedAdNetwork.h"

using engine::AdFormat;
using engine::AdPolicy;

namespace {

// --- the --ads text

struct PolicyCase {
    // The policy text, also printed with a failure so the broken row can be told from the others.
    const char* text;
    AdPolicy::Kind kind;
    // Stays 0 for every kind but Late, since only "late:" carries a number.
    double lateSeconds;
};

// Each text is parsed, compared with its kind and delay, then written back and parsed again. The
// written form may differ from the input, so the check compares policies and not strings.
TEST(AdPolicyTest, EveryPolicyTextReadsAsItsKind) {
    const PolicyCase cases[] = {
        {"fill", AdPolicy::Kind::Fill, 0},           {"nofill", AdPolicy::Kind::NoFill, 0},
        {"late:3", AdPolicy::Kind::Late, 3},         {"late:0.5", AdPolicy::Kind::Late, 0.5},
        {"late:0", AdPolicy::Kind::Late, 0},         {"fail-display", AdPolicy::Kind::FailDisplay, 0},
        {"early-close", AdPolicy::Kind::EarlyClose, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const AdPolicy p = engine::ParseAdPolicy(c.text);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_DOUBLE_EQ(p.lateSeconds, c.lateSeconds);
        EXPECT_EQ(engine::ParseAdPolicy(engine::ToString(p)), p) << "written back: " << engine::ToString(p);
    }
}

// Matching is exact: case, a trailing space, a missing number, a sign, an exponent, a unit or a
// second dot each make the parser throw. A misspelt policy therefore never falls back to a
// default.
TEST(AdPolicyTest, AnyOtherTextIsRefused) {
    for (const char* bad : {"", "Fill", "fill ", "no-fill", "late", "late:", "late:-1", "late:abc", "late:3s",
                            "late:1e3", "late:inf", "late:nan", "late:.", "late:1.2.3", "early", "late:+2"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(engine::ParseAdPolicy(bad), std::invalid_argument);
    }
}

// --- the network on virtual time

class SimulatedAdNetworkTest : public ::testing::Test {
public:
    // What a listener saw, with the frame it saw it in.
    struct Seen {
        std::string what;
        int64_t frame;
        // Lets whole event lists be compared at once, so a wrong text, a wrong frame, an extra
        // event or a wrong order all fail the same check.
        bool operator==(const Seen&) const = default;
    };

    // Wires the fixture into the engine's context and the virtual clock. The network itself is
    // made later, by Make or by the test.
    SimulatedAdNetworkTest() {
        engine::Ctx().scene = &scene;
        engine::Ctx().input = &input;
        // Runs once per virtual frame. The null check covers frames stepped before a network
        // exists, and the network updates ahead of the behaviours, so they run after the events of
        // that same frame.
        frames.onFrame = [this] {
            if (network) network->Update();
            scene.UpdateBehaviours();
        };
        frames.onRender = [this] { scene.UpdateLayout(); };
    }
    // Drops the network while every other member is still alive. Left to member order, the event
    // list its handlers write to would be destroyed before it.
    ~SimulatedAdNetworkTest() override { network.reset(); }

    // A network with every event recorded; initialised and settled.
    engine::SimulatedAdNetwork& Make(AdPolicy policy, bool headless = true) {
        // Replaces the network of an earlier case, so a test can loop over policies without loads
        // or ads carried over. The old one is destroyed only after the new one is built.
        network = std::make_unique<engine::SimulatedAdNetwork>(policy, headless);
        for (AdFormat f : {AdFormat::Rewarded, AdFormat::Interstitial}) {
            // Both formats write into one list, so the prefix is what tells their events apart:
            // "R.loaded u" against "I.loaded u".
            const std::string p = f == AdFormat::Rewarded ? "R." : "I.";
            auto& e = network->Events(f);
            e.onLoaded += [this, p](const std::string& id) { Record(p + "loaded " + id); };
            e.onLoadFailed += [this, p](const std::string& id, int code) {
                Record(p + "load-failed " + id + " " + std::to_string(code));
            };
            e.onFailedToDisplay += [this, p](const std::string& id, int code) {
                Record(p + "failed-to-display " + id + " " + std::to_string(code));
            };
            e.onDisplayed += [this, p](const std::string& id) { Record(p + "displayed " + id); };
            e.onClicked += [this, p](const std::string& id) { Record(p + "clicked " + id); };
            e.onHidden += [this, p](const std::string& id) { Record(p + "hidden " + id); };
            e.onRewardReceived += [this, p](const std::string& id, const engine::AdReward& r) {
                Record(p + "reward " + id + " " + r.label + " " + std::to_string(r.amount));
            };
        }
        network->onInitialized += [this] { Record("initialized"); };
        network->SetAppKey("app-key");
        network->Initialize();
        // Half a second is enough for the initialisation to be reported. The list is then emptied,
        // so tests count only the events they cause themselves.
        frames.StepSeconds(0.5);
        seen.clear();
        return *network;
    }
    void Record(std::string what) { seen.push_back({std::move(what), frames.time.frameCount}); }
    int64_t Frame() const { return frames.time.frameCount; }
    // True if an event's text begins with the prefix, so "R.hidden" matches "R.hidden u". Used to
    // show that something has not happened yet without pinning down the whole list.
    bool SawAny(const std::string& prefix) const {
        for (const auto& s : seen)
            if (s.what.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // A loaded ad of the format's unit "u".
    void LoadAd(AdFormat format) {
        network->Load(format, "u");
        frames.StepSeconds(1);
        ASSERT_TRUE(network->IsReady(format, "u"));
        seen.clear();
    }
    // A button filling the screen under everything, counting its taps.
    engine::Node* GameButton(int& taps) {
        engine::Node* n = scene.Canvas()->AddChild("GameButton");
        n->Stretch();
        n->AddComponent<engine::Image>();
        n->AddComponent<engine::Button>()->onClick += [&taps] { ++taps; };
        return n;
    }

    VirtualFrames frames;
    engine::Scene scene;
    // Built from the scene, so it must stay declared after it.
    engine::Input input{scene};
    std::unique_ptr<engine::SimulatedAdNetwork> network;
    std::vector<Seen> seen;
};

TEST_F(SimulatedAdNetworkTest, InitialisationIsReportedOnceFromALaterUpdate) {
    // Made by hand because Make would already have used up the one report this test is about.
    network = std::make_unique<engine::SimulatedAdNetwork>(AdPolicy{}, true);
    int initialized = 0;
    network->onInitialized += [&] { ++initialized; };
    network->Initialize();
    // The second call must not bring a second report; the count is still 1 two seconds later.
    network->Initialize();
    EXPECT_EQ(initialized, 0);
    frames.StepSeconds(2);
    EXPECT_EQ(initialized, 1);
    EXPECT_TRUE(network->IsInitialized());
}

// The answer goes from infinity (nothing to do) to 0 (work at the next Update) or to the seconds
// left, which lets a loop sleep exactly as long as it may.
TEST_F(SimulatedAdNetworkTest, TellsTheLoopWhenItsNextAnswerIsDue) {
    Make(AdPolicy{});
    EXPECT_EQ(network->SecondsUntilDue(), std::numeric_limits<double>::infinity()) << "nothing pending";
    network->Load(AdFormat::Rewarded, "u");
    EXPECT_EQ(network->SecondsUntilDue(), 0) << "a request waits for the next Update";
    frames.Step();
    // The half second runs from the Update that picked the request up, not from the call to Load;
    // otherwise one frame would already be missing here.
    EXPECT_NEAR(network->SecondsUntilDue(), 0.5, 1e-6) << "the load's answer";
    frames.StepSeconds(0.25);
    EXPECT_NEAR(network->SecondsUntilDue(), 0.25, 1e-6);
    // 0.25 + 0.3 = 0.55 seconds since that Update, just past the 0.5 the load takes.
    frames.StepSeconds(0.3);
    ASSERT_TRUE(network->IsReady(AdFormat::Rewarded, "u"));
    EXPECT_EQ(network->SecondsUntilDue(), std::numeric_limits<double>::infinity());
    network->Show(AdFormat::Rewarded, "u");
    EXPECT_EQ(network->SecondsUntilDue(), 0) << "an ad on screen plays frame by frame";
    // A request made on another thread wakes a resting window loop.
    std::thread([this] { network->Load(AdFormat::Interstitial, "v"); }).join();
    EXPECT_EQ(network->SecondsUntilDue(), 0);
}

struct LoadCase {
    const char* policy;
    // Together with the next field this brackets the answer: nothing may have come by the first
    // time, and exactly one event by the second.
    double notYet;  // seconds after the request: still loading
    double by;      // seconds after the request: answered
    const char* answer;
};

TEST_F(SimulatedAdNetworkTest, LoadsAnswerAfterThePolicysLatencyAndNeverFromInsideTheRequest) {
    const LoadCase cases[] = {
        {"fill", 0.4, 0.55, "R.loaded u"},
        {"late:3", 2.9, 3.05, "R.loaded u"},
        {"nofill", 0.4, 0.55, "R.load-failed u 204"},
        {"fail-display", 0.4, 0.55, "R.loaded u"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy);
        Make(engine::ParseAdPolicy(c.policy));
        network->Load(AdFormat::Rewarded, "u");
        EXPECT_TRUE(seen.empty()) << "raised from inside Load";
        frames.StepSeconds(c.notYet);
        EXPECT_TRUE(seen.empty());
        EXPECT_FALSE(network->IsReady(AdFormat::Rewarded, "u"));
        // Steps only the remainder: for "late:3" that is 2.9 and then 0.15 seconds, 3.05 in all.
        frames.StepSeconds(c.by - c.notYet);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].what, c.answer);
        // Works for both outcomes because "load-failed" does not contain "loaded".
        EXPECT_EQ(network->IsReady(AdFormat::Rewarded, "u"), std::string(c.answer).find("loaded") != std::string::npos);
        EXPECT_FALSE(network->IsReady(AdFormat::Interstitial, "u")) << "formats keep their own ads";
    }
}

TEST_F(SimulatedAdNetworkTest, AHeadlessRewardedAdPlaysFiveSecondsThenRewardsAndHidesInTheSameFrame) {
    Make(AdPolicy{});
    LoadAd(AdFormat::Rewarded);
    int taps = 0;
    engine::Node* under = GameButton(taps);
    // Frames are counted from here. At 60 frames a second, five seconds put the end of the ad at
    // shownAt + 300.
    const int64_t shownAt = Frame();
    network->Show(AdFormat::Rewarded, "u");
    EXPECT_TRUE(seen.empty()) << "raised from inside Show";
    EXPECT_FALSE(network->IsReady(AdFormat::Rewarded, "u")) << "an ad is shown once";
    EXPECT_TRUE(network->IsShowing());
    ASSERT_NE(network->Overlay(), nullptr);

    frames.Step();
    EXPECT_EQ(seen, (std::vector<Seen>{{"R.displayed u", shownAt + 1}}));
    // The tap is aimed at the game's button but lands on the cover above it. It is not lost: the
    // network reports it as a click at the next Update.
    EXPECT_FALSE(input.TapNode(under)) << "the ad covers the game";
    EXPECT_EQ(taps, 0);
    frames.Step();
    EXPECT_EQ(seen.back().what, "R.clicked u") << "a tap on the cover is a tap on the ad";

    // Two frames have passed, and 4.9 seconds add 294, so this stops at frame 296 of 300. The next
    // 0.2 seconds add 12 and cross the end.
    frames.StepSeconds(4.9);
    EXPECT_FALSE(SawAny("R.hidden"));
    frames.StepSeconds(0.2);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].what, "R.reward u reward 1");
    EXPECT_EQ(seen[3].what, "R.hidden u");
    // Reward comes before hidden and in the same frame, so a listener that acts on hidden already
    // knows whether the player earned it.
    EXPECT_EQ(seen[2].frame, seen[3].frame);
    EXPECT_EQ(seen[3].frame - shownAt, 5 * 60);
    EXPECT_FALSE(network->IsShowing());
    EXPECT_EQ(network->Overlay(), nullptr);

    frames.Step();  // the cover is gone at the end of the frame it was taken down in
    scene.ReapDestroyed();
    EXPECT_EQ(scene.Canvas()->Find("AdOverlay"), nullptr);
    EXPECT_TRUE(input.TapNode(under));
    EXPECT_EQ(taps, 1);
}

TEST_F(SimulatedAdNetworkTest, AHeadlessInterstitialHidesAfterOneSecondWithoutReward) {
    Make(AdPolicy{});
    LoadAd(AdFormat::Interstitial);
    const int64_t shownAt = Frame();
    network->Show(AdFormat::Interstitial, "u");
    // Runs a second past the end, so that a stray reward or a second hidden event would still be
    // caught by the count of two.
    frames.StepSeconds(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].what, "I.displayed u");
    EXPECT_EQ(seen[1], (Seen{"I.hidden u", shownAt + 60}));
}

TEST_F(SimulatedAdNetworkTest, EarlyCloseHidesARewardedAdAfterTwoSecondsWithoutItsReward) {
    Make(engine::ParseAdPolicy("early-close"));
    LoadAd(AdFormat::Rewarded);
    const int64_t shownAt = Frame();
    network->Show(AdFormat::Rewarded, "u");
    // Six seconds go beyond the five of a full ad, so a reward merely delayed to the usual time
    // would show up too.
    frames.StepSeconds(6);
    EXPECT_FALSE(SawAny("R.reward"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], (Seen{"R.hidden u", shownAt + 120}));
}

TEST_F(SimulatedAdNetworkTest, ShowsThatCannotPlayFailToDisplayFromTheNextUpdate) {
    struct ShowCase {
        const char* policy;
        bool loaded;
        const char* answer;
    };
    const ShowCase cases[] = {
        {"fail-display", true, "R.failed-to-display u -4205"},
        {"fill", false, "R.failed-to-display u -24"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy);
        Make(engine::ParseAdPolicy(c.policy));
        // With "fail-display" the load succeeds as usual and only the show fails; the "fill" row
        // shows a unit that was never loaded.
        if (c.loaded) LoadAd(AdFormat::Rewarded);
        network->Show(AdFormat::Rewarded, "u");
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(network->Overlay(), nullptr);
        frames.StepSeconds(6);
        // The event's own frame is put into the expected value, so only the text and the single
        // occurrence are compared. The empty check avoids reading a first element that is not
        // there.
        EXPECT_EQ(seen, (std::vector<Seen>{{c.answer, seen.empty() ? 0 : seen[0].frame}}));
        EXPECT_FALSE(network->IsShowing());
    }

    // Before initialisation nothing loads or shows.
    network = std::make_unique<engine::SimulatedAdNetwork>(AdPolicy{}, true);
    std::vector<int> codes;
    network->rewarded.onLoadFailed += [&](const std::string&, int code) { codes.push_back(code); };
    network->rewarded.onFailedToDisplay += [&](const std::string&, int code) { codes.push_back(code); };
    network->Load(AdFormat::Rewarded, "u");
    network->Show(AdFormat::Rewarded, "u");
    // One Update answers both requests, each through its own event.
    frames.Step();
    EXPECT_EQ(codes, (std::vector<int>{engine::AdError::NotInitialized, engine::AdError::NotInitialized}));
    // An empty unit id is a caller's mistake: it throws at once instead of raising an event, even
    // before initialisation.
    EXPECT_THROW(network->Load(AdFormat::Rewarded, ""), std::invalid_argument);
}

TEST_F(SimulatedAdNetworkTest, InTheWindowARewardedAdClosesOnlyAfterFiveSecondsAndClosingGrantsTheReward) {
    Make(AdPolicy{}, /*headless=*/false);
    LoadAd(AdFormat::Rewarded);
    network->Show(AdFormat::Rewarded, "u");
    // The button exists from the start but is inactive until the five seconds are over, so it can
    // be found now and watched.
    engine::Node* close = network->Overlay()->Root()->Find("CloseButton");
    ASSERT_NE(close, nullptr);
    frames.StepSeconds(4.5);
    EXPECT_FALSE(close->ActiveInHierarchy());
    // Tapped too early on purpose: at 4.9 seconds in all the ad must still be up.
    input.TapNode(close);
    frames.StepSeconds(0.4);
    EXPECT_FALSE(SawAny("R.hidden")) << "no way out before the reward";

    frames.StepSeconds(10);  // the window waits for the player
    EXPECT_FALSE(SawAny("R.hidden"));
    ASSERT_TRUE(close->ActiveInHierarchy());
    EXPECT_TRUE(input.TapNode(close));
    EXPECT_FALSE(SawAny("R.hidden")) << "raised from the tap";
    frames.Step();
    // Displayed, reward and hidden only, so neither the early tap nor the one that closed the ad
    // was reported as a click.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].what, "R.reward u reward 1");
    EXPECT_EQ(seen[2].what, "R.hidden u");
    EXPECT_EQ(seen[1].frame, seen[2].frame);
}

TEST_F(SimulatedAdNetworkTest, InTheWindowAnInterstitialClosesAtOnceAndTapsOnTheAdAreClicks) {
    Make(AdPolicy{}, /*headless=*/false);
    LoadAd(AdFormat::Interstitial);
    network->Show(AdFormat::Interstitial, "u");
    frames.Step();
    engine::Node* cover = network->Overlay()->Root();
    EXPECT_TRUE(input.TapNode(cover));
    frames.Step();
    EXPECT_TRUE(SawAny("I.clicked u"));
    // Works two frames after the show: an interstitial has no waiting time in the window, and
    // closing it earns nothing.
    EXPECT_TRUE(input.TapNode(cover->Find("CloseButton")));
    frames.Step();
    EXPECT_EQ(seen.back().what, "I.hidden u");
    EXPECT_FALSE(SawAny("I.reward"));
}

TEST_F(SimulatedAdNetworkTest, LoadsFromManyThreadsAtOnceAreAllAnsweredOnTheMainThread) {
    Make(AdPolicy{});
    const auto main = std::this_thread::get_id();
    // Needs no lock, because the handler runs from Update on this thread and the loading threads
    // have been joined by then.
    std::vector<std::thread::id> answeredOn;
    network->interstitial.onLoaded += [&](const std::string&) { answeredOn.push_back(std::this_thread::get_id()); };
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([this, t] {
            // 8 threads ask 50 times each, 400 requests for 8 units. Requests for a unit already
            // loading are merged, which leaves 8 answers.
            for (int i = 0; i < 50; ++i) network->Load(AdFormat::Interstitial, "u" + std::to_string(t));
        });
    for (auto& t : threads) t.join();
    frames.StepSeconds(1);
    ASSERT_EQ(answeredOn.size(), 8u) << "one ad per unit, however often it was asked for";
    for (auto id : answeredOn) EXPECT_EQ(id, main);
    for (int t = 0; t < 8; ++t) EXPECT_TRUE(network->IsReady(AdFormat::Interstitial, "u" + std::to_string(t)));
}

}  // namespace
