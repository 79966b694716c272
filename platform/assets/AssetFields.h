#pragma once
// Member types that components read from packages, for use in field tables:
// vectors, quaternions and colours as JSON arrays ([x, y, z], [r, g, b] or
// [r, g, b, a]), rectangles as [x, y, width, height], layer masks as their bit value,
// references to the package's own materials, meshes and textures (and sprites made of
// whole textures) by name, and references to the package's own objects and components
// (Ref<T>). Include this header in the file that builds a table with such members.
//
// An object reference names an object by its path below the package object at the top
// of the component's own tree (the main object, for the main object's components), and
// optionally a component on it by its registered type name:
//   "Inside": "Frame/Inside"                                 the object (Ref<GameObject>)
//   "label": {"object": "Labels/Left", "component": "Text"}  a component on it
//   "label": "Labels/Left"                                   its first component of the field's type
// An empty path ("" or a missing "object") names the top object itself; null leaves the
// reference empty. A copy made by Instantiate refers to the copies of its own parts.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/GameObject.h"
#include "platform/json/RecordTable.h"
#include "platform/math/Math.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace platform {

// The assets a package's components may name, in force while the loader reads them.
class PackageAssetScope {
public:
    virtual ~PackageAssetScope() = default;
    virtual std::shared_ptr<Material> FindMaterial(std::string_view name) const = 0;
    virtual std::shared_ptr<Mesh> FindMesh(std::string_view name) const = 0;
    virtual std::shared_ptr<Texture2D> FindTexture(std::string_view name) const = 0;
    // A sprite showing the whole texture of that name (one per texture), or null.
    virtual std::shared_ptr<Sprite> FindSprite(std::string_view name) const = 0;
    // The top object of the component being read, below which object references are
    // looked up; null while no component is read.
    virtual GameObject* ReferenceRoot() const = 0;

    // The scope of the package being read; null outside a package load.
    static const PackageAssetScope* Current();

    class Use {
    public:
        explicit Use(const PackageAssetScope& scope);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        const PackageAssetScope* previous_;
    };
};

