/*
 * Holds the process-wide data folder path and does the file work for callers: reading, replacing,
 * listing, creating and deleting. Reads go through ReadAll, after which ReadText makes the result
 * valid UTF-8; writes go through WriteFileAtomically. File system errors come back as nullopt,
 * false or a shortened list, and failed writes, creations and deletions are also logged. The path
 * is the only shared state and is guarded by a mutex; the file functions work on the paths they
 * are given and do not consult it.
 */
#include "platform/storage/DataFolder.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

std::mutex& PathMutex() {
    static std::mutex m;
    return m;
}

// An empty variable counts as unset. With only HOME=/home/u the result is
// /home/u/.local/share/morvela; with neither variable it is relative to the working directory.
fs::path DefaultPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "morvela";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "morvela";
    return fs::path("morvela-data");
}

// The environment is read once, on the first call. The reference points at the shared value, so
// callers hold PathMutex while using it.
fs::path& CurrentPath() {
    static fs::path p = DefaultPath();
    return p;
}

std::optional<std::string> ReadAll(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // One read of the whole file: a catalog list of many megabytes read byte by byte
    // took a frame of its own.
    const std::streamoff size = in.tellg();
    if (size < 0) in.clear();
    in.seekg(0);
    std::string data;
    if (size > 0) {
        data.resize(static_cast<std::size_t>(size));
        in.read(data.data(), size);
        // If the file shrank after its size was taken, this cuts off the zero bytes that resize
        // put in.
        data.resize(static_cast<std::size_t>(in.gcount()));
    }
    // Whatever came after the size was taken (a file still being written) as well.
    if (in) data.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t ValidSequence(std::string_view s, std::size_t i) {
    // char may be signed; without the cast a byte such as 0xC3 would compare as negative.
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t len;
    // Bounds for the second byte alone, tightened for some lead bytes to refuse overlong forms,
    // surrogates and values above U+10FFFF. E0 80 80 fails because E0 raises lo to A0; F4 90 80 80
    // fails because F4 lowers hi to 8F.
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c == 0xE0) len = 3, lo = 0xA0;
    else if (c >= 0xE1 && c <= 0xEC) len = 3;
    else if (c == 0xED) len = 3, hi = 0x9F;  // no surrogates
    else if (c >= 0xEE && c <= 0xEF) len = 3;
    else if (c == 0xF0) len = 4, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) len = 4;
    else if (c == 0xF4) len = 4, hi = 0x8F;
    else return 0;
    // A sequence cut off by the end of the text is invalid; checking this first keeps the reads
    // below in bounds.
    if (i + len > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < len; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return len;
}

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = ValidSequence(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string RepairUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = ValidSequence(s, i);
        if (n == 0) {
            // Each bad byte becomes one U+FFFD and scanning resumes at the next byte, so a sound
            // character after it survives: E2 82 41 gives two replacements and then "A".
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

// On a mismatch the latest '*' swallows one more character and matching resumes after it. For
// "a*c" on "abcc" the star first takes nothing, then "b", then "bc", and the last "c" ends the
// match. Case matters, and an empty pattern matches only an empty name.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
    // Iterative '*' backtracking; '?' takes one UTF-8 character.
    auto charLen = [](std::string_view s, std::size_t i) {
        std::size_t n = ValidSequence(s, i);
        return n == 0 ? std::size_t{1} : n;
    };
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += charLen(name, n);
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            // Advancing by whole characters keeps a later '?' from starting in the middle of one.
            starN += charLen(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<fs::path> List(const fs::path& folder, bool wantFolders, std::string_view pattern) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Separate from ec, so an entry whose type cannot be read is skipped without ending the
        // listing.
        std::error_code typeEc;
        bool isFolder = it->is_directory(typeEc);
        bool isFile = it->is_regular_file(typeEc);
        if (wantFolders ? !isFolder : !isFile) continue;
        if (!WildcardMatch(pattern, it->path().filename().string())) continue;
        out.push_back(it->path());
    }
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

fs::path DataFolder::Path() {
    std::lock_guard lock(PathMutex());
    return CurrentPath();
}

void DataFolder::SetPath(fs::path path) {
    std::lock_guard lock(PathMutex());
    CurrentPath() = std::move(path);
}

std::optional<std::string> DataFolder::ReadText(const fs::path& file) {
    auto data = ReadAll(file);
    if (!data) return std::nullopt;
    const bool bom = std::string_view(*data).starts_with("\xEF\xBB\xBF");
    std::string_view view = *data;
    if (bom) view.remove_prefix(3);
    // The parser's vectorised check first: a cached list of many megabytes is checked
    // within a few milliseconds, and a sound text is given back without a copy.
    if (simdjson::validate_utf8(view.data(), view.size())) {
        // view points into data and is invalid after this erase, so it must not be used past here.
        if (bom) data->erase(0, 3);
        return data;
    }
    return RepairUtf8(view);
}

std::optional<std::vector<std::uint8_t>> DataFolder::ReadBytes(const fs::path& file) {
    auto data = ReadAll(file);
    if (!data) return std::nullopt;
    return std::vector<std::uint8_t>(data->begin(), data->end());
}

// The folder must already exist; nothing here creates it. The text is not checked for UTF-8, which
// lets WriteBytes pass arbitrary bytes through.
bool DataFolder::WriteText(const fs::path& file, std::string_view text) {
    std::string error;
    if (WriteFileAtomically(file, text, 0666, &error)) return true;
    Log::Error("data folder: could not write " + file.string() + ": " + error);
    return false;
}

bool DataFolder::WriteBytes(const fs::path& file, std::span<const std::uint8_t> bytes) {
    return WriteText(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool DataFolder::FileExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool DataFolder::FolderExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool DataFolder::CreateFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Success is judged by whether the folder is there afterwards, so an existing one counts. The
    // second error code preserves the creation error for the log.
    std::error_code existsEc;
    if (fs::is_directory(folder, existsEc)) return true;
    Log::Error("data folder: could not create " + folder.string() + ": " + ec.message());
    return false;
}

std::vector<fs::path> DataFolder::ListFiles(const fs::path& folder, std::string_view pattern) {
    return List(folder, false, pattern);
}

std::vector<fs::path> DataFolder::ListFolders(const fs::path& folder) {
    return List(folder, true, "*");
}

bool DataFolder::Delete(const fs::path& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    std::error_code statEc;
    // symlink_status looks at the link itself, so a dangling link still counts as present.
    // Deleting a path that does not exist succeeds.
    if (!ec && !fs::exists(fs::symlink_status(path, statEc))) return true;
    Log::Error("data folder: could not delete " + path.string() + ": " + ec.message());
    return false;
}

// Accepts only a single path component, so the result is a direct child of folder; joining a name
// that starts with '/' would discard folder altogether. The limit of 255 counts bytes: 128
// two-byte characters make 256 and are refused.
std::optional<fs::path> DataFolder::SafeJoin(const fs::path& folder, std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return std::nullopt;
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return std::nullopt;
    }
    // Refused, not repaired: RepairUtf8 can turn two different names into the same one.
    if (!IsValidUtf8(name)) return std::nullopt;
    return folder / fs::path(std::string(name));
}

}  // namespace platform
