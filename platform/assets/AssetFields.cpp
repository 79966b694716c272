/*
 * Converts number arrays and object references between JSON and component fields, and keeps track
 * of which package scope is in force. A Use object sets the scope for the current thread, and
 * ReadObjectRef takes from it the root below which paths are looked up. Readers report bad input
 * through the context's Fail and WrongType and count on these not returning.
 */
#include "platform/assets/AssetFields.h"

#include <cmath>
#include <vector>

#include "platform/assets/ComponentRegistry.h"

namespace platform {

namespace {
// One per thread, so loads on different threads do not see each other's scope.
thread_local const PackageAssetScope* currentScope = nullptr;
}

const PackageAssetScope* PackageAssetScope::Current() { return currentScope; }

// The previous scope is saved before it is replaced, so nested uses work like a stack and must end
// in reverse order. Only the address is kept: the scope must outlive the Use.
PackageAssetScope::Use::Use(const PackageAssetScope& scope) : previous_(currentScope) { currentScope = &scope; }

PackageAssetScope::Use::~Use() { currentScope = previous_; }

namespace json::detail {

// The out array needs room for maxCount values. Entries past the given ones are left untouched: a
// colour read from [1, 0, 0] returns 3 and keeps the alpha the caller put in.
int ReadFloatArray(const Value& v, ReadContext& ctx, float* out, int minCount, int maxCount) {
    auto expected = [&] {
        std::string text = "array of " + std::to_string(minCount);
        if (maxCount != minCount) text += " to " + std::to_string(maxCount);
        return text + " numbers";
    };
    if (v.GetType() != Value::Type::Array) ctx.WrongType(expected(), v);
    const auto& items = v.Items();
    auto n = static_cast<int>(items.size());
    if (n < minCount || n > maxCount) ctx.Fail("expected " + expected() + ", got " + std::to_string(n));
    for (int i = 0; i < n; ++i) {
        // Puts the element's index into the context's path while that element is read.
        ctx.PushIndex(static_cast<std::size_t>(i));
        out[i] = ReadFloat(items[static_cast<std::size_t>(i)], ctx);
        if (!std::isfinite(out[i])) ctx.Fail("expected a finite number");
        ctx.Pop();
    }
    return n;
}

void WriteFloatArray(Writer& w, const float* values, int count) {
    w.BeginArray();
    for (int i = 0; i < count; ++i) w.Float(values[i]);
    w.EndArray();
}

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string ReadRefText(const Value& v, std::string_view key, ReadContext& ctx) {
    ctx.PushKey(key);
    if (v.GetType() != Value::Type::String) ctx.WrongType("string", v);
    std::string text = v.Text();
    ctx.Pop();
    return text;
}

// "A/B" of the names from below the top object down to g ("" for the top object).
std::string PathBelowTop(const GameObject& g) {
    std::vector<const GameObject*> chain;
    // Stops at the object without a parent, which is therefore left out. For Left below Labels
    // below the top, the chain is Left, Labels, and the reversed walk gives "Labels/Left".
    for (const GameObject* o = &g; o->parent(); o = o->parent()) chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name();
    }
    return path;
}

}  // namespace

// Works in two steps: find the target object by path, then pick a component on it unless the field
// names an object. Only JSON null gives a null result; a reference that cannot be resolved fails.
Object* ReadObjectRef(const Value& v, ReadContext& ctx, bool namesObject, bool (*fits)(Object*)) {
    if (v.IsNull()) return nullptr;
    std::string path, component;
    if (v.GetType() == Value::Type::String) {
        path = v.Text();
    } else if (v.GetType() == Value::Type::Object) {
        for (std::size_t i = 0; i < v.Keys().size(); ++i) {
            const std::string& key = v.Keys()[i];
            if (EqualsIgnoreCase(key, "object"))
                path = ReadRefText(v.Items()[i], key, ctx);
            else if (EqualsIgnoreCase(key, "component"))
                component = ReadRefText(v.Items()[i], key, ctx);
            else
                ctx.Fail("an object reference holds \"object\" and \"component\", not " + Quoted(key));
        }
    } else {
        ctx.WrongType("object path or {\"object\", \"component\"}", v);
    }

    const PackageAssetScope* scope = PackageAssetScope::Current();
    GameObject* root = scope ? scope->ReferenceRoot() : nullptr;
    if (!root) ctx.Fail("object references are read only from the components of packages");
    // An empty path stays at the root.
    GameObject* target = root;
    if (!path.empty()) {
        Transform* t = root->transform()->Find(path);
        if (!t) ctx.Fail("no object " + Quoted(path) + " below " + Quoted(root->name()));
        target = t->gameObject();
    }
    std::string where = "object " + Quoted(target->HierarchyPath());
    if (namesObject) {
        if (!component.empty()) ctx.Fail("the field names an object, so it takes no component");
        return target;
    }
    if (!component.empty()) {
        const ComponentRegistry::Entry* entry = ComponentRegistry::Find(component);
        if (!entry) ctx.Fail("the component type " + Quoted(component) + " is not registered");
        // Takes the first component of the named type; if that one does not fit the field, the
        // read fails without trying later ones.
        for (const auto& c : target->components())
            if (entry->IsA(*c)) {
                if (!fits(c.get())) ctx.Fail("the " + Quoted(component) + " on " + where + " does not fit the field");
                return c.get();
            }
        ctx.Fail(where + " has no " + Quoted(component));
    }
    // Without a type name, the order of the components decides between several that fit.
    for (const auto& c : target->components())
        if (fits(c.get())) return c.get();
    ctx.Fail(where + " has no component of the field's type");
}

// A component is written with its type name even where the path alone would find it. One that is
// attached to no object has no path and becomes null.
void WriteObjectRef(const Object* target, Writer& w) {
    if (!target) {
        w.Null();
    } else if (const auto* g = dynamic_cast<const GameObject*>(target)) {
        w.String(PathBelowTop(*g));
    } else if (const auto* c = dynamic_cast<const Component*>(target); c && c->gameObject()) {
        w.BeginObject();
        w.Key("object");
        w.String(PathBelowTop(*c->gameObject()));
        w.Key("component");
        w.String(ComponentRegistry::NameOf(*c));
        w.EndObject();
    } else {
        w.Null();
    }
}

}  // namespace json::detail
}  // namespace platform
