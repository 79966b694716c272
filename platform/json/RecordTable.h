#pragma once
// Field tables: each record type lists its members once (JSON key, member, flags), and
// generic code reads and writes every record from that list.
//
//   struct Entity {
//       bool Active = true;
//       static const platform::json::RecordTable<Entity>& JsonFields() {
//           static const auto table = platform::json::RecordTable<Entity>()
//               .Add("Active", &Entity::Active);
//           return table;
//       }
//   };
//   struct Person : Entity {
//       std::optional<std::string> FirstName, LastName;   // text that may be absent
//       std::string FullName() const;
//       static const platform::json::RecordTable<Person>& JsonFields() {
//           static const auto table = platform::json::RecordTable<Person>::DerivedFrom<Entity>()
//               .Add("FirstName", &Person::FirstName)
//               .Add("LastName", &Person::LastName)
//               .Add("FullName", &Person::FullName);   // a getter: written, never read
//           return table;
//       }
//   };
//
// A derived table starts with its base's fields; adding a key the base already has
// replaces the base field in place (a shadowing member). Members of a kind that may be
// absent are std::optional, std::shared_ptr or std::unique_ptr: a plain std::string,
// std::vector or record member is never absent (JSON null reads as "", [] or a fresh
// record). Other scalars (bool, integers, enums, float, double, Decimal, DateTime)
// reject null unless they are std::optional. A value of another JSON type is an error
// naming the member path. A number read into a text member gives its text as written, and
// a text holding a number in invariant form ("12.5", not " 12 " or "12,5") reads into a
// number member, as the backend's peers write either.
//
// Further member types plug in by specialising JsonType<T> (derive from JsonTypeDefaults
// and give Read and Write).
//
// The static type decides the table: a std::shared_ptr<Entity> holding a Person is
// written and read as an Entity.
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/data/DateTime.h"
#include "platform/data/Decimal.h"
#include "platform/json/JsonValue.h"
#include "platform/json/JsonWriter.h"

namespace platform::json {

// The member path while reading, for error messages.
class ReadContext {
public:
    void PushKey(std::string_view key) { path_.push_back({key, 0, false}); }
    void PushIndex(std::size_t index) { path_.push_back({{}, index, true}); }
    void Pop() { path_.pop_back(); }
    // "Rooms[2].Walls[0].Height".
    std::string PathText() const;
    [[noreturn]] void Fail(std::string detail) const;
    // "expected <expected>, got <type of got>".
    [[noreturn]] void WrongType(std::string_view expected, const Value& got) const;

private:
    struct Segment {
        std::string_view key;
        std::size_t index;
        bool isIndex;
    };
    std::vector<Segment> path_;
};

// Scalar reading helpers (range and type checks with the path in the error).
std::int64_t ReadSigned(const Value& v, ReadContext& ctx, std::int64_t min, std::int64_t max);
std::uint64_t ReadUnsigned(const Value& v, ReadContext& ctx, std::uint64_t max);
double ReadDouble(const Value& v, ReadContext& ctx);
float ReadFloat(const Value& v, ReadContext& ctx);
Decimal ReadDecimal(const Value& v, ReadContext& ctx);
DateTime ReadDateTime(const Value& v, ReadContext& ctx);
// Text, or a number's text as written in the document.
std::string ReadText(const Value& v, ReadContext& ctx);

// How one member type maps to JSON. A specialisation gives
//   static void Read(const Value&, T&, ReadContext&);
//   static void Write(const T&, Writer&);
// and may replace the defaults below.
template <class T>
struct JsonType;

struct JsonTypeDefaults {
    // Written as null / left out by the compact writer.
    template <class T>
    static bool IsAbsent(const T&) { return false; }
    // At its type's default: left out by the compact writer.
    template <class T>
    static bool IsDefault(const T&) { return false; }
    // Would write an object already being written on the path from the root.
    template <class T>
    static bool FormsLoop(const T&, const Writer&) { return false; }
};

template <class T>
class RecordTable;

// A record: a type with `static const RecordTable<T>& JsonFields()`. A derived type
// that does not declare its own table is not a record (its base's table has the base's
// type), so it cannot be written with the wrong table by accident.
template <class T>
concept Record = requires {
    { T::JsonFields() } -> std::same_as<const RecordTable<T>&>;
};

template <class T>
concept HasJsonType = requires { sizeof(JsonType<T>); };

enum class FieldFlags : unsigned {
    None = 0,
    // Written, never read.
    Computed = 1,
    // Neither written nor read (the key is still known, so it also hides a base member).
    NeverSerialised = 2,
};
constexpr FieldFlags operator|(FieldFlags a, FieldFlags b) {
    return static_cast<FieldFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(FieldFlags set, FieldFlags f) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(f)) != 0;
}

