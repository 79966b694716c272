#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace platform {

// Holds the mesh that the object's renderer draws.
class MeshFilter : public Component {
    PLATFORM_COMPONENT(MeshFilter)
public:
    MeshFilter() = default;
    // A copy shares the mesh but does not own it (see mesh()).
    MeshFilter(const MeshFilter& o) : Component(o), mesh_(o.mesh_) {}

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        owned_ = false;
    }
    // The mesh of this holder alone: a mesh it shares is copied on the first read (named
    // "<name> Instance"), so edits through it leave the other holders alone. A mesh
    // given through SetMesh counts as this holder's own.
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        owned_ = mesh_ != nullptr;
    }

private:
    std::shared_ptr<Mesh> mesh_;
    bool owned_ = false;
};

}  // namespace platform
