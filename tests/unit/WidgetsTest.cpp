// The loading screen and the small widgets: the bar's 100 steps and the hand-over, the
// unlock settings reaching the record, the switch, the parallax clamp, the circle text,
// the animated button's picture cycle and the frame-rate readout.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "UiFixture.h"
#include "core/AudioManager.h"
#include "core/utils/AnimatedButton.h"
#include "core/utils/BackgroundParallaxGyroscope.h"
#include "core/utils/CircleText.h"
#include "core/utils/FPSCounter.h"
#include "core/utils/Switcher.h"
#include "panels/loading/LoadingPanel.h"

using bingo::UIPanelID;
using engine::Node;
using engine::Vec3;

namespace {

// Runs the real loading panel, while probe panels stand in for the hub and the terms panel, so the
// hand-over after loading can be seen without their own logic.
class WidgetsTest : public UiFixture {
public:
    WidgetsTest() {
        UseScreens({{UIPanelID::Loading, false, bingo::LoadingPanel::Template},
                    {UIPanelID::Main, false, Probe()},
                    {UIPanelID::TermsOfUseAccept, true, Probe()}});
    }
    // Gives null when the panel does not exist or is of another type, so a test should assert on
    // it before reading its fields.
    bingo::LoadingPanel* Loading() const { return dynamic_cast<bingo::LoadingPanel*>(ui->GetPanel(UIPanelID::Loading)); }
};

// ---------------------------------------------------------------- loading

TEST_F(WidgetsTest, LoadingBarCountsZeroToNinetyNineInAHundredStepsThenHandsOver) {
    configuration->MinLoadingDuration = 2;
    StartApp();
    bingo::LoadingPanel* loading = Loading();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::Loading));

    std::vector<std::string> seen;
    bool fillMatches = true;
    int frames = 0;
    // The cap of 1000 frames turns a loading that never ends into a failed assertion below instead
    // of a hung test.
    while (!game->IsLoadingEnd && frames < 1000) {
        Frames(1);
        ++frames;
        const std::string& text = loading->ProgressText->text;
        // A text that stays for several frames is recorded once. Exactly 100 entries, matched in
        // order below, therefore prove that no step was skipped or shown again later.
        if (seen.empty() || seen.back() != text) seen.push_back(text);
        // stoi stops at the percent sign, so "37%" gives 37 and the bar must be filled to 0.37 in
        // the same frame.
        const int p = std::stoi(text);
        fillMatches = fillMatches && std::abs(loading->ProgressForeground->fillAmount - p / 100.f) < 1e-6f;
    }
    ASSERT_TRUE(game->IsLoadingEnd);
    ASSERT_EQ(seen.size(), 100u);
    for (int p = 0; p < 100; ++p) EXPECT_EQ(seen[p], std::to_string(p) + "%");
    EXPECT_TRUE(fillMatches);
    EXPECT_GE(frames, 100 + 21) << "the show's fade, then at least a frame a step";

    EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::Main)) << "the start-up sequence ran";
    // 21 frames at 60 a second, time for the loading panel to finish hiding. The pointer is read
    // again afterwards, so this relies on a hidden panel being kept and not destroyed.
    Seconds(0.35);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::Loading));
    EXPECT_EQ(loading->ProgressText->text, "99%");
}

TEST_F(WidgetsTest, LoadingCopiesTheDesignersUnlockSettingsIntoTheRecordAtEveryStart) {
    struct Case {
        int balanceUnlockLevel;
        bool tipShown;
    };
    // Both rounds share one fixture, so the second also shows that a new start replaces the 0 left
    // by the first with 99.
    for (Case c : {Case{0, true}, Case{99, false}}) {
        SCOPED_TRACE(c.balanceUnlockLevel);
        // A new manager for each round, so the second start builds its own loading panel instead
        // of meeting the one from the first.
        UseScreens({{UIPanelID::Loading, false, bingo::LoadingPanel::Template}, {UIPanelID::Main, false, Probe()}});
        configuration->BalanceUnlockLevel = c.balanceUnlockLevel;
        configuration->GiveawayUnlockLevel = 7;
        configuration->PiggyUnlockValue = 321;
        StartApp();
        Seconds(0.4);
        EXPECT_EQ(game->GameData.BalanceUnlockLevel, c.balanceUnlockLevel);
        EXPECT_EQ(game->GameData.GiveawayUnlockLevel, 7);
        EXPECT_EQ(game->GameData.PiggyUnlockValue, 321);
        EXPECT_EQ(game->GameData.FCashRewards, configuration->FCashRewards);
        // Looks in the saved text, not only in memory. This is a prefix match, so 9 would also be
        // found in 99; the values 0 and 99 cannot be mistaken for each other.
        EXPECT_NE(StoredRecord().find("\"BalanceUnlockLevel\":" + std::to_string(c.balanceUnlockLevel)),
                  std::string::npos);
        EXPECT_EQ(Loading()->TipObject->ActiveSelf(), c.tipShown);
    }
}

