// Command-line options shared by the window, the scenario runner and the tools.
// A wrong argument is reported as one line and exit code 2.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DataFolderLock;
}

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

// Parses the options the command accepts; `allowAds` is for `bingo run`. After "--" every
// word is positional, so a text may start with "-".
Options ParseOptions(const std::vector<std::string>& args, bool allowAds);

// Resolves the data folder of `o` (into o.cliDataDir) and holds it for this app run. Null,
// with one line written to `err` ("bingo COMMAND: ...") and `exitCode` set, when it cannot:
// 2 when another process holds it, 1 when the folder cannot be used.
std::unique_ptr<engine::DataFolderLock> HoldDataFolder(Options& o, const char* command, std::ostream& err,
                                                       int& exitCode);

// `text` fit for a one-line message: in quotes, control and non-UTF-8 bytes written as
// \xNN, cut after `maxBytes` with "..." so that a huge input cannot flood the terminal.
std::string Quoted(std::string_view text, size_t maxBytes = 80);

}  // namespace bingo
