// `bingo store set|get` with any arguments (the input's NUL-separated words) on a scratch
// data folder: one answer, an exit code of 0, 1 or 2, and a value that was set reads back.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/StoreCommand.h"
#include "engine/Log.h"

namespace {

const std::string& ScratchDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/bingo-fuzz-store-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        return std::string(made);
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetPrinting(false), true);
    (void)quiet;
    std::vector<std::string> args{"set"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    args.push_back(word);
    // The folder is always the scratch one: options that name another are dropped with their value.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data-dir" || args[i] == "--file") {
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(std::min(i + 2, args.size())));
            --i;
        }
    }
    args.insert(args.end(), {"--data-dir", ScratchDir()});
    std::ostringstream out, err;
    const int code = bingo::RunStoreCommand(args, out, err);
    if (code < 0 || code > 2 || (code != 0 && err.str().empty())) {
        std::fprintf(stderr, "exit %d with message '%s'\n", code, err.str().c_str());
        std::abort();
    }
    // A plain `set KEY TEXT` that succeeded reads back as set.
    if (code == 0 && args.size() == 5 && args[1].rfind("-", 0) != 0 && args[2].rfind("-", 0) != 0) {
        std::ostringstream back, backErr;
        if (bingo::RunStoreCommand({"get", args[1], "--data-dir", ScratchDir()}, back, backErr) != 0 ||
            back.str() != args[2] + "\n") {
            std::fprintf(stderr, "set then get differ for key of %zu bytes\n", args[1].size());
            std::abort();
        }
    }
    return 0;
}
