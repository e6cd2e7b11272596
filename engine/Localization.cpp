/*
 * Compiles JSON string tables into ICU message formats and turns a key plus variables into
 * finished text. Get and Format look the key up with Find, which falls back to the default
 * language, and pass the entry to Render; FormatPattern skips the lookup and joins at Render.
 * Changing tables through AddEntries or the locale through SetLocale refreshes the registered
 * LocalizedText components, which call back into Format. Numbers take a separate path through
 * caches in _numberFormats, keyed by locale so that they need no clearing when it changes.
 */
#include "engine/Localization.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/LocalizedText.h"

namespace engine {

namespace {

std::string ToUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

icu::UnicodeString FromUtf8(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

// The cast to int64_t picks one ICU constructor, and booleans travel as text so that a pattern
// such as {won, select, true {Yes} other {No}} can branch on them.
icu::Formattable ToFormattable(const Localization::Value& value) {
    return std::visit(
        [](const auto& v) -> icu::Formattable {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, long long>) return icu::Formattable(static_cast<int64_t>(v));
            else if constexpr (std::is_same_v<T, double>) return icu::Formattable(v);
            else if constexpr (std::is_same_v<T, bool>) return icu::Formattable(icu::UnicodeString(v ? "true" : "false"));
            else return icu::Formattable(FromUtf8(v));
        },
        value.data);
}

icu::Locale IcuLocale(const std::string& locale) { return icu::Locale(locale.c_str()); }

}  // namespace

// One string of a table, compiled once for its locale. A pattern ICU cannot read is kept
// as plain text so the player still sees something.
struct Localization::Entry {
    std::string pattern;
    // Null when ICU rejected the pattern; Render then returns the pattern unchanged.
    std::unique_ptr<icu::MessageFormat> format;
};

struct Localization::NumberFormats {
    std::map<std::pair<std::string, int>, icu::number::LocalizedNumberFormatter> byLocaleAndDecimals;
    // The decimal and grouping separators per locale: building the locale's symbols
    // costs more than a whole frame, and cash texts ask for them every frame they count.
    std::map<std::string, std::pair<std::string, std::string>, std::less<>> separators;
};

Localization::Localization() : _numberFormats(std::make_unique<NumberFormats>()) {}

Localization::~Localization() {
    // Texts may outlive this object; clearing their back pointers keeps their OnDisable and
    // destructor from calling Unregister on a destroyed service.
    for (LocalizedText* t : _texts) t->_registeredWith = nullptr;
}

std::string Localization::LanguageOf(std::string_view localeName) {
    std::string lang;
    // Stops at the first separator, so "ru_RU.UTF-8" ends at '_' and yields "ru". The cast to
    // unsigned char matters because tolower is undefined for most negative values.
    for (char c : localeName) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (lang.empty() || lang == "c" || lang == "posix") return kDefaultLocale;
    return lang;
}

std::string Localization::DeviceLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // The first variable with a value decides, even if it is "C": LC_ALL=C gives the default
        // locale although LANG names another. An empty value counts as unset.
        if (v && *v) return LanguageOf(v);
    }
    return kDefaultLocale;
}

bool Localization::AddTable(const std::string& locale, std::string_view json) { return AddEntries(locale, json, true); }

