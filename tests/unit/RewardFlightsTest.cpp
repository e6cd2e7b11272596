// Reward flights: the icon pool, single and sprayed trails, the callback on the first
// landing, an exhausted pool, icon sizes, the "+N" label and the extra-reward fly effect.
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "core/GameConfiguration.h"
#include "core/ui/FlyEffect.h"
#include "core/ui/RewardFlights.h"
#include "engine/Random.h"

using bingo::RewardID;
using engine::Node;
using engine::Vec2;

namespace {

// The fixture gives each test its own canvas, two boxes and a pool of 30 idle icons. GoogleTest
// builds a new instance per test, so flights left in the air by one test can't reach the next.
class RewardFlightsTest : public UiFixture {
public:
    RewardFlightsTest() {
        UseScreens({});
        // A fixed seed makes the random scatter and flight times repeat from run to run, which the
        // tests that compare burst positions depend on.
        engine::Random::SetMasterSeed(7);
        // The two boxes differ in position and size so that tests can tell start from target: the
        // icon travels 600 across and 1400 up, and 100 against 80 shows which box a size came
        // from.
        from = Box("From", {200, 300}, {100, 100});
        to = Box("To", {800, 1700}, {80, 80});
        flights.PrepareTakeRewardEffectPool();
    }

    Node* Box(const char* name, Vec2 world, Vec2 size) {
        Node* n = scene.Canvas()->AddChild(name);
        n->SetSize(size);
        n->SetWorldPosition(world);
        return n;
    }

    // Idle pool icons stay as inactive children of the flight layer, so the active children are
    // exactly the icons in the air. The pointers are borrowed; the layer keeps ownership.
    std::vector<Node*> Flying() const {
        std::vector<Node*> out;
        for (const auto& child : ui->FlightRoot->Children())
            if (child->ActiveSelf()) out.push_back(child.get());
        return out;
    }

    static std::string Icon(RewardID id) { return bingo::GameConfiguration::Instance->GetBalanceItem(id).Icon; }

