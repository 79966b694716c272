#pragma once
// Reading and writing records (and any other supported type) as JSON text. Texts are
// read as they are parsed, without a tree of the whole document.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/json/JsonValue.h"
#include "platform/json/JsonWriter.h"
#include "platform/json/RecordTable.h"

namespace platform::json {

namespace detail {
using ReadFn = void (*)(Cursor&, void*, ReadContext&);
// Reads the text's one value with `read`; throws JsonError (also for text after it).
void ReadDocument(std::string_view text, ReadFn read, void* out);
// Reads the member `key` of the text's root object (the exact key, else the first that
// differs only in case); false when there is none. Throws JsonError.
bool ReadDocumentMember(std::string_view text, std::string_view key, ReadFn read, void* out);

template <class T>
void ReadErased(Cursor& c, void* out, ReadContext& ctx) {
    ReadAny<T>(c, *static_cast<T*>(out), ctx);
}
}  // namespace detail

// Fills `out` from a parsed value. Throws JsonError naming the member path.
template <class T>
void ReadInto(const Value& v, T& out) {
    ReadContext ctx;
    detail::ReadAny<T>(Cursor(v), out, ctx);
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
    T out{};
    detail::ReadDocument(text, &detail::ReadErased<T>, &out);
    return out;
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

// The member `key` of a text's root object (exact key first, else without regard to
// case) read into `out`, the rest of the text not read; false, `out` untouched, when
// the object has no such member. Throws JsonError, paths below the member.
template <class T>
bool MemberFromText(std::string_view text, std::string_view key, T& out) {
    return detail::ReadDocumentMember(text, key, &detail::ReadErased<T>, &out);
}

// Reads the text's one value with `read(Cursor&, ReadContext&)`, for readers of their
// own; the whole text must be well-formed as far as it is read. Throws JsonError.
template <class F>
void ReadFromText(std::string_view text, F&& read) {
    using R = std::remove_reference_t<F>;
    detail::ReadDocument(
        text, [](Cursor& c, void* f, ReadContext& ctx) { (*static_cast<R*>(f))(c, ctx); },
        const_cast<void*>(static_cast<const void*>(&read)));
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
