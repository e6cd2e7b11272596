#include "app/WindowCommand.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/GameApp.h"
#include "app/Identity.h"
#include "app/Options.h"
#include "app/ResourcePaths.h"
#include "app/WindowLoop.h"
#include "engine/Context.h"
#include "engine/DataFolderLock.h"
#include "engine/PrefsStore.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Window.h"

namespace bingo {

std::string StoreErrorMessage(const std::string& assetsDir, const std::string& locale, const std::string& reason) {
    engine::Localization texts;
    texts.LoadTables(assetsDir);
    texts.SetLocale(locale.empty() ? engine::Localization::DeviceLocale() : locale);
    return texts.Format("common.store_unusable", {{"reason", reason}});
}

namespace {
bool WindowExpected() {
    return std::getenv("SDL_VIDEODRIVER") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}
}  // namespace

int StartVideo(const Options& options, std::shared_ptr<GameApp::Prepared>& prepared) {
    // SDL's own start runs first, before the thread: it connects to the session bus,
    // which where none runs forks a process to launch one, and a child forked while
    // another thread holds a lock (the allocator's, say) can hang before it runs
    // anything. Video's start, the display's connection and its input method, most of
    // the wait, then runs beside the thread.
    if (SDL_Init(0) != 0) return -1;
    if (WindowExpected()) prepared = GameApp::Prepare(options);
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS);
}

int RunWindowCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    try {
        o = ParseOptions(args, false);
    } catch (const UsageError& e) {
        err << "bingo: " << e.what() << "\n";
        return 2;
    }
    if (o.help) {
        out << "usage: bingo [--data-dir DIR] [--locale en|ru] [--seed N]\n"
               "       bingo run SCRIPT [--data-dir DIR] [--locale en|ru] [--seed N] [--ads POLICY]\n"
               "       bingo store get KEY | set KEY TEXT | set KEY --int N [--data-dir DIR]\n"
               "       bingo generate --cards 1|2|4 [--games N] [--seed N]\n"
               "       bingo --version\n"
               "Opens the game in a portrait window; Escape is the phone's back button.\n";
        return 0;
    }
    if (!o.positional.empty()) {
        err << "bingo: unknown command '" << o.positional[0] << "' (try --help)\n";
        return 2;
    }
    const ResourcePaths resources = LocateResources();
    if (auto problem = CheckAssets(resources.assets)) {
        err << "bingo: " << *problem << "\n";
        return 2;
    }
    // One app run per data folder: a second window would overwrite the first one's saves.
    int code = 0;
    const auto lock = HoldDataFolder(o, "bingo", err, code);
    if (!lock) return code;
    // Without a display SDL fails, or falls back to a driver that shows nothing; a game
    // nobody can see is not started.
    const auto noDisplay = [&err] {
        err << "bingo: no display to open the window on (to play headless, use 'bingo run SCENARIO')\n";
        return 2;
    };
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    std::shared_ptr<GameApp::Prepared> prepared;
    if (StartVideo(o, prepared) != 0) {
        if (!WindowExpected()) return noDisplay();
        err << "bingo: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver();
        !driverChosen && driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
        SDL_Quit();
        return noDisplay();
    }
    int rc = 0;
    try {
        engine::Window::Options wo;
        wo.title = kWindowTitle;
        wo.assetsDir = resources.assets;
        engine::Window window(wo);
        GameApp::Setup setup;
        setup.options = o;
        setup.headless = false;
        setup.window = &window;
        setup.prepared = std::move(prepared);
        GameApp app(setup);
        app.Start();
        WindowLoop loop(window, app);
        while (loop.Step()) {
        }
    } catch (const engine::StoreError& e) {
        // The player sees why the game will not run; their saved progress is left as it is.
        const std::string message = StoreErrorMessage(resources.assets, o.locale, e.what());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Bingo", message.c_str(), nullptr);
        err << "bingo: " << e.what() << "\n";
        rc = 1;
    } catch (const std::exception& e) {
        err << "bingo: " << e.what() << "\n";
        rc = 1;
    }
    SDL_Quit();
    return rc;
}

}  // namespace bingo
