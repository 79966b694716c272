/*
 * Flips on a left click and keeps the graphic enabled as isOn_ says; SetIsOn updates the graphic
 * before it tells listeners, and does nothing when the state is unchanged.
 */
#include "platform/ui/Toggle.h"

namespace platform {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

}  // namespace platform
