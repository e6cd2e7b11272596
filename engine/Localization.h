// The game's texts in the player's language: string tables per locale (ICU message
// patterns with named variables) and numbers written with the locale's separators.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Event.h"

namespace engine {

class LocalizedText;

class Localization {
public:
    // A variable's value. Booleans select as "true" / "false".
    struct Value {
        std::variant<long long, double, bool, std::string> data;
        Value(int v) : data(static_cast<long long>(v)) {}
        Value(long v) : data(static_cast<long long>(v)) {}
        Value(long long v) : data(v) {}
        Value(unsigned v) : data(static_cast<long long>(v)) {}
        Value(double v) : data(v) {}
        Value(float v) : data(static_cast<double>(v)) {}
        Value(bool v) : data(v) {}
        Value(const char* v) : data(std::string(v)) {}
        Value(std::string v) : data(std::move(v)) {}
        Value(std::string_view v) : data(std::string(v)) {}
        bool operator==(const Value&) const = default;
    };
    using Variables = std::map<std::string, Value>;

    static constexpr const char* kDefaultLocale = "en";

    Localization();
    ~Localization();
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // Reads every <assetsDir>/locales/<locale>.json and <assetsDir>/locales/<locale>/*.json:
    // flat objects of key -> pattern, merged per locale.
    // Unreadable files and bad entries are logged and skipped. Replaces loaded tables.
    void LoadTables(const std::string& assetsDir);
    // Adds or replaces one table from JSON text (the same format as the files).
    // Returns false, with a log line, when the text is not such an object.
    bool AddTable(const std::string& locale, std::string_view json);
    std::vector<std::string> Locales() const;
    // Adds entries to a locale's table (replace: start the table afresh).
    bool AddEntries(const std::string& locale, std::string_view json, bool replace);

    // Selects the locale ("en", "ru"; "ru_RU.UTF-8" and "ru-RU" name "ru" too). A locale
    // without a table falls back to the default with a log line. Raises onLocaleChanged
    // when the locale changes.
    void SetLocale(const std::string& locale);
    const std::string& Locale() const { return _locale; }
    Event<> onLocaleChanged;

    // The text of `key` in the current locale. A key missing there comes from the
    // default locale; missing everywhere, the key itself. Either is logged once per key.
    std::string Get(const std::string& key);
    // The text of `key` with its named variables filled in. A variable the pattern names
    // but `vars` lacks shows as {name}.
    std::string Format(const std::string& key, const Variables& vars);
    // Formats a pattern given directly rather than by key.
    std::string FormatPattern(const std::string& pattern, const Variables& vars);

    // `v` with exactly `decimals` digits after the separator (half away from zero)
    // and the locale's grouping: en "1,234.50", ru "1 234,50" (no-break space).
    std::string FormatNumber(double v, int decimals) const;
    std::string DecimalSeparator() const;
    std::string GroupingSeparator() const;

    // The language of the device from LC_ALL, LC_MESSAGES or LANG ("ru_RU.UTF-8" -> "ru");
    // the default locale when none is set (or it is "C" / "POSIX").
    static std::string DeviceLocale();
    // "ru_RU.UTF-8", "ru-RU", "RU" -> "ru".
    static std::string LanguageOf(std::string_view localeName);

private:
    friend class LocalizedText;
    struct Entry;
    using Table = std::map<std::string, std::shared_ptr<Entry>, std::less<>>;

    const Entry* Find(const std::string& key);
    // The current locale's decimal and grouping separators, worked out once per locale.
    const std::pair<std::string, std::string>& Separators() const;
    std::string Render(const Entry& entry, const std::string& locale, const Variables& vars) const;
    void Register(LocalizedText* text);
    void Unregister(LocalizedText* text);

    std::map<std::string, Table> _tables;
    std::string _locale = kDefaultLocale;
    std::set<std::pair<std::string, std::string>> _reportedMissing;
    std::vector<LocalizedText*> _texts;
    struct NumberFormats;  // formatters per locale and number of decimals
    std::unique_ptr<NumberFormats> _numberFormats;
};

}  // namespace engine
