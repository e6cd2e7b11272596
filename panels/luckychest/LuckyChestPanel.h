// The lucky chest opened with keys collected in a game: three keys open three of the
// face-down cards, each hiding coins, cash, tickets or a prize piece; a rewarded video
// deals three more keys and a fresh set of prizes.
#pragma once
#include <vector>

#include "core/LuckyWheelReward.h"
#include "core/ui/UIBasePanel.h"
#include "engine/Random.h"
#include "panels/luckychest/LuckyChestCardItem.h"

namespace bingo {

class LuckyChestPanel : public UIBasePanel {
public:
    static constexpr int KeysPerSet = 3;

    std::vector<LuckyChestCardItem*> Cards;
    std::vector<engine::Node*> Keys;  // key i is hidden when i keys remain
    engine::Node* KeysRoot = nullptr;
    engine::Node* Hint = nullptr;  // "use a key": shown only while keys are left
    engine::Button* GetMoreKeysButton = nullptr;
    engine::Button* ContinueButton = nullptr;
    engine::Button* NoThanksButton = nullptr;
    engine::Node* TopPrizesNormal = nullptr;
    engine::Node* TopPrizesFake = nullptr;

    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
    void BeforeShowAnimation(const PanelArgs& args) override;
    void AfterCloseAnimation(const PanelArgs& args) override;

    // The hidden prizes of the current set, in reveal order.
    const std::vector<LuckyWheelReward>& Available() const { return _available; }
    // The prize pieces the chest can still deal in this app run.
    const std::vector<LuckyWheelReward>& PuzzlePool() const { return _puzzlesRewards; }
    int CurrentKeys() const { return _currentKeys; }

private:
    void OpenCard(LuckyChestCardItem* card);
    void MoreKeys();
    void ResetRewards();
    LuckyWheelReward GetRewardRandom();
    bool GiveawayUnlocked() const;
    void SetButtonsInteractable(bool interactable);

    std::vector<LuckyWheelReward> _fake{{RewardID::Gold, 200, 70}, {RewardID::Cash, 50, 30}};
    std::vector<LuckyWheelReward> _mainRewards{{RewardID::Gold, 200, 70}, {RewardID::Cash, 50, 10}};
    std::vector<LuckyWheelReward> _puzzlesRewards{
        {RewardID::Macbook, 1, 10},        {RewardID::ChanelLipstick, 1, 10}, {RewardID::GucciPerfume, 1, 10},
        {RewardID::IPad, 1, 10},           {RewardID::NintendoSwitch, 1, 10}, {RewardID::SamsungPhone, 1, 10},
        {RewardID::TV, 1, 10},             {RewardID::DysonHairDryer, 1, 10}, {RewardID::LVBag, 1, 10},
        {RewardID::PhilipsCoffeeMachine, 1, 10}};
    LuckyWheelReward _lockedPrize{RewardID::BingoTicket, 4, 10};
    std::vector<LuckyWheelReward> _available;
    std::vector<LuckyWheelReward> _puzzlesUsed;
    engine::Random _rnd;
    int _currentReward = 0;
    int _currentKeys = 0;
    int _rewardsCount = 0;
    bool _keysPending = false;  // a video for more keys has not answered yet
};

}  // namespace bingo
