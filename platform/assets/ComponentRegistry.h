#pragma once
// The component types that packages may hold, by type name. A package names a type and
// gives field values; the loader makes the component and fills it through the type's
// field table. Nothing else in a package can create anything, so packages are data
// only: a name that is not registered fails the load.
//
//   platform::ComponentRegistry::Register<ObjectProperties>("ObjectProperties");
//
// The engine's own types (MeshFilter, MeshRenderer, BoxCollider, MeshCollider,
// Rigidbody, Projector, Light, Text, Animation) are always registered. Register on the main
// thread, before packages load; registering a name again with the same type is
// harmless, with another type it is refused.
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

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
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

        bool KnowsField(std::string_view key) const;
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
            std::move(keys));
    }

    // Any reader; throws std::invalid_argument when the name is taken by another type.
    static void RegisterCustom(std::string name, std::type_index type, Factory create, Reader read,
                               std::vector<std::string> fieldNames);

    // Null when the name is not registered (names match exactly).
    static const Entry* Find(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace platform
