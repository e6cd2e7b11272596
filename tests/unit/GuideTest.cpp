// The first-run guide: terms acceptance, the masked steps over the hub with their hole,
// the play-button step and its timeout, the guided cell, taps outside the hole, and the
// welcome gift.
#include <gtest/gtest.h>

#include <limits>

#include "GuideFixture.h"
#include "engine/Log.h"

using bingo::GuideStep;
using bingo::TicketsCountMode;
using bingo::UIPanelID;
using engine::Vec2;

namespace {

// The checks read the mask's material, the nodes, the saved record and the calls recorded by the
// game probe, so they see what the player and the game would get. Helpers that tap or open panels
// also run the frames that follow.
class GuideTest : public GuideFixture {
public:
    // A hole of the cover, as the material tells the renderer.
    struct Hole {
        Vec2 centre;
        Vec2 size;
    };
    // Reads the values handed to the shader and not the panel's own numbers, so a hole that was
    // computed but not passed on would be noticed.
    Hole MaskHole() const {
        const auto* material = Find("GuideMasked/Mask")->GetComponent<engine::Material>();
        const engine::Vec4 c = material->GetVector("_Center");
        return {{c.x, c.y}, {material->GetFloat("_Width"), material->GetFloat("_Height")}};
    }
    // The hole a target gets on the default canvas: at its centre, 0.6 of its size.
    static Hole HoleOf(const engine::Node* target) {
        const engine::Rect r = target->WorldRect();
        // World positions count from the bottom-left of a 1080 by 1920 canvas and the mask counts
        // from its centre, hence the offset. The play target has its centre at (540, 260), which
        // becomes (0, -700), and its size of 500 by 200 becomes a hole of 300 by 120.
        return {r.Center() - Vec2{540, 960}, r.Size() * bingo::guide::GuidePanel::HoleFactor};
    }
    static void ExpectHole(const Hole& actual, const Hole& expected) {
        EXPECT_NEAR(actual.centre.x, expected.centre.x, 0.01f);
        EXPECT_NEAR(actual.centre.y, expected.centre.y, 0.01f);
        EXPECT_NEAR(actual.size.x, expected.size.x, 0.01f);
        EXPECT_NEAR(actual.size.y, expected.size.y, 0.01f);
    }
    // A node that does not exist counts as inactive.
    bool Active(const char* path) const {
        const engine::Node* n = Find(path);
        return n && n->ActiveInHierarchy();
    }
    // Null as long as no game has been opened, which the tests use as proof that a tap started
    // nothing.
    UiFixture::ProbePanel* GameProbe() const { return Probe(UIPanelID::Game); }
    int TutorialEvents() const {
        int n = 0;
        for (const auto& e : attribution.Events()) n += e.token == analytics->TutorialCompletedEvent;
        return n;
    }
    // Opens the masked guide for a record at `step` (as the terms panel does).
    void OpenGuideAt(GuideStep step) {
        // Set in memory and not saved, so a later difference in the stored step comes from the
        // guide itself.
        game->GameData.GuideStep = step;
        ui->ShowPanel(UIPanelID::GuideMasked);
        Frames(kFade);
    }
};

TEST_F(GuideTest, ANewPlayerAcceptsTheTermsAndStartsTheTutorialGameFromTheHighlightedPlayButton) {
    StartAndLoad();
    Frames(kFade);
    ASSERT_TRUE(ui->IsPanelShowing(UIPanelID::TermsOfUseAccept));
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::GuideMasked));

    EXPECT_TRUE(Tap("TermsOfUseAccept/CloseButton"));
    // Read from the saved record straight after the tap, so acceptance must not wait for the panel
    // to fade out.
    EXPECT_TRUE(StoredData().IsTermsOuUseAccepted);
    ASSERT_TRUE(ui->IsPanelShowing(UIPanelID::GuideMasked));
    Frames(kFade);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::TermsOfUseAccept));

    // A new record starts at the play-button step: no banners, the cursor on the button.
    EXPECT_FALSE(Active("GuideMasked/CashoutBanner"));
    EXPECT_FALSE(Active("GuideMasked/CoinsBanner"));
    EXPECT_TRUE(Active("GuideMasked/Cursor"));
    EXPECT_FALSE(Active("GuideMasked/CellHint"));
    ExpectHole(MaskHole(), HoleOf(play));
    EXPECT_NEAR(Find("GuideMasked/Cursor")->WorldRect().Center().y, play->WorldRect().Center().y, 0.01f);

    // Noted before the tap, because starting the game costs one ticket.
    const int tickets = game->GameData.BingoTickets;
    TapCentreOf(play);
    ASSERT_NE(GameProbe(), nullptr) << "the tap on the hole starts a game";
    ASSERT_NE(GameProbe()->Last("before-show"), nullptr);
    EXPECT_EQ(bingo::ArgAt<TicketsCountMode>(GameProbe()->Last("before-show")->args, 0), TicketsCountMode::One);
    EXPECT_EQ(StoredData().BingoTickets, tickets - 1);
    // The step moves on at the tap and is already saved while the guide is still fading out.
    EXPECT_EQ(StoredData().GuideStep, GuideStep::FirstNumber);
    Frames(kFade);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::GuideMasked));

    // The tutorial game registers its first cell and opens the guide again.
    engine::Node* cell = Target("Cell", {-360, 100}, {140, 140});
    // The guide needs its target when it opens, so the cell is registered before the panel is
    // shown.
    ui->CellGuideRoot = cell;
    ui->ShowPanel(UIPanelID::GuideMasked);
    Frames(kFade);
    EXPECT_TRUE(Active("GuideMasked/Cursor"));
    ExpectHole(MaskHole(), HoleOf(cell));
    // One line says why this cell, clear of it.
    ASSERT_TRUE(Active("GuideMasked/CellHint"));
    EXPECT_EQ(Find("GuideMasked/CellHint/Text")->GetComponent<engine::Text>()->text, "Tap the number that was called");
    // y is the lower edge of a rectangle. The cell's centre is at 1060 and its top edge at 1130,
    // so the hint has to begin above 1130.
    EXPECT_GT(Find("GuideMasked/CellHint")->WorldRect().y, cell->WorldRect().y + cell->WorldRect().h);
    TapCentreOf(cell);
    const auto* message = GameProbe()->Last("receive");
    ASSERT_NE(message, nullptr) << "the guided tap tells the game";
    EXPECT_EQ(message->sender, UIPanelID::GuideMasked);
    EXPECT_TRUE(message->args.empty());
    Frames(kFade);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::GuideMasked));
}

