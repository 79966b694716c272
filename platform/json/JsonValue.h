#pragma once
// A parsed JSON document that keeps the text of every number as written, so decimals
// are read exactly rather than through a double. Records are read from the text without
// such a tree (RecordJson.h); the tree serves code that looks at single values.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform::json {

// Documents nested deeper than this are refused: reading them would recurse.
inline constexpr std::size_t kMaxDepth = 512;

// Malformed JSON, or a value that does not fit the member it is read into. Path() is the
// member path of the failing value ("Rooms[2].Walls[0].Height"; empty for the root and
// for faults of the text itself); what() is "path: detail" (only the detail when the
// path is empty).
class JsonError : public std::runtime_error {
public:
    JsonError(std::string path, std::string detail);
    const std::string& Path() const { return path_; }
    const std::string& Detail() const { return detail_; }

private:
    std::string path_;
    std::string detail_;
};

class Value {
public:
    // Integer: a whole number that fits 64 signed bits; Unsigned: one that fits only 64
    // unsigned bits; Float: any other number (a fraction, an exponent, more digits).
    enum class Type : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

    Value() = default;
    static Value MakeBool(bool b);
    static Value MakeInteger(std::int64_t i);
    static Value MakeUnsigned(std::uint64_t u);
    // `text` is the number as written, e.g. "19.990" or "1e400".
    static Value MakeFloat(std::string text);
    // A number as written ("-0", "4711", "12.50", "79228162514264337593543950335"), typed
    // as the parser types it. `text` must pass IsJsonNumber.
    static Value MakeNumber(std::string text);
    static Value MakeString(std::string s);
    static Value MakeArray();
    static Value MakeObject();

    Type GetType() const { return type_; }
    bool IsNull() const { return type_ == Type::Null; }
    bool IsNumber() const { return type_ == Type::Integer || type_ == Type::Unsigned || type_ == Type::Float; }
    // "null", "boolean", "number", "string", "array", "object".
    std::string_view TypeName() const;

    bool Bool() const { return b_; }
    std::int64_t Integer() const { return i_; }
    std::uint64_t Unsigned() const { return u_; }
    // String value, or the text of a number as written.
    const std::string& Text() const { return text_; }

    // Array elements, or object member values (parallel to Keys()).
    const std::vector<Value>& Items() const { return items_; }
    std::vector<Value>& Items() { return items_; }
    // Object member names in document order.
    const std::vector<std::string>& Keys() const { return keys_; }
    std::vector<std::string>& Keys() { return keys_; }
    // Member by exact name, else by name without regard to ASCII case; null when absent
    // or when this is not an object.
    const Value* Find(std::string_view key) const;

private:
    Type type_ = Type::Null;
    bool b_ = false;
    std::int64_t i_ = 0;
    std::uint64_t u_ = 0;
    std::string text_;
    std::vector<Value> items_;
    std::vector<std::string> keys_;
};

std::string_view TypeName(Value::Type type);

// Throws JsonError naming the byte offset of the fault.
Value Parse(std::string_view text);
// From an nlohmann tree: fractional numbers get the shortest text that reads back as
// the same double, so decimals of more than 15 digits are only as exact as the double.
Value FromNlohmann(const nlohmann::json& j);

// ASCII letters compared without regard to case; other bytes exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// The JSON number grammar: an optional '-', digits without a leading zero, an optional
// fraction and exponent; no blanks, no '+', '.' as the separator.
bool IsJsonNumber(std::string_view text);
// The type of a number as written (`text` must pass IsJsonNumber); a whole number's value
// goes to `i` (Integer) or `u` (Unsigned).
Value::Type NumberType(std::string_view text, std::int64_t& i, std::uint64_t& u);

}  // namespace platform::json
