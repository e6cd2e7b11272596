/*
 * Queues the answers to ad requests as callbacks and runs them from one routine after the end of
 * the frame. ShowRewarded() and ShowInterstitial() each hold at most one pending request in a
 * slot; the methods for an ad's end or failure empty that slot and hand its callback to Answer().
 * Deliver() then runs what has been queued and resumes the music. The ad units receive their ids
 * only in OnInitialized(), so no ad can be ready before Start() has run and the network has
 * reported its initialisation.
 */
#include "core/AdsManager.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/AnalyticsManager.h"
#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "core/ui/UIManager.h"
#include "core/utils/Saturating.h"
#include "engine/AdNetwork.h"
#include "engine/Context.h"
#include "engine/Json.h"
#include "engine/Localization.h"
#include "engine/Log.h"

namespace bingo {

AdsManager* AdsManager::Instance = nullptr;

namespace {

engine::RoutineScheduler* Routines() {
    engine::Context* ctx = engine::TryCtx();
    return ctx ? ctx->routines : nullptr;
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
    // The ids are copied only after a successful read, so a failed one leaves them empty whatever
    // the parser may already have stored in _settings.
    if (ReadSettings(settingsPath, _settings)) {
        MediationAppKey = _settings.MediationAppKey;
        InterstitialKey = _settings.InterstitialKey;
        RewardedKey = _settings.RewardedKey;
    }
}

AdsManager::~AdsManager() {
    _life.End();
    // The wait and delivery routines use this object's members, so they must not resume once it is
    // gone.
    if (auto* routines = Routines()) routines->StopAll(this);
    // A newer manager may have registered itself since; its pointer must survive the end of this
    // one.
    if (Instance == this) Instance = nullptr;
}

void AdsManager::Start() {
    if (_network) return;  // started once per app run
    _network = engine::Ctx().ads;
    if (!_network) {
        engine::Log::Error("Ad network not available! No ads will be shown.");
        return;
    }
    // Subscribed before Initialize(), so that an initialisation reported from inside that call is
    // not missed.
    _life += _network->onInitialized.Subscribe([this] { OnInitialized(); });
    _network->SetAppKey(MediationAppKey);
    _network->Initialize();
}

void AdsManager::OnInitialized() {
    // Without a game manager the units load on the calling thread.
    const bool isAsync = GameManager::Instance && GameManager::Instance->GameData.IsAsyncAdsLoading;
    Rewarded.Initialize(RewardedKey, isAsync);
    Interstitial.Initialize(InterstitialKey, isAsync);
}

void AdsManager::ShowRewarded(std::function<void()> onGranted, std::function<void()> onDenied) {
    // Only the new request is denied; the pending one keeps its slot and its callbacks.
    if (_rewarded) {
        engine::Log::Warning("Rewarded ad: a request is still pending, the new one is refused");
        Answer(std::move(onDenied));
        return;
    }
    _rewarded = RewardedRequest{std::move(onGranted), std::move(onDenied)};
    if (GameManager* game = GameManager::Instance) {
        // Counts accepted requests, whether or not an ad then appears; a refused one has already
        // returned above.
        SaturatingIncrement(game->GameData.CashoutTasksVideos);
        game->SaveGameData();
    }
    if (Rewarded.IsReady()) {
        Rewarded.Show();
        return;
    }
    _rewarded->waiting = true;
    // The handle is kept so that InvokeRewardedCallback() can stop the wait from outside.
    _wait = engine::Ctx().routines->Start(this, WaitForRewarded());
}

// Each pass sleeps first and tests afterwards. With WaitTries 6 and an interval of 1, the tests
// come after about 1, 2 and up to 6 seconds. The count reaches 0 on the sixth pass, but readiness
// is checked before the count, so an ad that arrives just then is still shown. A WaitTries of 0
// still allows one test.
engine::Routine AdsManager::WaitForRewarded() {
    UIManager* ui = UIManager::Instance;
    engine::Localization* texts = engine::Ctx().localization;
    // Without a localization table the tip shows the raw key.
    if (ui) ui->ShowTip(texts ? texts->Get(_settings.WaitTipKey) : _settings.WaitTipKey, 0);
    int tries = _settings.WaitTries;
    while (true) {
        co_await engine::WaitForSeconds(_settings.WaitTryInterval);
        tries -= 1;
        if (Rewarded.IsReady()) {
            _wait = {};
            if (UIManager::Instance) UIManager::Instance->HideTip();
            // Dropped before Show(), so that an end reported from inside that call is not taken
            // for an answer during the wait.
            if (_rewarded) _rewarded->waiting = false;
            Rewarded.Show();
            co_return;
        }
        if (tries <= 0) {
            _wait = {};
            if (UIManager::Instance) UIManager::Instance->HideTip();
            // No ad came: the request is refused, whatever reward flag is left over.
            if (_rewarded) {
                auto denied = std::move(_rewarded->onDenied);
                _rewarded.reset();
                Answer(std::move(denied));
            }
            co_return;
        }
    }
}

void AdsManager::ShowInterstitial(std::function<void()> callback) {
    // The slot is tested as well as the screen: the assignment below would otherwise overwrite the
    // callback of an earlier request not yet answered.
    if (_interstitial || (_network && _network->IsShowing()) || !Interstitial.IsReady()) {
        Answer(std::move(callback));
        return;
    }
    // Stored before Show(), so that a failure reported during the call already finds the callback
    // to answer.
    _interstitial = std::move(callback);
    Interstitial.Show();
}

void AdsManager::OnAdDisplayed(engine::AdFormat format) {
    GameManager* game = GameManager::Instance;
    const bool rewarded = format == engine::AdFormat::Rewarded;
    // The record is updated before the event goes out, because the analytics methods read the
    // total from it.
    if (game) {
        SaturatingIncrement(rewarded ? game->GameData.TotalRewardedAdViewed : game->GameData.TotalInterstitialAdViewed);
        game->SaveGameData();
    }
    if (AnalyticsManager* analytics = AnalyticsManager::Instance) {
        if (rewarded)
            analytics->SendTotalRewardedAdsViewedEvent();
        else
            analytics->SendTotalInterstitialAdsViewedEvent();
    }
}

void AdsManager::MarkGetReward() { _isCanGetReward = true; }

void AdsManager::InvokeRewardedCallback() {
    if (!_rewarded) {
        Answer({});  // nothing to answer; the music still comes back
        return;
    }
    // The request leaves its slot before the answer runs, so IsRewardedPending() is false from
    // here on and the callbacks may themselves call ShowRewarded().
    RewardedRequest request = std::move(*_rewarded);
    _rewarded.reset();
    if (request.waiting) {
        // Answered while still waiting for an ad (the stand-in video): the wait ends here.
        if (_wait) engine::Ctx().routines->Stop(_wait);
        _wait = {};
        if (UIManager::Instance) UIManager::Instance->HideTip();
    }
    // Decided at the end of the frame, so a reward the service reports after the hide in
    // the same frame still counts.
    Answer([this, request = std::move(request)] {
        if (_isCanGetReward) {
            _isCanGetReward = false;  // cleared first, so a reward the callback earns is kept
            if (request.onGranted) request.onGranted();
        } else if (request.onDenied) {
            request.onDenied();
        }
    });
}

void AdsManager::RewardedFailedToDisplay() {
    // With no request pending nothing is queued, so no delivery is started and the music is left
    // as it is.
    if (!_rewarded) return;
    auto denied = std::move(_rewarded->onDenied);
    _rewarded.reset();
    Answer(std::move(denied));
}

void AdsManager::InvokeInterstitialCallback() {
    std::function<void()> callback;
    // Moving the function out leaves the optional engaged, so the reset() below is what admits the
    // next interstitial. With no caller stored, an empty function is queued, which Deliver() skips
    // while still resuming the music.
    if (_interstitial) callback = std::move(*_interstitial);
    _interstitial.reset();
    Answer(std::move(callback));
}

bool AdsManager::IsDeliveryPending() const { return !_answers.empty(); }

void AdsManager::Answer(std::function<void()> answer) {
    _answers.push_back(std::move(answer));
    auto* routines = engine::Ctx().routines;
    // One routine serves everything queued before it wakes: two answers in the same frame start
    // one Deliver(), which runs them in the order they came. The IsRunning() test covers a handle
    // whose routine has ended or been stopped.
    if (!_callback || !routines->IsRunning(_callback)) _callback = routines->Start(this, Deliver());
}

engine::Routine AdsManager::Deliver() {
    // After the end of the frame, so that the service has finished its own event handling.
    co_await engine::WaitForEndOfFrame();
    // Cleared before the callbacks run: this routine will not look at the queue again, so an
    // answer they add has to start a new one.
    _callback = {};
    // Answers queued by these callbacks wait for the end of the next frame.
    std::vector<std::function<void()>> answers = std::move(_answers);
    // The standard leaves a moved-from vector's contents unspecified; this makes the queue
    // certainly empty.
    _answers.clear();
    for (auto& answer : answers)
        if (answer) answer();
    ResumeMusic();
}

void AdsManager::ResumeMusic() {
    if (AudioManager::Instance) AudioManager::Instance->PauseBackgroundMusic(false);
}

}  // namespace bingo
