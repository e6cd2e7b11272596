/*
 * Checks how texts are looked up, formatted and chosen by locale, and how a label follows them on
 * screen. The fixture loads small English and Russian tables and publishes them through the global
 * context, where a LocalizedText, created with just a key, can reach them. The component then
 * rewrites the Text on its node whenever a variable, its key or the locale changes. Problems are
 * reported through the log and not by exceptions in most of these paths, so tests capture the log
 * and count its lines. Two tests near the end read string tables from disk, the shipped ones and a
 * temporary set.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "engine/Context.h"
#include "engine/Localization.h"
#include "engine/LocalizedText.h"
#include "engine/Log.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

// Russian groups digits with this no-break space, which looks like an ordinary space in a failure
// message but does not compare equal to one.
constexpr const char* kNbsp = "\u00a0";

// only_english has no Russian counterpart, so looking it up in Russian exercises the fallback. The
// apostrophe in dont matters because ICU message syntax also uses that character for quoting; here
// it must come out as written.
const char* kEnglish = R"({
  "day": "Day {day}",
  "tickets": "{count, plural, one{# ticket} other{# tickets}}",
  "piggy_title": "{is_menu_call, select, true{Piggy bank} other{You filled the piggy bank!}}",
  "not_enough": "Collect {count} pieces of {puzzle_title}",
  "progress": "{0}/{1}",
  "only_english": "Only in English",
  "dont": "Don't stop now",
  "price": "Price: {value}"
})";

const char* kRussian = R"({
  "day": "День {day}",
  "tickets": "{count, plural, one{# билет} few{# билета} many{# билетов} other{# билета}}",
  "piggy_title": "{is_menu_call, select, true{Копилка} other{Копилка полна!}}",
  "not_enough": "Соберите {count} частей: {puzzle_title}",
  "progress": "{0}/{1}",
  "dont": "Не останавливайтесь",
  "price": "Цена: {value}"
})";

// Sets an environment variable, or removes it when value is null, and puts the old state back on
// destruction. The name is kept as a pointer, so it must outlive the object, as a literal does.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The old value is copied because the pointer from getenv may stop being valid once setenv
        // runs. An empty optional means the variable was not set, which differs from set but
        // empty.
        if (const char* old = std::getenv(name)) _old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

class LocalizationTest : public ::testing::Test {
protected:
    LocalizationTest() {
        EXPECT_TRUE(loc.AddTable("en", kEnglish));
        EXPECT_TRUE(loc.AddTable("ru", kRussian));
        ctx.localization = &loc;
        SetContext(&ctx);
    }
    // The destructor body runs before the members are destroyed, so the global context is cleared
    // while ctx and loc still exist.
    ~LocalizationTest() override { SetContext(nullptr); }
    Localization loc;
    Context ctx;
};

}  // namespace

TEST_F(LocalizationTest, FormatsNamedVariablesPluralsAndSelectsPerLocale) {
    using V = Localization::Variables;
    // Russian picks the form from the last digits: 21 takes one like 1, 3 takes few, and 11 takes
    // many although it ends in 1. 1234 takes few, and # writes it with the locale's digit
    // grouping.
    struct Case {
        const char* locale;
        const char* key;
        V vars;
        std::string expected;
    } cases[] = {
        {"en", "day", {{"day", 3}}, "Day 3"},
        {"ru", "day", {{"day", 3}}, "День 3"},
        {"en", "tickets", {{"count", 1}}, "1 ticket"},
        {"en", "tickets", {{"count", 0}}, "0 tickets"},
        {"en", "tickets", {{"count", 2}}, "2 tickets"},
        {"ru", "tickets", {{"count", 1}}, "1 билет"},
        {"ru", "tickets", {{"count", 3}}, "3 билета"},
        {"ru", "tickets", {{"count", 5}}, "5 билетов"},
        {"ru", "tickets", {{"count", 11}}, "11 билетов"},
        {"ru", "tickets", {{"count", 21}}, "21 билет"},
        {"ru", "tickets", {{"count", 1234}}, std::string("1") + kNbsp + "234 билета"},
        {"en", "piggy_title", {{"is_menu_call", true}}, "Piggy bank"},
        {"en", "piggy_title", {{"is_menu_call", false}}, "You filled the piggy bank!"},
        {"ru", "piggy_title", {{"is_menu_call", true}}, "Копилка"},
        {"en", "not_enough", {{"count", 10}, {"puzzle_title", "Laptop"}}, "Collect 10 pieces of Laptop"},
        {"ru", "not_enough", {{"count", 10}, {"puzzle_title", "Ноутбук"}}, "Соберите 10 частей: Ноутбук"},
        {"en", "progress", {{"0", 3}, {"1", 10}}, "3/10"},
        {"en", "price", {{"value", "x0.20"}}, "Price: x0.20"},
        {"en", "dont", {}, "Don't stop now"},
        // A variable the code did not set stays visible rather than vanishing.
        {"en", "day", {}, "Day {day}"},
    };
    for (const auto& c : cases) {
        loc.SetLocale(c.locale);
        EXPECT_EQ(loc.Format(c.key, c.vars), c.expected) << c.locale << " " << c.key;
    }
}

TEST_F(LocalizationTest, MissingTextsFallBackToEnglishThenToTheKeyLoggedOnce) {
    loc.SetLocale("ru");
    // Created after SetLocale, so it holds only what the lookups below write.
    LogCapture log;
    EXPECT_EQ(loc.Get("only_english"), "Only in English");
    EXPECT_EQ(loc.Get("only_english"), "Only in English");
    EXPECT_EQ(log.Count("only_english"), 1);
    EXPECT_EQ(loc.Get("no_such_text"), "no_such_text");
    // Get and Format share the record of what was reported, so this second miss adds no line.
    EXPECT_EQ(loc.Format("no_such_text", {{"count", 1}}), "no_such_text");
    EXPECT_EQ(log.Count("no_such_text"), 1);
    EXPECT_EQ(log.Lines().size(), 2u);
    for (const auto& l : log.Lines()) EXPECT_EQ(l.level, LogLevel::Warning);
}

TEST_F(LocalizationTest, LocaleNamesAreNormalisedAndUnknownOnesFallBackToEnglish) {
    int changes = 0;
    loc.onLocaleChanged += [&] { ++changes; };
    struct Case {
        const char* requested;
        const char* selected;
        int logLines;
    } cases[] = {
        {"ru_RU.UTF-8", "ru", 0}, {"ru", "ru", 0}, {"en-GB", "en", 0}, {"RU", "ru", 0}, {"de_DE.UTF-8", "en", 1},
    };
    // The locale carries over from row to row, so the number of changes depends on their order.
    // Each row has its own capture, and only the locale without a table logs a line.
    for (const auto& c : cases) {
        LogCapture log;
        loc.SetLocale(c.requested);
        EXPECT_EQ(loc.Locale(), c.selected) << c.requested;
        EXPECT_EQ(static_cast<int>(log.Lines().size()), c.logLines) << c.requested;
    }
    EXPECT_EQ(changes, 4) << "raised only when the locale really changes: en->ru, ru->en, en->ru, ru->en";
}

// LC_ALL wins over LC_MESSAGES, which wins over LANG. An empty value counts as unset and the
// search goes on, but C is an answer in itself: it gives English even with a Russian LANG.
TEST(LocalizationDevice, DeviceLocaleFollowsThePosixVariablesInOrder) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", "ru"},
        {nullptr, "en_US.UTF-8", "ru_RU.UTF-8", "en"},
        {"ru_RU.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "ru"},
        {"", "", "ru_RU", "ru"},
        {"C", nullptr, "ru_RU.UTF-8", "en"},
        {nullptr, nullptr, nullptr, "en"},
    };
    for (const auto& c : cases) {
        // All three are set or removed for each row, so the settings of the machine running the
        // test cannot leak in.
        ScopedEnv a("LC_ALL", c.lcAll), m("LC_MESSAGES", c.lcMessages), l("LANG", c.lang);
        EXPECT_EQ(Localization::DeviceLocale(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST_F(LocalizationTest, NumbersUseTheLocaleSeparators) {
    struct Case {
        const char* locale;
        double value;
        int decimals;
        std::string expected;
    } cases[] = {
        {"en", 1234.5, 2, "1,234.50"},
        {"ru", 1234.5, 2, std::string("1") + kNbsp + "234,50"},
        {"en", 0.2, 2, "0.20"},
        {"ru", 0.2, 2, "0,20"},
        {"en", 1234567, 0, "1,234,567"},
        {"en", 2.5, 0, "3"},  // halves round away from zero, as players expect
        {"en", -1.25, 1, "-1.3"},
        {"en", 0, 2, "0.00"},
    };
    // 2.5 and -1.25 are exact in binary and so true ties: rounding half to even would give 2 and
    // -1.2 instead of 3 and -1.3.
    for (const auto& c : cases) {
        loc.SetLocale(c.locale);
        EXPECT_EQ(loc.FormatNumber(c.value, c.decimals), c.expected) << c.locale << " " << c.value;
    }
    loc.SetLocale("en");
    EXPECT_EQ(loc.DecimalSeparator(), ".");
    EXPECT_EQ(loc.GroupingSeparator(), ",");
    loc.SetLocale("ru");
    EXPECT_EQ(loc.DecimalSeparator(), ",");
    EXPECT_EQ(loc.GroupingSeparator(), kNbsp);
    EXPECT_THROW(loc.FormatNumber(1, -1), std::invalid_argument);
}

TEST(LocalizationTables, BrokenTablesAndPatternsAreLoggedAndKeptVisible) {
    Localization loc;
    {
        LogCapture log;
        EXPECT_FALSE(loc.AddTable("en", "[1, 2, 3]"));
        EXPECT_FALSE(loc.AddTable("en", "{ not json"));
        EXPECT_EQ(log.Lines().size(), 2u);
    }
    LogCapture log;
    // A bad entry does not reject the table. The number is not stored, so looking it up returns
    // its key, while the pattern lacking its last brace is stored and returned raw.
    EXPECT_TRUE(loc.AddTable("en", R"({"ok": "Fine", "number": 5, "broken": "{count, plural, one{x}"})"));
    EXPECT_EQ(log.Count("number"), 1);
    EXPECT_EQ(log.Count("broken"), 1);
    EXPECT_EQ(loc.Get("ok"), "Fine");
    EXPECT_EQ(loc.Get("broken"), "{count, plural, one{x}") << "a bad pattern is shown as written";
    EXPECT_EQ(loc.Get("number"), "number");
}

TEST_F(LocalizationTest, LocalizedTextFollowsVariablesKeyAndLocale) {
    Node label("Counter");
    auto* text = label.AddComponent<Text>();
    auto* lt = label.AddComponent<LocalizedText>("tickets");
    lt->SetVariable("count", 2);
    EXPECT_EQ(text->text, "2 tickets");
    loc.SetLocale("ru");
    EXPECT_EQ(text->text, "2 билета");
    lt->SetVariable("count", 5);
    EXPECT_EQ(text->text, "5 билетов");
    lt->SetKey("day");
    lt->SetVariable("day", 4);
    EXPECT_EQ(text->text, "День 4");

    // While hidden it misses locale changes, and catches up when shown again.
    label.SetActive(false);
    loc.SetLocale("en");
    EXPECT_EQ(text->text, "День 4");
    label.SetActive(true);
    EXPECT_EQ(text->text, "Day 4");

    // A copy made from a template shows its own variables.
    Node parent("List");
    // The copy is made with day at 4. Setting 7 on it must leave the original alone, and the later
    // switch to Russian must reach both, so the copy has to follow the tables in its own right.
    Node* copy = label.Clone(&parent);
    auto* copyText = copy->GetComponent<Text>();
    auto* copyLt = copy->GetComponent<LocalizedText>();
    ASSERT_NE(copyLt, nullptr);
    copyLt->SetVariable("day", 7);
    EXPECT_EQ(copyText->text, "Day 7");
    EXPECT_EQ(text->text, "Day 4");
    loc.SetLocale("ru");
    EXPECT_EQ(copyText->text, "День 7");
    EXPECT_EQ(text->text, "День 4");
}

TEST_F(LocalizationTest, DestroyedTextsAreForgottenByTheTables) {
    {
        Node label("Gone");
        label.AddComponent<Text>();
        label.AddComponent<LocalizedText>("day")->SetVariable("day", 1);
    }
    // Would touch the destroyed component if it were still registered.
    loc.SetLocale("ru");
    loc.SetLocale("en");

    // And texts may outlive the tables they were shown with.
    auto tables = std::make_unique<Localization>();
    tables->AddTable("en", kEnglish);
    // Switched before the label is created, so that its text comes from these tables and not from
    // the fixture's.
    ctx.localization = tables.get();
    Node label("Outlives");
    auto* text = label.AddComponent<Text>();
    label.AddComponent<LocalizedText>("day")->SetVariable("day", 2);
    EXPECT_EQ(text->text, "Day 2");
    tables.reset();
    ctx.localization = &loc;
    // Hiding is when a text stops following its tables, and these are already destroyed, so it
    // must not reach back into them.
    label.SetActive(false);
}

// Every string the game ships: valid patterns, and the same keys in every language.
TEST(GameStringTables, EveryLanguageHasEveryKeyAndEveryPatternIsValid) {
    LogCapture log;
    Localization loc;
    loc.LoadTables(std::string(BINGO_SOURCE_DIR) + "/assets");
    for (const auto& l : log.Lines()) ADD_FAILURE() << "while loading the string tables: " << l.text;
    const std::set<std::string> expectedLocales = {"en", "ru"};
    const auto locales = loc.Locales();
    EXPECT_EQ(std::set<std::string>(locales.begin(), locales.end()), expectedLocales);

    // Reads the files directly, because Localization would answer a missing Russian text with the
    // English one. Keys come from the locale's own file and the .json files directly in its
    // folder, without going deeper.
    auto keysOf = [](const std::string& locale) {
        namespace fs = std::filesystem;
        const fs::path dir = fs::path(BINGO_SOURCE_DIR) / "assets/locales";
        std::vector<fs::path> files{dir / (locale + ".json")};
        if (fs::is_directory(dir / locale))
            for (const auto& f : fs::directory_iterator(dir / locale))
                if (f.path().extension() == ".json") files.push_back(f.path());
        std::set<std::string> keys;
        for (const auto& file : files) {
            std::ifstream in(file);
            std::stringstream s;
            s << in.rdbuf();
            const auto doc = nlohmann::json::parse(s.str());
            for (const auto& [k, v] : doc.items()) keys.insert(k);
        }
        return keys;
    };
    const auto en = keysOf("en"), ru = keysOf("ru");
    for (const auto& k : en)
        if (!ru.contains(k)) ADD_FAILURE() << "missing in ru: " << k;
    for (const auto& k : ru)
        if (!en.contains(k)) ADD_FAILURE() << "missing in en: " << k;
}

TEST(Localization, FeatureFilesMergeIntoTheirLocale) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("bingo-loc-" + std::to_string(::getpid()));
    fs::create_directories(root / "locales/en");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // LoadTables reads it.
    std::ofstream(root / "locales/en.json") << R"({"Shared.ok":"OK"})";
    std::ofstream(root / "locales/en/wheel.json") << R"({"Wheel.spin":"Spin {count}"})";
    Localization loc;
    loc.LoadTables(root.string());
    loc.SetLocale("en");
    EXPECT_EQ(loc.Get("Shared.ok"), "OK");
    EXPECT_EQ(loc.Format("Wheel.spin", {{"count", 3}}), "Spin 3");
    fs::remove_all(root);
}
