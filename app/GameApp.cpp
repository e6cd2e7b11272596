#include "app/GameApp.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <stdexcept>

#include "app/Bootstrap.h"
#include "app/Identity.h"
#include "app/ResourcePaths.h"
#include "core/ui/UIManager.h"
#include "engine/AdNetwork.h"
#include "engine/Attribution.h"
#include "engine/Audio.h"
#include "engine/Browser.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/FrameTime.h"
#include "engine/Gyroscope.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/SimulatedAdNetwork.h"
#include "engine/TweenManager.h"
#include "engine/Window.h"

namespace bingo {

namespace {
// How long taps and back are ignored after a full-screen ad closes (real seconds): a
// second tap on the ad's close spot must not land on whatever lies beneath it.
constexpr double kInputHoldAfterAd = 0.5;

constexpr const char* kTipNotSaved = "Store.tip_not_saved";
constexpr float kTipNotSavedSeconds = 3;

// The player's store; a damaged one is kept aside under the time it was found. A save that
// fails is told to the player, who would otherwise play on and lose it.
std::unique_ptr<engine::PrefsStore> OpenStore(const std::string& dataDir, const engine::DateTime& now) {
    auto store = engine::OpenPrefsStoreKeepingDamaged(dataDir + "/prefs.sqlite3", engine::StoreStamp(now));
    store->SetWriteFailureHandler([](const std::string&) {
        if (UIManager::Instance && engine::Ctx().localization)
            UIManager::Instance->ShowTip(engine::Ctx().localization->Get(kTipNotSaved), kTipNotSavedSeconds);
    });
    return store;
}

// The parts of a start that need neither the window nor each other.
struct StartParts {
    std::unique_ptr<engine::Localization> localization;
    std::unique_ptr<engine::PrefsStore> prefs;
};

std::unique_ptr<engine::Localization> LoadTexts(const std::string& assetsDir, const Options& o) {
    auto texts = std::make_unique<engine::Localization>();
    texts->LoadTables(assetsDir);
    texts->SetLocale(o.locale.empty() ? engine::Localization::DeviceLocale() : o.locale);
    return texts;
}
}  // namespace

struct GameApp::Prepared {
    std::future<StartParts> parts;
};

std::shared_ptr<GameApp::Prepared> GameApp::Prepare(const Options& options) {
    auto prepared = std::make_shared<Prepared>();
    prepared->parts = std::async(std::launch::async, [options] {
        StartParts parts;
        parts.localization = LoadTexts(LocateResources().assets, options);
        parts.prefs = OpenStore(engine::ResolveDataDir(options.cliDataDir, kDataFolderName), engine::SystemClock().Now());
        return parts;
    });
    return prepared;
}

struct GameApp::Impl {
    Setup setup;
    engine::Context ctx;
    engine::SystemClock systemClock;
    engine::FrameTime time;
    engine::RoutineScheduler routines{time};
    engine::TweenManager tweens{time};
    engine::Scene scene;
    engine::Input input{scene};
    std::unique_ptr<engine::AudioSystem> audio;
    std::unique_ptr<engine::Localization> localization;
    std::unique_ptr<engine::PrefsStore> prefs;
    std::unique_ptr<engine::Browser> browser;
    engine::Gyroscope gyroscope;
    std::unique_ptr<engine::AttributionService> attribution;
    std::unique_ptr<engine::AdNetwork> ads;
    std::unique_ptr<Singletons> singletons;
    std::unique_ptr<engine::OffscreenRenderer> shots;  // kept for the run's screenshots
    bool covered = false;  // a full-screen ad lies over the game

