// The hub, the home screen of the game: balances, the one/two/four card choice and Play,
// every feature button, the free-ticket countdown, the gift balloon and the in-game frame.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"
#include "core/ui/UIBasePanel.h"
#include "engine/LocalizedText.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

class AnimationCallback;

class MainPanel : public UIBasePanel {
public:
    // The designer's values of the hub, read from assets/data/hub.json by the template.
    struct DesignData {
        std::vector<std::string> Titles{"Classic", "Double", "Mega"};
        float GiftBallonInterval = 10;        // seconds of real time before the balloon takes off
        float GiftBallonFlightDuration = 9;   // seconds the balloon takes to cross the screen
        float GiftBallonSway = 70;            // how far the balloon drifts sideways, canvas units
        float GiftBallonRise = 2300;          // how far it climbs during a flight, canvas units
        float AttentionPeriod = 3.5f;         // seconds between two wiggles of a feature button
        float AttentionWiggle = 0.6f;         // seconds one wiggle lasts
        // The balloon's prizes of a day, in the order they are handed out (the last one
        // only when it is the only one left).
        std::vector<RewardID> BallonRewards;

        template <class V>
        void Fields(V& v) {
            v("Titles", Titles);
            v("GiftBallonInterval", GiftBallonInterval);
            v("GiftBallonFlightDuration", GiftBallonFlightDuration);
            v("GiftBallonSway", GiftBallonSway);
            v("GiftBallonRise", GiftBallonRise);
            v("AttentionPeriod", AttentionPeriod);
            v("AttentionWiggle", AttentionWiggle);
            v("BallonRewards", BallonRewards);
        }
    };

    // Rules of the free-ticket countdown.
    static constexpr int FREE_TICKETS_LIMIT = 20;       // no countdown runs from this many tickets up
    static constexpr double FREE_TICKETS_MINUTES = 10;  // length of one countdown
    static constexpr int FREE_TICKETS_GRANT = 3;        // tickets one countdown gives
    static constexpr int MAX_SELECTED_INDEX = 2;        // card-count choices: 0, 1, 2
    static constexpr float BALANCE_TWEEN_DURATION = 0.5f;

    // The gift balloon's animator parameter: it flies while this is true.
    static const std::string IsFly;

    // --- set by the template
    engine::Node* Root = nullptr;  // everything hidden while a game is played
    engine::Node* GuideCursorCash = nullptr;
    engine::Node* GuideCursorCoins = nullptr;
    engine::CanvasGroup* Ticket1 = nullptr;
    engine::CanvasGroup* Ticket2 = nullptr;
    engine::CanvasGroup* Ticket4 = nullptr;
    engine::Button* PlayButton = nullptr;
    engine::Button* PlugButton = nullptr;
    engine::Button* MinusButton = nullptr;
    engine::Text* CurrentModeTitle = nullptr;
    engine::Text* CurrentModeNumber = nullptr;
    std::vector<std::string> Titles;  // shown as they are for card-count index 0, 1, 2
    std::vector<engine::Node*> ButtonsOverlays;
    std::vector<engine::Animator*> ButtonsAnimators;
    // CloseButton (inherited): shown during a game in place of the settings button.
    engine::Button* ShopButton = nullptr;
    engine::Button* SettingsButton = nullptr;
    engine::Button* CashOutButton = nullptr;
    engine::Button* DailyRewardButton = nullptr;
    engine::Button* GiveawaysButton = nullptr;
    engine::Button* MissionsButton = nullptr;
    engine::Button* PiggyBankButton = nullptr;
    engine::Button* CoinsBalans = nullptr;
    engine::Button* CashBalans = nullptr;
    engine::Button* LevelBalans = nullptr;
    engine::Text* TicketsCount = nullptr;
    engine::Text* GoldBalanceText = nullptr;
    engine::Text* CashBalanceText = nullptr;
    engine::Text* LevelBalanceText = nullptr;
    engine::Node* CashIconRoot = nullptr;
    engine::Node* CoinsIconRoot = nullptr;
    // Variables: "seconds" (whole seconds left), "time" (the same as m:ss), "count" (tickets it gives).
    engine::LocalizedText* TimerText = nullptr;
    float GiftBallonInterval = 10;
    std::vector<RewardID> BallonRewards;  // the day's balloon prizes, from the design data
    engine::Button* GiftButton = nullptr;
    engine::Node* GiftBallon = nullptr;
    engine::Animator* GiftBallonAnimator = nullptr;
    AnimationCallback* GiftBallonCallback = nullptr;

    // Builds the hub's node tree under `root` (named "Main") and returns the panel.
    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
    void OnDestroy() override;
    void BeforeShowAnimation(const PanelArgs& args) override;
    void AfterShowAnimation(const PanelArgs& args) override;
    void OnReceiveArgs(UIPanelID sender, const PanelArgs& args) override;

    // Puts the balloon back at its start and hides it; unless a game is starting,
    // schedules its next flight.
    void onFlyEnd(bool isToGame);
    // Makes today's list of balloon prizes once the previous list's day is over.
    void GenerateBallonReward();

    // What the player sees of the hub's state.
    int PlaySelectedIndex() const { return _playSelectedIndex; }
    bool IsTicketsTimerRunning() const { return static_cast<bool>(_timer); }

private:
    void WireButtons();
    void UpdateSelectedState();
    // A card-count arrow looks greyed out while it cannot be tapped.
    static void ShowArrowState(engine::Button* arrow);
    void OnGiftBallonClick();
    void ShowFinishGameTip();
    void ShowTip(const std::string& key);
    void OnPlayButtonClick(bool isShowAd);
    void SelectOneCard();
    void StartBallonFly();
    engine::Routine FlyBallonAfterDelay();
    void OpenLevelInfo();
    void UpdateGuideCursors();
    void UpdateOverlays();
    void StartTicketsTimer();
    void StopTicketsTimer();
    engine::Routine Timer();
    void ShowTimerSeconds();
    void ShowRateUs();
    void ShowCloseButton();
    void HideCloseButton();
    void OnCloaced();
    // A balance plate shows `value`; the plate remembers it as the start of its next count.
    void ShowBalance(engine::Text* element, int value, bool isCash);
    void SmoothBalanceChange(engine::Text* element, int value, bool isCash);
    void OnBalanceChanged(RewardID id, int value);
    void OnPlayGame();
    void OnEndGame();

    engine::CanvasGroup* TicketPicture(int index) const;
    // The card-count pictures wear the card theme in use.
    void ShowCardsTheme();
    static bool IsGameShowing();
    bool IsGuideCompleted() const;
    bool IsCloaked() const;

    engine::Vec2 _startGiftBallonPosition;
    engine::RoutineHandle _timer;
    bool _isSessionRateUsShowed = false;
    int _playSelectedIndex = 0;
    int _playSelectedIndexLast = 0;
    bool _isSelectionCompleted = true;
    std::map<engine::Text*, engine::TweenHandle> _balanceTweens;
    std::map<engine::Text*, int> _shownBalances;  // the number each balance plate shows
    // Lets the game manager's listeners outlive the panel safely.
    engine::Lifetime _life;  // the game manager's listeners and the interstitial's callback end with the hub
};

}  // namespace bingo
