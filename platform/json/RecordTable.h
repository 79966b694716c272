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
// Records are read straight from the text as it is parsed, without a tree of the whole
// document; the same code reads them from a parsed tree (a Value converts to a Cursor).
// Keys are matched in one pass: a key that differs from a member's only in case fills
// the member at once, and a later exact key overwrites it (an error of the first waits
// until the object ends, and counts only if no exact key came).
//
// Further member types plug in by specialising JsonType<T> (derive from JsonTypeDefaults
// and give Read and Write). Read may take a Cursor (by value) to read from the text
// directly, or a const Value&: such a member is handed a tree of its own value.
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
    // Both refuse, without a path, to go deeper than kMaxDepth.
    void PushKey(std::string_view key) {
        if (path_.size() >= kMaxDepth) TooDeep();
        path_.push_back({key, 0, false});
    }
    void PushIndex(std::size_t index) {
        if (path_.size() >= kMaxDepth) TooDeep();
        path_.push_back({{}, index, true});
    }
    void Pop() { path_.pop_back(); }
    std::size_t Depth() const { return path_.size(); }
    // Back to an earlier depth, after a read that failed below it.
    void Truncate(std::size_t depth) { path_.resize(depth); }
    // "Rooms[2].Walls[0].Height".
    std::string PathText() const;
    [[noreturn]] void Fail(std::string detail) const;
    // "expected <expected>, got <type of got>".
    [[noreturn]] void WrongType(std::string_view expected, const Value& got) const;
    [[noreturn]] void WrongType(std::string_view expected, Value::Type got) const;
    // "JSON nested deeper than 512 levels", without a path.
    [[noreturn]] static void TooDeep();

private:
    struct Segment {
        std::string_view key;
        std::size_t index;
        bool isIndex;
    };
    std::vector<Segment> path_;
};

// One value as the reader takes it: its type and, for a text or a number, its text (a
// number exactly as written). Arrays and objects carry only their type.
struct Scalar {
    Value::Type type = Value::Type::Null;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    std::string_view text;
};
Scalar ToScalar(const Value& v);

namespace detail {
struct Stream;
struct Slot;
}  // namespace detail

// One JSON value to read: in a parsed tree, or in the text while it is parsed. A value in
// the text is read at most once and in document order: reading an array or object moves
// through it, and a value not read is skipped when its container moves on (a cursor to
// an element or member is good until its container's next Next). A copy stands for the
// same value.
class Cursor {
public:
    Cursor() = default;
    // A tree value reads wherever a cursor does.
    Cursor(const Value& v) : tree_(&v) {}  // NOLINT(google-explicit-constructor)

    // The type without reading the value (numbers: Integer, Unsigned or Float).
    Value::Type Type();
    // True, and the null read, when the value is null.
    bool IsNull();
    // A text, number, boolean or null; an array or object gives only its type. The text
    // stays valid while the document is read.
    Scalar ReadScalar() {
        if (tree_) return ToScalar(*tree_);
        return StreamScalar();
    }
    // The whole value as a tree.
    Value ReadTree();
    // The tree value, or null when reading from the text.
    const Value* TreeValue() const { return tree_; }
    // The text proved malformed: nothing more can be read from it.
    bool Broken() const;

private:
    friend struct detail::Stream;
    friend class ArrayCursor;
    friend class ObjectCursor;
    Scalar StreamScalar();
    const Value* tree_ = nullptr;
    detail::Slot* slot_ = nullptr;
};

// The elements of an array, in order.
class ArrayCursor {
public:
    // Fails with "expected array, got <type>" for any other value.
    ArrayCursor(Cursor& array, ReadContext& ctx);
    bool Next(Cursor& element);

private:
    const Value* tree_ = nullptr;
    std::size_t index_ = 0;
    bool started_ = false;
    alignas(8) unsigned char raw_[112] = {};
};

// The members of an object, in document order.
class ObjectCursor {
public:
    // Fails with "expected object, got <type>" for any other value.
    ObjectCursor(Cursor& object, ReadContext& ctx);
    // The key stays valid while the document is read.
    bool Next(std::string_view& key, Cursor& value);

private:
    const Value* tree_ = nullptr;
    std::size_t index_ = 0;
    bool started_ = false;
    alignas(8) unsigned char raw_[112] = {};
};

