// The panel manager: creation on first use, reuse, the pop-up list, messages, the tip,
// the back button and position conversion.
#include <gtest/gtest.h>

#include "UiFixture.h"

using bingo::PanelArgs;
using bingo::UIPanelID;

namespace {

// Registers eight probe screens and checks the manager that creates, shows, hides and messages
// them. Requests go in by panel id, and the results are read from the node tree under the two
// roots, the list of visible pop-ups, the captured log and the hooks recorded by the probes.
// Hiding has two stages that many tests depend on: a pop-up leaves the list at once, while its
// panel still counts as showing until the fade has run. Frames must therefore be stepped before a
// panel can be expected to be gone.
class UIManagerTest : public UiFixture {
public:
    UIManagerTest() {
        UseScreens({
            {UIPanelID::Main, false, Probe()},
            {UIPanelID::Shop, false, Probe()},
            {UIPanelID::Settings, true, Probe({.closeButton = true})},
            {UIPanelID::RateUs, true, Probe({.closeButton = true})},
            {UIPanelID::LeaveGame, true, Probe()},  // a pop-up that must be answered
            {UIPanelID::Giveaway, false, Probe()},
            {UIPanelID::CashOut, false, Probe()},
            {UIPanelID::DailyReward, false, Probe()},
        });
    }
    // Frames of the panel fade (0.35 s at 60 frames a second).
    static constexpr int kFade = 21;
};

TEST_F(UIManagerTest, FirstShowCreatesUnderPanelRootAndLaterShowsReuseTheInstanceOnTop) {
    ui->ShowPanel(UIPanelID::Shop, {});
    ProbePanel* shop = Probe(UIPanelID::Shop);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetNode()->Parent(), ui->PanelRoot);
    EXPECT_EQ(shop->GetNode()->Name(), "Shop");
    EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::Shop));

    ui->HidePanel(UIPanelID::Shop, {});
    // One frame short of the 21, so the panel must still count as showing; the next frame ends the
    // close and deactivates its node.
    Frames(kFade - 1);
    EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::Shop)) << "still closing";
    Frames(1);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::Shop));
    EXPECT_FALSE(shop->GetNode()->ActiveSelf());

    ui->ShowPanel(UIPanelID::Settings, {});
    // Later children are drawn above earlier ones, so the last child is the panel on top.
    EXPECT_EQ(ui->PanelRoot->Children().back().get(), Probe(UIPanelID::Settings)->GetNode());
    ui->ShowPanel(UIPanelID::Shop, {});
    EXPECT_EQ(Probe(UIPanelID::Shop), shop);
    EXPECT_EQ(ui->PanelRoot->Children().back().get(), shop->GetNode()) << "drawn above its siblings again";
    EXPECT_TRUE(shop->GetNode()->ActiveSelf());
    // Three shows of two different panels leave two children: the second show of Shop made no new
    // node.
    EXPECT_EQ(ui->PanelRoot->ChildCount(), 2);
}

TEST_F(UIManagerTest, TheParentIsChosenAtCreationOnly) {
    ui->ShowPanel(UIPanelID::Main, {});
    // Main lands under the main root without the extra argument that Shop needs below.
    EXPECT_EQ(Probe(UIPanelID::Main)->GetNode()->Parent(), ui->MainRoot);

    ui->ShowPanel(UIPanelID::Shop, {}, true);
    ui->HidePanel(UIPanelID::Shop, {});
    Frames(kFade);
    // Passing false asks for the other root, but the instance already exists, so it stays where
    // its first show put it.
    ui->ShowPanel(UIPanelID::Shop, {}, false);
    EXPECT_EQ(Probe(UIPanelID::Shop)->GetNode()->Parent(), ui->MainRoot);
}

TEST_F(UIManagerTest, RequestsForMissingPanelsLogTheIdByNameAndChangeNothing) {
    // Replaces the fixture's screens, which leaves Shop without a row.
    UseScreens({{UIPanelID::Main, false, Probe()}});
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* line;
    };
    // The cases cover a panel with no row and panels that were never created. For the message, the
    // first id is the sender and the second the receiver, and it is the receiver that the log line
    // names.
    const std::vector<Case> cases = {
        {"show unregistered", [&] { ui->ShowPanel(UIPanelID::Shop, {}); }, "Panel not found in register! [Shop]"},
        {"hide never shown", [&] { ui->HidePanel(UIPanelID::Shop, {}); }, "Panel not found! [Shop]"},
        {"message to never shown", [&] { ui->SendMessage(UIPanelID::Main, UIPanelID::GetMoreTickets, {1}); },
         "Panel not found! [GetMoreTickets]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so the count of one line is not mixed with output from the
        // case before.
        engine::LogCapture log;
        c.call();
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text, c.line);
        EXPECT_EQ(ui->PanelRoot->ChildCount(), 0);
        EXPECT_EQ(ui->GetPanel(UIPanelID::Shop), nullptr);
        EXPECT_FALSE(ui->IsAnyPopupPanelShowing());
    }
}

