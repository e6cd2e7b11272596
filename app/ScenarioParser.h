// Reads a scenario file into steps, checking every step's arguments before anything runs,
// so that a malformed script stops with its line and exit code 2 instead of half-way.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Types.h"

namespace bingo {

struct ScenarioStep {
    int line = 0;
    std::string text;               // the line as written
    std::string verb;               // wait, tap, tap?, type, clock, zone, restart, expect, shot, shot?, dump, daub, back, scroll
    std::vector<std::string> args;  // words after the verb (the rest of the line for texts)
};

// Splits a scenario into steps; throws UsageError naming the line of a malformed step.
std::vector<ScenarioStep> ParseScenario(const std::string& text);

// The seed a script is played with: the number on its first "# seed: N" line, or none. A
// scenario started without --seed takes it, so it replays however it is started. Throws
// UsageError naming the line when N is not a whole number.
std::optional<uint64_t> ScenarioSeed(const std::string& text);

// "25h", "10m", "3d", "90s", "1.5s", "2" -> seconds, at most `maxSeconds`; throws UsageError
// on anything else (negative, not finite, past the bound).
double ParseDuration(const std::string& text, double maxSeconds);
// "+03:00" / "-05:30" -> minutes east of UTC, within +-14:00; throws UsageError otherwise.
int ParseZone(const std::string& text);

// "Gold", "Cash", "Level", ... -> the reward kind of that name.
std::optional<RewardID> RewardByName(const std::string& name);
// A whole 32-bit number, or none.
std::optional<int> ParseAmount(const std::string& text);

// The longest `wait` and `clock +` a scenario may ask for.
inline constexpr double kMaxWaitSeconds = 86400;                  // one day of frames
inline constexpr double kMaxClockJumpSeconds = 100 * 366 * 86400.0;  // a hundred years
inline constexpr double kMaxScrollSteps = 10000;

}  // namespace bingo
