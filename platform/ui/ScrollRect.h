#pragma once
// A scroll view: its content rect moves under its viewport when dragged. With the
// clamped movement the content never leaves a gap inside the viewport.
#include "platform/core/Event.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBehaviour.h"

namespace platform {

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    PLATFORM_COMPONENT(ScrollRect)
public:
    enum class MovementType { Unrestricted, Clamped };

    Ref<RectTransform> content;
    // The visible window; this object's own rect when unset.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    // Raised with the normalised position after the content moved.
    Event<Vector2> onValueChanged;

    // 0 shows the start (left, bottom) of the content, 1 its end (right, top).
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    bool isDragging() const { return dragging_; }

    void Awake() override { EnsureRectTransform(gameObject()); }
    void OnInitializePotentialDrag(PointerEventData&) override {}
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnDisable() override { dragging_ = false; }

private:
    struct Box {
        Vector2 min, max;
    };
    RectTransform* View() const;
    Box ViewBounds() const;
    // The content's bounds in the viewport's space, widened to the viewport's size when
    // smaller (around the content's pivot), as the clamping sees it.
    Box ContentBounds() const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float v, int axis);
    void MoveContentTo(Vector2 anchored);

    bool dragging_ = false;
    Vector2 pointerStart_, contentStart_;
};

}  // namespace platform