TEST_F(UIManagerTest, PopupListedOnceAndLeavesTheListAsSoonAsItsCloseStarts) {
    ui->ShowPanel(UIPanelID::Settings, {});
    // A repeated show of a visible pop-up must not add a second entry.
    ui->ShowPanel(UIPanelID::Settings, {});
    ui->ShowPanel(UIPanelID::Shop, {});  // not a pop-up
    EXPECT_EQ(ui->VisiblePopups(), std::vector<UIPanelID>{UIPanelID::Settings});
    EXPECT_TRUE(ui->IsAnyPopupPanelShowing());

    ui->ShowPanel(UIPanelID::RateUs, {});
    ui->HidePanel(UIPanelID::Settings, {});
    // Settings is still fading out here, yet it is already off the list, while RateUs keeps its
    // place.
    EXPECT_EQ(ui->VisiblePopups(), std::vector<UIPanelID>{UIPanelID::RateUs});
    ui->HidePanel(UIPanelID::RateUs, {});
    EXPECT_FALSE(ui->IsAnyPopupPanelShowing()) << "false from the first moment of the last close";
    EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::RateUs)) << "while its close animation runs";
    Frames(kFade);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::RateUs));
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::Settings));
}

TEST_F(UIManagerTest, PopupFlagComesFromTheFirstRowAndTheTemplateFromTheLast) {
    int built = 0;
    // Wraps the normal probe template and counts its calls. Only the second row uses it, so a
    // count of 1 proves that the last row's template built the panel, while the pop-up flag still
    // came from the first row.
    auto counting = [&built](engine::Node* root) -> bingo::UIBasePanel* {
        ++built;
        return Probe()(root);
    };
    UseScreens({{UIPanelID::Shop, true, Probe()}, {UIPanelID::Shop, false, counting}});
    ui->ShowPanel(UIPanelID::Shop, {});
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(Probe(UIPanelID::Shop)->IsPopup());
    EXPECT_EQ(Probe(UIPanelID::Shop)->PanelID(), UIPanelID::Shop);
    EXPECT_TRUE(ui->IsAnyPopupPanelShowing());
}

TEST_F(UIManagerTest, MessagesReachAPanelThatIsHidden) {
    ui->ShowPanel(UIPanelID::Shop, {});
    ui->HidePanel(UIPanelID::Shop, {});
    Frames(kFade);
    ASSERT_FALSE(ui->IsPanelShowing(UIPanelID::Shop));

    // The panel exists but is inactive, so delivery can't depend on the node being active.
    ui->SendMessage(UIPanelID::LeaveGame, UIPanelID::Shop, {true, 7});
    const auto* got = Probe(UIPanelID::Shop)->Last("receive");
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->sender, UIPanelID::LeaveGame);
    // Stops the test here if the count is wrong, before the arguments are read by index.
    ASSERT_EQ(got->args.size(), 2u);
    EXPECT_EQ(bingo::ArgAt<bool>(got->args, 0), true);
    EXPECT_EQ(bingo::ArgAt<int>(got->args, 1), 7);
}

TEST_F(UIManagerTest, ShowAndCloseArgumentsReachTheHooks) {
    ui->ShowPanel(UIPanelID::Shop, {UIPanelID::Main, 4});
    Frames(kFade);
    ui->HidePanel(UIPanelID::Shop, {false});
    Frames(kFade);
    auto* shop = Probe(UIPanelID::Shop);
    EXPECT_EQ(shop->Hooks(),
              (std::vector<std::string>{"create", "before-show", "after-show", "before-close", "after-close"}));
    // The arguments given to the show are still there when its animation ends 21 frames later;
    // index 1 is the 4.
    EXPECT_EQ(bingo::ArgAt<int>(shop->Last("after-show")->args, 1), 4);
    EXPECT_EQ(bingo::ArgAt<bool>(shop->Last("after-close")->args, 0), false);
}

