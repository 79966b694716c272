#pragma once
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform {

// Two states, flipped by a click.
class Toggle : public Selectable, public IPointerClickHandler {
    PLATFORM_COMPONENT(Toggle)
public:
    Event<bool> onValueChanged;
    // Shown while the toggle is on (a tick mark).
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(PointerEventData& data) override;
    void Start() override { ShowGraphic(); }

private:
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace platform