    // Members are initialised in declaration order, so poolSize and flyTime must stay above
    // flights, which is built from them.
    int poolSize = 30;
    float flyTime = 1.5f;
    bingo::RewardFlights flights{poolSize, flyTime};
    Node* from = nullptr;
    Node* to = nullptr;
};

TEST_F(RewardFlightsTest, ThePoolIsMadeOnceInTheFlightLayer) {
    EXPECT_EQ(flights.PoolCount(), 30);
    EXPECT_EQ(ui->FlightRoot->ChildCount(), 30);
    EXPECT_TRUE(Flying().empty());
    // The constructor has already prepared the pool once, so this second call must leave the 30
    // existing icons alone.
    flights.PrepareTakeRewardEffectPool();
    EXPECT_EQ(ui->FlightRoot->ChildCount(), 30) << "the pool never grows";
}

TEST_F(RewardFlightsTest, OneIconFliesStraightToItsTargetAndTheCallbackRunsOnArrival) {
    int calls = 0;
    int64_t arrived = -1;
    // The start frame is taken before the launch and no frame runs in between, so the difference
    // at the callback is the whole flight.
    const int64_t start = time.frameCount;
    flights.TakeRewardTrail(RewardID::Gold, from, to, 1, 1, 75, [&] {
        ++calls;
        arrived = time.frameCount;
    }, false);
    ASSERT_EQ(Flying().size(), 1u);
    Node* icon = Flying()[0];
    EXPECT_NEAR(icon->WorldPosition().x, 200, 1e-2f);
    EXPECT_NEAR(icon->WorldPosition().y, 300, 1e-2f);
    EXPECT_EQ(icon->GetComponent<engine::Image>()->sprite, Icon(RewardID::Gold));

    Frames(9);  // no spray: already on its way along the straight line
    const Vec2 p = icon->WorldPosition();
    // The cross product of the icon's offset with the start-to-target vector (600, 1400) is zero
    // on the line. That vector is about 1523 long, so a limit of 1000 lets the icon stray roughly
    // 0.66 units sideways.
    const float cross = (p.x - 200) * (1700 - 300) - (p.y - 300) * (800 - 200);
    EXPECT_NEAR(cross / 1000.f, 0, 1.f);
    EXPECT_GT(p.y, 300);

    Seconds(2);
    EXPECT_EQ(calls, 1);
    const double seconds = static_cast<double>(arrived - start) / 60;
    // The accepted window is the 1.5 s flight time plus or minus 0.25 s. The upper bound gets one
    // more frame because an arrival is only seen on a frame boundary.
    EXPECT_GE(seconds, 1.25 - 1e-6);
    EXPECT_LE(seconds, 1.75 + 1.0 / 60);
    EXPECT_TRUE(Flying().empty());
    EXPECT_EQ(flights.PoolCount(), 30);
}

TEST_F(RewardFlightsTest, EightIconsSprayOutPauseThenFlyAndTheCallbackRunsOnce) {
    int calls = 0;
    flights.TakeRewardTrail(RewardID::Cash, from, to, 8, 0.45f, 75, [&] { ++calls; }, true);
    auto icons = Flying();
    ASSERT_EQ(icons.size(), 8u);
    Frames(9);  // 0.15 s: the burst is over
    std::vector<Vec2> burst;
    for (Node* icon : icons) {
        const Vec2 p = icon->WorldPosition();
        EXPECT_LE(std::abs(p.x - 200), 75 + 1e-3f);
        EXPECT_LE(std::abs(p.y - 300), 75 + 1e-3f);
        burst.push_back(p);
    }
    EXPECT_NE(burst[0], burst[1]) << "scattered, not stacked";
    // 9 + 29 = 38 frames is about 0.633 s, one frame short of the 0.65 s at which burst and pause
    // end together. A longer wait here would catch icons already leaving.
    Frames(29);  // inside the 0.5 s pause nothing moves
    for (std::size_t i = 0; i < icons.size(); ++i) EXPECT_EQ(icons[i]->WorldPosition(), burst[i]);
    EXPECT_EQ(calls, 0);

    // 0.65 s of burst and pause plus the longest flight of 1.75 s covers the whole trail even if
    // counted from the launch, so every icon has landed by now.
    Seconds(0.65 + 1.75);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Flying().empty());
    EXPECT_EQ(flights.PoolCount(), 30);
}

TEST_F(RewardFlightsTest, BigRewardsFlyWithThePictureOfTheirBalance) {
    struct Case {
        RewardID id, shown;
    };
    // The first two ids borrow the picture of the plain balance they add to, while Key must keep
    // its own.
    for (Case c : {Case{RewardID::MoreCash, RewardID::Cash}, Case{RewardID::MoreGold, RewardID::Gold},
                   Case{RewardID::Key, RewardID::Key}}) {
        SCOPED_TRACE(std::string(bingo::ToString(c.id)));
        flights.TakeRewardTrail(c.id, from, to, 1, 1, 0, nullptr, false);
        ASSERT_EQ(Flying().size(), 1u);
        EXPECT_EQ(Flying()[0]->GetComponent<engine::Image>()->sprite, Icon(c.shown));
        // Waiting out the flight hides the icon again, so the next case finds exactly one active
        // icon.
        Seconds(2);
    }
}