// Builds the new table aside and stores it only at the end, so rejected JSON leaves the existing
// table as it was. A single bad entry doesn't reject the rest.
bool Localization::AddEntries(const std::string& locale, std::string_view json, bool replace) {
    const std::string lang = LanguageOf(locale);
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("String table for '" + lang + "' is not a JSON object of texts");
        return false;
    }
    Table table;
    // Copies the map but shares the compiled entries, so merging a second file doesn't compile the
    // first one's patterns again.
    if (!replace) table = _tables[lang];
    const icu::Locale icuLocale = IcuLocale(lang);
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string()) {
            Log::Warning("String table '" + lang + "': entry '" + key + "' is not a text; skipped");
            continue;
        }
        auto entry = std::make_shared<Entry>();
        entry->pattern = value.get<std::string>();
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        auto format = std::make_unique<icu::MessageFormat>(FromUtf8(entry->pattern), icuLocale, parseError, status);
        if (U_FAILURE(status))
            Log::Warning("String table '" + lang + "': entry '" + key + "' has a bad pattern (" + u_errorName(status) +
                         "); shown as written");
        else
            entry->format = std::move(format);
        table[key] = std::move(entry);
    }
    _tables[lang] = std::move(table);
    // The new entries may have filled gaps, so a key still missing is reported afresh.
    _reportedMissing.clear();
    // Walks a copy, so a Register or Unregister during a Refresh can't invalidate the iteration.
    const auto texts = _texts;
    for (LocalizedText* t : texts) t->Refresh();
    return true;
}

void Localization::LoadTables(const std::string& assetsDir) {
    namespace fs = std::filesystem;
    _tables.clear();
    const fs::path dir = fs::path(assetsDir) / "locales";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        Log::Error("No string tables found in " + dir.string());
        return;
    }
    // <locale>.json holds shared texts; each feature may keep its own <locale>/<feature>.json.
    std::vector<std::pair<std::string, fs::path>> files;
    for (const auto& f : fs::directory_iterator(dir, ec)) {
        if (f.path().extension() == ".json") files.emplace_back(f.path().stem().string(), f.path());
        else if (f.is_directory())
            for (const auto& g : fs::directory_iterator(f.path(), ec))
                if (g.path().extension() == ".json") files.emplace_back(f.path().filename().string(), g.path());
    }
    // Directory order is unspecified, and on a shared key the file merged last wins. Sorting fixes
    // the outcome: paths compare part by part and "en" comes before "en.json", so en/shop.json is
    // merged first and en.json overrides it.
    std::sort(files.begin(), files.end());
    for (const auto& [locale, file] : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in) {
            Log::Error("String table could not be read: " + file.string());
            continue;
        }
        AddEntries(locale, text.str(), false);
    }
}

std::vector<std::string> Localization::Locales() const {
    std::vector<std::string> out;
    for (const auto& [locale, table] : _tables) out.push_back(locale);
    return out;
}

void Localization::SetLocale(const std::string& locale) {
    std::string lang = LanguageOf(locale);
    // The default locale is accepted even without a table; lookups then end in the key itself.
    if (!_tables.contains(lang) && lang != kDefaultLocale) {
        Log::Warning("No texts for locale '" + locale + "'; using '" + kDefaultLocale + "'");
        lang = kDefaultLocale;
    }
    if (lang == _locale) return;
    _locale = lang;
    // _locale is already set, so each Refresh reads the new language, and listeners of
    // onLocaleChanged run after the registered texts have been rewritten.
    const auto texts = _texts;
    for (LocalizedText* t : texts) t->Refresh();
    onLocaleChanged.Raise();
}

// Searches the current locale, then the default, and returns null if neither has the key. The
// table keeps ownership, so don't hold the pointer across a reload.
const Localization::Entry* Localization::Find(const std::string& key) {
    if (auto t = _tables.find(_locale); t != _tables.end())
        if (auto e = t->second.find(key); e != t->second.end()) return e->second.get();
    // insert reports true only for a pair not yet in the set. The locale is part of the pair, so a
    // key missing in both "ru" and "de" is logged for each, while a text asked for every frame
    // logs once until AddEntries clears the set.
    const bool firstReport = _reportedMissing.insert({_locale, key}).second;
    if (_locale != kDefaultLocale)
        if (auto t = _tables.find(kDefaultLocale); t != _tables.end())
            if (auto e = t->second.find(key); e != t->second.end()) {
                if (firstReport)
                    Log::Warning("Text '" + key + "' missing for locale '" + _locale + "'; using '" + kDefaultLocale +
                                 "'");
                return e->second.get();
            }
    if (firstReport) Log::Warning("Text '" + key + "' missing from the string tables");
    return nullptr;
}

