#include "app/WindowLoop.h"

#include <SDL.h>

#include "app/GameApp.h"
#include "engine/Context.h"
#include "engine/Window.h"

namespace bingo {

WindowLoop::WindowLoop(engine::Window& window, GameApp& app) : _window(window), _app(app) {}

bool WindowLoop::Step() {
    if (!_window.PumpEvents(_app.Input())) return false;
    // In the background the game and every sound hold still until the player is back
    // (the whole sound device pauses, so what the game itself paused stays paused).
    if (_window.InBackground() != _background) {
        _background = _window.InBackground();
        SDL_PauseAudio(_background ? 1 : 0);
    }
    if (_background) {
        SDL_WaitEventTimeout(nullptr, 100);
        return true;
    }
    _app.Frame(_pacer.NextFrameDelta(*_app.Context().time));
    return true;
}

}  // namespace bingo
