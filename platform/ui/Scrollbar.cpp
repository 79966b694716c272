/*
 * Turns left presses and drags into a value from 0 to 1, raising the event only when the stored
 * value changes.
 */
#include "platform/ui/Scrollbar.h"

#include <cmath>

namespace platform {

void Scrollbar::Set(float v, bool notify) {
    v = Mathf::Clamp01(v);
    // With 5 steps, 0.6 becomes round(2.4) / 4 = 0.5.
    if (numberOfSteps > 1) v = std::round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged.Invoke(v);
}

void Scrollbar::FollowPointer(const PointerEventData& data) {
    float t;
    if (!PointerFraction(data, direction, t)) return;
    // The handle's centre follows the pointer.
    float s = Mathf::Clamp01(size);
    // With size 0.2 the centre travels from 0.1 to 0.9, mapped to 0..1. A full-length handle
    // cannot move.
    SetValue(s < 1 ? (t - s * 0.5f) / (1 - s) : 0.f);
}

void Scrollbar::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable() && data.button == PointerEventData::InputButton::Left) FollowPointer(data);
}

void Scrollbar::OnDrag(PointerEventData& data) {
    if (IsInteractable() && data.button == PointerEventData::InputButton::Left) FollowPointer(data);
}

}  // namespace platform
