#pragma once
// What the package targets share: an engine to hold the loaded templates, the
// application's package component types, and a way to tell two loads apart.
#include <functional>
#include <memory>
#include <string>

#include "app/PackageTypes.h"
#include "platform/assets/AssetPackage.h"
#include "platform/core/Engine.h"

namespace fuzz {

inline platform::Engine& PackageEngine() {
    static platform::Engine* engine = [] {
        auto* e = new platform::Engine();  // lives as long as the process
        app::RegisterPackageComponentTypes();
        return e;
    }();
    return *engine;
}

// The objects, materials, meshes and textures a package gave, by name and in order.
inline std::string Outline(const platform::AssetPackage& package) {
    std::string out;
    std::function<void(const platform::GameObject&, int)> walk = [&](const platform::GameObject& g, int depth) {
        out += std::string(static_cast<std::size_t>(depth), ' ') + g.name() + " [" + std::to_string(g.layer()) + "]";
        for (const auto* c : g.GetComponents<platform::Component>()) out += std::string(" ") + c->TypeName();
        out += "\n";
        for (const auto& child : g.children()) walk(*child, depth + 1);
    };
    for (const auto& g : package.objects()) walk(*g, 0);
    for (const auto& m : package.materials()) out += "material " + m->name + "\n";
    for (const auto& m : package.meshes()) out += "mesh " + m->name + " " + std::to_string(m->vertexCount()) + "\n";
    for (const auto& t : package.textures())
        out += "texture " + t->name + " " + std::to_string(t->width()) + "x" + std::to_string(t->height()) + "\n";
    return out;
}

}  // namespace fuzz
