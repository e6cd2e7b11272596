/*
 * Converts between tick counts and calendar dates, writes dates and spans as text and reads dates
 * back. A date is stored as local ticks plus an offset; year, month and day are worked out from
 * the ticks on request through CivilOf, while FromParts goes the other way through DaysFromCivil.
 * The private constructor checks nothing, so FromParts, FromTicks, AddTicks and ToOffset check or
 * clamp the ticks before calling it, which keeps them between 0 and MaxTicks. ParseJson builds on
 * these methods and asks the clock for the zone's offset; ToJson needs no clock.
 */
#include "engine/DateTime.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/Clock.h"

namespace engine {
namespace {

// Days between 1970-01-01 and 0001-01-01 in the proleptic Gregorian calendar.
constexpr int64_t kDaysFromYearOneToUnixEpoch = 719162;

// Howard Hinnant's civil calendar conversions, counted from 1970-01-01.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from 1 March, which puts the leap day last, so January and February belong
    // to the year before. 1970-01-01 becomes year 1969: era 4, year 369 of the era, day 306 of
    // that year; 584388 + 135080 - 719468 gives 0.
    y -= m <= 2;
    // Rounds down for negative years too, where plain division would round towards zero.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

// Undoes DaysFromCivil step by step. Day 0 shifts to 719468, which is day 135080 of era 4, then
// day 306 of year 369; that gives mp 10, so January, and the year goes up by one to 1970.
Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365: 135080 - 92 + 3 is 134991, which gives year
    // 369.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, as it indexes the table unchecked.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Stored ticks are not negative, so the division simply drops the time of day and leaves whole
// days since 0001-01-01.
Civil CivilOf(int64_t ticks) { return CivilFromDays(ticks / TimeSpan::TicksPerDay - kDaysFromYearOneToUnixEpoch); }

// Shared by the From methods: 1.5 with TicksPerSecond gives 15,000,000 ticks. The range test is a
// negated condition so that NaN, which fails both comparisons, throws as well.
TimeSpan SpanFrom(double value, int64_t unit) {
    const double ticks = std::round(value * static_cast<double>(unit));
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!(ticks > -9.223372036854775808e18 && ticks < 9.223372036854775808e18))
        throw std::out_of_range("time span out of range");
    return TimeSpan::FromTicks(static_cast<int64_t>(ticks));
}

// The width is a minimum: 5 at width 2 gives "05", while 123 at width 2 stays "123".
void AppendPadded(std::string& out, int64_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
    out += digits;
}

bool IsValidOffset(int offsetMinutes) {
    return offsetMinutes >= -DateTime::MaxOffsetMinutes && offsetMinutes <= DateTime::MaxOffsetMinutes;
}

// Reads exactly `count` decimal digits at `pos`.
bool ReadDigits(std::string_view text, size_t& pos, int count, int& value) {
    // On failure pos stays where it was, though value may already hold some of the digits.
    if (pos + count > text.size()) return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) { return SpanFrom(seconds, TicksPerSecond); }
TimeSpan TimeSpan::FromMinutes(double minutes) { return SpanFrom(minutes, TicksPerMinute); }
TimeSpan TimeSpan::FromHours(double hours) { return SpanFrom(hours, TicksPerHour); }
TimeSpan TimeSpan::FromDays(double days) { return SpanFrom(days, TicksPerDay); }

// Splits the span into days and the remainder below each larger unit, then walks the pattern one
// run of equal characters at a time. A span of 26 hours has days 1 and hours 2, so "hh" alone
// shows "02".
std::string TimeSpan::Format(std::string_view pattern) const {
    // The magnitude, kept unsigned so the most negative span formats too.
    const uint64_t abs = _ticks < 0 ? 0 - static_cast<uint64_t>(_ticks) : static_cast<uint64_t>(_ticks);
    const auto days = static_cast<int64_t>(abs / TicksPerDay);
    const auto hours = static_cast<int64_t>(abs / TicksPerHour % 24);
    const auto minutes = static_cast<int64_t>(abs / TicksPerMinute % 60);
    const auto seconds = static_cast<int64_t>(abs / TicksPerSecond % 60);
    const auto fraction = static_cast<int64_t>(abs % TicksPerSecond);

    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        // Throws on each call, so the cases below need no exit of their own after it.
        auto bad = [&](const char* why) {
            throw std::invalid_argument(std::string("time span pattern \"") + std::string(pattern) + "\": " + why);
        };
        switch (c) {
            case 'd':
                if (run > 8) bad("too many 'd'");
                AppendPadded(out, days, static_cast<int>(run));
                i += run;
                break;
            case 'h':
            case 'm':
            case 's': {
                if (run > 2) bad("a specifier is repeated beyond its width");
                const int64_t v = c == 'h' ? hours : c == 'm' ? minutes : seconds;
                AppendPadded(out, v, static_cast<int>(run));
                i += run;
                break;
            }
            case 'f': {
                if (run > 7) bad("too many 'f'");
                int64_t v = fraction;
                // Cuts digits off rather than rounding: with "ff", 0.5678 s is 5,678,000 ticks,
                // divided by ten five times to give 56.
                for (size_t k = run; k < 7; ++k) v /= 10;
                AppendPadded(out, v, static_cast<int>(run));
                i += run;
                break;
            }
            // Takes just the next character, whatever the run length, so two backslashes print
            // one.
            case '\\':
                if (i + 1 >= pattern.size()) bad("a backslash ends the pattern");
                out += pattern[i + 1];
                i += 2;
                break;
            case '\'':
            case '"': {
                // Searches for the same quote mark, so the other kind can stand inside as text.
                const size_t close = pattern.find(c, i + 1);
                if (close == std::string_view::npos) bad("an unclosed quoted literal");
                out.append(pattern.substr(i + 1, close - i - 1));
                i = close + 1;
                break;
            }
            default:
                bad("a character that must be escaped");
        }
    }
    return out;
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int offsetMinutes) {
    // The order matters: the month is tested before DaysInMonth uses it.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || !IsValidOffset(offsetMinutes))
        throw std::invalid_argument("date part out of range");
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                         kDaysFromYearOneToUnixEpoch;
    const int64_t ticks = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
                          minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond;
    return DateTime(ticks, offsetMinutes);
}

