// The source tree keeps its layers: engine <- core <- game <- panels <- app. A file may
// include its own layer and those below it, never one above; a panel never includes
// another panel's folder. Tests, benchmarks and tools may include anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The layer's rank, or nothing for folders outside the layering.
std::optional<int> Rank(const std::string& top) {
    static const std::vector<std::string> order{"engine", "core", "game", "panels", "app"};
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == top) return static_cast<int>(i);
    return std::nullopt;
}

std::vector<std::string> Parts(const std::string& path) {
    std::vector<std::string> parts;
    for (const auto& p : fs::path(path)) parts.push_back(p.string());
    return parts;
}

// The header named by an `#include "..."` line, or an empty string.
std::string IncludedHeader(const std::string& line) {
    const auto hash = line.find_first_not_of(" \t");
    if (hash == std::string::npos || line[hash] != '#') return "";
    const auto word = line.find("include", hash);
    if (word == std::string::npos || line.find_first_not_of(" \t", hash + 1) != word) return "";
    const auto open = line.find_first_not_of(" \t", word + 7);
    if (open == std::string::npos || line[open] != '"') return "";
    const auto close = line.find('"', open + 1);
    return close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

// Why `file` (a path from the source root) may not include `header` (as written in
// its #include "..."), or an empty string when it may.
std::string Violation(const std::string& file, const std::string& header) {
    const auto from = Parts(file), to = Parts(header);
    if (from.size() < 2 || to.size() < 2) return "";
    const auto fromRank = Rank(from[0]), toRank = Rank(to[0]);
    if (!fromRank || !toRank) return "";
    if (*toRank > *fromRank) return from[0] + " includes the higher layer " + to[0];
    if (from[0] == "panels" && to[0] == "panels" && from.size() > 2 && to.size() > 2 && from[1] != to[1])
        return "panel " + from[1] + " includes panel " + to[1];
    return "";
}

TEST(LayerOrderTest, RuleReadsEachCase) {
    struct Case {
        const char* file;
        const char* header;
        bool allowed;
    } cases[] = {
        {"core/GameManager.cpp", "engine/Scene.h", true},
        {"core/ui/UIManager.h", "core/Types.h", true},
        {"panels/rateus/RateUsPanel.cpp", "panels/rateus/RateUsPanel.h", true},
        {"panels/rateus/RateUsPanel.cpp", "game/hub/MainPanel.h", true},
        {"app/PanelRegistry.cpp", "panels/rateus/RateUsPanel.h", true},
        {"engine/Renderer.cpp", "core/ui/Palette.h", false},
        {"core/GameManager.cpp", "game/bingo/BingoTypes.h", false},
        {"game/hub/MainPanel.cpp", "panels/settings/SettingsPanel.h", false},
        {"panels/luckywheel/LuckyWheelPanel.cpp", "panels/doublereward/DoubleRewardPanel.h", false},
        {"panels/settings/SettingsPanel.cpp", "app/Options.h", false},
        {"tests/unit/X.cpp", "app/Options.h", true},
        {"tools/sfxgen.cpp", "engine/Audio.h", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Violation(c.file, c.header).empty(), c.allowed) << c.file << " -> " << c.header;
}

TEST(LayerOrderTest, NoIncludeRunsAgainstTheLayers) {
    const fs::path root = BINGO_SOURCE_DIR;
    std::vector<std::string> found;
    int files = 0;
    for (const char* layer : {"engine", "core", "game", "panels", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            ++files;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                const std::string header = IncludedHeader(line);
                if (header.empty()) continue;
                if (std::string why = Violation(file, header); !why.empty())
                    found.push_back(file + ":" + std::to_string(n) + ": " + why);
            }
        }
    }
    EXPECT_GT(files, 100);  // the tree was really read
    for (const std::string& f : found) ADD_FAILURE() << f;
}

}  // namespace
