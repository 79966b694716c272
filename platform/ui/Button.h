#pragma once
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform {

// Listeners may be closures made in code. A closure that holds Ref<T> copies (not raw
// pointers) follows a cloned template: the clone's listener refers to the clone's objects.
class Button : public Selectable, public IPointerClickHandler {
    PLATFORM_COMPONENT(Button)
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace platform
