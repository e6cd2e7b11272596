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
#include "core/ui/RewardFlights.h"
#include "core/ui/UIManager.h"
#include "core/utils/AnimationCallback.h"
#include "core/utils/ListUtils.h"
#include "game/bingo/CardGenerator.h"
#include "engine/Context.h"
#include "engine/Json.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace bingo {

using engine::Node;

float BingoGamePanel::GENERATE_BALL_DELAY = 5;

namespace {

constexpr const char* kReadyKey = "Game.ready";
constexpr const char* kGoKey = "Game.go";
constexpr int kVisibleBalls = 4;

GameManager* Game() { return GameManager::Instance; }
UIManager* Ui() { return UIManager::Instance; }

engine::SoundPlayer* Play(AudioID id) {
    if (!AudioManager::Instance || !engine::Ctx().audio) return nullptr;
    return AudioManager::Instance->PlayOneShot(id);
}

std::string Text(const char* key) {
    engine::Localization* loc = engine::Ctx().localization;
    return loc ? loc->Get(key) : key;
}

int CostOf(TicketsCountMode mode) {
    switch (mode) {
        case TicketsCountMode::One: return 1;
        case TicketsCountMode::Two: return 2;
        case TicketsCountMode::Four: return 4;
    }
    return 0;
}

// Children not waiting to be removed at the end of the frame.
int LiveChildCount(const Node* node) {
    int n = 0;
    for (const auto& child : node->Children())
        if (!child->IsDestroyed()) ++n;
    return n;
}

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
        return DesignData{};
    }
    return data;
}

std::vector<BingoGamePanel::LocalizedBallsNumberAudio> BingoGamePanel::LoadBallsAudio() {
    std::vector<LocalizedBallsNumberAudio> result;
    engine::Context& ctx = engine::Ctx();
    if (!ctx.audio || !ctx.localization || ctx.soundsDir.empty()) return result;
    for (const std::string& locale : ctx.localization->Locales()) {
        LocalizedBallsNumberAudio entry{locale, {}};
        bool complete = true;
        for (int n = 1; n <= BingoTypes::NUMBERS_PER_COLUMN * CARD_SIZE && complete; ++n) {
            const std::string path = AudioManager::SpokenNumberPath(ctx.soundsDir, locale, n);
            std::error_code ec;
            complete = std::filesystem::exists(path, ec);
            if (complete) entry.Clips.push_back(ctx.audio->LoadClip(path));
        }
        if (complete) result.push_back(std::move(entry));
    }
    return result;
}

BingoGamePanel::BingoGamePanel() = default;

BingoGamePanel::~BingoGamePanel() {
    *_alive = false;
    try {
        if (engine::RoutineScheduler* routines = engine::Ctx().routines) routines->StopAll(this);
    } catch (const std::logic_error&) {
    }
}

// ------------------------------------------------------------------ creation and messages

void BingoGamePanel::Awake() {
    UIBasePanel::Awake();
    if (engine::Localization* loc = engine::Ctx().localization) _locale = loc->Locale();
    if (GameManager* game = Game()) {
        game->OnBalanceChanged += [this, alive = std::weak_ptr<bool>(_alive)](RewardID id, int value) {
            if (auto a = alive.lock(); a && *a) OnBalanceChanged(id, value);
        };
    }
    if (InfoButton) {
        AddClickListenerWithSound(InfoButton, [this] {
            _isPause = true;
            ShowPanel(UIPanelID::Guide);
        });
    }
    if (GiftButton) AddClickListenerWithSound(GiftButton, [this] { OnGiftBallonClick(); });
    if (GiftAnimationCallback) GiftAnimationCallback->Callback = [] {};
}

void BingoGamePanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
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
                UpdateGameState(BingoGameState::Unknow);
                UpdateGameState(BingoGameState::Start);
            }
            break;
        }
        case UIPanelID::GuideMasked: {
            if (BingoCell* cell = _allTickets.empty() ? nullptr : GetBingoCell(0, 0, CARD_SIZE - 1))
                TakeReward(cell, cell->GetCellData());
            ++_clickBingoCardTime;
            if (Game()) Game()->GameData.GuideStep = GuideStep::Completed;
            _isPause = false;
            break;
        }
        default: break;
    }
}

// ------------------------------------------------------------------ the state machine

void BingoGamePanel::UpdateGameState(BingoGameState state) {
    _gameState = state;
    engine::RoutineScheduler& routines = *engine::Ctx().routines;
    switch (state) {
        case BingoGameState::Unknow: {
            _isPause = true;
            routines.Stop(_readyGoRoutine);
            routines.Stop(_generateRoutine);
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
            _allTickets.clear();
            _hasShowBallNumbers.clear();
            _allBingoCount.clear();
            _bingoCount = 0;
            _totalPiggyCash = 0;
            _currentBalancesTmp.clear();

            if (ReadyGoText) ReadyGoText->GetNode()->rect.localScale = {0, 0, 0};
            if (BallsLeftText) BallsLeftText->text = std::to_string(MAX_BALLS_COUNT);

            CreateTicketsPanel();
            CalculateGame();
            if (_dealFailed) break;  // no game to play: the player is on the way back to the hub

            if (_isTutorial && !_allTickets.empty() && Ui()) {
                Node* cell = GetBingoCell(0, 0, CARD_SIZE - 1)->GetNode();
                Ui()->CellGuideRoot = cell->ChildCount() > 0 ? cell->Child(0) : cell;
            }

            engine::SoundPlayer* readyGo = Play(AudioID::ReadyGo);
            if (ReadyGoPanel) ReadyGoPanel->SetActive(true);
            _readyGoRoutine = routines.Start(this, WaitReadyGoEnd(readyGo));
            StartIntroText();

            if (GameManager* game = Game()) {
                for (int i = 0; i < kRewardIDCount; ++i) {
                    const auto id = static_cast<RewardID>(i);
                    _currentBalancesTmp[id] = game->GetRewardValue(id);
                }
                game->UpdateBalances();
            }
            break;
        }
        case BingoGameState::Playing: {
            if (ReadyGoPanel) ReadyGoPanel->SetActive(false);
            routines.Stop(_generateRoutine);
            _generateRoutine = routines.Start(this, GenerateNext(_isTutorial, _allBalls, false));
            if (_isTutorial) {
                _isPause = true;
                ShowPanel(UIPanelID::GuideMasked);
            } else {
                routines.Stop(_extraRewardRoutine);
                _extraRewardRoutine = routines.Start(this, AutoIncreaseExtraRewardProgress());
                _isPause = false;
            }
            break;
        }
        case BingoGameState::GameOver: {
            _isPause = true;
            routines.Stop(_readyGoRoutine);
            routines.Stop(_generateRoutine);
            routines.Stop(_extraRewardRoutine);
            routines.Stop(_gameOverRoutine);
            _gameOverRoutine = routines.Start(this, WaitAndEnd());
            break;
        }
    }
}

void BingoGamePanel::StartIntroText() {
    if (!ReadyGoText) return;
    Node* node = ReadyGoText->GetNode();
    _introTween.Kill();
    ReadyGoText->text = Text(kReadyKey);
    engine::Sequence intro = engine::tween::NewSequence();
    intro.Append(engine::tween::Scale(node, 1.f, Timing.IntroScaleTime).SetEase(engine::Ease::Linear));
    intro.AppendCallback([this, node] {
        ReadyGoText->text = Text(kGoKey);
        node->rect.localScale = {0, 0, 0};
    });
    intro.Append(engine::tween::Scale(node, 1.f, Timing.IntroScaleTime).SetEase(engine::Ease::Linear));
    intro.AppendCallback([node] { node->rect.localScale = {0, 0, 0}; });
    _introTween = intro;
}