    // While an ad covers the screen the game is paused as a phone pauses an app: game
    // time stands still, every sound is held, and input belongs to the ad. When it
    // goes the sounds resume and input rests for a moment.
    void Cover(bool now) {
        if (now == covered) return;
        covered = now;
        if (now) {
            audio->HoldAll();
        } else {
            audio->ReleaseAll();
            input.HoldFor(kInputHoldAfterAd);
        }
    }
};

GameApp::GameApp(Setup setup) : _impl(std::make_unique<Impl>()) {
    Impl& m = *_impl;
    m.setup = std::move(setup);
    const Options& o = m.setup.options;
    // Seeded before anything is made, so that every generator made from here on replays.
    if (o.seed) engine::Random::SetMasterSeed(*o.seed);
    engine::Context& c = m.ctx;
    c.headless = m.setup.headless;
    const ResourcePaths resources = LocateResources();
    c.assetsDir = resources.assets;
    c.soundsDir = resources.sounds;
    c.dataDir = engine::ResolveDataDir(o.cliDataDir, kDataFolderName);
    c.clock = m.setup.virtualClock ? static_cast<engine::IClock*>(m.setup.virtualClock) : &m.systemClock;
    c.time = &m.time;
    c.routines = &m.routines;
    c.tweens = &m.tweens;
    c.scene = &m.scene;
    c.input = &m.input;
    c.renderer = m.setup.window ? &m.setup.window->GetRenderer() : nullptr;
    // The prepared parts are taken before the sound device opens: its driver may fork a
    // sound server, which must not happen while the thread making them holds a lock.
    StartParts parts = m.setup.prepared ? m.setup.prepared->parts.get() : StartParts{};
    m.setup.prepared.reset();
    m.audio = engine::CreateAudioSystem(m.setup.headless);
    c.audio = m.audio.get();
    m.localization = parts.localization ? std::move(parts.localization) : LoadTexts(c.assetsDir, o);
    c.localization = m.localization.get();
    m.prefs = parts.prefs ? std::move(parts.prefs) : OpenStore(c.dataDir, c.clock->Now());
    c.prefs = m.prefs.get();
    if (m.setup.headless) m.browser = std::make_unique<engine::RecordingBrowser>();
    else m.browser = std::make_unique<engine::SystemBrowser>();
    c.browser = m.browser.get();
    c.gyroscope = &m.gyroscope;
    m.attribution = std::make_unique<engine::FileAttribution>(c.dataDir + "/analytics.jsonl", *c.clock);
    c.attribution = m.attribution.get();
    m.ads = std::make_unique<engine::SimulatedAdNetwork>(engine::ParseAdPolicy(o.ads), m.setup.headless);
    c.ads = m.ads.get();
    if (m.setup.window) m.setup.window->Attach(&m.scene);
    else m.scene.viewport.pixelRect = {0, 0, m.scene.viewport.canvasSize.x, m.scene.viewport.canvasSize.y};
    engine::SetContext(&c);
}

GameApp::~GameApp() {
    Impl& m = *_impl;
    engine::SetContext(&m.ctx);
    // The scene's objects go first, while the singletons they talk to still exist; then
    // the singletons, while the engine services they hold still exist.
    m.tweens.KillAll();
    engine::Node* canvas = m.scene.Canvas();
    while (canvas->ChildCount() > 0) {
        canvas->Child(canvas->ChildCount() - 1)->Destroy();
        m.scene.ReapDestroyed();
    }
    m.singletons.reset();
    engine::SetContext(nullptr);
}

void GameApp::Start() { _impl->singletons = CreateSingletons(_impl->ctx, _impl->setup.options); }

double GameApp::FixedDelta() const { return 1.0 / _impl->time.EffectiveFrameRate(); }

void GameApp::Frame(double unscaledDelta) {
    Impl& m = *_impl;
    engine::SetContext(&m.ctx);
    m.Cover(m.ads->IsShowing());
    m.time.paused = m.covered;
    m.time.BeginFrame(unscaledDelta);
    // Headless runs keep the device clock in step with the frames.
    if (m.setup.virtualClock) m.setup.virtualClock->Advance(engine::TimeSpan::FromSeconds(unscaledDelta));
    m.ads->Update();
    m.Cover(m.ads->IsShowing());
    m.scene.UpdateBehaviours();
    m.tweens.Update();
    m.routines.Update();
    m.audio->Update(m.time.unscaledDeltaTime);
    m.scene.UpdateLayout();
    if (m.setup.window) m.setup.window->Present(m.scene);
    m.routines.EndOfFrame();
    m.scene.ReapDestroyed();
}

double GameApp::SecondsUntilNextChange() const {
    const Impl& m = *_impl;
    if (m.covered || m.tweens.ActiveCount() > 0 || m.scene.WantsFrames()) return 0;
    return std::min(m.routines.SecondsUntilDue(), m.ads->SecondsUntilDue());
}

engine::Context& GameApp::Context() { return _impl->ctx; }
engine::Scene& GameApp::Scene() { return _impl->scene; }
engine::Input& GameApp::Input() { return _impl->input; }

bool GameApp::SaveScreenshot(const std::string& path, int widthPx, int heightPx) {
    Impl& m = *_impl;
    m.scene.UpdateLayout();
    // Offscreen drawing maps the canvas onto the picture; the touch mapping is restored after.
    engine::CanvasViewport saved = m.scene.viewport;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    if (!m.shots) m.shots = std::make_unique<engine::OffscreenRenderer>(m.ctx.assetsDir);
    bool ok = m.shots->SavePng(m.scene, path, widthPx, heightPx);
    m.scene.viewport = saved;
    return ok;
}

}  // namespace bingo
