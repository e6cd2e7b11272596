// Lucky wheel: the prizes it holds below and at the giveaway level, its weighted choice,
// prizes at their limit, and the run of spins from the slide-up to the game resuming.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "HubFixture.h"
#include "engine/Json.h"
#include "panels/luckywheel/LuckyWheelPanel.h"

namespace {

using bingo::LuckyWheelPanel;
using bingo::LuckyWheelReward;
using bingo::RewardID;
using bingo::UIPanelID;

using bingo::IsFragment;

// A seed whose first draw of Next(0, total) is `r`.
uint64_t SeedFor(int total, int r) {
    // Tries seeds from 1 upwards, about `total` of them on average. The value r must be one that
    // Next(0, total) can return, or the search never ends.
    for (uint64_t seed = 1;; ++seed)
        if (engine::Random(seed).Next(0, total) == r) return seed;
}

class WheelFixture : public HubFixture {
public:
    // Stands in for the game screen: counts what the wheel tells it.
    class GameStandIn : public bingo::UIBasePanel {
    public:
        explicit GameStandIn(std::vector<UIPanelID>& log) : _log(log) {}
        void OnReceiveArgs(UIPanelID sender, const bingo::PanelArgs&) override { _log.push_back(sender); }

    private:
        std::vector<UIPanelID>& _log;
    };

    WheelFixture() {
        ui->RegisterPanel(UIPanelID::LuckyWheel, true, LuckyWheelPanel::Template);
        ui->RegisterPanel(UIPanelID::Game, false,
                          [this](engine::Node* root) { return root->AddComponent<GameStandIn>(gameMessages); });
    }

    void AtLevel(int level) {
        OpenHubAfterGuide(level);
        ui->ShowPanel(UIPanelID::Game);
        Seconds(0.5);
    }
    int UnlockLevel() const { return configuration->GiveawayUnlockLevel; }

    LuckyWheelPanel& Wheel() {
        auto* w = dynamic_cast<LuckyWheelPanel*>(ui->GetPanel(UIPanelID::LuckyWheel));
        // Throwing ends the test with a clear reason instead of handing out a null reference.
        if (!w) throw std::logic_error("the wheel was not created");
        return *w;
    }
    LuckyWheelPanel& OpenWheel(int spins, bool tutorial = false) {
        ui->ShowPanel(UIPanelID::LuckyWheel, {spins, tutorial});
        // One second keeps the tests short. Waits elsewhere are written as RotationDuration + 1,
        // so they follow this value. It is set after ShowPanel because Wheel() throws while there
        // is no panel.
        Wheel().RotationDuration = 1;
        return Wheel();
    }

    // Plays spins until the wheel has gone, closing each reward pop-up the way it would
    // close itself; returns what each spin handed on, in order.
    std::vector<PanelEvent> PlayOut(int maxSpins = 100) {
        std::vector<PanelEvent> prizes;
        for (int guard = 0; guard < maxSpins && ui->IsPanelShowing(UIPanelID::LuckyWheel); ++guard) {
            // Marks where this spin's events begin, so a reward panel from an earlier spin is not
            // taken for a new one.
            const std::size_t before = panelEvents.size();
            Seconds(Wheel().RotationDuration + 1);
            const PanelEvent* opened = nullptr;
            for (std::size_t i = before; i < panelEvents.size(); ++i)
                if (panelEvents[i].shown) opened = &panelEvents[i];
            // No reward panel within the wait means that no spin finished; stopping here leaves
            // the caller a short list to fail on.
            if (!opened) break;
            prizes.push_back(*opened);
            // The id is copied before the panel is hidden: `opened` points into panelEvents, and
            // an event added there may move the elements.
            const UIPanelID panel = opened->id;
            ui->HidePanel(panel);
            Seconds(0.5);
            ui->SendMessage(panel, UIPanelID::LuckyWheel);
        }
        Seconds(1);
        return prizes;
    }