engine::Routine BingoGamePanel::WaitReadyGoEnd(engine::SoundPlayer* audioSource) {
    co_await engine::NextFrame();
    co_await engine::WaitWhile([audioSource] { return audioSource && audioSource->IsPlaying(); });
    UpdateGameState(BingoGameState::Playing);
}

void BingoGamePanel::DestroyTicketsPanelIfExist() {
    if (Root && LiveChildCount(Root) > 0) {
        _allTickets.clear();
        LiveChild(Root, 0)->Destroy();
    }
    if (BallsRoot && LiveChildCount(BallsRoot) > 0) {
        _hasShowBallNumbers.clear();
        _allBalls.clear();
        for (const auto& child : BallsRoot->Children())
            if (!child->IsDestroyed()) child->Destroy();
    }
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
    if (!prefab || !prefab->Prefab || !Root) {
        engine::Log::Error("No card group for " + std::to_string(static_cast<int>(_ticketsCountMode)) + " cards mode");
        return;
    }
    Node* group = prefab->Prefab(Root);
    std::vector<BingoTicket*> tickets;
    group->GetComponentsInChildren(tickets);
    for (BingoTicket* ticket : tickets) {
        ticket->SetOnCellClicked([this](BingoCell* cell, BingoCellData data) { OnCellClicked(cell, data); });
        _allTickets.push_back(ticket);
        _allBingoCount.push_back(0);
    }
}

void BingoGamePanel::CalculateGame() {
    _dealFailed = false;
    std::vector<CardMatrix> cards;
    if (!_isTutorial) {
        if (_allTickets.empty()) return;
        cards = CardGenerator::GenerateCardNumbers(static_cast<int>(_allTickets.size()), _allBalls,
                                                   _notBingoCardPosition, _noRewardCardPosition,
                                                   _hasRewardCardPosition);
        if (cards.empty()) {
            // No layout could be dealt: the game cannot be played. The tickets are given
            // back and the player returns to the hub.
            engine::Log::Error("Bingo game could not be dealt; tickets returned");
            _dealFailed = true;
            if (GameManager* game = Game()) {
                game->AddBalance(RewardID::BingoTicket, CostOf(_ticketsCountMode), true);
                engine::Ctx().routines->Start(this, [](GameManager* g) -> engine::Routine {
                    co_await engine::NextFrame();
                    g->EndGame();
                }(game));
            }
            return;
        }
    } else {
        CardMatrix card{};
        for (int x = 0; x < CARD_SIZE; ++x) {
            for (int y = 0; y < CARD_SIZE; ++y) {
                BingoCellCalculatedData cell{};
                cell.Number = -1;
                cell.Horizontal = cell.Vertical = cell.SlopeA = cell.SlopeB = cell.Corner = 0;
                if (x < static_cast<int>(TutorialGame.Card.size()) && y < static_cast<int>(TutorialGame.Card[x].size())) {
                    cell.Number = TutorialGame.Card[x][y].Number;
                    cell.RewardType = TutorialGame.Card[x][y].RewardType;
                }
                card[x][y] = cell;
            }
        }
        cards.push_back(card);
        _allBalls = TutorialGame.Balls;
        const CardPositions empty(CARD_SIZE);
        _notBingoCardPosition.assign(_allTickets.size(), empty);
        _noRewardCardPosition.assign(_allTickets.size(), empty);
        _hasRewardCardPosition.assign(_allTickets.size(), empty);
    }
    const int count = std::min(static_cast<int>(cards.size()), static_cast<int>(_allTickets.size()));
    for (int t = 0; t < count; ++t)
        for (int x = 0; x < CARD_SIZE; ++x)
            for (int y = 0; y < CARD_SIZE; ++y)
                UpdateBingoCell(BingoCellData::FromCalculated(cards[t][x][y], x, y, t), t, x, y);
}

