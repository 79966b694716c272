#pragma once
// The orbit camera on "Main Camera". Its state is what the design screen reads and
// writes; the view itself (gestures, easing, the fixed views and viewpoints) is not
// built yet, so the view operations change nothing but the lock.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Texture.h"
#include "platform/ui/Slider.h"

class TBOrbit : public platform::Component {
    PLATFORM_COMPONENT(TBOrbit)
public:
    platform::Ref<platform::Transform> target;
    float minDistance = 1.f;
    float maxDistance = 20.f;
    float yawSensitivity = 10.f;
    float pitchSensitivity = 10.f;
    bool allowPinchZoom = true;
    bool allowPanning = false;
    platform::Ref<platform::Slider> zoomSlider;

    bool Locked = false;
    bool isTopView = false;
    bool objectSelected = false;
    bool backgroundActive = false;
    float ObjectSizeRatio = 0.f;
    std::optional<std::vector<std::vector<float>>> SavedPositions;
    std::vector<std::shared_ptr<platform::Texture2D>> SavedImages;

    float IdealDistance() const { return idealDistance_; }
    void SetIdealDistance(float d) { idealDistance_ = platform::Mathf::Clamp(d, minDistance, maxDistance); }

    void ResetView() {}
    void BackgroundView() {}
    void SaveTempPos() {}
    void LoadTempPos() {}
    // Locking caps the zoom at the distance of the moment; unlocking lifts the cap to 100.
    void LockUnlockView() {
        if (!Locked) {
            maxDistance = idealDistance_;
            Locked = true;
            return;
        }
        if (!enabled()) SetEnabled(true);
        maxDistance = 100.f;
        Locked = false;
    }

private:
    float idealDistance_ = 10.f;
};
