/*
 * Runs one bingo game on screen, from dealing the cards to the summary and a possible replay.
 * UpdateGameState sets up and tears down a round, and three routines carry it forward: the intro,
 * the draw and the ending. The rules live in _round, which decides what a tap closes and which
 * bingos follow, while this panel shows the result on the cards in _allTickets and pays the
 * rewards. A CellRef joins the two, so its ticket number must match the card's place in
 * _allTickets. The flag _isPause holds the draw while another panel is open, and that panel's
 * answer comes back through OnReceiveArgs.
 */
#include "game/bingo/BingoGamePanel.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/AnalyticsManager.h"
#include "core/AudioManager.h"
#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/Palette.h"
#include "core/ui/RewardFlights.h"
#include "core/ui/UIManager.h"
#include "core/utils/AnimationCallback.h"
#include "core/utils/ListUtils.h"
#include "engine/Context.h"
#include "engine/Json.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace bingo {

using engine::Node;

// Not a constant, because DebugSetGenerationDelay changes it for every panel. DrawBalls reads it
// anew after a ball, so a new value counts from the next wait and not for one already running.
float BingoGamePanel::GENERATE_BALL_DELAY = 5;

namespace {

constexpr const char* kReadyKey = "Game.ready";
constexpr const char* kGoKey = "Game.go";
constexpr int kVisibleBalls = 4;

GameManager* Game() { return GameManager::Instance; }
UIManager* Ui() { return UIManager::Instance; }

engine::SoundPlayer* Play(AudioID id) {
    // Without audio the result is null, and callers that use the player must accept that, as
    // PlayRound does.
    if (!AudioManager::Instance || !engine::Ctx().audio) return nullptr;
    return AudioManager::Instance->PlayOneShot(id);
}

std::string Text(const char* key) {
    engine::Localization* loc = engine::Ctx().localization;
    return loc ? loc->Get(key) : key;
}

// Children not waiting to be removed at the end of the frame.
int LiveChildCount(const Node* node) {
    int n = 0;
    for (const auto& child : node->Children())
        if (!child->IsDestroyed()) ++n;
    return n;
}

// The index counts only children that are still alive, and null comes back when there are too few.
// With a destroyed child followed by A and B, index 1 gives B.
Node* LiveChild(const Node* node, int index) {
    for (const auto& child : node->Children()) {
        if (child->IsDestroyed()) continue;
        if (index-- == 0) return child.get();
    }
    return nullptr;
}

// Panels whose answer ends a pause of the game: when one of them cannot be opened the
// game goes on as if it had answered, so that a missing panel never stops a game.
bool GameWaitsForAnswer(UIPanelID id) {
    switch (id) {
        case UIPanelID::LuckyWheel:
        case UIPanelID::LuckyChest:
        case UIPanelID::Guide:
        case UIPanelID::GuideMasked:
        case UIPanelID::GuideExtraReward: return true;
        default: return false;
    }
}

}  // namespace

std::string_view ToString(BingoGameState state) {
    // The state's value is the index into this table, so the names have to stay in the order of
    // the enum. A value outside the table reads "Unknown".
    static constexpr std::array<std::string_view, 4> names = {"Unknow", "Start", "Playing", "GameOver"};
    const int i = static_cast<int>(state);
    return i >= 0 && i < static_cast<int>(names.size()) ? names[i] : std::string_view("Unknown");
}

void BingoGamePanel::DebugSetGenerationDelay(float seconds) { GENERATE_BALL_DELAY = seconds; }

BingoGamePanel::DesignData BingoGamePanel::LoadDesignData(const std::string& assetsDir) {
    DesignData data;
    const std::string path = (std::filesystem::path(assetsDir) / DESIGN_DATA_FILE).string();
    std::ifstream in(path);
    std::stringstream text;
    if (in) text << in.rdbuf();
    std::string error;
    if (!in || !engine::json::Read(text.str(), data, &error)) {
        engine::Log::Error("Bingo game design data unreadable: " + path + (error.empty() ? "" : ": " + error));
        // A fresh object is returned because a failed read may have filled part of data. The game
        // then runs on the defaults.
        return DesignData{};
    }
    return data;
}

