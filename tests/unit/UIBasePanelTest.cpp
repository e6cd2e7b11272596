// Panel show and close sequences: hook order and timing, the window scale, the fade,
// when touches count, overlapping animations, sub-windows and the scroll position step.
#include <gtest/gtest.h>

#include <algorithm>

#include "UiFixture.h"
#include "core/ui/UIBaseSubpanel.h"
#include "engine/Routine.h"

using bingo::PanelArgs;
using bingo::UIPanelID;

namespace {

// Registers three probe screens, two of them with a window, and checks how a panel moves through
// showing and closing. Tests start an animation through the UI manager or on the panel itself,
// then advance the clock by whole frames and read the recorded hooks, the opacity, the window
// scale and the touch state. Several checks stop one frame short of the expected end and then step
// once more, so an end that comes too early fails as well as one that comes too late. The last two
// tests bring their own panel and sub-window types for the scroll step and the sub-window fade.
class UIBasePanelTest : public UiFixture {
public:
    UIBasePanelTest() {
        // RateUs gets a template opacity of 0.25 because it differs from both 0 and 1, so a fade
        // that starts there can be told from one that starts at either end.
        UseScreens({
            {UIPanelID::Shop, false, Probe()},
            {UIPanelID::Settings, true, Probe({.window = true})},
            {UIPanelID::RateUs, true, Probe({.window = true, .alpha = 0.25f})},
        });
    }
    static constexpr int kFade = 21;    // 0.35 s at 60 frames a second
    // Shorter than the fade: a window reaches its full size 12 frames before its panel is fully
    // visible.
    static constexpr int kWindow = 9;   // 0.15 s
};

TEST_F(UIBasePanelTest, AfterShowRunsWhenTheFadeEndsAndAfterCloseJustBeforeOnClosed) {
    ui->ShowPanel(UIPanelID::Shop, {});
    auto* shop = Probe(UIPanelID::Shop);
    // Read with no frame stepped since the show, so the difference taken later counts exactly the
    // frames of the animation.
    const int64_t shown = ProbePanel::Frame();
    EXPECT_EQ(shop->Hooks(), (std::vector<std::string>{"create", "before-show"}));
    // 20 of the 21 frames: the hook must still be missing here and present after one more.
    Frames(kFade - 1);
    EXPECT_EQ(shop->Last("after-show"), nullptr);
    Frames(1);
    ASSERT_NE(shop->Last("after-show"), nullptr);
    EXPECT_EQ(shop->Last("after-show")->frame - shown, kFade);

    std::vector<std::string> order;
    bool activeWhenClosed = false;
    // Closing the panel directly, not through the manager, leaves this callback as the sole place
    // that could deactivate the node. It samples the active state inside the callback, because a
    // later reading could not tell who changed it.
    shop->ClosePanel(
        [&] {
            order.push_back("onClosed");
            activeWhenClosed = shop->GetNode()->ActiveSelf();
        },
        {});
    const int64_t closing = ProbePanel::Frame();
    EXPECT_EQ(shop->Hooks().back(), "before-close");
    Frames(kFade - 1);
    EXPECT_TRUE(order.empty());
    Frames(1);
    EXPECT_EQ(shop->Last("after-close")->frame - closing, kFade);
    EXPECT_EQ(order, std::vector<std::string>{"onClosed"});
    EXPECT_TRUE(activeWhenClosed) << "deactivating is the caller's onClosed, not the panel's";
}

TEST_F(UIBasePanelTest, WindowGrowsFromNothingToItsScaleWhileThePanelFades) {
    ui->ShowPanel(UIPanelID::Settings, {});
    auto* settings = Probe(UIPanelID::Settings);
    // Checked before any frame runs: the scale has to be zero at once, or the window would flash
    // at full size.
    EXPECT_EQ(settings->WindowRoot->rect.localScale, (engine::Vec3{0, 0, 0}));
    Frames(kWindow);
    EXPECT_NEAR(settings->WindowRoot->rect.localScale.x, 1.2f, 1e-4f);
    EXPECT_NEAR(settings->WindowRoot->rect.localScale.y, 1.2f, 1e-4f);
    // 9 frames have passed, so 12 more complete the 21 of the fade.
    Frames(kFade - kWindow);
    EXPECT_FLOAT_EQ(settings->FadeGroup()->alpha, 1);

    ui->HidePanel(UIPanelID::Settings, {});
    // The close shrinks the window in 9 frames too, while the panel's own fade still has 12 to go.
    Frames(kWindow);
    EXPECT_NEAR(settings->WindowRoot->rect.localScale.x, 0, 1e-4f);

    // Without a window only the fade plays: nothing is scaled.
    ui->ShowPanel(UIPanelID::Shop, {});
    // The node named Window exists in this probe as well, although the screen was registered
    // without the window option, so its scale can be watched for unwanted changes.
    auto* window = Probe(UIPanelID::Shop)->GetNode()->Find("Window");
    Frames(kFade);
    EXPECT_EQ(window->rect.localScale, (engine::Vec3{1, 1, 1}));
}

TEST_F(UIBasePanelTest, FadeStartsFromTheTemplatesOpacityFirstAndFromZeroAfterAClose) {
    ui->ShowPanel(UIPanelID::RateUs, {});
    auto* group = Probe(UIPanelID::RateUs)->FadeGroup();
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    Frames(1);
    EXPECT_GT(group->alpha, 0.25f);
    // With the single frame above this makes 22, one more than the fade needs.
    Frames(kFade);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    ui->HidePanel(UIPanelID::RateUs, {});
    Frames(kFade);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    ui->ShowPanel(UIPanelID::RateUs, {});
    // The close left the opacity at 0 and the next show goes on from there; the template's 0.25
    // counts for the first show alone.
    EXPECT_FLOAT_EQ(group->alpha, 0);
    Frames(kFade);
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST_F(UIBasePanelTest, TouchesCountFromTheFirstMomentOfAShowAndStopAtTheFirstMomentOfAClose) {
    ui->ShowPanel(UIPanelID::Shop, {});
    auto* shop = Probe(UIPanelID::Shop);
    shop->FadeGroup()->alpha = 0;  // still invisible: input is on all the same
    EXPECT_TRUE(input->TapNode(shop->button->GetNode()));
    EXPECT_EQ(shop->taps, 1);

    Frames(kFade);
    ui->HidePanel(UIPanelID::Shop, {});
    // No frame has run since the hide, so the opacity is still 1 and the refused tap below can't
    // be explained by the fade.
    EXPECT_FLOAT_EQ(shop->FadeGroup()->alpha, 1) << "fully visible, yet closing";
    EXPECT_FALSE(input->TapNode(shop->button->GetNode()));
    shop->button->Click();  // even a direct click finds it not interactable
    EXPECT_EQ(shop->taps, 1);
}

TEST_F(UIBasePanelTest, AShowDuringACloseTakesOverAndThePanelStaysUp) {
    ui->ShowPanel(UIPanelID::Settings, {});
    Frames(kFade);
    ui->HidePanel(UIPanelID::Settings, {});
    // After 10 of 21 frames the window has finished shrinking but the fade has not, so the new
    // show interrupts a close that is only partly done.
    Frames(10);
    ui->ShowPanel(UIPanelID::Settings, {});
    // 63 frames leave ample time for a leftover close to finish and hide the panel, if the show
    // had not cancelled it.
    Frames(3 * kFade);
    auto* settings = Probe(UIPanelID::Settings);
    EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::Settings));
    EXPECT_EQ(settings->Last("after-close"), nullptr);
    EXPECT_FLOAT_EQ(settings->FadeGroup()->alpha, 1);
    EXPECT_NEAR(settings->WindowRoot->rect.localScale.x, 1.2f, 1e-4f);
    EXPECT_TRUE(settings->FadeGroup()->interactable);
    // The hide took Settings off the list, so the second show must have put it back, and just
    // once.
    EXPECT_EQ(ui->VisiblePopups(), std::vector<UIPanelID>{UIPanelID::Settings});