// Type-erased access to one member of a record (given as a pointer to the record of
// the table's own type).
class FieldOps {
public:
    virtual ~FieldOps() = default;
    virtual void Read(const Value& v, void* record, ReadContext& ctx) const = 0;
    // Writes "key":value, or nothing when the writer leaves the member out.
    virtual void Write(std::string_view key, const void* record, Writer& w) const = 0;
};

struct Field {
    std::string key;
    FieldFlags flags = FieldFlags::None;
    std::shared_ptr<const FieldOps> ops;  // null for a never-serialised key
};

class TableBase {
public:
    const std::vector<Field>& Fields() const { return fields_; }
    // Index of the field with exactly this key, else -1.
    int FindExact(std::string_view key) const;
    // Index of the field whose key equals this one without regard to ASCII case, else -1.
    int FindIgnoreCase(std::string_view key) const;

protected:
    // Replaces the field of the same key in place, or appends.
    void Put(Field field);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<Field> fields_;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> exact_;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> folded_;
};

// Fills `record` (of the table's type) from an object: exact key first, else without
// regard to case; unknown keys skipped; computed and never-serialised keys not read.
void ReadRecord(const TableBase& table, const Value& v, void* record, ReadContext& ctx);
// Writes the record as an object, fields in table order.
void WriteRecord(const TableBase& table, const void* record, Writer& w);

template <class V>
void WriteMember(std::string_view key, const V& value, Writer& w) {
    using J = JsonType<V>;
    if (w.LeavesOutDefaults() && (J::IsAbsent(value) || J::IsDefault(value))) return;
    if (J::FormsLoop(value, w)) return;
    w.Key(key);
    J::Write(value, w);
}

namespace detail {

template <class T, class V, class C>
class MemberOps final : public FieldOps {
public:
    explicit MemberOps(V C::*member) : member_(member) {}
    void Read(const Value& v, void* record, ReadContext& ctx) const override {
        JsonType<V>::Read(v, static_cast<T*>(record)->*member_, ctx);
    }
    void Write(std::string_view key, const void* record, Writer& w) const override {
        WriteMember(key, static_cast<const T*>(record)->*member_, w);
    }

private:
    V C::*member_;
};

template <class T, class F>
class ComputedOps final : public FieldOps {
public:
    explicit ComputedOps(F getter) : getter_(std::move(getter)) {}
    void Read(const Value&, void*, ReadContext&) const override {}
    void Write(std::string_view key, const void* record, Writer& w) const override {
        using R = std::remove_cvref_t<std::invoke_result_t<const F&, const T&>>;
        const R& value = std::invoke(getter_, *static_cast<const T*>(record));
        WriteMember(key, value, w);
    }

private:
    F getter_;
};

// A base record's field seen from a derived record.
template <class Derived, class Base>
class UpcastOps final : public FieldOps {
public:
    explicit UpcastOps(std::shared_ptr<const FieldOps> base) : base_(std::move(base)) {}
    void Read(const Value& v, void* record, ReadContext& ctx) const override {
        base_->Read(v, static_cast<Base*>(static_cast<Derived*>(record)), ctx);
    }
    void Write(std::string_view key, const void* record, Writer& w) const override {
        base_->Write(key, static_cast<const Base*>(static_cast<const Derived*>(record)), w);
    }

private:
    std::shared_ptr<const FieldOps> base_;
};

}  // namespace detail

template <class T>
class RecordTable : public TableBase {
public:
    RecordTable() = default;

    // Starts with the fields of a base record.
    template <class Base>
        requires std::is_base_of_v<Base, T> && Record<Base>
    static RecordTable DerivedFrom() {
        RecordTable table;
        for (const Field& f : Base::JsonFields().Fields()) {
            Field copy = f;
            if (f.ops) copy.ops = std::make_shared<detail::UpcastOps<T, Base>>(f.ops);
            table.Put(std::move(copy));
        }
        return table;
    }

    // A data member (of T or of a base of T).
    template <class V, class C>
        requires std::is_base_of_v<C, T> && (!std::is_function_v<V>)
    RecordTable& Add(std::string key, V C::*member, FieldFlags flags = FieldFlags::None) {
        static_assert(HasJsonType<V>, "no JsonType for this member type");
        Put({std::move(key), flags, std::make_shared<detail::MemberOps<T, V, C>>(member)});
        return *this;
    }

