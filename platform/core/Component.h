#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

class GameObject;
class Transform;
class Collider;
class Component;

namespace detail {
struct RoutineEntry;
void StopOwnedRoutines(Component* owner);

// The per-frame callbacks a component type overrides; the engine calls no others.
enum CallbackBits : uint8_t { kUpdateBit = 1, kLateUpdateBit = 2, kFixedUpdateBit = 4, kAllCallbackBits = 7 };

// A callback counts as overridden unless T plainly inherits Component's empty version;
// one that cannot be named from here (private, or overloaded) counts as overridden too.
using PlainCallback = void (Component::*)();
template <class T>
constexpr bool OverridesUpdate() {
    if constexpr (requires { &T::Update; }) return !std::is_same_v<decltype(&T::Update), PlainCallback>;
    else return true;
}
template <class T>
constexpr bool OverridesLateUpdate() {
    if constexpr (requires { &T::LateUpdate; }) return !std::is_same_v<decltype(&T::LateUpdate), PlainCallback>;
    else return true;
}
template <class T>
constexpr bool OverridesFixedUpdate() {
    if constexpr (requires { &T::FixedUpdate; }) return !std::is_same_v<decltype(&T::FixedUpdate), PlainCallback>;
    else return true;
}
template <class T>
constexpr uint8_t CallbackMaskOf() {
    return static_cast<uint8_t>((OverridesUpdate<T>() ? kUpdateBit : 0) | (OverridesLateUpdate<T>() ? kLateUpdateBit : 0) |
                                (OverridesFixedUpdate<T>() ? kFixedUpdateBit : 0));
}
}  // namespace detail

// Declares the copy used by Instantiate and the type name used in packages and logs.
// Every concrete component class puts this in its body.
#define PLATFORM_COMPONENT(Type)                                                              \
public:                                                                                       \
    std::unique_ptr<::platform::Component> CloneComponent() const override {                  \
        return std::make_unique<Type>(*this);                                                 \
    }                                                                                         \
    const char* TypeName() const override { return #Type; }                                   \
    uint8_t CallbackMask() const override { return ::platform::detail::CallbackMaskOf<Type>(); } \
                                                                                              \
private:

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    virtual const char* TypeName() const = 0;
    // Which of Update, LateUpdate and FixedUpdate the type overrides (see PLATFORM_COMPONENT).
    virtual uint8_t CallbackMask() const { return detail::kAllCallbackBits; }

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lookups on the owning object, see GameObject.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Routines owned by this component: they end when it is destroyed, not when it is disabled.
    RoutineHandle StartRoutine(Routine<> routine);
    template <class T>
    RoutineHandle StartRoutine(Routine<T> routine) {
        return StartRoutine(DiscardResult(std::move(routine)));
    }
    void StopRoutine(const RoutineHandle& h);
    void StopAllRoutines();

    // Lifecycle, called by the engine.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}

    bool hasStarted() const { return started_; }

protected:
    // A component that must hear of every change of its object's world pose sets this in
    // its constructors; OnWorldPoseChanged then runs whenever the pose stops being current
    // (the first move after the pose was last read).
    void TrackPose() { tracksPose_ = true; }
    virtual void OnWorldPoseChanged() {}

private:
    template <class T>
    static Routine<> DiscardResult(Routine<T> r) {
        co_await std::move(r);
    }

    friend class GameObject;
    friend class Engine;
    friend void detail::StopOwnedRoutines(Component*);
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool tracksPose_ = false;
    uint8_t callbackMask_ = 0;    // taken when the engine registers it
    int registryIndex_ = -1;      // position in the engine's component list
    int updateIndex_ = -1, lateUpdateIndex_ = -1, fixedUpdateIndex_ = -1;  // in its per-callback lists
    detail::RoutineEntry* routines_ = nullptr;  // routines it owns, linked through their entries
};

}  // namespace platform
