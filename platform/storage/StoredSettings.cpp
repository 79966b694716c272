/*
 * Gives typed access to one key-value file, with an optional link to a credential store and a
 * process-wide instance. Getters and setters work on the entries in memory, which the constructor
 * loads and Save() writes out. The instance is created on first use or by ConfigureInstance, which
 * also sets up the credential store for the same folder. The slot has no lock, so calls that fill
 * or swap it must not run alongside others.
 */
#include "platform/storage/StoredSettings.h"

#include "platform/storage/DataFolder.h"

namespace platform {
namespace {

std::unique_ptr<StoredSettings>& Slot() {
    static std::unique_ptr<StoredSettings> s;
    return s;
}

}  // namespace

StoredSettings::StoredSettings(std::filesystem::path file, std::shared_ptr<CredentialStore> credentials)
    : file_(std::move(file), 0666, "stored settings"), credentials_(std::move(credentials)) {
    file_.Load();
}

template <class T>
T StoredSettings::Get(std::string_view key, T defaultValue) const {
    const StoredValue* v = file_.Find(key);
    if (v) {
        // Kinds are not converted: a key stored by SetInt and read by GetLong gives the default.
        if (const T* typed = std::get_if<T>(v)) return *typed;
    }
    return defaultValue;
}

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    return Get<std::string>(key, std::string(defaultValue));
}
std::int32_t StoredSettings::GetInt(std::string_view key, std::int32_t defaultValue) const {
    return Get<std::int32_t>(key, defaultValue);
}
std::int64_t StoredSettings::GetLong(std::string_view key, std::int64_t defaultValue) const {
    return Get<std::int64_t>(key, defaultValue);
}
float StoredSettings::GetFloat(std::string_view key, float defaultValue) const {
    return Get<float>(key, defaultValue);
}
bool StoredSettings::GetBool(std::string_view key, bool defaultValue) const {
    return Get<bool>(key, defaultValue);
}

void StoredSettings::SetString(std::string_view key, std::string_view value) {
    file_.Set(key, std::string(value));
}
void StoredSettings::SetInt(std::string_view key, std::int32_t value) { file_.Set(key, value); }
void StoredSettings::SetLong(std::string_view key, std::int64_t value) { file_.Set(key, value); }
void StoredSettings::SetFloat(std::string_view key, float value) { file_.Set(key, value); }
void StoredSettings::SetBool(std::string_view key, bool value) { file_.Set(key, value); }

bool StoredSettings::HasKey(std::string_view key) const { return file_.Find(key) != nullptr; }
void StoredSettings::DeleteKey(std::string_view key) { file_.Erase(key); }

void StoredSettings::DeleteAll(bool alsoCredentials) {
    file_.Clear();
    // The link may be null, in which case only the settings are cleared.
    if (alsoCredentials && credentials_) credentials_->DeleteAll();
}

bool StoredSettings::Save() { return file_.Save(); }

StoredSettings& StoredSettings::Instance() {
    if (!Slot()) ConfigureInstance(DataFolder::Path());
    return *Slot();
}

void StoredSettings::ConfigureInstance(const std::filesystem::path& dataFolder) {
    // Must come first: SharedInstance() on the next line is then asked for the store configured
    // with this folder.
    CredentialStore::ConfigureInstance(dataFolder);
    Slot() = std::make_unique<StoredSettings>(dataFolder / FileName, CredentialStore::SharedInstance());
}

std::unique_ptr<StoredSettings> StoredSettings::ReplaceInstance(std::unique_ptr<StoredSettings> settings) {
    // Moving out leaves the slot null until the next line fills it. With nullptr passed in it
    // stays null, and the next Instance() call builds a new store from DataFolder::Path(). The
    // caller owns the returned one.
    auto old = std::move(Slot());
    Slot() = std::move(settings);
    return old;
}

}  // namespace platform
