/*
 * Sends each change of value through Set, which clamps, rounds and tells listeners; pointer input
 * becomes a fraction along the control, then a value between the limits.
 */
#include "platform/ui/Slider.h"

#include <cmath>

namespace platform {

void Slider::Set(float v, bool notify) {
    // The limits may be reversed: min 10 and max 0 still clamp to 0..10, while the fraction then
    // runs from 10 down to 0.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = Mathf::Clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged.Invoke(v);
}

void Slider::SetMinValue(float v) {
    min_ = v;
    Set(value_, true);
}
void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
}
void Slider::SetWholeNumbers(bool on) {
    whole_ = on;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    // A range of one point has no fraction to compute, so it reads as 0.
    if (max_ == min_) return 0;
    return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::Lerp(min_, max_, t)); }

void Slider::FollowPointer(const PointerEventData& data) {
    float t;
    if (PointerFraction(data, direction, t)) SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable() && data.button == PointerEventData::InputButton::Left) FollowPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable() && data.button == PointerEventData::InputButton::Left) FollowPointer(data);
}

}  // namespace platform
