/*
 * Exercises DataFolder against a real temporary folder: joining one name to a folder, moving whole
 * files in and out, listing, creating and deleting, and the process-wide path. The fixture gives
 * each test a fresh folder and removes it afterwards, so no files pass between tests. The
 * atomic-write fault hook and DataFolder's path do outlive a test, so the tests that set them put
 * them back themselves.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // string.
        std::string tmpl = (fs::temp_directory_path() / "morvela-data-XXXXXX").string();
        dir_ = ::mkdtemp(tmpl.data());
    }
    void TearDown() override {
        // The error_code overload reports through ec instead of throwing, so a failed clean-up
        // cannot throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

// Reads the file without DataFolder, so bytes that ReadText would drop, such as a byte-order mark,
// still show.
std::string Raw(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(DataFolderTest, SafeJoinRefusesEveryNameThatCouldLeaveTheFolder) {
    // Strings holding a NUL are built with an explicit length, since a plain literal would end at
    // the NUL. The 256-byte name is one past the longest accepted below.
    const std::vector<std::string> hostile = {
        "",
        ".",
        "..",
        "../settings.txt",
        "../../etc/passwd",
        "/etc/passwd",
        "a/b",
        "a/",
        "/",
        "..\\..\\x",
        "a\\b",
        std::string("a\0b", 3),
        std::string("..\0", 3),
        "line\nbreak",
        "tab\there",
        "del\x7f",
        "\xC0\xAF",          // an over-long '/'
        "\xC3",              // cut sequence
        "\xED\xA0\x80",      // a surrogate
        std::string(256, 'a'),
    };
    for (const auto& name : hostile) {
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_FALSE(DataFolder::SafeJoin(dir_, name).has_value());
    }

    const std::vector<std::string> fine = {
        "12345", "preview.png", "...", "..a", "a..", ".hidden", "ürün ışık İ.png", "a:b", std::string(255, 'z'),
    };
    for (const auto& name : fine) {
        SCOPED_TRACE(name);
        // The subfolder was never created, so the join must not depend on it existing.
        auto joined = DataFolder::SafeJoin(dir_ / "onizleme", name);
        ASSERT_TRUE(joined.has_value());
        EXPECT_EQ(joined->parent_path(), dir_ / "onizleme");
        EXPECT_EQ(joined->filename().string(), name);
    }
}

TEST_F(DataFolderTest, TextAndBytesRoundTripWholeFiles) {
    const auto text = dir_ / "dokular.txt";
    const std::string turkish = "Kodu;Adı\nİSTANBUL ışık\r\nğüşöç\n";
    ASSERT_TRUE(DataFolder::WriteText(text, turkish));
    EXPECT_EQ(DataFolder::ReadText(text), turkish);
    EXPECT_EQ(Raw(text), turkish);  // no byte-order mark written

    const auto bin = dir_ / "preview";
    // Zero bytes and a newline byte show that nothing stops at a NUL or translates line ends.
    const std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', 0x00, 0xFF, 0x00, 0x0A};
    ASSERT_TRUE(DataFolder::WriteBytes(bin, bytes));
    EXPECT_EQ(DataFolder::ReadBytes(bin), bytes);
    ASSERT_TRUE(DataFolder::WriteBytes(bin, {}));
    // An empty file reads as an empty vector, which callers can tell from the nullopt of a missing
    // file.
    EXPECT_EQ(DataFolder::ReadBytes(bin), std::vector<std::uint8_t>{});

    EXPECT_FALSE(DataFolder::ReadText(dir_ / "missing.txt").has_value());
    EXPECT_FALSE(DataFolder::ReadBytes(dir_ / "missing").has_value());
    EXPECT_FALSE(DataFolder::ReadText(dir_).has_value());
}

TEST_F(DataFolderTest, ReadTextDropsAByteOrderMarkAndRepairsBrokenSequences) {
    const auto file = dir_ / "t.txt";
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the read. They count 3 for the mark, 3 for "Kod", then one each for FF, u, the space and C4:
    // 10.
    std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBFKod\xFFu \xC4";
    EXPECT_EQ(DataFolder::ReadText(file), "Kod\xEF\xBF\xBDu \xEF\xBF\xBD");
    // Bytes are never altered.
    EXPECT_EQ(DataFolder::ReadBytes(file)->size(), 10u);
}

TEST_F(DataFolderTest, AFailedWriteKeepsTheOldContentAndSaysSo) {
    const auto file = dir_ / "nesneler.txt";
    ASSERT_TRUE(DataFolder::WriteText(file, "old list"));
    // Returning false for the Rename stage makes only that step fail, after the earlier stages
    // have run.
    SetAtomicWriteFaultForTesting([](const fs::path&, AtomicWriteStage s) { return s != AtomicWriteStage::Rename; });
    LogCapture log;
    EXPECT_FALSE(DataFolder::WriteText(file, "new list"));
    // Clears the hook, which would otherwise fail later writes too.
    SetAtomicWriteFaultForTesting({});
    EXPECT_TRUE(log.Contains(file.string())) << log.Joined();
    EXPECT_EQ(DataFolder::ReadText(file), "old list");
    EXPECT_TRUE(AtomicTempFiles(file).empty());

    // A write does not create missing parent folders.
    EXPECT_FALSE(DataFolder::WriteText(dir_ / "no-such-folder" / "x.txt", "x"));
}

TEST_F(DataFolderTest, FoldersCanBeCreatedListedAndDeleted) {
    const auto previews = dir_ / "onizleme";
    EXPECT_FALSE(DataFolder::FolderExists(previews));
    ASSERT_TRUE(DataFolder::CreateFolder(previews / "deep" / "er"));
    ASSERT_TRUE(DataFolder::CreateFolder(previews));  // already there
    EXPECT_TRUE(DataFolder::FolderExists(previews));
    EXPECT_FALSE(DataFolder::FileExists(previews));

    for (const char* name : {"b.txt", "a.txt", "abc", "a.png", "aXc"}) DataFolder::WriteText(previews / name, name);
    EXPECT_TRUE(DataFolder::FileExists(previews / "a.txt"));
    EXPECT_FALSE(DataFolder::FolderExists(previews / "a.txt"));

    using Paths = std::vector<fs::path>;
    // Names sort by byte value: '.' comes before 'X', and 'X' before 'b'. The subfolder "deep" is
    // left out.
    EXPECT_EQ(DataFolder::ListFiles(previews),
              (Paths{previews / "a.png", previews / "a.txt", previews / "aXc", previews / "abc", previews / "b.txt"}));
    EXPECT_EQ(DataFolder::ListFiles(previews, "*.txt"), (Paths{previews / "a.txt", previews / "b.txt"}));
    EXPECT_EQ(DataFolder::ListFiles(previews, "a?c"), (Paths{previews / "aXc", previews / "abc"}));
    EXPECT_EQ(DataFolder::ListFolders(previews), (Paths{previews / "deep"}));
    EXPECT_TRUE(DataFolder::ListFiles(dir_ / "missing").empty());

    EXPECT_TRUE(DataFolder::Delete(previews / "a.txt"));
    EXPECT_FALSE(DataFolder::FileExists(previews / "a.txt"));
    // The folder still holds files and nested folders, so this delete has to be recursive.
    EXPECT_TRUE(DataFolder::Delete(previews));
    EXPECT_FALSE(DataFolder::FolderExists(previews));
    EXPECT_TRUE(DataFolder::Delete(previews));  // nothing left is success
}

TEST_F(DataFolderTest, ThePathIsProcessWideAndSettable) {
    const auto before = DataFolder::Path();
    EXPECT_FALSE(before.empty());
    DataFolder::SetPath(dir_);
    EXPECT_EQ(DataFolder::Path(), dir_);
    DataFolder::SetPath(before);
    EXPECT_EQ(DataFolder::Path(), before);
}
