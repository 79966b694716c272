/*
 * Gives every object a slot in a shared table and a fresh instance id, and frees the slot on
 * destruction. While a clone context is current, copied objects and references are recorded in it,
 * and ApplyCloneFixups then redirects the references. Destroy requests go to the current engine
 * and do nothing without one.
 */
#include "platform/core/Object.h"

#include "platform/core/Engine.h"

namespace platform {
namespace detail {
std::vector<ObjectSlot>& ObjectSlots() {
    static std::vector<ObjectSlot> slots(1);  // slot 0 is never used
    return slots;
}
namespace {
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}
uint32_t& NextInstanceId() {
    static uint32_t id = 1;
    return id;
}
}  // namespace
CloneContext* CloneContext::current = nullptr;
}  // namespace detail

namespace {
uint32_t AllocateSlot(Object* o) {
    auto& slots = detail::ObjectSlots();
    auto& free = detail::FreeSlots();
    uint32_t idx;
    if (!free.empty()) {
        idx = free.back();
        free.pop_back();
    } else {
        idx = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    // The generation is left alone, so a reused slot keeps the value its last owner's destructor
    // set.
    slots[idx].object = o;
    return idx;
}
}  // namespace

Object::Object() : slot_(AllocateSlot(this)), instanceId_(detail::NextInstanceId()++) {}

Object::Object(const Object& other) : slot_(AllocateSlot(this)), instanceId_(detail::NextInstanceId()++) {
    if (auto* ctx = detail::CloneContext::current) ctx->map[&other] = this;
}

Object::~Object() {
    auto& s = detail::ObjectSlots()[slot_];
    s.object = nullptr;
    // A Ref bound at generation 1 stops matching once this makes it 2, even after a new object
    // takes the slot.
    ++s.generation;
    detail::FreeSlots().push_back(slot_);
}

void RefBase::RegisterCloneFixup(const RefBase& src) {
    if (auto* ctx = detail::CloneContext::current; ctx && src.GetObject() && src.cast_)
        ctx->fixups.push_back({this, src.cast_});
}

void ApplyCloneFixups(detail::CloneContext& ctx) {
    for (auto& f : ctx.fixups) {
        // Still the source's target; one outside the copied subtree is not in the map and stays as
        // it is.
        Object* target = f.ref->GetObject();
        auto it = ctx.map.find(target);
        if (it != ctx.map.end()) f.ref->RebindTo(it->second, f.cast);
    }
}

void Object::Destroy(Object* obj, float delaySeconds) {
    if (!obj) return;
    if (auto* e = Engine::TryCurrent()) e->RequestDestroy(obj, delaySeconds);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj) return;
    if (auto* e = Engine::TryCurrent()) e->DestroyNow(obj);
}

}  // namespace platform