TEST_F(UIManagerTest, TipFadesInHoldsForItsDurationAndFadesOut) {
    ui->ShowTip("Need more tickets!", 1);
    auto* group = ui->MessageTip->GetComponent<engine::CanvasGroup>();
    auto* text = ui->MessageTip->GetComponentInChildren<engine::Text>();
    EXPECT_TRUE(ui->MessageTip->ActiveSelf());
    EXPECT_EQ(text->text, "Need more tickets!");
    EXPECT_FLOAT_EQ(group->alpha, 0);

    // This call is dropped, not queued: the first text stays, and after the first tip has faded
    // the tip node is inactive instead of showing the second text.
    ui->ShowTip("Not enough puzzles!", 1);  // one tip at a time
    Seconds(0.35);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_EQ(text->text, "Need more tickets!");
    // The hold begins once the fade in is complete, so a tip of 1 second takes 0.35 + 1 + 0.35 =
    // 1.7 seconds in all.
    Seconds(1);
    EXPECT_FLOAT_EQ(group->alpha, 1) << "held for its duration";
    EXPECT_TRUE(ui->MessageTip->ActiveSelf());
    Seconds(0.35);
    EXPECT_FALSE(ui->MessageTip->ActiveSelf());

    ui->ShowTip("Not enough puzzles!", 1);
    EXPECT_EQ(text->text, "Not enough puzzles!") << "a new tip once the old one is gone";
}

TEST_F(UIManagerTest, TipWithoutDurationStaysUntilHidden) {
    // A duration of 0 means no time limit; 30 seconds is far beyond both fades.
    ui->ShowTip("Wait...", 0);
    Seconds(30);
    EXPECT_TRUE(ui->MessageTip->ActiveSelf());
    EXPECT_FLOAT_EQ(ui->MessageTip->GetComponent<engine::CanvasGroup>()->alpha, 1);
    ui->HideTip();
    Seconds(0.35);
    EXPECT_FALSE(ui->MessageTip->ActiveSelf());
    // Hiding twice has to be harmless, as the tip is already inactive.
    ui->HideTip();  // nothing to hide
    EXPECT_FALSE(ui->MessageTip->ActiveSelf());
}

TEST_F(UIManagerTest, HidingATipWhileItFadesInEndsHidden) {
    ui->ShowTip("Wait...", 0);
    // 5 of the 21 fade frames, so the hide arrives with the tip only partly visible. The fade in
    // must not carry on and bring it back.
    Frames(5);
    ui->HideTip();
    Seconds(1);
    EXPECT_FALSE(ui->MessageTip->ActiveSelf());
}

TEST_F(UIManagerTest, NegativeTipDurationIsACallerError) {
    EXPECT_THROW(ui->ShowTip("x", -1), std::invalid_argument);
    // The bad value is refused before anything changes, so no half-started tip is left on screen.
    EXPECT_FALSE(ui->MessageTip->ActiveSelf());
}

TEST_F(UIManagerTest, TheTipNeverStopsATap) {
    ui->ShowPanel(UIPanelID::Shop, {});
    auto* shop = Probe(UIPanelID::Shop);
    // Puts the tip right over the button, where it would catch the tap if it took part in touch
    // handling.
    ui->MessageTip->SetWorldPosition(shop->button->GetNode()->WorldPosition());
    ui->ShowTip("Wait...", 0);
    // Longer than the 0.35 second fade, so the tip is fully opaque when the tap is made.
    Seconds(0.5);
    EXPECT_TRUE(input->TapNode(shop->button->GetNode()));
    EXPECT_EQ(shop->taps, 1);
}

TEST_F(UIManagerTest, BackTapsTheCloseButtonOfTheTopmostPopupOnly) {
    ui->ShowPanel(UIPanelID::Settings, {});
    ui->ShowPanel(UIPanelID::RateUs, {});
    input->Back();
    // Read before any frame runs: the tap on the close button has already started the close, and
    // one press closed one pop-up.
    EXPECT_EQ(ui->VisiblePopups(), std::vector<UIPanelID>{UIPanelID::Settings});
    Frames(kFade);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::RateUs));

    // Shown again, Settings is drawn on top although it was listed first.
    ui->ShowPanel(UIPanelID::RateUs, {});
    // Settings was never closed, so this show moves its node to the top but leaves it first in the
    // list. Back has to go by drawing order: going by the end of the list would close RateUs.
    ui->ShowPanel(UIPanelID::Settings, {});
    input->Back();
    EXPECT_EQ(ui->VisiblePopups(), std::vector<UIPanelID>{UIPanelID::RateUs});

    // A pop-up without a close button on top: the back button leaves everything alone.
    ui->ShowPanel(UIPanelID::LeaveGame, {});
    input->Back();
    // LeaveGame is on top without a close button, and the press does not fall through to RateUs
    // beneath it.
    EXPECT_EQ(ui->VisiblePopups(), (std::vector<UIPanelID>{UIPanelID::RateUs, UIPanelID::LeaveGame}));
}

