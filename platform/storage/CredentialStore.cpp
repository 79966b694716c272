/*
 * Keeps secrets in an owner-only KeyValueFile and saves after each change. The shared store lives
 * in one slot, filled on first use from DataFolder::Path(); changing the data folder later does
 * not move it unless ConfigureInstance is called.
 */
#include "platform/storage/CredentialStore.h"

#include <sys/stat.h>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"

namespace platform {
namespace {

constexpr unsigned kOwnerOnly = 0600;

std::shared_ptr<CredentialStore>& Slot() {
    static std::shared_ptr<CredentialStore> s;
    return s;
}

}  // namespace

CredentialStore::CredentialStore(std::filesystem::path file)
    : file_(std::move(file), kOwnerOnly, "credential store") {
    // Any group or other bit triggers the narrowing: 0640 & 077 leaves 040, while 0600 leaves 0. A
    // file that does not exist yet fails stat and skips this.
    struct stat st {};
    if (::stat(File().c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        Log::Warning("credential store: " + File().string() + " was readable by others; narrowed to 0600");
        ::chmod(File().c_str(), kOwnerOnly);
    }
    file_.Load();
}

std::string CredentialStore::Get(std::string_view key) const {
    const StoredValue* v = file_.Find(key);
    // Index 0 is the text alternative. An entry of another kind reads as "" here although Has
    // reports it.
    if (v && v->index() == 0) return std::get<std::string>(*v);
    return {};
}

bool CredentialStore::Has(std::string_view key) const { return file_.Find(key) != nullptr; }

bool CredentialStore::Set(std::string_view key, std::string_view secret) {
    file_.Set(key, std::string(secret));
    return file_.Save();
}

bool CredentialStore::Delete(std::string_view key) {
    // A missing key is already deleted, so this succeeds without writing.
    if (!file_.Erase(key)) return true;
    return file_.Save();
}

bool CredentialStore::DeleteAll() {
    file_.Clear();
    return file_.Save();
}

CredentialStore& CredentialStore::Instance() { return *SharedInstance(); }

std::shared_ptr<CredentialStore> CredentialStore::SharedInstance() {
    if (!Slot()) ConfigureInstance(DataFolder::Path());
    return Slot();
}

void CredentialStore::ConfigureInstance(const std::filesystem::path& dataFolder) {
    Slot() = std::make_shared<CredentialStore>(dataFolder / FileName);
}

std::shared_ptr<CredentialStore> CredentialStore::ReplaceInstance(std::shared_ptr<CredentialStore> store) {
    auto old = std::move(Slot());
    Slot() = std::move(store);
    return old;
}

}  // namespace platform
