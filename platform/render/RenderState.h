#pragma once
// Per-engine rendering state, so that nothing set by one test reaches the next engine.
#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace platform::detail {

class RenderState final : public Subsystem {
public:
    std::shared_ptr<RenderTexture> activeTarget;
    // Shared by every primitive of this engine, as the original engine shares its built-ins.
    std::shared_ptr<Material> defaultMaterial;
    std::shared_ptr<Mesh> cube, quad, plane;
    // Returns the state of the running engine, or null when none runs.
    static RenderState* Get() {
        Engine* e = Engine::TryCurrent();
        return e ? &e->GetSubsystem<RenderState>() : nullptr;
    }
};

}  // namespace platform::detail
