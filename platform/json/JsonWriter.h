#pragma once
// Compact JSON text output (no blanks, no line breaks). Texts are escaped only where
// JSON requires it; every other character, Turkish letters included, is written as
// UTF-8 (invalid UTF-8 bytes become U+FFFD).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::json {

enum class WriteMode {
    // Leaves out absent members and members at their type's default (0, false, a
    // decimal equal to 0, the zero date-time); "" and optionals that hold a value
    // (0 included) are written.
    Compact,
    // Every member, absent ones as null.
    AllMembers,
    // Every member, absent ones as null, in table order. Every mode writes in table
    // order; this one names the callers that depend on it.
    FixedOrder,
};

class Writer {
public:
    explicit Writer(WriteMode mode = WriteMode::Compact) : mode_(mode) {}

    WriteMode Mode() const { return mode_; }
    bool LeavesOutDefaults() const { return mode_ == WriteMode::Compact; }

    void Null();
    void Bool(bool b);
    void Int(std::int64_t i);
    void UInt(std::uint64_t u);
    // Shortest text that reads back as the same value; NaN and infinities are written
    // as the texts "NaN", "Infinity" and "-Infinity".
    void Float(float f);
    void Double(double d);
    // A number already in JSON form (a decimal's text).
    void RawNumber(std::string_view text);
    void String(std::string_view s);

    void BeginObject();
    void Key(std::string_view key);
    void EndObject();
    void BeginArray();
    void EndArray();

    // Records on the path from the root to the value being written, so a member that
    // would write one of them again is left out.
    bool IsOnPath(const void* object, const void* table) const;
    void PushPath(const void* object, const void* table) { path_.push_back({object, table}); }
    void PopPath() { path_.pop_back(); }

    const std::string& Text() const { return out_; }
    std::string Take() { return std::move(out_); }

private:
    void Separate();

    struct PathEntry {
        const void* object;
        const void* table;
    };
    WriteMode mode_;
    std::string out_;
    bool needComma_ = false;
    std::vector<PathEntry> path_;
};

// Appends `s` as a quoted JSON string.
void AppendQuoted(std::string& out, std::string_view s);

}  // namespace platform::json
