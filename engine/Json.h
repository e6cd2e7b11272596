// JSON records: each record lists its fields once, in declaration order, and the same list
// drives the compact writer and the tolerant reader of the game's saved documents.
#pragma once
//
// A record declares ONE non-const member template; the writer calls it on a const record
// through const_cast and only reads the fields:
//
//     struct BallonRewardData {
//         RewardID RewardID{};
//         int Value = 0;
//         template <class V> void Fields(V& v) { v("RewardID", RewardID); v("Value", Value); }
//     };
//
//     std::string text = engine::json::Write(data);          // {"RewardID":10,"Value":5}
//     BallonRewardData back;
//     std::string error;
//     if (!engine::json::Read(text, back, &error)) engine::Log::Error(error);
//
// Field types: bool; any integer type and enumerations (written as their integer); float
// and double (shortest text that reads back to the same value; NaN and infinities as null,
// read back as 0); std::string (null reads as empty); std::optional<X> (null when absent);
// std::vector<X> (a null list reads as empty); std::map<integer, X> (an object whose
// member names are the decimal keys); engine::DateTime (ISO 8601 with offset); records.
// Top-level values may be any of these, e.g. a std::map<int, CardTimerData>.
//
// Writing: compact, members in field order, no other members; texts keep non-ASCII
// characters as they are, escape quotes, backslashes and control characters, and replace
// bytes that are not valid UTF-8 with U+FFFD so the document always reads back.
// Reading: members are matched by name, unknown ones are ignored, a missing one leaves its
// field as a value-initialised record has it. Malformed or truncated text, or a member of
// the wrong type, makes Read return false with a message; `out` is then value-initialised.
// Dates are moved into the zone of the clock passed in, or of engine::Ctx().clock (the
// system clock when no context is installed).
#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/DateTime.h"

namespace engine {
class IClock;
}

namespace engine::json {

namespace detail {

struct FieldProbe {
    template <class F>
    void operator()(const char*, F&) {}
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsIntMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsIntMap<std::map<K, V, C, A>> : std::bool_constant<std::is_integral_v<K> && !std::is_same_v<K, bool>> {};

template <class>
inline constexpr bool kUnsupported = false;

}  // namespace detail

template <class T>
concept Record = std::is_class_v<T> && requires(T& t, detail::FieldProbe& p) { t.Fields(p); };

// A member read member by member that was not as its field expects, and what was done.
struct MemberIssue {
    std::string member;  // path of the member, e.g. "BallonRewardDatas[2].RewardID"
    std::string what;    // what was wrong and what it was read as
};

// An enumeration declares which values have a meaning with a function found by
// argument-dependent lookup: `constexpr bool JsonKnownValue(GuideStep v)`. Read member by
// member, another value is read as the zero value.
template <class E>
concept HasKnownValues = std::is_enum_v<E> && requires(E e) {
    { JsonKnownValue(e) } -> std::convertible_to<bool>;
};

namespace detail {

// A date as the store keeps it: in the offset the device's zone has at that instant
// (engine::Ctx().clock, else the system's), so a date a day ahead across a daylight-saving
// change reads as the wall-clock time it will be then; the earliest date carries the
// zone's current offset.
void AppendDate(std::string& out, const DateTime& value);
void AppendString(std::string& out, std::string_view text);
void AppendDouble(std::string& out, double value);
void AppendFloat(std::string& out, float value);

template <class I>
void AppendInteger(std::string& out, I value) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

template <class T>
void WriteValue(std::string& out, const T& value);

struct FieldWriter {
    std::string& out;
    bool first = true;

    template <class F>
    void operator()(const char* name, const F& value) {
        if (!first) out += ',';
        first = false;
        AppendString(out, name);
        out += ':';
        WriteValue(out, value);
    }
};

template <class T>
void WriteValue(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        AppendInteger(out, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
        AppendInteger(out, value);
    } else if constexpr (std::is_same_v<T, float>) {
        AppendFloat(out, value);
    } else if constexpr (std::is_floating_point_v<T>) {
        AppendDouble(out, static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        AppendString(out, value);
    } else if constexpr (std::is_same_v<T, DateTime>) {
        AppendDate(out, value);
    } else if constexpr (IsOptional<T>::value) {
        if (value) WriteValue(out, *value);
        else out += "null";
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) out += ',';
            first = false;
            WriteValue(out, static_cast<const typename T::value_type&>(item));
        }
        out += ']';
    } else if constexpr (IsIntMap<T>::value) {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value) {
            if (!first) out += ',';
            first = false;
            out += '"';
            AppendInteger(out, key);
            out += "\":";
            WriteValue(out, item);
        }
        out += '}';
    } else if constexpr (Record<T>) {
        out += '{';
        FieldWriter writer{out};
        const_cast<T&>(value).Fields(writer);
        out += '}';
    } else {
        static_assert(kUnsupported<T>, "this type cannot be written as JSON");
    }
}

// Where the reader is, for error messages, and which clock converts dates.
class ReadContext {
public:
    // `issues` given: read member by member, each bad member noted there and defaulted.
    explicit ReadContext(const IClock* clock, std::vector<MemberIssue>* issues = nullptr)
        : _clock(clock), _issues(issues) {}
    const IClock& Clock();

