// Command-line options shared by the window, the scenario runner and the tools.
// A wrong argument is reported as one line and exit code 2.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace bingo {

struct Options {
    std::string dataDir;  // resolved data folder (empty until resolved)
    std::string cliDataDir;
    std::string locale;   // empty: the device locale
    std::optional<uint64_t> seed;
    std::string ads = "fill";
    bool help = false;
    std::vector<std::string> positional;  // what is left after the options
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses the options the command accepts; `allowAds` is for `bingo run`.
Options ParseOptions(const std::vector<std::string>& args, bool allowAds);

}  // namespace bingo
