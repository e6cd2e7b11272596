// The screen one bingo game is played in. The rules live in the round (BingoRound); the
// screen runs it through its intro, draw and game over, turns taps into calls on it, draws
// what it reports into the cards, pays rewards, hands bingos to the lucky wheel and runs
// the extra-reward bar, the key bar and the gift balloon.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/GameConfigurationRows.h"
#include "core/Types.h"
#include "core/ui/UIBasePanel.h"
#include "game/bingo/BingoBall.h"
#include "game/bingo/BingoCell.h"
#include "game/bingo/BingoRound.h"
#include "game/bingo/ExtraRewardDeck.h"
#include "game/bingo/BingoTicket.h"
#include "game/bingo/BingoTypes.h"
#include "engine/Audio.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

class AnimationCallback;

enum class BingoGameState : int { Unknow = 0, Start = 1, Playing = 2, GameOver = 3 };
std::string_view ToString(BingoGameState state);

class BingoGamePanel : public UIBasePanel {
public:
    // The records and constants of a game, under the panel's own name.
    static constexpr int CARD_SIZE = BingoTypes::CARD_SIZE;
    static constexpr int CENTER = BingoTypes::CENTER;
    static constexpr int MAX_BALLS_COUNT = BingoTypes::MAX_BALLS_COUNT;
    static constexpr int REWARD_MUL = BingoTypes::REWARD_MUL;
    static constexpr float BINGO_ANIMATION_DURATION = BingoTicket::BINGO_ANIMATION_DURATION;
    using BingoCellData = BingoTypes::BingoCellData;
    using BingoCellCalculatedData = BingoTypes::BingoCellCalculatedData;
    using WinType = BingoTypes::WinType;
    using CardMatrix = BingoTypes::CardMatrix;
    using CardPositions = BingoTypes::CardPositions;
    using GamePositions = BingoTypes::GamePositions;
    using Position = BingoRound::Position;
    using CellRef = BingoRound::CellRef;

    // Seconds between two balls.
    static float GENERATE_BALL_DELAY;
    static void DebugSetGenerationDelay(float seconds);
    // The gift balloon's animator parameter: it flies while this is true.
    static constexpr const char* IsFly = "is_fly";

    // A card-group template: builds the group of 1, 2 or 4 cards under `parent`.
    struct TicketPrefabData {
        TicketsCountMode CountMode = TicketsCountMode::One;
        std::function<engine::Node*(engine::Node* parent)> Prefab;
    };
    // The spoken ball numbers of one language: clip n-1 says n.
    struct LocalizedBallsNumberAudio {
        std::string Locale;
        std::vector<std::shared_ptr<engine::AudioClip>> Clips;
    };
    // The first-run game: one fixed card and the balls in the order they are drawn.
    using TutorialGameData = BingoRound::TutorialGame;
    // Timings and amounts of the game's side effects.
    struct Tuning {
        float IntroScaleTime = 0.75f;    // "Ready?" and "Go!" each grow in this long
        float WheelDelay = 0.8f;         // from a bingo to the lucky wheel
        float GameOverDelay = 0.5f;
        float GameOverFadeTime = 0.65f;
        float GameOverSoundWait = 0.75f;
        float PanelGap = 0.35f;          // between the end-of-game panels
        float KeyBarFillTime = 0.9f;
        float ExtraFillSpeed = 1.5f;     // the extra-reward bar covers its step in 1 / this seconds
        float ExtraFlyTime = 0.5f;
        float BallonDelay = 3;           // real seconds before the balloon takes off
        int BallonRewardMin = 3;         // the balloon pays Step x R[Min, Max) hundredths
        int BallonRewardMax = 15;
        int BallonRewardStep = 100;
        int BallonsPerDay = 5;
        int RewardParticles = 8;         // icons of a Gold or Cash cell's flight
        int MoreRewardParticles = 16;    // icons of a doubled reward's flight
        float ParticleSizeMul = 0.65f;
        float ParticleSpray = 200;
        float BingoHighlightTime = 0.45f;  // a completed pattern glows this long before its locks land
        int ConfettiPieces = 48;           // thrown over a card with a new bingo
        template <class V>
        void Fields(V& v) {
            v("IntroScaleTime", IntroScaleTime);
            v("WheelDelay", WheelDelay);
            v("GameOverDelay", GameOverDelay);
            v("GameOverFadeTime", GameOverFadeTime);
            v("GameOverSoundWait", GameOverSoundWait);
            v("PanelGap", PanelGap);
            v("KeyBarFillTime", KeyBarFillTime);
            v("ExtraFillSpeed", ExtraFillSpeed);
            v("ExtraFlyTime", ExtraFlyTime);
            v("BallonDelay", BallonDelay);
            v("BallonRewardMin", BallonRewardMin);
            v("BallonRewardMax", BallonRewardMax);
            v("BallonRewardStep", BallonRewardStep);
            v("BallonsPerDay", BallonsPerDay);
            v("RewardParticles", RewardParticles);
            v("MoreRewardParticles", MoreRewardParticles);
            v("ParticleSizeMul", ParticleSizeMul);
            v("ParticleSpray", ParticleSpray);
            v("BingoHighlightTime", BingoHighlightTime);
            v("ConfettiPieces", ConfettiPieces);
        }
    };
    // The design data file, assets/data/bingo_game.json.
    struct DesignData {
        TutorialGameData Tutorial;
        Tuning Timing;
        template <class V>
        void Fields(V& v) {
            v("Tutorial", Tutorial);
            v("Timing", Timing);
        }
    };
    static constexpr const char* DESIGN_DATA_FILE = "data/bingo_game.json";
    // Reads the design data; a file that cannot be read logs one line and gives the
    // defaults (the tutorial card is then left empty).
    static DesignData LoadDesignData(const std::string& assetsDir);