    std::vector<UIPanelID> gameMessages;
};

TEST_F(WheelFixture, BelowTheGiveawayLevelOnlyTicketsCoinsAndCashAtTheLevelFixedPrizesAndFiveFragments) {
    AtLevel(1);
    // Level 1 has to lie below the unlock level, or the first half would look at the full wheel.
    ASSERT_GT(UnlockLevel(), 1);
    LuckyWheelPanel& low = OpenWheel(1);
    ASSERT_EQ(low.Available().size(), 12u);
    // A multiset of ID and count, because segments repeat and their order is shuffled.
    std::multiset<std::pair<int, int>> kinds;
    int weight = 0;
    for (const LuckyWheelReward& r : low.Available()) {
        kinds.insert({static_cast<int>(r.ID), r.Count});
        weight += r.Chance;
    }
    EXPECT_EQ(kinds.count({static_cast<int>(RewardID::BingoTicket), 1}), 2u);
    EXPECT_EQ(kinds.count({static_cast<int>(RewardID::Gold), 200}), 6u);
    EXPECT_EQ(kinds.count({static_cast<int>(RewardID::Cash), 20}), 4u);
    EXPECT_EQ(weight, 375);
    // Each segment shows its own prize.
    for (int i = 0; i < 12; ++i) {
        const LuckyWheelReward& r = low.Available()[i];
        const std::string path = "LuckyWheel/WheelRoot/WheelForegroundRoot/WheelItem" + std::to_string(i);
        // Cash counts hundredths, so 20 reads "+0.20"; 200 coins read "x200".
        const std::string expected = r.ID == RewardID::Cash ? "+0.20" : "x" + std::to_string(r.Count);
        EXPECT_EQ(TextOf(path + "/Label"), expected) << i;
        EXPECT_EQ(Node(path + "/Icon")->GetComponent<engine::Image>()->sprite,
                  configuration->GetBalanceItem(r.ID).SecondIcon);
    }
    // Finishes this show, so that the next OpenWheel builds a new set of prizes.
    PlayOut();

    game->GameData.Level = UnlockLevel();
    std::set<std::vector<int>> orders;
    for (int show = 0; show < 4; ++show) {
        LuckyWheelPanel& full = OpenWheel(1);
        std::map<RewardID, int> count;
        std::set<RewardID> fragments;
        int total = 0;
        std::vector<int> order;
        for (const LuckyWheelReward& r : full.Available()) {
            ++count[r.ID];
            total += r.Chance;
            order.push_back(static_cast<int>(r.ID));
            if (IsFragment(r.ID)) {
                fragments.insert(r.ID);
                EXPECT_EQ(r.Chance, 10);
            }
        }
        EXPECT_EQ(full.Available().size(), 12u);
        EXPECT_EQ(total, 240);
        // Three gold, two cash, one ticket and one key fill seven of the twelve segments. Five
        // different fragments in the other five mean that none is repeated.
        EXPECT_EQ(fragments.size(), 5u);
        EXPECT_EQ(count[RewardID::Gold], 3);
        EXPECT_EQ(count[RewardID::Cash], 2);
        EXPECT_EQ(count[RewardID::BingoTicket], 1);
        EXPECT_EQ(count[RewardID::Key], 1);
        orders.insert(order);
        PlayOut();
    }
    // Two shows may happen to share an order, so the test asks for at least two different orders
    // in four shows, not for four.
    EXPECT_GT(orders.size(), 1u) << "the segment order should change between shows";
}

TEST_F(WheelFixture, WeightedChoiceFollowsTheRunningSumOfChances) {
    AtLevel(UnlockLevel() + 1);
    LuckyWheelPanel& wheel = OpenWheel(1);
    struct Case {
        int r;
        int index;
    };
    // The chances add up to 240, so draws run from 0 to 239. These two rows are the ends of the
    // range and must give the first and the last segment.
    for (const Case& c : {Case{0, 0}, Case{239, 11}}) {
        // The seed makes the next draw equal to c.r, so GetRewardIndex has to take its value from
        // the first draw of Next(0, 240).
        wheel.SetRandom(engine::Random(SeedFor(240, c.r)));
        EXPECT_EQ(wheel.GetRewardIndex(), c.index) << "r = " << c.r;
    }
    // Over many seeded draws a segment of weight w is hit about w/240 of the time.
    wheel.SetRandom(engine::Random(12345));
    constexpr int kDraws = 48000;
    std::vector<int> hits(12, 0);
    for (int i = 0; i < kDraws; ++i) ++hits[wheel.GetRewardIndex()];
    for (int i = 0; i < 12; ++i) {
        const double expected = kDraws * wheel.Available()[i].Chance / 240.0;
        // A fragment with chance 10 expects 48000 * 10 / 240 = 2000 hits and may miss by 240. The
        // fixed seed makes the counts the same on each run.
        EXPECT_NEAR(hits[i], expected, expected * 0.12) << "segment " << i;
    }
}

TEST_F(WheelFixture, AFragmentAtItsLimitIsNeverTheResult) {
    AtLevel(UnlockLevel());
    // Every fragment is held up to its limit.
    for (int id = 0; id <= static_cast<int>(RewardID::TV); ++id) {
        const auto kind = static_cast<RewardID>(id);
        // Adding the whole limit to a new player's balance brings each kind at least up to it.
        game->AddBalance(kind, configuration->GetBalanceItem(kind).Limit, false);
    }
    // Fragments hold 50 of the 240 chances here. Without the limit rule, 25 spins would miss them
    // all in about 0.3 percent of runs, so a broken rule is very likely to show.
    OpenWheel(25);
    const std::vector<PanelEvent> prizes = PlayOut();
    ASSERT_EQ(prizes.size(), 25u);
    for (const PanelEvent& e : prizes) EXPECT_FALSE(IsFragment(bingo::ArgAt<RewardID>(e.args, 0)));
}

TEST_F(WheelFixture, WhenEveryPrizeIsAtItsLimitTheSpinStillEndsOnACoinSegment) {
    AtLevel(1);
    // With a limit of 0 even an empty balance is full, so no segment is left to choose by chance
    // and the wheel has to fall back on coins.
    for (auto& row : configuration->BalanceConfigs) row.Limit = 0;
    OpenWheel(1);
    const std::vector<PanelEvent> prizes = PlayOut();
    ASSERT_EQ(prizes.size(), 1u);
    EXPECT_EQ(prizes[0].id, UIPanelID::DoubleReward);
    EXPECT_EQ(bingo::ArgAt<RewardID>(prizes[0].args, 0), RewardID::Gold);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::LuckyWheel));
}