// ---------------------------------------------------------------- switch

TEST_F(WidgetsTest, SwitchRaisesOnChangedForEveryWriteAndATapFlipsItWithAClick) {
    StartApp();
    game->GameData.IsSoundOn = true;
    // The switch is never handed this object, yet its tap must sound through it, so the manager
    // has to exist before the click and outlive it.
    bingo::AudioManager sounds(bingo::AudioManager::LoadClips(*audio, SoundsDir()));
    Node* node = scene.Canvas()->AddChild("SoundSwitch");
    auto* image = node->AddComponent<engine::Image>();
    auto* button = node->AddComponent<engine::Button>();
    auto* sw = node->AddComponent<bingo::Switcher>();
    sw->stateOn = "art/check.svg";
    sw->stateOff = "art/close.svg";
    std::vector<bool> changes;
    // The handler refers to a local vector while the node stays in the scene after the test body,
    // so nothing may write to the switch during teardown.
    sw->OnChanged += [&](bool v) { changes.push_back(v); };

    sw->SetValue(true);
    sw->SetValue(true);
    EXPECT_EQ(changes, (std::vector<bool>{true, true})) << "raised also when the value did not change";
    EXPECT_EQ(image->sprite, "art/check.svg");

    // Calls the button directly, without hit testing. The value was true, so the tap must leave it
    // false, with the other picture.
    button->Click();
    EXPECT_FALSE(sw->Value());
    EXPECT_EQ(changes.back(), false);
    EXPECT_EQ(image->sprite, "art/close.svg");
    ASSERT_NE(sounds.Player(bingo::AudioID::ButtonClick), nullptr);
    EXPECT_TRUE(sounds.Player(bingo::AudioID::ButtonClick)->IsPlaying());
}

// ---------------------------------------------------------------- parallax

