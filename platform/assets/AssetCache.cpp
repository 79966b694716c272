/*
 * Turns an address and a version into a loaded package, from a file on the device when that can be
 * read, else from a web request. Fetch either finishes its handle at once or passes it to
 * StartDownload, which keeps a weak pointer to it in downloads_. BeginFrame walks that list and
 * hands finished requests to Complete, which checks, stores and registers the bytes. The registry
 * is keyed by address alone, so one version of a package is loaded at a time, and a fetch becomes
 * done only through PackageFetch::Finish.
 */
#include "platform/assets/AssetCache.h"

#include <openssl/evp.h>

#include <algorithm>

#include "platform/assets/PackageRegistry.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/web/WebRequest.h"

namespace platform {

namespace {

// Writes two hex digits per digest byte, high half first: 0xAF gives 10 and 15, so "af". SHA-256
// yields 32 bytes, so the result has 64 characters whatever the length of the text.
std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string AlreadyLoaded(std::string_view address) {
    return "The package \"" + std::string(address) + "\" is already loaded";
}

class DoneOperation final : public AsyncOperation {
public:
    bool IsDone() const override { return true; }
};

}  // namespace

// ---- PackageFetch ----

PackageFetch::PackageFetch(Key, std::string address, std::int32_t version)
    : address_(std::move(address)), version_(version) {}

PackageFetch::~PackageFetch() = default;  // the request aborts with its last handle

// A failed or aborted fetch also reports 1, since only done_ is asked; a fetch without a request
// reports 0.
float PackageFetch::Progress() const {
    if (done_) return 1.f;
    return request_ ? request_->Progress() : 0.f;
}

// With two fetches on one request, the first to abort only lets go of its handle; the second is
// then the sole holder and stops the transfer.
void PackageFetch::Abort() {
    if (done_) return;
    // A download other fetches joined goes on for them.
    if (request_ && request_.use_count() == 1) request_->Abort();
    request_.reset();
    Finish("Request aborted", nullptr);
}

// The error is taken by value because it may be the text of the very request that is released
// here.
void PackageFetch::Finish(std::string error, std::shared_ptr<AssetPackage> package) {
    done_ = true;
    request_.reset();
    error_ = std::move(error);
    package_ = std::move(package);
}

// ---- AssetCache ----

AssetCache::AssetCache() : registry_(std::make_shared<detail::PackageRegistry>()) {}

AssetCache::~AssetCache() = default;

AssetCache& AssetCache::Get() { return Engine::Current().GetSubsystem<AssetCache>(); }

namespace {
// Read when a download starts, so a change leaves downloads under way as they are.
int downloadTimeLimitMs = 0;
}

void AssetCache::SetDownloadTimeLimitMs(int ms) { downloadTimeLimitMs = ms; }

std::filesystem::path AssetCache::CacheFolder() { return DataFolder::Path() / "packages"; }

// Version 3 of an address becomes a file named "3" plus the package suffix, in a folder named by
// the address's 64 hex digits; versions of one address therefore share a folder.
std::filesystem::path AssetCache::CachedFile(std::string_view address, std::int32_t version) {
    // Neither part comes from outside as a name: the address is hashed, the version a number.
    return CacheFolder() / Sha256Hex(address) / (std::to_string(version) + std::string(kPackageSuffix));
}

// Looks only for the file; whether its content can be read shows when Fetch opens it.
bool AssetCache::IsCached(std::string_view address, std::int32_t version) const {
    return DataFolder::FileExists(CachedFile(address, version));
}

bool AssetCache::ClearCache() { return DataFolder::Delete(CacheFolder()); }

std::shared_ptr<const AsyncOperation> AssetCache::WaitUntilReady() const { return std::make_shared<DoneOperation>(); }

std::shared_ptr<AssetPackage> AssetCache::FindLoaded(std::string_view address) const {
    auto it = registry_->loaded.find(address);
    return it == registry_->loaded.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<AssetPackage>> AssetCache::LoadedPackages() const {
    std::vector<std::shared_ptr<AssetPackage>> out;
    for (const auto& [address, p] : registry_->loaded) out.push_back(p);
    return out;
}

// Returns null and leaves the registry alone when the address is taken. The error pointer may be
// null, as it is where the caller has just looked the address up itself.
std::shared_ptr<AssetPackage> AssetCache::Register(std::shared_ptr<AssetPackage> package, std::string* error) {
    if (FindLoaded(package->address())) {
        if (error) *error = AlreadyLoaded(package->address());
        return nullptr;
    }
    package->registry_ = registry_;
    registry_->loaded.emplace(package->address(), package);
    return package;
}

std::shared_ptr<AssetPackage> AssetCache::Load(std::span<const std::uint8_t> bytes, std::string address,
                                               std::string* error) {
    // Asked before reading, so the bytes of a loaded address are not parsed for nothing.
    if (FindLoaded(address)) {
        if (error) *error = AlreadyLoaded(address);
        return nullptr;
    }
    auto package = AssetPackage::TryRead(bytes, std::move(address), error);
    return package ? Register(std::move(package), error) : nullptr;
}

std::size_t AssetCache::UnloadUnusedAssets() {
    // A count of 1 means the loose list is the last holder of the template.
    return std::erase_if(registry_->loose, [](const std::shared_ptr<GameObject>& g) { return g.use_count() == 1; });
}

std::shared_ptr<PackageFetch> AssetCache::Fetch(std::string address, std::int32_t version) {
    auto fetch = std::make_shared<PackageFetch>(PackageFetch::Key{}, std::move(address), version);
    // The argument has been moved into the fetch, so its own copy is used from here on.
    const std::string& addr = fetch->Address();
    auto file = CachedFile(addr, version);
    if (DataFolder::FileExists(file)) {
        if (auto loaded = FindLoaded(addr)) {
            fetch->fromCache_ = true;
            fetch->Finish(AlreadyLoaded(addr), std::move(loaded));
            return fetch;
        }
        if (auto bytes = DataFolder::ReadBytes(file)) {
            std::string error;
            // Decides what a failed read leads to: an Invalid package ends the fetch with its
            // error and keeps the file, while another kind drops the file and downloads it anew.
            auto kind = PackageError::Kind::Damaged;
            if (auto package = AssetPackage::TryRead(*bytes, addr, &error, &kind)) {
                fetch->fromCache_ = true;
                Register(package, nullptr);
                fetch->Finish("", std::move(package));
                return fetch;
            }
            if (kind == PackageError::Kind::Invalid) {
                fetch->fromCache_ = true;
                fetch->Finish(std::move(error), nullptr);
                return fetch;
            }
            Log::Warning("Package cache: the stored copy is dropped and fetched again: " + error);
        }
        // Also reached when the file exists but its bytes could not be read. It has to go, because
        // Complete does not write over a file that is there.
        DataFolder::Delete(file);
    }
    StartDownload(fetch);
    return fetch;
}

void AssetCache::StartDownload(const std::shared_ptr<PackageFetch>& fetch) {
    // Fetches of one package while it downloads join that download.
    for (const auto& weak : downloads_)
        if (auto other = weak.lock(); other && !other->IsDone() && other->request_ && !other->request_->IsDone() &&
                                      other->Address() == fetch->Address() && other->Version() == fetch->Version()) {
            // The request is shared, but each fetch stays in downloads_ and is completed by
            // itself. Adding to the list can move its storage under the loop, so the return must
            // follow at once.
            fetch->request_ = other->request_;
            downloads_.push_back(fetch);
            return;
        }
    WebRequestOptions options;
    options.totalTimeoutMs = downloadTimeLimitMs;
    options.maxReplyBytes = PackageLimits::kMaxArchiveBytes;
    fetch->request_ = WebRequest::Get(fetch->Address(), {}, options);
    downloads_.push_back(fetch);
}

void AssetCache::BeginFrame() {
    // Completing may not start downloads, but keep the walk safe against it anyway.
    auto downloads = std::move(downloads_);
    // Fetches that are still running are put back one by one; finished and dropped ones fall out
    // of the list.
    downloads_.clear();
    for (auto& weak : downloads) {
        auto fetch = weak.lock();
        if (!fetch || fetch->IsDone()) continue;
        if (fetch->request_ && fetch->request_->IsDone()) {
            Complete(*fetch);
        } else if (fetch->request_ && fetch->request_->BytesReceived() > PackageLimits::kMaxArchiveBytes) {
            // Stops the request without asking who else holds it, unlike PackageFetch::Abort, as
            // the size limit applies to all joined fetches alike.
            fetch->request_->Abort();
            fetch->Finish("Package \"" + fetch->Address() + "\" is larger than a package may be", nullptr);
        } else {
            downloads_.push_back(std::move(weak));
        }
    }
}

void AssetCache::Complete(PackageFetch& fetch) {
    // Held locally so that the request outlives the call to Finish; joined fetches have their own
    // handles to it.
    auto request = std::move(fetch.request_);
    const std::string& address = fetch.Address();
    if (!request->Error().empty()) return fetch.Finish(request->Error(), nullptr);
    auto bytes = request->Bytes();

    PackageArchive archive;
    try {
        // Checked before anything is stored, so a reply that is no readable archive does not reach
        // the cache folder.
        archive = PackageArchive::Read(bytes);
    } catch (const PackageError& e) {
        return fetch.Finish("Package \"" + address + "\" is damaged: " + e.what(), nullptr);
    }
    auto store = [&] {
        auto file = CachedFile(address, fetch.Version());
        // A joined download is stored once.
        if (DataFolder::FileExists(file)) return;
        // A failed write is only logged; the package is still loaded from memory and the fetch can
        // succeed.
        std::string why;
        if (!DataFolder::CreateFolder(file.parent_path()) ||
            !WriteFileAtomically(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                 0666, &why))
            Log::Error("Package cache: \"" + address + "\" could not be stored: " + (why.empty() ? "no folder" : why));
    };
    // The address may have been loaded while the download ran, by Load or by a joined fetch. Of
    // two joined fetches, the first completed gets the package with no error, the second gets the
    // same package with the "already" text.
    if (auto loaded = FindLoaded(address)) {
        store();
        return fetch.Finish(AlreadyLoaded(address), std::move(loaded));
    }
    std::shared_ptr<AssetPackage> package;
    try {
        package = AssetPackage::Read(archive, address);
    } catch (const PackageError& e) {
        return fetch.Finish(e.what(), nullptr);
    }
    // Comes after the package was read, so one that fails there is not kept on the device.
    store();
    Register(package, nullptr);
    fetch.Finish("", std::move(package));
}

}  // namespace platform
