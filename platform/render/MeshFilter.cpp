/*
 * Swaps a shared mesh for a private copy on the first read, leaving null and owned meshes alone.
 */
#include "platform/render/MeshFilter.h"

namespace platform {

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (mesh_ && !owned_) {
        auto copy = std::make_shared<Mesh>(*mesh_);
        copy->name = mesh_->name + " Instance";
        mesh_ = std::move(copy);
        owned_ = true;
    }
    return mesh_;
}

}  // namespace platform
