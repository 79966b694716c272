/*
 * Keeps a renderer's materials in two parallel lists: the pointers, and a flag for each slot
 * telling whether that material is this renderer's own. The shared setters clear the flags, while
 * material() and materials() go through OwnSlot, which copies a shared material once and then sets
 * its flag. Both lists must keep the same length, because OwnSlot indexes them together. World
 * bounds come from the mesh that the subclass reports.
 */
#include "platform/render/Renderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"

namespace platform {

// The flags start false even where o owned its material, so this renderer makes a copy before its
// first own read.
Renderer::Renderer(const Renderer& o)
    : Component(o),
      shadowCastingMode(o.shadowCastingMode),
      receiveShadows(o.receiveShadows),
      reflectionProbeUsage(o.reflectionProbeUsage),
      lightProbeUsage(o.lightProbeUsage),
      materials_(o.materials_),
      owned_(o.materials_.size(), false) {}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(m);
        owned_[0] = false;
    }
}

std::shared_ptr<Material> Renderer::OwnSlot(size_t i) {
    auto& m = materials_[i];
    if (m && !owned_[i]) {
        auto copy = std::make_shared<Material>(*m);
        copy->name = m->name + " (Instance)";
        m = std::move(copy);
        owned_[i] = true;
    }
    return m;
}

std::shared_ptr<Material> Renderer::material() { return materials_.empty() ? nullptr : OwnSlot(0); }

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    SetSharedMaterial(std::move(m));
    // The call above guarantees that slot 0 exists. A null material stays unowned.
    owned_[0] = materials_[0] != nullptr;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> list) {
    materials_ = std::move(list);
    owned_.assign(materials_.size(), false);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i) OwnSlot(i);
    return materials_;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> list) {
    materials_ = std::move(list);
    owned_.assign(materials_.size(), true);
}

Bounds Renderer::bounds() const {
    Transform* t = transform();
    auto mesh = drawnMesh();
    if (!t) return Bounds();
    if (!mesh) return Bounds(t->position(), Vector3::zero());
    const Bounds& local = mesh->bounds();
    const Matrix4x4& m = t->localToWorldMatrix();
    Vector3 c = m.MultiplyPoint3x4(local.center), e = local.extents, ext;
    // Absolute matrix entries give the box around the turned box: extents (1, 1, 1) turned 45
    // degrees about y reach 0.707 + 0.707, about 1.41, along x and z.
    for (int i = 0; i < 3; ++i)
        ext[i] = std::fabs(m.m[i][0]) * e.x + std::fabs(m.m[i][1]) * e.y + std::fabs(m.m[i][2]) * e.z;
    Bounds b;
    b.center = c;
    b.extents = ext;
    return b;
}

std::shared_ptr<Mesh> MeshRenderer::drawnMesh() const {
    auto* f = gameObject() ? gameObject()->GetComponent<MeshFilter>() : nullptr;
    return f ? f->sharedMesh() : nullptr;
}

}  // namespace platform