std::vector<BingoGamePanel::LocalizedBallsNumberAudio> BingoGamePanel::LoadBallsAudio() {
    std::vector<LocalizedBallsNumberAudio> result;
    engine::Context& ctx = engine::Ctx();
    if (!ctx.audio || !ctx.localization || ctx.soundsDir.empty()) return result;
    for (const std::string& locale : ctx.localization->Locales()) {
        // A ball is called with its column letter ("B, 9"); where those calls were not
        // generated the plain numbers are spoken.
        for (auto pathOf : {&AudioManager::SpokenCallPath, &AudioManager::SpokenNumberPath}) {
            LocalizedBallsNumberAudio entry{locale, {}};
            bool complete = true;
            // A set counts only when no number is missing, and the first gap ends the search
            // through it. Clips are added in number order, so the clip for number n sits at n - 1,
            // which DrawBalls relies on. A locale with neither set complete gets no entry.
            for (int n = 1; n <= BingoTypes::NUMBERS_PER_COLUMN * CARD_SIZE && complete; ++n) {
                const std::string path = pathOf(ctx.soundsDir, locale, n);
                std::error_code ec;
                // The overload with an error code does not throw, so a path that cannot be checked
                // counts as missing.
                complete = std::filesystem::exists(path, ec);
                if (complete) entry.Clips.push_back(ctx.audio->LoadClip(path));
            }
            if (complete) {
                result.push_back(std::move(entry));
                break;
            }
        }
    }
    return result;
}

BingoGamePanel::BingoGamePanel() = default;

BingoGamePanel::~BingoGamePanel() {
    // The balance subscription and the routines hold a pointer to this panel, so both end here.
    // The context may already be gone at shutdown, hence TryCtx.
    _life.End();
    if (engine::Context* ctx = engine::TryCtx(); ctx && ctx->routines) ctx->routines->StopAll(this);
}

// ------------------------------------------------------------------ creation and messages

void BingoGamePanel::Awake() {
    UIBasePanel::Awake();
    // The locale is read once, when the panel wakes, and Voice looks up the spoken numbers by it.
    if (engine::Localization* loc = engine::Ctx().localization) _locale = loc->Locale();
    if (GameManager* game = Game()) {
        _life += game->OnBalanceChanged.Subscribe([this](RewardID id, int value) { OnBalanceChanged(id, value); });
    }
    if (InfoButton) {
        AddClickListenerWithSound(InfoButton, [this] {
            // Paused before the guide is asked for, so no further ball comes while it waits to
            // open. The guide's answer in OnReceiveArgs lifts the pause.
            _isPause = true;
            ShowPanel(UIPanelID::Guide);
        });
    }
    if (GiftButton) AddClickListenerWithSound(GiftButton, [this] { OnGiftBallonClick(); });
    if (GiftAnimationCallback) GiftAnimationCallback->Callback = [] {};
}

void BingoGamePanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    // The number of cards and the tutorial flag are set before the Start state, which reads both
    // while it builds the round. Without a game manager the tutorial is played.
    _ticketsCountMode = GameArgs::From(args).Mode;
    _isTutorial = !Game() || Game()->GameData.GuideStep != GuideStep::Completed;
    UpdateGameState(BingoGameState::Start);
}

void BingoGamePanel::AfterCloseAnimation(const PanelArgs& args) {
    UIBasePanel::AfterCloseAnimation(args);
    UpdateGameState(BingoGameState::Unknow);
    DestroyTicketsPanelIfExist();
}

void BingoGamePanel::OnReceiveArgs(UIPanelID sender, const PanelArgs& args) {
    // Some answers touch the pause only during play. During the intro or the ending a late answer
    // must not release it, since those phases set the pause themselves.
    const bool playing = _gameState == BingoGameState::Playing;
    switch (sender) {
        case UIPanelID::Main:
            if (playing) _isPause = PauseGameArgs::From(args).Pause;
            break;
        case UIPanelID::LuckyWheel:
        case UIPanelID::Guide:
        case UIPanelID::LuckyChest:
        case UIPanelID::GuideExtraReward:
            if (playing) _isPause = false;
            break;
        case UIPanelID::LeaveGame:
            // Empty arguments pause the game until the player's decision arrives. Staying lifts
            // the pause, while leaving keeps it and goes to the ending.
            if (args.empty()) {
                _isPause = true;
            } else {
                const bool leave = LeaveGameAnswer::From(args).Leave;
                _isPause = leave;
                if (leave) UpdateGameState(BingoGameState::GameOver);
            }
            break;
        case UIPanelID::RewardsSummary: {
            const PlayAgainAnswer answer = PlayAgainAnswer::From(args);
            _isPlayAgain = answer.PlayAgain;
            if (_isPlayAgain) {
                _ticketsCountMode = answer.Mode;
                // Passing through Unknow first removes the old cards and hides the game-over
                // panel. The mode is already set by then, because Start picks the card group by
                // it.
                UpdateGameState(BingoGameState::Unknow);
                UpdateGameState(BingoGameState::Start);
            }
            break;
        }
        case UIPanelID::GuideMasked: {
            // This is the cell that Start gave to the guide as its target, so the guided tap
            // closes it here instead of through the cell's button. Lifting the pause further down
            // then lets DrawBalls go on.
            if (_round.DealtCardCount() > 0 && !_allTickets.empty()) TakeReward({0, 0, CARD_SIZE - 1});
            _round.CountTap();
            if (Game()) Game()->GameData.GuideStep = GuideStep::Completed;
            _isPause = false;
            break;
        }
        default: break;
    }
}

// ------------------------------------------------------------------ the state machine

