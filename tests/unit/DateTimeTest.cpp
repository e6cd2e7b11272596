/*
 * Checks the engine's date, time-span and clock types as one chain: text is parsed against a
 * clock, which supplies the zone, and the resulting date is compared by instant and written back
 * as JSON text. Expected values are mostly exact strings, so a change in format, rounding or zone
 * handling shows up at once. Most tests use a clock they set by hand; the last one reads the real
 * clock and depends on the process time zone, which it replaces for its own duration.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <time.h>

#include "engine/Clock.h"
#include "engine/DateTime.h"

using engine::DateTime;
using engine::SystemClock;
using engine::TimeSpan;
using engine::VirtualClock;

namespace {

// The offset is in minutes east of UTC and the other parts are wall-clock time at that offset:
// hour 8 with 180 means 08:00+03:00, which is 05:00 UTC.
DateTime At(int y, int mo, int d, int h, int mi, int s, int offset) { return DateTime::FromParts(y, mo, d, h, mi, s, offset); }

// Switches the process time zone for one test and restores it afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid once the variable changes.
        if (const char* old = std::getenv("TZ")) _old = old;
        setenv("TZ", tz, 1);
        // Makes the C library reread TZ; the destructor needs the same call after it puts the
        // variable back.
        tzset();
    }
    ~ScopedTimeZone() {
        // A variable that was absent is removed again, since an empty TZ is not the same as an
        // unset one.
        if (_old) setenv("TZ", _old->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> _old;
};

}  // namespace

// A tick is 100 ns, so a second has 10,000,000. The fraction loses its trailing zeros: 1,234,500
// ticks is 0.1234500 s and prints as .12345.
TEST(DateTime, WritesTheIsoFormWithFractionOnlyWhenPresent) {
    struct Case {
        DateTime date;
        const char* json;
    } cases[] = {
        {At(2026, 12, 23, 8, 5, 9, 180), "2026-12-23T08:05:09+03:00"},
        {At(2026, 12, 23, 8, 5, 9, 180).AddSeconds(0.5), "2026-12-23T08:05:09.5+03:00"},
        {At(2026, 1, 2, 3, 4, 5, 0).AddTicks(1), "2026-01-02T03:04:05.0000001+00:00"},
        {At(2026, 1, 2, 3, 4, 5, 0).AddTicks(1'234'500), "2026-01-02T03:04:05.12345+00:00"},
        {At(1999, 7, 31, 23, 59, 59, -330), "1999-07-31T23:59:59-05:30"},
        {DateTime::MinValue(), "0001-01-01T00:00:00+00:00"},
        {DateTime::FromTicks(DateTime::MaxTicks, 840), "9999-12-31T23:59:59.9999999+14:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.date.ToJson(), c.json);
}

TEST(DateTime, ReadingMovesOffsetDatesIntoTheDeviceZone) {
    VirtualClock clock;
    clock.SetOffsetMinutes(-300);

    // Saved at +03:00, read after the device moved to -05:00: same instant, new zone.
    const DateTime saved = At(2026, 12, 23, 8, 5, 9, 180).AddSeconds(0.5);
    const auto read = DateTime::ParseJson(saved.ToJson(), clock);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, saved);
    // 08:05:09.5 at +03:00 is 05:05:09.5 UTC, hence 00:05:09.5 at -05:00.
    EXPECT_EQ(read->OffsetMinutes(), -300);
    EXPECT_EQ(read->ToJson(), "2026-12-23T00:05:09.5-05:00");

    const auto utc = DateTime::ParseJson("2026-12-23T05:05:09Z", clock);
    ASSERT_TRUE(utc);
    EXPECT_EQ(utc->ToJson(), "2026-12-23T00:05:09-05:00");

    // Without an offset the wall-clock time is kept and takes the device's zone.
    const auto local = DateTime::ParseJson("2026-12-23T08:05:09", clock);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->ToJson(), "2026-12-23T08:05:09-05:00");

    // Near the start of the calendar a move westward holds at the earliest date.
    const auto earliest = DateTime::ParseJson("0001-01-01T00:00:00+00:00", clock);
    ASSERT_TRUE(earliest);
    // Five hours before the first midnight would be a negative tick count, so parsing stops at 0
    // instead of failing.
    EXPECT_EQ(earliest->Ticks(), 0);
}

// Each text breaks the format or a range: a missing part, a day that does not exist, an unpadded
// month, hour 24, an offset without minutes or beyond 14 hours, a dot with no digits, trailing
// characters.
TEST(DateTime, RejectsMalformedText) {
    VirtualClock clock;
    for (const char* bad : {"", "2026", "2026-02-30T00:00:00+00:00", "2026-1-02T03:04:05+00:00",
                            "2026-12-23T24:00:00Z", "2026-12-23T08:60:00Z", "2026-12-23T08:05:09+03",
                            "2026-12-23T08:05:09+15:00", "2026-12-23 08:05:09", "2026-12-23T08:05:09+03:00x",
                            "2026-12-23T08:05:09.+03:00", "0000-01-01T00:00:00Z", "2026-12-23T08:05:09 "}) {
        EXPECT_FALSE(DateTime::ParseJson(bad, clock)) << '"' << bad << '"';
    }
    // Digits beyond the seventh are finer than a tick and dropped.
    const auto fine = DateTime::ParseJson("2026-12-23T08:05:09.123456789+00:00", clock);
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->ToJson(), "2026-12-23T08:05:09.1234567+00:00");
}

// Weekdays count from Monday as 1 to Saturday as 6 in these rows. The dates sit around leap days:
// March 1 is day 60 in 2023 but 61 in 2024, and 1900 has only 365 days.
TEST(DateTime, CalendarPartsMatchTheGregorianCalendar) {
    struct Case {
        int y, m, d, dayOfYear, dayOfWeek;
    } cases[] = {
        {1, 1, 1, 1, 1},          {2000, 1, 1, 1, 6},     {2000, 2, 29, 60, 2}, {2023, 3, 1, 60, 3},
        {2024, 3, 1, 61, 5},      {2024, 12, 31, 366, 2}, {2026, 3, 2, 61, 1},  {1900, 12, 31, 365, 1},
        {9999, 12, 31, 365, 5},
    };
    for (const Case& c : cases) {
        const DateTime d = At(c.y, c.m, c.d, 13, 14, 15, 0);
        EXPECT_EQ(d.Year(), c.y);
        EXPECT_EQ(d.Month(), c.m);
        EXPECT_EQ(d.Day(), c.d);
        EXPECT_EQ(d.DayOfYear(), c.dayOfYear) << c.y << '-' << c.m << '-' << c.d;
        EXPECT_EQ(d.DayOfWeek(), c.dayOfWeek) << c.y << '-' << c.m << '-' << c.d;
        EXPECT_EQ(d.Hour(), 13);
        EXPECT_EQ(d.Minute(), 14);
        EXPECT_EQ(d.Second(), 15);
        // Skips the ten characters of the date, leaving midnight and the unchanged offset.
        EXPECT_EQ(d.Date().ToJson().substr(10), "T00:00:00+00:00");
    }
    // Every day of four years, one after another, reads back as the date that was built.
    DateTime day = At(2023, 1, 1, 0, 0, 0, 0);
    // 1,464 steps run from 2023-01-01 to 2027-01-03, crossing the leap day of 2024.
    for (int i = 0; i < 4 * 366; ++i, day = day.AddDays(1)) {
        ASSERT_EQ(At(day.Year(), day.Month(), day.Day(), 0, 0, 0, 0).Ticks(), day.Ticks());
    }
    // 1900 divides by 100 but not by 400, so it has no February 29.
    EXPECT_THROW(At(1900, 2, 29, 0, 0, 0, 0), std::invalid_argument);
    EXPECT_THROW(At(2026, 13, 1, 0, 0, 0, 0), std::invalid_argument);
    EXPECT_THROW(At(2026, 1, 1, 0, 0, 0, 15 * 60), std::invalid_argument);
}

TEST(DateTime, ArithmeticAndComparisonAreByInstant) {
    const DateTime moscow = At(2026, 6, 1, 12, 0, 0, 180);
    const DateTime london = At(2026, 6, 1, 9, 0, 0, 0);
    EXPECT_EQ(moscow, london);
    EXPECT_EQ((moscow - london).Ticks(), 0);
    EXPECT_LT(london, moscow.AddTicks(1));
    // Midnight at -01:00 is 01:00 UTC on June 2, 16 hours after 09:00 UTC on June 1.
    EXPECT_EQ((At(2026, 6, 2, 0, 0, 0, -60) - london).TotalHours(), 16.0);
    EXPECT_EQ(moscow.ToOffset(0).ToJson(), "2026-06-01T09:00:00+00:00");

    const DateTime next = moscow.AddHours(10).AddDays(1);
    EXPECT_EQ(next.ToJson(), "2026-06-02T22:00:00+03:00");
    EXPECT_EQ((next - moscow), TimeSpan::FromHours(34));
    EXPECT_EQ(moscow + TimeSpan::FromMinutes(90), At(2026, 6, 1, 13, 30, 0, 180));
    // Arithmetic past either end of the calendar throws, unlike parsing, which holds at the
    // earliest date.
    EXPECT_THROW(DateTime::MinValue().AddTicks(-1), std::out_of_range);
    EXPECT_THROW(DateTime::FromTicks(DateTime::MaxTicks).AddTicks(1), std::out_of_range);
}

TEST(TimeSpan, FormatsTheCountdownPatterns) {
    const TimeSpan span = TimeSpan::FromDays(2) + TimeSpan::FromHours(3) + TimeSpan::FromMinutes(4) +
                          TimeSpan::FromSeconds(5.25);
    struct Case {
        TimeSpan span;
        const char* pattern;
        const char* text;
    } cases[] = {
        {span, R"(hh\:mm\:ss)", "03:04:05"},
        {span, R"(hh\H\:mm\M\:ss\S)", "03H:04M:05S"},
        {span, R"(dd\D\:hh\H\:mm\:ss\S)", "02D:03H:04:05S"},
        {span, R"(dd\D\:hh\H\:mm\M\:ss\S)", "02D:03H:04M:05S"},
        {-span, R"(dd\D\:hh\H\:mm\M\:ss\S)", "02D:03H:04M:05S"},
        {TimeSpan::FromDays(123), R"(d\D)", "123D"},
        {TimeSpan::FromMinutes(9), R"(m' min 's)", "9 min 0"},
        {span, R"(ss\.ff)", "05.25"},
        {TimeSpan(), R"(hh\:mm\:ss)", "00:00:00"},
    };
    // A doubled letter pads to two digits and a single one does not; a backslash or quotes make
    // text literal. Hours are the part left after whole days, 3 rather than 51, and a negative
    // span prints without its sign.
    for (const Case& c : cases) EXPECT_EQ(c.span.Format(c.pattern), c.text) << c.pattern;
    // Rejected here are an unescaped colon, a run of three h, an unknown letter, a backslash with
    // nothing after it and an unclosed quote.
    for (const char* bad : {"hh:mm", "hhh", "x", R"(ss\)", "'open"})
        EXPECT_THROW(span.Format(bad), std::invalid_argument) << bad;
    EXPECT_EQ(span.Days(), 2);
    EXPECT_EQ(span.Hours(), 3);
    EXPECT_EQ(span.Milliseconds(), 250);
    // The parts keep the sign that Format drops.
    EXPECT_EQ((-span).Minutes(), -4);
}

TEST(Clock, VirtualClockMovesOnlyWhenTold) {
    VirtualClock clock;
    EXPECT_EQ(clock.Now().ToJson(), "2026-03-02T10:00:00+00:00");
    clock.Advance(TimeSpan::FromHours(25));
    EXPECT_EQ(clock.Now().ToJson(), "2026-03-03T11:00:00+00:00");
    const DateTime before = clock.Now();
    clock.SetOffsetMinutes(540);
    // Changing the offset leaves the instant alone: 11:00 UTC is merely shown as 20:00 at +09:00.
    EXPECT_EQ(clock.Now(), before);
    EXPECT_EQ(clock.CurrentOffsetMinutes(), 540);
    EXPECT_EQ(clock.Now().ToJson(), "2026-03-03T20:00:00+09:00");
    clock.Set(At(2030, 1, 1, 0, 0, 0, -120));
    // Set also takes over the zone of the date it is given.
    EXPECT_EQ(clock.CurrentOffsetMinutes(), -120);
}

TEST(Clock, SystemClockFollowsTheZoneIncludingDaylightSaving) {
    // A rule-based zone needs no time-zone database: UTC-5, UTC-4 in summer.
    ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    SystemClock clock;
    // POSIX zone strings count hours west of UTC as positive, so the 5 in the rule gives -300
    // here.
    EXPECT_EQ(clock.OffsetMinutesAt(At(2026, 1, 15, 12, 0, 0, 0)), -300);
    EXPECT_EQ(clock.OffsetMinutesAt(At(2026, 7, 15, 12, 0, 0, 0)), -240);
    const DateTime now = clock.Now();
    EXPECT_EQ(now.OffsetMinutes(), clock.OffsetMinutesAt(now));
    EXPECT_GE(now.Year(), 2024);

    // A winter date read in summer keeps its instant and takes the winter offset.
    const auto read = DateTime::ParseJson("2026-01-15T12:00:00+00:00", clock);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ToJson(), "2026-01-15T07:00:00-05:00");
    const auto local = DateTime::ParseJson("2026-07-15T12:00:00", clock);
    ASSERT_TRUE(local);
    // Text without an offset gets the one in force on its own date, so July yields -04:00 and
    // January -05:00 whenever the test runs.
    EXPECT_EQ(local->ToJson(), "2026-07-15T12:00:00-04:00");
    EXPECT_EQ(DateTime::ParseJson("2026-01-15T12:00:00", clock)->ToJson(), "2026-01-15T12:00:00-05:00");
}