    // And a close during a show: the interrupted show never reports it finished.
    ui->HidePanel(UIPanelID::Settings, {});
    Frames(kFade);
    ui->ShowPanel(UIPanelID::Settings, {});
    // Counts the hook instead of looking up the last one, since earlier completed shows have
    // already recorded it. The hooks are stored first so that both iterators belong to the same
    // container.
    auto afterShows = [settings] {
        const auto hooks = settings->Hooks();
        return std::count(hooks.begin(), hooks.end(), "after-show");
    };
    // Taken after the new show has started but before it could finish, so an unchanged count
    // proves that this show never reported its end.
    const auto shows = afterShows();
    Frames(5);
    ui->HidePanel(UIPanelID::Settings, {});
    Frames(3 * kFade);
    EXPECT_EQ(afterShows(), shows);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::Settings));
}

// ---------------------------------------------------------------- scroll position

class ListPanel : public bingo::UIBasePanel {
public:
    engine::ScrollRect* scroll = nullptr;
    engine::Node* content = nullptr;
    // Starts outside the 0 to 1 range of a scroll position, so a hook that never ran can't pass
    // for a real reading.
    float positionSeenThisFrame = -1;
    void BeforeShowAnimation(const PanelArgs&) override {
        content->rect.sizeDelta = {0, 3000};  // the list grows in the same frame
        // Position 0 is the bottom of the list and 1 the top.
        engine::Ctx().routines->Start(this, ApplyScrollPosition(scroll, 0));
        // Must come after the routine is started: reading 1 here shows that starting it does not
        // move the list yet.
        positionSeenThisFrame = scroll->VerticalNormalizedPosition();
    }
};

