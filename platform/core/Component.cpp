/*
 * Implements what components share: name, tag and transform are read through the owning object,
 * with fallbacks while there is none, and routine calls go on to the engine. Enabling or disabling
 * reaches the engine only when the effective active state flips.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace platform {

// Owner, lifecycle flags, list positions and routines keep their defaults, so a copy starts out
// unregistered and without its Awake having run.
Component::Component(const Component& other)
    : Object(other), enabled_(other.enabled_), tracksPose_(other.tracksPose_) {}

Component::~Component() {
    // Deleted without the engine's destruction (a template's part, a replaced transform).
    if (routines_) detail::StopOwnedRoutines(this);
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

const std::string& Component::tag() const {
    static const std::string untagged = "Untagged";
    return gameObject_ ? gameObject_->tag() : untagged;
}

bool Component::CompareTag(const std::string& t) const { return tag() == t; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !gameObject_->IsDetached();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    // Compared before and after because enabled_ is only one condition: under an inactive object
    // both are false and no callback runs.
    bool was = isActiveAndEnabled();
    enabled_ = on;
    bool now = isActiveAndEnabled();
    if (was != now)
        if (auto* e = Engine::TryCurrent(); e && awoken_) e->OnComponentActivation(this, now);
}

RoutineHandle Component::StartRoutine(Routine<> routine) {
    return Engine::Current().StartRoutineFor(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& h) { h.Stop(); }

void Component::StopAllRoutines() {
    if (auto* e = Engine::TryCurrent()) e->StopRoutinesOf(this);
}

}  // namespace platform
