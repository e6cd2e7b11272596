/*
 * Converts typed panel arguments to the positional list that panels exchange, and back. The ToArgs
 * and From of one struct must agree on each place and its exact type, because ArgAt throws on a
 * missing or differently typed value. Optional values are tested with ArgIs or by the list's
 * length before they are read.
 */
#include "core/ui/PanelArguments.h"

#include <string>

namespace bingo {

PanelArgs GameArgs::ToArgs() const { return {Mode}; }
GameArgs GameArgs::From(const PanelArgs& args) { return {ArgAt<TicketsCountMode>(args, 0)}; }

PanelArgs LuckyWheelArgs::ToArgs() const { return {Spins, IsTutorial}; }
LuckyWheelArgs LuckyWheelArgs::From(const PanelArgs& args) { return {ArgAt<int>(args, 0), ArgAt<bool>(args, 1)}; }

// The fourth place is kept empty (0), as the wheel has always sent it.
namespace {

// The answer hook rides last, after every other value, when the opener gave one.
void AddAnswered(PanelArgs& args, const OfferAnswered& onAnswered) {
    // An unset hook adds no element, so the lengths tested in the From methods stay right.
    if (onAnswered) args.emplace_back(onAnswered);
}
// The hook is known by its type in the last place, since the number of values before it varies.
bool EndsWithAnswered(const PanelArgs& args) { return !args.empty() && ArgIs<OfferAnswered>(args, args.size() - 1); }
OfferAnswered AnsweredOf(const PanelArgs& args) {
    return EndsWithAnswered(args) ? ArgAt<OfferAnswered>(args, args.size() - 1) : OfferAnswered{};
}

}  // namespace

PanelArgs DoubleRewardArgs::ToArgs() const {
    PanelArgs args{Reward, Count, IsLuckyWheel, 0, IsAdsEnabled};
    AddAnswered(args, OnAnswered);
    return args;
}
DoubleRewardArgs DoubleRewardArgs::From(const PanelArgs& args) {
    DoubleRewardArgs out;
    out.Reward = ArgAt<RewardID>(args, 0);
    out.Count = ArgAt<int>(args, 1);
    out.IsLuckyWheel = ArgAt<bool>(args, 2);
    // The hook is left out of the count: six values ending in a hook give 6 - 1 = 5, so place 4 is
    // read. A list of just the first three values leaves ads enabled.
    out.IsAdsEnabled = args.size() - (EndsWithAnswered(args) ? 1 : 0) == 5 ? ArgAt<bool>(args, 4) : true;
    out.OnAnswered = AnsweredOf(args);
    return out;
}

// A fourth value of any kind marks the giveaway's random reward.
PanelArgs SingleRewardArgs::ToArgs() const {
    PanelArgs args{Reward, Count, Caller};
    if (IsRandomReward) args.emplace_back(true);
    AddAnswered(args, OnAnswered);
    return args;
}
SingleRewardArgs SingleRewardArgs::From(const PanelArgs& args) {
    SingleRewardArgs out;
    out.Reward = ArgAt<RewardID>(args, 0);
    out.Count = ArgAt<int>(args, 1);
    // A missing or differently typed caller keeps the struct's default instead of throwing.
    if (ArgIs<UIPanelID>(args, 2)) out.Caller = ArgAt<UIPanelID>(args, 2);
    // Only the count matters, not the value. Reward, count, caller and hook give 4 - 1 = 3, which
    // is not random; with the mark added it is 5 - 1 = 4, which is.
    out.IsRandomReward = args.size() - (EndsWithAnswered(args) ? 1 : 0) > 3;
    out.OnAnswered = AnsweredOf(args);
    return out;
}

PanelArgs GetMoreTicketsArgs::ToArgs() const { return {Caller, Mode}; }
GetMoreTicketsArgs GetMoreTicketsArgs::From(const PanelArgs& args) {
    return {ArgAt<UIPanelID>(args, 0), ArgAt<TicketsCountMode>(args, 1)};
}

PanelArgs RewardsSummaryArgs::ToArgs() const { return {StartBalances}; }
RewardsSummaryArgs RewardsSummaryArgs::From(const PanelArgs& args) {
    return {ArgAt<std::map<RewardID, int>>(args, 0)};
}

PanelArgs PiggyBankArgs::ToArgs() const { return {Caller, Cash, IsTutorial}; }
// ArgIs comes first so that a list of two values yields false instead of a throw from ArgAt.
PiggyBankArgs PiggyBankArgs::From(const PanelArgs& args) {
    // The hub leaves the tutorial flag out.
    return {ArgAt<UIPanelID>(args, 0), ArgAt<int>(args, 1), ArgIs<bool>(args, 2) && ArgAt<bool>(args, 2)};
}

PanelArgs GetMoreTicketsAnswer::ToArgs() const { return {Granted, Mode}; }
GetMoreTicketsAnswer GetMoreTicketsAnswer::From(const PanelArgs& args) {
    GetMoreTicketsAnswer out;
    out.Granted = ArgAt<bool>(args, 0);
    // The mode may arrive as the enumeration or as a plain int. A std::any matches only the exact
    // type held, so the int needs its own read and a cast, by which 2 becomes Four.
    out.Mode = ArgIs<TicketsCountMode>(args, 1) ? ArgAt<TicketsCountMode>(args, 1)
                                                : static_cast<TicketsCountMode>(ArgAt<int>(args, 1));
    return out;
}

PanelArgs PlayAgainAnswer::ToArgs() const { return {Mode, PlayAgain}; }
// The mode comes before the flag here, the reverse of GetMoreTicketsAnswer, so one answer's list
// read as the other throws.
PlayAgainAnswer PlayAgainAnswer::From(const PanelArgs& args) {
    return {ArgAt<TicketsCountMode>(args, 0), ArgAt<bool>(args, 1)};
}

PanelArgs LeaveGameAnswer::ToArgs() const { return {Leave}; }
LeaveGameAnswer LeaveGameAnswer::From(const PanelArgs& args) { return {ArgAt<bool>(args, 0)}; }

PanelArgs PauseGameArgs::ToArgs() const { return {Pause}; }
PauseGameArgs PauseGameArgs::From(const PanelArgs& args) { return {ArgAt<bool>(args, 0)}; }

}  // namespace bingo