void BingoGamePanel::UpdateGameState(BingoGameState state) {
    // Kept because the Unknow case must know whether it comes from a finished game, and the next
    // line overwrites the state.
    const BingoGameState previous = _gameState;
    _gameState = state;
    engine::RoutineScheduler& routines = *engine::Ctx().routines;
    switch (state) {
        case BingoGameState::Unknow: {
            _isPause = true;
            // A game-over sequence runs on when the summary starts another round: it lets
            // the new round go once the summary is gone.
            if (previous != BingoGameState::GameOver) routines.Stop(_roundRoutine);
            routines.Stop(_extraRewardRoutine);
            if (GameOverPanel) {
                _gameOverTween.Kill();
                if (auto* group = GameOverPanel->GetComponent<engine::CanvasGroup>()) group->alpha = 0;
                GameOverPanel->SetActive(false);
            }
            DestroyTicketsPanelIfExist();
            break;
        }
        case BingoGameState::Start: {
            ResetExtraReward();
            // Everything left from the last round is dropped first: the rules, the card pointers
            // and the balances the summary compares with.
            _round = BingoRound();
            _allTickets.clear();
            _currentBalancesTmp.clear();
            if (ReadyGoText) ReadyGoText->GetNode()->rect.localScale = {0, 0, 0};
            if (BallsLeftText) BallsLeftText->text = std::to_string(MAX_BALLS_COUNT);

            // Cards come before the deal, because CalculateGame deals for as many cards as
            // _allTickets holds and then fills them.
            CreateTicketsPanel();
            CalculateGame();
            if (_dealFailed) break;  // no game to play: the player is on the way back to the hub

            if (_isTutorial && !_allTickets.empty() && Ui()) {
                Node* cell = GetBingoCell(0, 0, CARD_SIZE - 1)->GetNode();
                // The guide points at the cell's first child, which is the plate in a cell made by
                // BingoCell's Template, or at the cell itself when it has no children.
                Ui()->CellGuideRoot = cell->ChildCount() > 0 ? cell->Child(0) : cell;
            }
            engine::SoundPlayer* readyGo = Play(AudioID::ReadyGo);
            if (ReadyGoPanel) ReadyGoPanel->SetActive(true);
            _roundRoutine = routines.Start(this, PlayRound(readyGo));
            StartIntroText();
            TakeBalancesSnapshot();
            break;
        }
        case BingoGameState::Playing: break;  // entered by the round itself, once the intro ends
        case BingoGameState::GameOver: {
            // The draw ran its course or the player left: the game-over sequence.
            _isPause = true;
            // DrawBalls calls this as its last step, so it may be stopping itself with nothing
            // left to do. When the player leaves early, the stop also keeps the draw from reaching
            // the mission and level credit at its end.
            routines.Stop(_roundRoutine);
            routines.Stop(_extraRewardRoutine);
            _roundRoutine = routines.Start(this, EndRound());
            break;
        }
    }
}

// ------------------------------------------------------------------ the round
//
// A round reads top to bottom in three routines, each starting the next: PlayRound (the
// intro, then play begins), DrawBalls (a ball every few seconds until none is left) and
// EndRound (the game-over sequence). Each phase is a routine of its own so that the game's
// routines keep their order within a frame, and a seed replays the same game.

engine::Routine BingoGamePanel::PlayRound(engine::SoundPlayer* readyGo) {
    // "Ready?" and "Go!" while the intro sound plays.
    co_await engine::NextFrame();
    // With no sound player the condition is false at once, so a game without audio goes straight
    // on to play.
    co_await engine::WaitWhile([readyGo] { return readyGo && readyGo->IsPlaying(); });

    // Play: the draw starts (its first ball comes at once when nothing holds the game), then
    // the guided first tap of the tutorial or the extra-reward bar.
    _gameState = BingoGameState::Playing;
    if (ReadyGoPanel) ReadyGoPanel->SetActive(false);
    engine::RoutineScheduler& routines = *engine::Ctx().routines;
    // (The order of these starts is the order their random draws come in.)
    _roundRoutine = routines.Start(this, DrawBalls());
    if (!_isTutorial) {
        // The extra-reward bar fills only in ordinary games. A routine left from earlier is
        // stopped first, so that two never fill the same bar.
        routines.Stop(_extraRewardRoutine);
        _extraRewardRoutine = routines.Start(this, AutoIncreaseExtraRewardProgress());
    }
    _isPause = false;
}

