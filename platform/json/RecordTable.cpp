#include "platform/json/RecordTable.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace platform::json {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string Quote(std::string_view s) {
    std::string out;
    AppendQuoted(out, s.size() > 60 ? s.substr(0, 60) : s);
    return out;
}

std::string NumberText(const Value& v) {
    switch (v.GetType()) {
    case Value::Type::Integer: return std::to_string(v.Integer());
    case Value::Type::Unsigned: return std::to_string(v.Unsigned());
    default: return v.Text();
    }
}

// Strict JSON number grammar: no blanks, no sign but a leading '-', '.' as the separator.
bool IsInvariantNumber(std::string_view t) {
    std::size_t i = 0, n = t.size();
    if (i < n && t[i] == '-') ++i;
    auto digits = [&] {
        std::size_t s = i;
        while (i < n && t[i] >= '0' && t[i] <= '9') ++i;
        return i - s;
    };
    if (i < n && t[i] == '0')
        ++i;
    else if (digits() == 0)
        return false;
    if (i < n && t[i] == '.') {
        ++i;
        if (digits() == 0) return false;
    }
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == n && n > 0;
}

// A text member holding a number in invariant form, read as that number.
const Value* AsNumber(const Value& v, Value& storage) {
    if (v.GetType() != Value::Type::String) return &v;
    if (!IsInvariantNumber(v.Text())) return &v;
    storage = Parse(v.Text());
    return &storage;
}

std::string RangeText(long double min, long double max) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.0Lf to %.0Lf", min, max);
    return buf;
}

}  // namespace

std::string ReadContext::PathText() const {
    std::string out;
    for (const auto& s : path_) {
        if (s.isIndex) {
            out += '[';
            out += std::to_string(s.index);
            out += ']';
        } else {
            if (!out.empty()) out += '.';
            out += s.key;
        }
    }
    return out;
}

void ReadContext::Fail(std::string detail) const { throw JsonError(PathText(), std::move(detail)); }

void ReadContext::WrongType(std::string_view expected, const Value& got) const {
    std::string detail = "expected ";
    detail += expected;
    detail += ", got ";
    detail += got.TypeName();
    Fail(std::move(detail));
}

std::int64_t ReadSigned(const Value& raw, ReadContext& ctx, std::int64_t min, std::int64_t max) {
    Value storage;
    const Value& v = *AsNumber(raw, storage);
    auto outOfRange = [&] {
        ctx.Fail("number " + NumberText(v) + " is out of range (" +
                 RangeText(static_cast<long double>(min), static_cast<long double>(max)) + ")");
    };
    switch (v.GetType()) {
    case Value::Type::Integer:
        if (v.Integer() < min || v.Integer() > max) outOfRange();
        return v.Integer();
    case Value::Type::Unsigned:
        if (v.Unsigned() > static_cast<std::uint64_t>(max)) outOfRange();
        return static_cast<std::int64_t>(v.Unsigned());
    case Value::Type::Float: {
        double d = ReadDouble(v, ctx);
        if (d != std::trunc(d)) ctx.Fail("expected a whole number, got " + v.Text());
        if (!(d >= -9.223372036854775808e18 && d < 9.223372036854775808e18)) outOfRange();
        auto i = static_cast<std::int64_t>(d);
        if (i < min || i > max) outOfRange();
        return i;
    }
    default: ctx.WrongType("number", v);
    }
}

std::uint64_t ReadUnsigned(const Value& raw, ReadContext& ctx, std::uint64_t max) {
    Value storage;
    const Value& v = *AsNumber(raw, storage);
    auto outOfRange = [&] {
        ctx.Fail("number " + NumberText(v) + " is out of range (" +
                 RangeText(0, static_cast<long double>(max)) + ")");
    };
    switch (v.GetType()) {
    case Value::Type::Integer:
        if (v.Integer() < 0 || static_cast<std::uint64_t>(v.Integer()) > max) outOfRange();
        return static_cast<std::uint64_t>(v.Integer());
    case Value::Type::Unsigned:
        if (v.Unsigned() > max) outOfRange();
        return v.Unsigned();
    case Value::Type::Float: {
        double d = ReadDouble(v, ctx);
        if (d != std::trunc(d)) ctx.Fail("expected a whole number, got " + v.Text());
        if (!(d >= 0 && d < 1.8446744073709551616e19)) outOfRange();
        auto u = static_cast<std::uint64_t>(d);
        if (u > max) outOfRange();
        return u;
    }
    default: ctx.WrongType("number", v);
    }
}

