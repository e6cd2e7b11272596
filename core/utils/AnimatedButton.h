// A button that shows off what it leads to: its picture cycles through a list of icons
// (payment methods, prizes) with a soft fade, and its background glow turns slowly.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

// Where an animated button takes its pictures from.
enum class IconsSource : int {
    IconsField = 0,                 // the designed list
    GameConfigurationPayments = 1,  // every payment method's icon
    GameConfigurationBalances = 2,  // every reward kind's icon but Gold, Cash and Level
};

class AnimatedButton : public engine::Component {
public:
    bingo::IconsSource IconsSource = bingo::IconsSource::IconsField;
    float IconSwitchDuration = 1;  // real seconds each picture stays
    std::vector<std::string> Icons;
    float BackgroundTurnTime = 8;  // seconds a turn of the background
    float IconFadeTime = 0.5f;     // seconds of each half of the picture swap

    // Finds its background and picture, fills Icons, starts the background turning and
    // the cycle, and restarts the cycle whenever a game ends.
    void Awake() override;
    // Becoming active restarts the cycle.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsFrames() const override { return false; }  // moves by its tweens and routine

    int CurrentIcon() const { return _currentIcon; }
    bool IsCycling() const;

private:
    void Setup();
    void RestartCycle();
    engine::Routine Cycle();

    engine::Node* _animatedBackgroundRoot = nullptr;
    engine::Image* _icon = nullptr;
    int _currentIcon = 0;
    engine::RoutineHandle _cycle;
    engine::TweenHandle _backgroundTurn;
    engine::TweenHandle _iconFade;
    engine::Lifetime _life;  // the end-of-game listener ends with the button
};

}  // namespace bingo
