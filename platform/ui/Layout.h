#pragma once
// Layout controllers, run in the layout pass at the start and end of each frame (and by
// Canvas::ForceUpdateCanvases).
#include "platform/math/Math.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBehaviour.h"

namespace platform {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Places the active children in cells of one size, left to right and then down,
// from the upper-left corner.
class GridLayoutGroup : public UIBehaviour, public ILayoutController {
    PLATFORM_COMPONENT(GridLayoutGroup)
public:
    enum class Constraint { Flexible, FixedColumnCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    RectOffset padding;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Columns that fit the rect's width (at least one).
    int ColumnCount() const;
    void ApplyLayout() override;
    void Awake() override { EnsureRectTransform(gameObject()); }
    void OnEnable() override { EventSystem::current()->RegisterLayoutController(this); }
    void OnDisable() override;
};

// Sizes its rect to an aspect ratio (width / height).
class AspectRatioFitter : public UIBehaviour, public ILayoutController {
    PLATFORM_COMPONENT(AspectRatioFitter)
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1.f;

    void ApplyLayout() override;
    void Awake() override { EnsureRectTransform(gameObject()); }
    void OnEnable() override { EventSystem::current()->RegisterLayoutController(this); }
    void OnDisable() override;
};

}  // namespace platform
