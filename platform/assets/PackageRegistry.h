#pragma once
// What the asset cache knows of loaded packages; shared with the packages so that an
// unload can sign off without the package holding the cache itself.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class AssetPackage;
class GameObject;
}  // namespace platform

namespace platform::detail {

struct PackageRegistry {
    // By address: the packages loaded and not yet unloaded.
    std::map<std::string, std::shared_ptr<AssetPackage>, std::less<>> loaded;
    // Templates of packages unloaded while keeping their objects, until a sweep finds
    // nothing else holding them.
    std::vector<std::shared_ptr<GameObject>> loose;
};

}  // namespace platform::detail
