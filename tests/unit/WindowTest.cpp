// The desktop window on SDL's headless video driver: events pushed as the system would
// send them reach the scene as taps, keys and text, and resizes keep the letterbox.
#include <SDL.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Window.h"
// Last: the X library's headers define macros (None, Bool, ...) that would meet names above.
#include <SDL_syswm.h>

namespace {

using engine::Color;
using engine::Node;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine::Window::Options o;
        o.title = "test";
        o.barColor = {0, 0, 1, 1};
        o.vsync = false;
        o.minWidth = o.minHeight = 0;  // the tests shrink the window below the game's minimum
        window = std::make_unique<engine::Window>(o);
        window->Attach(&scene);
        input = std::make_unique<engine::Input>(scene);
        Node* bg = scene.Canvas()->AddChild("Background");
        bg->Stretch();
        bg->AddComponent<engine::Image>()->color = {1, 0, 0, 1};
    }
    void TearDown() override {
        input.reset();
        window.reset();
    }

    // A button filling one quarter of the canvas; counts its taps.
    Node* Quarter(const char* name, engine::Vec2 anchorMin, int* taps) {
        Node* n = scene.Canvas()->AddChild(name);
        n->SetAnchors(anchorMin, {anchorMin.x + 0.5f, anchorMin.y + 0.5f});
        n->rect.sizeDelta = {0, 0};
        n->AddComponent<engine::Image>();
        n->AddComponent<engine::Button>()->onClick += [taps] { ++*taps; };
        return n;
    }
    // Window coordinates (points, y down) of a canvas point.
    SDL_Point WindowPoint(float cx, float cy) {
        engine::Vec2 s = scene.viewport.WorldToScreen({cx, cy});
        int ww, wh;
        SDL_GetWindowSize(window->Handle(), &ww, &wh);
        float kx = static_cast<float>(ww) / window->OutputWidth(), ky = static_cast<float>(wh) / window->OutputHeight();
        return {static_cast<int>(s.x * kx), static_cast<int>((window->OutputHeight() - s.y) * ky)};
    }
    void Click(SDL_Point p) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = p.x;
        e.button.y = p.y;
        e.button.windowID = SDL_GetWindowID(window->Handle());
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
        EXPECT_TRUE(window->PumpEvents(*input));
    }
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }

    engine::Scene scene;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Input> input;
};

TEST_F(WindowTest, OpensPortraitAndLetterboxesTheCanvas) {
    const int w = window->OutputWidth(), h = window->OutputHeight();
    EXPECT_GT(h, w);
    EXPECT_EQ(scene.viewport.pixelRect, engine::FitCanvas({1080, 1920}, w, h));
}

TEST_F(WindowTest, ClicksLandOnTheButtonUnderThePointer) {
    int bottomLeft = 0, topRight = 0;
    Quarter("BottomLeft", {0, 0}, &bottomLeft);
    Quarter("TopRight", {0.5f, 0.5f}, &topRight);
    Click(WindowPoint(200, 300));
    EXPECT_EQ(bottomLeft, 1);
    EXPECT_EQ(topRight, 0);
    Click(WindowPoint(900, 1700));
    EXPECT_EQ(bottomLeft, 1);
    EXPECT_EQ(topRight, 1);
}

// A finger on a touch screen: SDL sends the touch and, after it, a copy as mouse events;
// the tap counts once, where the finger was. A second finger while the first is down is
// not a second pointer.
TEST_F(WindowTest, AFingerTapCountsOnceWhereItTouched) {
    int bottomLeft = 0, topRight = 0;
    Quarter("BottomLeft", {0, 0}, &bottomLeft);
    Quarter("TopRight", {0.5f, 0.5f}, &topRight);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window->Handle(), &ww, &wh);
    auto finger = [&](Uint32 type, SDL_FingerID id, SDL_Point p) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = static_cast<float>(p.x) / ww;
        e.tfinger.y = static_cast<float>(p.y) / wh;
        SDL_PushEvent(&e);
    };
    auto mouseCopy = [&](Uint32 type, SDL_Point p) {
        SDL_Event e{};
        e.type = type;
        e.button.which = SDL_TOUCH_MOUSEID;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = p.x;
        e.button.y = p.y;
        SDL_PushEvent(&e);
    };
    const SDL_Point low = WindowPoint(200, 300), high = WindowPoint(900, 1700);
    finger(SDL_FINGERDOWN, 7, low);
    mouseCopy(SDL_MOUSEBUTTONDOWN, low);
    finger(SDL_FINGERUP, 7, low);
    mouseCopy(SDL_MOUSEBUTTONUP, low);
    EXPECT_TRUE(window->PumpEvents(*input));
    EXPECT_EQ(bottomLeft, 1);
    EXPECT_EQ(topRight, 0);

    finger(SDL_FINGERDOWN, 8, high);
    finger(SDL_FINGERDOWN, 9, low);  // a second finger lands and lifts meanwhile
    finger(SDL_FINGERUP, 9, low);
    finger(SDL_FINGERUP, 8, high);
    EXPECT_TRUE(window->PumpEvents(*input));
    EXPECT_EQ(bottomLeft, 1);
    EXPECT_EQ(topRight, 1);
}