TEST_F(RewardFlightsTest, IconsTakeTheStartsSizeOrAFixedSquare) {
    struct Case {
        bool useScale;
        float mul;
        Vec2 start, end;
    };
    // With the flag off, the icon stays 32 by 32 whatever the boxes measure. With it on, it starts
    // at the start box's size times the factor, 100 * 0.45 = 45, and grows to the target's full
    // 80; the factor doesn't apply to the end.
    for (Case c : {Case{false, 0.5f, {32, 32}, {32, 32}}, Case{true, 0.45f, {45, 45}, {80, 80}}}) {
        SCOPED_TRACE(c.useScale);
        flights.TakeRewardTrail(RewardID::Gold, from, to, 1, c.mul, 0, nullptr, c.useScale);
        Node* icon = Flying().at(0);
        EXPECT_NEAR(icon->Size().x, c.start.x, 1e-3f);
        EXPECT_NEAR(icon->Size().y, c.start.y, 1e-3f);
        engine::Vec2 last = icon->Size();
        // The size is sampled before each step, so last holds the value from the final frame in
        // which the icon was visible. That is just short of landing, hence the tolerance of 1.5.
        while (icon->ActiveSelf()) {
            last = icon->Size();
            Frames(1);
        }
        EXPECT_NEAR(last.x, c.end.x, 1.5f);
        EXPECT_NEAR(last.y, c.end.y, 1.5f);
    }
}

TEST_F(RewardFlightsTest, AnEmptyPoolSkipsTheTrailButCallsBackAtOnceSoNothingIsLost) {
    int first = 0, second = 0, third = 0;
    // Thirty icons drain the pool completely, which sets up the next two calls.
    flights.TakeRewardTrail(RewardID::Gold, from, to, 30, 1, 75, [&] { ++first; }, false);
    EXPECT_EQ(flights.PoolCount(), 0);
    flights.TakeRewardTrail(RewardID::Cash, from, to, 8, 1, 75, [&] { ++second; }, false);
    EXPECT_EQ(Flying().size(), 30u);
    EXPECT_EQ(second, 1) << "no icon could start: called back at once";
    flights.TakeRewardTrail(RewardID::Cash, from, to, 0, 1, 75, [&] { ++third; }, false);
    EXPECT_EQ(third, 1) << "nothing to fly: called back at once";
    Seconds(3);
    EXPECT_EQ(first, 1);
    // The counts are checked again after all landings, because a trail that called back at once
    // must not do so a second time.
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 1);
    EXPECT_EQ(flights.IconCount(), 30);
    EXPECT_EQ(flights.PoolCount(), 30);
}

