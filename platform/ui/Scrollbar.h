#pragma once
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform {

// A handle position 0..1 along the bar, set by code or by pressing and dragging.
class Scrollbar : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    PLATFORM_COMPONENT(Scrollbar)
public:
    using Direction = Selectable::Direction;
    Direction direction = Direction::LeftToRight;
    // The handle's length as a fraction of the bar.
    float size = 0.2f;
    // 0 or 1 for a continuous bar, else the number of positions the value snaps to.
    int numberOfSteps = 0;
    Event<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override { data.useDragThreshold = false; }

private:
    void Set(float v, bool notify);
    void FollowPointer(const PointerEventData& data);
    float value_ = 0;
};

}  // namespace platform
