#pragma once
// The app's stored settings: one key-value text file in the data folder (format in
// KeyValueFile.h: "key : value : kind" entries joined by " ; "). Writes stay in
// memory until Save(). A getter asked for a key that is missing, or that holds
// another kind, returns its default: "" for text, 0 for numbers, false for flags.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/storage/CredentialStore.h"
#include "platform/storage/KeyValueFile.h"

namespace platform {

class StoredSettings {
public:
    static constexpr const char* FileName = "settings.txt";

    // Loads `file` (see KeyValueFile::Load for a damaged one). `credentials` is the
    // store DeleteAll(true) empties as well; it may be null.
    explicit StoredSettings(std::filesystem::path file,
                            std::shared_ptr<CredentialStore> credentials = nullptr);

    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    std::int64_t GetLong(std::string_view key, std::int64_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    bool GetBool(std::string_view key, bool defaultValue = false) const;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, std::int32_t value);
    void SetLong(std::string_view key, std::int64_t value);
    void SetFloat(std::string_view key, float value);
    void SetBool(std::string_view key, bool value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    // Removes every entry (in memory, like any write). With alsoCredentials the
    // linked credential store is emptied too, at once.
    void DeleteAll(bool alsoCredentials = false);

    // The explicit flush: temporary file beside the settings, fsync, rename. False
    // (logged) on failure; the old file is then left whole and the values stay here.
    bool Save();

    void LinkCredentials(std::shared_ptr<CredentialStore> credentials) {
        credentials_ = std::move(credentials);
    }
    const std::filesystem::path& File() const { return file_.File(); }

    // The process-wide settings the application uses: <data folder>/settings.txt,
    // linked to CredentialStore::SharedInstance(). Configured by ConfigureInstance at
    // start, or lazily from DataFolder::Path() on first use.
    static StoredSettings& Instance();
    static void ConfigureInstance(const std::filesystem::path& dataFolder);
    // For tests: installs `settings` and returns the previous one (nullptr resets to lazy).
    static std::unique_ptr<StoredSettings> ReplaceInstance(std::unique_ptr<StoredSettings> settings);

private:
    template <class T>
    T Get(std::string_view key, T defaultValue) const;

    KeyValueFile file_;
    std::shared_ptr<CredentialStore> credentials_;
};

}  // namespace platform
