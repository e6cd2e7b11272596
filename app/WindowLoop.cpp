#include "app/WindowLoop.h"

#include <SDL.h>

#include <algorithm>

#include "app/GameApp.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/FrameTime.h"
#include "engine/Window.h"

namespace bingo {

namespace {
// The longest rest between two frames, should some change not have told the loop when it
// is due: a frame a second costs next to nothing.
constexpr double kMaxRest = 1.0;
}  // namespace

WindowLoop::WindowLoop(engine::Window& window, GameApp& app) : _window(window), _app(app) {}

bool WindowLoop::Step() {
    if (!_window.PumpEvents(_app.Input())) return false;
    // In the background the game and every sound hold still until the player is back
    // (the whole sound device pauses, so what the game itself paused stays paused).
    if (_window.InBackground() != _background) {
        _background = _window.InBackground();
        if (_background) _window.FinishFrame();  // the last frame stays on screen
        _app.Context().audio->PauseOutput(_background);
    }
    if (_background) {
        SDL_WaitEventTimeout(nullptr, 100);
        return true;
    }
    const engine::FrameTime& time = *_app.Context().time;
    const long long presents = _window.Presents();
    _app.Frame(_pacer.NextFrameDelta(time));
    // A frame that showed something new is followed by the next at the display's pace,
    // until one shows nothing new; then, while nothing moves, the loop rests until the
    // next timed change or the player's input instead of drawing the same screen again.
    if (_window.Presents() != presents) return true;
    const double frame = 1.0 / time.EffectiveFrameRate();
    const double rest = std::min(_app.SecondsUntilNextChange(), kMaxRest) - _pacer.SecondsSinceFrameBegan();
    if (rest <= frame) return true;
    _pacer.AllowGap(rest);
    // Input after a rest: one frame first brings the game's clock up to now, so that the
    // input is handled at its own time.
    if (_window.WaitForEvent(rest)) _app.Frame(_pacer.NextFrameDelta(time));
    return true;
}

}  // namespace bingo
