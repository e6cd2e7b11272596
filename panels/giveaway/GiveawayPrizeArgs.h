// The argument of the giveaway's prize pop-ups (the not-enough notice and the delivery
// form): which prize they are about, converted to and from a panel argument array here only.
#pragma once
#include "core/Types.h"
#include "core/ui/PanelArgs.h"

namespace bingo {

struct GiveawayPrizeArgs {
    RewardID ID{};

    PanelArgs ToArgs() const { return {ID}; }
    // Throws std::invalid_argument when the opener left the prize out.
    static GiveawayPrizeArgs From(const PanelArgs& args) { return {ArgAt<RewardID>(args, 0)}; }
};

}  // namespace bingo