TEST_F(WindowTest, AClickEndsTheLoopsRestAndIsLeftForTheGame) {
    int taps = 0;
    Quarter("BottomLeft", {0, 0}, &taps);
    EXPECT_TRUE(window->PumpEvents(*input));  // whatever opening the window sent
    EXPECT_FALSE(window->WaitForEvent(0)) << "nothing arrived";
    const SDL_Point p = WindowPoint(200, 300);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = p.x;
    e.button.y = p.y;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    EXPECT_TRUE(window->WaitForEvent(60)) << "a rest of a minute ends with the click";
    EXPECT_EQ(taps, 0) << "waiting takes no event";
    EXPECT_TRUE(window->PumpEvents(*input));
    EXPECT_EQ(taps, 1);
}

TEST_F(WindowTest, WithoutAGpuAFrameThatChangesAQuarterSendsThatQuarterAlone) {
    ASSERT_TRUE(window->DrawsInSoftware()) << "the headless driver has no GL";
    int taps = 0;
    engine::Image* quarter = Quarter("TopRight", {0.5f, 0.5f}, &taps)->GetComponent<engine::Image>();
    quarter->color = {0, 1, 0, 1};
    scene.UpdateLayout();
    window->Present(scene);
    const long long presents = window->Presents();
    window->Present(scene);
    EXPECT_EQ(window->Presents(), presents) << "the same frame is not sent again";
    quarter->color = {1, 1, 0, 1};
    window->Present(scene);
    EXPECT_EQ(window->Presents(), presents + 1);
    const engine::Renderer::FrameStats& frame = window->GetRenderer().LastFrame();
    EXPECT_TRUE(frame.partial);
    EXPECT_LE(frame.area[2] * frame.area[3], window->OutputWidth() * window->OutputHeight() / 3);
    // The window's pixels hold the whole frame: the new quarter over the old background.
    SDL_Surface* pixels = SDL_GetWindowSurface(window->Handle());
    ASSERT_NE(pixels, nullptr);
    auto at = [&](engine::Vec2 canvas) {
        const engine::Vec2 p = scene.viewport.WorldToScreen(canvas);
        const int x = static_cast<int>(p.x), y = window->OutputHeight() - 1 - static_cast<int>(p.y);
        Uint32 v = 0;
        std::memcpy(&v, static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch + x * 4, 4);
        Uint8 r, g, b;
        SDL_GetRGB(v, pixels->format, &r, &g, &b);
        return (r << 16) | (g << 8) | b;
    };
    EXPECT_EQ(at({800, 1500}), 0xffff00);
    EXPECT_EQ(at({200, 300}), 0xff0000);
}

TEST_F(WindowTest, KeysAndTextReachTheGame) {
    Node* fieldNode = scene.Canvas()->AddChild("Field");
    fieldNode->Stretch();
    fieldNode->AddComponent<engine::Image>();
    auto* field = fieldNode->AddComponent<engine::InputField>();
    Click(WindowPoint(540, 960));
    ASSERT_TRUE(field->IsFocused());
    int backs = 0;
    input->onBack += [&] { ++backs; };

    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, "Дa", sizeof e.text.text);
    SDL_PushEvent(&e);
    Key(SDLK_BACKSPACE);
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(window->PumpEvents(*input));
    EXPECT_EQ(field->text, "Д");
    EXPECT_EQ(backs, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->PumpEvents(*input));
}

TEST_F(WindowTest, ResizeKeepsTheCanvasCentredBetweenBars) {
    SDL_SetWindowSize(window->Handle(), 600, 400);
    window->PumpEvents(*input);
    window->Present(scene);
    const int w = window->OutputWidth(), h = window->OutputHeight();
    ASSERT_EQ(w, 600);
    ASSERT_EQ(h, 400);
    const engine::Rect pr = scene.viewport.pixelRect;
    EXPECT_EQ(pr, engine::FitCanvas({1080, 1920}, 600, 400));
    EXPECT_NEAR(pr.x + pr.w / 2, 300, 1);

    // What was shown: bars in their colour at the sides, the scene in the middle.
    std::vector<Uint32> px(static_cast<std::size_t>(w) * h);
    window->Present(scene);
    ASSERT_EQ(SDL_RenderReadPixels(SDL_GetRenderer(window->Handle()), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0);
    EXPECT_EQ(px[static_cast<std::size_t>(h / 2) * w + 5] & 0xffffff, 0x0000ffu);
    EXPECT_EQ(px[static_cast<std::size_t>(h / 2) * w + w / 2] & 0xffffff, 0xff0000u);
}

}  // namespace