TEST_F(WheelFixture, SpinsOwedGiveOneRewardPanelEachThenTheGameResumes) {
    struct Case {
        int spins;
        bool tutorial;
        int expectedSpins;
    };
    // A show opened with 0 spins still gives one; other counts are played as asked, with or
    // without the tutorial flag.
    for (const Case& c : {Case{0, false, 1}, Case{3, false, 3}, Case{2, true, 2}}) {
        SCOPED_TRACE("spins " + std::to_string(c.spins));
        // The new run has a new panel manager, so both panels are registered again before the hub
        // opens.
        NewAppRun(true);
        ui->RegisterPanel(UIPanelID::LuckyWheel, true, LuckyWheelPanel::Template);
        ui->RegisterPanel(UIPanelID::Game, false,
                          [this](engine::Node* root) { return root->AddComponent<GameStandIn>(gameMessages); });
        AtLevel(UnlockLevel());
        gameMessages.clear();
        // Counts are compared with this start value, because the spins of earlier rows may already
        // be in the record.
        const int countBefore = game->GameData.TotalLuckyWheelCount;
        OpenWheel(c.spins, c.tutorial);
        // Nothing is handed on before the wheel has slid up and turned.
        Seconds(0.3);
        EXPECT_EQ(CountShown(UIPanelID::DoubleReward) + CountShown(UIPanelID::SingleReward), 0);

        std::vector<PanelEvent> prizes;
        int spin = 0;
        while (ui->IsPanelShowing(UIPanelID::LuckyWheel) && spin < 10) {
            const std::size_t before = panelEvents.size();
            Seconds(Wheel().RotationDuration + 1);
            auto it = std::find_if(panelEvents.begin() + static_cast<long>(before), panelEvents.end(),
                                   [](const PanelEvent& e) { return e.shown; });
            if (it == panelEvents.end()) break;
            ++spin;
            // The mission counter has grown, and is stored, before the reward panel opens.
            bingo::GameData stored;
            // Reads the saved text, not game->GameData, so a count raised in memory but not saved
            // would fail.
            engine::json::Read(prefs->GetString(bingo::GameManager::GAME_DATA_KEY, ""), stored);
            EXPECT_EQ(stored.TotalLuckyWheelCount, countBefore + spin);
            // A copy, since time passes and panels are hidden before its last use, and panelEvents
            // may grow meanwhile.
            const PanelEvent e = *it;
            const RewardID id = bingo::ArgAt<RewardID>(e.args, 0);
            if (id == RewardID::Gold || id == RewardID::Cash) {
                EXPECT_EQ(e.id, UIPanelID::DoubleReward);
                ASSERT_EQ(e.args.size(), 5u);
                EXPECT_TRUE(bingo::ArgAt<bool>(e.args, 2));
                // The last argument is the tutorial flag turned round: false for the row with the
                // tutorial, true for the others.
                EXPECT_EQ(bingo::ArgAt<bool>(e.args, 4), !c.tutorial);
            } else {
                EXPECT_EQ(e.id, UIPanelID::SingleReward);
                EXPECT_EQ(bingo::ArgAt<UIPanelID>(e.args, 2), UIPanelID::LuckyWheel);
            }
            // While the reward panel is open the wheel waits.
            Seconds(3);
            // This spin's prize is not in the list yet, hence the + 1: on the third spin, 2 + 1 =
            // 3 panels.
            EXPECT_EQ(CountShown(UIPanelID::DoubleReward) + CountShown(UIPanelID::SingleReward),
                      static_cast<int>(prizes.size()) + 1);
            EXPECT_TRUE(gameMessages.empty());
            prizes.push_back(e);
            ui->HidePanel(e.id);
            Seconds(0.5);
            ui->SendMessage(e.id, UIPanelID::LuckyWheel);
        }
        Seconds(1);
        EXPECT_EQ(static_cast<int>(prizes.size()), c.expectedSpins);
        EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::LuckyWheel));
        // One message in all, from the wheel, however many spins were played.
        EXPECT_EQ(gameMessages, std::vector<UIPanelID>{UIPanelID::LuckyWheel});
        EXPECT_EQ(game->GameData.TotalLuckyWheelCount, countBefore + c.expectedSpins);
    }
}

