/*
 * Turns the text of a scenario into checked steps and holds the small parsers for durations,
 * zones, amounts and reward names. ParseScenario goes line by line, takes the first word as the
 * verb and tests the arguments that verb needs, throwing UsageError at the first bad line. It
 * keeps the arguments as text: the runner calls ParseDuration, ParseZone, RewardByName and
 * ParseAmount again when a step is played, and leans on this check having passed. ScenarioSeed
 * reads the same text in a pass of its own, because to ParseScenario the seed line is just a
 * comment.
 */
#include "app/ScenarioParser.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "app/Options.h"
#include "engine/Clock.h"
#include "engine/DateTime.h"

namespace bingo {
namespace {

// Carriage returns count as blanks, so a script with CRLF line ends parses like any other. A
// string of blanks gives an empty one.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Tries the values from 0 to kRewardIDCount - 1 in turn, so only kinds inside that range can be
// found. The match is exact, case included.
std::optional<RewardID> RewardByName(const std::string& name) {
    for (int i = 0; i < kRewardIDCount; ++i)
        if (ToString(static_cast<RewardID>(i)) == name) return static_cast<RewardID>(i);
    return std::nullopt;
}

// The whole text must be used up: "12x" stops at the x and is refused, as are "+5", a leading
// blank and a number too large for int. "-5" is accepted.
std::optional<int> ParseAmount(const std::string& text) {
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

// Without a unit letter the number is in seconds. "1.5h" splits into "1.5" and a factor of 3600
// and gives 5400.
double ParseDuration(const std::string& text, double maxSeconds) {
    if (text.empty()) throw UsageError("empty duration");
    const char unit = text.back();
    double mul = 1;
    std::string num = text;
    if (unit == 's' || unit == 'm' || unit == 'h' || unit == 'd') {
        mul = unit == 's' ? 1 : unit == 'm' ? 60 : unit == 'h' ? 3600 : 86400;
        num = text.substr(0, text.size() - 1);
    }
    // Plain decimals only: from_chars would also take "nan", "inf" and exponents.
    const bool plain = !num.empty() && num.find_first_not_of("0123456789.") == std::string::npos;
    double v = 0;
    auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
    if (!plain || ec != std::errc() || p != num.data() + num.size() || !std::isfinite(v) || v < 0)
        throw UsageError("bad duration " + Quoted(text));
    // The bound is tested after the unit is applied: "2d" is 172800 s and is refused where the
    // limit is 86400.
    const double seconds = v * mul;
    if (seconds > maxSeconds)
        throw UsageError("duration " + Quoted(text) + " is longer than " + std::to_string(static_cast<long long>(maxSeconds)) + " s");
    return seconds;
}

int ParseZone(const std::string& text) {
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':' || !IsDigit(text[1]) ||
        !IsDigit(text[2]) || !IsDigit(text[4]) || !IsDigit(text[5]))
        throw UsageError("zone must look like +HH:MM, got " + Quoted(text));
    const int h = (text[1] - '0') * 10 + (text[2] - '0');
    const int m = (text[4] - '0') * 10 + (text[5] - '0');
    if (h > 14 || m > 59 || (h == 14 && m > 0)) throw UsageError("zone beyond +-14:00: " + Quoted(text));
    // The sign covers hours and minutes together: "-05:30" is -(5 * 60 + 30) = -330.
    return (text[0] == '-' ? -1 : 1) * (h * 60 + m);
}

std::optional<uint64_t> ScenarioSeed(const std::string& text) {
    static constexpr std::string_view kHeader = "# seed:";
    std::istringstream in(text);
    std::string raw;
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        // The header is compared with the untrimmed line, so an indented one is skipped, and the
        // first line that matches decides.
        if (raw.compare(0, kHeader.size(), kHeader) != 0) continue;
        const std::string value = Trim(raw.substr(kHeader.size()));
        uint64_t seed = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
        if (value.empty() || ec != std::errc() || p != value.data() + value.size())
            throw UsageError("line " + std::to_string(lineNo) + ": the seed must be a whole number: " + Quoted(Trim(raw)));
        return seed;
    }
    return std::nullopt;
}

std::vector<ScenarioStep> ParseScenario(const std::string& text) {
    std::vector<ScenarioStep> steps;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        ScenarioStep s;
        s.line = lineNo;
        s.text = line;
        std::istringstream words(line);
        words >> s.verb;
        // Takes whatever the stream has left after the words already read, so it must come after
        // them, and a second call gives an empty string.
        auto rest = [&]() {
            std::string r;
            std::getline(words, r);
            return Trim(r);
        };
        // The line is shown quoted and cut: a script may be any file, even a binary one.
        auto fail = [&](const std::string& why) {
            throw UsageError("line " + std::to_string(lineNo) + ": " + why + ": " + Quoted(line));
        };
        if (s.verb == "wait" || s.verb == "tap" || s.verb == "tap?" || s.verb == "clock" || s.verb == "zone" ||
            s.verb == "shot" || s.verb == "dump") {
            std::string a = rest();
            if (a.empty()) fail("missing argument");
            s.args.push_back(a);
            // The results are thrown away, since the step keeps its text; the catch below adds the
            // line to the message.
            try {
                if (s.verb == "wait") ParseDuration(a, kMaxWaitSeconds);
                if (s.verb == "zone") ParseZone(a);
                if (s.verb == "clock") {
                    if (a[0] == '+') ParseDuration(a.substr(1), kMaxClockJumpSeconds);
                    else if (!engine::DateTime::ParseJson(a, engine::VirtualClock()))
                        throw UsageError("not an ISO date " + Quoted(a));
                }
            } catch (const UsageError& e) {
                fail(e.what());
            }
        } else if (s.verb == "shot?") {
            std::string path, file;
            words >> path >> file;
            if (path.empty() || file.empty() || !rest().empty()) fail("shot? needs a path and a file");
            s.args = {path, file};
        } else if (s.verb == "scroll") {
            std::string path, amount;
            words >> path >> amount;
            if (path.empty() || amount.empty() || !rest().empty()) fail("scroll needs a path and a number of steps");
            char* end = nullptr;
            const double steps = std::strtod(amount.c_str(), &end);
            // strtod reads as far as it can: end still at the start means no number, and end short
            // of the terminator means trailing text such as "3x".
            if (end == amount.c_str() || *end != '\0' || !std::isfinite(steps) || std::fabs(steps) > kMaxScrollSteps)
                fail("scroll steps must be a number within +-" + std::to_string(static_cast<int>(kMaxScrollSteps)));
            s.args = {path, amount};
        } else if (s.verb == "type") {
            std::string path;
            words >> path;
            std::string t = rest();
            if (path.empty()) fail("missing path");
            s.args = {path, t};
        } else if (s.verb == "expect") {
            std::string path, what;
            words >> path >> what;
            if (path.empty() || what.empty()) fail("expect needs a path and a condition");
            // An empty expected text is allowed, and means a node whose text is empty.
            if (what == "text") s.args = {path, what, rest()};
            else if (what == "active" || what == "inactive" || what == "interactable" || what == "not-interactable")
                s.args = {path, what};
            else fail("unknown condition " + Quoted(what));
        } else if (s.verb == "give") {
            std::string kind, amount;
            words >> kind >> amount;
            if (kind.empty() || amount.empty() || !rest().empty()) fail("give needs a reward kind and an amount");
            // The runner dereferences both lookups without a test, so they must succeed here.
            if (!RewardByName(kind)) fail("unknown reward kind " + Quoted(kind));
            if (!ParseAmount(amount)) fail("not a whole number: " + Quoted(amount));
            s.args = {kind, amount};
        } else if (s.verb == "restart" || s.verb == "daub" || s.verb == "back") {
            if (!rest().empty()) fail("takes no argument");
        } else {
            fail("unknown step " + Quoted(s.verb, 40));
        }
        steps.push_back(std::move(s));
    }
    return steps;
}

}  // namespace bingo
