#pragma once
// A canvas is the root of a drawn user interface. A screen-space canvas covers the
// screen: its rect is the screen size divided by the scale factor and its world units
// are pixels (x right, y up from the lower-left corner). A world-space canvas is an
// ordinary rect placed in the room.
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBehaviour.h"

namespace platform {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public UIBehaviour {
    PLATFORM_COMPONENT(Canvas)
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Higher orders draw on top and receive the pointer first.
    int sortingOrder = 0;
    // The camera a world-space canvas is seen through; the main camera when unset.
    Ref<Camera> worldCamera;

    // Pixels per canvas unit; a nested canvas reports its root's.
    float scaleFactor() const;
    void SetScaleFactor(float f);

    // The camera that maps screen points onto this canvas: none for screen space.
    Camera* eventCamera() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const { return EnsureRectTransform(gameObject()); }

    // Sizes a root screen-space canvas to the screen, after its scaler chose the scale.
    void UpdateScreenRect();
    // Applies scalers, screen sizes and layouts now instead of at the next frame.
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float scaleFactor_ = 1.f;
};

// Chooses the canvas scale factor. With ScaleWithScreenSize the factor blends the
// width and height ratios to the reference resolution geometrically: match 0 follows
// the width, 1 the height.
class CanvasScaler : public UIBehaviour {
    PLATFORM_COMPONENT(CanvasScaler)
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.f;  // for ConstantPixelSize
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0.f;

    float ComputeScaleFactor(Vector2 screenSize) const;
};

// Whether the object is shown: active in the hierarchy and under no disabled canvas.
bool IsShownOnCanvas(const GameObject* g);

}  // namespace platform