TEST_F(WheelFixture, MessagesFromOtherPanelsDoNotMoveTheWheel) {
    AtLevel(1);
    OpenWheel(2);
    Seconds(Wheel().RotationDuration + 1);
    const int shown = CountShown(UIPanelID::DoubleReward) + CountShown(UIPanelID::SingleReward);
    ASSERT_EQ(shown, 1);
    // One spin is still owed, so a wheel that listened to the wrong sender would turn again and
    // open a second reward panel.
    ui->SendMessage(UIPanelID::Main, UIPanelID::LuckyWheel);
    ui->SendMessage(UIPanelID::Game, UIPanelID::LuckyWheel);
    Seconds(Wheel().RotationDuration + 1);
    EXPECT_EQ(CountShown(UIPanelID::DoubleReward) + CountShown(UIPanelID::SingleReward), shown);
    EXPECT_TRUE(ui->IsPanelShowing(UIPanelID::LuckyWheel));
}

TEST_F(WheelFixture, EverySpinOfAShowTurnsForwardItsFullTurnsAndLandsOnThePrizeItHandsOn) {
    AtLevel(UnlockLevel());
    // Starting at the largest int checks that four more spins do not overflow the counter.
    game->GameData.TotalLuckyWheelCount = std::numeric_limits<int>::max();
    OpenWheel(4);
    engine::Node* face = Wheel().WheelForegroundRoot;
    for (int spin = 0; spin < 4; ++spin) {
        SCOPED_TRACE("spin " + std::to_string(spin));
        const std::size_t before = panelEvents.size();
        // Each spin is measured from the angle where it begins, so the check does not depend on
        // the wheel going back to zero.
        const float start = face->rect.rotationZ;
        float last = start;
        const PanelEvent* opened = nullptr;
        // Steps one frame at a time for at most five seconds, and stops on the frame where the
        // reward panel opens, so `last` is the resting angle.
        for (int f = 0; f < 5 * 60 && !opened; ++f) {
            Frames(1);
            EXPECT_GE(face->rect.rotationZ, last - 1e-3f) << "the wheel turned backwards";
            last = face->rect.rotationZ;
            for (std::size_t i = before; i < panelEvents.size(); ++i)
                if (panelEvents[i].shown) opened = &panelEvents[i];
        }
        ASSERT_NE(opened, nullptr);
        EXPECT_GE(last - start, Wheel().RotationsCount * 360.f - 1e-2f);
        // The turn is the full rotations plus less than one more. With five rotations that would
        // be from 1800 up to, but not including, 2160 degrees.
        EXPECT_LT(last - start, (Wheel().RotationsCount + 1) * 360.f);
        const float landed = std::fmod(last, 360.f);
        // Rounds the resting angle to the nearest segment; with twelve segments of 30 degrees, 90
        // gives segment 3. The remainder keeps an angle that rounds up to a full turn inside the
        // list.
        const int segment = static_cast<int>(std::lround(landed / LuckyWheelPanel::kSegmentDegrees)) % 12;
        EXPECT_NEAR(landed, segment * LuckyWheelPanel::kSegmentDegrees, 0.05f);
        EXPECT_EQ(Wheel().Available()[segment].ID, bingo::ArgAt<RewardID>(opened->args, 0));
        EXPECT_EQ(Wheel().Available()[segment].Count, bingo::ArgAt<int>(opened->args, 1));
        const UIPanelID panel = opened->id;
        ui->HidePanel(panel);
        Seconds(0.5);
        ui->SendMessage(panel, UIPanelID::LuckyWheel);
    }
    EXPECT_EQ(game->GameData.TotalLuckyWheelCount, std::numeric_limits<int>::max()) << "the count stops at the top";
}

}  // namespace
