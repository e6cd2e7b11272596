/*
 * Turns each reported event into one Track() call on the attribution service. The click and
 * milestone methods pass just an event token, the two ad totals add a count from the game record,
 * and all of them meet in SendEvent(), which puts the player's id in front. Without an attribution
 * service nothing is sent.
 */
#include "core/AnalyticsManager.h"

#include "core/GameManager.h"
#include "engine/Attribution.h"
#include "engine/Context.h"

namespace bingo {

AnalyticsManager* AnalyticsManager::Instance = nullptr;

AnalyticsManager::AnalyticsManager() { Instance = this; }

AnalyticsManager::~AnalyticsManager() {
    // If a newer manager has replaced this one, its registration is left alone.
    if (Instance == this) Instance = nullptr;
}

void AnalyticsManager::SendCashOutClickEvent() { SendEmptyEvent(CashOutEvent); }
void AnalyticsManager::SendDailyRewardClickEvent() { SendEmptyEvent(DailyRewardsEvent); }
void AnalyticsManager::SendGiveawaysClickEvent() { SendEmptyEvent(GiveawaysEvent); }
void AnalyticsManager::SendMissionsClickEvent() { SendEmptyEvent(MissionsEvent); }
void AnalyticsManager::SendPiggyBankClickEvent() { SendEmptyEvent(PiggyBankEvent); }
void AnalyticsManager::SendPlayGameEvent() { SendEmptyEvent(PlayGameEvent); }
void AnalyticsManager::SendSuccessGameOverEvent() { SendEmptyEvent(GameOverEvent); }
void AnalyticsManager::SendSaveInWalletClickEvent() { SendEmptyEvent(SaveInWalletEvent); }
void AnalyticsManager::SendTutorialCompletedEvent() { SendEmptyEvent(TutorialCompletedEvent); }

void AnalyticsManager::SendTotalInterstitialAdsViewedEvent() {
    // The total is read at the moment of sending, so the counter must be raised beforehand, as
    // AdsManager::OnAdDisplayed() does. Without a game manager the count is 0.
    const int total = GameManager::Instance ? GameManager::Instance->GameData.TotalInterstitialAdViewed : 0;
    SendEvent(TotalInterstitialViewedEvent, {{"count", std::to_string(total)}});
}

void AnalyticsManager::SendTotalRewardedAdsViewedEvent() {
    const int total = GameManager::Instance ? GameManager::Instance->GameData.TotalRewardedAdViewed : 0;
    SendEvent(TotalRewardedViewedEvent, {{"count", std::to_string(total)}});
}

void AnalyticsManager::SendEmptyEvent(const std::string& key) { SendEvent(key, {}); }

void AnalyticsManager::SendEvent(const std::string& key, const Pairs& pairs) {
    engine::AttributionService* service = engine::Ctx().attribution;
    if (!service) return;
    engine::AttributionService::Params params;
    params.reserve(pairs.size() + 1);
    // An unset id is sent as an empty string, so the parameter is present in every event.
    const std::string userId =
        GameManager::Instance ? GameManager::Instance->GameData.UserID.value_or(std::string()) : std::string();
    params.emplace_back("user_id", userId);
    // Event pairs follow the id: a total of 12 gives user_id first, then count with "12".
    params.insert(params.end(), pairs.begin(), pairs.end());
    service->Track(key, params);
}

}  // namespace bingo
