// Panel arguments as typed values: each comes back from its list as it went in, senders
// that leave a value out or send another type are caller errors, and the optional parts
// (the double reward's ad flag, the single reward's caller and random mark, a mode sent
// as its number) read as the panels have always read them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/ui/PanelArguments.h"

using namespace bingo;

namespace {

TEST(PanelArguments, EachValueComesBackFromItsListAsItWentIn) {
    const DoubleRewardArgs dr = DoubleRewardArgs::From(DoubleRewardArgs{RewardID::Cash, 20, true, false}.ToArgs());
    EXPECT_EQ(dr.Reward, RewardID::Cash);
    EXPECT_EQ(dr.Count, 20);
    EXPECT_TRUE(dr.IsLuckyWheel);
    EXPECT_FALSE(dr.IsAdsEnabled);
    EXPECT_EQ(DoubleRewardArgs{}.ToArgs().size(), 5u);

    const SingleRewardArgs sr =
        SingleRewardArgs::From(SingleRewardArgs{RewardID::TV, 1, UIPanelID::Giveaway, true}.ToArgs());
    EXPECT_EQ(sr.Reward, RewardID::TV);
    EXPECT_EQ(sr.Caller, UIPanelID::Giveaway);
    EXPECT_TRUE(sr.IsRandomReward);
    EXPECT_FALSE(SingleRewardArgs::From(SingleRewardArgs{RewardID::Key, 2}.ToArgs()).IsRandomReward);

    const LuckyWheelArgs lw = LuckyWheelArgs::From(LuckyWheelArgs{3, true}.ToArgs());
    EXPECT_EQ(lw.Spins, 3);
    EXPECT_TRUE(lw.IsTutorial);
    const GetMoreTicketsArgs mt =
        GetMoreTicketsArgs::From(GetMoreTicketsArgs{UIPanelID::RewardsSummary, TicketsCountMode::Four}.ToArgs());
    EXPECT_EQ(mt.Caller, UIPanelID::RewardsSummary);
    EXPECT_EQ(mt.Mode, TicketsCountMode::Four);
    const auto answer = GetMoreTicketsAnswer::From(GetMoreTicketsAnswer{true, TicketsCountMode::Two}.ToArgs());
    EXPECT_TRUE(answer.Granted);
    EXPECT_EQ(answer.Mode, TicketsCountMode::Two);
    const auto again = PlayAgainAnswer::From(PlayAgainAnswer{TicketsCountMode::Four, true}.ToArgs());
    EXPECT_EQ(again.Mode, TicketsCountMode::Four);
    EXPECT_TRUE(again.PlayAgain);
    const std::map<RewardID, int> start{{RewardID::Gold, 5}};
    EXPECT_EQ(RewardsSummaryArgs::From(RewardsSummaryArgs{start}.ToArgs()).StartBalances, start);
    EXPECT_EQ(GameArgs::From(GameArgs{TicketsCountMode::Two}.ToArgs()).Mode, TicketsCountMode::Two);
    const PiggyBankArgs piggy = PiggyBankArgs::From(PiggyBankArgs{UIPanelID::Game, 40, true}.ToArgs());
    EXPECT_EQ(piggy.Cash, 40);
    EXPECT_TRUE(piggy.IsTutorial);
    EXPECT_TRUE(LeaveGameAnswer::From(LeaveGameAnswer{true}.ToArgs()).Leave);
    EXPECT_TRUE(PauseGameArgs::From(PauseGameArgs{true}.ToArgs()).Pause);
}

TEST(PanelArguments, OptionalPartsReadAsBeforeAndMissingOrMistypedValuesAreCallerErrors) {
    // Four values: the ad flag is left out and ads stay on; a single reward without a caller.
    EXPECT_TRUE(DoubleRewardArgs::From({RewardID::Gold, 200, true, 0}).IsAdsEnabled);
    EXPECT_EQ(SingleRewardArgs::From({RewardID::Key, 1}).Caller, UIPanelID::Main);
    EXPECT_EQ(GetMoreTicketsAnswer::From({true, 1}).Mode, TicketsCountMode::Two);
    EXPECT_FALSE(PiggyBankArgs::From({UIPanelID::Main, 0}).IsTutorial);  // the hub's opening

    EXPECT_THROW(DoubleRewardArgs::From({RewardID::Gold}), std::invalid_argument);
    EXPECT_THROW(LuckyWheelArgs::From({1, 2}), std::invalid_argument);
    EXPECT_THROW(GameArgs::From({}), std::invalid_argument);
    EXPECT_THROW(GetMoreTicketsArgs::From({TicketsCountMode::Two, UIPanelID::Main}), std::invalid_argument);
    EXPECT_THROW(RewardsSummaryArgs::From({5}), std::invalid_argument);
    EXPECT_THROW(PiggyBankArgs::From({UIPanelID::Main, 2.5f}), std::invalid_argument);
}

}  // namespace