    // ---- editor-set fields
    std::vector<TicketPrefabData> PrefabsData;
    engine::Node* Root = nullptr;
    engine::Node* ReadyGoPanel = nullptr;
    engine::Node* GameOverPanel = nullptr;
    engine::Text* ReadyGoText = nullptr;
    engine::Button* InfoButton = nullptr;
    std::function<BingoBall*(engine::Node* parent)> BallPrefab;
    engine::Node* BallsRoot = nullptr;
    engine::Text* BallsLeftText = nullptr;
    engine::Image* ExtraRewardProgressFillImage = nullptr;
    engine::Image* KeysProgressFillImage = nullptr;
    // Where confetti is thrown: a layer over the cards.
    engine::Node* EffectsRoot = nullptr;
    engine::Image* ExtraRewardIcon = nullptr;
    engine::Node* KeyIconRoot = nullptr;
    std::vector<LocalizedBallsNumberAudio> AudioBallsData;
    engine::Button* GiftButton = nullptr;
    AnimationCallback* GiftAnimationCallback = nullptr;
    engine::Node* GiftBallon = nullptr;
    engine::Animator* GiftBallonAnimator = nullptr;
    engine::Text* BallonRewardText = nullptr;
    TutorialGameData TutorialGame;
    Tuning Timing;

    // The panel's look: the header with the info button and the balls left, the ball
    // tray, the two bars, the cards area, the balloon and the intro and game-over overlays.
    static UIBasePanel* Template(engine::Node* root);
    // The card groups for 1, 2 and 4 cards; cards are named "Ticket0".."Ticket3".
    static engine::Node* OneTicketGroup(engine::Node* parent);
    static engine::Node* TwoTicketsGroup(engine::Node* parent);
    static engine::Node* FourTicketsGroup(engine::Node* parent);
    // The spoken numbers of every language the app offers, from the generated sounds.
    static std::vector<LocalizedBallsNumberAudio> LoadBallsAudio();

    BingoGamePanel();
    ~BingoGamePanel() override;

    void Awake() override;
    void BeforeShowAnimation(const PanelArgs& args) override;
    void AfterCloseAnimation(const PanelArgs& args) override;
    void OnReceiveArgs(UIPanelID sender, const PanelArgs& args) override;

    void UpdateGameState(BingoGameState state);
    void CreateTicketsPanel();
    void CalculateGame();
    // A tap on a cell view: the round decides whether it closes the cell.
    void OnCellClicked(CellRef at);
    // Closes a cell as a tap would, whatever its mark (the guided tap, the Close extra reward).
    void TakeReward(CellRef at);
    void ShowPanel(UIPanelID id, PanelArgs args = {});
    BingoCell* GetBingoCell(int ticket, int x, int y) const;
    // Draws the round's record of the cell into its view.
    void UpdateBingoCell(CellRef at);

    // ---- extra rewards, key bar and balloon
    void ResetExtraReward();
    ExtraType RandomNextCardExtraReward(int& rewardNum, std::string& icon);
    std::vector<Position> GetRandomExtraRewardPos(ExtraType extraReward, int panelIndex, int needNum);
    void GenerateBallonReward();
    void StartBallonFly();
    void OnGiftBallonClick();
    void onFlyEnd();

