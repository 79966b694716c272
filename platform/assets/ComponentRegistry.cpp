/*
 * Turns the names found in a package into working components and callbacks. One map, filled with
 * the engine's types on first use, pairs a type name with a factory and a reader; a second map,
 * empty until the application registers something, pairs an operation name with a function. A
 * reader walks the "fields" object, sets what is present on the fresh component, and for buttons
 * and event triggers looks the operation names up and binds them as listeners. Entries are
 * replaced in place and not erased, so pointers from the lookups stay valid. Operations are copied
 * at bind time, so they must be registered before the packages that name them load.
 */
#include "platform/assets/ComponentRegistry.h"

#include <map>
#include <stdexcept>

#include "platform/anim/Animation.h"
#include "platform/assets/AssetFields.h"
#include "platform/gestures/TBDragToMove.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Projector.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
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
    // Starts from V's default, not from the component's current value. The key stays on the
    // context path during the read, so an error raised there names the field.
    V value{};
    json::JsonType<V>::Read(*v, value, ctx);
    ctx.Pop();
    // Runs after the value has been read in full: a read that throws leaves the component's field
    // untouched.
    apply(std::move(value));
}

using Registry = std::map<std::string, ComponentRegistry::Entry, std::less<>>;

// Adds a type whose fields go through hand-written code, for setters, references or an order that
// a plain member table can't express. The reader casts without a check, so it must be given a
// component that is a T, such as one made by the same entry's create. The map is passed in because
// it is still being built when this runs.
template <class T, class F>
void AddCustom(Registry& r, const char* name, std::vector<std::string> fields, F read) {
    ComponentRegistry::Entry e;
    e.name = name;
    e.type = typeid(T);
    e.create = [] { return std::make_unique<T>(); };
    e.read = [read](Component& c, const Value& v, ReadContext& ctx) { read(static_cast<T&>(c), v, ctx); };
    e.fieldNames = std::move(fields);
    e.isA = &ComponentRegistry::IsOf<T>;
    // The key is copied out of e.name before the entry is moved, since a pair builds its first
    // member first. emplace keeps an existing entry, so a name added twice here would stay with
    // the first type; replacing is left to RegisterCustom.
    r.emplace(e.name, std::move(e));
}

// Adds a type whose fields map straight to members. The reader keeps a reference to the table, not
// a copy, so the table must outlive the registry: pass a static, never a temporary.
template <class T>
void AddTable(Registry& r, const char* name, const json::RecordTable<T>& table) {
    std::vector<std::string> keys;
    for (const auto& f : table.Fields()) keys.push_back(f.key);
    AddCustom<T>(r, name, std::move(keys),
                 [&table](T& c, const Value& v, ReadContext& ctx) { json::ReadRecord(table, v, &c, ctx); });
}

using Operations = std::map<std::string, ComponentRegistry::Operation, std::less<>>;

// Function-local, so it exists by the time the first caller needs it, even one running in another
// file's static initialiser.
Operations& TheOperations() {
    static Operations operations;
    return operations;
}

// A list of operation names, each looked up now: an unknown name fails the load.
std::vector<ComponentRegistry::Operation> ReadOperations(const Value& list, ReadContext& ctx) {
    std::vector<ComponentRegistry::Operation> out;
    // An explicit null counts as an empty list, so "onClick": null binds nothing and is no error.
    if (list.IsNull()) return out;
    if (list.GetType() != Value::Type::Array) ctx.WrongType("array of operation names", list);
    for (std::size_t i = 0; i < list.Items().size(); ++i) {
        const Value& item = list.Items()[i];
        ctx.PushIndex(i);
        if (item.GetType() != Value::Type::String) ctx.WrongType("operation name", item);
        const ComponentRegistry::Operation* op = ComponentRegistry::FindOperation(item.Text());
        // Relies on Fail throwing, as the next line dereferences op. The index is still on the
        // path, so for ["A", "B"] with B unknown the error points at element 1.
        if (!op) ctx.Fail("no operation named \"" + item.Text() + "\" is registered");
        // Copies the function, so registering the name again later doesn't change controls that
        // are already bound.
        out.push_back(*op);
        ctx.Pop();
    }
    return out;
}

