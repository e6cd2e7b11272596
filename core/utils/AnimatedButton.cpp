/*
 * Turns a button's background without end and swaps its icon through a list, fading the old one
 * out and the next one in. Setup finds the nodes, fills the list and starts both; enabling the
 * button or the game manager's OnEndGame event restarts the icon routine, and disabling stops it.
 * A standard exception during set-up or a restart is logged and leaves the button without the
 * animation it was starting.
 */
#include "core/utils/AnimatedButton.h"

#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "engine/Context.h"
#include "engine/Log.h"

namespace bingo {

void AnimatedButton::Awake() {
    try {
        Setup();
    } catch (const std::exception& e) {
        // A button that cannot animate simply stays still.
        engine::Log::Warning("Animated button " + GetNode()->Name() + " stays still: " + e.what());
    }
}

void AnimatedButton::Setup() {
    engine::Node* node = GetNode();
    // With children, the first one turns and the second one's picture is the icon; without, the
    // button's own picture is the icon and nothing turns.
    if (node->ChildCount() > 0) {
        _animatedBackgroundRoot = node->Child(0);
        _icon = node->ChildCount() > 1 ? node->Child(1)->GetComponent<engine::Image>() : nullptr;
    } else {
        _icon = node->GetComponent<engine::Image>();
    }

    const GameConfiguration* config = GameConfiguration::Instance;
    if (IconsSource == bingo::IconsSource::GameConfigurationPayments) {
        Icons.clear();
        if (config)
            for (const auto& row : config->PaymentsData) Icons.push_back(row.Icon);
    } else if (IconsSource == bingo::IconsSource::GameConfigurationBalances) {
        Icons.clear();
        if (config)
            for (const auto& row : config->BalanceConfigs)
                if (row.ID != RewardID::Gold && row.ID != RewardID::Cash && row.ID != RewardID::Level)
                    Icons.push_back(row.Icon);
    }

    if (_animatedBackgroundRoot) {
        _backgroundTurn = engine::tween::Rotate(_animatedBackgroundRoot, 360, BackgroundTurnTime)
                              .SetRelative()
                              .SetEase(engine::Ease::Linear)
                              .SetLoops(-1, engine::LoopType::Restart);
    }

    // With no icons the background still turns.
    if (Icons.empty()) return;
    RestartCycle();
    if (GameManager::Instance) {
        _life += GameManager::Instance->OnEndGame.Subscribe([this] { RestartCycle(); });
    }
}

void AnimatedButton::OnEnable() { RestartCycle(); }

void AnimatedButton::OnDisable() {
    // The background's turn is left alone here; OnDestroy ends it.
    if (auto* routines = engine::Ctx().routines) routines->Stop(_cycle);
    _iconFade.Kill();
}

void AnimatedButton::OnDestroy() {
    _life.End();
    OnDisable();
    _backgroundTurn.Kill();
}

bool AnimatedButton::IsCycling() const {
    auto* routines = engine::Ctx().routines;
    return routines && routines->IsRunning(_cycle);
}

void AnimatedButton::RestartCycle() {
    try {
        if (Icons.empty() || !_icon) return;
        auto* routines = engine::Ctx().routines;
        routines->Stop(_cycle);
        _iconFade.Kill();
        _cycle = routines->Start(this, Cycle());
    } catch (const std::exception& e) {
        // As at set-up: no animation rather than a failure.
        engine::Log::Warning("Animated button " + GetNode()->Name() + " stopped animating: " + e.what());
    }
}

engine::Routine AnimatedButton::Cycle() {
    // A restart goes on from the icon it had reached, unless the list no longer has that index.
    if (_currentIcon < 0 || _currentIcon >= static_cast<int>(Icons.size())) _currentIcon = 0;
    _icon->sprite = Icons[_currentIcon];
    _icon->color.a = 1;  // a restart may have cut a fade short
    while (GetNode()->ActiveInHierarchy()) {
        co_await engine::WaitForSecondsRealtime(IconSwitchDuration);
        // With three icons the index goes 0, 1, 2 and back to 0. It moves on before the fade, so a
        // restart during the fade shows the next icon at once.
        _currentIcon = (_currentIcon + 1) % static_cast<int>(Icons.size());
        _iconFade = engine::tween::Fade(_icon, 0, IconFadeTime);
        co_await engine::WaitForTween(_iconFade);
        // Swapped while the icon is fully transparent, so the change is not seen.
        _icon->sprite = Icons[_currentIcon];
        _iconFade = engine::tween::Fade(_icon, 1, IconFadeTime);
        co_await engine::WaitForTween(_iconFade);
    }
}

}  // namespace bingo