engine::Routine BingoGamePanel::DrawBalls() {
    // The voice is chosen once for the whole draw. Null means that the balls are drawn without
    // being called.
    const LocalizedBallsNumberAudio* voice = Voice();
    _round.BeginDraw(_isTutorial);
    int ballCounter = 0;

    onFlyEnd();
    GenerateBallonReward();
    StartBallonFly();

    while (_round.HasBallsToDraw()) {
        // Checked before each ball, so a pause or an open popup holds the next one back for as
        // long as it lasts.
        co_await engine::WaitWhile([this] { return _isPause || IsPopupShowing(); });
        // The tutorial ends after its own number of balls, even with more left to draw, and is
        // then credited like any other finished game.
        if (_isTutorial && ballCounter >= TutorialGame.BallsToPlay) break;
        std::vector<CellRef> marked;
        const int number = _round.DrawNext(marked);
        // The clip for number n is at n - 1. A number outside the recorded range is shown without
        // a call.
        if (voice && number >= 1 && number <= static_cast<int>(voice->Clips.size()) && AudioManager::Instance &&
            engine::Ctx().audio)
            AudioManager::Instance->PlayOneShot(voice->Clips[number - 1]);
        ShowDrawnBall(number, marked);
        ++ballCounter;

        if (_isTutorial && ballCounter == 1) {
            // The first ball is out: the guide points at its number and the game waits
            // for that tap; the next ball comes one delay after it.
            _isPause = true;
            ShowPanel(UIPanelID::GuideMasked);
            co_await engine::WaitWhile([this] { return _isPause; });
        } else if (_isPause) {
            // Back to the wait at the top without the delay, so the next ball comes as soon as the
            // pause is lifted.
            continue;
        }
        // The delay runs on during a pause, and only the check at the top holds the ball. With a
        // delay of 5 seconds, a pause from second 1 to 3 changes nothing, while one from 1 to 8
        // brings the next ball at 8.
        co_await engine::WaitForSeconds(GENERATE_BALL_DELAY);
    }

    // The draw ran its course: one more game for the mission and the level.
    if (GameManager* game = Game()) {
        game->AddMissionBalance(MissionRewardID::BingoGame, 1);
        game->AddBalance(RewardID::Level, 1, true);
    }
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendSuccessGameOverEvent();
    UpdateGameState(BingoGameState::GameOver);
}

void BingoGamePanel::StartIntroText() {
    if (!ReadyGoText) return;
    Node* node = ReadyGoText->GetNode();
    // An intro still running from an earlier start would scale the same text, so it goes first.
    _introTween.Kill();
    ReadyGoText->text = Text(kReadyKey);
    engine::Sequence intro = engine::tween::NewSequence();
    intro.Append(engine::tween::Scale(node, 1.f, Timing.IntroScaleTime).SetEase(engine::Ease::Linear));
    intro.AppendCallback([this, node] {
        ReadyGoText->text = Text(kGoKey);
        // The first word has grown to full size by now, and the second has to grow from nothing
        // again.
        node->rect.localScale = {0, 0, 0};
    });
    intro.Append(engine::tween::Scale(node, 1.f, Timing.IntroScaleTime).SetEase(engine::Ease::Linear));
    intro.AppendCallback([node] { node->rect.localScale = {0, 0, 0}; });
    _introTween = intro;
}

void BingoGamePanel::TakeBalancesSnapshot() {
    GameManager* game = Game();
    if (!game) return;
    for (int i = 0; i < kRewardIDCount; ++i) {
        const auto id = static_cast<RewardID>(i);
        // Every reward type is recorded, so EndRound can tell whether any balance grew during the
        // game.
        _currentBalancesTmp[id] = game->GetRewardValue(id);
    }
    game->UpdateBalances();
}

void BingoGamePanel::DestroyTicketsPanelIfExist() {
    if (Root && LiveChildCount(Root) > 0) {
        // Destroyed nodes stay until the end of the frame, but the pointers to their cards must
        // not be used after that, so the list is emptied together with the group.
        _allTickets.clear();
        LiveChild(Root, 0)->Destroy();
    }
    if (BallsRoot && LiveChildCount(BallsRoot) > 0)
        for (const auto& child : BallsRoot->Children())
            if (!child->IsDestroyed()) child->Destroy();
}

void BingoGamePanel::CreateTicketsPanel() {
    if (Root && LiveChildCount(Root) > 0) LiveChild(Root, 0)->Destroy();
    const TicketPrefabData* prefab = nullptr;
    for (const auto& entry : PrefabsData) {
        if (entry.CountMode == _ticketsCountMode) {
            prefab = &entry;
            break;
        }
    }
    // Without a group for this mode the card list stays empty, and outside the tutorial
    // CalculateGame then deals nothing.
    if (!prefab || !prefab->Prefab || !Root) {
        engine::Log::Error("No card group for " + std::to_string(static_cast<int>(_ticketsCountMode)) + " cards mode");
        return;
    }
    Node* group = prefab->Prefab(Root);
    std::vector<BingoTicket*> tickets;
    group->GetComponentsInChildren(tickets);
    for (BingoTicket* ticket : tickets) {
        // Taken before the card is added, so it equals the card's place in the list: 0 for the
        // first, 1 for the second. The callback keeps it by value and reports taps with it.
        const int index = static_cast<int>(_allTickets.size());
        ticket->SetOnCellClicked([this, index](int x, int y) { OnCellClicked({index, x, y}); });
        _allTickets.push_back(ticket);
    }
}