// The listener calls the operation with the control it is bound to. It holds the control
// by Ref, so the listener of a copy made by Instantiate hears the copy.
template <class... Args>
std::function<void(Args...)> Bind(ComponentRegistry::Operation op, Component& sender) {
    Ref<Component> self(&sender);
    return [op = std::move(op), self](Args... args) {
        // Once the control is destroyed the Ref gives null and the call does nothing, so a
        // listener that outlives its control is harmless.
        if (Component* c = self.get()) {
            // With no arguments (a button's click) the operation gets a null event. Otherwise Args
            // must be a single BaseEventData&, whose address is passed on, so the operation sees
            // the caller's own event and not a copy.
            if constexpr (sizeof...(Args) == 0)
                op(*c, nullptr);
            else
                op(*c, &args...);
        }
    };
}

// Names are compared exactly, including case: "PointerClick" is found, "pointerclick" fails the
// load. An event type left out of this table can't be named by a package.
constexpr std::pair<const char*, EventTriggerType> kTriggerTypes[] = {
    {"PointerEnter", EventTriggerType::PointerEnter},
    {"PointerExit", EventTriggerType::PointerExit},
    {"PointerDown", EventTriggerType::PointerDown},
    {"PointerUp", EventTriggerType::PointerUp},
    {"PointerClick", EventTriggerType::PointerClick},
    {"Drag", EventTriggerType::Drag},
    {"Drop", EventTriggerType::Drop},
    {"Select", EventTriggerType::Select},
    {"Deselect", EventTriggerType::Deselect},
    {"InitializePotentialDrag", EventTriggerType::InitializePotentialDrag},
    {"BeginDrag", EventTriggerType::BeginDrag},
    {"EndDrag", EventTriggerType::EndDrag},
};

// [{"eventID": "PointerClick", "callback": ["Operation", ...]}, ...]
void ReadTriggers(EventTrigger& c, const Value& list, ReadContext& ctx) {
    // Null leaves the trigger list as it is. Otherwise the entries are appended to c.triggers in
    // package order, so two entries with the same eventID both stay.
    if (list.IsNull()) return;
    if (list.GetType() != Value::Type::Array) ctx.WrongType("array of entries", list);
    for (std::size_t i = 0; i < list.Items().size(); ++i) {
        const Value& item = list.Items()[i];
        ctx.PushIndex(i);
        if (item.GetType() != Value::Type::Object) ctx.WrongType("entry object", item);
        // Entry keys are checked here because the type's own field list holds just "triggers" and
        // can't see inside the array. Case is ignored, so "eventid" passes this check.
        for (const auto& key : item.Keys())
            if (!json::EqualsIgnoreCase(key, "eventID") && !json::EqualsIgnoreCase(key, "callback"))
                ctx.Fail("an entry holds \"eventID\" and \"callback\", not \"" + key + "\"");
        EventTrigger::Entry entry;
        const Value* id = item.Find("eventID");
        if (!id) ctx.Fail("the entry has no eventID");
        // Pushed after the missing-key check: a missing eventID is reported against the entry, a
        // bad value against the eventID key itself.
        ctx.PushKey("eventID");
        if (id->GetType() != Value::Type::String) ctx.WrongType("event name", *id);
        bool known = false;
        for (const auto& [name, type] : kTriggerTypes)
            if (id->Text() == name) {
                entry.eventID = type;
                known = true;
            }
        if (!known) ctx.Fail("unknown event \"" + id->Text() + "\"");
        ctx.Pop();
        // The callback may be left out; the entry is then still added, with no listeners.
        if (const Value* callback = item.Find("callback")) {
            ctx.PushKey("callback");
            // The whole list is resolved before the first listener is added, so an unknown name
            // fails with nothing bound to this entry. The sender is the EventTrigger, not the
            // entry.
            for (auto& op : ReadOperations(*callback, ctx))
                entry.callback.AddListener(Bind<BaseEventData&>(std::move(op), c));
            ctx.Pop();
        }
        c.triggers.push_back(std::move(entry));
        ctx.Pop();
    }
}

