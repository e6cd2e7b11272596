/*
 * Checks the JSON reader and writer against exact text, using Doc, a record that mixes plain,
 * optional, list, map, date and nested members. Filled() and kFilledText are the same document as
 * a value and as text, and most tests start from one of them or from an empty Doc. A date's text
 * depends on the device's offset, so tests that check dates install a clock through
 * ScopedClockContext, while other reads are handed a clock directly. The later tests feed wrong
 * types, damaged text and very deep nesting, and expect a plain failure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Json.h"
#include "engine/Random.h"

using engine::DateTime;
using engine::VirtualClock;
namespace json = engine::json;

namespace {

// The values have gaps so that a number in the text can't be mistaken for a position: Last is
// third in the list but is written as 17.
enum class Kind : int { First = 0, Second = 2, Last = 17 };

struct Item {
    Kind Id{};
    int Value = 0;
    // The one list of members serves both directions. The string is the JSON key, and the order of
    // the calls is the order in the written text, so reordering them breaks the exact comparisons
    // below.
    template <class V>
    void Fields(V& v) {
        v("Id", Id);
        v("Value", Value);
    }
};

struct Doc {
    bool Flag = false;
    int Count = 0;
    int64_t Big = 0;
    float Ratio = 0;
    double Precise = 0;
    Kind Step{};
    std::string Name;
    // Keeps null apart from empty text: null read into Name gives "", while Note stays unset and
    // is written back as null.
    std::optional<std::string> Note;
    DateTime When;
    std::vector<Item> Items;
    // Unset is written as null, set but empty as [].
    std::optional<std::vector<int>> Maybe;
    std::vector<int> Ints;
    // JSON keys are strings, so the integer keys are written in quotes, in the map's order: -1
    // comes before 3.
    std::map<int, Item> ByIndex;
    Item Nested;
    template <class V>
    void Fields(V& v) {
        v("Flag", Flag);
        v("Count", Count);
        v("Big", Big);
        v("Ratio", Ratio);
        v("Precise", Precise);
        v("Step", Step);
        v("Name", Name);
        v("Note", Note);
        v("When", When);
        v("Items", Items);
        v("Maybe", Maybe);
        v("Ints", Ints);
        v("ByIndex", ByIndex);
        v("Nested", Nested);
    }
};

// A value for every member that differs from its default, so a member lost on the way shows up in
// the text. A new member of Doc needs a value here, its text in kFilledText and its default in the
// empty document's text.
Doc Filled() {
    Doc d;
    d.Flag = true;
    d.Count = -42;
    // Too large for 32 bits.
    d.Big = 9'000'000'000'000LL;
    // Must be written as 0.1 like the double below; widened to double first, it would come out as
    // 0.10000000149011612.
    d.Ratio = 0.1f;
    d.Precise = 0.1;
    d.Step = Kind::Second;
    d.Name = "Ann";
    d.Note = "hi";
    // The last argument is the offset in minutes, 180 for +03:00. The added half second makes the
    // text carry a fraction, 09.5.
    d.When = DateTime::FromParts(2026, 12, 23, 8, 5, 9, 180).AddSeconds(0.5);
    d.Items = {{Kind::Last, 5}, {Kind::First, 0}};
    d.Maybe = std::vector<int>{};
    d.Ints = {3, 1, 2};
    d.ByIndex = {{-1, {Kind::Second, 7}}, {3, {Kind::First, 9}}};
    d.Nested = {Kind::Last, 1};
    return d;
}

const char* kFilledText =
    R"({"Flag":true,"Count":-42,"Big":9000000000000,"Ratio":0.1,"Precise":0.1,"Step":2,"Name":"Ann","Note":"hi",)"
    R"("When":"2026-12-23T08:05:09.5+03:00","Items":[{"Id":17,"Value":5},{"Id":0,"Value":0}],"Maybe":[],)"
    R"("Ints":[3,1,2],"ByIndex":{"-1":{"Id":2,"Value":7},"3":{"Id":0,"Value":9}},"Nested":{"Id":17,"Value":1}})";

// Installs a context holding only a clock, and puts back whatever was there before.
class ScopedClockContext {
public:
    // Ctx() throws when nothing is installed, which is remembered as null. The old context has to
    // be read before SetContext replaces it. The clock is only pointed to, so it must outlive this
    // object: declare it first.
    explicit ScopedClockContext(engine::IClock* clock) {
        try {
            _previous = &engine::Ctx();
        } catch (const std::logic_error&) {
            _previous = nullptr;
        }
        _context.clock = clock;
        engine::SetContext(&_context);
    }
    ~ScopedClockContext() { engine::SetContext(_previous); }

private:
    engine::Context _context;
    engine::Context* _previous;
};

}  // namespace

TEST(Json, WritesCompactlyInDeclarationOrder) {
    VirtualClock clock(DateTime::FromParts(2026, 12, 23, 8, 0, 0, 180));  // the device is at +03:00
    ScopedClockContext context(&clock);
    EXPECT_EQ(json::Write(Filled()), kFilledText);
    // Defaults are written out too, none left out. The earliest date takes the device's offset
    // without its clock time moving.
    EXPECT_EQ(json::Write(Doc{}),
              R"({"Flag":false,"Count":0,"Big":0,"Ratio":0,"Precise":0,"Step":0,"Name":"","Note":null,)"
              R"("When":"0001-01-01T00:00:00+03:00","Items":[],"Maybe":null,"Ints":[],"ByIndex":{},)"
              R"("Nested":{"Id":0,"Value":0}})");
    // A top-level map with integer keys, as the cash-out timers are kept.
    const std::map<int, Item> timers{{0, {Kind::First, 1}}, {12, {Kind::Last, 2}}};
    const std::string text = json::Write(timers);
    EXPECT_EQ(text, R"({"0":{"Id":0,"Value":1},"12":{"Id":17,"Value":2}})");
    std::map<int, Item> back;
    ASSERT_TRUE(json::Read(text, back, VirtualClock()));
    EXPECT_EQ(back.size(), 2u);
    EXPECT_EQ(back.at(12).Id, Kind::Last);
}

TEST(Json, ReadsBackWhatItWrote) {
    VirtualClock clock(DateTime::FromParts(2026, 12, 23, 8, 0, 0, 180));
    ScopedClockContext context(&clock);
    clock.SetOffsetMinutes(180);
    Doc back;
    std::string error;
    ASSERT_TRUE(json::Read(kFilledText, back, clock, &error)) << error;
    // Comparing the rewritten text covers all members at once; the checks after it look at the
    // typed values themselves.
    EXPECT_EQ(json::Write(back), kFilledText);
    EXPECT_EQ(back.Ratio, 0.1f);
    EXPECT_EQ(back.Items[0].Id, Kind::Last);
    EXPECT_EQ(back.ByIndex.at(-1).Value, 7);
    ASSERT_TRUE(back.Maybe);
    EXPECT_TRUE(back.Maybe->empty());

    // Floats and doubles use the shortest text that reads back exactly.
    struct Case {
        double value;
        const char* text;
    } doubles[] = {{1.0 / 3, "0.3333333333333333"}, {1e300, "1e+300"}, {-0.5, "-0.5"}, {2.0, "2"}};
    for (const Case& c : doubles) {
        Doc d;
        d.Precise = c.value;
        Doc r;
        ASSERT_TRUE(json::Read(json::Write(d), r, clock));
        EXPECT_EQ(r.Precise, c.value);
        // The comma is part of the search so that a longer number can't match: "-0.5," is not
        // found in "-0.51,".
        EXPECT_NE(json::Write(d).find(std::string("\"Precise\":") + c.text + ","), std::string::npos) << c.text;
    }
    Doc f;
    f.Ratio = 16777217.0f;  // not a float: rounds to 16777216
    EXPECT_NE(json::Write(f).find("\"Ratio\":16777216,"), std::string::npos);
}

TEST(Json, MissingMembersKeepZeroValuesAndUnknownOnesAreIgnored) {
    VirtualClock clock;
    // Starts from a filled record to show that Read clears its target first: with "{}" none of the
    // old values survive.
    Doc d = Filled();
    ASSERT_TRUE(json::Read("{}", d, clock));
    EXPECT_EQ(json::Write(d), json::Write(Doc{}));
    EXPECT_EQ(d.When.Ticks(), 0);
    EXPECT_FALSE(d.Note);
    EXPECT_FALSE(d.Maybe);

    struct Case {
        const char* text;
        // Only a fragment, looked up in the full text. Among the cases, a repeated key keeps its
        // last value, and an escaped surrogate pair becomes one four-byte UTF-8 character.
        std::string written;  // the document as written back
    } cases[] = {
        {R"({"Count":5,"Extra":{"deep":[1,2,{"x":null}]},"Other":"?"})", R"("Count":5,)"},
        {R"({"Name":null,"Note":null})", R"("Name":"","Note":null,)"},
        {R"({"Items":null,"Maybe":null,"Ints":null,"ByIndex":null})", R"("Items":[],"Maybe":null,"Ints":[],"ByIndex":{},)"},
        {R"({"Maybe":[4,5]})", R"("Maybe":[4,5],)"},
        {R"({"Step":17,"Nested":{"Id":2}})", R"("Step":17,)"},
        {R"({"Nested":null})", R"("Nested":{"Id":0,"Value":0})"},
        {R"({"Nested":{"Value":3,"Unknown":1}})", R"("Nested":{"Id":0,"Value":3})"},
        {R"({"Ratio":null,"Precise":1})", R"("Ratio":0,"Precise":1,)"},
        {R"({"Count":1,"Count":2})", R"("Count":2,)"},
        {R"({"Name":"Caf\u00e9 \ud83c\udfb2"})", "\"Name\":\"Caf\xC3\xA9 \xF0\x9F\x8E\xB2\","},
    };
    for (const Case& c : cases) {
        Doc r;
        std::string error;
        ASSERT_TRUE(json::Read(c.text, r, clock, &error)) << c.text << ": " << error;
        EXPECT_NE(json::Write(r).find(c.written), std::string::npos) << c.text << " -> " << json::Write(r);
    }
    // The fragment for this input covers only Step, so the nested Id is checked here.
    Doc r;
    ASSERT_TRUE(json::Read(R"({"Step":17,"Nested":{"Id":2}})", r, clock));
    EXPECT_EQ(r.Step, Kind::Last);
    EXPECT_EQ(r.Nested.Id, Kind::Second);
}

TEST(Json, EscapesOnlyWhatJsonRequires) {
    Doc d;
    d.Name = "Say \"hi\" \\ \n\t\x01\x1f/ \xD0\x9F\xD1\x80\xD0\xB8 \xE2\x82\xAC";
    const std::string text = json::Write(d);
    EXPECT_NE(text.find(R"("Name":"Say \"hi\" \\ \n\t\u0001\u001f/ )" "\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x82\xAC\""),
              std::string::npos)
        << text;
    Doc back;
    ASSERT_TRUE(json::Read(text, back, VirtualClock()));
    EXPECT_EQ(back.Name, d.Name);

    // Bytes that are not UTF-8 (a stray continuation, a cut sequence, an overlong form, a
    // surrogate) become U+FFFD instead of making the saved document unreadable.
    d.Name = std::string("a\x80" "b\xE2\x82" "c\xC0\xAF" "d\xED\xA0\x80", 12);
    const std::string replaced = json::Write(d);
    ASSERT_TRUE(json::Read(replaced, back, VirtualClock()));
    // One U+FFFD stands for each bad byte, not for each bad sequence: 1 for the stray byte, 2 for
    // the cut one, 2 for the overlong one and 3 for the surrogate.
    EXPECT_EQ(back.Name, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD"
                         "d\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Json, WrongTypesAndBadTextFailWithTheFieldNamed) {
    VirtualClock clock;
    struct Case {
        const char* text;
        // Part of the error, which gives the path to the bad value: a list index in brackets, a
        // map key after a dot. The two range cases are just past what the members hold: 3000000000
        // is above 2147483647, and the other is 2^64 - 1.
        const char* mentions;
    } cases[] = {
        {R"({"Count":"5"})", "Count"},
        {R"({"Count":1.5})", "Count"},
        {R"({"Count":3000000000})", "Count: integer out of range"},
        {R"({"Big":18446744073709551615})", "Big: integer out of range"},
        {R"({"Flag":1})", "Flag"},
        {R"({"Name":5})", "Name"},
        {R"({"Items":{}})", "Items"},
        {R"({"Items":[{"Value":2},{"Value":true}]})", "Items[1].Value"},
        {R"({"ByIndex":{"x":{}}})", "ByIndex.x"},
        {R"({"ByIndex":{"4":{"Id":"A"}}})", "ByIndex.4.Id"},
        {R"({"When":"yesterday"})", "When: not a date"},
        {R"({"When":0})", "When"},
        {R"({"Nested":[]})", "Nested"},
        {"[]", "expected an object"},
        {"", "malformed JSON"},
        {R"({"Count":5)", "malformed JSON"},
        {R"({"Count":5} x)", "malformed JSON"},
        {"{\"Name\":\"\xFF\"}", "malformed JSON"},
    };
    for (const Case& c : cases) {
        Doc d = Filled();
        std::string error;
        EXPECT_FALSE(json::Read(c.text, d, clock, &error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " -> " << error;
        // Values read before the error are dropped as well: in the Items case the first element is
        // valid, yet the list ends up empty.
        EXPECT_EQ(json::Write(d), json::Write(Doc{})) << "a failed read leaves a fresh record";
    }
}

TEST(Json, DatesTakeTheZoneOfTheInstalledClock) {
    VirtualClock clock;
    clock.SetOffsetMinutes(120);
    ScopedClockContext context(&clock);
    Doc d;
    // With no clock passed, Read uses the installed one. 08:05:09+03:00 is 05:05:09 UTC, hence
    // 07:05:09 at +02:00. The second text has no offset, so its time is taken as already local.
    ASSERT_TRUE(json::Read(R"({"When":"2026-12-23T08:05:09+03:00"})", d));
    EXPECT_EQ(d.When.ToJson(), "2026-12-23T07:05:09+02:00");
    ASSERT_TRUE(json::Read(R"({"When":"2026-12-23T08:05:09"})", d));
    EXPECT_EQ(d.When.ToJson(), "2026-12-23T08:05:09+02:00");
}

// A zone that moves from +01:00 to +02:00 at 01:00 UTC on 2026-03-29, as Berlin does.
class SpringForwardClock : public engine::IClock {
public:
    DateTime now = DateTime::FromParts(2026, 3, 28, 12, 0, 0, 60);
    DateTime Now() const override { return now; }
    int CurrentOffsetMinutes() const override { return OffsetMinutesAt(now); }
    // The offset belongs to the instant asked about, not to now; a writer using
    // CurrentOffsetMinutes() would store tomorrow's date with +01:00.
    int OffsetMinutesAt(const DateTime& instant) const override {
        return instant >= DateTime::FromParts(2026, 3, 29, 1, 0, 0, 0) ? 120 : 60;
    }
};

TEST(Json, DatesAreStoredWithTheOffsetTheirZoneHasAtThatInstant) {
    SpringForwardClock clock;
    ScopedClockContext context(&clock);
    struct Case {
        DateTime when;
        const char* stored;
    };
    // Now is 11:00 UTC on the 28th. A day later is past the change, so 11:00 UTC is stored as
    // 13:00+02:00. Adding 13.5 hours gives 00:30 UTC on the 29th, half an hour before it, so still
    // +01:00.
    const Case cases[] = {
        {clock.now, "2026-03-28T12:00:00+01:00"},
        {clock.now.AddDays(1), "2026-03-29T13:00:00+02:00"},  // a day ahead, past the change
        {clock.now.AddHours(13).AddMinutes(30), "2026-03-29T01:30:00+01:00"},  // before it
        {DateTime::MinValue(), "0001-01-01T00:00:00+01:00"},  // the earliest date: the device's offset
    };
    for (const Case& c : cases) {
        Doc d;
        d.When = c.when;
        const std::string text = json::Write(d);
        EXPECT_NE(text.find(std::string("\"When\":\"") + c.stored + "\""), std::string::npos) << text;
        Doc back;
        ASSERT_TRUE(json::Read(text, back));
        // Midnight of year 1 at +01:00 would be an hour before the earliest date, so the reader
        // has to give back zero ticks and not shift it.
        if (c.when.Ticks() == 0)
            EXPECT_EQ(back.When.Ticks(), 0) << "still the earliest date";
        else
            EXPECT_EQ(back.When, c.when) << "the same instant comes back";
    }
}

TEST(Json, GarbageAndTruncatedDocumentsNeverCrashTheReader) {
    VirtualClock clock;
    const std::string valid = kFilledText;
    int accepted = 0;
    // Every proper prefix of the document is incomplete JSON.
    for (size_t n = 0; n < valid.size(); ++n) {
        Doc d;
        std::string error;
        EXPECT_FALSE(json::Read(std::string_view(valid).substr(0, n), d, clock, &error)) << n;
        EXPECT_FALSE(error.empty());
    }
    // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
    engine::Random rnd(77);
    // Mostly characters that mean something in JSON, plus two bytes that can't stand alone in
    // UTF-8, so edits tend to hit the parser's branches.
    const std::string alphabet = "{}[]\":,0123456789-+.eE truefalsnul\\u\x80\xFF";
    for (int round = 0; round < 3000; ++round) {
        std::string text = valid;
        const int edits = rnd.Next(1, 8);
        for (int e = 0; e < edits; ++e) {
            // Drawn again for each edit because inserting and erasing change the length. The few
            // edits can't empty a text of this size.
            const int at = rnd.Next(0, static_cast<int>(text.size()));
            const char c = alphabet[rnd.Next(0, static_cast<int>(alphabet.size()))];
            switch (rnd.Next(0, 3)) {
                case 0: text[at] = c; break;
                case 1: text.insert(text.begin() + at, c); break;
                default: text.erase(text.begin() + at); break;
            }
        }
        Doc d;
        // Either answer is fine here, since a changed letter inside a string is still valid JSON;
        // what matters is that Read returns.
        accepted += json::Read(text, d, clock) ? 1 : 0;
        // Pure noise, too.
        std::string noise(rnd.Next(0, 64), ' ');
        for (char& ch : noise) ch = alphabet[rnd.Next(0, static_cast<int>(alphabet.size()))];
        json::Read(noise, d, clock);
    }
    // Guards against a reader that accepts everything.
    EXPECT_LT(accepted, 3000);

    // Deep nesting, inside an ignored member and as the whole document.
    Doc d;
    // A reader that called itself once per bracket could run out of stack at this depth. As an
    // ignored member the nesting is valid and must be skipped; as the whole document it fails
    // because Doc needs an object.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_TRUE(json::Read("{\"Extra\":" + deep + "}", d, clock));
    EXPECT_FALSE(json::Read(deep, d, clock));
    EXPECT_FALSE(json::Read(std::string(100000, '['), d, clock));
}