namespace {
template <class F>
F ReadFloating(const Value& raw, ReadContext& ctx) {
    Value storage;
    const Value& v = *AsNumber(raw, storage);
    switch (v.GetType()) {
    case Value::Type::Integer: return static_cast<F>(v.Integer());
    case Value::Type::Unsigned: return static_cast<F>(v.Unsigned());
    case Value::Type::Float: {
        const std::string& t = v.Text();
        F f = 0;
        auto r = std::from_chars(t.data(), t.data() + t.size(), f);
        if (r.ec == std::errc::result_out_of_range) {
            // Underflow reads as zero; overflow is an error.
            std::size_t e = t.find_first_of("eE");
            if (e != std::string::npos && t.find('-', e) != std::string::npos) return F(0);
            ctx.Fail("number " + t + " is out of range");
        }
        if (r.ec != std::errc()) ctx.Fail("malformed number " + t);
        return f;
    }
    case Value::Type::String:
        if (v.Text() == "NaN") return std::numeric_limits<F>::quiet_NaN();
        if (v.Text() == "Infinity") return std::numeric_limits<F>::infinity();
        if (v.Text() == "-Infinity") return -std::numeric_limits<F>::infinity();
        [[fallthrough]];
    default: ctx.WrongType("number", v);
    }
}
}  // namespace

double ReadDouble(const Value& v, ReadContext& ctx) { return ReadFloating<double>(v, ctx); }
float ReadFloat(const Value& v, ReadContext& ctx) { return ReadFloating<float>(v, ctx); }

Decimal ReadDecimal(const Value& raw, ReadContext& ctx) {
    Value storage;
    const Value& v = *AsNumber(raw, storage);
    switch (v.GetType()) {
    case Value::Type::Integer: return Decimal(v.Integer());
    case Value::Type::Unsigned: return Decimal(v.Unsigned());
    case Value::Type::Float:
        if (auto d = Decimal::TryParse(v.Text())) return *d;
        ctx.Fail("number " + v.Text() + " is out of range for a decimal");
    default: ctx.WrongType("number", v);
    }
}

DateTime ReadDateTime(const Value& v, ReadContext& ctx) {
    if (v.GetType() != Value::Type::String) ctx.WrongType("date-time text", v);
    if (auto t = DateTime::TryParseIso(v.Text())) return *t;
    ctx.Fail("expected an ISO 8601 date-time, got " + Quote(v.Text()));
}

std::string ReadText(const Value& v, ReadContext& ctx) {
    if (v.IsNumber()) return NumberText(v);
    if (v.GetType() != Value::Type::String) ctx.WrongType("string", v);
    return v.Text();
}

int TableBase::FindExact(std::string_view key) const {
    auto it = exact_.find(key);
    return it == exact_.end() ? -1 : it->second;
}

int TableBase::FindIgnoreCase(std::string_view key) const {
    auto it = folded_.find(Lower(key));
    return it == folded_.end() ? -1 : it->second;
}

void TableBase::Put(Field field) {
    int at = FindExact(field.key);
    if (at >= 0) {
        fields_[static_cast<std::size_t>(at)] = std::move(field);
        return;
    }
    int index = static_cast<int>(fields_.size());
    exact_.emplace(field.key, index);
    folded_.emplace(Lower(field.key), index);  // the first of keys equal but for case wins
    fields_.push_back(std::move(field));
}

void ReadRecord(const TableBase& table, const Value& v, void* record, ReadContext& ctx) {
    if (v.GetType() != Value::Type::Object) ctx.WrongType("object", v);
    const auto& keys = v.Keys();
    const auto& items = v.Items();
    const auto& fields = table.Fields();

    constexpr std::size_t kLocal = 64;
    int localMatch[kLocal];
    bool localExact[kLocal] = {};
    std::unique_ptr<int[]> heapMatch;
    std::unique_ptr<bool[]> heapExact;
    int* match = localMatch;
    bool* exact = localExact;
    if (keys.size() > kLocal) {
        heapMatch = std::make_unique<int[]>(keys.size());
        match = heapMatch.get();
    }
    if (fields.size() > kLocal) {
        heapExact = std::make_unique<bool[]>(fields.size());
        exact = heapExact.get();
    }

    auto readField = [&](std::size_t member, int index) {
        const Field& f = fields[static_cast<std::size_t>(index)];
        if (!f.ops || HasFlag(f.flags, FieldFlags::Computed) || HasFlag(f.flags, FieldFlags::NeverSerialised))
            return;
        ctx.PushKey(f.key);
        f.ops->Read(items[member], record, ctx);
        ctx.Pop();
    };

    bool unmatched = false;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        int index = table.FindExact(keys[i]);
        match[i] = index;
        if (index < 0) {
            unmatched = true;
            continue;
        }
        exact[index] = true;
        readField(i, index);
    }
    if (!unmatched) return;
    // A key that differs only in case fills a member that no key matched exactly.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (match[i] >= 0) continue;
        int index = table.FindIgnoreCase(keys[i]);
        if (index >= 0 && !exact[index]) readField(i, index);
    }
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

}  // namespace platform::json