// Where no graphics device shows in /dev the window draws in software without asking a
// GL driver first; any sign of a device, or a folder that cannot be read, leaves it to GL.
TEST(GpuDevicePresentTest, ReadsTheDevicesFolder) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::vector<const char*> dirs, files;
        bool present;
    } cases[] = {
        {"nothing graphical", {"input", "snd"}, {"null", "tty0", "nvidia"}, false},
        {"an empty dri folder", {"dri"}, {"null"}, false},
        {"a render node", {"dri"}, {"dri/renderD128"}, true},
        {"a card only", {"dri"}, {"dri/card0"}, true},
        {"a vendor's own node", {}, {"nvidiactl", "nvidia0"}, true},
    };
    const fs::path root = fs::temp_directory_path() / ("bingo-dev-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        fs::remove_all(root);
        fs::create_directories(root);
        for (const char* d : c.dirs) fs::create_directories(root / d);
        for (const char* f : c.files) std::ofstream(root / f).put('\n');
        EXPECT_EQ(engine::GpuDevicePresent(root.string()), c.present) << c.name;
    }
    fs::remove_all(root);
    EXPECT_TRUE(engine::GpuDevicePresent(root.string())) << "a folder that cannot be read";
}

// Drawing with GL the window hands each frame to the driver and shows it once the next
// frame is gathered, so the driver draws while the game makes the next one. The frame
// waiting must reach the screen however the next turns out: new, the same, or none.
TEST(WindowGlTest, EachFrameReachesTheScreenAtTheNextPresentOrFinishFrame) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display to draw with GL on";
    unsetenv("SDL_VIDEODRIVER");  // the other window tests' headless driver has no GL
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driver;  // the GL driver keeps what it allocates to the end of the process
#endif
    std::unique_ptr<engine::Window> window;
    engine::Window::Options o;
    o.vsync = false;
    o.softwareWithoutGpu = false;
    o.height = 320;
    o.minWidth = o.minHeight = 0;
    try {
        window = std::make_unique<engine::Window>(o);
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    // What the screen shows is read from the display server, through the X library the
    // video driver loaded.
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    const auto getImage = x11 ? reinterpret_cast<decltype(&XGetImage)>(dlsym(x11, "XGetImage")) : nullptr;
    const auto sync = x11 ? reinterpret_cast<decltype(&XSync)>(dlsym(x11, "XSync")) : nullptr;
    if (window->DrawsInSoftware() || !SDL_GetWindowWMInfo(window->Handle(), &wm) || wm.subsystem != SDL_SYSWM_X11 ||
        !getImage || !sync)
        GTEST_SKIP() << "no GL renderer on an X display here";
    engine::Scene scene;
    window->Attach(&scene);
    Node* bg = scene.Canvas()->AddChild("Background");
    bg->Stretch();
    engine::Image* image = bg->AddComponent<engine::Image>();
    scene.UpdateLayout();
    // The middle pixel of what the window shows.
    auto shown = [&] {
        int w = 0, h = 0;
        SDL_GetWindowSize(window->Handle(), &w, &h);
        sync(wm.info.x11.display, False);
        XImage* image = getImage(wm.info.x11.display, wm.info.x11.window, w / 2, h / 2, 1, 1, AllPlanes, ZPixmap);
        if (!image) return -1L;
        const long pixel = static_cast<long>(image->f.get_pixel(image, 0, 0) & 0xffffffu);
        image->f.destroy_image(image);
        return pixel;
    };
    image->color = {1, 0, 0, 1};
    window->Present(scene);
    image->color = {0, 1, 0, 1};
    window->Present(scene);
    EXPECT_EQ(shown(), 0xff0000L) << "the first frame, once the second is gathered";
    window->Present(scene);
    EXPECT_EQ(shown(), 0x00ff00L) << "the second, though the third brought nothing new";
    EXPECT_EQ(window->Presents(), 2);
    window->Present(scene);
    EXPECT_EQ(shown(), 0x00ff00L);
    image->color = {0, 0, 1, 1};
    window->Present(scene);
    window->FinishFrame();
    EXPECT_EQ(shown(), 0x0000ffL) << "shown at once when asked";
    EXPECT_EQ(window->Presents(), 3);
}
