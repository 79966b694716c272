/*
 * Turns JSON scalars into C++ numbers, texts and date-times, and moves whole records in and out of
 * JSON by a table of fields. ReadRecord walks an object's keys, asks TableBase::Match for the
 * field of each and lets that field's ops read the value, while WriteRecord goes through the same
 * fields in table order. A value that does not fit is reported by throwing JsonError through
 * ReadContext, whose path is pushed and popped around each field read and so names the member at
 * fault. ReadRecord also keeps a guess of the key order per thread, which Match checks before it
 * is used.
 */
#include "platform/json/RecordTable.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>

namespace platform::json {
namespace {

// Error messages quote at most the first 60 bytes, so a long value does not fill them.
std::string Quote(std::string_view s) {
    std::string out;
    AppendQuoted(out, s.size() > 60 ? s.substr(0, 60) : s);
    return out;
}

// A text holding a number in invariant form, taken as that number.
Scalar AsNumber(const Scalar& s) {
    // "12" in quotes becomes the number 12. Any other text keeps its String type, so a reader that
    // wants a number ends in WrongType with "got string".
    if (s.type != Value::Type::String || !IsJsonNumber(s.text)) return s;
    Scalar n;
    n.text = s.text;
    n.type = NumberType(s.text, n.integer, n.unsignedInteger);
    return n;
}

std::string RangeText(long double min, long double max) {
    // Room enough for two 64-bit limits of up to 20 characters each and the " to " between them.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.0Lf to %.0Lf", min, max);
    return buf;
}

bool SameText(std::string_view a, std::string_view b) {
    // The empty case is settled first, as a[0] may not be read there; the first byte then spares
    // most unequal keys of one length the memcmp call.
    return a.size() == b.size() && (a.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0));
}

// Folds ASCII letters only; the bytes of multi-byte UTF-8 characters stay as they are.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string ReadContext::PathText() const {
    std::string out;
    for (const auto& s : path_) {
        if (s.isIndex) {
            out += '[';
            out += std::to_string(s.index);
            out += ']';
        } else {
            // A dot goes only between parts, never before an index: key Rooms, index 3, key Id
            // gives "Rooms[3].Id", and a root list gives "[12].Id".
            if (!out.empty()) out += '.';
            out += s.key;
        }
    }
    return out;
}

// Always throws, so the readers below need no return after it, or after WrongType, which ends
// here.
void ReadContext::Fail(std::string detail) const { throw JsonError(PathText(), std::move(detail)); }

void ReadContext::WrongType(std::string_view expected, Value::Type got) const {
    std::string detail = "expected ";
    detail += expected;
    detail += ", got ";
    detail += TypeName(got);
    Fail(std::move(detail));
}

void ReadContext::WrongType(std::string_view expected, const Value& got) const { WrongType(expected, got.GetType()); }

void ReadContext::TooDeep() {
    // The path is left empty on purpose: ReadListSlices takes an error with no path as a fault of
    // the text, not of a record's field.
    throw JsonError("", "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels");
}

Scalar ToScalar(const Value& v) {
    Scalar s;
    s.type = v.GetType();
    s.boolean = v.Bool();
    s.integer = v.Integer();
    s.unsignedInteger = v.Unsigned();
    if (v.GetType() == Value::Type::String || v.IsNumber()) s.text = v.Text();
    return s;
}

std::int64_t ReadSigned(const Scalar& raw, ReadContext& ctx, std::int64_t min, std::int64_t max) {
    const Scalar v = AsNumber(raw);
    auto outOfRange = [&] {
        ctx.Fail("number " + std::string(v.text) + " is out of range (" +
                 RangeText(static_cast<long double>(min), static_cast<long double>(max)) + ")");
    };
    switch (v.type) {
    case Value::Type::Integer:
        if (v.integer < min || v.integer > max) outOfRange();
        return v.integer;
    case Value::Type::Unsigned:
        // Compared as unsigned, since a cast to signed first could turn a value above the signed
        // range negative and let it pass.
        if (v.unsignedInteger > static_cast<std::uint64_t>(max)) outOfRange();
        return static_cast<std::int64_t>(v.unsignedInteger);
    case Value::Type::Float: {
        double d = ReadDouble(v, ctx);
        // A number written with a fraction or exponent is accepted when its value is whole: 1e3
        // reads as 1000, 1.5 is refused.
        if (d != std::trunc(d)) ctx.Fail("expected a whole number, got " + std::string(v.text));
        // This must come before the cast, which is undefined for a double outside the target
        // range. The upper bound is 2^63 and strict, because the largest int64 itself has no exact
        // double.
        if (!(d >= -9.223372036854775808e18 && d < 9.223372036854775808e18)) outOfRange();
        auto i = static_cast<std::int64_t>(d);
        if (i < min || i > max) outOfRange();
        return i;
    }
    default: ctx.WrongType("number", v.type);
    }
}

