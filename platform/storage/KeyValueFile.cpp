/*
 * Keeps a map of typed values and turns it into escaped text and back. Load passes the file's
 * bytes to Decode and takes over the map only if the whole text parsed; a file that cannot be used
 * goes to SetAside and the map stays empty. Save is the reverse path, Encode and then an atomic
 * write. A value's variant index ties the two directions together, as it picks both the tag and
 * the way the value is printed.
 */
#include "platform/storage/KeyValueFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Decode compares and skips exactly three bytes for either separator, so both must keep that
// length.
constexpr std::string_view kFieldSeparator = " : ";
constexpr std::string_view kEntrySeparator = " ; ";
// Encode indexes this with StoredValue::index(), so the order must match the variant's
// alternatives.
constexpr std::string_view kTags[] = {"text", "int", "long", "float", "flag"};
constexpr std::chrono::seconds kStaleTempAge{10 * 60};

// A ':' or ';' in the data gets a backslash before it, so " : " inside a value is written " \: "
// and cannot be taken for a separator.
void AppendEscaped(std::string& out, std::string_view s) {
    for (char c : s) {
        if (c == '\\' || c == ':' || c == ';') out += '\\';
        out += c;
    }
}

template <class T>
std::optional<T> ParseInteger(std::string_view s) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use, so the end must be checked too: "12x"
    // is refused. Out-of-range numbers, such as "2147483648" for an int, come back with an error
    // code.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

std::optional<float> ParseFloat(std::string_view s) {
    float v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

std::optional<StoredValue> DecodeValue(std::string_view tag, std::string value) {
    if (tag == "text") return StoredValue(std::move(value));
    if (tag == "int") {
        if (auto v = ParseInteger<std::int32_t>(value)) return StoredValue(*v);
        return std::nullopt;
    }
    if (tag == "long") {
        if (auto v = ParseInteger<std::int64_t>(value)) return StoredValue(*v);
        return std::nullopt;
    }
    if (tag == "float") {
        if (auto v = ParseFloat(value)) return StoredValue(*v);
        return std::nullopt;
    }
    if (tag == "flag") {
        if (value == "true") return StoredValue(true);
        if (value == "false") return StoredValue(false);
    }
    return std::nullopt;
}

std::string EncodeValue(const StoredValue& v) {
    char buf[64];
    switch (v.index()) {
        case 0: return std::get<std::string>(v);
        case 1: return std::to_string(std::get<std::int32_t>(v));
        case 2: return std::to_string(std::get<std::int64_t>(v));
        case 3: {
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::get<float>(v));
            return std::string(buf, end);
        }
        default: return std::get<bool>(v) ? "true" : "false";
    }
}

}  // namespace

KeyValueFile::KeyValueFile(fs::path file, unsigned mode, std::string label)
    : file_(std::move(file)), mode_(mode), label_(std::move(label)) {}

const StoredValue* KeyValueFile::Find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

// Looks up by string_view first, so a key string is built only for a new entry. An existing entry
// takes on the new value's kind as well.
void KeyValueFile::Set(std::string_view key, StoredValue value) {
    auto it = entries_.find(key);
    if (it != entries_.end()) it->second = std::move(value);
    else entries_.emplace(std::string(key), std::move(value));
}

