#pragma once
// The key-value text file behind the stored settings, the preference store and the
// credential store.
//
// Format: entries joined by " ; ", each entry being key " : " value " : " kind, with
// the kind tags
//   text   UTF-8 text
//   int    32-bit signed integer, decimal ("-42")
//   long   64-bit signed integer, decimal
//   float  single float: the shortest text that reads back to the same value
//          ("0.1", "1e-05", "-0", "inf", "nan")
//   flag   "true" or "false"
// Inside keys and values '\', ':' and ';' are written "\\", "\:" and "\;"; nothing
// else is escaped (line breaks stay as they are). The writer orders entries by key;
// an empty store is an empty file. Trailing white space at the end of the file is
// tolerated; anything else that does not follow this grammar makes the file damaged.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// Alternatives in the order of the kinds: text, int, long, float, flag.
using StoredValue = std::variant<std::string, std::int32_t, std::int64_t, float, bool>;

class KeyValueFile {
public:
    using Map = std::map<std::string, StoredValue, std::less<>>;

    // mode: permission bits of the file when it is written. label names the store
    // in log lines ("stored settings").
    KeyValueFile(std::filesystem::path file, unsigned mode, std::string label);

    // Replaces the entries with the file's. A missing file gives an empty store. An
    // unreadable or damaged one is logged and renamed to "<file>.damaged-<n>" (so
    // nothing written before is lost) and the store starts empty.
    void Load();
    // Writes every entry (temporary file + rename), creating a missing folder. False,
    // logged, on failure; the entries stay in memory so a later Save can retry.
    bool Save() const;

    const StoredValue* Find(std::string_view key) const;
    void Set(std::string_view key, StoredValue value);
    bool Erase(std::string_view key);
    void Clear() { entries_.clear(); }
    const Map& Entries() const { return entries_; }
    const std::filesystem::path& File() const { return file_; }

    static std::string Encode(const Map& entries);
    // nullopt, with the reason in *error, when the text is damaged.
    static std::optional<Map> Decode(std::string_view text, std::string* error = nullptr);

private:
    void SetAside(const std::string& reason);

    std::filesystem::path file_;
    unsigned mode_;
    std::string label_;
    Map entries_;
};

}  // namespace platform
