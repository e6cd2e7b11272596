// The engine's services, reached through one context. The app fills it at start-up
// (real backends in the window, virtual ones for scenarios and tests).
#pragma once
#include <cstdint>
#include <string>

namespace engine {

class IClock;
class FrameTime;
class RoutineScheduler;
class TweenManager;
class Scene;
class Input;
class Renderer;
class AudioSystem;
class Localization;
class PrefsStore;
class Browser;
class Gyroscope;
class AdNetwork;
class AttributionService;
class Random;

struct Context {
    IClock* clock = nullptr;             // the device's local clock
    FrameTime* time = nullptr;           // frame delta, game and real time, target frame rate
    RoutineScheduler* routines = nullptr;
    TweenManager* tweens = nullptr;
    Scene* scene = nullptr;
    Input* input = nullptr;
    Renderer* renderer = nullptr;        // null in headless runs that never draw
    AudioSystem* audio = nullptr;
    Localization* localization = nullptr;
    PrefsStore* prefs = nullptr;
    Browser* browser = nullptr;
    Gyroscope* gyroscope = nullptr;
    AdNetwork* ads = nullptr;
    AttributionService* attribution = nullptr;
    std::string dataDir;
    std::string assetsDir;               // folder holding art/, locales/, data/
    std::string soundsDir;               // folder holding the generated sounds
    bool headless = false;
};

// The current context. Throws std::logic_error when a service is used before the
// app (or a test fixture) has installed one.
Context& Ctx();
// The current context, or null when none is installed (for code that also runs in a
// bare test, or while the app is shutting down).
Context* TryCtx();
void SetContext(Context* context);

}  // namespace engine