// ------------------------------------------------------------------ the draw

engine::Routine BingoGamePanel::GenerateNext(bool inOrder, std::vector<int> ballnums, bool /*isContinue*/) {
    const LocalizedBallsNumberAudio* voice = nullptr;
    for (const auto& entry : AudioBallsData) {
        if (entry.Locale == _locale) {
            voice = &entry;
            break;
        }
    }
    if (!voice && !_missingLocaleReported) {
        _missingLocaleReported = true;
        engine::Log::Warning("No spoken ball numbers for locale [" + _locale + "]");
    }
    std::vector<int> balls = inOrder ? ballnums : ListUtils::Shuffle(ballnums);
    int ballCounter = 0;

    onFlyEnd();
    GenerateBallonReward();
    StartBallonFly();

    while (true) {
        if (balls.empty()) {
            FinishDraw();
            co_return;
        }
        co_await engine::WaitWhile([this] { return _isPause || IsPopupShowing(); });
        if (_isTutorial && ballCounter >= TutorialGame.BallsToPlay) {
            FinishDraw();
            co_return;
        }
        const int index = inOrder ? 0 : engine::Random::Shared().Next(0, static_cast<int>(balls.size()));
        const int number = balls[index];
        if (voice && number >= 1 && number <= static_cast<int>(voice->Clips.size()) && AudioManager::Instance &&
            engine::Ctx().audio)
            AudioManager::Instance->PlayOneShot(voice->Clips[number - 1]);
        MarkNumber(number);
        balls.erase(balls.begin() + index);
        _hasShowBallNumbers.push_back(number);

        if (BallsRoot && BallPrefab) {
            if (BingoBall* ball = BallPrefab(BallsRoot)) {
                ball->Initialize(number);
                ball->GetNode()->SetAsFirstSibling();
            }
            if (LiveChildCount(BallsRoot) > kVisibleBalls) LiveChild(BallsRoot, kVisibleBalls)->Destroy();
        }
        if (BallsLeftText)
            BallsLeftText->text = std::to_string(MAX_BALLS_COUNT - static_cast<int>(_hasShowBallNumbers.size()));
        ++ballCounter;

        if (_isPause) continue;
        co_await engine::WaitForSeconds(GENERATE_BALL_DELAY);
    }
}

void BingoGamePanel::FinishDraw() {
    if (GameManager* game = Game()) {
        game->AddMissionBalance(MissionRewardID::BingoGame, 1);
        game->AddBalance(RewardID::Level, 1, true);
    }
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendSuccessGameOverEvent();
    UpdateGameState(BingoGameState::GameOver);
}

void BingoGamePanel::MarkNumber(int number) {
    for (BingoTicket* ticket : _allTickets) ticket->MarkNumber(number);
}

// ------------------------------------------------------------------ taps, rewards, bingos

void BingoGamePanel::OnCellClicked(BingoCell* cell, BingoCellData data) {
    TakeReward(cell, data);
    ++_clickBingoCardTime;
}

void BingoGamePanel::TakeReward(BingoCell* cell, BingoCellData data) {
    Play(AudioID::CellClick);
    if (data.IsChecked) return;
    data.IsChecked = true;
    UpdateBingoCell(data, data.TicketIndex, data.X, data.Y);
    CheckBingo(data.TicketIndex, data.X, data.Y);

    switch (data.RewardType) {
        case RewardID::Gold:
        case RewardID::Cash:
        case RewardID::MoreGold:
        case RewardID::MoreCash:
        case RewardID::Key: break;
        case RewardID::Empty:
            if (!_isTutorial) RemovePosition(_noRewardCardPosition, data.TicketIndex, data.X, data.Y);
            return;
        default:
            throw std::logic_error("TakeReward: a cell carries " + std::string(ToString(data.RewardType)));
    }
    PayReward(cell, data);
    if (!_isTutorial) RemovePosition(_hasRewardCardPosition, data.TicketIndex, data.X, data.Y);
}

