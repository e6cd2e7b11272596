#include "engine/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace engine {

namespace {
constexpr float kPortraitAspect = 9.f / 16.f;  // window width / height at start
constexpr int kMinWindowHeight = 480;

// Whether the renderer draws with a GL driver that rasterizes on the processor.
bool RasterizesOnTheProcessor(SDL_Renderer* sdl) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdl, &info) != 0 || !info.name || std::string_view(info.name).rfind("opengl", 0) != 0 ||
        !SDL_GL_GetCurrentContext())
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    const std::string_view renderer(reinterpret_cast<const char*>(name));
    for (std::string_view kind : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (renderer.find(kind) != std::string_view::npos) return true;
    return false;
}

// Whether GL on this machine can only rasterize on the processor, known without loading a
// GL driver: Linux reaches every graphics device through a node in /dev, so where there is
// none, whatever GL driver there is draws in software.
bool KnownWithoutGpu() {
#ifdef __linux__
    return !GpuDevicePresent("/dev");
#else
    return false;
#endif
}

// SDL's software renderer on the window's own pixels (not on a GL texture standing in
// for them), which keep what was drawn from one frame to the next.
SDL_Renderer* CreateWindowPixelsRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}
}  // namespace

bool GpuDevicePresent(const std::string& devDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Every kernel graphics driver shows its devices in dri/; a vendor's own driver may
    // show only its own nodes (nvidia0, ...). A folder that cannot be read may hold one.
    const fs::path dri = fs::path(devDir) / "dri";
    if (fs::exists(dri, ec) || ec) {
        const bool empty = fs::is_empty(dri, ec);
        if (ec || !empty) return true;
    }
    fs::directory_iterator it(devDir, ec);
    if (ec) return true;
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 6 && name.rfind("nvidia", 0) == 0 && std::isdigit(static_cast<unsigned char>(name[6]))) return true;
    }
    return static_cast<bool>(ec);
}

Window::Window(Options options) : _options(std::move(options)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("video could not start: ") + SDL_GetError());
    SDL_Rect usable{0, 0, 1080, 1920};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    int h = _options.height > 0 ? _options.height
                                : std::max(kMinWindowHeight, static_cast<int>(std::lround(usable.h * _options.screenFraction)));
    int w = static_cast<int>(std::lround(h * kPortraitAspect));
    _window = SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        std::string err = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("window could not be opened: " + err);
    }
    if (_options.minWidth > 0 && _options.minHeight > 0)
        SDL_SetWindowMinimumSize(_window, _options.minWidth, _options.minHeight);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    Uint32 flags = SDL_RENDERER_ACCELERATED | (_options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (_options.softwareWithoutGpu && KnownWithoutGpu()) {
        // No GL renderer is made only to be found drawing on the processor.
        _sdl = CreateWindowPixelsRenderer(_window);
        _software = _sdl != nullptr;
    }
    if (!_sdl) _sdl = SDL_CreateRenderer(_window, -1, flags);
    if (_sdl && !_software && _options.softwareWithoutGpu && RasterizesOnTheProcessor(_sdl)) {
        // Such a driver copies the whole window at every present, however little changed.
        SDL_DestroyRenderer(_sdl);
        _sdl = CreateWindowPixelsRenderer(_window);
        _software = _sdl != nullptr;
        if (!_sdl) _sdl = SDL_CreateRenderer(_window, -1, flags);
    }
    if (!_sdl) {
        Log::Info(std::string("No accelerated drawing, using the software renderer: ") + SDL_GetError());
        _sdl = CreateWindowPixelsRenderer(_window);
        _software = _sdl != nullptr;
    }
    if (!_sdl) {
        std::string err = SDL_GetError();
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("renderer could not be made: " + err);
    }
    _glContext = _software ? nullptr : SDL_GL_GetCurrentContext();
    if (_glContext) _glFlush = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    _renderer = std::make_unique<Renderer>(_sdl, _options.assetsDir);
    _renderer->SetOutputKept(_software);
    SDL_StartTextInput();
    UpdateViewport();
}

