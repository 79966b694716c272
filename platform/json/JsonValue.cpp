#include "platform/json/JsonValue.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace platform::json {
namespace {

// Deeper documents are refused: reading and destroying the tree recurse.
constexpr std::size_t kMaxDepth = 512;

class Builder {
public:
    explicit Builder(Value& root) : root_(root) {}

    bool null() {
        Add(Value());
        return true;
    }
    bool boolean(bool b) {
        Add(Value::MakeBool(b));
        return true;
    }
    bool number_integer(std::int64_t i) {
        Add(Value::MakeInteger(i));
        return true;
    }
    bool number_unsigned(std::uint64_t u) {
        Add(Value::MakeUnsigned(u));
        return true;
    }
    bool number_float(double, const std::string& text) {
        Add(Value::MakeFloat(text));
        return true;
    }
    bool string(std::string& s) {
        Add(Value::MakeString(std::move(s)));
        return true;
    }
    bool binary(std::vector<std::uint8_t>&) { return false; }
    bool start_object(std::size_t) { return Open(Value::MakeObject()); }
    bool key(std::string& k) {
        stack_.back()->Keys().push_back(std::move(k));
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(Value::MakeArray()); }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& ex) {
        error_ = "malformed JSON at byte " + std::to_string(position) + ": " + ex.what();
        return false;
    }

    const std::string& Error() const { return error_; }

private:
    Value* Add(Value v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        auto& items = stack_.back()->Items();
        items.push_back(std::move(v));
        return &items.back();
    }
    bool Open(Value v) {
        if (stack_.size() >= kMaxDepth) {
            error_ = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
            return false;
        }
        stack_.push_back(Add(std::move(v)));
        return true;
    }
    Value& root_;
    std::vector<Value*> stack_;
    std::string error_;
};

}  // namespace

JsonError::JsonError(std::string path, std::string detail)
    : std::runtime_error(path.empty() ? detail : path + ": " + detail),
      path_(std::move(path)),
      detail_(std::move(detail)) {}

Value Value::MakeBool(bool b) {
    Value v;
    v.type_ = Type::Boolean;
    v.b_ = b;
    return v;
}
Value Value::MakeInteger(std::int64_t i) {
    Value v;
    v.type_ = Type::Integer;
    v.i_ = i;
    return v;
}
Value Value::MakeUnsigned(std::uint64_t u) {
    Value v;
    v.type_ = Type::Unsigned;
    v.u_ = u;
    return v;
}
Value Value::MakeFloat(std::string text) {
    Value v;
    v.type_ = Type::Float;
    v.text_ = std::move(text);
    return v;
}
Value Value::MakeString(std::string s) {
    Value v;
    v.type_ = Type::String;
    v.text_ = std::move(s);
    return v;
}
Value Value::MakeArray() {
    Value v;
    v.type_ = Type::Array;
    return v;
}
Value Value::MakeObject() {
    Value v;
    v.type_ = Type::Object;
    return v;
}

std::string_view Value::TypeName() const {
    switch (type_) {
    case Type::Null: return "null";
    case Type::Boolean: return "boolean";
    case Type::Integer:
    case Type::Unsigned:
    case Type::Float: return "number";
    case Type::String: return "string";
    case Type::Array: return "array";
    case Type::Object: return "object";
    }
    return "value";
}

const Value* Value::Find(std::string_view key) const {
    if (type_ != Type::Object) return nullptr;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return &items_[i];
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (EqualsIgnoreCase(keys_[i], key)) return &items_[i];
    return nullptr;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

Value Parse(std::string_view text) {
    Value root;
    Builder builder(root);
    bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    if (!ok) throw JsonError("", builder.Error().empty() ? "malformed JSON" : builder.Error());
    return root;
}

Value FromNlohmann(const nlohmann::json& j) {
    switch (j.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded: return Value();
    case nlohmann::json::value_t::boolean: return Value::MakeBool(j.get<bool>());
    case nlohmann::json::value_t::number_integer: return Value::MakeInteger(j.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: return Value::MakeUnsigned(j.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
        return std::isfinite(j.get<double>()) ? Value::MakeFloat(j.dump()) : Value();
    case nlohmann::json::value_t::string: return Value::MakeString(j.get<std::string>());
    case nlohmann::json::value_t::binary: return Value();
    case nlohmann::json::value_t::array: {
        Value v = Value::MakeArray();
        v.Items().reserve(j.size());
        for (const auto& e : j) v.Items().push_back(FromNlohmann(e));
        return v;
    }
    case nlohmann::json::value_t::object: {
        Value v = Value::MakeObject();
        for (const auto& [k, e] : j.items()) {
            v.Keys().push_back(k);
            v.Items().push_back(FromNlohmann(e));
        }
        return v;
    }
    }
    return Value();
}

}  // namespace platform::json
