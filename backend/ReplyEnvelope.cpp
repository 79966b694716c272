#include "backend/ReplyEnvelope.h"

#include "platform/json/JsonWriter.h"

namespace ZAV::Integration {

namespace {

using platform::json::Value;

void WriteValue(const Value& v, platform::json::Writer& w) {
    switch (v.GetType()) {
        case Value::Type::Null: w.Null(); break;
        case Value::Type::Boolean: w.Bool(v.Bool()); break;
        case Value::Type::Integer: w.Int(v.Integer()); break;
        case Value::Type::Unsigned: w.UInt(v.Unsigned()); break;
        case Value::Type::Float: w.RawNumber(v.Text()); break;
        case Value::Type::String: w.String(v.Text()); break;
        case Value::Type::Array:
            w.BeginArray();
            for (const Value& item : v.Items()) WriteValue(item, w);
            w.EndArray();
            break;
        case Value::Type::Object:
            w.BeginObject();
            for (std::size_t i = 0; i < v.Keys().size(); ++i) {
                w.Key(v.Keys()[i]);
                WriteValue(v.Items()[i], w);
            }
            w.EndObject();
            break;
    }
}

}  // namespace

std::optional<ReplyEnvelope> ReplyEnvelope::FromRequest(const platform::WebRequest& request, std::string* error) {
    if (!request.Error().empty()) {
        if (error) *error = request.Error();
        return std::nullopt;
    }
    return FromText(request.Text(), error);
}

std::optional<ReplyEnvelope> ReplyEnvelope::FromText(std::string_view text, std::string* error) {
    try {
        Value tree = platform::json::Parse(text);
        if (tree.GetType() != Value::Type::Object) {
            if (error) *error = "the reply is not a JSON object but " + std::string(tree.TypeName());
            return std::nullopt;
        }
        return ReplyEnvelope(std::move(tree));
    } catch (const platform::json::JsonError& e) {
        if (error) *error = std::string("the reply is not JSON: ") + e.what();
        return std::nullopt;
    }
}

const Value* ReplyEnvelope::Result() const {
    const Value* result = tree_.Find("Result");
    return result && !result->IsNull() ? result : nullptr;
}

std::string ReplyEnvelope::ResultText() const { return AsText(Result()); }

std::string ReplyEnvelope::ErrorMessage() const { return AsText(tree_.Find("ErrorMessage")); }

std::string ReplyEnvelope::AsText(const Value* value) {
    if (!value) return {};
    switch (value->GetType()) {
        case Value::Type::Null: return {};
        case Value::Type::Boolean: return value->Bool() ? "true" : "false";
        case Value::Type::Integer: return std::to_string(value->Integer());
        case Value::Type::Unsigned: return std::to_string(value->Unsigned());
        case Value::Type::Float:
        case Value::Type::String: return value->Text();
        case Value::Type::Array:
        case Value::Type::Object: {
            platform::json::Writer w(platform::json::WriteMode::AllMembers);
            WriteValue(*value, w);
            return w.Take();
        }
    }
    return {};
}

}  // namespace ZAV::Integration