void BingoGamePanel::CalculateGame() {
    _dealFailed = false;
    const int cards = static_cast<int>(_allTickets.size());
    if (_isTutorial) {
        _round = BingoRound::Tutorial(TutorialGame, cards);
    } else {
        if (cards == 0) return;
        std::optional<BingoRound> dealt = BingoRound::Deal(cards);
        if (!dealt) {
            // No layout could be dealt: the game cannot be played. The tickets are given
            // back and the player returns to the hub.
            engine::Log::Error("Bingo game could not be dealt; tickets returned");
            _dealFailed = true;
            if (GameManager* game = Game()) {
                game->AddBalance(RewardID::BingoTicket, TicketCount(_ticketsCountMode), true);
                // The manager is passed as a parameter because the lambda is a temporary: a
                // capture would be gone once the routine resumes, while a parameter is kept in the
                // routine's own frame. The one-frame wait lets the state change finish before the
                // game is ended.
                engine::Ctx().routines->Start(this, [](GameManager* g) -> engine::Routine {
                    co_await engine::NextFrame();
                    g->EndGame();
                }(game));
            }
            return;
        }
        _round = std::move(*dealt);
    }
    // Set after the round is in place, because assigning a round replaces the whole object and
    // would drop a rule set earlier.
    _round.SetPiggyCashRule([](int gathered) {
        return GameConfiguration::Instance ? GameConfiguration::Instance->GetRandomPiggyCash(gathered) : 0;
    });
    // The tutorial may have dealt a different number of cards than the screen shows, so only cards
    // present on both sides are drawn: with 1 dealt and 4 shown, just the first is filled.
    const int shown = std::min(_round.DealtCardCount(), cards);
    for (int t = 0; t < shown; ++t)
        for (int x = 0; x < CARD_SIZE; ++x)
            for (int y = 0; y < CARD_SIZE; ++y) UpdateBingoCell({t, x, y});
}

// ------------------------------------------------------------------ the draw

const BingoGamePanel::LocalizedBallsNumberAudio* BingoGamePanel::Voice() {
    for (const auto& entry : AudioBallsData)
        if (entry.Locale == _locale) return &entry;
    // The lookup is repeated each round, but the warning is logged once per panel.
    if (!_missingLocaleReported) {
        _missingLocaleReported = true;
        engine::Log::Warning("No spoken ball numbers for locale [" + _locale + "]");
    }
    return nullptr;
}

void BingoGamePanel::ShowDrawnBall(int number, const std::vector<CellRef>& marked) {
    for (const CellRef& at : marked)
        if (at.ticket < static_cast<int>(_allTickets.size())) GetBingoCell(at.ticket, at.x, at.y)->Mark();
    if (BallsRoot && BallPrefab) {
        // The newest ball is kept as the first child, so the first live one is the ball that now
        // has to shrink and lose its letter. This must come before the new ball is created.
        if (Node* previous = LiveChild(BallsRoot, 0))
            if (auto* older = previous->GetComponent<BingoBall>()) older->SetNewest(false);
        if (BingoBall* ball = BallPrefab(BallsRoot)) {
            ball->Initialize(number);
            ball->SetNewest(true);
            ball->GetNode()->SetAsFirstSibling();
        }
        // One ball is added per draw, so removing one is enough: with 5 live balls, index 4 is the
        // last and oldest.
        if (LiveChildCount(BallsRoot) > kVisibleBalls) LiveChild(BallsRoot, kVisibleBalls)->Destroy();
    }
    if (BallsLeftText) BallsLeftText->text = std::to_string(_round.BallsLeft());
}

// ------------------------------------------------------------------ taps, rewards, bingos

void BingoGamePanel::OnCellClicked(CellRef at) {
    // The round decides whether the tap counts and reports what it closed. The cell on screen
    // changes only after that.
    const BingoRound::Closure closure = _round.Mark(at);
    if (!closure.closed) {
        OnWrongTap(at);
        return;
    }
    BingoCell* cell = GetBingoCell(at.ticket, at.x, at.y);
    // The blink has to end here, because UpdateCell, which ShowClosure calls next, replaces the
    // record without stopping it.
    cell->Unmark();
    cell->PlayClickEffect();
    Play(AudioID::CellClick);
    ShowClosure(closure);
}

void BingoGamePanel::OnWrongTap(CellRef at) {
    // Only an open number that has not been called answers; closed and locked cells stay quiet.
    const BingoCellData& data = _round.At(at);
    if (data.IsChecked || data.IsMarked || data.Locked != LockType::None || data.Number <= 0) return;
    GetBingoCell(at.ticket, at.x, at.y)->Shake();
    Play(AudioID::WrongTap);
}

