/*
 * Wraps one KeyValueFile with typed getters and setters and holds the process-wide instance.
 * Values are read from disk once, in the constructor, and then served from memory. The instance
 * sits in a slot that the first Instance() call fills if it is empty; there is no lock around it,
 * so callers must not race on it.
 */
#include "platform/storage/PreferenceStore.h"

#include "platform/storage/DataFolder.h"

namespace platform {
namespace {

std::unique_ptr<PreferenceStore>& Slot() {
    static std::unique_ptr<PreferenceStore> s;
    return s;
}

template <class T>
T Typed(const StoredValue* v, T defaultValue) {
    // get_if gives null for another kind, so an int read as a float yields the default and is
    // never converted.
    if (v) {
        if (const T* typed = std::get_if<T>(v)) return *typed;
    }
    return defaultValue;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file)
    : file_(std::move(file), 0666, "preference store") {
    file_.Load();
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    return Typed(file_.Find(key), defaultValue);
}
std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    // The default becomes a std::string so that T matches the variant's text alternative.
    return Typed(file_.Find(key), std::string(defaultValue));
}
float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    return Typed(file_.Find(key), defaultValue);
}
void PreferenceStore::SetInt(std::string_view key, std::int32_t value) { file_.Set(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    file_.Set(key, std::string(value));
}
void PreferenceStore::SetFloat(std::string_view key, float value) { file_.Set(key, value); }
bool PreferenceStore::HasKey(std::string_view key) const { return file_.Find(key) != nullptr; }
void PreferenceStore::DeleteKey(std::string_view key) { file_.Erase(key); }
bool PreferenceStore::Save() { return file_.Save(); }

PreferenceStore& PreferenceStore::Instance() {
    if (!Slot()) ConfigureInstance(DataFolder::Path());
    return *Slot();
}

// Destroys the previous store with its unsaved values, so references taken from Instance() before
// this call must be dropped.
void PreferenceStore::ConfigureInstance(const std::filesystem::path& dataFolder) {
    Slot() = std::make_unique<PreferenceStore>(dataFolder / FileName);
}

std::unique_ptr<PreferenceStore> PreferenceStore::ReplaceInstance(std::unique_ptr<PreferenceStore> store) {
    auto old = std::move(Slot());
    Slot() = std::move(store);
    return old;
}

}  // namespace platform