// Scalar reading helpers (range and type checks with the path in the error).
std::int64_t ReadSigned(const Scalar& s, ReadContext& ctx, std::int64_t min, std::int64_t max);
std::uint64_t ReadUnsigned(const Scalar& s, ReadContext& ctx, std::uint64_t max);
double ReadDouble(const Scalar& s, ReadContext& ctx);
float ReadFloat(const Scalar& s, ReadContext& ctx);
Decimal ReadDecimal(const Scalar& s, ReadContext& ctx);
DateTime ReadDateTime(const Scalar& s, ReadContext& ctx);
// Text, or a number's text as written in the document.
std::string ReadText(const Scalar& s, ReadContext& ctx);
void AssignText(const Scalar& s, ReadContext& ctx, std::string& out);

inline std::int64_t ReadSigned(const Value& v, ReadContext& ctx, std::int64_t min, std::int64_t max) {
    return ReadSigned(ToScalar(v), ctx, min, max);
}
inline std::uint64_t ReadUnsigned(const Value& v, ReadContext& ctx, std::uint64_t max) {
    return ReadUnsigned(ToScalar(v), ctx, max);
}
inline double ReadDouble(const Value& v, ReadContext& ctx) { return ReadDouble(ToScalar(v), ctx); }
inline float ReadFloat(const Value& v, ReadContext& ctx) { return ReadFloat(ToScalar(v), ctx); }
inline Decimal ReadDecimal(const Value& v, ReadContext& ctx) { return ReadDecimal(ToScalar(v), ctx); }
inline DateTime ReadDateTime(const Value& v, ReadContext& ctx) { return ReadDateTime(ToScalar(v), ctx); }
inline std::string ReadText(const Value& v, ReadContext& ctx) { return ReadText(ToScalar(v), ctx); }

// How one member type maps to JSON. A specialisation gives
//   static void Read(Cursor, T&, ReadContext&);   or   (const Value&, T&, ReadContext&)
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

namespace detail {
template <class T>
concept ReadsFromText = requires(Cursor c, T& out, ReadContext& ctx) { JsonType<T>::Read(c, out, ctx); };
template <class T>
concept ReadsFresh = requires(Cursor c, T& out, ReadContext& ctx) { JsonType<T>::ReadFresh(c, out, ctx); };
// Types read from one scalar value.
template <class T>
concept ReadsScalar = requires(const Scalar& s, T& out, ReadContext& ctx) { JsonType<T>::FromScalar(s, out, ctx); };

// Reads with whichever Read the type gives; a type that reads only trees gets one.
template <class T>
void ReadAny(Cursor c, T& out, ReadContext& ctx) {
    if constexpr (ReadsFromText<T>) {
        JsonType<T>::Read(c, out, ctx);
    } else if (const Value* v = c.TreeValue()) {
        JsonType<T>::Read(*v, out, ctx);
    } else {
        const Value tree = c.ReadTree();
        JsonType<T>::Read(tree, out, ctx);
    }
}

// As ReadAny, into a value just made by its default constructor.
template <class T>
void ReadFresh(Cursor c, T& out, ReadContext& ctx) {
    if constexpr (ReadsFresh<T>)
        JsonType<T>::ReadFresh(c, out, ctx);
    else
        ReadAny(c, out, ctx);
}
}  // namespace detail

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
    virtual void Read(Cursor& c, void* record, ReadContext& ctx) const = 0;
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
    // Index of the field whose key equals this one without regard to ASCII case, else -1
    // (of several such fields, the first added).
    int FindIgnoreCase(std::string_view key) const;
    // FindExact, else FindIgnoreCase; `exact` tells which matched. `hint` is the field
    // expected next (replies mostly list members in table order), tried first.
    int Match(std::string_view key, std::size_t hint, bool& exact) const;

protected:
    // Replaces the field of the same key in place, or appends.
    void Put(Field field);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct FoldedHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const;
    };
    struct FoldedEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return EqualsIgnoreCase(a, b); }
    };
    std::vector<Field> fields_;
    // Per field: the first added of the keys equal to its own without regard to case.
    std::vector<bool> firstOfFold_;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> exact_;
    std::unordered_map<std::string, int, FoldedHash, FoldedEqual> folded_;
};

