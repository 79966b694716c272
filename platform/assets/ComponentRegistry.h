#pragma once
// The component types that packages may hold, by type name. A package names a type and
// gives field values; the loader makes the component and fills it through the type's
// field table. Nothing else in a package can create anything, so packages are data
// only: a name that is not registered fails the load.
//
//   platform::ComponentRegistry::Register<ObjectProperties>("ObjectProperties");
//
// The engine's own types are always registered: MeshFilter, MeshRenderer, BoxCollider,
// MeshCollider, Rigidbody, Projector, Light, the user interface's RectTransform, Canvas,
// Image, RawImage, Text, Button, InputField and EventTrigger, and the gesture toolbox's
// TBDragToMove and TBTwistToRotate, and clip animation's Animation. Register on the main
// thread, before packages load.
// Registering a name again with the same type is harmless; a type derived from the
// registered one takes the name over (the application's extension of an engine
// component); any other type is refused.
//
// Packages bind controls to code by name only: a Button's "onClick" and an
// EventTrigger's entries list names of operations that the application registers here
// (with its package types, so that mpk knows them too):
//
//   platform::ComponentRegistry::RegisterOperation("OpenSubCategories",
//       [](platform::Component& sender, platform::BaseEventData*) { ... });
//
// A control's operation hears the control (on the copy that was clicked) and, for an
// EventTrigger entry, the event. A name not registered fails the load.
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/json/RecordTable.h"

namespace platform {

class BaseEventData;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    // sender: the Button or EventTrigger that fired; eventData: the pointer event of an
    // EventTrigger entry, null for a button's click.
    using Operation = std::function<void(Component& sender, BaseEventData* eventData)>;
    // Whether a component is of the registered type (or derived from it).
    using TypeTest = bool (*)(const Component&);
    // Fills a fresh component from the package's "fields" object; throws
    // json::JsonError (through ctx) naming the field.
    using Reader = std::function<void(Component&, const json::Value& fields, json::ReadContext& ctx)>;

    struct Entry {
        std::string name;
        std::type_index type{typeid(void)};
        Factory create;
        Reader read;
        // The keys the reader knows (matched without regard to case), so a package
        // build can refuse a misspelt field.
        std::vector<std::string> fieldNames;
        TypeTest isA = nullptr;

        bool KnowsField(std::string_view key) const;
        bool IsA(const Component& c) const { return isA ? isA(c) : std::type_index(typeid(c)) == type; }
    };

    // A component type with its own field table (T::JsonFields()).
    template <class T>
    requires std::derived_from<T, Component> && json::Record<T>
    static void Register(std::string name) { Register<T>(std::move(name), T::JsonFields()); }

    // A component type with a table given here (engine types that carry no table).
    // The table must live as long as the program (a function-local static).
    template <class T>
    requires std::derived_from<T, Component> && std::default_initializable<T>
    static void Register(std::string name, const json::RecordTable<T>& table) {
        std::vector<std::string> keys;
        for (const auto& f : table.Fields()) keys.push_back(f.key);
        RegisterCustom(
            std::move(name), typeid(T), [] { return std::make_unique<T>(); },
            [&table](Component& c, const json::Value& v, json::ReadContext& ctx) {
                json::ReadRecord(table, v, static_cast<T*>(&c), ctx);
            },
            std::move(keys), &IsOf<T>);
    }

    // Any reader; throws std::invalid_argument when the name is taken by a type that the
    // new one does not derive from.
    static void RegisterCustom(std::string name, std::type_index type, Factory create, Reader read,
                               std::vector<std::string> fieldNames, TypeTest isA = nullptr);

    // Null when the name is not registered (names match exactly).
    static const Entry* Find(std::string_view name);
    static std::vector<std::string> Names();
    // The name the component's own type is registered under, else its type name.
    static std::string NameOf(const Component& c);

    // Operations that packages bind controls to; registering a name again replaces its
    // operation for packages loaded afterwards.
    static void RegisterOperation(std::string name, Operation operation);
    // Null when no operation has that name (names match exactly).
    static const Operation* FindOperation(std::string_view name);

    template <class T>
    static bool IsOf(const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }
};

}  // namespace platform