TEST_F(GuideTest, AnEarlierStepShowsTheCashThenTheLevelThenThePlayButtonOneTapAnywhereEach) {
    StartAndLoad();
    OpenGuideAt(GuideStep::CashOut);
    EXPECT_TRUE(Active("GuideMasked/CashoutBanner"));
    EXPECT_FALSE(Active("GuideMasked/CoinsBanner"));
    EXPECT_FALSE(Active("GuideMasked/Cursor"));
    ExpectHole(MaskHole(), HoleOf(cash));
    // On a banner step the stored step runs one ahead: cash is on screen while Coins is already
    // saved.
    EXPECT_EQ(StoredData().GuideStep, GuideStep::Coins);
    EXPECT_EQ(TutorialEvents(), 0);

    TapAt({60, 60});  // a far corner: the whole screen counts on a banner step
    EXPECT_FALSE(Active("GuideMasked/CashoutBanner"));
    EXPECT_TRUE(Active("GuideMasked/CoinsBanner"));
    ExpectHole(MaskHole(), HoleOf(coins));
    EXPECT_EQ(StoredData().GuideStep, GuideStep::PlayGame);
    EXPECT_EQ(TutorialEvents(), 1) << "passing the level step completes the introduction";

    // On the banner itself: a banner only explains, so the tap counts as anywhere else.
    TapAt(Find("GuideMasked/CoinsBanner")->WorldRect().Center());
    EXPECT_FALSE(Active("GuideMasked/CoinsBanner"));
    EXPECT_TRUE(Active("GuideMasked/Cursor"));
    ExpectHole(MaskHole(), HoleOf(play));
    // Unlike the banner steps, showing the play step does not advance the record. That takes a tap
    // on the button or the timeout.
    EXPECT_EQ(StoredData().GuideStep, GuideStep::PlayGame);
    EXPECT_EQ(TutorialEvents(), 1);
    // The tap that closed the second banner must not also count as a tap on the play button.
    EXPECT_EQ(GameProbe(), nullptr);
}

TEST_F(GuideTest, ThePlayStepClosesItselfAfterFourSecondsWithoutStartingAGame) {
    StartAndLoad();
    OpenGuideAt(GuideStep::PlayGame);
    const int tickets = game->GameData.BingoTickets;
    // OpenGuideAt has already used 21 frames, or 0.35 s, so waiting 3.55 s more reaches 3.9 s. The
    // 0.2 s below then pass the four-second mark.
    Seconds(4 - static_cast<double>(kFade) / 60 - 0.1);
    EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::GuideMasked));
    EXPECT_EQ(StoredData().GuideStep, GuideStep::PlayGame);
    Seconds(0.2);
    // The timeout moves the step on just as a tap would, but no game is opened and no ticket is
    // spent.
    EXPECT_EQ(StoredData().GuideStep, GuideStep::FirstNumber);
    Frames(kFade);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::GuideMasked));
    EXPECT_EQ(GameProbe(), nullptr);
    EXPECT_EQ(StoredData().BingoTickets, tickets);

    // A tap after the timeout has nothing to start.
    TapCentreOf(play);
    EXPECT_EQ(GameProbe(), nullptr);
}