DateTime DateTime::FromTicks(int64_t localTicks, int offsetMinutes) {
    if (localTicks < 0 || localTicks > MaxTicks) throw std::out_of_range("date ticks out of range");
    if (!IsValidOffset(offsetMinutes)) throw std::out_of_range("time zone offset out of range");
    return DateTime(localTicks, offsetMinutes);
}

int DateTime::Year() const { return CivilOf(_ticks).year; }
int DateTime::Month() const { return CivilOf(_ticks).month; }
int DateTime::Day() const { return CivilOf(_ticks).day; }

// Counts days from 1 January of the same year, plus one: 2 March 2026 is 31 + 28 + 2 = 61.
int DateTime::DayOfYear() const {
    const Civil c = CivilOf(_ticks);
    const int64_t jan1 = DaysFromCivil(c.year, 1, 1) + kDaysFromYearOneToUnixEpoch;
    return static_cast<int>(_ticks / TimeSpan::TicksPerDay - jan1) + 1;
}

int DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<int>((_ticks / TimeSpan::TicksPerDay + 1) % 7);
}

// The offset is carried over as it is, even if a daylight-saving change lies between, so the local
// reading moves by exactly the given ticks.
DateTime DateTime::AddTicks(int64_t ticks) const {
    // Both terms lie within [-2^63, 2^63): compare before adding so nothing overflows.
    if ((ticks > 0 && ticks > MaxTicks - _ticks) || (ticks < 0 && ticks < -_ticks))
        throw std::out_of_range("date out of range");
    return DateTime(_ticks + ticks, _offsetMinutes);
}

DateTime DateTime::ToOffset(int offsetMinutes) const {
    if (!IsValidOffset(offsetMinutes)) throw std::invalid_argument("time zone offset out of range");
    // 10:00 at +00:00 moved to 180 minutes reads 13:00. The sum can fall outside the calendar by
    // some hours, hence the clamping; a clamped date no longer names the same instant.
    int64_t local = UtcTicks() + offsetMinutes * TimeSpan::TicksPerMinute;
    if (local < 0) local = 0;
    if (local > MaxTicks) local = MaxTicks;
    return DateTime(local, offsetMinutes);
}

