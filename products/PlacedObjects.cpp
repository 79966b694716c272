#include "products/PlacedObjects.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace products {

std::vector<platform::GameObject*> PlacedObjectsWithHidden() {
    std::vector<platform::GameObject*> out;
    platform::Engine* engine = platform::Engine::TryCurrent();
    if (!engine) return out;
    // The index holds only objects that are in a scene.
    if (const auto* list = engine->Tagged("SceneObject")) out = *list;
    std::stable_sort(out.begin(), out.end(), platform::GameObject::HierarchyBefore);
    return out;
}

}  // namespace products
