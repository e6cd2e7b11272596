// Every pop-up that offers a rewarded video, under every ad network behaviour and with the
// player pressing back or close while the video is pending: a watched video pays once, an
// unwatched one pays nothing, and the panel that opened the pop-up hears one answer.
#include <gtest/gtest.h>

#include <string>

#include "RewardsFixture.h"
#include "panels/doublereward/DoubleRewardPanel.h"
#include "panels/luckychest/LuckyChestPanel.h"
#include "panels/singlereward/SingleRewardPanel.h"

using bingo::GiveawayRandomRewardStep;
using bingo::RewardID;
using bingo::TicketsCountMode;
using bingo::UIPanelID;
using engine::AdPolicy;

namespace {

enum class Offer { MoreTickets, SingleReward, DoubleReward, LuckyChest };
enum class Meddle {
    None,          // the player waits for the video
    BackEachFrame, // the back button, every frame until it is over
    CloseAtOnce,   // the pop-up's close (and back) right after the claim
};

struct PathCase {
    Offer offer;
    const char* policy;
    Meddle meddle;
    bool pays;  // the video is watched to its reward
};

std::string Name(const PathCase& c) {
    const char* offers[] = {"MoreTickets", "SingleReward", "DoubleReward", "LuckyChest"};
    const char* meddles[] = {"Wait", "BackEachFrame", "CloseAtOnce"};
    std::string policy = c.policy;
    for (char& ch : policy)
        if (ch == ':' || ch == '-' || ch == '.') ch = '_';
    return std::string(offers[static_cast<int>(c.offer)]) + "_" + policy + "_" + meddles[static_cast<int>(c.meddle)];
}

class RewardPathsTest : public RewardsFixture, public ::testing::WithParamInterface<PathCase> {
protected:
    RewardPathsTest() {
        NewAppRun(false);  // a panel manager that hears the back button
        RegisterRewardPanels();
        RegisterPopup(UIPanelID::GetMoreTickets, bingo::GetMoreTicketsPanel::Template);
        RegisterPopup(UIPanelID::SingleReward, bingo::SingleRewardPanel::Template);
        RegisterPopup(UIPanelID::DoubleReward, bingo::DoubleRewardPanel::Template);
        RegisterPopup(UIPanelID::LuckyChest, bingo::LuckyChestPanel::Template);
    }
    // A pop-up row that replaces the stand-in's row, so the back button finds the pop-up.
    void RegisterPopup(UIPanelID id, bingo::PanelTemplate prefab) {
        std::erase_if(ui->ScreensList, [id](const bingo::UIPanelData& row) { return row.ID == id; });
        ui->RegisterPanel(id, true, std::move(prefab));
    }

    void UsePolicy(const std::string& policy) {
        adsManager.reset();
        ads = std::make_unique<engine::SimulatedAdNetwork>(engine::ParseAdPolicy(policy), true);
        context.ads = ads.get();
        adsManager = std::make_unique<bingo::AdsManager>();
        adsManager->Start();
        Seconds(1);  // initialised; a filling network has its ads loaded
    }

    UIPanelID Popup(Offer offer) const {
        switch (offer) {
            case Offer::MoreTickets: return UIPanelID::GetMoreTickets;
            case Offer::SingleReward: return UIPanelID::SingleReward;
            case Offer::DoubleReward: return UIPanelID::DoubleReward;
            case Offer::LuckyChest: return UIPanelID::LuckyChest;
        }
        return UIPanelID::Main;
    }

