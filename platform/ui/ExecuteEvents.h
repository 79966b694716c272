#pragma once
// Sends an event to the components of an object that implement a handler interface,
// as the event system does. Only enabled components of active objects receive it.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/EventData.h"

namespace platform::ExecuteEvents {

template <class Handler>
bool CanHandle(const GameObject* g) {
    if (!g) return false;
    for (auto& c : g->components())
        if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// Calls f(handler) on every receiving component of g; true when one received it.
template <class Handler, class F>
bool Execute(GameObject* g, F&& f) {
    if (!g) return false;
    std::vector<std::pair<Ref<Component>, Handler*>> targets;
    for (auto& c : g->components())
        if (auto* h = dynamic_cast<Handler*>(c.get()); h && c->isActiveAndEnabled()) targets.push_back({c.get(), h});
    for (auto& [ref, h] : targets)
        if (ref && ref->isActiveAndEnabled()) f(*h);
    return !targets.empty();
}

// The first object from g up through its parents that can receive the event.
template <class Handler>
GameObject* GetEventHandler(GameObject* g) {
    for (; g; g = g->parent())
        if (CanHandle<Handler>(g)) return g;
    return nullptr;
}

// Sends to the first receiving object from g upwards; returns that object.
template <class Handler, class F>
GameObject* ExecuteHierarchy(GameObject* g, F&& f) {
    GameObject* target = GetEventHandler<Handler>(g);
    if (target) Execute<Handler>(target, f);
    return target;
}

}  // namespace platform::ExecuteEvents