std::uint64_t ReadUnsigned(const Scalar& raw, ReadContext& ctx, std::uint64_t max) {
    const Scalar v = AsNumber(raw);
    auto outOfRange = [&] {
        ctx.Fail("number " + std::string(v.text) + " is out of range (" +
                 RangeText(0, static_cast<long double>(max)) + ")");
    };
    switch (v.type) {
    case Value::Type::Integer:
        // The sign is tested first, so the cast to unsigned only ever sees zero or more.
        if (v.integer < 0 || static_cast<std::uint64_t>(v.integer) > max) outOfRange();
        return static_cast<std::uint64_t>(v.integer);
    case Value::Type::Unsigned:
        if (v.unsignedInteger > max) outOfRange();
        return v.unsignedInteger;
    case Value::Type::Float: {
        double d = ReadDouble(v, ctx);
        if (d != std::trunc(d)) ctx.Fail("expected a whole number, got " + std::string(v.text));
        // As in ReadSigned, the range is checked before the cast, here with 2^64 as the strict
        // upper bound.
        if (!(d >= 0 && d < 1.8446744073709551616e19)) outOfRange();
        auto u = static_cast<std::uint64_t>(d);
        if (u > max) outOfRange();
        return u;
    }
    default: ctx.WrongType("number", v.type);
    }
}

namespace {
template <class F>
F ReadFloating(const Scalar& raw, ReadContext& ctx) {
    const Scalar v = AsNumber(raw);
    switch (v.type) {
    case Value::Type::Integer: return static_cast<F>(v.integer);
    case Value::Type::Unsigned: return static_cast<F>(v.unsignedInteger);
    case Value::Type::Float: {
        const std::string_view t = v.text;
        F f = 0;
        // Parsed straight into F, so a float is rounded once from the text and not a second time
        // by way of double.
        auto r = std::from_chars(t.data(), t.data() + t.size(), f);
        if (r.ec == std::errc::result_out_of_range) {
            // Underflow reads as zero; overflow is an error.
            std::size_t e = t.find_first_of("eE");
            // from_chars reports both cases with one code, so the sign of the exponent tells them
            // apart: for a double, 1e-400 returns 0 and 1e400 goes on to Fail.
            if (e != std::string_view::npos && t.find('-', e) != std::string_view::npos) return F(0);
            ctx.Fail("number " + std::string(t) + " is out of range");
        }
        if (r.ec != std::errc()) ctx.Fail("malformed number " + std::string(t));
        return f;
    }
    case Value::Type::String:
        // These three texts are not JSON numbers, so AsNumber leaves them as strings. They are
        // matched with exact case, and only the floating readers take them.
        if (v.text == "NaN") return std::numeric_limits<F>::quiet_NaN();
        if (v.text == "Infinity") return std::numeric_limits<F>::infinity();
        if (v.text == "-Infinity") return -std::numeric_limits<F>::infinity();
        [[fallthrough]];
    default: ctx.WrongType("number", v.type);
    }
}
}  // namespace

double ReadDouble(const Scalar& v, ReadContext& ctx) { return ReadFloating<double>(v, ctx); }
float ReadFloat(const Scalar& v, ReadContext& ctx) { return ReadFloating<float>(v, ctx); }

