// Where the game's art, string tables, design data and generated sounds are found: beside
// the executable, so an installed or copied game works wherever its prefix is moved.
#pragma once
#include <optional>
#include <string>

namespace bingo {

struct ResourcePaths {
    std::string assets;  // folder holding art/, data/ and locales/
    std::string sounds;  // folder holding the generated effects, music and spoken numbers
};

// BINGO_ASSETS_DIR and BINGO_SOUNDS_DIR override; otherwise a build tree (the executable
// beside an `assets` folder) or an installed prefix (`<prefix>/bin/bingo` with
// `<prefix>/share/bingo`).
ResourcePaths LocateResources();

// The executable's own folder, or empty when the system cannot tell.
std::string ExecutableDir();

// One line saying what is missing from the assets folder, or nothing when every file the
// game was built with is there.
std::optional<std::string> CheckAssets(const std::string& assetsDir);

}  // namespace bingo