    // ---- what the game shows, for scenarios and tests
    BingoGameState GameState() const { return _gameState; }
    bool IsPause() const { return _isPause; }
    bool IsTutorial() const { return _isTutorial; }
    TicketsCountMode CountMode() const { return _ticketsCountMode; }
    const std::vector<BingoTicket*>& Tickets() const { return _allTickets; }
    // The round being played: cards, balls, bingos and tallies.
    const BingoRound& Round() const { return _round; }
    const std::vector<int>& ShownBalls() const { return _round.DrawnBalls(); }
    const std::vector<int>& AllBalls() const { return _round.AllBalls(); }
    const std::vector<int>& BingoCounts() const { return _round.BingosPerCard(); }
    int PendingBingos() const { return _round.PendingBingos(); }
    int TotalPiggyCash() const { return _round.PiggyCash(); }
    int CurrentBallonReward() const { return _currentBallonReward; }
    int PendingCellTaps() const { return _round.PendingTaps(); }
    const GamePositions& NotBingoCardPosition() const { return _round.NotBingoCardPosition(); }
    const GamePositions& HasRewardCardPosition() const { return _round.HasRewardCardPosition(); }
    const GamePositions& NoRewardCardPosition() const { return _round.NoRewardCardPosition(); }
    // The extra reward the bar fills towards, and how many cells of each card it touches.
    ExtraType CurrentExtraReward() const { return _currentExtraReward; }
    int CurrentExtraRewardCount() const { return _currentExtraRewardCount; }
    // Confetti pieces in the air.
    int ConfettiCount() const;
    // Every cell, on every card, whose number was drawn and which is still open: what a
    // player daubing everything would tap now.
    std::vector<engine::Node*> DaubTargets() const;

private:
    // The round: the intro, the draw, the game-over sequence.
    engine::Routine PlayRound(engine::SoundPlayer* readyGo);
    engine::Routine DrawBalls();
    engine::Routine EndRound();
    engine::Routine WaitToShowWheelPanel();
    engine::Routine ShowPanelWait(UIPanelID id, PanelArgs args);
    engine::Routine AutoIncreaseExtraRewardProgress();
    void ShowExtraRewardIcon(const std::string& icon);
    engine::Routine ChestOpen(int value);
    engine::Routine FlyBallonAfterDelay();

    void DestroyTicketsPanelIfExist();
    void StartIntroText();
    void TakeBalancesSnapshot();
    void ShowDrawnBall(int number, const std::vector<CellRef>& marked);
    void ShowClosure(const BingoRound::Closure& closure);
    // A new bingo: its cells glow, then their locks land; confetti flies over the card.
    void CelebrateBingos(const std::vector<BingoRound::Bingo>& bingos);
    void ThrowConfetti(BingoTicket* ticket);
    void OnWrongTap(CellRef at);
    void PayReward(CellRef at, RewardID type, int value);
    bool IsPopupShowing() const;
    bool IsPanelShowing(UIPanelID id) const;
    void OnBalanceChanged(RewardID id, int value);
    void ApplyExtraReward(ExtraType type, const std::vector<CellRef>& targets);
    const LocalizedBallsNumberAudio* Voice();

    BingoGameState _gameState = BingoGameState::Unknow;
    TicketsCountMode _ticketsCountMode = TicketsCountMode::One;
    std::vector<BingoTicket*> _allTickets;
    BingoRound _round;
    ExtraRewardDeck _extraRewards;
    bool _isPause = true;
    std::string _locale;
    bool _isPlayAgain = false;
    bool _isTutorial = false;
    std::map<RewardID, int> _currentBalancesTmp;
    int _currentBallonReward = 0;
    ExtraType _currentExtraReward = ExtraType::Empty;
    int _currentExtraRewardCount = 0;

    engine::RoutineHandle _roundRoutine;
    engine::RoutineHandle _extraRewardRoutine;
    engine::RoutineHandle _wheelRoutine;
    engine::RoutineHandle _chestRoutine;
    engine::RoutineHandle _ballonRoutine;
    engine::TweenHandle _introTween;
    engine::TweenHandle _gameOverTween;
    engine::TweenHandle _keysTween;
    bool _missingLocaleReported = false;
    // Confetti and other flourishes draw here, never from the game's own random numbers,
    // so that they leave every game exactly as its seed deals it.
    engine::Random _effectsRandom{0x5EEDC0FFEEull};
    bool _dealFailed = false;
    engine::Lifetime _life;  // the balance listener and the balloon video's callback end with the panel
};

}  // namespace bingo