Decimal ReadDecimal(const Scalar& raw, ReadContext& ctx) {
    const Scalar v = AsNumber(raw);
    switch (v.type) {
    case Value::Type::Integer: return Decimal(v.integer);
    case Value::Type::Unsigned: return Decimal(v.unsignedInteger);
    case Value::Type::Float:
        // Parsed from the number's own text, with no double in between that could change its
        // decimal digits.
        if (auto d = Decimal::TryParse(v.text)) return *d;
        ctx.Fail("number " + std::string(v.text) + " is out of range for a decimal");
    default: ctx.WrongType("number", v.type);
    }
}

DateTime ReadDateTime(const Scalar& v, ReadContext& ctx) {
    if (v.type != Value::Type::String) ctx.WrongType("date-time text", v.type);
    if (auto t = DateTime::TryParseIso(v.text)) return *t;
    ctx.Fail("expected an ISO 8601 date-time, got " + Quote(v.text));
}

void AssignText(const Scalar& v, ReadContext& ctx, std::string& out) {
    // Numbers are accepted and give their text; null, booleans, arrays and objects are refused
    // before `out` is touched.
    if (v.type != Value::Type::String && v.type != Value::Type::Integer && v.type != Value::Type::Unsigned &&
        v.type != Value::Type::Float)
        ctx.WrongType("string", v.type);
    out.assign(v.text);
}

std::string ReadText(const Scalar& v, ReadContext& ctx) {
    std::string out;
    AssignText(v, ctx, out);
    return out;
}

// FNV-1a over the folded bytes, so that "Id" and "ID" get one hash, as a lookup without regard to
// case needs.
std::size_t TableBase::FoldedHash::operator()(std::string_view s) const {
    std::size_t h = 14695981039346656037ull;
    for (char c : s) {
        h ^= static_cast<unsigned char>(FoldCase(c));
        h *= 1099511628211ull;
    }
    return h;
}

int TableBase::FindExact(std::string_view key) const {
    auto it = exact_.find(key);
    return it == exact_.end() ? -1 : it->second;
}

int TableBase::FindIgnoreCase(std::string_view key) const {
    auto it = folded_.find(key);
    return it == folded_.end() ? -1 : it->second;
}

// Finds the field for a key: an exact match anywhere in the table wins over one that differs in
// case. `hint` only saves lookups and does not change the result; a value of fields_.size() or
// more means no guess.
int TableBase::Match(std::string_view key, std::size_t hint, bool& exact) const {
    const bool hinted = hint < fields_.size();
    if (hinted && SameText(fields_[hint].key, key)) {
        exact = true;
        return static_cast<int>(hint);
    }
    int index = FindExact(key);
    exact = index >= 0;
    if (exact) return index;
    // The hint counts here only if it is the field folded_ would give. With "id" at 0 and "ID" at
    // 1, the key "Id" must give 0 even when the hint is 1.
    if (hinted && firstOfFold_[hint] && EqualsIgnoreCase(fields_[hint].key, key)) return static_cast<int>(hint);
    return FindIgnoreCase(key);
}

void TableBase::Put(Field field) {
    int at = FindExact(field.key);
    if (at >= 0) {
        // Replaced in place, so its index, and with it both maps and firstOfFold_, stays valid.
        fields_[static_cast<std::size_t>(at)] = std::move(field);
        return;
    }
    int index = static_cast<int>(fields_.size());
    exact_.emplace(field.key, index);
    // emplace fails when a key equal but for case is already there, so the first one added keeps
    // the folded entry. firstOfFold_ must grow in step with fields_.
    firstOfFold_.push_back(folded_.emplace(field.key, index).second);
    fields_.push_back(std::move(field));
}

