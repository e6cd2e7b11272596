// The game's side mechanics: the extra-reward bar filled by taps, the key bar that opens
// the lucky chest, and the gift balloon that pays cash after a rewarded advertisement.
#include <algorithm>
#include <string>

#include "core/AdsManager.h"
#include "core/AudioManager.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/RewardFlights.h"
#include "core/ui/UIManager.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/FrameTime.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/bingo/BingoGamePanel.h"

namespace bingo {

using engine::Node;

namespace {

GameManager* Game() { return GameManager::Instance; }

void Play(AudioID id) {
    if (AudioManager::Instance && engine::Ctx().audio) AudioManager::Instance->PlayOneShot(id);
}

float FrameDelta() { return engine::Ctx().time ? engine::Ctx().time->deltaTime : 0.f; }

// Cards and the taps that fill the bar, by the number of cards in play.
struct BarSize {
    int cards;
    float maximum;
};
BarSize BarSizeOf(TicketsCountMode mode) {
    switch (mode) {
        case TicketsCountMode::One: return {1, 2};
        case TicketsCountMode::Two: return {2, 3};
        case TicketsCountMode::Four: return {4, 4};
    }
    throw std::invalid_argument("extra-reward bar: unknown tickets count mode");
}

}  // namespace

// ------------------------------------------------------------------ extra-reward bar

void BingoGamePanel::ResetExtraReward() {
    _extraRewardTime = 0;
    _clickBingoCardTime = 0;
    _configExtraRewards.reset();
    if (ExtraRewardProgressFillImage) ExtraRewardProgressFillImage->fillAmount = 0;
}

engine::Routine BingoGamePanel::AutoIncreaseExtraRewardProgress() {
    int progress = 0;
    const BarSize bar = BarSizeOf(_ticketsCountMode);
    auto setFill = [this](float v) {
        if (ExtraRewardProgressFillImage) ExtraRewardProgressFillImage->fillAmount = std::clamp(v, 0.f, 1.f);
    };
    auto fill = [this] { return ExtraRewardProgressFillImage ? ExtraRewardProgressFillImage->fillAmount : 0.f; };
    auto paused = [this] { return _isPause || IsPopupShowing(); };
    setFill(0);
    std::string icon;
    _currentExtraReward = RandomNextCardExtraReward(_currentExtraRewardCount, icon);
    if (ExtraRewardIcon) ExtraRewardIcon->sprite = icon;

    while (true) {
        co_await engine::WaitUntil(
            [this] { return _clickBingoCardTime > 0 && !_isPause && _gameState == BingoGameState::Playing; });
        --_clickBingoCardTime;
        ++progress;

        // The bar grows to its new share.
        const float start = fill(), end = progress / bar.maximum;
        float timer = 0;
        while (timer < 1) {
            co_await engine::NextFrame();
            timer += Timing.ExtraFillSpeed * FrameDelta();
            setFill(start + std::min(timer, 1.f) * (end - start));
        }
        if (progress < bar.maximum) continue;

        // Full: the first time ever, the guide explains the bar.
        GameManager* game = Game();
        if (game && game->GameData.IsGuideExtraReward && !_isTutorial) {
            _isPause = true;
            game->GameData.IsGuideExtraReward = false;
            game->SaveGameData();
            ShowPanel(UIPanelID::GuideExtraReward);
        }
        co_await engine::WaitWhile(paused);
        progress = 0;
        const ExtraType type = _currentExtraReward;
        engine::Log::Debug("Extra Reward: [" + std::string(ToString(type)) + "]");

        std::vector<std::pair<int, Position>> targets;
        for (int card = 0; card < bar.cards && card < static_cast<int>(_allTickets.size()); ++card) {
            for (const Position& pos : GetRandomExtraRewardPos(type, card, _currentExtraRewardCount)) {
                engine::Log::Debug("Ticket: " + std::to_string(card) + " | X: " + std::to_string(pos[0]) +
                                  ", X: " + std::to_string(pos[1]));
                targets.push_back({card, pos});
            }
        }

        co_await engine::WaitWhile(paused);
        Play(AudioID::ExtraRewardFillCompleted);
        if (game && ExtraRewardIcon && !targets.empty()) {
            engine::Sequence flight = engine::tween::NewSequence();
            flight.SetEase(engine::Ease::Linear);
            for (const auto& [card, pos] : targets)
                flight.Join(game->FlyEffect(type, GetNode(), ExtraRewardIcon->GetNode(),
                                            GetBingoCell(card, pos[0], pos[1])->GetNode(), Timing.ExtraFlyTime));
            co_await engine::WaitForTween(flight);
        }
        ApplyExtraReward(type, targets);

        // The next extra reward, and the bar drains back to empty.
        _currentExtraReward = RandomNextCardExtraReward(_currentExtraRewardCount, icon);
        if (ExtraRewardIcon) ExtraRewardIcon->sprite = icon;
        while (timer > 0) {
            co_await engine::NextFrame();
            timer -= Timing.ExtraFillSpeed * FrameDelta();
            setFill(timer);
        }
    }
}

void BingoGamePanel::ApplyExtraReward(ExtraType type, const std::vector<std::pair<int, Position>>& targets) {
    for (const auto& [card, pos] : targets) {
        BingoCell* cell = GetBingoCell(card, pos[0], pos[1]);
        // The cell as it is now: a cell tapped while the icons flew keeps what it paid.
        BingoCellData data = cell->GetCellData();
        switch (type) {
            case ExtraType::Add:
                if (data.IsChecked) break;
                data.RewardType = RewardID::Gold;
                data.RewardValue = BingoTypes::GOLD_REWARD;
                UpdateBingoCell(data, card, pos[0], pos[1]);
                Play(AudioID::ExtraAdd);
                break;
            case ExtraType::Mul:
                if (data.IsChecked) break;
                if (data.RewardType == RewardID::Gold) data.RewardType = RewardID::MoreGold;
                else if (data.RewardType == RewardID::Cash) data.RewardType = RewardID::MoreCash;
                data.RewardValue *= REWARD_MUL;
                UpdateBingoCell(data, card, pos[0], pos[1]);
                Play(AudioID::ExtraMul);
                break;
            case ExtraType::Close: TakeReward(cell, data); break;
            case ExtraType::Empty: break;
        }
    }
}

ExtraType BingoGamePanel::RandomNextCardExtraReward(int& rewardNum, std::string& icon) {
    if (!_configExtraRewards)
        _configExtraRewards = GameConfiguration::Instance ? GameConfiguration::Instance->GetRandomExtraReward()
                                                          : std::vector<ConfigExtraReward>{};
    std::vector<ConfigExtraReward>& rows = *_configExtraRewards;

    // Rows past their balance limit can no longer be drawn in this game.
    if (const GameManager* game = Game()) {
        for (ConfigExtraReward& row : rows) {
            const bool limited = (row.AppearLimitType == RewardID::Cash && game->GameData.Cash >= row.AppearLimitMax) ||
                                 (row.AppearLimitType == RewardID::Gold && game->GameData.Gold >= row.AppearLimitMax);
            if (!limited) continue;
            ConfigExtraReward blocked = row;
            blocked.Icon.clear();
            blocked.MustBeInThreeTimes = -1;
            row = blocked;
        }
    }

    const int n = _extraRewardTime++;
    const bool early = n < 3;
    auto candidate = [early](const ConfigExtraReward& row) {
        return early ? row.MustBeInThreeTimes >= 1 : row.MustBeInThreeTimes >= 0;
    };
    int total = 0;
    for (const auto& row : rows)
        if (candidate(row)) total += row.Weight;

    if (total > 0) {
        const int r = engine::Random::Shared().Next(0, total);
        int sum = 0;
        for (ConfigExtraReward& row : rows) {
            if (!candidate(row)) continue;
            sum += row.Weight;
            if (sum <= r) continue;
            rewardNum = row.NumRange.RandomIncludeMax();
            icon = row.Icon;
            if (early) --row.MustBeInThreeTimes;
            return row.RewardType;
        }
    }
    engine::Log::Error("error extra reward result");
    engine::Log::Error("no extra reward random");
    rewardNum = 0;
    icon = rows.empty() ? std::string() : rows.front().Icon;
    return ExtraType::Empty;
}

std::vector<BingoGamePanel::Position> BingoGamePanel::GetRandomExtraRewardPos(ExtraType extraReward, int panelIndex,
                                                                              int needNum) {
    std::vector<Position> result;
    GamePositions* source = nullptr;
    switch (extraReward) {
        case ExtraType::Close: source = &_notBingoCardPosition; break;
        case ExtraType::Mul: source = &_hasRewardCardPosition; break;
        case ExtraType::Add: source = &_noRewardCardPosition; break;
        default: return result;
    }
    if (panelIndex < 0 || panelIndex >= static_cast<int>(source->size())) return result;
    if (panelIndex < static_cast<int>(_allBingoCount.size()) && _allBingoCount[panelIndex] > 2) return result;

    CardPositions copy = (*source)[panelIndex];
    copy.resize(CARD_SIZE);
    int available = 0;
    for (const auto& rows : copy) available += static_cast<int>(rows.size());
    const int n = std::min(needNum, available);
    engine::Random& rnd = engine::Random::Shared();

    for (int attempt = 0; attempt < n; ++attempt) {
        while (true) {
            const int x = rnd.Next(0, CARD_SIZE);
            auto& rows = copy[x];
            if (rows.empty()) break;  // this attempt selects nothing
            const int pick = rnd.Next(0, static_cast<int>(rows.size()));
            const int y = rows[pick];
            if (GetBingoCell(panelIndex, x, y)->GetCellData().IsChecked) {
                // A closed cell can never be chosen: dropping it keeps the search finite.
                rows.erase(rows.begin() + pick);
                continue;
            }
            rows.erase(rows.begin() + pick);
            if (extraReward == ExtraType::Close) {
                RemovePosition(_notBingoCardPosition, panelIndex, x, y);
            } else if (extraReward == ExtraType::Add) {
                RemovePosition(_noRewardCardPosition, panelIndex, x, y);
                _hasRewardCardPosition[panelIndex].resize(CARD_SIZE);
                _hasRewardCardPosition[panelIndex][x].push_back(y);
            }
            result.push_back({x, y});
            break;
        }
    }
    return result;
}

// ------------------------------------------------------------------ key bar

void BingoGamePanel::OnBalanceChanged(RewardID id, int value) {
    if (id != RewardID::Key) return;
    engine::RoutineScheduler& routines = *engine::Ctx().routines;
    routines.Stop(_chestRoutine);
    _chestRoutine = routines.Start(this, ChestOpen(value));
}

engine::Routine BingoGamePanel::ChestOpen(int value) {
    const int target = GameConfiguration::Instance ? GameConfiguration::Instance->GetBalanceItem(RewardID::Key).Target : 0;
    if (KeysProgressFillImage) {
        _keysTween.Kill();
        const float share = target > 0 ? static_cast<float>(value) / static_cast<float>(target) : 0.f;
        _keysTween = engine::tween::Fill(KeysProgressFillImage, std::clamp(share, 0.f, 1.f), Timing.KeyBarFillTime);
        co_await engine::WaitForTween(_keysTween);
    }
    // A chest without a key target is never opened (it would open on every report).
    if (target <= 0 || value < target) co_return;
    _isPause = true;
    if (GameManager* game = Game()) {
        game->GameData.Keys = 0;
        game->UpdateBalances();
    }
    ShowPanel(UIPanelID::LuckyChest);
}

// ------------------------------------------------------------------ gift balloon

void BingoGamePanel::GenerateBallonReward() {
    _currentBallonReward =
        Timing.BallonRewardStep * engine::Random::Shared().Next(Timing.BallonRewardMin, Timing.BallonRewardMax);
    if (BallonRewardText) BallonRewardText->text = "+$" + GameManager::GetCashValueFormatted(_currentBallonReward, false);
}

void BingoGamePanel::StartBallonFly() {
    GameManager* game = Game();
    if (!game) return;
    GameData& data = game->GameData;
    const engine::DateTime now = engine::Ctx().clock->Now();
    if (data.CurrentCashBallonToday > Timing.BallonsPerDay) return;
    if (data.NextCashBallonGenerate >= now) return;
    if (!game->IsBalancesUnlockCompleted()) return;
    ++data.CurrentCashBallonToday;
    if (data.CurrentCashBallonToday > Timing.BallonsPerDay) {
        data.NextCashBallonGenerate = now.Date().AddDays(1);
        data.CurrentCashBallonToday = 0;
        game->SaveGameData();
        return;
    }
    game->SaveGameData();
    engine::RoutineScheduler& routines = *engine::Ctx().routines;
    routines.Stop(_ballonRoutine);
    _ballonRoutine = routines.Start(this, FlyBallonAfterDelay());
}

engine::Routine BingoGamePanel::FlyBallonAfterDelay() {
    if (GiftBallon) GiftBallon->SetActive(false);
    co_await engine::WaitWhile([this] { return IsPanelShowing(UIPanelID::SingleReward); });
    co_await engine::WaitForSecondsRealtime(Timing.BallonDelay);
    if (GiftBallon) GiftBallon->SetActive(true);
    if (GiftBallonAnimator) {
        GiftBallonAnimator->enabled = true;
        GiftBallonAnimator->SetBool(IsFly, true);
    }
}

void BingoGamePanel::OnGiftBallonClick() {
    GameManager* game = Game();
    if (!game || game->GameData.IsCloaced) return;
    if (GiftBallonAnimator) GiftBallonAnimator->enabled = false;
    if (!AdsManager::Instance) {
        engine::Log::Warning("Gift balloon: no ads manager");
        return;
    }
    const int reward = _currentBallonReward;
    AdsManager::Instance->ShowRewarded([this, reward, alive = std::weak_ptr<bool>(_alive)] {
        if (auto a = alive.lock(); !a || !*a) return;
        auto credit = [reward] {
            if (GameManager::Instance) GameManager::Instance->AddBalance(RewardID::Cash, reward, true);
        };
        GameManager* g = Game();
        Node* target = UIManager::Instance ? UIManager::Instance->CashRoot : nullptr;
        if (g && target && GiftBallon && g->Flights().PoolCount() > 0)
            g->TakeRewardTrail(RewardID::Cash, GiftBallon, target, Timing.RewardParticles, Timing.ParticleSizeMul,
                               Timing.ParticleSpray, credit, true);
        else
            credit();
        onFlyEnd();
    });
}

void BingoGamePanel::onFlyEnd() {
    if (GameManager* game = Game()) game->SaveGameData();
    if (GiftBallonAnimator) {
        GiftBallonAnimator->SetBool(IsFly, false);
        GiftBallonAnimator->Advance(0);  // settles back into its resting state for the next flight
        GiftBallonAnimator->enabled = false;
    }
    if (GiftBallon) GiftBallon->SetActive(false);
}

}  // namespace bingo
