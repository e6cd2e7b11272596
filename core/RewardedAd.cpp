#include "core/RewardedAd.h"

#include "core/AdsManager.h"
#include "engine/Log.h"

namespace bingo {

RewardedAd::RewardedAd(AdsManager& manager) : AdUnit(manager, engine::AdFormat::Rewarded, "Rewarded ad") {}

void RewardedAd::Subscribe(engine::AdUnitEvents& events, std::weak_ptr<bool> alive) {
    events.onLoaded += [alive](const std::string& id) {
        if (alive.expired()) return;
        engine::Log::Info("OnRewardedAdLoadedEvent(" + id + ")");
    };
    events.onLoadFailed += [this, alive](const std::string& id, int code) {
        if (alive.expired()) return;
        engine::Log::Warning("OnRewardedAdFailedEvent(" + id + ", " + std::to_string(code) + ")");
        RetryLoadLater();
    };
    events.onFailedToDisplay += [this, alive](const std::string& id, int code) {
        if (alive.expired()) return;
        engine::Log::Warning("OnRewardedAdFailedToDisplayEvent(" + id + ", " + std::to_string(code) + ")");
        Load();
        _manager.RewardedFailedToDisplay();
    };
    events.onDisplayed += [this, alive](const std::string&) {
        if (alive.expired()) return;
        _manager.OnAdDisplayed(engine::AdFormat::Rewarded);
    };
    events.onClicked += [](const std::string&) {};
    events.onHidden += [this, alive](const std::string&) {
        if (alive.expired()) return;
        Load();
        _manager.InvokeRewardedCallback();
    };
    events.onRewardReceived += [this, alive](const std::string&, const engine::AdReward&) {
        if (alive.expired()) return;
        _manager.MarkGetReward();
    };
}

}  // namespace bingo