// Shared by Image and RawImage. Text covers the same two fields in its member table instead, so a
// field added here for graphics has to be added there and to the field name lists as well.
template <class G>
void ReadGraphic(G& c, const Value& v, ReadContext& ctx) {
    ReadField<Color>(v, "color", ctx, [&](Color x) { c.color = x; });
    ReadField<bool>(v, "raycastTarget", ctx, [&](bool b) { c.raycastTarget = b; });
}

// The part that Button and InputField have in common. Both must list these keys in their own field
// names, since KnowsField looks at that list and not at what the reader does.
void ReadSelectable(Selectable& c, const Value& v, ReadContext& ctx) {
    ReadField<bool>(v, "interactable", ctx, [&](bool b) { c.interactable = b; });
    ReadField<Ref<Graphic>>(v, "targetGraphic", ctx, [&](Ref<Graphic> g) { c.targetGraphic = g; });
}

void AddUiTypes(Registry& r) {
    AddCustom<RectTransform>(r, "RectTransform", {"anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition"},
                             [](RectTransform& c, const Value& v, ReadContext& ctx) {
                                 // Anchors and size first: the anchored position is taken against them.
                                 Vector2 min = c.anchorMin(), max = c.anchorMax();
                                 // Both corners start from the current anchors, so a package that
                                 // gives one keeps the other. They are collected first because
                                 // SetAnchors takes the pair in one call.
                                 ReadField<Vector2>(v, "anchorMin", ctx, [&](Vector2 x) { min = x; });
                                 ReadField<Vector2>(v, "anchorMax", ctx, [&](Vector2 x) { max = x; });
                                 // Called even when neither key is present; it then passes back
                                 // the values just read.
                                 c.SetAnchors(min, max);
                                 ReadField<Vector2>(v, "pivot", ctx, [&](Vector2 x) { c.SetPivot(x); });
                                 ReadField<Vector2>(v, "sizeDelta", ctx, [&](Vector2 x) { c.SetSizeDelta(x); });
                                 ReadField<Vector2>(v, "anchoredPosition", ctx,
                                                    [&](Vector2 x) { c.SetAnchoredPosition(x); });
                             });
    AddCustom<Canvas>(r, "Canvas", {"renderMode", "sortingOrder"}, [](Canvas& c, const Value& v, ReadContext& ctx) {
        ReadField<RenderMode>(v, "renderMode", ctx, [&](RenderMode m) { c.renderMode = m; });
        ReadField<int>(v, "sortingOrder", ctx, [&](int o) { c.sortingOrder = o; });
    });
    AddCustom<Image>(r, "Image",
                     {"sprite", "color", "raycastTarget", "type", "fillMethod", "fillOrigin", "fillClockwise",
                      "fillAmount", "preserveAspect"},
                     [](Image& c, const Value& v, ReadContext& ctx) {
                         ReadField<std::shared_ptr<Sprite>>(v, "sprite", ctx, [&](auto s) { c.sprite = std::move(s); });
                         ReadGraphic(c, v, ctx);
                         ReadField<Image::Type>(v, "type", ctx, [&](Image::Type t) { c.type = t; });
                         ReadField<Image::FillMethod>(v, "fillMethod", ctx, [&](auto m) { c.fillMethod = m; });
                         ReadField<int>(v, "fillOrigin", ctx, [&](int o) { c.fillOrigin = o; });
                         ReadField<bool>(v, "fillClockwise", ctx, [&](bool b) { c.fillClockwise = b; });
                         ReadField<float>(v, "fillAmount", ctx, [&](float f) { c.SetFillAmount(f); });
                         ReadField<bool>(v, "preserveAspect", ctx, [&](bool b) { c.preserveAspect = b; });
                     });
    AddCustom<RawImage>(r, "RawImage", {"texture", "uvRect", "color", "raycastTarget"},
                        [](RawImage& c, const Value& v, ReadContext& ctx) {
                            ReadField<std::shared_ptr<Texture>>(v, "texture", ctx,
                                                                [&](auto t) { c.texture = std::move(t); });
                            ReadField<Rect>(v, "uvRect", ctx, [&](Rect u) { c.uvRect = u; });
                            ReadGraphic(c, v, ctx);
                        });
    // Static because the reader registered below refers to the table for the life of the program.
    // color and raycastTarget are named through Graphic, the base class that declares them.
    static const auto text = json::RecordTable<Text>()
                                 .Add("text", &Text::text)
                                 .Add("font", &Text::font)
                                 .Add("fontSize", &Text::fontSize)
                                 .Add("alignment", &Text::alignment)
                                 .Add("color", &Graphic::color)
                                 .Add("raycastTarget", &Graphic::raycastTarget);
    AddTable(r, "Text", text);
    AddCustom<Button>(r, "Button", {"interactable", "targetGraphic", "onClick"},
                      [](Button& c, const Value& v, ReadContext& ctx) {
                          ReadSelectable(c, v, ctx);
                          if (const Value* list = v.Find("onClick")) {
                              ctx.PushKey("onClick");
                              // Adds one listener per name in list order, after the whole list has
                              // been resolved. Bind<> has no arguments, so these operations
                              // receive a null event.
                              for (auto& op : ReadOperations(*list, ctx))
                                  c.onClick.AddListener(Bind<>(std::move(op), c));
                              ctx.Pop();
                          }
                      });
    AddCustom<InputField>(r, "InputField",
                          {"text", "characterLimit", "contentType", "textComponent", "placeholder", "interactable",
                           "targetGraphic"},
                          [](InputField& c, const Value& v, ReadContext& ctx) {
                              ReadSelectable(c, v, ctx);
                              ReadField<Ref<Text>>(v, "textComponent", ctx, [&](Ref<Text> t) { c.textComponent = t; });
                              ReadField<Ref<Graphic>>(v, "placeholder", ctx,
                                                      [&](Ref<Graphic> g) { c.placeholder = g; });
                              ReadField<int>(v, "characterLimit", ctx, [&](int n) { c.characterLimit = n; });
                              ReadField<InputField::ContentType>(v, "contentType", ctx,
                                                                 [&](auto t) { c.contentType = t; });
                              // Set last, once the text component, character limit and content
                              // type from the package are in place.
                              ReadField<std::string>(v, "text", ctx,
                                                     [&](const std::string& t) { c.SetTextWithoutNotify(t); });
                          });
    AddCustom<EventTrigger>(r, "EventTrigger", {"triggers"}, [](EventTrigger& c, const Value& v, ReadContext& ctx) {
        if (const Value* list = v.Find("triggers")) {
            ctx.PushKey("triggers");
            ReadTriggers(c, *list, ctx);
            ctx.Pop();
        }
    });
}

