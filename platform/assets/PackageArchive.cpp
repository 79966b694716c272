/*
 * Reads and writes the ZIP container of a package through libzip, wholly in memory. Read opens the
 * bytes, tests each entry's name and declared sizes before allocating for it, then inflates it and
 * compares the real length with the declared one. Write applies the same name rule to its input,
 * builds the archive into a memory source and reads the finished bytes back from it. Failures
 * leave as PackageError, with kind Damaged from Read and Invalid from Write. Much of the order of
 * calls follows libzip's ownership rules: who frees a source depends on whether the call that
 * takes it succeeded.
 */
#include "platform/assets/PackageArchive.h"

#include <zip.h>

#include <cstring>
#include <memory>

namespace platform {

namespace {

// Because it never returns, the code after a failed check in Read can rely on the check having
// passed.
[[noreturn]] void Damaged(const std::string& why) { throw PackageError(PackageError::Kind::Damaged, why); }

// Copies the text before zip_error_fini, which may free the memory it lies in. It finishes the
// error object, so call it once, as the last use of err.
std::string ZipErrorText(zip_error_t* err) {
    std::string text = zip_error_strerror(err);
    zip_error_fini(err);
    return text;
}

// Discards instead of closing, because a reader has no changes to write. It also runs when Damaged
// throws in the middle of Read.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Checks that each lead byte is followed by the right number of continuation bytes.
bool ValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A
        // continuation byte standing first, such as 0x80, matches nothing and gives 0.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length test comes before the loop, so a sequence cut off at the end of the name is
        // refused without reading past it.
        if (len == 0 || i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += len;
    }
    return true;
}

}  // namespace

bool IsSafeEntryName(std::string_view name) {
    if (name.empty() || name.size() > 1024 || name.front() == '/' || !ValidUtf8(name)) return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // "C:..."
    std::size_t start = 0;
    // Walks the segments between slashes. "a/b.png" gives "a", then "b.png", where no further
    // slash is found and the name is accepted. "a//b" and "a/" both produce an empty segment and
    // are refused.
    while (true) {
        std::size_t end = name.find('/', start);
        std::string_view seg = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        for (char ch : seg) {
            auto c = static_cast<unsigned char>(ch);
            if (c < 0x20 || c == 0x7f || ch == '\\') return false;
        }
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

// The map's transparent comparison lets a string_view be looked up without building a string. The
// pointer refers to the archive's own data and is valid only while that entry exists.
const std::vector<std::uint8_t>* PackageArchive::Find(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

PackageArchive PackageArchive::Read(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) Damaged("the file is empty");
    if (bytes.size() > PackageLimits::kMaxArchiveBytes) Damaged("the file is larger than a package may be");

    zip_error_t err;
    zip_error_init(&err);
    // The 0 means libzip neither copies nor frees the buffer. The caller's bytes must therefore
    // stay alive while the archive is open, which is until this function leaves.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
    if (!src) Damaged(ZipErrorText(&err));
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err));
    if (!zip) {
        // A successful open takes over the source; after a failed one it is still ours to free.
        zip_source_free(src);
        Damaged("not a readable package archive (" + ZipErrorText(&err) + ")");
    }
    zip_error_fini(&err);

    zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count < 0) Damaged("the archive's directory cannot be read");
    if (static_cast<std::uint64_t>(count) > PackageLimits::kMaxEntries) Damaged("the archive holds too many files");

    PackageArchive archive;
    std::size_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip.get(), index, ZIP_FL_ENC_GUESS, &st) != 0) Damaged("an entry cannot be read");
        const char* rawName = zip_get_name(zip.get(), index, ZIP_FL_ENC_GUESS);
        std::string name = rawName ? rawName : "";
        // Skipped before the name check, which would refuse the trailing slash as an empty
        // segment.
        if (!name.empty() && name.back() == '/') continue;  // folder entries carry nothing
        if (!IsSafeEntryName(name)) Damaged("the archive holds an unsafe file name \"" + name + "\"");
        // Without this test emplace would quietly keep the first of two entries, while another ZIP
        // reader might show the second.
        if (archive.entries_.count(name)) Damaged("the archive holds \"" + name + "\" twice");
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            Damaged("\"" + name + "\" is encrypted");
        if (!(st.valid & ZIP_STAT_SIZE)) Damaged("\"" + name + "\" has no size");
        if (st.size > PackageLimits::kMaxEntryBytes) Damaged("\"" + name + "\" is larger than a package file may be");
        // Small entries are exempt, since short repetitive files compress very well. A 2 MiB entry
        // packed into 10000 bytes gives 2097152 / 10000 = 209, above 200, and is refused. A
        // compressed size of 0 counts as 1 to avoid dividing by zero.
        if ((st.valid & ZIP_STAT_COMP_SIZE) && st.size > PackageLimits::kRatioFloor &&
            st.size / std::max<zip_uint64_t>(st.comp_size, 1) > PackageLimits::kMaxRatio)
            Damaged("\"" + name + "\" inflates too far for its size");
        // The sum is tested after each entry and before its data is allocated, so it passes the
        // limit by at most one entry's size.
        total += static_cast<std::size_t>(st.size);
        if (total > PackageLimits::kMaxTotalBytes) Damaged("the archive inflates beyond what a package may hold");

        std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(zip.get(), index, 0));
        if (!file) Damaged("\"" + name + "\" cannot be opened (" + std::string(zip_strerror(zip.get())) + ")");
        // Read one byte past the declared size: a header that lies about it is caught.
        std::vector<std::uint8_t> data(static_cast<std::size_t>(st.size) + 1);
        std::size_t got = 0;
        // zip_fread may return fewer bytes than asked for, so reading goes on until the buffer is
        // full or the entry ends.
        while (got < data.size()) {
            zip_int64_t n = zip_fread(file.get(), data.data() + got, data.size() - got);
            if (n < 0) Damaged("\"" + name + "\" is damaged (" + std::string(zip_file_strerror(file.get())) + ")");
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        // For a declared size of 10 the buffer holds 11: reading 11 means there is more than
        // declared, reading 9 means the data ends early.
        if (got != st.size) Damaged("\"" + name + "\" is not the size its header gives");
        data.resize(got);
        archive.entries_.emplace(std::move(name), std::move(data));
    }
    return archive;
}