    void PushName(std::string_view name) { _path.push_back({name, -1}); }
    void PushIndex(long index) { _path.push_back({{}, index}); }
    void Pop() { _path.pop_back(); }
    // Records the first failure with the path where it happened (member by member: every
    // failure, as an issue). Returns false.
    bool Fail(std::string_view what);
    // Member by member only: notes a value that was read as another one (a clamped number).
    void Note(std::string_view what);
    bool MemberByMember() const { return _issues != nullptr; }
    const std::string& Error() const { return _error; }

private:
    struct Segment {
        std::string_view name;
        long index;
    };
    std::string Path() const;

    const IClock* _clock;
    std::vector<MemberIssue>* _issues;
    std::vector<Segment> _path;
    std::string _error;
};

const char* KindName(const nlohmann::json& j);
bool ReadDate(const nlohmann::json& j, DateTime& out, ReadContext& ctx);

template <class T>
bool ReadValue(const nlohmann::json& j, T& out, ReadContext& ctx);

struct FieldReader {
    const nlohmann::json& object;
    ReadContext& ctx;
    bool ok = true;

    template <class F>
    void operator()(const char* name, F& field) {
        static_assert(!std::is_const_v<F>, "a record's Fields must not be const");
        if (!ok) return;
        const auto it = object.find(name);
        if (it == object.end()) return;
        ctx.PushName(name);
        ok = ReadValue(*it, field, ctx);
        if (!ok && ctx.MemberByMember()) {
            field = F{};
            ok = true;
        }
        if (ok) ctx.Pop();
    }
};

// Member by member, a number beyond the type's range is read as the nearest end of it.
template <class I, class V>
bool StoreInteger(V v, I& out, ReadContext& ctx) {
    if (std::in_range<I>(v)) {
        out = static_cast<I>(v);
        return true;
    }
    if (!ctx.MemberByMember()) return ctx.Fail("integer out of range");
    out = std::cmp_less(v, 0) ? std::numeric_limits<I>::min() : std::numeric_limits<I>::max();
    std::string what = std::to_string(v) + " is beyond the range; read as ";
    AppendInteger(what, out);
    ctx.Note(what);
    return true;
}

template <class I>
bool ReadInteger(const nlohmann::json& j, I& out, ReadContext& ctx) {
    if (j.is_number_unsigned()) return StoreInteger(j.get<uint64_t>(), out, ctx);
    if (j.is_number_integer()) return StoreInteger(j.get<int64_t>(), out, ctx);
    return ctx.Fail(std::string("expected an integer, found ") + KindName(j));
}

template <class T>
bool ReadValue(const nlohmann::json& j, T& out, ReadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return ctx.Fail(std::string("expected true or false, found ") + KindName(j));
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!j.is_number_integer()) return ctx.Fail(std::string("expected an integer, found ") + KindName(j));
        if constexpr (HasKnownValues<T>) {
            if (ctx.MemberByMember()) {
                const bool fits = j.is_number_unsigned() ? std::in_range<decltype(raw)>(j.get<uint64_t>())
                                                         : std::in_range<decltype(raw)>(j.get<int64_t>());
                if (!fits || !JsonKnownValue(static_cast<T>(j.get<int64_t>())))
                    return ctx.Fail(j.dump() + " is not one of its values");
            }
        }
        if (!ReadInteger(j, raw, ctx)) return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(j, out, ctx);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (j.is_null()) {
            out = 0;
            return true;
        }
        if (!j.is_number()) return ctx.Fail(std::string("expected a number, found ") + KindName(j));
        out = static_cast<T>(j.get<double>());
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_null()) {
            out.clear();
            return true;
        }
        if (!j.is_string()) return ctx.Fail(std::string("expected a text, found ") + KindName(j));
        out = j.get_ref<const std::string&>();
        return true;
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return ReadDate(j, out, ctx);
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        typename T::value_type value{};
        if (!ReadValue(j, value, ctx)) return false;
        out = std::move(value);
        return true;
    } else if constexpr (IsVector<T>::value) {
        out.clear();
        if (j.is_null()) return true;
        if (!j.is_array()) return ctx.Fail(std::string("expected a list, found ") + KindName(j));
        out.reserve(j.size());
        long index = 0;
        for (const auto& element : j) {
            typename T::value_type value{};
            ctx.PushIndex(index++);
            if (!ReadValue(element, value, ctx)) {
                if (!ctx.MemberByMember()) return false;
                value = typename T::value_type{};
            }
            ctx.Pop();
            out.push_back(std::move(value));
        }
        return true;
    } else if constexpr (IsIntMap<T>::value) {
        out.clear();
        if (j.is_null()) return true;
        if (!j.is_object()) return ctx.Fail(std::string("expected an object, found ") + KindName(j));
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& name = it.key();
            const nlohmann::json& element = it.value();
            typename T::key_type key{};
            const char* first = name.data();
            const char* last = first + name.size();
            const auto res = std::from_chars(first, last, key);
            ctx.PushName(name);
            if (res.ec != std::errc() || res.ptr != last) {
                ctx.Fail(ctx.MemberByMember() ? "member name is not an integer key; left out"
                                              : "member name is not an integer key");
                if (!ctx.MemberByMember()) return false;
                ctx.Pop();
                continue;
            }
            typename T::mapped_type value{};
            if (!ReadValue(element, value, ctx)) {
                if (!ctx.MemberByMember()) return false;
                value = typename T::mapped_type{};
            }
            ctx.Pop();
            out[key] = std::move(value);
        }
        return true;
    } else if constexpr (Record<T>) {
        out = T{};
        if (j.is_null()) return true;
        if (!j.is_object()) return ctx.Fail(std::string("expected an object, found ") + KindName(j));
        FieldReader reader{j, ctx};
        out.Fields(reader);
        return reader.ok;
    } else {
        static_assert(kUnsupported<T>, "this type cannot be read from JSON");
    }
}