// Fills the map that TheRegistry is still building. Nothing called from here may use TheRegistry,
// Find or RegisterCustom: that would re-enter the static's initialisation, which is undefined.
// This is why the helpers take the map as a parameter.
void AddEngineTypes(Registry& r) {
    AddCustom<MeshFilter>(r, "MeshFilter", {"mesh"}, [](MeshFilter& c, const Value& v, ReadContext& ctx) {
        ReadField<std::shared_ptr<Mesh>>(v, "mesh", ctx, [&](auto m) { c.SetSharedMesh(std::move(m)); });
    });
    AddCustom<MeshRenderer>(r, "MeshRenderer", {"materials", "material", "receiveShadows", "shadowCastingMode"},
                            [](MeshRenderer& c, const Value& v, ReadContext& ctx) {
                                ReadField<std::vector<std::shared_ptr<Material>>>(
                                    v, "materials", ctx, [&](auto list) { c.SetSharedMaterials(std::move(list)); });
                                // Applied after the list, so when a package gives both "materials"
                                // and "material", the single one is set on top of the list.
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

    // This table and the two below are static for the same reason as Text's: AddTable's reader
    // holds them by reference.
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

    AddUiTypes(r);
    // These types supply their own tables. JsonFields must return a reference to an object that
    // lives as long as the program, because the reader keeps that reference.
    AddTable(r, "TBDragToMove", TBDragToMove::JsonFields());
    AddTable(r, "TBTwistToRotate", TBTwistToRotate::JsonFields());
    AddTable(r, "Animation", Animation::JsonFields());
}

// The engine types are in place before any caller sees the map, so an application's registration
// always meets them and goes through the type check in RegisterCustom.
Registry& TheRegistry() {
    static Registry registry = [] {
        Registry r;
        AddEngineTypes(r);
        return r;
    }();
    return registry;
}

}  // namespace

// Matches the whole key without regard to case: for Canvas, "sortingorder" is known and
// "sortOrder" is not.
bool ComponentRegistry::Entry::KnowsField(std::string_view key) const {
    for (const auto& f : fieldNames)
        if (json::EqualsIgnoreCase(f, key)) return true;
    return false;
}

// Adds a name or replaces its entry. Registering the same type again is accepted and swaps in the
// new factory, reader and field names. For another type, a sample is made and tested against the
// current entry. After a derived type has taken a name over, registering the base under it throws,
// because a base object is not an instance of the derived type.
void ComponentRegistry::RegisterCustom(std::string name, std::type_index type, Factory create, Reader read,
                                       std::vector<std::string> fieldNames, TypeTest isA) {
    if (name.empty()) throw std::invalid_argument("a component type needs a name");
    Registry& r = TheRegistry();
    auto it = r.find(name);
    if (it != r.end() && it->second.type != type) {
        // An extension of the registered type may take the name over.
        auto sample = create ? create() : nullptr;
        // A missing factory gives no sample and is refused. If the current entry has no type test,
        // IsA compares exact types, so a derived type is refused too.
        if (!sample || !it->second.IsA(*sample))
            throw std::invalid_argument("the component type name \"" + name + "\" is registered for another type");
    }
    Entry e;
    e.name = name;
    e.type = type;
    e.create = std::move(create);
    e.read = std::move(read);
    e.fieldNames = std::move(fieldNames);
    e.isA = isA;
    // In place, so entries already looked up stay valid.
    if (it != r.end())
        it->second = std::move(e);
    else
        r.emplace(std::move(name), std::move(e));
}

// The map's transparent comparison lets a string_view be looked up without building a string. The
// pointer stays valid after a later registration, but its contents change if that name is
// replaced.
const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
    Registry& r = TheRegistry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : &it->second;
}

// Compares the object's exact run-time type, so a subclass that isn't registered gets its TypeName
// even when its base is. If one type is registered under two names, the one that sorts first is
// returned.
std::string ComponentRegistry::NameOf(const Component& c) {
    for (const auto& [name, e] : TheRegistry())
        if (e.type == std::type_index(typeid(c))) return name;
    return c.TypeName();
}

// An empty function is refused here, at registration, so a bound control never calls one. A
// repeated name overwrites the stored function in place.
void ComponentRegistry::RegisterOperation(std::string name, Operation operation) {
    if (name.empty()) throw std::invalid_argument("an operation needs a name");
    if (!operation) throw std::invalid_argument("the operation \"" + name + "\" does nothing");
    TheOperations()[std::move(name)] = std::move(operation);
}

const ComponentRegistry::Operation* ComponentRegistry::FindOperation(std::string_view name) {
    const Operations& ops = TheOperations();
    auto it = ops.find(name);
    return it == ops.end() ? nullptr : &it->second;
}

// Names come out in the map's sorted order, not in order of registration, with the engine's types
// included.
std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, e] : TheRegistry()) out.push_back(name);
    return out;
}

}  // namespace platform
