#pragma once
// Renderers draw a mesh with materials. Reading material() gives the renderer a material
// of its own the first time: a copy of the shared one named "<name> (Instance)". The
// copy made by Instantiate shares the materials and makes its own instance on its
// first read, as the original engine does.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };
enum class ReflectionProbeUsage { Off, BlendProbes, BlendProbesAndSkybox, Simple };
enum class LightProbeUsage { Off, BlendProbes, UseProxyVolume, CustomProvided };

class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer& o);

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;

    // The first material.
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own first material (see above); null when it has none.
    std::shared_ptr<Material> material();
    // The given material becomes this renderer's own: later reads return it as it is.
    void SetMaterial(std::shared_ptr<Material> m);

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> list);
    // Every slot made this renderer's own.
    std::vector<std::shared_ptr<Material>> materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> list);

    // The mesh this renderer draws, or null.
    virtual std::shared_ptr<Mesh> drawnMesh() const = 0;
    // World axis-aligned box around the drawn mesh; empty at the object's position
    // without a mesh.
    Bounds bounds() const;

private:
    std::shared_ptr<Material> OwnSlot(size_t i);
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_;
};

class MeshRenderer : public Renderer {
    PLATFORM_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = default;
    // The shared mesh of the object's MeshFilter.
    std::shared_ptr<Mesh> drawnMesh() const override;
};

}  // namespace platform
