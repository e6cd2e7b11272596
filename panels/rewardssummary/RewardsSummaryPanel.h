// The end-of-game list of what the game earned, biggest gain first, with the offer to
// play again at once on two or four cards or to return to the hub.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Types.h"
#include "core/ui/UIBasePanel.h"

namespace bingo {

class RewardsSummaryPanel : public UIBasePanel {
public:
    engine::ScrollRect* ScrollRect = nullptr;
    engine::Button* PlayTwoTicketsButton = nullptr;
    engine::Button* PlayFourTicketsButton = nullptr;
    engine::Node* RewardItemPrefab = nullptr;  // row template: one image and one text among its children
    engine::Node* ContentRoot = nullptr;
    // Each row counts up from zero to its gain once the window has grown in.
    float CountUpDelay = 0.15f;
    float CountUpDuration = 0.6f;

    static UIBasePanel* Template(engine::Node* root);

    // The rows to list for balances that were `start` when the game began and are
    // `current` now: gains above zero, largest first (later kinds first among equals),
    // without the level.
    static std::vector<std::pair<RewardID, int>> Gains(const std::map<RewardID, int>& start,
                                                       const std::map<RewardID, int>& current);

    void Awake() override;
    void BeforeShowAnimation(const PanelArgs& args) override;
    void OnReceiveArgs(UIPanelID sender, const PanelArgs& args) override;

private:
    void Close();
    void PlayTwoClick();
    void PlayFourClick();
    void PlayTwo();
    void PlayFour();
    void Play(TicketsCountMode mode, int cost);
    static std::string Format(RewardID id, int value);
};

}  // namespace bingo
