// One app run: installs the engine services (real ones in the window, virtual ones
// headless), creates the game's singletons in their order and steps frames.
#pragma once
#include <memory>
#include <string>

#include "app/Options.h"

namespace engine {
struct Context;
class Scene;
class Input;
class IClock;
class VirtualClock;
class FrameTime;
class Window;
}  // namespace engine

namespace bingo {

class GameApp {
public:
    // What a start in the window prepares while the window opens, on a thread of its own:
    // the player's store opened (a new one written and synced) and the text tables read.
    // Nothing may fork while that thread runs (StartVideo starts it after SDL's own start,
    // and the GameApp takes its parts before the sound device opens).
    struct Prepared;
    static std::shared_ptr<Prepared> Prepare(const Options& options);

    struct Setup {
        Options options;
        bool headless = true;
        // Headless runs share one virtual clock across restarts; null uses the system clock.
        engine::VirtualClock* virtualClock = nullptr;
        engine::Window* window = nullptr;  // the window drawn into, when not headless
        std::shared_ptr<Prepared> prepared;  // from Prepare (for the system clock), or null
    };

    explicit GameApp(Setup setup);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Creates the singletons (which shows the loading panel).
    void Start();
    // One frame: behaviours, routines, tweens, sound, layout, drawing, end of frame.
    void Frame(double unscaledDelta);
    // Seconds of one virtual frame at the target frame rate.
    double FixedDelta() const;
    // Real seconds from the start of the last frame until the game may next change
    // something by itself: 0 while anything moves or waits frame by frame, the nearest
    // timed wait otherwise, infinity when only the player's input can change anything.
    double SecondsUntilNextChange() const;

    engine::Context& Context();
    engine::Scene& Scene();
    engine::Input& Input();
    bool SaveScreenshot(const std::string& path, int widthPx, int heightPx);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace bingo
