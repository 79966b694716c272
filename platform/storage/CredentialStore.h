#pragma once
// Secrets of the login ("AccessToken", "LastLoginUserPassword"): a file of its own
// that only its owner may read (mode 0600, created with that mode), never the
// stored-settings file. Same text format as the settings, text entries only. Every
// change is written at once: there is no flush to forget, and a deleted secret is
// gone from the disk when the call returns.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/storage/KeyValueFile.h"

namespace platform {

class CredentialStore {
public:
    static constexpr const char* FileName = "credentials.txt";

    // Loads the file; one readable by others is narrowed to 0600 first.
    explicit CredentialStore(std::filesystem::path file);

    // "" when missing.
    std::string Get(std::string_view key) const;
    bool Has(std::string_view key) const;
    // False (logged, without the secret) when the file could not be written; the
    // value is still held for this run.
    bool Set(std::string_view key, std::string_view secret);
    bool Delete(std::string_view key);
    bool DeleteAll();

    const std::filesystem::path& File() const { return file_.File(); }

    // The process-wide store: <data folder>/credentials.txt unless configured or
    // replaced. Shared, so the settings can hold on to it.
    static CredentialStore& Instance();
    static std::shared_ptr<CredentialStore> SharedInstance();
    static void ConfigureInstance(const std::filesystem::path& dataFolder);
    // For tests: installs `store` and returns the previous one (nullptr resets to lazy).
    static std::shared_ptr<CredentialStore> ReplaceInstance(std::shared_ptr<CredentialStore> store);

private:
    KeyValueFile file_;
};

}  // namespace platform