    // Opens the offer and returns the path of the button that asks for the video.
    std::string Open(Offer offer) {
        switch (offer) {
            case Offer::MoreTickets:
                ui->ShowPanel(UIPanelID::GetMoreTickets, {UIPanelID::Giveaway, TicketsCountMode::Two});
                Seconds(0.5);
                return "GetMoreTickets/ClaimButton";
            case Offer::SingleReward:
                ui->ShowPanel(UIPanelID::SingleReward, {RewardID::Macbook, 1, UIPanelID::LuckyWheel});
                Seconds(1);
                return "SingleReward/ClaimButton";
            case Offer::DoubleReward:
                ui->ShowPanel(UIPanelID::DoubleReward, {RewardID::Gold, 100, true, 0, true});
                Seconds(2.5);
                return "DoubleReward/Window/ClaimMoreButton";
            case Offer::LuckyChest:
                ui->ShowPanel(UIPanelID::LuckyChest);
                Seconds(0.5);
                OpenChestCards(0);
                return "LuckyChest/GetMoreKeysButton";
        }
        return {};
    }
    // Opens three chest cards from `first`, putting away the prize pop-up a card opens.
    void OpenChestCards(int first) {
        for (int i = first; i < first + 3; ++i) {
            EXPECT_TRUE(Tap("LuckyChest/Card" + std::to_string(i))) << i;
            Seconds(0.5);
            if (Showing(UIPanelID::SingleReward)) ClosePanel(UIPanelID::SingleReward);
        }
        Seconds(2);
    }
    std::string ClosePath(Offer offer) const {
        switch (offer) {
            case Offer::MoreTickets: return "GetMoreTickets/CloseButton";
            case Offer::SingleReward: return "SingleReward/CloseButton";
            case Offer::DoubleReward: return "DoubleReward/Window/CloseButton";
            case Offer::LuckyChest: return "LuckyChest/NoThanksButton";
        }
        return {};
    }
};

TEST_P(RewardPathsTest, AWatchedVideoPaysOnceAnUnwatchedOneNothingAndTheCallerHearsOneAnswer) {
    const PathCase c = GetParam();
    OnHub(0, 10);
    OpenListeners();
    game->GameData.Level = game->GameData.GiveawayUnlockLevel;  // the chest deals prize pieces
    UsePolicy(c.policy);
    const bingo::GameData before = game->GameData;
    const UIPanelID popup = Popup(c.offer);
    const std::string claim = Open(c.offer);
    const int goldBefore = game->GameData.Gold;
    const auto stepBefore = game->GameData.GiveawayRandomRewardStep;

    ASSERT_TRUE(Tap(claim));
    switch (c.meddle) {
        case Meddle::None: Seconds(16); break;
        case Meddle::BackEachFrame:
            for (int f = 0; f < 12 * 60 && (ads->IsShowing() || adsManager->IsRewardedPending()); ++f) {
                input.Back();
                Frames(1);
            }
            Seconds(16);
            break;
        case Meddle::CloseAtOnce:
            Tap(ClosePath(c.offer));
            input.Back();
            Frames(1);
            Tap(claim);  // a second claim while the first is pending asks for nothing more
            Seconds(16);
            break;
    }
    EXPECT_FALSE(adsManager->IsRewardedPending()) << "the video answered";

    switch (c.offer) {
        case Offer::MoreTickets:
            EXPECT_EQ(game->GameData.BingoTickets, before.BingoTickets + (c.pays ? 3 : 0));
            EXPECT_EQ(game->GameData.FreeTickets, before.FreeTickets - (c.pays ? 1 : 0));
            break;
        case Offer::SingleReward:
            EXPECT_EQ(game->GameData.MACFragment, before.MACFragment + (c.pays ? 1 : 0));
            break;
        case Offer::DoubleReward: {
            const int won = game->GameData.Gold - goldBefore;
            if (c.pays) {
                EXPECT_TRUE(won >= 100 && won <= 500 && won % 100 == 0) << won;
            } else {
                EXPECT_EQ(won, 0);
            }
            break;
        }
        case Offer::LuckyChest: {
            auto* chest = dynamic_cast<bingo::LuckyChestPanel*>(ui->GetPanel(UIPanelID::LuckyChest));
            EXPECT_EQ(chest->CurrentKeys(), c.pays ? 3 : 0);
            break;
        }
    }
    // Still open after a refused video (the choice is back), or closed after a paid one.
    // A video that fails to display is refused in the claim's own frame, so a close right
    // after it is an ordinary close.
    const bool closesOnPay = c.offer != Offer::LuckyChest;
    const bool refusedBeforeClose = c.meddle == Meddle::CloseAtOnce && std::string(c.policy) == "fail-display";
    if (!refusedBeforeClose) {
        EXPECT_EQ(Showing(popup), !(c.pays && closesOnPay));
    }

    // The player leaves the pop-up; whatever it answers now is its one answer.
    if (Showing(popup)) {
        if (c.offer == Offer::LuckyChest) {
            if (!Node("LuckyChest/NoThanksButton")->ActiveInHierarchy()) OpenChestCards(3);
            Tap(Node("LuckyChest/NoThanksButton")->ActiveInHierarchy() ? "LuckyChest/NoThanksButton"
                                                                       : "LuckyChest/ContinueButton");
        } else {
            input.Back();
        }
        Seconds(4);
    }
    EXPECT_FALSE(Showing(popup));
    switch (c.offer) {
        case Offer::MoreTickets: {
            ASSERT_EQ(CountMessages(UIPanelID::GetMoreTickets, UIPanelID::Giveaway), 1);
            EXPECT_EQ(bingo::ArgAt<bool>(messages.back().args, 0), c.pays);
            break;
        }
        case Offer::SingleReward:
            EXPECT_EQ(CountMessages(UIPanelID::SingleReward, UIPanelID::LuckyWheel), 1);
            EXPECT_EQ(game->GameData.GiveawayRandomRewardStep, stepBefore);
            break;
        case Offer::DoubleReward:
            EXPECT_EQ(CountMessages(UIPanelID::DoubleReward, UIPanelID::LuckyWheel), 1);
            break;
        case Offer::LuckyChest: EXPECT_EQ(game->GameData.Gold >= goldBefore, true); break;
    }
}

std::vector<PathCase> AllPaths() {
    struct Policy {
        const char* name;
        bool pays;
    };
    const Policy policies[] = {{"fill", true}, {"late:3", true}, {"nofill", false}, {"early-close", false},
                               {"fail-display", false}};
    std::vector<PathCase> out;
    for (Offer offer : {Offer::MoreTickets, Offer::SingleReward, Offer::DoubleReward, Offer::LuckyChest})
        for (const Policy& p : policies)
            for (Meddle m : {Meddle::None, Meddle::BackEachFrame, Meddle::CloseAtOnce})
                out.push_back({offer, p.name, m, p.pays});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Offers, RewardPathsTest, ::testing::ValuesIn(AllPaths()),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return Name(info.param); });

