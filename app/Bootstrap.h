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
class AdsManager;
class AnalyticsManager;
class GameManager;

struct Singletons {
    Singletons();
    ~Singletons();

    std::unique_ptr<GameConfiguration> configuration;
    std::unique_ptr<UIManager> ui;
    std::unique_ptr<AudioManager> audio;
    std::unique_ptr<AdsManager> ads;
    std::unique_ptr<AnalyticsManager> analytics;
    std::unique_ptr<GameManager> game;
};

std::unique_ptr<Singletons> CreateSingletons(engine::Context& context, const Options& options);

}  // namespace bingo
