#pragma once
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform {

// A value in a range, set by code or by pressing and dragging along the control.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    PLATFORM_COMPONENT(Slider)
public:
    using Direction = Selectable::Direction;
    Direction direction = Direction::LeftToRight;
    Event<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    // Changing the range or rounding keeps the value inside it.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool on);

    float value() const { return value_; }
    // Clamped to the range (and rounded with wholeNumbers); listeners hear real changes.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override { data.useDragThreshold = false; }

private:
    void Set(float v, bool notify);
    void FollowPointer(const PointerEventData& data);
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

}  // namespace platform