void BingoGamePanel::TakeReward(CellRef at) {
    Play(AudioID::CellClick);
    // Closes a cell without a tap on it, so the squash of a tap is not played. ShowClosure ends
    // the blink when the cell was marked.
    ShowClosure(_round.Take(at));
}

void BingoGamePanel::ShowClosure(const BingoRound::Closure& closure) {
    if (!closure.closed) return;
    const CellRef at = closure.at;
    if (at.ticket < static_cast<int>(_allTickets.size())) {
        BingoCell* cell = GetBingoCell(at.ticket, at.x, at.y);
        // Needed for closures that did not come from a tap. It reads the cell's old record, so it
        // has to run before UpdateCell overwrites it.
        if (cell->GetCellData().IsMarked) cell->Unmark();
        if (closure.bingos.empty()) {
            UpdateBingoCell(at);
        } else {  // daubed for now: its lock lands with the rest of its pattern
            // A copy, so the round keeps the lock. CelebrateBingos draws the cell again from the
            // round once the glow is over.
            BingoCellData daubed = _round.At(at);
            daubed.Locked = LockType::None;
            cell->UpdateCell(daubed);
        }
        cell->PlayStamp();
    }
    CelebrateBingos(closure.bingos);

    if (_round.PendingBingos() > 0) {
        // The draw stays held until the wheel's answer arrives, or until ShowPanelWait answers for
        // a wheel that could not be opened.
        _isPause = true;
        // A wheel still on screen (closing, say) is waited for: the new bingos get their own.
        if (!engine::Ctx().routines->IsRunning(_wheelRoutine))
            _wheelRoutine = engine::Ctx().routines->Start(this, WaitToShowWheelPanel());
        if (!closure.bingos.empty()) {
            Play(AudioID::Win);
            _allTickets[at.ticket]->ShowBingoWin(true);
        }
    }
    if (closure.reward != RewardID::Empty) PayReward(at, closure.reward, closure.rewardValue);
}

void BingoGamePanel::CelebrateBingos(const std::vector<BingoRound::Bingo>& bingos) {
    std::vector<BingoTicket*> cheered;
    for (const BingoRound::Bingo& bingo : bingos) {
        if (bingo.ticket >= static_cast<int>(_allTickets.size())) continue;
        BingoTicket* ticket = _allTickets[bingo.ticket];
        // The pattern glows cell by cell along its line, then its locks land.
        std::vector<CellRef> cells;
        for (const Position& pos : bingo.cells) cells.push_back({bingo.ticket, pos[0], pos[1]});
        // The pulses start within the first half of the highlight time. With 1 second and 5 cells
        // the step is 0.1, so the last cell starts at 0.4. The lower bound of 1 avoids dividing by
        // zero for an empty pattern.
        const float step = Timing.BingoHighlightTime / 2 / static_cast<float>(std::max<size_t>(1, cells.size()));
        for (size_t i = 0; i < cells.size(); ++i)
            GetBingoCell(cells[i].ticket, cells[i].x, cells[i].y)->SetHighlight(true, step * static_cast<float>(i));
        engine::Sequence locks = engine::tween::NewSequence();
        locks.AppendInterval(Timing.BingoHighlightTime);
        // The cells are captured by value, since the local list is gone long before the callback
        // runs.
        locks.AppendCallback([this, cells] {
            for (const CellRef& c : cells) {
                BingoCell* cell = GetBingoCell(c.ticket, c.x, c.y);
                cell->SetHighlight(false);
                UpdateBingoCell(c);
                // The stamp comes last because UpdateCell kills a running stamp and sets the
                // icon's scale.
                cell->PlayStamp();
            }
        });
        // Ties the locks to the card they land on. Once the card list is emptied, GetBingoCell
        // would throw inside the callback.
        locks.SetLink(ticket->GetNode());
        // A card with two patterns completed at once gets its confetti only once.
        if (std::find(cheered.begin(), cheered.end(), ticket) == cheered.end()) cheered.push_back(ticket);
    }
    for (BingoTicket* ticket : cheered) ThrowConfetti(ticket);
}