class SingleRewardCloseTest : public RewardsFixture {
protected:
    SingleRewardCloseTest() {
        NewAppRun(false);  // a panel manager that hears the back button
        RegisterRewardPanels();
        std::erase_if(ui->ScreensList, [](const bingo::UIPanelData& row) { return row.ID == UIPanelID::SingleReward; });
        ui->RegisterPanel(UIPanelID::SingleReward, true, bingo::SingleRewardPanel::Template);
    }
};

TEST_F(SingleRewardCloseTest, TheFirstCloseWinsAndAClaimDuringTheCloseSlideAsksForNoVideo) {
    OnHub(0);
    OpenListeners();
    game->GameData.GiveawayRandomRewardStep = GiveawayRandomRewardStep::Show;
    // A fourth argument marks the giveaway's random reward.
    ui->ShowPanel(UIPanelID::SingleReward, {RewardID::Macbook, 1, UIPanelID::Giveaway, true});
    Seconds(2.5);
    ASSERT_TRUE(Tap("SingleReward/CloseButton"));
    for (int i = 0; i < 3; ++i) {
        Tap("SingleReward/CloseButton");
        input.Back();
        Frames(10);
    }
    Tap("SingleReward/ClaimButton");
    EXPECT_FALSE(ads->IsShowing()) << "no video once the pop-up is closing";
    EXPECT_EQ(game->GameData.GiveawayRandomRewardStep, GiveawayRandomRewardStep::Wait) << "the step moves once";
    Seconds(3);
    EXPECT_FALSE(Showing(UIPanelID::SingleReward));
    EXPECT_FALSE(ads->IsShowing());
    EXPECT_EQ(game->GameData.MACFragment, 0);
}

}  // namespace
