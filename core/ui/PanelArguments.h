// What each panel is shown with and what it answers, as small typed values. The panel
// manager still carries a PanelArgs list; these are the only places that turn a value
// into that list (ToArgs) and back (From), so every position lives here and nowhere else.
// From throws std::invalid_argument when the sender left a value out or sent another type.
#pragma once
#include <functional>
#include <map>

#include "core/Types.h"
#include "core/ui/PanelArgs.h"

namespace bingo {

// ---- shows

// Told once when a reward offer is answered: just before a taken reward is saved, or when
// a close gives it up. Whoever opened the offer marks its item taken here, so an offer
// cut short (the game quit or killed while it is open) leaves the item to claim again.
using OfferAnswered = std::function<void()>;

// Tells the hook, if any, and drops it: an offer answers once.
inline void TellAnswered(OfferAnswered& hook) {
    OfferAnswered told = std::move(hook);
    hook = {};
    if (told) told();
}

// The bingo game: how many cards to deal.
struct GameArgs {
    TicketsCountMode Mode = TicketsCountMode::One;

    PanelArgs ToArgs() const;
    static GameArgs From(const PanelArgs& args);
};

// The lucky wheel: spins owed (at least one is played) and whether the tutorial opened it.
struct LuckyWheelArgs {
    int Spins = 0;
    bool IsTutorial = false;

    PanelArgs ToArgs() const;
    static LuckyWheelArgs From(const PanelArgs& args);
};

// The double reward: a Gold or Cash amount (Cash in hundredths), whether the wheel opened
// it (its multipliers are then weighted, and it answers the wheel), and whether its plain
// claim and close show an interstitial.
struct DoubleRewardArgs {
    RewardID Reward = RewardID::Gold;
    int Count = 0;
    bool IsLuckyWheel = false;
    bool IsAdsEnabled = true;
    OfferAnswered OnAnswered = {};

    PanelArgs ToArgs() const;
    static DoubleRewardArgs From(const PanelArgs& args);
};

// The single reward: the prize and its amount, the panel that opened it, and whether it is
// the giveaway's random reward.
struct SingleRewardArgs {
    RewardID Reward = RewardID::Empty;
    int Count = 0;
    UIPanelID Caller = UIPanelID::Main;
    bool IsRandomReward = false;
    OfferAnswered OnAnswered = {};

    PanelArgs ToArgs() const;
    static SingleRewardArgs From(const PanelArgs& args);
};

// The more-tickets offer: who asked, and for which game.
struct GetMoreTicketsArgs {
    UIPanelID Caller = UIPanelID::Main;
    TicketsCountMode Mode = TicketsCountMode::One;

    PanelArgs ToArgs() const;
    static GetMoreTicketsArgs From(const PanelArgs& args);
};

// The rewards summary: every balance as it stood when the game began.
struct RewardsSummaryArgs {
    std::map<RewardID, int> StartBalances;

    PanelArgs ToArgs() const;
    static RewardsSummaryArgs From(const PanelArgs& args);
};

// The piggy bank: who opened it, the cash the game put in, and whether it is the tutorial's.
struct PiggyBankArgs {
    UIPanelID Caller = UIPanelID::Main;
    int Cash = 0;
    bool IsTutorial = false;

    PanelArgs ToArgs() const;
    static PiggyBankArgs From(const PanelArgs& args);
};

// ---- answers

// The more-tickets offer's one answer to its caller: whether the tickets were granted,
// for the game it was asked for.
struct GetMoreTicketsAnswer {
    bool Granted = false;
    TicketsCountMode Mode = TicketsCountMode::One;

    PanelArgs ToArgs() const;
    // The mode may also come as its number.
    static GetMoreTicketsAnswer From(const PanelArgs& args);
};

// The rewards summary's answer to the game: play again at once with `Mode`, or leave.
struct PlayAgainAnswer {
    TicketsCountMode Mode = TicketsCountMode::One;
    bool PlayAgain = false;

    PanelArgs ToArgs() const;
    static PlayAgainAnswer From(const PanelArgs& args);
};

// The leave-game question's answer; none while it is only opening (the game pauses).
struct LeaveGameAnswer {
    bool Leave = false;

    PanelArgs ToArgs() const;
    static LeaveGameAnswer From(const PanelArgs& args);
};

// The hub's word to a game in progress: pause it (a pop-up of the hub opened) or go on.
struct PauseGameArgs {
    bool Pause = false;

    PanelArgs ToArgs() const;
    static PauseGameArgs From(const PanelArgs& args);
};

}  // namespace bingo