TEST_F(RewardFlightsTest, APartlyEmptyPoolFliesWhatItHasAndStillCallsBack) {
    // This takes 28 icons and leaves 2, so the next trail asks for 8 and launches 2. It has no
    // callback, so calls counts the second trail alone.
    flights.TakeRewardTrail(RewardID::Gold, from, to, 28, 1, 75, nullptr, false);
    int calls = 0;
    flights.TakeRewardTrail(RewardID::Cash, from, to, 8, 1, 75, [&] { ++calls; }, false);
    EXPECT_EQ(Flying().size(), 30u);
    Seconds(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(RewardFlightsTest, TheLabelRisesWithItsValueAndRemovesItself) {
    struct Case {
        RewardID id;
        int count;
        const char* text;
    };
    // Gold prints as a whole number, while both cash ids are counted in hundredths: 250 reads
    // +2.50 and 1999 reads +19.99.
    for (Case c : {Case{RewardID::Gold, 5, "+5"}, Case{RewardID::Cash, 250, "+2.50"}, Case{RewardID::MoreCash, 1999, "+19.99"}}) {
        SCOPED_TRACE(c.text);
        Node* spot = Box("Spot", {540, 960}, {300, 120});
        flights.TakeRewardEffect(c.id, spot, c.count);
        ASSERT_EQ(spot->ChildCount(), 1);
        Node* label = spot->Child(0);
        EXPECT_EQ(label->Size(), spot->Size());
        EXPECT_EQ(label->GetComponentInChildren<engine::Text>()->text, c.text);
        // Unlike a trail, the label is checked against the icon of the id itself, so MoreCash is
        // not mapped to Cash here.
        EXPECT_EQ(label->Find("Icon")->GetComponent<engine::Image>()->sprite, Icon(c.id));
        auto* group = label->GetComponent<engine::CanvasGroup>();
        EXPECT_FLOAT_EQ(group->alpha, 0);
        // Stopping one frame short of a second catches the label almost fully risen and opaque
        // while it still exists; two more frames take it past the end.
        Seconds(1 - 1.0 / 60);
        EXPECT_GT(group->alpha, 0.9f);
        EXPECT_NEAR(label->LocalPosition().y, 24, 1);
        Frames(2);
        EXPECT_EQ(spot->ChildCount(), 0) << "gone once it has risen";
        spot->Destroy();
    }
}

TEST_F(RewardFlightsTest, TheFlyEffectLandsOnItsTargetBurstsAndRemovesItself) {
    Node* cards = scene.Canvas()->AddChild("Cards");
    cards->Stretch();
    engine::Sequence s = flights.FlyEffect(bingo::ExtraType::Mul, cards, from, to, 0.5f);
    ASSERT_EQ(cards->ChildCount(), 1);
    Node* effect = cards->Child(0);
    auto* fly = effect->GetComponent<bingo::FlyEffect>();
    EXPECT_EQ(fly->Icon->sprite, bingo::GameConfiguration::Instance->GetExtraReward(bingo::ExtraType::Mul).Icon);
    EXPECT_NEAR(effect->WorldPosition().x, 200, 1e-2f);
    EXPECT_EQ(effect->Size(), from->Size());
    // The burst node stays hidden during the flight and swaps places with the icon on landing.
    EXPECT_FALSE(fly->Effect->ActiveSelf());

    Seconds(0.5);
    EXPECT_NEAR(effect->WorldPosition().x, 800, 0.5f);
    EXPECT_NEAR(effect->WorldPosition().y, 1700, 0.5f);
    EXPECT_NEAR(effect->Size().x, 80, 0.5f);
    EXPECT_TRUE(fly->Effect->ActiveSelf());
    // The burst is 1.7 times the target's size: 80 * 1.7 = 136.
    EXPECT_NEAR(fly->Effect->Size().x, 80 * 1.7f, 0.5f);
    EXPECT_FALSE(fly->Icon->GetNode()->ActiveSelf());
    EXPECT_FLOAT_EQ(fly->FadeGroup()->alpha, 1);
    EXPECT_TRUE(s.IsActive()) << "waits half the burst";

    // The length is read before any frame runs, while the effect still exists. Afterwards effect
    // and fly point to a destroyed node, so only the sequence and the parent are checked.
    Seconds(fly->EffectLength() / 2 + 2.0 / 60);
    EXPECT_TRUE(s.IsComplete());
    EXPECT_EQ(cards->ChildCount(), 0);
}

TEST_F(RewardFlightsTest, IconsInFlightWhenTheirOwnerGoesAwayLandHarmlessly) {
    int size = 30;
    float time = 1.5f;
    auto owner = std::make_unique<bingo::RewardFlights>(size, time);
    owner->PrepareTakeRewardEffectPool();
    int calls = 0;
    owner->TakeRewardTrail(RewardID::Gold, from, to, 8, 1, 75, [&] { ++calls; }, false);
    // The owner is destroyed with eight icons in mid-air. Their nodes belong to the scene and
    // outlive it, so the running flights must finish without touching the owner or its callback.
    owner.reset();  // a new app run on the same scene
    Seconds(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Flying().size(), 0u) << "the icons still end up hidden";
}

TEST_F(RewardFlightsTest, MissingRectanglesAreCallerErrors) {
    EXPECT_THROW(flights.TakeRewardTrail(RewardID::Gold, nullptr, to, 1, 1, 0, nullptr, false), std::invalid_argument);
    EXPECT_THROW(flights.TakeRewardEffect(RewardID::Gold, nullptr, 1), std::invalid_argument);
}

}  // namespace
