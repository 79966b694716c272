#pragma once
// A transform that places a rectangle inside its parent's rectangle: anchors (fractions
// of the parent's rectangle), a pivot (fraction of its own), a size delta (its size
// beyond the anchors' span) and an anchored position (pivot relative to the anchors'
// reference point). The anchored position is kept when the parent's rectangle changes,
// so the local position follows; setting the local or world position directly updates
// the anchored position.
#include <array>

#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace platform {

class Camera;

class RectTransform : public Transform {
    PLATFORM_COMPONENT(RectTransform)
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
    Vector2 offsetMax() const { return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_); }
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Gives the rectangle this size along the axis without touching the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in its own space, the pivot at the origin.
    Rect rect() const;
    // Lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // The parent's rectangle, or an empty one at the origin when the parent is not a rect.
    Rect ParentRect() const;

    void Awake() override;
    void OnTransformParentChanged() override;
    void MarkDirty() const override;

private:
    Vector2 AnchorReference(const Rect& parentRect) const;
    // Places the local position from the anchored position, then tells children and
    // listeners when the rectangle changed.
    void Apply();

    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    mutable Vector2 anchoredPosition_;
    mutable Vector3 syncedLocal_;  // the local position this rect last wrote
    Rect lastRect_{-50, -50, 100, 100};
};

RectTransform* GetRectTransform(const GameObject* g);
// The object's transform as a rect, replacing a plain transform when needed.
RectTransform* EnsureRectTransform(GameObject* g);

// Screen points against rectangles. Without a camera the screen is the world plane of
// screen-space canvases: world x and y in pixels. With a camera (world-space canvases)
// the camera's ray through the point meets the rectangle's plane.
namespace RectTransformUtility {
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                        Vector3& worldPoint);
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                        Vector2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* cam = nullptr);
Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint);
inline bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 sp, Vector3& world) {
    return ScreenPointToWorldPointInRectangle(rect, sp, nullptr, world);
}
inline bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 sp, Vector2& local) {
    return ScreenPointToLocalPointInRectangle(rect, sp, nullptr, local);
}
}  // namespace RectTransformUtility

}  // namespace platform