    // A computed member: a const member function or any callable taking const T&;
    // written like a data member, never read.
    template <class F>
        requires std::is_invocable_v<const F&, const T&> && (!std::is_member_object_pointer_v<F>)
    RecordTable& Add(std::string key, F getter) {
        using R = std::remove_cvref_t<std::invoke_result_t<const F&, const T&>>;
        static_assert(HasJsonType<R>, "no JsonType for this computed member type");
        Put({std::move(key), FieldFlags::Computed, std::make_shared<detail::ComputedOps<T, F>>(std::move(getter))});
        return *this;
    }

    // A key that is neither read nor written (hides a base member of that key).
    RecordTable& NeverSerialised(std::string key) {
        Put({std::move(key), FieldFlags::NeverSerialised, nullptr});
        return *this;
    }
};

// ---- Member types ----

template <>
struct JsonType<bool> : JsonTypeDefaults {
    static void Read(const Value& v, bool& out, ReadContext& ctx) {
        if (v.GetType() != Value::Type::Boolean) ctx.WrongType("boolean", v);
        out = v.Bool();
    }
    static void Write(bool b, Writer& w) { w.Bool(b); }
    static bool IsDefault(bool b) { return !b; }
};

// Integers and enumerations (as their numbers). A JSON number with a fraction is an
// error; one with a zero fraction (3.0, 1e3) is read as the whole number it is.
template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>
struct JsonType<T> : JsonTypeDefaults {
    using U = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    static void Read(const Value& v, T& out, ReadContext& ctx) {
        if constexpr (std::is_signed_v<U>)
            out = static_cast<T>(static_cast<U>(
                ReadSigned(v, ctx, std::numeric_limits<U>::min(), std::numeric_limits<U>::max())));
        else
            out = static_cast<T>(static_cast<U>(ReadUnsigned(v, ctx, std::numeric_limits<U>::max())));
    }
    static void Write(T value, Writer& w) {
        if constexpr (std::is_signed_v<U>)
            w.Int(static_cast<std::int64_t>(value));
        else
            w.UInt(static_cast<std::uint64_t>(value));
    }
    static bool IsDefault(T value) { return static_cast<U>(value) == 0; }
};

template <>
struct JsonType<float> : JsonTypeDefaults {
    static void Read(const Value& v, float& out, ReadContext& ctx) { out = ReadFloat(v, ctx); }
    static void Write(float f, Writer& w) { w.Float(f); }
    static bool IsDefault(float f) { return f == 0.0f; }
};

template <>
struct JsonType<double> : JsonTypeDefaults {
    static void Read(const Value& v, double& out, ReadContext& ctx) { out = ReadDouble(v, ctx); }
    static void Write(double d, Writer& w) { w.Double(d); }
    static bool IsDefault(double d) { return d == 0.0; }
};

template <>
struct JsonType<std::string> : JsonTypeDefaults {
    static void Read(const Value& v, std::string& out, ReadContext& ctx) {
        if (v.IsNull()) {
            out.clear();
            return;
        }
        out = ReadText(v, ctx);
    }
    static void Write(const std::string& s, Writer& w) { w.String(s); }
};

template <>
struct JsonType<Decimal> : JsonTypeDefaults {
    static void Read(const Value& v, Decimal& out, ReadContext& ctx) { out = ReadDecimal(v, ctx); }
    static void Write(const Decimal& d, Writer& w) { w.RawNumber(d.ToString()); }
    static bool IsDefault(const Decimal& d) { return d.IsZero(); }
};

template <>
struct JsonType<DateTime> : JsonTypeDefaults {
    static void Read(const Value& v, DateTime& out, ReadContext& ctx) { out = ReadDateTime(v, ctx); }
    static void Write(const DateTime& t, Writer& w) { w.String(t.ToIsoString()); }
    static bool IsDefault(const DateTime& t) { return t.Ticks() == 0; }
};

template <class T>
struct JsonType<std::optional<T>> : JsonTypeDefaults {
    static void Read(const Value& v, std::optional<T>& out, ReadContext& ctx) {
        if (v.IsNull()) {
            out.reset();
            return;
        }
        out.emplace();
        JsonType<T>::Read(v, *out, ctx);
    }
    static void Write(const std::optional<T>& o, Writer& w) {
        if (o)
            JsonType<T>::Write(*o, w);
        else
            w.Null();
    }
    static bool IsAbsent(const std::optional<T>& o) { return !o; }
    static bool FormsLoop(const std::optional<T>& o, const Writer& w) {
        return o && JsonType<T>::FormsLoop(*o, w);
    }
};

