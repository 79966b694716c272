#include "platform/ui/EventTrigger.h"

namespace platform {

EventTrigger::Entry& EventTrigger::AddEntry(EventTriggerType type, TriggerEvent::Handler handler) {
    Entry e;
    e.eventID = type;
    e.callback.AddListener(std::move(handler));
    triggers.push_back(std::move(e));
    return triggers.back();
}

void EventTrigger::Fire(EventTriggerType type, BaseEventData& data) {
    // A callback may replace the list; run over a copy of the matching entries.
    std::vector<TriggerEvent> calls;
    for (const Entry& e : triggers)
        if (e.eventID == type) calls.push_back(e.callback);
    for (const TriggerEvent& c : calls) c.Invoke(data);
}

}  // namespace platform
