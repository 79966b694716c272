#pragma once
// Per-engine rendering state, so that nothing set by one test reaches the next engine.
#include <memory>
#include <vector>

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
    // Samples a pixel of the 3D drawing: 0 (one, no smoothing), 2, 4 or 8.
    int antiAliasing = 0;
    // World-space lines for development views; drawn only while shown.
    struct Line {
        Vector3 start, end;
        Color colour;
        long long frame;  // drawn in this frame
        bool timed;       // shown until `until`; else up to the next frame, or a new drawing
        double until;
        bool Shown(long long now, double time) const { return timed ? until >= time : frame + 1 >= now; }
    };
    std::vector<Line> lines;
    bool linesShown = false;
    long long linesPrunedFrame = -1;
    // Returns the state of the running engine, or null when none runs.
    static RenderState* Get() {
        Engine* e = Engine::TryCurrent();
        return e ? &e->GetSubsystem<RenderState>() : nullptr;
    }
};

}  // namespace platform::detail