TEST_F(UIManagerTest, BackWithoutPopupsDoesNothing) {
    ui->ShowPanel(UIPanelID::Shop, {});
    // False reports that there was nothing to close; the plain Shop panel doesn't count.
    EXPECT_FALSE(ui->CloseTopPopup());
    input->Back();
    EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::Shop));
}

// The target at (300, 400) seen from a root at (100, 100) gives (200, 300). For the child with
// scale 2 the same distance is halved to (100, 150).
TEST_F(UIManagerTest, ConvertPositionMapsThroughTheScreenIntoTheRootsPivotSpace) {
    engine::Node* target = scene.Canvas()->AddChild("Target");
    target->SetWorldPosition({300, 400});
    engine::Node* root = scene.Canvas()->AddChild("Root");
    root->SetSize({200, 200});
    root->SetWorldPosition({100, 100});
    engine::Node* scaled = root->AddChild("Scaled");
    scaled->rect.localScale = {2, 2, 1};

    struct Case {
        const char* viewport;
        engine::Rect pixels;
    };
    // The second viewport halves the size and shifts it by 40 pixels. Both steps apply on the way
    // to the screen and are undone on the way back, so the expected numbers are the same for both
    // cases.
    for (Case c : {Case{"same size", {0, 0, 1080, 1920}}, Case{"half size, letterboxed", {40, 0, 540, 960}}}) {
        SCOPED_TRACE(c.viewport);
        scene.viewport.pixelRect = c.pixels;
        const engine::Vec2 p = bingo::UIManager::ConvertPosition(target, root);
        EXPECT_NEAR(p.x, 200, 1e-2f);
        EXPECT_NEAR(p.y, 300, 1e-2f);
        const engine::Vec2 q = bingo::UIManager::ConvertPosition(target, scaled);
        EXPECT_NEAR(q.x, 100, 1e-2f);
        EXPECT_NEAR(q.y, 150, 1e-2f);
    }
}

TEST_F(UIManagerTest, HardPanelsAreMadeHiddenBelowTheOthersAndReusedLater) {
    // Shown first so that there is an existing panel for the hard panels to be placed beneath.
    ui->ShowPanel(UIPanelID::Shop, {});
    ui->InstantiateHardPanels();
    for (UIPanelID id : {UIPanelID::Giveaway, UIPanelID::CashOut, UIPanelID::DailyReward}) {
        SCOPED_TRACE(std::string(bingo::ToString(id)));
        auto* panel = Probe(id);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetNode()->Parent(), ui->PanelRoot);
        EXPECT_FALSE(ui->IsPanelShowing(id));
        EXPECT_EQ(panel->Hooks(), std::vector<std::string>{"create"}) << "created, never shown";
    }
    // Each went to the first place in turn: the last made is drawn lowest.
    EXPECT_EQ(ui->PanelRoot->Child(0), Probe(UIPanelID::DailyReward)->GetNode());
    // Inserting Giveaway, CashOut and DailyReward at index 0 in that order gives DailyReward,
    // CashOut, Giveaway, Shop, which puts Shop at index 3.
    EXPECT_EQ(ui->PanelRoot->Child(3), Probe(UIPanelID::Shop)->GetNode());

    auto* giveaway = Probe(UIPanelID::Giveaway);
    // A second call finds the three panels in place and makes no more, so the child count stays at
    // 4.
    ui->InstantiateHardPanels();
    ui->ShowPanel(UIPanelID::Giveaway, {});
    EXPECT_EQ(Probe(UIPanelID::Giveaway), giveaway);
    EXPECT_EQ(ui->PanelRoot->ChildCount(), 4);
}

TEST_F(UIManagerTest, ATemplateThatLeavesItsPanelOffTheRootIsRejected) {
    // The template returns a valid panel, but one that sits on a child node instead of the root it
    // was handed.
    UseScreens({{UIPanelID::Shop, false, [](engine::Node* root) -> bingo::UIBasePanel* {
                     return root->AddChild("Inner")->AddComponent<ProbePanel>();
                 }}});
    EXPECT_THROW(ui->ShowPanel(UIPanelID::Shop, {}), std::logic_error);
    // The rejected panel must not be remembered, or later requests would find it by its id.
    EXPECT_EQ(ui->GetPanel(UIPanelID::Shop), nullptr);
}

}  // namespace