// The format carries the locale it was compiled for, so a text borrowed from the default table
// keeps that language's plural rules and number style. The locale argument serves only the log
// line.
std::string Localization::Render(const Entry& entry, const std::string& locale, const Variables& vars) const {
    if (!entry.format) return entry.pattern;
    std::vector<icu::UnicodeString> names;
    std::vector<icu::Formattable> args;
    names.reserve(vars.size());
    args.reserve(vars.size());
    for (const auto& [name, value] : vars) {
        names.push_back(FromUtf8(name));
        args.push_back(ToFormattable(value));
    }
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    entry.format->format(names.data(), args.data(), static_cast<int32_t>(args.size()), out, status);
    if (U_FAILURE(status)) {
        Log::Warning(std::string("Text could not be formatted for locale '") + locale + "' (" + u_errorName(status) +
                     "): " + entry.pattern);
        return entry.pattern;
    }
    return ToUtf8(out);
}

// Goes through the formatter even without variables, so ICU's quoting rules apply as in Format: a
// doubled apostrophe comes out as one.
std::string Localization::Get(const std::string& key) { return Format(key, {}); }

std::string Localization::Format(const std::string& key, const Variables& vars) {
    const Entry* e = Find(key);
    return e ? Render(*e, _locale, vars) : key;
}

std::string Localization::FormatPattern(const std::string& pattern, const Variables& vars) {
    Entry entry;
    entry.pattern = pattern;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    auto format = std::make_unique<icu::MessageFormat>(FromUtf8(pattern), IcuLocale(_locale), parseError, status);
    if (U_FAILURE(status)) {
        Log::Warning(std::string("Bad text pattern (") + u_errorName(status) + "): " + pattern);
        return pattern;
    }
    entry.format = std::move(format);
    return Render(entry, _locale, vars);
}

std::string Localization::FormatNumber(double v, int decimals) const {
    if (decimals < 0) throw std::invalid_argument("FormatNumber: decimals must be zero or more");
    using namespace icu::number;
    // Building a formatter reads locale data; keep one per number of decimals.
    auto& cache = _numberFormats->byLocaleAndDecimals;
    auto it = cache.find({_locale, decimals});
    // ICU rounds halves to even unless told otherwise; HALFUP sends them away from zero, so with
    // no decimals 2.5 gives 3 and -2.5 gives -3.
    if (it == cache.end())
        it = cache.emplace(std::make_pair(_locale, decimals), NumberFormatter::withLocale(IcuLocale(_locale))
                                                                  .precision(Precision::fixedFraction(decimals))
                                                                  .roundingMode(UNUM_ROUND_HALFUP))
                 .first;
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = it->second.formatDouble(v, status);
    icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status)) {
        Log::Warning(std::string("Number could not be formatted (") + u_errorName(status) + ")");
        return std::to_string(v);
    }
    return ToUtf8(text);
}

const std::pair<std::string, std::string>& Localization::Separators() const {
    auto found = _numberFormats->separators.find(_locale);
    if (found != _numberFormats->separators.end()) return found->second;
    std::pair<std::string, std::string> separators{".", ","};
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(IcuLocale(_locale), status);
    if (U_SUCCESS(status)) {
        separators = {ToUtf8(symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol)),
                      ToUtf8(symbols.getConstSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol))};
    }
    // The returned reference stays valid through later insertions, since std::map doesn't move its
    // elements.
    return _numberFormats->separators.emplace(_locale, std::move(separators)).first->second;
}

std::string Localization::DecimalSeparator() const { return Separators().first; }

std::string Localization::GroupingSeparator() const { return Separators().second; }

// Holds a plain pointer without owning it, and ignores a repeat so that one change refreshes a
// text once.
void Localization::Register(LocalizedText* text) {
    if (std::find(_texts.begin(), _texts.end(), text) == _texts.end()) _texts.push_back(text);
}

void Localization::Unregister(LocalizedText* text) { std::erase(_texts, text); }

}  // namespace engine
