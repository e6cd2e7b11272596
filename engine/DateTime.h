// Dates and durations as the game's local clock sees them: 100 ns ticks counted from
// 0001-01-01 00:00 local time, each date carrying the UTC offset of the zone it was read in.
#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class IClock;

// A signed duration in ticks of 100 ns.
class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
    // Fractions are rounded to the nearest tick; values beyond the tick range throw.
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromDays(double days);

    constexpr int64_t Ticks() const { return _ticks; }
    double TotalSeconds() const { return static_cast<double>(_ticks) / TicksPerSecond; }
    double TotalMinutes() const { return static_cast<double>(_ticks) / TicksPerMinute; }
    double TotalHours() const { return static_cast<double>(_ticks) / TicksPerHour; }
    double TotalDays() const { return static_cast<double>(_ticks) / TicksPerDay; }
    // Components, each carrying the sign of the span: 1 day 2 h 3 min 4.5 s has Days 1,
    // Hours 2, Minutes 3, Seconds 4, Milliseconds 500.
    int Days() const { return static_cast<int>(_ticks / TicksPerDay); }
    int Hours() const { return static_cast<int>(_ticks / TicksPerHour % 24); }
    int Minutes() const { return static_cast<int>(_ticks / TicksPerMinute % 60); }
    int Seconds() const { return static_cast<int>(_ticks / TicksPerSecond % 60); }
    int Milliseconds() const { return static_cast<int>(_ticks / TicksPerMillisecond % 1000); }

    // Custom display pattern: d..dddddddd days, h/hh hours, m/mm minutes, s/ss seconds,
    // f..fffffff fractions, \x and 'text' literals, e.g. "hh\H\:mm\M\:ss\S" -> 01H:05M:09S.
    // A negative span shows its absolute value. Any other character throws
    // std::invalid_argument, as does a specifier repeated beyond its width.
    std::string Format(std::string_view pattern) const;

    constexpr TimeSpan operator-() const { return TimeSpan(-_ticks); }
    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(_ticks + o._ticks); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(_ticks - o._ticks); }
    constexpr TimeSpan& operator+=(TimeSpan o) { _ticks += o._ticks; return *this; }
    constexpr TimeSpan& operator-=(TimeSpan o) { _ticks -= o._ticks; return *this; }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    constexpr explicit TimeSpan(int64_t ticks) : _ticks(ticks) {}
    int64_t _ticks = 0;
};

// A local date-time with the UTC offset of its zone. Differences and comparisons are
// by instant, so the same moment seen in two zones compares equal.
class DateTime {
public:
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr int MaxOffsetMinutes = 14 * 60;

    // The earliest representable date: 0001-01-01 00:00, offset 0.
    constexpr DateTime() = default;
    static constexpr DateTime MinValue() { return DateTime(); }
    // Throws std::invalid_argument for a part out of its range (month 13, 30 February, an
    // offset beyond +-14:00, a year outside 1-9999).
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int offsetMinutes = 0);
    // Local ticks and offset as they stand; out-of-range values throw std::out_of_range.
    static DateTime FromTicks(int64_t localTicks, int offsetMinutes = 0);

    int64_t Ticks() const { return _ticks; }
    int OffsetMinutes() const { return _offsetMinutes; }
    // The instant as ticks of UTC.
    int64_t UtcTicks() const { return _ticks - _offsetMinutes * TimeSpan::TicksPerMinute; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(_ticks / TimeSpan::TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(_ticks / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(_ticks / TimeSpan::TicksPerSecond % 60); }
    int DayOfYear() const;  // 1-366
    int DayOfWeek() const;  // 0 Sunday .. 6 Saturday
    // Midnight of the same local day, same offset.
    DateTime Date() const { return DateTime(_ticks - _ticks % TimeSpan::TicksPerDay, _offsetMinutes); }
    TimeSpan TimeOfDay() const { return TimeSpan::FromTicks(_ticks % TimeSpan::TicksPerDay); }

    // Results outside years 1-9999 throw std::out_of_range.
    DateTime AddTicks(int64_t ticks) const;
    DateTime AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }
    DateTime AddMinutes(double minutes) const { return Add(TimeSpan::FromMinutes(minutes)); }
    DateTime AddHours(double hours) const { return Add(TimeSpan::FromHours(hours)); }
    DateTime AddDays(double days) const { return Add(TimeSpan::FromDays(days)); }
    DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }

    // The same instant in the zone of `offsetMinutes`. Near the ends of the calendar the
    // local time is held at 0001-01-01 00:00 or 9999-12-31 23:59:59.9999999.
    DateTime ToOffset(int offsetMinutes) const;

    // "2026-12-23T08:05:09+03:00"; a fraction of the second only when non-zero, up to seven
    // digits with trailing zeros removed ("...:09.5+03:00").
    std::string ToJson() const;
    // Reads the form above (also with "Z" or without any offset). A date with an offset is
    // moved into the clock's zone; one without is taken as local time of that zone as it
    // stands. Anything else yields no value.
    static std::optional<DateTime> ParseJson(std::string_view text, const IClock& clock);

    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return AddTicks(-span.Ticks()); }
    TimeSpan operator-(const DateTime& other) const { return TimeSpan::FromTicks(UtcTicks() - other.UtcTicks()); }
    bool operator==(const DateTime& other) const { return UtcTicks() == other.UtcTicks(); }
    std::strong_ordering operator<=>(const DateTime& other) const { return UtcTicks() <=> other.UtcTicks(); }

private:
    constexpr DateTime(int64_t ticks, int offsetMinutes) : _ticks(ticks), _offsetMinutes(offsetMinutes) {}
    int64_t _ticks = 0;
    int _offsetMinutes = 0;
};

}  // namespace engine
