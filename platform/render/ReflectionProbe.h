/*
 * Holds the settings of a reflection area as public fields with defaults, and has no logic of its
 * own beyond being a component.
 */
#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace platform {

enum class ReflectionProbeMode { Baked, Realtime, Custom };

// Reflection settings of an area. Data only.
class ReflectionProbe : public Component {
    PLATFORM_COMPONENT(ReflectionProbe)
public:
    ReflectionProbeMode mode = ReflectionProbeMode::Baked;
    std::shared_ptr<Texture> customBakedTexture;
    Vector3 size{10, 10, 10};
    Vector3 center;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    float intensity = 1.f;
    bool hdr = true;
    float shadowDistance = 100.f;
    int resolution = 128;
    // As a bit mask, -1 has every bit set, so by default no layer is left out.
    int cullingMask = -1;
    bool boxProjection = false;
    int importance = 1;
    float blendDistance = 1.f;
    Color backgroundColor{0.192157f, 0.301961f, 0.47451f, 0.f};
};

}  // namespace platform