void BingoGamePanel::PayReward(BingoCell* cell, const BingoCellData& data) {
    GameManager* game = Game();
    if (!game) return;
    Node* target = nullptr;
    int particles = 0;
    switch (data.RewardType) {
        case RewardID::Gold: target = Ui() ? Ui()->CoinsRoot : nullptr; particles = Timing.RewardParticles; break;
        case RewardID::Cash: target = Ui() ? Ui()->CashRoot : nullptr; particles = Timing.RewardParticles; break;
        case RewardID::MoreGold: target = Ui() ? Ui()->CoinsRoot : nullptr; particles = Timing.MoreRewardParticles; break;
        case RewardID::MoreCash: target = Ui() ? Ui()->CashRoot : nullptr; particles = Timing.MoreRewardParticles; break;
        case RewardID::Key: target = KeyIconRoot; particles = data.RewardValue; break;
        default: return;
    }
    const RewardID type = data.RewardType;
    const int value = data.RewardValue;
    auto credit = [type, value] {
        if (GameManager::Instance) GameManager::Instance->AddBalance(type, value, true);
    };
    // The balance is credited when the icons land; with nowhere to fly (or no icon free
    // in the pool) it is credited at once, so that no reward is ever lost.
    if (!target || !cell || game->Flights().PoolCount() == 0 || particles <= 0) {
        credit();
        return;
    }
    game->TakeRewardTrail(type, cell->GetNode(), target, particles, Timing.ParticleSizeMul, Timing.ParticleSpray, credit,
                          true);
}

void BingoGamePanel::RemovePosition(GamePositions& lists, int ticket, int x, int y) {
    if (ticket < 0 || ticket >= static_cast<int>(lists.size())) return;
    CardPositions& card = lists[ticket];
    if (x < 0 || x >= static_cast<int>(card.size())) return;
    auto& rows = card[x];
    auto it = std::find(rows.begin(), rows.end(), y);
    if (it != rows.end()) rows.erase(it);
}

bool BingoGamePanel::CheckBingo(int ticket, int x, int y) {
    struct Pattern {
        std::vector<Position> cells;
    };
    std::vector<Pattern> patterns;
    Pattern column, row;
    for (int k = 0; k < CARD_SIZE; ++k) {
        column.cells.push_back({x, k});
        row.cells.push_back({k, y});
    }
    patterns.push_back(column);
    patterns.push_back(row);
    if (x == y) {
        Pattern p;
        for (int k = 0; k < CARD_SIZE; ++k) p.cells.push_back({k, k});
        patterns.push_back(p);
    }
    if (x + y == CARD_SIZE - 1) {
        Pattern p;
        for (int k = 0; k < CARD_SIZE; ++k) p.cells.push_back({k, CARD_SIZE - 1 - k});
        patterns.push_back(p);
    }
    const int last = CARD_SIZE - 1;
    if ((x == 0 || x == last) && (y == 0 || y == last))
        patterns.push_back({{{0, 0}, {0, last}, {last, 0}, {last, last}}});

    int newBingos = 0;
    for (const Pattern& p : patterns) {
        bool complete = true, hasKey = false;
        for (const Position& pos : p.cells) {
            const BingoCellData& d = GetBingoCell(ticket, pos[0], pos[1])->GetCellData();
            complete = complete && d.IsChecked;
            hasKey = hasKey || d.RewardType == RewardID::Key;
        }
        if (!complete) continue;
        const LockType lock = hasKey ? LockType::Key : ListUtils::Shuffle(_locks).front();
        for (const Position& pos : p.cells) {
            BingoCellData d = GetBingoCell(ticket, pos[0], pos[1])->GetCellData();
            d.Locked = lock;
            UpdateBingoCell(d, ticket, pos[0], pos[1]);
        }
        if (GameConfiguration::Instance) _totalPiggyCash += GameConfiguration::Instance->GetRandomPiggyCash(_totalPiggyCash);
        ++newBingos;
    }
    _allBingoCount[ticket] += newBingos;
    _bingoCount += newBingos;
    if (_bingoCount == 0) return false;

    _isPause = true;
    if (!engine::Ctx().routines->IsRunning(_wheelRoutine) && !IsPanelShowing(UIPanelID::LuckyWheel))
        _wheelRoutine = engine::Ctx().routines->Start(this, WaitToShowWheelPanel());
    if (newBingos > 0) {
        Play(AudioID::Win);
        _allTickets[ticket]->ShowBingoWin(true);
    }
    return true;
}

