// The player record as the game reads it from the store: any text must read without a
// fault, and what it reads as must come back the same after one write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameData.h"
#include "engine/Clock.h"
#include "engine/Json.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetPrinting(false), true);
    (void)quiet;
    static engine::VirtualClock clock;  // +00:00; dates read from other zones move into it
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bingo::GameData first;
    std::vector<std::string> notes;
    if (!bingo::ReadGameDataDocument(text, first, clock, notes)) return 0;
    const std::string written = engine::json::Write(first);
    bingo::GameData second;
    if (!bingo::ReadGameDataDocument(written, second, clock, notes) || !notes.empty() || !(second == first) ||
        engine::json::Write(second) != written) {
        std::fprintf(stderr, "read -> write -> read is not stable:\n%s\n", written.substr(0, 2000).c_str());
        std::abort();
    }
    return 0;
}