// Fills `record` (of the table's type) from an object: exact key first, else without
// regard to case; unknown keys skipped; computed and never-serialised keys not read.
void ReadRecord(const TableBase& table, Cursor c, void* record, ReadContext& ctx);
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
    void Read(Cursor& c, void* record, ReadContext& ctx) const override {
        ReadAny<V>(c, static_cast<T*>(record)->*member_, ctx);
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
    void Read(Cursor&, void*, ReadContext&) const override {}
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
    void Read(Cursor& c, void* record, ReadContext& ctx) const override {
        base_->Read(c, static_cast<Base*>(static_cast<Derived*>(record)), ctx);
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
    static void Read(Cursor c, bool& out, ReadContext& ctx) { FromScalar(c.ReadScalar(), out, ctx); }
    static void FromScalar(const Scalar& s, bool& out, ReadContext& ctx) {
        if (s.type != Value::Type::Boolean) ctx.WrongType("boolean", s.type);
        out = s.boolean;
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
    static void Read(Cursor c, T& out, ReadContext& ctx) { FromScalar(c.ReadScalar(), out, ctx); }
    static void FromScalar(const Scalar& s, T& out, ReadContext& ctx) {
        if constexpr (std::is_signed_v<U>)
            out = static_cast<T>(static_cast<U>(
                ReadSigned(s, ctx, std::numeric_limits<U>::min(), std::numeric_limits<U>::max())));
        else
            out = static_cast<T>(static_cast<U>(ReadUnsigned(s, ctx, std::numeric_limits<U>::max())));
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
    static void Read(Cursor c, float& out, ReadContext& ctx) { out = ReadFloat(c.ReadScalar(), ctx); }
    static void FromScalar(const Scalar& s, float& out, ReadContext& ctx) { out = ReadFloat(s, ctx); }
    static void Write(float f, Writer& w) { w.Float(f); }
    static bool IsDefault(float f) { return f == 0.0f; }
};

template <>
struct JsonType<double> : JsonTypeDefaults {
    static void Read(Cursor c, double& out, ReadContext& ctx) { out = ReadDouble(c.ReadScalar(), ctx); }
    static void FromScalar(const Scalar& s, double& out, ReadContext& ctx) { out = ReadDouble(s, ctx); }
    static void Write(double d, Writer& w) { w.Double(d); }
    static bool IsDefault(double d) { return d == 0.0; }
};

template <>
struct JsonType<std::string> : JsonTypeDefaults {
    static void Read(Cursor c, std::string& out, ReadContext& ctx) { FromScalar(c.ReadScalar(), out, ctx); }
    static void FromScalar(const Scalar& s, std::string& out, ReadContext& ctx) {
        if (s.type == Value::Type::Null) {
            out.clear();
            return;
        }
        AssignText(s, ctx, out);
    }
    static void Write(const std::string& s, Writer& w) { w.String(s); }
};

template <>
struct JsonType<Decimal> : JsonTypeDefaults {
    static void Read(Cursor c, Decimal& out, ReadContext& ctx) { out = ReadDecimal(c.ReadScalar(), ctx); }
    static void FromScalar(const Scalar& s, Decimal& out, ReadContext& ctx) { out = ReadDecimal(s, ctx); }
    static void Write(const Decimal& d, Writer& w) { w.RawNumber(d.ToString()); }
    static bool IsDefault(const Decimal& d) { return d.IsZero(); }
};

template <>
struct JsonType<DateTime> : JsonTypeDefaults {
    static void Read(Cursor c, DateTime& out, ReadContext& ctx) { out = ReadDateTime(c.ReadScalar(), ctx); }
    static void FromScalar(const Scalar& s, DateTime& out, ReadContext& ctx) { out = ReadDateTime(s, ctx); }
    static void Write(const DateTime& t, Writer& w) { w.String(t.ToIsoString()); }
    static bool IsDefault(const DateTime& t) { return t.Ticks() == 0; }
};

// Any JSON value, kept as a tree (written back as it was read, absent when null).
void WriteValue(const Value& v, Writer& w);
template <>
struct JsonType<Value> : JsonTypeDefaults {
    static void Read(Cursor c, Value& out, ReadContext&) { out = c.ReadTree(); }
    static void Write(const Value& v, Writer& w) { WriteValue(v, w); }
    static bool IsAbsent(const Value& v) { return v.IsNull(); }
};

template <class T>
struct JsonType<std::optional<T>> : JsonTypeDefaults {
    static void Read(Cursor c, std::optional<T>& out, ReadContext& ctx) {
        if constexpr (detail::ReadsScalar<T>) {
            const Scalar s = c.ReadScalar();
            if (s.type == Value::Type::Null) {
                out.reset();
                return;
            }
            JsonType<T>::FromScalar(s, out.emplace(), ctx);
        } else {
            if (c.IsNull()) {
                out.reset();
                return;
            }
            detail::ReadFresh<T>(c, out.emplace(), ctx);
        }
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
    static void Read(Cursor c, std::shared_ptr<T>& out, ReadContext& ctx) {
        if (c.IsNull()) {
            out.reset();
            return;
        }
        auto fresh = std::make_shared<T>();
        detail::ReadFresh<T>(c, *fresh, ctx);
        out = std::move(fresh);
    }
};

template <class T>
struct JsonType<std::unique_ptr<T>> : detail::PointerType<std::unique_ptr<T>> {
    static void Read(Cursor c, std::unique_ptr<T>& out, ReadContext& ctx) {
        if (c.IsNull()) {
            out.reset();
            return;
        }
        auto fresh = std::make_unique<T>();
        detail::ReadFresh<T>(c, *fresh, ctx);
        out = std::move(fresh);
    }
};

// A non-owning link: written like its target; reading can only clear it.
template <class T>
struct JsonType<T*> : detail::PointerType<T*> {
    static void Read(Cursor c, T*& out, ReadContext& ctx) {
        if (!c.IsNull()) ctx.Fail("a non-owning link cannot be read from JSON");
        out = nullptr;
    }
};

namespace detail {
// `add(container, element, ctx)` reads one element into the container.
template <class C, class Add>
void ReadArray(Cursor c, C& out, ReadContext& ctx, Add add) {
    out.clear();
    if (c.IsNull()) return;
    ArrayCursor array(c, ctx);
    Cursor element;
    std::size_t i = 0;
    while (array.Next(element)) {
        ctx.PushIndex(i++);
        add(out, element, ctx);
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
    static void Read(Cursor c, std::vector<T, A>& out, ReadContext& ctx) {
        detail::ReadArray(c, out, ctx, [](std::vector<T, A>& v, Cursor e, ReadContext& x) {
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                detail::ReadFresh<bool>(e, b, x);
                v.push_back(b);
            } else {
                detail::ReadFresh<T>(e, v.emplace_back(), x);
            }
        });
    }
    static void Write(const std::vector<T, A>& c, Writer& w) { detail::WriteArray(c, w); }
};

template <class T, class Cmp, class A>
struct JsonType<std::set<T, Cmp, A>> : JsonTypeDefaults {
    static void Read(Cursor c, std::set<T, Cmp, A>& out, ReadContext& ctx) {
        detail::ReadArray(c, out, ctx, [](std::set<T, Cmp, A>& s, Cursor e, ReadContext& x) {
            T element{};
            detail::ReadFresh<T>(e, element, x);
            s.insert(std::move(element));
        });
    }
    static void Write(const std::set<T, Cmp, A>& c, Writer& w) { detail::WriteArray(c, w); }
};

template <Record T>
struct JsonType<T> : JsonTypeDefaults {
    // A fresh record (its constructor's values) filled from the object; null gives the
    // fresh record unfilled.
    static void Read(Cursor c, T& out, ReadContext& ctx) {
        out = T{};
        ReadFresh(c, out, ctx);
    }
    static void ReadFresh(Cursor c, T& out, ReadContext& ctx) {
        if (c.IsNull()) return;
        ReadRecord(T::JsonFields(), c, &out, ctx);
    }
    static void Write(const T& r, Writer& w) { WriteRecord(T::JsonFields(), &r, w); }
    static bool FormsLoop(const T& r, const Writer& w) { return w.IsOnPath(&r, &T::JsonFields()); }
};

}  // namespace platform::json
