#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

// Bit values as the original engine numbers them.
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 2;
    static constexpr int FreezePositionY = 4;
    static constexpr int FreezePositionZ = 8;
    static constexpr int FreezeRotationX = 16;
    static constexpr int FreezeRotationY = 32;
    static constexpr int FreezeRotationZ = 64;
    static constexpr int FreezePosition = 14;
    static constexpr int FreezeRotation = 112;
    static constexpr int FreezeAll = 126;
};

// A body that the physics step moves by its velocity (unless kinematic), keeping the
// frozen position axes. There is no contact response here, so neither gravity nor the
// angular velocity is applied: a body would fall through the floor.
class Rigidbody : public Component {
    PLATFORM_COMPONENT(Rigidbody)
public:
    bool isKinematic = false;
    bool useGravity = true;
    bool detectCollisions = true;
    float mass = 1.f;
    float drag = 0.f;
    float angularDrag = 0.05f;
    Vector3 velocity;
    Vector3 angularVelocity;  // radians per second
    int constraints = RigidbodyConstraints::None;

    bool freezeRotation() const {
        return (constraints & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
    }
    void SetFreezeRotation(bool on) {
        constexpr int bits = RigidbodyConstraints::FreezeRotation;
        constraints = on ? (constraints | bits) : (constraints & ~bits);
    }

    // One physics step of dt seconds.
    void Integrate(float dt);

    void Awake() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    // Position in the physics world's bodies; a copy starts outside the world.
    struct WorldSlot {
        int index = -1;
        WorldSlot() = default;
        WorldSlot(const WorldSlot&) {}
        WorldSlot& operator=(const WorldSlot&) { return *this; }
    } slot_;
};

}  // namespace platform
