/*
 * Does the non-template work behind the JSON writer and reader: escaping texts, formatting numbers
 * and dates, parsing, and reporting what failed and where. The Append functions add to the end of
 * one string that the caller passes along, so call order is output order. For reading, Parse
 * builds the whole document first, and the header's templates then walk it with one ReadContext,
 * whose path stack must match the current position whenever Fail or Note is called. Dates in both
 * directions fall back to a system clock when no other is available.
 */
#include "engine/Json.h"

#include <charconv>
#include <cmath>

#include "engine/Clock.h"
#include "engine/Context.h"

namespace engine::json::detail {
namespace {

// Length of the well-formed UTF-8 sequence starting at text[i], or 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF are not well-formed).
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    size_t length;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would be overlong, and after 0xED one above 0x9F
        // would encode a surrogate.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        // The same narrowing for four bytes: below 0x90 is overlong after 0xF0, and above 0x8F
        // passes U+10FFFF after 0xF4.
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Must come before the continuation bytes are read, since a sequence cut off by the end of the
    // text would be read out of bounds.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

SystemClock& FallbackClock() {
    static SystemClock clock;
    return clock;
}

}  // namespace

void AppendDate(std::string& out, const DateTime& value) {
    const IClock* clock = nullptr;
    try {
        clock = Ctx().clock;
    } catch (const std::logic_error&) {
    }
    // Reached with null both when no context is installed, the exception above being swallowed,
    // and when the context has no clock.
    if (!clock) clock = &FallbackClock();
    if (value.Ticks() == 0) {
        AppendString(out, DateTime::FromTicks(0, clock->CurrentOffsetMinutes()).ToJson());
        return;
    }
    AppendString(out, value.ToOffset(clock->OffsetMinutesAt(value)).ToJson());
}

void AppendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER
                // Skips only the bad byte, so decoding resumes at the next one: E2 82 41 becomes
                // two replacement characters and then "A".
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0x0F];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

void AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

// Kept apart from AppendDouble because the shortest text depends on the type: 0.1f gives 0.1 here,
// but widened to double it would give 0.10000000149011612.
void AppendFloat(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

const IClock& ReadContext::Clock() {
    // Looked up on first need and then kept, so later dates read through this context use the same
    // clock.
    if (!_clock) {
        if (Context* c = TryCtx()) _clock = c->clock;
        if (!_clock) _clock = &FallbackClock();
    }
    return *_clock;
}

std::string ReadContext::Path() const {
    std::string path;
    for (const Segment& s : _path) {
        // Names are pushed with index -1, so 0 and above marks a list element. Name "A", index 2,
        // name "B" gives "A[2].B".
        if (s.index >= 0) {
            path += '[' + std::to_string(s.index) + ']';
        } else {
            if (!path.empty()) path += '.';
            path.append(s.name);
        }
    }
    return path;
}

bool ReadContext::Fail(std::string_view what) {
    if (_issues) {
        std::string note(what);
        // A message that already contains "; " states its own outcome, such as "left out", and
        // gets no default ending.
        if (note.find("; ") == std::string::npos) note += "; read as its zero value";
        _issues->push_back({Path(), std::move(note)});
        return false;
    }
    // The first failure wins; later ones leave its message and path unchanged.
    if (!_error.empty()) return false;
    const std::string path = Path();
    _error = path.empty() ? std::string(what) : path + ": " + std::string(what);
    return false;
}

void ReadContext::Note(std::string_view what) {
    if (_issues) _issues->push_back({Path(), std::string(what)});
}

const char* KindName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::string: return "a text";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_float: return "a fractional number";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        default: return "another kind of value";
    }
}

bool ReadDate(const nlohmann::json& j, DateTime& out, ReadContext& ctx) {
    // The type check must come first, as get_ref throws on a value that is not a string.
    if (!j.is_string()) return ctx.Fail(std::string("expected a date text, found ") + KindName(j));
    const auto date = DateTime::ParseJson(j.get_ref<const std::string&>(), ctx.Clock());
    if (!date) {
        // At most 40 bytes of the text are quoted, which keeps the message short however long the
        // value is.
        std::string shown = j.get_ref<const std::string&>().substr(0, 40);
        return ctx.Fail("not a date: \"" + shown + "\"");
    }
    out = *date;
    return true;
}

bool Parse(std::string_view text, nlohmann::json& document, std::string& error) {
    try {
        document = nlohmann::json::parse(text.begin(), text.end());
        return true;
    } catch (const std::exception& e) {
        error = std::string("malformed JSON: ") + e.what();
        return false;
    }
}

}  // namespace engine::json::detail