void BingoGamePanel::ThrowConfetti(BingoTicket* ticket) {
    if (!EffectsRoot || Timing.ConfettiPieces <= 0) return;
    static constexpr engine::Color kColors[] = {Palette::Gold, Palette::Accent, Palette::Cash,
                                                engine::Color::Rgb(0xff5fa2), engine::Color::Rgb(0x5fd7ff),
                                                engine::Color::Rgb(0xb18cff)};
    static constexpr float kGravity = -2400;  // canvas units per second squared
    const engine::Vec2 origin = UIManager::ConvertPosition(ticket->GetNode(), EffectsRoot);
    const engine::Vec2 card = ticket->GetNode()->Size();
    for (int i = 0; i < Timing.ConfettiPieces; ++i) {
        Node* piece = EffectsRoot->AddChild("Confetti");
        // One piece in four is a star, starting with the first: of 10 pieces, numbers 0, 4 and 8.
        const bool star = i % 4 == 0;
        const float side = _effectsRandom.Range(24, 40);
        piece->SetSize(star ? engine::Vec2{side * 1.6f, side * 1.6f} : engine::Vec2{side, side * 0.55f});
        auto* image = piece->AddComponent<engine::Image>();
        image->raycastTarget = false;
        if (star) {
            image->sprite = "art/star.svg";
        } else {
            image->color = kColors[_effectsRandom.Next(static_cast<int>(std::size(kColors)))];
            image->cornerRadius = 3;
        }
        const engine::Vec2 start{origin.x + _effectsRandom.Range(-0.15f, 0.15f) * card.x,
                                 origin.y + _effectsRandom.Range(-0.1f, 0.1f) * card.y};
        // The range is 27 to 153 degrees, where the sine is positive, so pieces start upwards and
        // spread to both sides.
        const float angle = _effectsRandom.Range(0.15f, 0.85f) * 3.14159265f;  // upwards, fanning out
        const float speed = _effectsRandom.Range(900, 1900);
        const engine::Vec2 velocity{std::cos(angle) * speed, std::sin(angle) * speed};
        const float spin = _effectsRandom.Range(-720, 720);
        const float life = _effectsRandom.Range(1.0f, 1.5f);
        piece->SetLocalPosition(start);
        // The value runs from 0 to life in life seconds with a linear ease, so t is the time in
        // seconds since the throw, as the path below needs.
        engine::tween::Float(0, life, life,
                             [piece, image, start, velocity, spin, life](float t) {
                                 // The usual path of a thrown body. A piece rising at 1200 units
                                 // per second is 600 - 300 = 300 units up after half a second,
                                 // which is its highest point.
                                 piece->SetLocalPosition({start.x + velocity.x * t,
                                                          start.y + velocity.y * t + 0.5f * kGravity * t * t});
                                 piece->rect.rotationZ = spin * t;
                                 // Fully opaque for the first 60 percent of its life, because the
                                 // value is cut at 1, then fading evenly: at 80 percent it is 0.5.
                                 image->color.a = std::clamp(2.5f * (1 - t / life), 0.f, 1.f);
                             })
            .SetEase(engine::Ease::Linear)
            .SetLink(piece)
            .OnComplete([piece] { piece->Destroy(); });
    }
}

int BingoGamePanel::ConfettiCount() const { return EffectsRoot ? LiveChildCount(EffectsRoot) : 0; }

void BingoGamePanel::PayReward(CellRef at, RewardID type, int value) {
    GameManager* game = Game();
    if (!game) return;
    Node* target = nullptr;
    int particles = 0;
    switch (type) {
        case RewardID::Gold: target = Ui() ? Ui()->CoinsRoot : nullptr; particles = Timing.RewardParticles; break;
        case RewardID::Cash: target = Ui() ? Ui()->CashRoot : nullptr; particles = Timing.RewardParticles; break;
        case RewardID::MoreGold: target = Ui() ? Ui()->CoinsRoot : nullptr; particles = Timing.MoreRewardParticles; break;
        case RewardID::MoreCash: target = Ui() ? Ui()->CashRoot : nullptr; particles = Timing.MoreRewardParticles; break;
        // One icon flies for each key, whereas the other rewards use a fixed number of icons
        // whatever their value.
        case RewardID::Key: target = KeyIconRoot; particles = value; break;
        default: return;
    }
    // This may run after the icons have flown, so it looks the manager up again and carries its
    // own copy of type and value.
    auto credit = [type, value] {
        if (GameManager::Instance) GameManager::Instance->AddBalance(type, value, true);
    };
    // The balance is credited when the icons land; with nowhere to fly (or no icon free
    // in the pool) it is credited at once, so that no reward is ever lost.
    Node* cell = at.ticket < static_cast<int>(_allTickets.size()) ? GetBingoCell(at.ticket, at.x, at.y)->GetNode() : nullptr;
    if (!target || !cell || game->Flights().PoolCount() == 0 || particles <= 0) {
        credit();
        return;
    }
    game->TakeRewardTrail(type, cell, target, particles, Timing.ParticleSizeMul, Timing.ParticleSpray, credit, true);
}

engine::Routine BingoGamePanel::WaitToShowWheelPanel() {
    co_await engine::WaitForSeconds(Timing.WheelDelay);
    co_await engine::WaitWhile([this] { return IsPanelShowing(UIPanelID::LuckyWheel); });
    // Taken only after the waits, so bingos completed in the meantime share this wheel: one
    // pending at the start and another during the delay open it with 2.
    const int bingos = _round.TakePendingBingos();
    // Cleared so that a bingo from here on is seen by ShowClosure as needing a wheel routine of
    // its own.
    _wheelRoutine = {};
    ShowPanel(UIPanelID::LuckyWheel, LuckyWheelArgs{bingos, _isTutorial}.ToArgs());
}