Window::~Window() {
    _renderer.reset();
    if (_sdl) SDL_DestroyRenderer(_sdl);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::Attach(Scene* scene) {
    _scene = scene;
    UpdateViewport();
}

void Window::UpdateViewport() {
    SDL_GetRendererOutputSize(_sdl, &_outW, &_outH);
    if (_scene) _scene->viewport.pixelRect = FitCanvas(_scene->viewport.canvasSize, _outW, _outH);
}

Vec2 Window::WindowToPixels(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    float px = x * _outW / std::max(ww, 1);
    float py = y * _outH / std::max(wh, 1);
    return {px, _outH - py};  // the game's screen points grow upwards
}

bool Window::PumpEvents(Input& input) {
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e, input, running);
    // In the background no frames are drawn, yet a part of the window that was covered
    // (by the window the player went to) must be shown again: the scene as it stands.
    if (_exposed && InBackground() && !_minimised && _scene) {
        Present(*_scene);
        FinishFrame();
    }
    _exposed = false;
    return running;
}

bool Window::WaitForEvent(double seconds) {
    const int ms = static_cast<int>(std::ceil(std::max(seconds, 0.0) * 1000.0));
    return SDL_WaitEventTimeout(nullptr, ms) == 1;
}

void Window::Handle(const SDL_Event& e, Input& input, bool& running) {
    switch (e.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateViewport();
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                _renderer->Invalidate();
                _exposed = true;
            }
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: _focused = false; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: _focused = true; break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: _minimised = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED: _minimised = false; break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.PointerDown(WindowToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.PointerUp(WindowToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                input.PointerMove(WindowToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float steps = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            input.Wheel(steps, WindowToPixels(static_cast<float>(mx), static_cast<float>(my)));
            break;
        }
        // Touch screens: the first finger down drives the pointer until it lifts.
        case SDL_FINGERDOWN:
            if (_finger < 0) {
                _finger = static_cast<long long>(e.tfinger.fingerId);
                input.PointerDown({e.tfinger.x * _outW, _outH - e.tfinger.y * _outH});
            }
            break;
        case SDL_FINGERMOTION:
            if (static_cast<long long>(e.tfinger.fingerId) == _finger)
                input.PointerMove({e.tfinger.x * _outW, _outH - e.tfinger.y * _outH});
            break;
        case SDL_FINGERUP:
            if (static_cast<long long>(e.tfinger.fingerId) == _finger) {
                _finger = -1;
                input.PointerUp({e.tfinger.x * _outW, _outH - e.tfinger.y * _outH});
            }
            break;
        case SDL_TEXTINPUT:
            input.TextInput(e.text.text);
            break;
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    if (!e.key.repeat) input.Back();
                    break;
                case SDLK_BACKSPACE: input.Backspace(); break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: input.Return(); break;
                default: break;
            }
            break;
        default:
            break;
    }
}

void Window::Present(const Scene& scene) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_sdl, &w, &h);
    if (w != _outW || h != _outH) UpdateViewport();
    if (!_software) {
        // The frame before was being drawn by the driver while this one was made. What
        // this one draws into the window waits in SDL's queue while the frame before is
        // shown (only the pictures the renderer keeps in textures of its own may be sent
        // before); then it is handed to the driver in turn.
        const bool drawn = _renderer->DrawFrame(scene, _options.barColor);
        FinishFrame();
        if (drawn) {
            SDL_RenderFlush(_sdl);
            if (MakeCurrent() && _glFlush) _glFlush();
            _pending = true;
            ++_presents;
        }
        return;
    }
    // A frame that would show what is already on screen is not drawn or presented.
    if (_renderer->DrawFrame(scene, _options.barColor)) {
        // Only the part drawn again goes to the screen.
        SDL_RenderFlush(_sdl);
        const Renderer::FrameStats& frame = _renderer->LastFrame();
        SDL_Rect changed[Renderer::FrameStats::kMaxAreas];
        for (int k = 0; k < frame.areaCount; ++k) {
            const int* a = frame.areas[k];
            changed[k] = {a[0], a[1], a[2], a[3]};
        }
        SDL_UpdateWindowSurfaceRects(_window, changed, frame.areaCount);
        ++_presents;
    }
}

bool Window::MakeCurrent() {
    return _glContext && (SDL_GL_GetCurrentContext() == _glContext || SDL_GL_MakeCurrent(_window, _glContext) == 0);
}

void Window::FinishFrame() {
    if (!_pending) return;
    _pending = false;
    // Swapped by hand, not with SDL_RenderPresent: that would first send the next
    // frame's commands waiting in SDL's queue into the frame being shown.
    if (MakeCurrent()) SDL_GL_SwapWindow(_window);
}

}  // namespace engine
