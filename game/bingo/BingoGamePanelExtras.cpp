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
#include "game/bingo/ExtraRewardDeck.h"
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
    _extraRewards.Reset();
    _round.ClearPendingTaps();
    if (ExtraRewardProgressFillImage) ExtraRewardProgressFillImage->fillAmount = 0;
}

// The coming extra reward's picture beside the bar. A draw that found nothing may come
// without one (its row was taken out by a balance limit): the place stays empty instead
// of showing a blank plate.
void BingoGamePanel::ShowExtraRewardIcon(const std::string& icon) {
    if (!ExtraRewardIcon) return;
    ExtraRewardIcon->sprite = icon;
    ExtraRewardIcon->GetNode()->SetActive(!icon.empty());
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
    ShowExtraRewardIcon(icon);

    while (true) {
        co_await engine::WaitUntil(
            [this] { return _round.PendingTaps() > 0 && !_isPause && _gameState == BingoGameState::Playing; });
        _round.TakePendingTap();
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

        std::vector<CellRef> targets;
        for (int card = 0; card < bar.cards && card < static_cast<int>(_allTickets.size()); ++card) {
            for (const Position& pos : GetRandomExtraRewardPos(type, card, _currentExtraRewardCount)) {
                engine::Log::Debug("Ticket: " + std::to_string(card) + " | X: " + std::to_string(pos[0]) +
                                  ", X: " + std::to_string(pos[1]));
                targets.push_back({card, pos[0], pos[1]});
            }
        }

        co_await engine::WaitWhile(paused);
        Play(AudioID::ExtraRewardFillCompleted);
        if (game && ExtraRewardIcon && !targets.empty()) {
            engine::Sequence flight = engine::tween::NewSequence();
            flight.SetEase(engine::Ease::Linear);
            for (const CellRef& at : targets)
                flight.Join(game->FlyEffect(type, GetNode(), ExtraRewardIcon->GetNode(),
                                            GetBingoCell(at.ticket, at.x, at.y)->GetNode(), Timing.ExtraFlyTime));
            co_await engine::WaitForTween(flight);
        }
        ApplyExtraReward(type, targets);

        // The next extra reward, and the bar drains back to empty.
        _currentExtraReward = RandomNextCardExtraReward(_currentExtraRewardCount, icon);
        ShowExtraRewardIcon(icon);
        while (timer > 0) {
            co_await engine::NextFrame();
            timer -= Timing.ExtraFillSpeed * FrameDelta();
            setFill(timer);
        }
    }
}

void BingoGamePanel::ApplyExtraReward(ExtraType type, const std::vector<CellRef>& targets) {
    // Each cell as it is now: a cell tapped while the icons flew keeps what it paid.
    for (const CellRef& at : targets) {
        switch (type) {
            case ExtraType::Add:
                if (!_round.AddGold(at)) break;
                UpdateBingoCell(at);
                Play(AudioID::ExtraAdd);
                break;
            case ExtraType::Mul:
                if (!_round.DoubleReward(at)) break;
                UpdateBingoCell(at);
                Play(AudioID::ExtraMul);
                break;
            case ExtraType::Close: TakeReward(at); break;
            case ExtraType::Empty: break;
        }
    }
}

ExtraType BingoGamePanel::RandomNextCardExtraReward(int& rewardNum, std::string& icon) {
    std::optional<ExtraRewardDeck::Balances> balances;
    if (const GameManager* game = Game()) balances = ExtraRewardDeck::Balances{game->GameData.Cash, game->GameData.Gold};
    const ExtraRewardDeck::Draw draw = _extraRewards.Next(
        [] { return GameConfiguration::Instance ? GameConfiguration::Instance->GetRandomExtraReward() : std::vector<ConfigExtraReward>{}; },
        balances);
    rewardNum = draw.count;
    icon = draw.icon;
    return draw.type;
}

std::vector<BingoGamePanel::Position> BingoGamePanel::GetRandomExtraRewardPos(ExtraType extraReward, int panelIndex,
                                                                              int needNum) {
    return _round.PickExtraRewardCells(extraReward, panelIndex, needNum);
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
    if (!game->IsBalancesUnlockCompleted()) return;
    GameData& data = game->GameData;
    const engine::DateTime now = engine::Ctx().clock->Now();
    // Every local day has its own allowance; NextCashBallonGenerate is the midnight that
    // ends the current one.
    if (data.NextCashBallonGenerate <= now) {
        data.CurrentCashBallonToday = 0;
        data.NextCashBallonGenerate = now.Date().AddDays(1);
    }
    if (data.CurrentCashBallonToday >= Timing.BallonsPerDay) return;
    ++data.CurrentCashBallonToday;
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
    AdsManager::Instance->ShowRewarded(_life.Guard([this, reward] {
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
    }));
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
