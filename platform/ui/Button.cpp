/*
 * Turns a left click on an interactable button into its onClick event.
 */
#include "platform/ui/Button.h"

namespace platform {

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace platform
