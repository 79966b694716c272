/*
 * Builds and searches a tree of JSON values in which a number carries its text next to its binary
 * value. The Make functions set the type tag and the fields that go with it and leave the others
 * at their defaults, so a reader must check the type before using Bool, Integer or Unsigned.
 * IsJsonNumber decides whether a text is a number at all; NumberType relies on that check and
 * picks between Integer, Unsigned and Float. FromNlohmann rebuilds an nlohmann tree recursively
 * through the same Make functions.
 */
#include "platform/json/JsonValue.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace platform::json {

// The base class is initialised before the members, so what() is built from path and detail while
// they still hold their text; only then are they moved.
JsonError::JsonError(std::string path, std::string detail)
    : std::runtime_error(path.empty() ? detail : path + ": " + detail),
      path_(std::move(path)),
      detail_(std::move(detail)) {}

Value Value::MakeBool(bool b) {
    Value v;
    v.type_ = Type::Boolean;
    v.b_ = b;
    return v;
}
Value Value::MakeInteger(std::int64_t i) {
    Value v;
    v.type_ = Type::Integer;
    v.i_ = i;
    v.text_ = std::to_string(i);
    return v;
}
Value Value::MakeUnsigned(std::uint64_t u) {
    Value v;
    v.type_ = Type::Unsigned;
    v.u_ = u;
    v.text_ = std::to_string(u);
    return v;
}
Value Value::MakeFloat(std::string text) {
    Value v;
    v.type_ = Type::Float;
    v.text_ = std::move(text);
    return v;
}
Value Value::MakeNumber(std::string text) {
    Value v;
    // Must run before the move below, which gives the text away. For
    // "79228162514264337593543950335" both i_ and u_ stay 0 and only the text holds the value.
    v.type_ = NumberType(text, v.i_, v.u_);
    v.text_ = std::move(text);
    return v;
}
Value Value::MakeString(std::string s) {
    Value v;
    v.type_ = Type::String;
    v.text_ = std::move(s);
    return v;
}
Value Value::MakeArray() {
    Value v;
    v.type_ = Type::Array;
    return v;
}
Value Value::MakeObject() {
    Value v;
    v.type_ = Type::Object;
    return v;
}

std::string_view TypeName(Value::Type type) {
    switch (type) {
    case Value::Type::Null: return "null";
    case Value::Type::Boolean: return "boolean";
    case Value::Type::Integer:
    case Value::Type::Unsigned:
    case Value::Type::Float: return "number";
    case Value::Type::String: return "string";
    case Value::Type::Array: return "array";
    case Value::Type::Object: return "object";
    }
    return "value";
}

std::string_view Value::TypeName() const { return json::TypeName(type_); }

const Value* Value::Find(std::string_view key) const {
    if (type_ != Type::Object) return nullptr;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return &items_[i];
    // Runs only when no exact name matched, so with the keys "id" and "ID" a search for "ID"
    // returns the second. Among equal names the first wins.
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (EqualsIgnoreCase(keys_[i], key)) return &items_[i];
    return nullptr;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool IsJsonNumber(std::string_view t) {
    std::size_t i = 0, n = t.size();
    auto digits = [&] {
        std::size_t s = i;
        while (i < n && t[i] >= '0' && t[i] <= '9') ++i;
        return i - s;
    };
    if (i < n && t[i] == '-') ++i;
    // A leading zero takes no further digits, so "01" stops at index 1 and fails the length check
    // at the end.
    if (i < n && t[i] == '0')
        ++i;
    else if (digits() == 0)
        return false;
    if (i < n && t[i] == '.') {
        ++i;
        if (digits() == 0) return false;
    }
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == n;
}

Value::Type NumberType(std::string_view t, std::int64_t& i, std::uint64_t& u) {
    const char* begin = t.data();
    const char* end = begin + t.size();
    bool whole = true;
    for (char c : t) whole = whole && c != '.' && c != 'e' && c != 'E';
    if (whole) {
        // from_chars stops at the first character it can't use and reports overflow through ec, so
        // both are checked. 9223372036854775808 overflows the signed read and becomes Unsigned;
        // -9223372036854775809 has a sign, skips the unsigned read and becomes Float.
        auto r = std::from_chars(begin, end, i);
        if (r.ec == std::errc() && r.ptr == end) return Value::Type::Integer;
        if (!t.empty() && t[0] != '-') {
            auto ru = std::from_chars(begin, end, u);
            if (ru.ec == std::errc() && ru.ptr == end) return Value::Type::Unsigned;
        }
    }
    return Value::Type::Float;
}

Value FromNlohmann(const nlohmann::json& j) {
    switch (j.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded: return Value();
    case nlohmann::json::value_t::boolean: return Value::MakeBool(j.get<bool>());
    case nlohmann::json::value_t::number_integer: return Value::MakeInteger(j.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: return Value::MakeUnsigned(j.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
        // JSON has no form for NaN or infinity, so these become Null rather than a Float whose
        // text is not a number.
        return std::isfinite(j.get<double>()) ? Value::MakeFloat(j.dump()) : Value();
    case nlohmann::json::value_t::string: return Value::MakeString(j.get<std::string>());
    case nlohmann::json::value_t::binary: return Value();
    case nlohmann::json::value_t::array: {
        Value v = Value::MakeArray();
        v.Items().reserve(j.size());
        for (const auto& e : j) v.Items().push_back(FromNlohmann(e));
        return v;
    }
    case nlohmann::json::value_t::object: {
        Value v = Value::MakeObject();
        for (const auto& [k, e] : j.items()) {
            // Key and value are pushed as a pair, because Find uses one index for both vectors.
            v.Keys().push_back(k);
            v.Items().push_back(FromNlohmann(e));
        }
        return v;
    }
    }
    return Value();
}

}  // namespace platform::json
