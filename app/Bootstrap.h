// Creates the game's six singletons in their order (configuration, panel manager,
// audio, ads, analytics, then the game manager) and registers the panels.
#pragma once
#include <memory>

#include "app/Options.h"

namespace engine {
struct Context;
}

namespace bingo {

class GameConfiguration;
class UIManager;
class AudioManager;
class AnalyticsManager;
class GameManager;

struct Singletons {
    Singletons();
    ~Singletons();
    // Work done at the start of each frame (the ad network's events).
    void BeforeFrame();

    std::unique_ptr<GameConfiguration> configuration;
    std::unique_ptr<UIManager> ui;
    std::unique_ptr<AudioManager> audio;
    std::unique_ptr<AnalyticsManager> analytics;
    std::unique_ptr<GameManager> game;
};

std::unique_ptr<Singletons> CreateSingletons(engine::Context& context, const Options& options);

}  // namespace bingo
