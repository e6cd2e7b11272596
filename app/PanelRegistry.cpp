/*
 * Builds the table that ties panel ids to the template each is made from and to a flag saying
 * whether it is a pop-up. BuildPanelRegistry fills a vector row by row and hands it over by value;
 * it keeps no state of its own, so a second call gives an equal, separate table. Only the address
 * of each Template is taken, so no panel is created here. A new panel needs its header included
 * above and one row below.
 */
#include "app/PanelRegistry.h"

#include "game/bingo/BingoGamePanel.h"
#include "game/hub/MainPanel.h"
#include "panels/dailyreward/DailyRewardPanel.h"
#include "panels/debugads/DebugInterstitialAdPanel.h"
#include "panels/debugads/DebugRewardedAdPanel.h"
#include "panels/doublereward/DoubleRewardPanel.h"
#include "panels/luckywheel/LuckyWheelPanel.h"
#include "panels/loading/LoadingPanel.h"
#include "panels/missions/MissionsPanel.h"
#include "panels/moretickets/GetMoreTicketsPanel.h"
#include "panels/piggybank/PiggyBankPanel.h"
#include "panels/piggybank/PiggyBankRules.h"
#include "panels/rewardssummary/RewardsSummaryPanel.h"
#include "panels/singlereward/SingleRewardPanel.h"
#include "panels/luckychest/LuckyChestPanel.h"
#include "panels/giveaway/DeliveryPanel.h"
#include "panels/giveaway/GiveawayNotEnoughPanel.h"
#include "panels/giveaway/GiveawayPanel.h"
#include "panels/giveaway/GiveawayRulesPanel.h"
#include "panels/cashout/CashOutInfoPanel.h"
#include "panels/cashout/CashOutPanel.h"
#include "panels/cashouttasks/CashOutTasksPanel.h"
#include "game/guide/GuideExtraRewardPanel.h"
#include "game/guide/GuidePanel.h"
#include "panels/firsttime/FirstTimeRewardPanel.h"
#include "panels/guide/GuidePanel.h"
#include "panels/leavegame/LeaveGamePanel.h"
#include "panels/levelinfo/LevelInfoPanel.h"
#include "panels/rateus/RateUsPanel.h"
#include "panels/settings/SettingsPanel.h"
#include "panels/shop/ShopPanel.h"
#include "panels/terms/TermsOfUseAcceptPanel.h"
#include "panels/terms/TermsOfUsePanel.h"
#include "panels/tutorial/TutorialPanel.h"

namespace bingo {

// One row per panel, in design order. A panel that is not built yet has no row, so asking
// for it logs "Panel not found in register!".
std::vector<UIPanelData> BuildPanelRegistry() {
    // push_back checks nothing, so an id entered twice would stay in the table twice; keeping one
    // row for an id is up to whoever edits this list.
    std::vector<UIPanelData> rows;
    // The braces are positional: the id, the pop-up flag, then the address of the template.
    rows.push_back({UIPanelID::Main, false, &MainPanel::Template});
    rows.push_back({UIPanelID::Loading, false, &LoadingPanel::Template});
    rows.push_back({UIPanelID::DebugInterstitialAd, true, &DebugInterstitialAdPanel::Template});
    rows.push_back({UIPanelID::DebugRewardedAd, true, &DebugRewardedAdPanel::Template});
    rows.push_back({UIPanelID::Settings, true, &SettingsPanel::Template});
    rows.push_back({UIPanelID::Tutorial, false, &TutorialPanel::Template});
    rows.push_back({UIPanelID::FirstTimeReward, true, &FirstTimeRewardPanel::Template});
    rows.push_back({UIPanelID::RateUs, true, &RateUsPanel::Template});
    rows.push_back({UIPanelID::TermsOfUse, true, &TermsOfUsePanel::Template});
    rows.push_back({UIPanelID::LeaveGame, true, &LeaveGamePanel::Template});
    // Two classes are called GuidePanel, and only the namespace tells them apart: help:: belongs
    // to Guide, a pop-up, and guide:: to GuideMasked, which is not. Both fit the same field, so
    // swapping them would compile and open the wrong panel.
    rows.push_back({UIPanelID::Guide, true, &help::GuidePanel::Template});
    rows.push_back({UIPanelID::GuideMasked, false, &guide::GuidePanel::Template});
    rows.push_back({UIPanelID::GuideExtraReward, true, &GuideExtraRewardPanel::Template});
    // This id is not a pop-up, while TermsOfUse above is, and each has its own class; the two rows
    // are not interchangeable.
    rows.push_back({UIPanelID::TermsOfUseAccept, false, &TermsOfUseAcceptPanel::Template});
    rows.push_back({UIPanelID::LevelInfo, true, &LevelInfoPanel::Template});
    // The scenario runner's daub step looks this id up and casts the panel to BingoGamePanel. If
    // another class were built here, the cast would give null and the step would fail with "no
    // bingo game is showing".
    rows.push_back({UIPanelID::Game, false, &BingoGamePanel::Template});
    rows.push_back({UIPanelID::GetMoreTickets, true, &GetMoreTicketsPanel::Template});
    rows.push_back({UIPanelID::RewardsSummary, true, &RewardsSummaryPanel::Template});
    rows.push_back({UIPanelID::SingleReward, true, &SingleRewardPanel::Template});
    rows.push_back({UIPanelID::LuckyChest, true, &LuckyChestPanel::Template});
    rows.push_back({UIPanelID::LuckyWheel, true, &LuckyWheelPanel::Template});
    rows.push_back({UIPanelID::DoubleReward, true, &DoubleRewardPanel::Template});
    // The giveaway covers the hub; as a pop-up it answers the back button.
    rows.push_back({UIPanelID::Giveaway, true, &GiveawayPanel::Template});
    rows.push_back({UIPanelID::GiveawayRules, true, &GiveawayRulesPanel::Template});
    rows.push_back({UIPanelID::GiveawayNotEnough, true, &GiveawayNotEnoughPanel::Template});
    rows.push_back({UIPanelID::Delivery, true, &DeliveryPanel::Template});
    rows.push_back({UIPanelID::DailyReward, true, &DailyRewardPanel::Template});
    rows.push_back({UIPanelID::Missions, true, &MissionsPanel::Template});
    rows.push_back({UIPanelID::CashOut, true, &CashOutPanel::Template});
    rows.push_back({UIPanelID::CashOutInfo, true, &CashOutInfoPanel::Template});
    rows.push_back({UIPanelID::CashOutTasks, true, &CashOutTasksPanel::Template});
    rows.push_back({UIPanelID::PiggyBank, true, &PiggyBankPanel::Template});
    rows.push_back({UIPanelID::PiggyBankRules, true, &PiggyBankRules::Template});
    rows.push_back({UIPanelID::Shop, true, &ShopPanel::Template});
    return rows;
}

}  // namespace bingo
