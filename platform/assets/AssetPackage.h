#pragma once
// A loaded asset package: template objects in package order (the first is the main
// object), with the materials, meshes and textures they use. Templates are detached
// objects outside every scene; Instantiate copies them into the active scene.
//
// package.json (all keys but the names optional):
//   { "format": 1,
//     "textures":  [ { "name", "file": "a.png" (PNG or JPEG), "wrapMode": "Repeat"|"Clamp"|"Mirror",
//                      "filterMode": "Point"|"Bilinear"|"Trilinear", "anisoLevel" } ],
//     "meshes":    [ { "name", "file": "a.glb", "mesh": glTF mesh name } or
//                    { "name", "vertices": [x,y,z,...], "triangles": [...] or "submeshes": [[...],...],
//                      "normals": [...] (recalculated when left out), "uv": [...], "tangents": [...] } ],
//     "materials": [ { "name", "shader", "color": [r,g,b(,a)], "renderQueue",
//                      "textures": { "_MainTex": { "texture", "scale": [x,y], "offset": [x,y] } },
//                      "floats": {...}, "ints": {...}, "colors": {...}, "vectors": {...}, "keywords": [...] } ],
//     "objects":   [ { "name", "tag", "layer", "active",
//                      "transform": { "position", "euler" or "rotation": [x,y,z,w], "scale" },
//                      "components": [ { "type": registered name, "enabled", "fields": {...} } ],
//                      "children": [ ... ] } ] }
// Engine-space data: left-handed, y up, clockwise front faces, texture rows from the
// bottom. Components name the package's materials, meshes and textures by name, and its
// objects and components by path below their own top object (AssetFields.h); controls
// name the application's operations (ComponentRegistry.h).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/PackageArchive.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace platform {

namespace detail {
struct PackageRegistry;
}

struct PackageLoadOptions {
    // As a package build wants it: misspelt keys and unknown shaders are errors too.
    // Loading on a device skips unknown keys, so older apps read newer packages.
    bool strict = false;
};

class AssetPackage {
    struct Key {};

public:
    // Reads a package; throws PackageError naming the package, object and field at fault.
    static std::shared_ptr<AssetPackage> Read(std::span<const std::uint8_t> bytes, std::string address,
                                              const PackageLoadOptions& options = {});
    static std::shared_ptr<AssetPackage> Read(const PackageArchive& archive, std::string address,
                                              const PackageLoadOptions& options = {});
    // The same with null and the reason in *error.
    static std::shared_ptr<AssetPackage> TryRead(std::span<const std::uint8_t> bytes, std::string address,
                                                 std::string* error, PackageError::Kind* kind = nullptr);

    AssetPackage(Key, std::string address);
    ~AssetPackage();
    AssetPackage(const AssetPackage&) = delete;
    AssetPackage& operator=(const AssetPackage&) = delete;

    const std::string& address() const { return address_; }
    // False after Unload.
    bool isLoaded() const { return loaded_; }

    // The first object in package order; null when the package holds none.
    GameObject* mainObject() const { return objects_.empty() ? nullptr : objects_.front().get(); }
    // Every object in package order. A holder of one of these keeps it alive after Unload.
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
    const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }
    const std::vector<std::shared_ptr<Mesh>>& meshes() const { return meshes_; }
    const std::vector<std::shared_ptr<Texture2D>>& textures() const { return textures_; }

    // The first object in package order with that name, or null.
    GameObject* FindObject(std::string_view name) const;
    std::shared_ptr<Material> FindMaterial(std::string_view name) const;
    std::shared_ptr<Mesh> FindMesh(std::string_view name) const;
    std::shared_ptr<Texture2D> FindTexture(std::string_view name) const;

    // Instantiate (see GameObject.h) that remembers the copy, so Unload(true) can
    // destroy it. Null after Unload or for an object of another package.
    GameObject* Instantiate(const GameObject& original);
    GameObject* Instantiate(const GameObject& original, Transform* parent, bool instantiateInWorldSpace = false);
    GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    // Live copies made through Instantiate above.
    std::vector<GameObject*> instances() const;

    // Lets go of the package. Without unloadAllLoadedObjects the templates and the copies
    // stay: the templates until the cache's UnloadUnusedAssets finds nothing else holding
    // them. With it, the templates go at once and every copy made through Instantiate
    // above is destroyed at the end of the frame. Either way the address can be loaded
    // again.
    void Unload(bool unloadAllLoadedObjects);

private:
    friend class PackageLoader;
    friend class AssetCache;
    bool Owns(const GameObject& g) const;
    GameObject* Track(GameObject* copy);

    std::string address_;
    bool loaded_ = true;
    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<std::shared_ptr<Mesh>> meshes_;
    std::vector<std::shared_ptr<Texture2D>> textures_;
    std::vector<Ref<GameObject>> instances_;
    std::weak_ptr<detail::PackageRegistry> registry_;
};

}  // namespace platform