engine::Routine BingoGamePanel::WaitToShowWheelPanel() {
    co_await engine::WaitForSeconds(Timing.WheelDelay);
    co_await engine::WaitWhile([this] { return IsPanelShowing(UIPanelID::LuckyWheel); });
    const int bingos = _bingoCount;
    _bingoCount = 0;
    _wheelRoutine = {};
    ShowPanel(UIPanelID::LuckyWheel, LuckyWheelArgs{bingos, _isTutorial}.ToArgs());
}

// ------------------------------------------------------------------ the end of a game

engine::Routine BingoGamePanel::WaitAndEnd() {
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
    if (!cloaked && GameConfiguration::Instance && GameConfiguration::Instance->CheckCanShowPiggyBank() &&
        _totalPiggyCash > 0) {
        ShowPanel(UIPanelID::PiggyBank, PiggyBankArgs{UIPanelID::Game, _totalPiggyCash, _isTutorial}.ToArgs());
        co_await engine::NextFrame();
    }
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

    if (_isPlayAgain)
        _isPause = false;
    else if (game)
        game->EndGame();
}

// ------------------------------------------------------------------ panels opened by the game

void BingoGamePanel::ShowPanel(UIPanelID id, PanelArgs args) {
    engine::Ctx().routines->Start(this, ShowPanelWait(id, std::move(args)));
}

engine::Routine BingoGamePanel::ShowPanelWait(UIPanelID id, PanelArgs args) {
    while (IsPopupShowing()) co_await engine::NextFrame();
    UIManager* ui = Ui();
    if (ui) ui->ShowPanel(id, args);
    if ((!ui || !ui->GetPanel(id)) && GameWaitsForAnswer(id)) OnReceiveArgs(id, {});
}

bool BingoGamePanel::IsPopupShowing() const { return Ui() && Ui()->IsAnyPopupPanelShowing(); }

bool BingoGamePanel::IsPanelShowing(UIPanelID id) const { return Ui() && Ui()->IsPanelShowing(id); }

// ------------------------------------------------------------------ cells

BingoCell* BingoGamePanel::GetBingoCell(int ticket, int x, int y) const {
    if (ticket < 0 || ticket >= static_cast<int>(_allTickets.size()))
        throw std::out_of_range("GetBingoCell: no card " + std::to_string(ticket));
    return _allTickets[ticket]->GetBingoCell(x, y);
}

void BingoGamePanel::UpdateBingoCell(const BingoCellData& cellData, int ticket, int x, int y) {
    GetBingoCell(ticket, x, y)->UpdateCell(cellData);
}

std::vector<Node*> BingoGamePanel::DaubTargets() const {
    std::vector<Node*> targets;
    for (BingoTicket* ticket : _allTickets) {
        for (int y = 0; y < CARD_SIZE; ++y) {
            for (int x = 0; x < CARD_SIZE; ++x) {
                BingoCell* cell = ticket->GetBingoCell(x, y);
                const BingoCellData& d = cell->GetCellData();
                if (d.IsMarked && !d.IsChecked && d.Locked == LockType::None) targets.push_back(cell->GetNode());
            }
        }
    }
    return targets;
}

}  // namespace bingo
