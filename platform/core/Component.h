#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

class GameObject;
class Transform;
class Collider;

// Declares the copy used by Instantiate and the type name used in packages and logs.
// Every concrete component class puts this in its body.
#define PLATFORM_COMPONENT(Type)                                                              \
public:                                                                                       \
    std::unique_ptr<::platform::Component> CloneComponent() const override {                  \
        return std::make_unique<Type>(*this);                                                 \
    }                                                                                         \
    const char* TypeName() const override { return #Type; }                                   \
                                                                                              \
private:

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    virtual const char* TypeName() const = 0;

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

private:
    template <class T>
    static Routine<> DiscardResult(Routine<T> r) {
        co_await std::move(r);
    }

    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    int registryIndex_ = -1;      // position in the engine's component list
};

}  // namespace platform