namespace json {

namespace detail {
// Reads a JSON array of n..max numbers into out[0..]; returns how many were given.
int ReadFloatArray(const Value& v, ReadContext& ctx, float* out, int minCount, int maxCount);
void WriteFloatArray(Writer& w, const float* values, int count);

// A value written as an array of its float members; Min of them must be given, the rest
// keep the value's defaults (a colour's alpha).
template <class T, int Min, float T::*... Members>
struct FloatArrayType : JsonTypeDefaults {
    static constexpr int kCount = sizeof...(Members);
    static void Read(const Value& v, T& out, ReadContext& ctx) {
        T value{};
        float f[kCount] = {(value.*Members)...};
        ReadFloatArray(v, ctx, f, Min, kCount);
        int i = 0;
        ((value.*Members = f[i++]), ...);
        out = value;
    }
    static void Write(const T& value, Writer& w) {
        const float f[kCount] = {(value.*Members)...};
        WriteFloatArray(w, f, kCount);
    }
};
}  // namespace detail

template <>
struct JsonType<Vector2> : detail::FloatArrayType<Vector2, 2, &Vector2::x, &Vector2::y> {};
template <>
struct JsonType<Vector3> : detail::FloatArrayType<Vector3, 3, &Vector3::x, &Vector3::y, &Vector3::z> {};
template <>
struct JsonType<Vector4>
    : detail::FloatArrayType<Vector4, 4, &Vector4::x, &Vector4::y, &Vector4::z, &Vector4::w> {};
// [x, y, z, w].
template <>
struct JsonType<Quaternion>
    : detail::FloatArrayType<Quaternion, 4, &Quaternion::x, &Quaternion::y, &Quaternion::z, &Quaternion::w> {};
// [r, g, b] (opaque) or [r, g, b, a], fractions 0..1.
template <>
struct JsonType<Color> : detail::FloatArrayType<Color, 3, &Color::r, &Color::g, &Color::b, &Color::a> {};

template <>
struct JsonType<Rect> : detail::FloatArrayType<Rect, 4, &Rect::x, &Rect::y, &Rect::width, &Rect::height> {};

template <>
struct JsonType<LayerMask> : JsonTypeDefaults {
    static void Read(const Value& v, LayerMask& out, ReadContext& ctx) {
        out.value = static_cast<int>(ReadSigned(v, ctx, INT32_MIN, INT32_MAX));
    }
    static void Write(const LayerMask& m, Writer& w) { w.Int(m.value); }
    static bool IsDefault(const LayerMask& m) { return m.value == 0; }
};

namespace detail {
template <class A, std::shared_ptr<A> (PackageAssetScope::*Find)(std::string_view) const>
struct AssetRefType : JsonTypeDefaults {
    static void Read(const Value& v, std::shared_ptr<A>& out, ReadContext& ctx, std::string_view kind) {
        if (v.IsNull()) {
            out.reset();
            return;
        }
        if (v.GetType() != Value::Type::String) ctx.WrongType(std::string(kind) + " name", v);
        const PackageAssetScope* scope = PackageAssetScope::Current();
        if (!scope) ctx.Fail(std::string(kind) + " references are read only from packages");
        out = (scope->*Find)(v.Text());
        if (!out) ctx.Fail("the package has no " + std::string(kind) + " named \"" + v.Text() + "\"");
    }
    static void Write(const std::shared_ptr<A>& a, Writer& w) {
        if (a)
            w.String(a->name);
        else
            w.Null();
    }
    static bool IsAbsent(const std::shared_ptr<A>& a) { return !a; }
};
}  // namespace detail

template <>
struct JsonType<std::shared_ptr<Material>> : detail::AssetRefType<Material, &PackageAssetScope::FindMaterial> {
    static void Read(const Value& v, std::shared_ptr<Material>& out, ReadContext& ctx) {
        AssetRefType::Read(v, out, ctx, "material");
    }
};

template <>
struct JsonType<std::shared_ptr<Mesh>> : detail::AssetRefType<Mesh, &PackageAssetScope::FindMesh> {
    static void Read(const Value& v, std::shared_ptr<Mesh>& out, ReadContext& ctx) {
        AssetRefType::Read(v, out, ctx, "mesh");
    }
};

template <>
struct JsonType<std::shared_ptr<Texture2D>> : detail::AssetRefType<Texture2D, &PackageAssetScope::FindTexture> {
    static void Read(const Value& v, std::shared_ptr<Texture2D>& out, ReadContext& ctx) {
        AssetRefType::Read(v, out, ctx, "texture");
    }
};

// A raw image's texture: one of the package's textures.
template <>
struct JsonType<std::shared_ptr<Texture>> : JsonTypeDefaults {
    static void Read(const Value& v, std::shared_ptr<Texture>& out, ReadContext& ctx) {
        std::shared_ptr<Texture2D> t;
        JsonType<std::shared_ptr<Texture2D>>::Read(v, t, ctx);
        out = std::move(t);
    }
    static void Write(const std::shared_ptr<Texture>& t, Writer& w) {
        if (t)
            w.String(t->name);
        else
            w.Null();
    }
    static bool IsAbsent(const std::shared_ptr<Texture>& t) { return !t; }
};

// An image's sprite: the whole of one of the package's textures, named by the texture.
template <>
struct JsonType<std::shared_ptr<Sprite>> : detail::AssetRefType<Sprite, &PackageAssetScope::FindSprite> {
    static void Read(const Value& v, std::shared_ptr<Sprite>& out, ReadContext& ctx) {
        AssetRefType::Read(v, out, ctx, "texture");
    }
};

namespace detail {
// The object or component an object reference names; fits tells whether a candidate
// has the field's type. Fails through ctx when nothing fits.
Object* ReadObjectRef(const Value& v, ReadContext& ctx, bool namesObject, bool (*fits)(Object*));
// Its path below its top object, and for a component the name its type is registered under.
void WriteObjectRef(const Object* target, Writer& w);
}  // namespace detail

template <class T>
struct JsonType<Ref<T>> : JsonTypeDefaults {
    static void Read(const Value& v, Ref<T>& out, ReadContext& ctx) {
        constexpr bool namesObject = std::is_same_v<T, GameObject>;
        Object* found = detail::ReadObjectRef(v, ctx, namesObject, [](Object* o) {
            return dynamic_cast<T*>(o) != nullptr;
        });
        out = found ? dynamic_cast<T*>(found) : nullptr;
    }
    static void Write(const Ref<T>& r, Writer& w) { detail::WriteObjectRef(r.get(), w); }
    static bool IsAbsent(const Ref<T>& r) { return !r; }
};

}  // namespace json
}  // namespace platform
