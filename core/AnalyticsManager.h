// Reports the game's product events (feature taps, games played, first-run milestones,
// advertisement totals) to the attribution service, each tagged with the player's id.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace bingo {

class AnalyticsManager {
public:
    // The shared instance: the latest one created, cleared when it is destroyed.
    static AnalyticsManager* Instance;

    // Event tokens as the attribution dashboard assigned them to this app.
    std::string CashOutEvent = "c4sh0t";
    std::string DailyRewardsEvent = "d4yrwd";
    std::string GiveawaysEvent = "g1vawy";
    std::string MissionsEvent = "m1ssn5";
    std::string PiggyBankEvent = "p1ggyb";
    std::string PlayGameEvent = "p1aygm";
    std::string GameOverEvent = "g4m0vr";
    std::string SaveInWalletEvent = "s4vwlt";
    std::string TutorialCompletedEvent = "tut0rl";
    std::string TotalInterstitialViewedEvent = "t0tint";
    std::string TotalRewardedViewedEvent = "t0trwd";

    AnalyticsManager();
    ~AnalyticsManager();
    AnalyticsManager(const AnalyticsManager&) = delete;
    AnalyticsManager& operator=(const AnalyticsManager&) = delete;

    void SendCashOutClickEvent();
    void SendDailyRewardClickEvent();
    void SendGiveawaysClickEvent();
    void SendMissionsClickEvent();
    void SendPiggyBankClickEvent();
    void SendPlayGameEvent();
    void SendSuccessGameOverEvent();
    void SendSaveInWalletClickEvent();
    void SendTutorialCompletedEvent();
    // With "count": the player's running total of interstitials shown.
    void SendTotalInterstitialAdsViewedEvent();
    // With "count": the player's running total of rewarded ads shown at once.
    void SendTotalRewardedAdsViewedEvent();

private:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    void SendEmptyEvent(const std::string& key);
    void SendEvent(const std::string& key, const Pairs& pairs);
};

}  // namespace bingo
