#pragma once
// Calls code-made callbacks for pointer events on its object. The entry list is plain
// data: read it, replace it, clear it or copy it from another trigger. Like any handler,
// a trigger receives every event kind (it stops a drag from reaching a scroll view
// above it) but only calls entries of the kind that happened.
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/EventData.h"
#include "platform/ui/UIBehaviour.h"

namespace platform {

enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    Drag,
    Drop,
    Select,
    Deselect,
    InitializePotentialDrag,
    BeginDrag,
    EndDrag,
};

class EventTrigger : public UIBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public ISelectHandler,
                     public IDeselectHandler {
    PLATFORM_COMPONENT(EventTrigger)
public:
    using TriggerEvent = Event<BaseEventData&>;
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        TriggerEvent callback;
    };

    std::vector<Entry> triggers;

    // Appends an entry of that kind with one listener; returns it for more listeners.
    Entry& AddEntry(EventTriggerType type, TriggerEvent::Handler handler);

    void OnPointerEnter(PointerEventData& d) override { Fire(EventTriggerType::PointerEnter, d); }
    void OnPointerExit(PointerEventData& d) override { Fire(EventTriggerType::PointerExit, d); }
    void OnPointerDown(PointerEventData& d) override { Fire(EventTriggerType::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { Fire(EventTriggerType::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { Fire(EventTriggerType::PointerClick, d); }
    void OnInitializePotentialDrag(PointerEventData& d) override { Fire(EventTriggerType::InitializePotentialDrag, d); }
    void OnBeginDrag(PointerEventData& d) override { Fire(EventTriggerType::BeginDrag, d); }
    void OnDrag(PointerEventData& d) override { Fire(EventTriggerType::Drag, d); }
    void OnEndDrag(PointerEventData& d) override { Fire(EventTriggerType::EndDrag, d); }
    void OnDrop(PointerEventData& d) override { Fire(EventTriggerType::Drop, d); }
    void OnSelect(BaseEventData& d) override { Fire(EventTriggerType::Select, d); }
    void OnDeselect(BaseEventData& d) override { Fire(EventTriggerType::Deselect, d); }

private:
    void Fire(EventTriggerType type, BaseEventData& data);
};

}  // namespace platform