TEST_F(GuideTest, ATapOutsideTheHoleDoesNothingOnThePlayAndCellSteps) {
    StartAndLoad();
    engine::Node* cell = Target("Cell", {-360, 100}, {140, 140});
    ui->CellGuideRoot = cell;
    struct Case {
        GuideStep step;
        const engine::Node* target;
    };
    for (const Case& c : {Case{GuideStep::PlayGame, play}, Case{GuideStep::FirstNumber, cell}}) {
        SCOPED_TRACE(static_cast<int>(c.step));
        OpenGuideAt(c.step);
        // For the play target the last point tapped is (293, 163). It lies inside the button,
        // which starts at (290, 160), but outside the hole, which starts at (390, 200).
        const engine::Rect r = c.target->WorldRect();
        // Beside the hole, and inside the target but outside its 0.6 hole.
        for (Vec2 p : {Vec2{540, 960}, Vec2{60, 1860}, Vec2{r.x + 3, r.y + 3}}) TapAt(p);
        EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::GuideMasked));
        EXPECT_EQ(game->GameData.GuideStep, c.step);
        EXPECT_EQ(GameProbe(), nullptr);
        // Closed between the cases, so that the next step is read at a fresh opening.
        ui->HidePanel(UIPanelID::GuideMasked);
        Frames(kFade);
    }
}

// The hole is measured in canvas units, so 200 times 0.6 gives 120 whatever the pixel size or
// offset of the viewport.
TEST_F(GuideTest, TheHoleFollowsTheCanvasProportionAndTheTargetIsLogged) {
    StartAndLoad();
    engine::Node* target = Target("Square", {100, -300}, {200, 200});
    ui->PlayGuideRoot = target;
    struct Case {
        const char* name;
        engine::Rect pixelRect;
        Vec2 holeSize;
    };
    const Case cases[] = {
        {"canvas at its pixel size", {0, 0, 1080, 1920}, {120, 120}},
        // 200 canvas units are 100 pixels on a canvas twice its pixel size.
        {"canvas twice its pixel size", {0, 0, 540, 960}, {120, 120}},
        {"canvas letterboxed on a wider screen", {150, 0, 540, 960}, {120, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changed before the guide opens, so that the hole is worked out under this viewport.
        scene.viewport.pixelRect = c.pixelRect;
        engine::LogCapture log;
        OpenGuideAt(GuideStep::PlayGame);
        ExpectHole(MaskHole(), {{100, -300}, c.holeSize});
        EXPECT_NEAR(Guide()->HoleSize().x, c.holeSize.x, 0.01f);
        // The square's centre is at (640, 660), so its lower left corner is at (540, 560), the
        // numbers searched for below.
        bool logged = false;
        for (const auto& line : log.Lines())
            logged |= line.level == engine::LogLevel::Debug && line.text.find("x 540.0, y 560.0, width 200.0, height 200.0") !=
                                                                   std::string::npos;
        EXPECT_TRUE(logged) << "the target's world rectangle goes to the debug log";
        ui->HidePanel(UIPanelID::GuideMasked);
        Frames(kFade);
    }
}

TEST_F(GuideTest, TheGuideIsNotShownAgainOnceCompletedAndTheTermsOnlyOnce) {
    StartAndLoad();
    Frames(kFade);
    Tap("TermsOfUseAccept/CloseButton");
    Frames(kFade);
    ui->HidePanel(UIPanelID::GuideMasked);
    Frames(kFade);
    game->GameData.GuideStep = GuideStep::Completed;
    // Saved, because the second StartAndLoad has to find the finished guide in the stored record.
    game->SaveGameData();

    StartAndLoad();
    Frames(kFade);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::TermsOfUseAccept)) << "accepted terms are not asked again";

    // Accepting with a finished guide opens no guide.
    ui->ShowPanel(UIPanelID::TermsOfUseAccept);
    Frames(kFade);
    Tap("TermsOfUseAccept/CloseButton");
    Frames(kFade);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::GuideMasked));
}

TEST_F(GuideTest, TermsLinksOpenTheConfiguredAddresses) {
    StartAndLoad();
    Frames(kFade);
    Tap("TermsOfUseAccept/PrivacyButton");
    Tap("TermsOfUseAccept/TermsButton");
    // The addresses must appear in the order of the taps, and opening them must neither accept the
    // terms nor close the panel.
    EXPECT_EQ(browser.Opened(),
              (std::vector<std::string>{configuration->PrivacyPolicyURL, configuration->TermsOfUseURL}));
    EXPECT_FALSE(game->GameData.IsTermsOuUseAccepted);
    EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::TermsOfUseAccept));
}

