// The window's frame loop: hands the player's input to the game, holds the game still
// while the window is in the background, and runs frames at the display's pace.
#pragma once
#include "engine/FramePacer.h"

namespace engine {
class Window;
}

namespace bingo {

class GameApp;

class WindowLoop {
public:
    WindowLoop(engine::Window& window, GameApp& app);
    // Handles the events that arrived, then runs the next frame once it is due; false once
    // the window was asked to close.
    bool Step();

private:
    engine::Window& _window;
    GameApp& _app;
    engine::RealFramePacer _pacer;
    bool _background = false;
};

}  // namespace bingo