void ReadRecord(const TableBase& table, Cursor c, void* record, ReadContext& ctx) {
    ObjectCursor object(c, ctx);
    const auto& fields = table.Fields();

    // Fields an exact key has filled: a key that differs in case leaves them alone.
    std::uint64_t exactBits = 0;
    // Used only by tables of more than 64 fields: field 70 is exactMore[6].
    std::vector<bool> exactMore;
    if (fields.size() > 64) exactMore.resize(fields.size() - 64);
    auto setExact = [&](std::size_t i) {
        if (i < 64)
            exactBits |= std::uint64_t{1} << i;
        else
            exactMore[i - 64] = true;
    };
    auto isExact = [&](std::size_t i) { return i < 64 ? (exactBits >> i & 1) != 0 : bool(exactMore[i - 64]); };
    // Errors of keys that differ in case, held until the object ends: an exact key
    // further on may still fill the member.
    struct Held {
        std::size_t field;
        std::exception_ptr error;
    };
    std::vector<Held> held;

    // The member expected next: the one that followed this member in the last object of
    // this table read on the thread (lists repeat one key order, not always the table's),
    // else the next in the table. Only a guess, checked by Match.
    struct Successors {
        const TableBase* table = nullptr;
        std::vector<std::size_t> next;  // per field, then one slot for the object's start
    };
    thread_local Successors learned;
    if (learned.table != &table) {
        learned.table = &table;
        learned.next.resize(fields.size() + 1);
        // With three fields this gives 1, 2, 3, 0: the start slot (3) guesses field 0, and the
        // last field guesses 3, which is no hint.
        for (std::size_t i = 0; i <= fields.size(); ++i) learned.next[i] = i == fields.size() ? 0 : i + 1;
    }
    std::size_t previous = fields.size();

    std::string_view key;
    Cursor value;
    while (object.Next(key, value)) {
        bool exact = false;
        // The table is compared again for each key, because reading a field's value may read a
        // record of another table on this thread and replace `learned`.
        const int found = table.Match(key, learned.table == &table ? learned.next[previous] : fields.size(), exact);
        // An unknown key is ignored and leaves `previous` alone, so the same guess serves the next
        // key.
        if (found < 0) continue;
        const auto index = static_cast<std::size_t>(found);
        if (learned.table == &table) learned.next[previous] = index;
        previous = index;
        const Field& f = fields[index];
        if (exact) {
            setExact(index);
        } else if (isExact(index)) {
            continue;
        }
        // Such a field is not filled from the text, though its key still counts for the order
        // guess. Computed fields are written by WriteRecord all the same.
        if (!f.ops || HasFlag(f.flags, FieldFlags::Computed) || HasFlag(f.flags, FieldFlags::NeverSerialised))
            continue;
        const std::size_t depth = ctx.Depth();
        ctx.PushKey(f.key);
        if (exact) {
            f.ops->Read(value, record, ctx);
        } else {
            try {
                f.ops->Read(value, record, ctx);
            } catch (const JsonError&) {
                // An error of a broken cursor is not held, as the loop could not go on past this
                // value.
                if (value.Broken()) throw;
                // A read that threw may have left deeper path entries behind; cutting back to this
                // field's own key keeps the Pop below in balance.
                ctx.Truncate(depth + 1);
                held.push_back({index, std::current_exception()});
            }
        }
        ctx.Pop();
    }
    // For a field Id, {"ID":"x","Id":5} drops the error of "ID" since the exact key came later;
    // without "Id" it is thrown here. Its path was fixed when it was first thrown.
    for (const Held& h : held)
        if (!isExact(h.field)) std::rethrow_exception(h.error);
}

void WriteRecord(const TableBase& table, const void* record, Writer& w) {
    w.PushPath(record, &table);
    w.BeginObject();
    for (const Field& f : table.Fields()) {
        if (!f.ops || HasFlag(f.flags, FieldFlags::NeverSerialised)) continue;
        f.ops->Write(f.key, record, w);
    }
    w.EndObject();
    w.PopPath();
}

void WriteValue(const Value& v, Writer& w) {
    switch (v.GetType()) {
    case Value::Type::Null: w.Null(); break;
    case Value::Type::Boolean: w.Bool(v.Bool()); break;
    case Value::Type::Integer:
    case Value::Type::Unsigned:
    // The number goes out as its text, without a conversion that could alter its digits.
    case Value::Type::Float: w.RawNumber(v.Text()); break;
    case Value::Type::String: w.String(v.Text()); break;
    case Value::Type::Array:
        w.BeginArray();
        for (const Value& item : v.Items()) WriteValue(item, w);
        w.EndArray();
        break;
    case Value::Type::Object:
        w.BeginObject();
        // Keys and items run in parallel: item i is the value of key i.
        for (std::size_t i = 0; i < v.Keys().size(); ++i) {
            w.Key(v.Keys()[i]);
            WriteValue(v.Items()[i], w);
        }
        w.EndObject();
        break;
    }
}

}  // namespace platform::json