std::vector<std::uint8_t> PackageArchive::Write(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries) {
    // Always throws. The vector return type only lets callers write return fail(...), which makes
    // the end of the path visible.
    auto fail = [](const std::string& why) -> std::vector<std::uint8_t> {
        throw PackageError(PackageError::Kind::Invalid, "cannot write the package archive: " + why);
    };
    // All names are checked before any libzip object exists, so a throw here has nothing to
    // release.
    for (const auto& [name, data] : entries)
        if (!IsSafeEntryName(name)) fail("unsafe file name \"" + name + "\"");

    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!out) return fail(ZipErrorText(&err));
    zip_source_keep(out);  // still ours after zip_close, to read the result back
    zip_t* zip = zip_open_from_source(out, ZIP_TRUNCATE, &err);
    if (!zip) {
        // Two references are held at this point, one from creation and one from zip_source_keep,
        // and the failed open took neither.
        zip_source_free(out);
        zip_source_free(out);
        return fail(ZipErrorText(&err));
    }
    zip_error_fini(&err);
    // A fixed time (2000-01-01) keeps rebuilt packages byte-identical.
    constexpr time_t kFixedTime = 946684800;
    for (const auto& [name, data] : entries) {
        // The data is not copied and is read only in zip_close, so entries must stay unchanged
        // until then.
        zip_source_t* s = zip_source_buffer(zip, data.data(), data.size(), 0);
        // On success the archive owns s, on failure we still do. A name that occurs twice fails
        // here, because no overwrite flag is given.
        zip_int64_t idx = s ? zip_file_add(zip, name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            if (s) zip_source_free(s);
            // The text is copied first, because it belongs to the archive that zip_discard frees.
            std::string why = zip_strerror(zip);
            zip_discard(zip);
            zip_source_free(out);
            return fail(why);
        }
        zip_file_set_mtime(zip, static_cast<zip_uint64_t>(idx), kFixedTime, 0);
    }
    // The archive is actually produced here. A failed close leaves zip open, so it must still be
    // discarded; a successful one has freed it.
    if (zip_close(zip) != 0) {
        std::string why = zip_strerror(zip);
        zip_discard(zip);
        zip_source_free(out);
        return fail(why);
    }
    std::vector<std::uint8_t> bytes;
    if (zip_source_open(out) == 0) {
        // Seeking to the end and asking for the position gives the size; the second seek goes back
        // to read from the start.
        zip_source_seek(out, 0, SEEK_END);
        zip_int64_t size = zip_source_tell(out);
        zip_source_seek(out, 0, SEEK_SET);
        if (size > 0) {
            bytes.resize(static_cast<std::size_t>(size));
            zip_int64_t n = zip_source_read(out, bytes.data(), bytes.size());
            // A short read empties the result, so it ends in the same failure below as a source
            // that could not be opened.
            if (n != size) bytes.clear();
        }
        zip_source_close(out);
    }
    zip_source_free(out);
    if (bytes.empty()) return fail("the archive could not be read back");
    return bytes;
}

}  // namespace platform
