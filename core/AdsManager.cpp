#include "core/AdsManager.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/AnalyticsManager.h"
#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "core/ui/UIManager.h"
#include "engine/AdNetwork.h"
#include "engine/Context.h"
#include "engine/Json.h"
#include "engine/Localization.h"
#include "engine/Log.h"

namespace bingo {

AdsManager* AdsManager::Instance = nullptr;

namespace {

engine::RoutineScheduler* Routines() {
    try {
        return engine::Ctx().routines;
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

bool ReadSettings(const std::string& path, AdsSettings& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        engine::Log::Error("Ad settings not found! [" + path + "]");
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::string error;
    if (!engine::json::Read(text.str(), out, &error)) {
        engine::Log::Error("Ad settings not readable! [" + path + "] " + error);
        return false;
    }
    return true;
}

}  // namespace

AdsManager::AdsManager() : AdsManager(engine::Ctx().assetsDir + "/" + SETTINGS_FILE) {}

AdsManager::AdsManager(const std::string& settingsPath) {
    Instance = this;
    if (ReadSettings(settingsPath, _settings)) {
        MediationAppKey = _settings.MediationAppKey;
        InterstitialKey = _settings.InterstitialKey;
        RewardedKey = _settings.RewardedKey;
    }
}

AdsManager::~AdsManager() {
    _alive.reset();
    if (auto* routines = Routines()) routines->StopAll(this);
    if (Instance == this) Instance = nullptr;
}

void AdsManager::Start() {
    if (_network) return;  // started once per app run
    _network = engine::Ctx().ads;
    if (!_network) {
        engine::Log::Error("Ad network not available! No ads will be shown.");
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    _network->onInitialized += [this, alive] {
        if (!alive.expired()) OnInitialized();
    };
    _network->SetAppKey(MediationAppKey);
    _network->Initialize();
}

void AdsManager::OnInitialized() {
    const bool isAsync = GameManager::Instance && GameManager::Instance->GameData.IsAsyncAdsLoading;
    Rewarded.Initialize(RewardedKey, isAsync);
    Interstitial.Initialize(InterstitialKey, isAsync);
}

void AdsManager::ShowRewarded(std::function<void()> callback) {
    _rewardedCallback = std::move(callback);
    GameManager* game = GameManager::Instance;
    if (game) {
        game->GameData.CashoutTasksVideos += 1;
        game->SaveGameData();
    }
    if (Rewarded.IsReady()) {
        if (game) {
            game->GameData.TotalRewardedAdViewed += 1;
            game->SaveGameData();
        }
        if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendTotalRewardedAdsViewedEvent();
        Rewarded.Show();
        return;
    }
    engine::Ctx().routines->Start(this, WaitForRewarded());
}

engine::Routine AdsManager::WaitForRewarded() {
    UIManager* ui = UIManager::Instance;
    engine::Localization* texts = engine::Ctx().localization;
    if (ui) ui->ShowTip(texts ? texts->Get(_settings.WaitTipKey) : _settings.WaitTipKey, 0);
    int tries = _settings.WaitTries;
    while (true) {
        co_await engine::WaitForSeconds(_settings.WaitTryInterval);
        tries -= 1;
        if (Rewarded.IsReady()) {
            if (UIManager::Instance) UIManager::Instance->HideTip();
            Rewarded.Show();
            co_return;
        }
        if (tries <= 0) {
            if (UIManager::Instance) UIManager::Instance->HideTip();
            co_return;
        }
    }
}

void AdsManager::ShowInterstitial(std::function<void()> callback) {
    _interstitialCallback = std::move(callback);
    if (!Interstitial.IsReady()) {
        InvokeInterstitialCallback();
        return;
    }
    if (GameManager* game = GameManager::Instance) {
        game->GameData.TotalInterstitialAdViewed += 1;
        game->SaveGameData();
    }
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendTotalInterstitialAdsViewedEvent();
    Interstitial.Show();
}

void AdsManager::MarkGetReward() { _isCanGetReward = true; }

void AdsManager::InvokeRewardedCallback() { StartDelivery(true); }

void AdsManager::InvokeInterstitialCallback() { StartDelivery(false); }

bool AdsManager::IsDeliveryPending() const {
    auto* routines = Routines();
    return _callback && routines && routines->IsRunning(_callback);
}

void AdsManager::StartDelivery(bool rewarded) {
    engine::RoutineScheduler* routines = engine::Ctx().routines;
    // One delivery at a time, whatever its format: the newer one wins.
    if (_callback) routines->Stop(_callback);
    _callback = {};
    _callback = routines->Start(this, Deliver(rewarded));
}

engine::Routine AdsManager::Deliver(bool rewarded) {
    // After the end of the frame, so that the service has finished its own event handling.
    co_await engine::WaitForEndOfFrame();
    _callback = {};  // a delivery the callback schedules is kept
    if (rewarded) {
        if (_isCanGetReward) {
            _isCanGetReward = false;  // cleared first, so a reward the callback earns is kept
            if (auto callback = _rewardedCallback) callback();
        }
    } else if (auto callback = _interstitialCallback) {
        callback();
    }
    ResumeMusic();
}

void AdsManager::ResumeMusic() {
    if (AudioManager::Instance) AudioManager::Instance->PauseBackgroundMusic(false);
}

}  // namespace bingo
