#include "platform/assets/ComponentRegistry.h"

#include <map>
#include <stdexcept>

#include "platform/anim/Animation.h"
#include "platform/assets/AssetFields.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Projector.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

using json::ReadContext;
using json::Value;

// Reads fields[key] as a V and hands it on; absent keys keep the component's value.
template <class V, class F>
void ReadField(const Value& fields, std::string_view key, ReadContext& ctx, F&& apply) {
    const Value* v = fields.Find(key);
    if (!v) return;
    ctx.PushKey(key);
    V value{};
    json::JsonType<V>::Read(*v, value, ctx);
    ctx.Pop();
    apply(std::move(value));
}

using Registry = std::map<std::string, ComponentRegistry::Entry, std::less<>>;

template <class T, class F>
void AddCustom(Registry& r, const char* name, std::vector<std::string> fields, F read) {
    ComponentRegistry::Entry e;
    e.name = name;
    e.type = typeid(T);
    e.create = [] { return std::make_unique<T>(); };
    e.read = [read](Component& c, const Value& v, ReadContext& ctx) { read(static_cast<T&>(c), v, ctx); };
    e.fieldNames = std::move(fields);
    r.emplace(e.name, std::move(e));
}

template <class T>
void AddTable(Registry& r, const char* name, const json::RecordTable<T>& table) {
    std::vector<std::string> keys;
    for (const auto& f : table.Fields()) keys.push_back(f.key);
    AddCustom<T>(r, name, std::move(keys),
                 [&table](T& c, const Value& v, ReadContext& ctx) { json::ReadRecord(table, v, &c, ctx); });
}

void AddEngineTypes(Registry& r) {
    AddCustom<MeshFilter>(r, "MeshFilter", {"mesh"}, [](MeshFilter& c, const Value& v, ReadContext& ctx) {
        ReadField<std::shared_ptr<Mesh>>(v, "mesh", ctx, [&](auto m) { c.SetSharedMesh(std::move(m)); });
    });
    AddCustom<MeshRenderer>(r, "MeshRenderer", {"materials", "material", "receiveShadows", "shadowCastingMode"},
                            [](MeshRenderer& c, const Value& v, ReadContext& ctx) {
                                ReadField<std::vector<std::shared_ptr<Material>>>(
                                    v, "materials", ctx, [&](auto list) { c.SetSharedMaterials(std::move(list)); });
                                ReadField<std::shared_ptr<Material>>(
                                    v, "material", ctx, [&](auto m) { c.SetSharedMaterial(std::move(m)); });
                                ReadField<bool>(v, "receiveShadows", ctx, [&](bool b) { c.receiveShadows = b; });
                                ReadField<ShadowCastingMode>(v, "shadowCastingMode", ctx,
                                                             [&](auto m) { c.shadowCastingMode = m; });
                            });
    AddCustom<BoxCollider>(r, "BoxCollider", {"center", "size", "isTrigger"},
                           [](BoxCollider& c, const Value& v, ReadContext& ctx) {
                               ReadField<Vector3>(v, "center", ctx, [&](Vector3 p) { c.SetCenter(p); });
                               ReadField<Vector3>(v, "size", ctx, [&](Vector3 s) { c.SetSize(s); });
                               ReadField<bool>(v, "isTrigger", ctx, [&](bool b) { c.isTrigger = b; });
                           });
    AddCustom<MeshCollider>(
        r, "MeshCollider", {"mesh", "convex", "isTrigger"}, [](MeshCollider& c, const Value& v, ReadContext& ctx) {
            ReadField<std::shared_ptr<Mesh>>(v, "mesh", ctx, [&](auto m) { c.SetSharedMesh(std::move(m)); });
            ReadField<bool>(v, "convex", ctx, [&](bool b) { c.convex = b; });
            ReadField<bool>(v, "isTrigger", ctx, [&](bool b) { c.isTrigger = b; });
        });

    static const auto rigidbody = json::RecordTable<Rigidbody>()
                                      .Add("isKinematic", &Rigidbody::isKinematic)
                                      .Add("useGravity", &Rigidbody::useGravity)
                                      .Add("detectCollisions", &Rigidbody::detectCollisions)
                                      .Add("mass", &Rigidbody::mass)
                                      .Add("drag", &Rigidbody::drag)
                                      .Add("angularDrag", &Rigidbody::angularDrag)
                                      .Add("constraints", &Rigidbody::constraints);
    AddTable(r, "Rigidbody", rigidbody);

    static const auto projector = json::RecordTable<Projector>()
                                      .Add("material", &Projector::material)
                                      .Add("nearClipPlane", &Projector::nearClipPlane)
                                      .Add("farClipPlane", &Projector::farClipPlane)
                                      .Add("fieldOfView", &Projector::fieldOfView)
                                      .Add("aspectRatio", &Projector::aspectRatio)
                                      .Add("orthographic", &Projector::orthographic)
                                      .Add("orthographicSize", &Projector::orthographicSize)
                                      .Add("ignoreLayers", &Projector::ignoreLayers);
    AddTable(r, "Projector", projector);

    static const auto light = json::RecordTable<Light>()
                                  .Add("type", &Light::type)
                                  .Add("color", &Light::color)
                                  .Add("intensity", &Light::intensity)
                                  .Add("range", &Light::range)
                                  .Add("spotAngle", &Light::spotAngle)
                                  .Add("shadows", &Light::shadows)
                                  .Add("shadowStrength", &Light::shadowStrength)
                                  .Add("cullingMask", &Light::cullingMask);
    AddTable(r, "Light", light);

    static const auto text = json::RecordTable<Text>()
                                 .Add("text", &Text::text)
                                 .Add("font", &Text::font)
                                 .Add("fontSize", &Text::fontSize)
                                 .Add("alignment", &Text::alignment)
                                 .Add("color", &Graphic::color)
                                 .Add("raycastTarget", &Graphic::raycastTarget);
    AddTable(r, "Text", text);

    AddTable(r, "Animation", Animation::JsonFields());
}

Registry& TheRegistry() {
    static Registry registry = [] {
        Registry r;
        AddEngineTypes(r);
        return r;
    }();
    return registry;
}

}  // namespace

bool ComponentRegistry::Entry::KnowsField(std::string_view key) const {
    for (const auto& f : fieldNames)
        if (json::EqualsIgnoreCase(f, key)) return true;
    return false;
}

void ComponentRegistry::RegisterCustom(std::string name, std::type_index type, Factory create, Reader read,
                                       std::vector<std::string> fieldNames) {
    if (name.empty()) throw std::invalid_argument("a component type needs a name");
    Registry& r = TheRegistry();
    auto it = r.find(name);
    if (it != r.end() && it->second.type != type)
        throw std::invalid_argument("the component type name \"" + name + "\" is registered for another type");
    Entry e;
    e.name = name;
    e.type = type;
    e.create = std::move(create);
    e.read = std::move(read);
    e.fieldNames = std::move(fieldNames);
    // In place, so entries already looked up stay valid.
    if (it != r.end())
        it->second = std::move(e);
    else
        r.emplace(std::move(name), std::move(e));
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
    Registry& r = TheRegistry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, e] : TheRegistry()) out.push_back(name);
    return out;
}

}  // namespace platform
