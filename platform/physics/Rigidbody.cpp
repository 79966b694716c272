/*
 * Moves a body by its velocity for one step, enters it in the current PhysicsWorld on Awake and
 * takes it out again on OnDestroy.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"

namespace platform {

void Rigidbody::Integrate(float dt) {
    if (isKinematic) return;
    if (constraints & RigidbodyConstraints::FreezePositionX) velocity.x = 0.f;
    if (constraints & RigidbodyConstraints::FreezePositionY) velocity.y = 0.f;
    if (constraints & RigidbodyConstraints::FreezePositionZ) velocity.z = 0.f;
    // The floor at zero keeps a large drag * dt from reversing the motion; drag 2 with dt 0.02
    // scales the velocity by 0.96.
    if (drag > 0.f) velocity *= std::max(0.f, 1.f - drag * dt);
    if (velocity.sqrMagnitude() == 0.f) return;
    Transform* t = transform();
    t->SetPosition(t->position() + velocity * dt);
}

void Rigidbody::Awake() {
    if (auto* w = PhysicsWorld::Current()) w->AddBody(this);
}

void Rigidbody::OnDestroy() {
    if (Engine* e = Engine::TryCurrent())
        if (auto* w = e->FindSubsystem<PhysicsWorld>()) w->RemoveBody(this);
}

}  // namespace platform
