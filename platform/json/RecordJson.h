#pragma once
// Reading and writing records (and any other supported type) as JSON text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonValue.h"
#include "platform/json/JsonWriter.h"
#include "platform/json/RecordTable.h"

namespace platform::json {

// Fills `out` from a parsed value. Throws JsonError naming the member path.
template <class T>
void ReadInto(const Value& v, T& out) {
    ReadContext ctx;
    JsonType<T>::Read(v, out, ctx);
}

template <class T>
T FromValue(const Value& v) {
    T out{};
    ReadInto(v, out);
    return out;
}

// Text to a record (or list, or any supported type). Throws JsonError.
template <class T>
T FromText(std::string_view text) {
    return FromValue<T>(Parse(text));
}

// As FromText, with the error text in `error` instead of an exception.
template <class T>
std::optional<T> TryFromText(std::string_view text, std::string* error = nullptr) {
    try {
        return FromText<T>(text);
    } catch (const JsonError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

// A JSON array text to a list of records.
template <class T>
std::vector<T> ListFromText(std::string_view text) {
    return FromText<std::vector<T>>(text);
}

// From an nlohmann subtree (decimals only as exact as a double; prefer the text).
template <class T>
T FromJson(const nlohmann::json& j) {
    return FromValue<T>(FromNlohmann(j));
}

template <class T>
std::string ToText(const T& value, WriteMode mode = WriteMode::Compact) {
    Writer w(mode);
    JsonType<T>::Write(value, w);
    return w.Take();
}

}  // namespace platform::json
