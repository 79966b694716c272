/*
 * Builds scene objects from a mesh and a material that are made on first use and kept in the
 * engine's RenderState, so that later primitives reuse them.
 */
#include "platform/render/Primitives.h"

#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderState.h"
#include "platform/render/Renderer.h"

namespace platform {

GameObject* CreatePrimitive(PrimitiveType type) {
    auto& state = Engine::Current().GetSubsystem<detail::RenderState>();
    if (!state.defaultMaterial) {
        state.defaultMaterial = Material::Create(Shader::Find("Standard"));
        state.defaultMaterial->name = "Default-Material";
    }
    std::shared_ptr<Mesh>* slot = nullptr;
    const char* name = "";
    switch (type) {
        case PrimitiveType::Cube: slot = &state.cube; name = "Cube"; break;
        case PrimitiveType::Plane: slot = &state.plane; name = "Plane"; break;
        case PrimitiveType::Quad: slot = &state.quad; name = "Quad"; break;
    }
    // slot points into the state, so a mesh made here is also cached for the next call of the same
    // type.
    if (!*slot)
        *slot = type == PrimitiveType::Cube ? Mesh::CreateCube()
                : type == PrimitiveType::Plane ? Mesh::CreatePlane() : Mesh::CreateQuad();
    GameObject* g = GameObject::Create(name);
    // Set as shared, here and for the material below, so that reading mesh() or material() copies
    // first and the cached originals stay unedited.
    g->AddComponent<MeshFilter>()->SetSharedMesh(*slot);
    g->AddComponent<MeshRenderer>()->SetSharedMaterial(state.defaultMaterial);
    if (type == PrimitiveType::Cube) g->AddComponent<BoxCollider>();
    else g->AddComponent<MeshCollider>();
    return g;
}

}  // namespace platform
