#pragma once
// The versioned package cache of the running engine. A fetch names an address and a
// version: a package stored on the device at that version is read from there at once,
// without a request; otherwise it is downloaded (with progress), checked, written
// atomically to "<data folder>/packages/<SHA-256 of the address>/<version>.mpk" and
// loaded. Other versions stay cached beside it.
//
// A package stays loaded until it is unloaded; a fetch of an address that is loaded
// fails with an error text containing "already", and its Package() is the loaded one.
//
//   auto fetch = platform::AssetCache::Get().Fetch(url, 1);
//   co_await fetch;
//   if (fetch->Error().empty()) { ...fetch->Package()...; fetch->Package()->Unload(false); }
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetPackage.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Engine.h"

namespace platform {

class WebRequest;
class AssetCache;
namespace detail {
struct PackageRegistry;
}

class PackageFetch final : public AsyncOperation {
    struct Key {};

public:
    PackageFetch(Key, std::string address, std::int32_t version);
    // Dropping the last handle of a fetch still downloading aborts it.
    ~PackageFetch() override;
    PackageFetch(const PackageFetch&) = delete;
    PackageFetch& operator=(const PackageFetch&) = delete;

    bool IsDone() const override { return done_; }
    float Progress() const override;
    // Empty on success. A download failure gives the request's error text (an HTTP
    // status includes its code); a loaded address gives a text containing "already".
    const std::string& Error() const { return error_; }
    // The package on success, or the loaded package when the address is loaded already.
    const std::shared_ptr<AssetPackage>& Package() const { return package_; }
    const std::string& Address() const { return address_; }
    std::int32_t Version() const { return version_; }
    // Served from the device without a request.
    bool FromCache() const { return fromCache_; }

    // Stops a download under way; the fetch is then done with the error "Request aborted"
    // and nothing is written to the cache.
    void Abort();

private:
    friend class AssetCache;
    void Finish(std::string error, std::shared_ptr<AssetPackage> package);

    std::string address_;
    std::int32_t version_;
    bool done_ = false;
    bool fromCache_ = false;
    std::string error_;
    std::shared_ptr<AssetPackage> package_;
    std::shared_ptr<WebRequest> request_;
};

class AssetCache final : public Subsystem {
public:
    AssetCache();
    ~AssetCache() override;

    // The cache of the running engine.
    static AssetCache& Get();

    // Right after the web requests move on, so a finished download is loaded in the
    // same frame.
    int Order() const override { return -90; }
    void BeginFrame() override;

    // Fetches of a package that is downloading already join that download.
    std::shared_ptr<PackageFetch> Fetch(std::string address, std::int32_t version);
    // The time limit of a package download, process-wide (0: that of every request).
    static void SetDownloadTimeLimitMs(int ms);

    // Whether the device holds the package at that version.
    bool IsCached(std::string_view address, std::int32_t version) const;
    // Deletes every cached package file (loaded packages stay loaded). False when
    // something could not be deleted.
    bool ClearCache();

    // The cache folder is set up; fetches may start. An operation for routines to wait on.
    bool ready() const { return true; }
    std::shared_ptr<const AsyncOperation> WaitUntilReady() const;

    // The loaded package of that address, or null.
    std::shared_ptr<AssetPackage> FindLoaded(std::string_view address) const;
    std::vector<std::shared_ptr<AssetPackage>> LoadedPackages() const;
    // Loads package bytes under an address as a fetch would, without the cache; null
    // with *error on failure ("already" when the address is loaded).
    std::shared_ptr<AssetPackage> Load(std::span<const std::uint8_t> bytes, std::string address, std::string* error);

    // Lets go of the templates of unloaded packages that nothing else holds any more;
    // returns how many went. Materials, meshes and textures are shared and go by
    // themselves when their last holder does.
    std::size_t UnloadUnusedAssets();
    // The place for a full memory collection; there is nothing more to collect here.
    static void CollectGarbage() {}

    static std::filesystem::path CacheFolder();
    static std::filesystem::path CachedFile(std::string_view address, std::int32_t version);

private:
    // Registers the package as loaded, or fails with "already".
    std::shared_ptr<AssetPackage> Register(std::shared_ptr<AssetPackage> package, std::string* error);
    void Complete(PackageFetch& fetch);
    void StartDownload(const std::shared_ptr<PackageFetch>& fetch);

    std::shared_ptr<detail::PackageRegistry> registry_;
    std::vector<std::weak_ptr<PackageFetch>> downloads_;
};

}  // namespace platform