TEST_F(UIBasePanelTest, ScrollPositionIsAppliedAtTheEndOfTheFrame) {
    UseScreens({{UIPanelID::Missions, false, [](engine::Node* root) -> bingo::UIBasePanel* {
                     root->AddComponent<engine::CanvasGroup>();
                     engine::Node* view = root->AddChild("Scroll");
                     view->SetSize({500, 1000});
                     engine::Node* content = view->AddChild("Content");
                     // Anchors and pivot sit on the top edge, so extra height extends the content
                     // downwards. It begins 500 high in a view of 1000, then grows to 3000, which
                     // leaves 2000 to scroll.
                     content->SetAnchors({0, 1}, {1, 1});
                     content->rect.pivot = {0.5f, 1};
                     content->rect.sizeDelta = {0, 500};
                     auto* panel = root->AddComponent<ListPanel>();
                     panel->scroll = view->AddComponent<engine::ScrollRect>();
                     panel->scroll->content = content;
                     panel->content = content;
                     return panel;
                 }}});
    ui->ShowPanel(UIPanelID::Missions, {});
    auto* panel = dynamic_cast<ListPanel*>(ui->GetPanel(UIPanelID::Missions));
    EXPECT_FLOAT_EQ(panel->positionSeenThisFrame, 1) << "not applied at once";
    Frames(1);
    EXPECT_NEAR(panel->scroll->VerticalNormalizedPosition(), 0, 1e-4f);
    const engine::Rect content = panel->content->WorldRect();
    const engine::Rect view = panel->scroll->GetNode()->WorldRect();
    // Equal lower edges confirm the result by geometry, independently of the normalized value.
    EXPECT_NEAR(content.y, view.y, 1e-2f) << "the list shows its bottom";
}

// ---------------------------------------------------------------- sub-windows

struct StepData {
    std::string account;
    int amount = 0;
};

class StepSubpanel : public bingo::UIBaseSubpanel<bingo::UIBasePanel, StepData> {
public:
    std::vector<std::string> hooks;
    void BeforeShowAnimation() override { hooks.push_back("before-show"); }
    void AfterShowAnimation() override { hooks.push_back("after-show"); }
    void BeforeCloseAnimation() override { hooks.push_back("before-close"); }
    void AfterCloseAnimation() override { hooks.push_back("after-close"); }
    // Exposes the protected owner pointer so that the test can check what Show stored.
    bingo::UIBasePanel* Root() const { return _rootPanel; }
};

TEST_F(UIBasePanelTest, SubWindowStartsHiddenFadesWithTheWindowTimeAndKeepsItsOwnCopy) {
    ui->ShowPanel(UIPanelID::Shop, {});
    auto* owner = Probe(UIPanelID::Shop);
    // The sub-window is added to a panel that is already up, and its hidden state is checked
    // before any Show call.
    auto* step = owner->GetNode()->AddChild("Step")->AddComponent<StepSubpanel>();
    auto* group = step->FadeGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(group->interactable);

    StepData data{"me@example.com", 500};
    step->Show(owner, data);
    // Changing the local data after Show would alter the sub-window's values too if it kept a
    // reference.
    data.account = "changed";
    data.amount = 1;
    EXPECT_EQ(step->Data().account, "me@example.com");
    EXPECT_EQ(step->Data().amount, 500);
    EXPECT_EQ(step->Root(), owner);
    // Unlike a panel, which takes touches from the start of its show, a sub-window turns them on
    // after its 9 frames.
    EXPECT_FALSE(group->interactable) << "touches wait for the end of the fade";
    Frames(kWindow - 1);
    EXPECT_FALSE(group->interactable);
    Frames(1);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);

    step->Hide();
    EXPECT_TRUE(group->interactable) << "still touchable while it fades out";
    Frames(kWindow);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->interactable);
    // Comparing the whole list checks the order and also that no hook ran twice.
    EXPECT_EQ(step->hooks, (std::vector<std::string>{"before-show", "after-show", "before-close", "after-close"}));
}

}  // namespace
