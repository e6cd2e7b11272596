/*
 * Routes the rewarded video's events into the base unit's loading and the AdsManager's reward
 * state. Earning the reward and closing the video are separate events: the first sets a mark, the
 * second loads the next video and runs the callback. A failed load goes to RetryLoadLater instead
 * of loading at once.
 */
#include "core/RewardedAd.h"

#include "core/AdsManager.h"
#include "engine/Log.h"

namespace bingo {

RewardedAd::RewardedAd(AdsManager& manager) : AdUnit(manager, engine::AdFormat::Rewarded, "Rewarded ad") {}

void RewardedAd::Subscribe(engine::AdUnitEvents& events, engine::Lifetime& life) {
    life += events.onLoaded.Subscribe([](const std::string& id) {
        engine::Log::Info("OnRewardedAdLoadedEvent(" + id + ")");
    });
    life += events.onLoadFailed.Subscribe([this](const std::string& id, int code) {
        engine::Log::Warning("OnRewardedAdFailedEvent(" + id + ", " + std::to_string(code) + ")");
        RetryLoadLater();
    });
    // A failed display has its own manager call, which keeps it apart from a normal close.
    life += events.onFailedToDisplay.Subscribe([this](const std::string& id, int code) {
        engine::Log::Warning("OnRewardedAdFailedToDisplayEvent(" + id + ", " + std::to_string(code) + ")");
        Load();
        _manager.RewardedFailedToDisplay();
    });
    life += events.onDisplayed.Subscribe([this](const std::string&) {
        _manager.OnAdDisplayed(engine::AdFormat::Rewarded);
    });
    events.onClicked += [](const std::string&) {};
    life += events.onHidden.Subscribe([this](const std::string&) {
        Load();
        _manager.InvokeRewardedCallback();
    });
    life += events.onRewardReceived.Subscribe([this](const std::string&, const engine::AdReward&) {
        _manager.MarkGetReward();
    });
}

}  // namespace bingo