// Parses `text` into a document; false with a message when it is not well-formed JSON.
bool Parse(std::string_view text, nlohmann::json& document, std::string& error);

template <class T>
bool ReadDocument(std::string_view text, T& out, const IClock* clock, std::string* error,
                  std::vector<MemberIssue>* issues = nullptr) {
    out = T{};
    std::string message;
    nlohmann::json document;
    bool ok = Parse(text, document, message);
    if (ok && issues && (Record<T> || IsIntMap<T>::value) && !document.is_object()) {
        ok = false;  // member by member still needs members: only an object has them
        message = std::string("expected an object, found ") + KindName(document);
    }
    if (ok) {
        try {
            ReadContext ctx(clock, issues);
            ok = ReadValue(document, out, ctx);
            if (!ok) message = ctx.Error();
        } catch (const std::exception& e) {
            ok = false;
            message = e.what();
        }
    }
    if (!ok) {
        out = T{};
        if (error) *error = message;
    }
    return ok;
}

}  // namespace detail

// The compact JSON text of `value`.
template <class T>
std::string Write(const T& value) {
    std::string out;
    detail::WriteValue(out, value);
    return out;
}

// Reads `text` into `out`; dates are moved into the zone of engine::Ctx().clock.
template <class T>
bool Read(std::string_view text, T& out, std::string* error = nullptr) {
    return detail::ReadDocument(text, out, nullptr, error);
}

// Reads `text` into `out`, moving dates into the zone of `clock`.
template <class T>
bool Read(std::string_view text, T& out, const IClock& clock, std::string* error = nullptr) {
    return detail::ReadDocument(text, out, &clock, error);
}

// Reads `text` member by member, so that one bad member does not cost the rest: a number
// beyond its type's range is read as the nearest end of it, a member of the wrong type (or
// an enumeration value without a meaning, a list element, a map entry) takes its zero
// value, and each is added to `issues`. False, with `out` value-initialised, only when the
// text is not JSON or its top level is not an object.
template <class T>
bool ReadMemberByMember(std::string_view text, T& out, const IClock& clock, std::vector<MemberIssue>& issues,
                        std::string* error = nullptr) {
    issues.clear();
    const bool ok = detail::ReadDocument(text, out, &clock, error, &issues);
    if (!ok) issues.clear();
    return ok;
}

}  // namespace engine::json
