#pragma once
// Base of everything that lives in the scene (objects, components) or is an asset.
// Identity is a slot in a process-wide table with a generation, so a Ref to a
// destroyed object tests as gone instead of dangling.
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace platform {

class Object;
class RefBase;

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
std::vector<ObjectSlot>& ObjectSlots();

// Active while Instantiate copies a subtree: maps each source object to its copy and
// collects the references made by the copy, to be pointed at the copies afterwards.
struct CloneContext {
    struct Fixup {
        RefBase* ref;
        void* (*cast)(Object*);
    };
    std::unordered_map<const Object*, Object*> map;
    std::vector<Fixup> fixups;
    static CloneContext* current;
};
}  // namespace detail

class Object {
public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    uint32_t GetInstanceID() const { return instanceId_; }
    uint32_t SlotIndex() const { return slot_; }
    uint32_t SlotGeneration() const { return detail::ObjectSlots()[slot_].generation; }

    // Destroy is deferred to the end of the frame; see Engine.
    static void Destroy(Object* obj, float delaySeconds = 0.f);
    static void DestroyImmediate(Object* obj);

    // True once Destroy was called (the object stays readable until the end of the frame).
    bool IsDestroyRequested() const { return destroyRequested_; }

protected:
    friend class Engine;
    bool destroyRequested_ = false;

private:
    uint32_t slot_ = 0;
    uint32_t instanceId_ = 0;
};

class RefBase {
public:
    RefBase() = default;
    RefBase(const RefBase& o)
        : slot_(o.slot_), gen_(o.gen_), obj_(o.obj_), typed_(o.typed_), cast_(o.cast_) {
        RegisterCloneFixup(o);
    }
    RefBase& operator=(const RefBase& o) = default;

    Object* GetObject() const {
        if (!obj_) return nullptr;
        return detail::ObjectSlots()[slot_].generation == gen_ ? obj_ : nullptr;
    }
    explicit operator bool() const { return GetObject() != nullptr; }
    void Reset() { Bind(nullptr, nullptr, nullptr); }

protected:
    // cast turns an Object* into the typed pointer; kept so clones can rebind. Stored
    // rather than virtual, so a Ref to a type that is only declared still compiles.
    void Bind(Object* o, void* typed, void* (*cast)(Object*)) {
        cast_ = cast;
        if (!o) {
            slot_ = gen_ = 0;
            obj_ = nullptr;
            typed_ = nullptr;
            return;
        }
        slot_ = o->SlotIndex();
        gen_ = o->SlotGeneration();
        obj_ = o;
        typed_ = typed;
    }
    void* typed() const { return GetObject() ? typed_ : nullptr; }

private:
    friend struct detail::CloneContext;
    friend void ApplyCloneFixups(detail::CloneContext&);
    void RegisterCloneFixup(const RefBase& src);
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
    Object* obj_ = nullptr;
    void* typed_ = nullptr;
    void* (*cast_)(Object*) = nullptr;

public:
    void RebindTo(Object* o, void* (*cast)(Object*)) { Bind(o, o ? cast(o) : nullptr, cast); }
};

// A weak, typed reference. Copies made while Instantiate runs are pointed at the
// copies of their targets when those are inside the copied subtree.
template <class T>
class Ref final : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Bind(p, p, &Cast); }
    template <class U, class = std::enable_if_t<!std::is_same_v<T, U> && std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) {
        U* p = o.get();
        Bind(p, static_cast<T*>(p), &Cast);
    }
    Ref(const Ref& o) = default;
    Ref& operator=(const Ref& o) = default;
    Ref& operator=(T* p) {
        Bind(p, p, &Cast);
        return *this;
    }

    T* get() const { return static_cast<T*>(typed()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    static void* Cast(Object* o) {
        if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<T*>(o);
        else return static_cast<T*>(o);
    }
};

}  // namespace platform
