/*
 * Works out where the assets and sounds lie from the place of the running executable, then checks
 * the assets folder against a list compiled in from AssetManifest.inc. LocateResources only makes
 * paths and never reports a missing folder; CheckAssets does that for the path it is given.
 */
#include "app/ResourcePaths.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace bingo {

namespace fs = std::filesystem;

namespace {

// Every file of the assets folder the game was built with, relative to that folder.
constexpr std::string_view kAssetFiles[] = {
#include "AssetManifest.inc"
};

bool IsDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

std::string ExecutableDir() {
    char buf[PATH_MAX];
    // readlink writes no terminator, so one byte is held back for the zero stored below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = '\0';
    return fs::path(buf).parent_path().string();
}

ResourcePaths LocateResources() {
    ResourcePaths paths;
    const fs::path exe = ExecutableDir();
    // A build tree keeps the generated sounds beside the executable and links the assets in.
    const bool buildTree = !exe.empty() && IsDir(exe / "assets");
    const fs::path installed = (exe / BINGO_DATA_RELATIVE_DIR).lexically_normal();
    paths.assets = (buildTree ? exe / "assets" : installed).string();
    paths.sounds = (buildTree ? exe / "sounds" : installed / "sounds").string();
    // An empty variable counts as unset, and each one moves its own folder alone.
    if (const char* env = std::getenv("BINGO_ASSETS_DIR"); env && *env) paths.assets = env;
    if (const char* env = std::getenv("BINGO_SOUNDS_DIR"); env && *env) paths.sounds = env;
    return paths;
}

std::optional<std::string> CheckAssets(const std::string& assetsDir) {
    if (!IsDir(assetsDir)) return "the game's art and data were not found in " + assetsDir;
    std::string first;
    size_t missing = 0;
    for (std::string_view rel : kAssetFiles) {
        std::error_code ec;
        if (fs::is_regular_file(fs::path(assetsDir) / rel, ec)) continue;
        // Only the first missing name is kept, the rest are counted: three missing files read as
        // "(NAME and 2 more missing)".
        if (missing++ == 0) first = rel;
    }
    if (missing == 0) return std::nullopt;
    std::string line = "the game's art and data in " + assetsDir + " are incomplete (" + first;
    if (missing > 1) line += " and " + std::to_string(missing - 1) + " more missing)";
    else line += " missing)";
    return line;
}

}  // namespace bingo