std::string DateTime::ToJson() const {
    const Civil c = CivilOf(_ticks);
    std::string out;
    // The longest form: 19 characters of date and time, 8 of fraction, 6 of offset.
    out.reserve(33);
    AppendPadded(out, c.year, 4);
    out += '-';
    AppendPadded(out, c.month, 2);
    out += '-';
    AppendPadded(out, c.day, 2);
    out += 'T';
    AppendPadded(out, Hour(), 2);
    out += ':';
    AppendPadded(out, Minute(), 2);
    out += ':';
    AppendPadded(out, Second(), 2);
    int64_t fraction = _ticks % TimeSpan::TicksPerSecond;
    if (fraction != 0) {
        int width = 7;
        // Ends only because the fraction is not zero. 0.05 s is 500,000 ticks: five zeros go,
        // leaving 5 at width 2, written as ".05".
        while (fraction % 10 == 0) {
            fraction /= 10;
            --width;
        }
        out += '.';
        AppendPadded(out, fraction, width);
    }
    // The sign is written apart from the digits: -90 must give "-01:30", but dividing the negative
    // value would put a minus in both parts.
    const int offset = _offsetMinutes < 0 ? -_offsetMinutes : _offsetMinutes;
    out += _offsetMinutes < 0 ? '-' : '+';
    AppendPadded(out, offset / 60, 2);
    out += ':';
    AppendPadded(out, offset % 60, 2);
    return out;
}

std::optional<DateTime> DateTime::ParseJson(std::string_view text, const IClock& clock) {
    size_t pos = 0;
    int year, month, day, hour, minute, second;
    if (!ReadDigits(text, pos, 4, year) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, month) ||
        !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, day) || !Expect(text, pos, 'T') ||
        !ReadDigits(text, pos, 2, hour) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, minute) ||
        !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, second))
        return std::nullopt;
    // Checked before FromParts, which would throw on a bad part instead of yielding no value. The
    // time parts need no lower bound, since ReadDigits accepts no sign.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;

    int64_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (digits < 7) fraction = fraction * 10 + (text[pos] - '0');  // finer digits are dropped
            ++digits;
            ++pos;
        }
        if (digits == 0) return std::nullopt;
        // Scales the digits up to ticks: ".5" reads as 5, and six steps make it 5,000,000.
        for (int k = digits; k < 7; ++k) fraction *= 10;
    }

    // Offset 0 is provisional, as only the local ticks are used below. The fraction is under one
    // second, so AddTicks cannot pass MaxTicks.
    const DateTime local = FromParts(year, month, day, hour, minute, second, 0).AddTicks(fraction);
    if (pos == text.size()) {
        // No offset: the wall-clock time stands, with the offset the device's zone has then.
        const int guess = clock.CurrentOffsetMinutes();
        // The clock wants an instant, but the instant depends on the offset being sought, so the
        // current offset serves as a first guess.
        return DateTime(local._ticks, clock.OffsetMinutesAt(DateTime(local._ticks, guess)));
    }

    int offset = 0;
    if (text[pos] == 'Z') {
        ++pos;
    } else if (text[pos] == '+' || text[pos] == '-') {
        const bool negative = text[pos] == '-';
        ++pos;
        int oh, om;
        if (!ReadDigits(text, pos, 2, oh) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, om) || om > 59)
            return std::nullopt;
        offset = (oh * 60 + om) * (negative ? -1 : 1);
        // Two digits allow up to 99 hours, so the limit of 14 hours has to be tested here.
        if (!IsValidOffset(offset)) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;

    // The earliest date stays the earliest date, in the clock's zone.
    if (local._ticks == 0) return DateTime(0, clock.CurrentOffsetMinutes());
    // The clock is asked for its offset at the date's own instant rather than now, so a summer
    // date read in winter can get the summer offset.
    const DateTime stored(local._ticks, offset);
    const DateTime utc = stored.ToOffset(0);
    return stored.ToOffset(clock.OffsetMinutesAt(utc));
}

}  // namespace engine
