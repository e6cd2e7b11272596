// The desktop window the game is played in: a portrait window sized to the screen
// that letterboxes the canvas, draws the scene and turns SDL events into game input.
#pragma once
#include <memory>
#include <string>

#include "engine/Math.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class Input;
class Renderer;
class Scene;

// Whether the devices folder (/dev) holds a graphics device a GL driver could draw with.
bool GpuDevicePresent(const std::string& devDir);

class Window {
public:
    struct Options {
        std::string title;  // set by the app
        std::string assetsDir;
        float screenFraction = 0.9f;      // window height as a part of the usable display height
        Color barColor = Color::Black();  // letterbox bars
        bool vsync = true;
        // Where the only GL driver rasterizes on the processor itself (llvmpipe and its
        // kind), draw in software straight into the window's pixels, so that a frame that
        // changes a small part of the screen sends that part alone instead of a whole screen.
        bool softwareWithoutGpu = true;
        int height = 0;                   // window height in points; 0 takes screenFraction
        int minWidth = 360;               // the layout needs at least this much room (0: no minimum)
        int minHeight = 640;
    };

    // Opens the window (SDL video must be available); throws std::runtime_error when not.
    explicit Window(Options options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The scene whose viewport follows the window's size (may be null).
    void Attach(Scene* scene);
    // Hands pending events to `input` (pointer positions in output pixels, origin
    // bottom-left); false once the window was asked to close.
    bool PumpEvents(Input& input);
    // Sleeps until an event arrives or `seconds` have passed; true when an event waits
    // (left for PumpEvents).
    bool WaitForEvent(double seconds);
    // Clears to the bar colour, draws the scene into its viewport and shows the frame;
    // a frame identical to the one on screen is neither drawn nor presented. Drawing with
    // GL, the frame is handed to the driver and shown by the next Present (or
    // FinishFrame), once the next frame is made: the driver draws one frame while the
    // game makes the next.
    void Present(const Scene& scene);
    // Shows at once the frame the last Present handed to the driver, if it is not shown yet.
    void FinishFrame();
    // True while the window is minimised, hidden or without the keyboard focus: the app
    // is in the background, as a phone app whose screen was left.
    bool InBackground() const { return _minimised || !_focused; }
    // Frames drawn and sent to the screen since the window opened (the last may wait
    // for the next Present to be shown).
    long long Presents() const { return _presents; }
    // Whether the frames are drawn in software into the window's own pixels.
    bool DrawsInSoftware() const { return _software; }

    Renderer& GetRenderer() { return *_renderer; }
    SDL_Window* Handle() const { return _window; }
    // Size of the drawing surface in pixels (larger than the window on HiDPI screens).
    int OutputWidth() const { return _outW; }
    int OutputHeight() const { return _outH; }

private:
    void UpdateViewport();
    // Makes the renderer's GL context current (another window's may be); false without one.
    bool MakeCurrent();
    void Handle(const SDL_Event& e, Input& input, bool& running);
    Vec2 WindowToPixels(float x, float y) const;

    Options _options;
    SDL_Window* _window = nullptr;
    bool _focused = true;
    bool _minimised = false;
    bool _exposed = false;  // the system asked for the window's pixels again
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<Renderer> _renderer;
    Scene* _scene = nullptr;
    int _outW = 0, _outH = 0;
    long long _finger = -1;  // the finger driving the pointer, -1 when none
    long long _presents = 0;
    bool _software = false;
    bool _pending = false;               // a frame drawn with GL waits to be shown
    void* _glContext = nullptr;          // the renderer's GL context, when it draws with GL
    void (*_glFlush)() = nullptr;        // starts the GL driver on what it was sent
};

}  // namespace engine