bool KeyValueFile::Erase(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

// Walking the map in key order keeps the text stable between saves. Two entries come out as "a : 1
// : int ; b : x\:y : text".
std::string KeyValueFile::Encode(const Map& entries) {
    std::string out;
    out.reserve(entries.size() * 32);
    bool first = true;
    for (const auto& [key, value] : entries) {
        if (!first) out += kEntrySeparator;
        first = false;
        AppendEscaped(out, key);
        out += kFieldSeparator;
        AppendEscaped(out, EncodeValue(value));
        out += kFieldSeparator;
        out += kTags[value.index()];
    }
    return out;
}

std::optional<KeyValueFile::Map> KeyValueFile::Decode(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Map> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Encoded text ends in a tag, so this trimming never eats part of a stored value.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' ||
                             text.back() == '\t'))
        text.remove_suffix(1);

    Map out;
    if (text.empty()) return out;
    std::vector<std::string> fields(1);
    std::size_t entry = 1;
    // Empty when the entry was taken, else why not.
    auto finishEntry = [&]() -> std::string {
        if (fields.size() != 3) return "not a key, value and kind";
        const std::string& tag = fields[2];
        if (std::find(std::begin(kTags), std::end(kTags), tag) == std::end(kTags))
            return "unknown kind \"" + tag + "\"";
        auto value = DecodeValue(tag, std::move(fields[1]));
        if (!value) return "not a valid " + tag + " value";
        // A key that occurs twice keeps its last value.
        out.insert_or_assign(std::move(fields[0]), std::move(*value));
        fields.assign(1, std::string());
        ++entry;
        return {};
    };
    auto where = [&] { return "entry " + std::to_string(entry); };

    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        // The byte after a backslash is taken as it is, before any separator test, so an escaped
        // ':' or ';' stays data.
        if (c == '\\') {
            if (i + 1 >= text.size()) return fail(where() + ": escape at the end of the file");
            fields.back() += text[i + 1];
            i += 2;
        } else if (text.substr(i, 3) == kFieldSeparator) {
            fields.emplace_back();
            i += 3;
        } else if (text.substr(i, 3) == kEntrySeparator) {
            if (auto why = finishEntry(); !why.empty()) return fail(where() + ": " + why);
            i += 3;
        } else if (c == ':' || c == ';') {
            return fail(where() + ": unescaped '" + std::string(1, c) + "'");
        } else {
            fields.back() += c;
            ++i;
        }
    }
    // The last entry has no separator behind it and is closed here: "a : 1 : int" arrives with the
    // fields a, 1 and int.
    if (auto why = finishEntry(); !why.empty()) return fail(where() + ": " + why);
    return out;
}

void KeyValueFile::SetAside(const std::string& reason) {
    std::error_code ec;
    fs::path backup;
    for (int n = 1;; ++n) {
        backup = file_;
        backup += ".damaged-" + std::to_string(n);
        // symlink_status does not follow links, so a dangling link also counts as a taken name; a
        // rename onto it would replace it.
        if (!fs::exists(fs::symlink_status(backup, ec))) break;
    }
    fs::rename(file_, backup, ec);
    if (ec) {
        Log::Error(label_ + ": " + file_.string() + " " + reason + " and could not be set aside (" +
                   ec.message() + "); starting empty");
        return;
    }
    Log::Error(label_ + ": " + file_.string() + " " + reason + "; kept as " + backup.string() +
               ", starting empty");
}

void KeyValueFile::Load() {
    // Cleared first, so every early return below leaves an empty store.
    entries_.clear();
    // Another writer's temporary file may be in flight; one older than that is a crash's.
    for (const auto& tmp : RemoveStaleAtomicTempFiles(file_, kStaleTempAge))
        Log::Warning(label_ + ": removed " + tmp.string() + " left by an interrupted flush");
    std::error_code ec;
    auto status = fs::status(file_, ec);
    if (!fs::exists(status)) {
        // A missing file is the normal first run and stays silent; other errors are logged, but
        // nothing is renamed.
        if (ec && ec != std::errc::no_such_file_or_directory)
            Log::Error(label_ + ": cannot reach " + file_.string() + ": " + ec.message());
        return;
    }

    if (!fs::is_regular_file(status)) {
        SetAside("is not a regular file");
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        // Saved at once, since the string work below may change errno.
        int err = errno;
        SetAside(std::string("is unreadable (") + std::strerror(err) + ")");
        return;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        SetAside("could not be read to the end");
        return;
    }
    std::string error;
    auto decoded = Decode(text, &error);
    if (!decoded) {
        SetAside("is damaged (" + error + ")");
        return;
    }
    entries_ = std::move(*decoded);
}

bool KeyValueFile::Save() const {
    std::string error;
    // A first run may find no data folder yet.
    std::error_code ec;
    // A bare file name has an empty parent path and needs no folder. ec goes unread: the result
    // rests on the write alone.
    if (!file_.parent_path().empty()) fs::create_directories(file_.parent_path(), ec);
    if (WriteFileAtomically(file_, Encode(entries_), mode_, &error)) return true;
    Log::Error(label_ + ": could not write " + file_.string() + ": " + error);
    return false;
}

}  // namespace platform