TEST_F(WidgetsTest, ParallaxDriftsAgainstTheRotationButNeverLeavesItsSquare) {
    struct Case {
        Vec3 rate;
        float dx, dy;  // where it ends, relative to its start
    };
    // The rate about y moves the picture along x with the opposite sign, the rate about x moves it
    // along y with the same sign, and the rate about z moves nothing. That last case is traced as
    // "0,0", because only x and y are printed.
    for (Case c : {Case{{40, 40, 0}, -30, 30}, Case{{-40, -40, 0}, 30, -30}, Case{{0, 3, 0}, -30, 0},
                   Case{{0, 0, 9}, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.rate.x << "," << c.rate.y);
        Node* bg = scene.Canvas()->AddChild("Background");
        // Placed before the component is added, because the range is measured from where the
        // background starts: with 30 allowed, x stays in 70 to 130 and y in 170 to 230.
        bg->SetLocalPosition({100, 200});
        auto* parallax = bg->AddComponent<bingo::BackgroundParallaxGyroscope>();
        parallax->MoveRange = 30;
        // The gyroscope belongs to the fixture and still holds the previous case's rate. Zeroing
        // it lets the new background take its first frame at rest.
        gyroscope.SetRotationRate({0, 0, 0});
        Frames(1);
        EXPECT_TRUE(gyroscope.Enabled());
        gyroscope.SetRotationRate(c.rate);
        // Ten seconds, enough for even the slow rate of 3 to reach the edge. The limits are
        // checked in each frame, so a brief overshoot fails too.
        for (int i = 0; i < 600; ++i) {
            Frames(1);
            const engine::Vec2 p = bg->LocalPosition();
            ASSERT_LE(std::abs(p.x - 100), 30 + 1e-3f);
            ASSERT_LE(std::abs(p.y - 200), 30 + 1e-3f);
        }
        EXPECT_NEAR(bg->LocalPosition().x, 100 + c.dx, 1e-3f);
        EXPECT_NEAR(bg->LocalPosition().y, 200 + c.dy, 1e-3f);
        bg->Destroy();
        Frames(1);
    }
}

// ---------------------------------------------------------------- circle text

// One character quad centred at (cx, cy), 20 wide and 30 high, in the text's vertex order.
std::vector<Vec3> Quad(float cx, float cy) {
    // The order is bottom-left, top-left, top-right, bottom-right. Corners 0 and 2 are thus
    // diagonal and 1 and 2 form the top edge, which the checks on the bent quad depend on.
    return {{cx - 10, cy - 15, 0}, {cx - 10, cy + 15, 0}, {cx + 10, cy + 15, 0}, {cx + 10, cy - 15, 0}};
}

TEST_F(WidgetsTest, CircleTextStandsEachCharacterOnTheArc) {
    Node* node = scene.Canvas()->AddChild("Title");
    node->AddComponent<engine::Text>()->text = "AB";
    auto* circle = node->AddComponent<bingo::CircleText>();
    // The test leaves the radius at its default, which has to be 100 for these numbers to hold.
    // The arc length is then about 157.08.
    const float quarter = 100 * std::numbers::pi_v<float> / 2;  // arc length of a quarter turn at radius 100
    struct Case {
        const char* what;
        float cx, spaceCoff;
        Vec3 centre;  // where the character's centre lands
        Vec3 up;      // where its top-middle lands relative to the centre
    };
    // The angle is the distance from the middle times the spacing, divided by the radius. In the
    // last case 78.54 * 2 / 100 is again a quarter turn, so it lands where the second one does.
    const Case cases[] = {
        {"centre: upright at the top", 0, 1, {0, 100, 0}, {0, 15, 0}},
        {"a quarter turn right: on the right, facing outwards", quarter, 1, {100, 0, 0}, {15, 0, 0}},
        {"a quarter turn left", -quarter, 1, {-100, 0, 0}, {-15, 0, 0}},
        {"spacing doubled: half the distance goes as far", quarter / 2, 2, {100, 0, 0}, {15, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        circle->spaceCoff = c.spaceCoff;
        // The height of 40 does not show in the result: the expected centres all lie 100 from the
        // origin, so the character's own centre is put on the arc.
        auto v = Quad(c.cx, 40);
        circle->ModifyMesh(v);
        // The middle of a diagonal stays the quad's centre however it is turned. The top edge's
        // middle, 15 away from it, then tells which way the character faces.
        const Vec3 centre = (v[0] + v[2]) * 0.5f;
        EXPECT_NEAR(centre.x, c.centre.x, 1e-3f);
        EXPECT_NEAR(centre.y, c.centre.y, 1e-3f);
        const Vec3 top = (v[1] + v[2]) * 0.5f - centre;
        EXPECT_NEAR(top.x, c.up.x, 1e-3f);
        EXPECT_NEAR(top.y, c.up.y, 1e-3f);
    }
    // The loop calls ModifyMesh by hand, so this separately checks that the component has
    // registered itself with the text.
    EXPECT_TRUE(node->GetComponent<engine::Text>()->meshModifier) << "hooked into the text's mesh";
}

TEST_F(WidgetsTest, CircleTextLeavesMeshesAloneWhenItCannotBend) {
    Node* node = scene.Canvas()->AddChild("Title");
    node->AddComponent<engine::Text>();
    auto* circle = node->AddComponent<bingo::CircleText>();
    const std::vector<Vec3> three = {{1, 2, 0}, {3, 4, 0}, {5, 6, 0}};
    auto v = three;
    circle->ModifyMesh(v);
    EXPECT_EQ(v, three) << "fewer than four vertices";

    v = Quad(0, 0);
    // Six vertices make one whole quad and two left over: the quad must bend while the rest keeps
    // its place.
    v.push_back({7, 8, 0});
    v.push_back({9, 9, 0});
    circle->ModifyMesh(v);
    EXPECT_EQ(v[4], (Vec3{7, 8, 0})) << "a partial quad stays put";
    // The centre goes to 100 on the arc and the bottom edge lies 15 below it, which gives 85.
    EXPECT_NEAR(v[0].y, 85, 1e-3f);

    const auto quad = Quad(0, 0);
    // The steps build on each other: the second restores the radius, so that only the inactive
    // node can be what stops the bending.
    for (auto off : {std::function<void()>([&] { circle->radius = 0; }), std::function<void()>([&] {
                         circle->radius = 100;
                         node->SetActive(false);
                     })}) {
        off();
        // ModifyMesh works in place, so each round starts from a fresh copy.
        v = quad;
        circle->ModifyMesh(v);
        EXPECT_EQ(v, quad);
    }
}

// ---------------------------------------------------------------- animated button

TEST_F(WidgetsTest, AnimatedButtonCyclesItsPicturesAndRestartsWhenAGameEnds) {
    StartApp();
    Node* node = scene.Canvas()->AddChild("CashOutButton");
    // Kept inactive until the pictures are set, because the button takes them up and starts its
    // cycle when it is enabled.
    node->SetActive(false);
    auto* image = node->AddComponent<engine::Image>();
    auto* button = node->AddComponent<bingo::AnimatedButton>();
    button->Icons = {"art/coin.svg", "art/cash.svg", "art/key.svg"};
    node->SetActive(true);
    EXPECT_EQ(image->sprite, "art/coin.svg");
    EXPECT_TRUE(button->IsCycling());

    // A second of full view, then half a second of fading out. The picture is swapped at the faint
    // end of the fade, hence the second sprite with an opacity near 0; the next half second fades
    // it in.
    Seconds(1 + 0.5);
    EXPECT_EQ(image->sprite, "art/cash.svg");
    EXPECT_LT(image->color.a, 0.1f);
    Seconds(0.5);
    EXPECT_NEAR(image->color.a, 1, 1e-4f);
    Seconds(1.2);  // half-way through the next fade-out
    EXPECT_LT(image->color.a, 1);

    // The cycle had already moved on to the third picture when its fade-out began.
    game->OnEndGame.Raise();
    EXPECT_EQ(image->sprite, "art/key.svg") << "a restart shows the current picture at once";
    EXPECT_FLOAT_EQ(image->color.a, 1);
    // One full round of hold, fade-out and fade-in takes 2 s, so the third of three pictures gives
    // way to the first.
    Seconds(2);
    EXPECT_EQ(image->sprite, "art/coin.svg") << "and carries on from there, round to the first";

    node->SetActive(false);
    EXPECT_FALSE(button->IsCycling());
    node->SetActive(true);
    EXPECT_TRUE(button->IsCycling());
}

TEST_F(WidgetsTest, AnimatedButtonWithoutPicturesOnlyTurnsItsBackground) {
    StartApp();
    // The running app may have listeners of its own, so the count is compared with this one and
    // not with zero.
    const auto listeners = game->OnEndGame.ListenerCount();
    Node* node = scene.Canvas()->AddChild("PlayButton");
    Node* glow = node->AddChild("Glow");
    node->AddChild("Icon")->AddComponent<engine::Image>();
    auto* button = node->AddComponent<bingo::AnimatedButton>();
    EXPECT_FALSE(button->IsCycling());
    EXPECT_EQ(game->OnEndGame.ListenerCount(), listeners);
    // 2 s of an 8 s turn is 360 * 2 / 8 = 90 degrees; the tolerance of 1 absorbs frame rounding.
    Seconds(2);
    EXPECT_NEAR(glow->rect.rotationZ, 90, 1) << "a quarter of the 8 s turn, at a steady speed";
    Seconds(6);
    game->OnEndGame.Raise();
    EXPECT_FALSE(button->IsCycling());
}

TEST_F(WidgetsTest, AnimatedButtonTakesPicturesFromTheConfiguration) {
    StartApp();
    struct Case {
        bingo::IconsSource source;
        std::vector<std::string> expected;
    };
    std::vector<std::string> payments, balances;
    for (const auto& row : configuration->PaymentsData) payments.push_back(row.Icon);
    // The expected list keeps the configuration's order and leaves out gold, cash and level, so
    // the button must apply the same filter.
    for (const auto& row : configuration->BalanceConfigs)
        if (row.ID != bingo::RewardID::Gold && row.ID != bingo::RewardID::Cash && row.ID != bingo::RewardID::Level)
            balances.push_back(row.Icon);
    ASSERT_FALSE(payments.empty());
    for (const Case& c : {Case{bingo::IconsSource::GameConfigurationPayments, payments},
                          Case{bingo::IconsSource::GameConfigurationBalances, balances}}) {
        Node* node = scene.Canvas()->AddChild("Button");
        node->SetActive(false);
        node->AddComponent<engine::Image>();
        auto* button = node->AddComponent<bingo::AnimatedButton>();
        button->IconsSource = c.source;
        // A picture set by hand that must be gone afterwards: the configured list replaces it and
        // is not appended to it.
        button->Icons = {"art/designed.svg"};
        node->SetActive(true);
        EXPECT_EQ(button->Icons, c.expected);
    }
}

// ---------------------------------------------------------------- frame rate

TEST_F(WidgetsTest, FrameRateReadoutRefreshesOncePerSecond) {
    // Set away from 60 first, so the check below shows that adding the counter is what changes the
    // target.
    time.targetFrameRate = 30;
    Node* node = scene.Canvas()->AddChild("FPS");
    auto* text = node->AddComponent<engine::Text>();
    node->AddComponent<bingo::FPSCounter>();
    EXPECT_EQ(time.targetFrameRate, 60);
    Frames(1);
    const std::string first = text->text;
    // The rate comes from a fractional frame time, so rounding may yield 59 as well as 60.
    EXPECT_TRUE(first == "FPS: 59" || first == "FPS: 60") << first;

    time.targetFrameRate = 30;  // the game slows down
    // At 30 frames a second these 20 frames last about 0.67 s, short of a refresh; the 15 after
    // them bring it to about 1.17 s, past it.
    Frames(20);
    EXPECT_EQ(text->text, first) << "not refreshed within the second";
    Frames(15);
    EXPECT_TRUE(text->text == "FPS: 29" || text->text == "FPS: 30") << text->text;
}

}  // namespace
