/*
 * Builds the game's singletons one after another and takes them down in reverse, so a later one
 * can rely on the earlier ones at both ends. The context must already hold its scene, audio system
 * and folders, which are read here.
 */
#include "app/Bootstrap.h"

#include "app/PanelRegistry.h"
#include "core/AdsManager.h"
#include "core/AnalyticsManager.h"
#include "core/AudioManager.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/UIManager.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace bingo {

// Defined here and not in the header, because destroying a unique_ptr needs the complete class,
// which the header only declares.
Singletons::Singletons() = default;

Singletons::~Singletons() {
    // The reverse of the creation order.
    game.reset();
    analytics.reset();
    ads.reset();
    audio.reset();
    ui.reset();
    configuration.reset();
}

std::unique_ptr<Singletons> CreateSingletons(engine::Context& context, const Options&) {
    auto s = std::make_unique<Singletons>();
    s->configuration = std::make_unique<GameConfiguration>();
    // A failed load is logged but does not stop the start.
    if (!s->configuration->LoadFromFile(context.assetsDir + "/data/configuration.json"))
        engine::Log::Error("Design data could not be read; the game runs on defaults");
    s->ui = std::make_unique<UIManager>(context.scene->Canvas(), BuildPanelRegistry());
    s->audio = std::make_unique<AudioManager>(AudioManager::LoadClips(*context.audio, context.soundsDir));
    s->ads = std::make_unique<AdsManager>();
    s->ads->Start();
    s->analytics = std::make_unique<AnalyticsManager>();
    s->game = std::make_unique<GameManager>();
    return s;
}

}  // namespace bingo
