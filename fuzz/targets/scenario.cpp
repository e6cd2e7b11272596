// The scenario reader: any file is either steps whose arguments all hold, or one
// UsageError naming the line; never a fault, a hang or an unbounded message.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Options.h"
#include "app/ScenarioParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        for (const bingo::ScenarioStep& step : bingo::ParseScenario(text)) {
            // What the runner does with the arguments later must not fail at run time.
            if (step.verb == "wait") bingo::ParseDuration(step.args.at(0), bingo::kMaxWaitSeconds);
            if (step.verb == "zone") bingo::ParseZone(step.args.at(0));
            if (step.verb == "clock" && step.args.at(0)[0] == '+')
                bingo::ParseDuration(step.args.at(0).substr(1), bingo::kMaxClockJumpSeconds);
        }
    } catch (const bingo::UsageError& e) {
        const std::string message = e.what();
        if (message.size() > 400 || message.find('\n') != std::string::npos) {
            std::fprintf(stderr, "unbounded or multi-line message of %zu bytes\n", message.size());
            std::abort();
        }
    }
    return 0;
}
