// The documents the feature screens keep under their own keys, read as the game reads them:
// the first byte picks the document, the rest is its text. What reads must come back the
// same after one write.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Clock.h"
#include "engine/Json.h"
#include "panels/giveaway/GiveawayPanel.h"

namespace {

template <class R>
void RoundTrip(std::string_view text, const char* key) {
    static engine::VirtualClock clock;
    R first;
    if (!engine::json::Read(text, first, clock)) return;
    const std::string written = engine::json::Write(first);
    R second;
    if (!engine::json::Read(written, second, clock) || engine::json::Write(second) != written) {
        std::fprintf(stderr, "%s: read -> write -> read is not stable:\n%s\n", key, written.substr(0, 2000).c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 2) {
        case 0: RoundTrip<bingo::GiveawayPanel::BubblesSavableData>(text, "bubbles_data"); break;
        case 1: RoundTrip<bingo::GiveawayPanel::LuckySpinSavableData>(text, "lucky_spin_data"); break;
    }
    return 0;
}