TEST_F(GuideTest, TheWelcomeGiftPaysFiftyOnceAndHandsOverToTheGuide) {
    StartAndLoad();
    game->GameData.IsTermsOuUseAccepted = true;
    // Exactly at the unlock level the balance already counts as unlocked, so the normal banner and
    // the plain amount are expected.
    game->GameData.Level = game->GameData.BalanceUnlockLevel;
    // This local hides the fixture's cash target node for the rest of the test.
    const int cash = game->GameData.Cash;
    ui->ShowPanel(UIPanelID::FirstTimeReward);
    Frames(kFade);
    const auto* banner = Find("FirstTimeReward/Banner")->GetComponent<engine::Image>();
    EXPECT_EQ(banner->sprite, Find("FirstTimeReward/NormalBanner")->GetComponent<engine::Image>()->sprite);
    EXPECT_EQ(Find("FirstTimeReward/Amount")->GetComponent<engine::Text>()->text, "50.00");

    EXPECT_TRUE(Tap("FirstTimeReward/ClaimButton"));
    // Read before the panel has faded, so the payment and its flag are saved at the tap itself.
    const bingo::GameData stored = StoredData();
    EXPECT_EQ(stored.Cash, cash + bingo::FirstTimeRewardPanel::RewardCash);
    EXPECT_TRUE(stored.IsFirstTimeRewarded);
    ASSERT_FALSE(attribution.Events().empty());
    EXPECT_EQ(attribution.Events().back().token, analytics->SaveInWalletEvent);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::GuideMasked)) << "the guide waits until the gift has closed";
    Frames(kFade);
    EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::GuideMasked));
}

TEST_F(GuideTest, TheWelcomeGiftStopsAtTheTopOfTheCashRange) {
    StartAndLoad();
    game->GameData.IsTermsOuUseAccepted = true;
    // There is room for just 1 more, so a plain addition of the gift would overflow the int. The
    // sum has to stop at the maximum instead.
    game->GameData.Cash = std::numeric_limits<int>::max() - 1;
    ui->ShowPanel(UIPanelID::FirstTimeReward);
    Frames(kFade);
    EXPECT_TRUE(Tap("FirstTimeReward/ClaimButton"));
    EXPECT_EQ(StoredData().Cash, std::numeric_limits<int>::max());
}

TEST_F(GuideTest, TheWelcomeGiftOfALockedBalanceShowsItsCloakedLook) {
    StartAndLoad();
    game->GameData.Level = 0;
    // Level 0 is below the unlock level of 3, which makes the balance locked. The amount must then
    // not read as the plain sum either.
    game->GameData.BalanceUnlockLevel = 3;
    ui->ShowPanel(UIPanelID::FirstTimeReward);
    Frames(kFade);
    EXPECT_EQ(Find("FirstTimeReward/Banner")->GetComponent<engine::Image>()->sprite,
              Find("FirstTimeReward/CloacedBanner")->GetComponent<engine::Image>()->sprite);
    EXPECT_NE(Find("FirstTimeReward/Amount")->GetComponent<engine::Text>()->text, "50.00");
}

TEST_F(GuideTest, HelpAndExtraRewardPopUpsResumeTheGameOnceClosed) {
    StartAndLoad();
    struct Case {
        UIPanelID id;
        const char* button;
    };
    const Case cases[] = {{UIPanelID::Guide, "Guide/CloseButton"},
                          {UIPanelID::GuideExtraReward, "GuideExtraReward/CloseButton"},
                          {UIPanelID::GuideExtraReward, "GuideExtraReward/OkButton"}};
    // The game is shown first, so that its probe exists to receive the message from each pop-up.
    ui->ShowPanel(UIPanelID::Game, {TicketsCountMode::One});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Clears what earlier cases recorded, or the message of the previous pop-up would be taken
        // for this one's.
        GameProbe()->calls.clear();
        ui->ShowPanel(c.id);
        Frames(kFade);
        EXPECT_TRUE(Tap(c.button));
        EXPECT_EQ(GameProbe()->Last("receive"), nullptr) << "the game resumes only after the close";
        Frames(kFade);
        EXPECT_FALSE(ui->IsPanelShowing(c.id));
        const auto* message = GameProbe()->Last("receive");
        ASSERT_NE(message, nullptr);
        // The sender tells the game which pop-up has closed, since the message itself carries no
        // arguments.
        EXPECT_EQ(message->sender, c.id);
        EXPECT_TRUE(message->args.empty());
    }
}

}  // namespace
