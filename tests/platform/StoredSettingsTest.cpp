/*
 * Checks the settings, preference and credential stores against real files in temporary folders.
 * The usual path is to fill a store, call Save and open a second store on the same path: a store
 * loads its file when constructed, so a new object shows what reached the disk. Helpers plant or
 * compare exact bytes, and a log capture opened before a store records what loading reports. A
 * process-wide fault hook fails or pauses an atomic write at a chosen stage. That hook, the umask
 * and the shared instances outlive a test, so each is put back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/StoredSettings.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Owns a uniquely named folder for the length of a scope and deletes it with its contents on
// leaving. Declare it before the stores that use it, so that they are destroyed while the folder
// still exists.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the X characters in the buffer itself, so the template has to be a
        // writable string and not a literal.
        std::string tmpl = (fs::temp_directory_path() / "morvela-settings-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal through ec; an exception leaving a
        // destructor would end the process.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Reads the bytes without line-end conversion. A file that cannot be opened also gives an empty
// string, so an empty result does not prove that the file exists.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed when the statement ends, and the caller
// can at once read the file or change its times. An existing file is truncated first.
void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

unsigned ModeOf(const fs::path& p) {
    // Zeroed beforehand, so a failed stat leaves the mode at 0, which cannot pass for the expected
    // 0600.
    struct stat st {};
    ::stat(p.c_str(), &st);
    // Drops the file type bits: a regular file's 0100600 becomes 0600.
    return st.st_mode & 0777;
}

// Installs a hook for one scope. The hook is asked at the stages of an atomic write: true lets the
// stage go on, false makes it fail. Leaving the scope installs an empty hook and not the former
// one, so guards must not be nested.
struct FaultGuard {
    explicit FaultGuard(AtomicWriteFault f) { SetAtomicWriteFaultForTesting(std::move(f)); }
    ~FaultGuard() { SetAtomicWriteFaultForTesting({}); }
};

// Keys and values that stress the separators and the escape.
const std::vector<std::string> kHostileTexts = {
    "",
    "plain",
    " : ",
    " ; ",
    "a : b : text ; c : d : int",
    "\\",
    "ends with \\",
    "\\:",
    "\\ ; \\",
    ":;:",
    "two\nlines\r\nand a tab\t",
    " leading and trailing ",
    "İstanbul ışık ĞÜŞÖÇ ğüşöç",
    "Dil",
};

}  // namespace

TEST(StoredSettingsTest, EveryKindRoundTripsThroughTheFileWithHostileKeysAndValues) {
    TempFolder dir;
    const auto file = dir.Path() / "settings.txt";
    // The value lists are shorter than the 14 texts, so the loops walk them with a remainder: text
    // 7 is paired with ints[7 % 5], which is 42.
    const std::vector<std::int32_t> ints = {0, -1, 42, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max()};
    // 9007199254740993 is 2^53 + 1, the first positive whole number a double cannot hold. A store
    // that passed longs through double would return a neighbour of it.
    const std::vector<std::int64_t> longs = {0, -7, std::numeric_limits<std::int64_t>::min(),
                                             std::numeric_limits<std::int64_t>::max(), 9007199254740993};
    const std::vector<float> floats = {0.f, -0.f, 0.1f, 2.8f, 1.f / 3.f, 1e-5f, 123456.78125f, -19.99f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    {
        StoredSettings s(file);
        for (std::size_t i = 0; i < kHostileTexts.size(); ++i) {
            const auto& t = kHostileTexts[i];
            // A key holds one entry whatever its kind, so each kind gets its own prefix. Without
            // it the five sets would replace each other and the flag alone would remain.
            s.SetString("text" + t, t);
            s.SetInt("int" + t, ints[i % ints.size()]);
            s.SetLong("long" + t, longs[i % longs.size()]);
            s.SetFloat("float" + t, floats[i % floats.size()]);
            s.SetBool("flag" + t, i % 2 == 0);
        }
        // The bare hostile texts as keys too, one kind each.
        for (std::size_t i = 0; i < kHostileTexts.size(); ++i) s.SetString(kHostileTexts[i], "v" + std::to_string(i));
        for (std::size_t i = 0; i < floats.size(); ++i) s.SetFloat("f" + std::to_string(i), floats[i]);
        ASSERT_TRUE(s.Save());
    }
    // Capturing starts before the load, so a complaint from the constructor is caught. A separator
    // that was not escaped would show up here as a damaged file.
    LogCapture log;
    StoredSettings back(file);
    EXPECT_TRUE(log.Lines().empty()) << log.Joined();
    for (std::size_t i = 0; i < kHostileTexts.size(); ++i) {
        const auto& t = kHostileTexts[i];
        SCOPED_TRACE("text: [" + t + "]");
        EXPECT_EQ(back.GetString("text" + t), t);
        EXPECT_EQ(back.GetInt("int" + t), ints[i % ints.size()]);
        EXPECT_EQ(back.GetLong("long" + t), longs[i % longs.size()]);
        // Compares the bits, because 0.f == -0.f is true and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.GetFloat("float" + t)),
                  std::bit_cast<std::uint32_t>(floats[i % floats.size()]));
        // The default is the opposite of the expected value, so a missing flag cannot pass by
        // chance.
        EXPECT_EQ(back.GetBool("flag" + t, i % 2 != 0), i % 2 == 0);
        EXPECT_EQ(back.GetString(t), "v" + std::to_string(i));
    }
    for (std::size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.GetFloat("f" + std::to_string(i))),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << floats[i];

    // NaN is tested apart because it never equals itself. The default of 1.f makes a missing key
    // fail the isnan check.
    StoredSettings nan(file);
    nan.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(nan.Save());
    EXPECT_TRUE(std::isnan(StoredSettings(file).GetFloat("nan", 1.f)));
}

// Fixes the text itself, so a change of format is caught even if it still round-trips. Entries are
// written in the order of their keys and not of the calls: "Dil" is set last but comes first,
// since an upper-case D (0x44) sorts before a lower-case a (0x61).
TEST(StoredSettingsTest, FileTextFollowsTheEntryFormat) {
    TempFolder dir;
    const auto file = dir.Path() / "settings.txt";
    StoredSettings s(file);
    s.SetString("a:b", "c;d\\");
    s.SetInt("n", -5);
    s.SetLong("l", 9007199254740993);
    // 0.1f has to be written as the short 0.1 and not as 0.100000001, although both read back to
    // the same float.
    s.SetFloat("f", 0.1f);
    s.SetBool("b", true);
    s.SetString("Dil", "TR");
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(ReadFile(file),
              "Dil : TR : text ; a\\:b : c\\;d\\\\ : text ; b : true : flag ; f : 0.1 : float ; "
              "l : 9007199254740993 : long ; n : -5 : int");

    s.DeleteAll();
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(ReadFile(file), "");
}

// A getter returns its default for an absent key and for an entry of another kind alike, so a
// default alone does not tell the two apart. HasKey looks at the key and ignores the kind.
TEST(StoredSettingsTest, MissingKeysAndOtherKindsReadAsDefaults) {
    TempFolder dir;
    StoredSettings s(dir.Path() / "settings.txt");
    EXPECT_EQ(s.GetString("none"), "");
    EXPECT_EQ(s.GetInt("none"), 0);
    EXPECT_EQ(s.GetLong("none"), 0);
    EXPECT_EQ(s.GetFloat("none"), 0.f);
    EXPECT_FALSE(s.GetBool("none"));
    EXPECT_EQ(s.GetString("none", "fallback"), "fallback");
    EXPECT_EQ(s.GetInt("none", 7), 7);
    EXPECT_TRUE(s.GetBool("none", true));
    EXPECT_FALSE(s.HasKey("none"));

    s.SetInt("katalogAktiveEdildiMi", 1);
    EXPECT_TRUE(s.HasKey("katalogAktiveEdildiMi"));
    EXPECT_EQ(s.GetString("katalogAktiveEdildiMi", "x"), "x");
    // Even int to long is not converted: the stored 1, asked for as a long, gives the default 3.
    EXPECT_EQ(s.GetLong("katalogAktiveEdildiMi", 3), 3);
    EXPECT_EQ(s.GetInt("katalogAktiveEdildiMi"), 1);
    // A set of another kind replaces the entry and its kind.
    s.SetString("katalogAktiveEdildiMi", "1");
    EXPECT_EQ(s.GetInt("katalogAktiveEdildiMi", -1), -1);
    EXPECT_EQ(s.GetString("katalogAktiveEdildiMi"), "1");
}

TEST(StoredSettingsTest, WritesStayInMemoryUntilSaveAndDeletesToo) {
    TempFolder dir;
    const auto file = dir.Path() / "first-run" / "settings.txt";  // the folder comes with the first flush
    StoredSettings s(file);
    s.SetString("LastLoginUser", "ayşe");
    s.SetBool("RememberMe", true);
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(s.Save());

    // One addition and one deletion are left unsaved, so a store opened now must still show the
    // first Save: no new key, and the deleted one present.
    s.SetString("katalogNumaram", "12");
    s.DeleteKey("RememberMe");
    {
        StoredSettings disk(file);
        EXPECT_FALSE(disk.HasKey("katalogNumaram"));
        EXPECT_TRUE(disk.GetBool("RememberMe"));
    }
    ASSERT_TRUE(s.Save());
    StoredSettings disk(file);
    EXPECT_EQ(disk.GetString("katalogNumaram"), "12");
    EXPECT_FALSE(disk.HasKey("RememberMe"));
    EXPECT_EQ(disk.GetString("LastLoginUser"), "ayşe");
}

// Each round lets the stages before the chosen one succeed. At Rename the new text is already
// complete in the temporary file, and the live file must still hold the old bytes.
TEST(StoredSettingsTest, AFlushThatFailsAtAnyStageLeavesTheOldFileWhole) {
    for (auto stage : {AtomicWriteStage::Create, AtomicWriteStage::Write, AtomicWriteStage::Sync,
                       AtomicWriteStage::Rename}) {
        SCOPED_TRACE(static_cast<int>(stage));
        TempFolder dir;
        const auto file = dir.Path() / "settings.txt";
        StoredSettings s(file);
        s.SetString("Dil", "TR");
        ASSERT_TRUE(s.Save());
        const std::string before = ReadFile(file);

        s.SetString("Dil", "EN");
        s.SetInt("girisYaptimMi", 1);
        {
            // Returns false for the chosen stage alone. The guard ends with this block, otherwise
            // the retry below would fail as well.
            FaultGuard fault([&](const fs::path&, AtomicWriteStage at) { return at != stage; });
            LogCapture log;
            EXPECT_FALSE(s.Save());
            EXPECT_TRUE(log.Contains("could not write")) << log.Joined();
        }
        EXPECT_EQ(ReadFile(file), before);
        // A failed flush has to remove its own temporary file, or each failure would leave one
        // more in the folder.
        EXPECT_TRUE(AtomicTempFiles(file).empty());
        EXPECT_EQ(StoredSettings(file).GetString("Dil"), "TR");
        // Nothing was lost in memory: the retry writes the new values.
        ASSERT_TRUE(s.Save());
        StoredSettings after(file);
        EXPECT_EQ(after.GetString("Dil"), "EN");
        EXPECT_EQ(after.GetInt("girisYaptimMi"), 1);
    }
}

TEST(StoredSettingsTest, ATemporaryFileLeftByACrashIsRemovedAndOneInFlightIsLeftAlone) {
    TempFolder dir;
    const auto file = dir.Path() / "settings.txt";
    {
        StoredSettings s(file);
        s.SetString("Dil", "TR");
        ASSERT_TRUE(s.Save());
    }
    // Crashes half-way through earlier flushes (this build's name and an older build's),
    // and another writer busy with its own flush right now.
    const fs::path crashed[] = {fs::path(file.string() + ".tmp-999999-1-0badf00d"), fs::path(file.string() + ".tmp")};
    for (const auto& leftover : crashed) {
        WriteFile(leftover, "Dil : E");
        // Backdated by two hours, because a leftover is told from a write in progress by its age.
        // Freshly written, these files would look like the work of a busy writer.
        fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::hours(2));
    }
    // The name has the same form as the first leftover's; the fresh modification time is what must
    // protect it.
    const fs::path inFlight = file.string() + ".tmp-999998-7-0000beef";
    WriteFile(inFlight, "Dil : E");

    LogCapture log;
    StoredSettings s(file);
    EXPECT_EQ(s.GetString("Dil"), "TR");
    EXPECT_TRUE(log.Contains("interrupted flush")) << log.Joined();
    for (const auto& leftover : crashed) EXPECT_FALSE(fs::exists(leftover)) << leftover;
    s.SetString("Dil", "EN");
    ASSERT_TRUE(s.Save());
    // Exactly one temporary file may remain: the leftovers were removed on opening, Save renamed
    // its own, and the other writer's is still there.
    EXPECT_EQ(AtomicTempFiles(file), std::vector<fs::path>{inFlight});
    EXPECT_EQ(ReadFile(inFlight), "Dil : E");
    EXPECT_EQ(StoredSettings(file).GetString("Dil"), "EN");
}

// Packages, previews, list caches and the gallery album write whole files too: the first
// write into a folder clears what crashed writes of any file there left behind.
TEST(StoredSettingsTest, TheFirstWriteIntoAFolderClearsLeftoversOfInterruptedWritesThere) {
    TempFolder dir;
    // None of these names belongs to "My img 4.png", the file written below, so the cleaning has
    // to cover the whole folder and not just the temporary files of the target.
    const fs::path stale[] = {dir.Path() / "My img 3.png.tmp-4242-1-0badf00d", dir.Path() / "keten_bej.mpk.tmp-77-12-deadbeef",
                              dir.Path() / "oturma.tmp"};
    for (const auto& leftover : stale) {
        WriteFile(leftover, "yarım");
        fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::hours(2));
    }
    // Kept: a writer at work, and files that only look alike.
    const fs::path kept[] = {dir.Path() / "My img 5.png.tmp-4243-1-0000beef", dir.Path() / "notlar.tmp-eski",
                             dir.Path() / "My img 2.png"};
    for (const auto& file : kept) {
        WriteFile(file, "tam");
        // The two look-alikes are made as old as the stale files, so only their names can save
        // them. The file of the writer at work does have a leftover's name, so it keeps its fresh
        // time.
        if (file.filename() != "My img 5.png.tmp-4243-1-0000beef")
            fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(2));
    }
    ASSERT_TRUE(WriteFileAtomically(dir.Path() / "My img 4.png", "resim"));
    for (const auto& leftover : stale) EXPECT_FALSE(fs::exists(leftover)) << leftover;
    for (const auto& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ(ReadFile(dir.Path() / "My img 4.png"), "resim");
}

// Two writers of one folder (two processes, or two threads here) flushing at once: one
// has its bytes written and is about to rename when the other has just created its
// temporary file. Sharing one temporary name, the first would rename the second's empty
// file over the settings and the second would then write into the live file.
TEST(StoredSettingsTest, TwoWritersFlushingAtOnceNeverRenameEachOthersHalfWrittenFile) {
    TempFolder dir;
    const auto file = dir.Path() / "settings.txt";
    // Both stores load before either one saves, so neither knows the other's keys.
    StoredSettings first(file), second(file);
    first.SetString("Dil", "TR");
    first.SetString("LastLoginUser", "ayse@example.com");
    second.SetString("Dil", "EN");
    second.SetString("KatalogAdi", "https://icerik.example/");

    std::mutex m;
    std::condition_variable cv;
    // The steps are listed in the order they must happen, since waitFor compares them with >=.
    enum class Step { Start, FirstReadyToRename, SecondCreated, FirstDone } step = Step::Start;
    auto advanceTo = [&](Step next) {
        std::lock_guard lock(m);
        step = next;
        cv.notify_all();
    };
    auto waitFor = [&](Step wanted) {
        std::unique_lock lock(m);
        // With >= a waiter still passes if the step moved on before it woke. The time limit turns
        // a wrong order into a failed check instead of a test that hangs.
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return step >= wanted; });
    };
    const auto firstThread = std::this_thread::get_id();
    bool firstOk = false, secondOk = false;
    // Atomic because both threads may clear it. secondOk can be a plain bool, as it is read after
    // the join.
    std::atomic<bool> inOrder{true};
    {
        // The hook runs on the thread that is saving, so the thread id tells the writers apart.
        // The first waits before its rename until the second has created its file; the second
        // waits before writing until the first is done. No stage is made to fail, the writes are
        // just delayed.
        FaultGuard interleave([&](const fs::path&, AtomicWriteStage at) {
            bool isFirst = std::this_thread::get_id() == firstThread;
            if (isFirst && at == AtomicWriteStage::Rename) {
                advanceTo(Step::FirstReadyToRename);
                if (!waitFor(Step::SecondCreated)) inOrder = false;
            } else if (!isFirst && at == AtomicWriteStage::Write) {
                advanceTo(Step::SecondCreated);
                if (!waitFor(Step::FirstDone)) inOrder = false;
            }
            return true;
        });
        std::thread other([&] {
            if (!waitFor(Step::FirstReadyToRename)) inOrder = false;
            secondOk = second.Save();
        });
        firstOk = first.Save();
        // The first writer's flush is complete: the file is exactly its text.
        StoredSettings afterFirst(file);
        // The second writer is still held at its Write stage here, so the file must show the first
        // writer's text alone. Opening a store at this moment must also leave the waiting
        // temporary file in place, or the second rename would fail.
        EXPECT_EQ(afterFirst.GetString("Dil"), "TR");
        EXPECT_EQ(afterFirst.GetString("LastLoginUser"), "ayse@example.com");
        advanceTo(Step::FirstDone);
        // Joined inside the block, so the hook stays installed until the second write has
        // finished.
        other.join();
    }
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(firstOk);
    EXPECT_TRUE(secondOk);
    // The last rename wins, whole.
    StoredSettings last(file);
    EXPECT_EQ(last.GetString("Dil"), "EN");
    EXPECT_EQ(last.GetString("KatalogAdi"), "https://icerik.example/");
    // A flush replaces the file with the whole store and merges nothing, so the first writer's key
    // is gone.
    EXPECT_FALSE(last.HasKey("LastLoginUser"));
    EXPECT_TRUE(AtomicTempFiles(file).empty());
}

TEST(StoredSettingsTest, ADamagedFileIsLoggedKeptAsABackupAndTheStoreStartsEmpty) {
    // The two large numbers lie one past the limit of their kind: 2^31 for int and 2^63 for long.
    // The binary text is given its length of 10, because it starts with a zero byte, where a plain
    // C string would end.
    const std::vector<std::string> damaged = {
        "Dil : TR",                      // no kind
        "Dil : TR : text : more",        // a field too many
        "Dil : TR : string",             // unknown kind
        "n : 12x : int",                 // not a number
        "n : 2147483648 : int",          // beyond 32 bits
        "n : 9223372036854775808 : long",
        "f : abc : float",
        "b : yes : flag",
        "a:b : c : text",                // separator character not escaped
        "Dil : TR : text ; ",            // dangling entry separator
        "Dil : TR : text ; x",
        "Dil : T\\",                     // escape at the end
        std::string("\x00\x01\x02 binary", 10),
    };
    for (const auto& text : damaged) {
        SCOPED_TRACE(text);
        TempFolder dir;
        const auto file = dir.Path() / "settings.txt";
        WriteFile(file, text);
        LogCapture log;
        StoredSettings s(file);
        // Loading is all or nothing. In "Dil : TR : text ; x" the first entry is well formed, yet
        // it must not be taken over.
        EXPECT_FALSE(s.HasKey("Dil"));
        EXPECT_FALSE(s.HasKey("n"));
        // ASSERT, because the next line indexes the first entry. A count of one also means that
        // damage and backup are reported in a single message.
        ASSERT_EQ(log.Lines().size(), 1u) << log.Joined();
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_TRUE(log.Contains("damaged")) << log.Joined();
        auto backup = dir.Path() / "settings.txt.damaged-1";
        EXPECT_EQ(ReadFile(backup), text);
        // The damaged file is renamed and not copied, so the path is free until the next flush.
        EXPECT_FALSE(fs::exists(file));

        // A later flush writes a fresh file and leaves the backup alone.
        s.SetString("Dil", "EN");
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(StoredSettings(file).GetString("Dil"), "EN");
        EXPECT_EQ(ReadFile(backup), text);
    }
}

TEST(StoredSettingsTest, BackupsNeverOverwriteEachOtherAndUnreadableFilesAreSetAsideToo) {
    TempFolder dir;
    const auto file = dir.Path() / "settings.txt";
    // Constructing a store is enough to set the file aside, with no Save. The second backup has to
    // take the next free number, since damaged-1 exists by then.
    WriteFile(file, "first damage");
    { StoredSettings s(file); }
    WriteFile(file, "second damage");
    { StoredSettings s(file); }
    EXPECT_EQ(ReadFile(dir.Path() / "settings.txt.damaged-1"), "first damage");
    EXPECT_EQ(ReadFile(dir.Path() / "settings.txt.damaged-2"), "second damage");

    // Something that is not a readable file at all.
    fs::create_directory(file);
    // A folder in place of the file is renamed with its contents, which frees the path for the
    // Save below.
    WriteFile(file / "inside", "kept");
    LogCapture log;
    StoredSettings s(file);
    EXPECT_TRUE(log.Contains("kept as")) << log.Joined();
    EXPECT_EQ(ReadFile(dir.Path() / "settings.txt.damaged-3" / "inside"), "kept");
    s.SetInt("x", 1);
    EXPECT_TRUE(s.Save());
}

TEST(StoredSettingsTest, AValidTrailingLineBreakIsNotDamage) {
    TempFolder dir;
    const auto file = dir.Path() / "settings.txt";
    // The line break must not be read as part of the last kind, which would make "flag" an unknown
    // word.
    WriteFile(file, "Dil : TR : text ; RememberMe : false : flag\n");
    LogCapture log;
    StoredSettings s(file);
    EXPECT_EQ(s.GetString("Dil"), "TR");
    // Asks for the key and not the value: the stored false equals GetBool's default and would
    // prove nothing.
    EXPECT_TRUE(s.HasKey("RememberMe"));
    EXPECT_TRUE(log.Lines().empty()) << log.Joined();
}

TEST(StoredSettingsTest, CredentialsLiveInAnOwnerOnlyFileAndNeverInTheSettings) {
    TempFolder dir;
    const mode_t oldMask = ::umask(0);  // the 0600 must not come from the umask
    bool tempWasPrivate = true;
    {
        FaultGuard watch([&](const fs::path& f, AtomicWriteStage at) {
            // The settings file passes through the same hook, hence the check of the name. At
            // Write the temporary file exists but has no content yet, so its mode is tested before
            // a secret is in it. A mode of 0644 would leave 044 under the mask and fail; 0600
            // leaves 0.
            if (at == AtomicWriteStage::Write && f.filename() == CredentialStore::FileName)
                for (const auto& tmp : AtomicTempFiles(f)) tempWasPrivate = tempWasPrivate && (ModeOf(tmp) & 077) == 0;
            return true;
        });
        LogCapture log;
        auto creds = std::make_shared<CredentialStore>(dir.Path() / CredentialStore::FileName);
        StoredSettings s(dir.Path() / StoredSettings::FileName, creds);
        s.SetString("LastLoginUser", "ayse@example.com");
        ASSERT_TRUE(creds->Set("AccessToken", "tok-3f9a1c"));
        // Holds both separators and the escape, so this also shows that credentials are escaped
        // like settings.
        ASSERT_TRUE(creds->Set("LastLoginUserPassword", "p@ss : ; \\ wörd"));
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(log.Joined().find("tok-3f9a1c"), std::string::npos);
        EXPECT_EQ(log.Joined().find("wörd"), std::string::npos);
    }
    ::umask(oldMask);
    EXPECT_TRUE(tempWasPrivate);
    const auto credFile = dir.Path() / CredentialStore::FileName;
    EXPECT_EQ(ModeOf(credFile), 0600u);
    const std::string settingsText = ReadFile(dir.Path() / StoredSettings::FileName);
    EXPECT_EQ(settingsText.find("tok-3f9a1c"), std::string::npos);
    EXPECT_EQ(settingsText.find("wörd"), std::string::npos);

    CredentialStore again(credFile);
    EXPECT_EQ(again.Get("AccessToken"), "tok-3f9a1c");
    EXPECT_EQ(again.Get("LastLoginUserPassword"), "p@ss : ; \\ wörd");
    // Delete reaches the disk without a Save: the stores opened next on the same file no longer
    // find the token.
    EXPECT_TRUE(again.Delete("AccessToken"));
    EXPECT_FALSE(CredentialStore(credFile).Has("AccessToken"));
    EXPECT_EQ(CredentialStore(credFile).Get("AccessToken"), "");
}

TEST(StoredSettingsTest, ACredentialFileReadableByOthersIsNarrowed) {
    TempFolder dir;
    const auto credFile = dir.Path() / CredentialStore::FileName;
    // Written in the same entry format as the settings. The mode is then set with chmod, because
    // that of a new file depends on the umask.
    WriteFile(credFile, "AccessToken : t : text");
    ::chmod(credFile.c_str(), 0644);
    CredentialStore creds(credFile);
    EXPECT_EQ(ModeOf(credFile), 0600u);
    EXPECT_EQ(creds.Get("AccessToken"), "t");
}

TEST(StoredSettingsTest, DeleteAllClearsTheLinkedCredentialsOnlyWhenAsked) {
    TempFolder dir;
    auto creds = std::make_shared<CredentialStore>(dir.Path() / CredentialStore::FileName);
    StoredSettings s(dir.Path() / StoredSettings::FileName, creds);
    creds->Set("AccessToken", "t");
    s.SetString("KatalogAdi", "a");

    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("KatalogAdi"));
    EXPECT_EQ(creds->Get("AccessToken"), "t");

    s.SetString("KatalogAdi", "b");
    // Passing true extends the deletion to the credential store given to the constructor; the
    // settings entries are cleared either way.
    s.DeleteAll(true);
    EXPECT_FALSE(s.HasKey("KatalogAdi"));
    EXPECT_FALSE(creds->Has("AccessToken"));
    // Secrets are gone from the disk at once, without a settings flush.
    EXPECT_FALSE(CredentialStore(creds->File()).Has("AccessToken"));
}

TEST(StoredSettingsTest, TheProcessWideInstancesComeFromTheDataFolderAndCanBeReplaced) {
    TempFolder dir;
    // Takes the current instances out and holds them, so the test starts without any and can hand
    // them back at the end. The checks are EXPECT and not ASSERT, since an early return would skip
    // the restoring.
    auto oldSettings = StoredSettings::ReplaceInstance(nullptr);
    auto oldCreds = CredentialStore::ReplaceInstance(nullptr);
    auto oldPrefs = PreferenceStore::ReplaceInstance(nullptr);

    StoredSettings::ConfigureInstance(dir.Path());
    PreferenceStore::ConfigureInstance(dir.Path());
    EXPECT_EQ(StoredSettings::Instance().File(), dir.Path() / "settings.txt");
    // No call here configures the credential store itself; its path follows from the folder given
    // to the others.
    EXPECT_EQ(CredentialStore::Instance().File(), dir.Path() / "credentials.txt");
    EXPECT_EQ(PreferenceStore::Instance().File(), dir.Path() / "preferences.txt");
    CredentialStore::Instance().Set("AccessToken", "t");
    // Shows that the shared settings are linked to the shared credentials, although the test never
    // connects them.
    StoredSettings::Instance().DeleteAll(true);
    EXPECT_FALSE(CredentialStore::Instance().Has("AccessToken"));

    auto mine = std::make_unique<StoredSettings>(dir.Path() / "other.txt");
    // The address is taken before the move, as mine is null afterwards. The replaced slot then
    // owns the object.
    StoredSettings* raw = mine.get();
    StoredSettings::ReplaceInstance(std::move(mine));
    EXPECT_EQ(&StoredSettings::Instance(), raw);

    StoredSettings::ReplaceInstance(std::move(oldSettings));
    CredentialStore::ReplaceInstance(std::move(oldCreds));
    PreferenceStore::ReplaceInstance(std::move(oldPrefs));
}

TEST(StoredSettingsTest, ThePreferenceStoreKeepsItsOwnFile) {
    TempFolder dir;
    StoredSettings settings(dir.Path() / StoredSettings::FileName);
    PreferenceStore prefs(dir.Path() / PreferenceStore::FileName);
    // There is no file yet. Reading a missing key gives the default and does not create the entry,
    // as the next check shows.
    EXPECT_EQ(prefs.GetInt("IsObjectSelected"), 0);
    EXPECT_FALSE(prefs.HasKey("IsObjectSelected"));
    prefs.SetInt("IsObjectSelected", 1);
    prefs.SetString("name : ;", "değer");
    prefs.SetFloat("zoom", 0.3f);
    ASSERT_TRUE(prefs.Save());
    ASSERT_TRUE(settings.Save());

    PreferenceStore back(dir.Path() / PreferenceStore::FileName);
    EXPECT_EQ(back.GetInt("IsObjectSelected"), 1);
    EXPECT_EQ(back.GetString("name : ;"), "değer");
    // Exact comparison works because a float's text reads back to the same value.
    EXPECT_EQ(back.GetFloat("zoom"), 0.3f);
    EXPECT_FALSE(StoredSettings(dir.Path() / StoredSettings::FileName).HasKey("IsObjectSelected"));
    back.DeleteKey("IsObjectSelected");
    EXPECT_EQ(back.GetInt("IsObjectSelected", -1), -1);
}
