/*
 * Reads the system time and local UTC offset and turns them into DateTime values. SystemClock
 * works in ticks counted from year 1 and asks the C library for the offset in force at a given
 * second, so daylight saving follows the instant asked about.
 */
#include "engine/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {

// Ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// Converts seconds east of UTC to minutes: 19800 gives 330. A failed lookup or an offset beyond
// DateTime's limit counts as 0.
int OffsetOfUnixSeconds(std::time_t seconds) {
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return 0;
    const long offset = local.tm_gmtoff / 60;
    return offset < -DateTime::MaxOffsetMinutes || offset > DateTime::MaxOffsetMinutes ? 0 : static_cast<int>(offset);
}

}  // namespace

int IClock::OffsetMinutesAt(const DateTime&) const { return CurrentOffsetMinutes(); }

DateTime SystemClock::Now() const {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const int64_t utcTicks =
        kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
    const std::time_t seconds = static_cast<std::time_t>((utcTicks - kUnixEpochTicks) / TimeSpan::TicksPerSecond);
    const int offset = OffsetOfUnixSeconds(seconds);
    // FromTicks gets local ticks here, so the offset is added to the UTC count first.
    return DateTime::FromTicks(utcTicks + offset * TimeSpan::TicksPerMinute, offset);
}

int SystemClock::CurrentOffsetMinutes() const { return OffsetOfUnixSeconds(std::time(nullptr)); }

int SystemClock::OffsetMinutesAt(const DateTime& instant) const {
    const int64_t utcTicks = instant.UtcTicks();
    // Floor division so instants before 1970 map to the right second.
    int64_t seconds = (utcTicks - kUnixEpochTicks) / TimeSpan::TicksPerSecond;
    // One tick before 1970 divides to 0 with remainder -1, and so becomes second -1.
    if ((utcTicks - kUnixEpochTicks) % TimeSpan::TicksPerSecond < 0) --seconds;
    return OffsetOfUnixSeconds(static_cast<std::time_t>(seconds));
}

VirtualClock::VirtualClock() : VirtualClock(DateTime::FromParts(2026, 3, 2, 10, 0, 0, 0)) {}
VirtualClock::VirtualClock(DateTime start) : _now(start) {}

}  // namespace engine