namespace detail {
template <class P>
struct PointerType : JsonTypeDefaults {
    using T = std::remove_cv_t<typename std::pointer_traits<P>::element_type>;
    static void Write(const P& p, Writer& w) {
        if (p)
            JsonType<T>::Write(*p, w);
        else
            w.Null();
    }
    static bool IsAbsent(const P& p) { return !p; }
    static bool FormsLoop(const P& p, const Writer& w) { return p && JsonType<T>::FormsLoop(*p, w); }
};
}  // namespace detail

template <class T>
struct JsonType<std::shared_ptr<T>> : detail::PointerType<std::shared_ptr<T>> {
    static void Read(const Value& v, std::shared_ptr<T>& out, ReadContext& ctx) {
        if (v.IsNull()) {
            out.reset();
            return;
        }
        auto fresh = std::make_shared<T>();
        JsonType<T>::Read(v, *fresh, ctx);
        out = std::move(fresh);
    }
};

template <class T>
struct JsonType<std::unique_ptr<T>> : detail::PointerType<std::unique_ptr<T>> {
    static void Read(const Value& v, std::unique_ptr<T>& out, ReadContext& ctx) {
        if (v.IsNull()) {
            out.reset();
            return;
        }
        auto fresh = std::make_unique<T>();
        JsonType<T>::Read(v, *fresh, ctx);
        out = std::move(fresh);
    }
};

// A non-owning link: written like its target; reading can only clear it.
template <class T>
struct JsonType<T*> : detail::PointerType<T*> {
    static void Read(const Value& v, T*& out, ReadContext& ctx) {
        if (!v.IsNull()) ctx.Fail("a non-owning link cannot be read from JSON");
        out = nullptr;
    }
};

namespace detail {
template <class C, class Insert>
void ReadArray(const Value& v, C& out, ReadContext& ctx, Insert insert) {
    out.clear();
    if (v.IsNull()) return;
    if (v.GetType() != Value::Type::Array) ctx.WrongType("array", v);
    using E = typename C::value_type;
    const auto& items = v.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        ctx.PushIndex(i);
        E element{};
        JsonType<E>::Read(items[i], element, ctx);
        insert(out, std::move(element));
        ctx.Pop();
    }
}
template <class C>
void WriteArray(const C& c, Writer& w) {
    using E = typename C::value_type;
    w.BeginArray();
    for (const auto& element : c) {
        if (JsonType<E>::FormsLoop(element, w)) continue;
        JsonType<E>::Write(element, w);
    }
    w.EndArray();
}
}  // namespace detail

// Lists ([] when empty; null reads as empty).
template <class T, class A>
struct JsonType<std::vector<T, A>> : JsonTypeDefaults {
    static void Read(const Value& v, std::vector<T, A>& out, ReadContext& ctx) {
        detail::ReadArray(v, out, ctx, [](auto& c, T&& e) { c.push_back(std::move(e)); });
    }
    static void Write(const std::vector<T, A>& c, Writer& w) { detail::WriteArray(c, w); }
};

template <class T, class Cmp, class A>
struct JsonType<std::set<T, Cmp, A>> : JsonTypeDefaults {
    static void Read(const Value& v, std::set<T, Cmp, A>& out, ReadContext& ctx) {
        detail::ReadArray(v, out, ctx, [](auto& c, T&& e) { c.insert(std::move(e)); });
    }
    static void Write(const std::set<T, Cmp, A>& c, Writer& w) { detail::WriteArray(c, w); }
};

template <Record T>
struct JsonType<T> : JsonTypeDefaults {
    // A fresh record (its constructor's values) filled from the object; null gives the
    // fresh record unfilled.
    static void Read(const Value& v, T& out, ReadContext& ctx) {
        out = T{};
        if (v.IsNull()) return;
        ReadRecord(T::JsonFields(), v, &out, ctx);
    }
    static void Write(const T& r, Writer& w) { WriteRecord(T::JsonFields(), &r, w); }
    static bool FormsLoop(const T& r, const Writer& w) { return w.IsOnPath(&r, &T::JsonFields()); }
};

}  // namespace platform::json