// ------------------------------------------------------------------ the end of a game

engine::Routine BingoGamePanel::EndRound() {
    auto popupWait = [this] { return engine::WaitWhile([this] { return IsPopupShowing(); }); };
    co_await engine::WaitForSeconds(Timing.GameOverDelay);
    co_await popupWait();
    if (GameOverPanel) {
        GameOverPanel->SetActive(true);
        if (auto* group = GameOverPanel->GetComponent<engine::CanvasGroup>()) {
            group->alpha = 0;
            _gameOverTween = engine::tween::Fade(group, 1, Timing.GameOverFadeTime);
            co_await engine::WaitForTween(_gameOverTween);
        }
    }
    Play(AudioID::GameOver);
    co_await engine::WaitForSeconds(Timing.GameOverSoundWait);

    GameManager* game = Game();
    const bool cloaked = game && game->GameData.IsCloaced;
    const int piggyCash = _round.PiggyCash();
    // The bank is offered only when something was gathered in this round, the configuration allows
    // it and the player's record does not have the flag set.
    if (!cloaked && GameConfiguration::Instance && GameConfiguration::Instance->CheckCanShowPiggyBank() && piggyCash > 0) {
        ShowPanel(UIPanelID::PiggyBank, PiggyBankArgs{UIPanelID::Game, piggyCash, _isTutorial}.ToArgs());
        co_await engine::NextFrame();
    }
    // Cleared after the piggy bank has been told about it, so that a replay started from the
    // summary is an ordinary game.
    _isTutorial = false;
    co_await popupWait();
    co_await engine::WaitForSeconds(Timing.PanelGap);

    bool grew = false;
    if (game)
        for (const auto& [id, start] : _currentBalancesTmp) grew = grew || start < game->GetRewardValue(id);
    if (grew)
        ShowPanel(UIPanelID::RewardsSummary, RewardsSummaryArgs{_currentBalancesTmp}.ToArgs());
    else
        _isPlayAgain = false;
    co_await popupWait();
    co_await engine::WaitForSeconds(Timing.PanelGap);

    // On a replay OnReceiveArgs has already started the new round, so only the pause is lifted
    // here. Otherwise the game is handed back to the manager.
    if (_isPlayAgain)
        _isPause = false;
    else if (game)
        game->EndGame();
}

// ------------------------------------------------------------------ panels opened by the game

void BingoGamePanel::ShowPanel(UIPanelID id, PanelArgs args) {
    // Returns at once, because the panel opens from a routine of its own that waits for other
    // popups. Code that must hold the game sets the pause itself and does not rely on the panel
    // being visible.
    engine::Ctx().routines->Start(this, ShowPanelWait(id, std::move(args)));
}

engine::Routine BingoGamePanel::ShowPanelWait(UIPanelID id, PanelArgs args) {
    while (IsPopupShowing()) co_await engine::NextFrame();
    UIManager* ui = Ui();
    if (ui) ui->ShowPanel(id, args);
    // Empty arguments will do as the answer, because OnReceiveArgs does not read them for any of
    // the panels GameWaitsForAnswer lists. For the masked guide this also closes the guided cell.
    if ((!ui || !ui->GetPanel(id)) && GameWaitsForAnswer(id)) OnReceiveArgs(id, {});
}

bool BingoGamePanel::IsPopupShowing() const { return Ui() && Ui()->IsAnyPopupPanelShowing(); }

bool BingoGamePanel::IsPanelShowing(UIPanelID id) const { return Ui() && Ui()->IsPanelShowing(id); }

// ------------------------------------------------------------------ cells

BingoCell* BingoGamePanel::GetBingoCell(int ticket, int x, int y) const {
    // Callers compare the ticket with the list first where the round may know more cards than are
    // shown. A bad index that gets this far is an error in the calling code.
    if (ticket < 0 || ticket >= static_cast<int>(_allTickets.size()))
        throw std::out_of_range("GetBingoCell: no card " + std::to_string(ticket));
    return _allTickets[ticket]->GetBingoCell(x, y);
}

void BingoGamePanel::UpdateBingoCell(CellRef at) {
    if (at.ticket >= static_cast<int>(_allTickets.size())) return;
    // The cell gets the round's current record, so this has to follow the change in the round it
    // is meant to show.
    GetBingoCell(at.ticket, at.x, at.y)->UpdateCell(_round.At(at));
}

std::vector<Node*> BingoGamePanel::DaubTargets() const {
    std::vector<Node*> targets;
    // Drawn numbers that are still open, as the round reports them. Cards without a place on
    // screen are left out, so each result is a node that can be tapped.
    for (const CellRef& at : _round.OpenDrawnCells())
        if (at.ticket < static_cast<int>(_allTickets.size()))
            targets.push_back(GetBingoCell(at.ticket, at.x, at.y)->GetNode());
    return targets;
}

}  // namespace bingo
