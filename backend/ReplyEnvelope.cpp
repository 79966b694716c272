/*
 * Turns a backend's reply text into an envelope and judges whether it reports success. FromText
 * makes one pass that keeps the error message and status but notes only whether a result is
 * present, then stores a copy of the text. Result and Tree parse that copy when first asked and
 * cache the outcome in mutable members, without a lock. Refusal and WrittenValue build on these
 * and on AsText, which gives values one textual form.
 */
#include "backend/ReplyEnvelope.h"

#include "platform/json/JsonWriter.h"

#include <cctype>

namespace ZAV::Integration {

namespace {

using platform::json::Cursor;
using platform::json::EqualsIgnoreCase;
using platform::json::ObjectCursor;
using platform::json::ReadContext;
using platform::json::Value;

// One root member as Value::Find finds it: the first exact key, else the first key that
// differs only in case.
struct Member {
    // For the keys "result", "Result", "RESULT" in this order, the first is kept as folded, the
    // second as exact and the third is ignored; Found then gives the exact one. With no matching
    // key it gives a null Value.
    std::string_view name;
    bool exact = false, folded = false;
    Value exactValue, foldedValue;

    // `key` is this member's name in some letter case.
    bool Names(std::string_view key) const { return EqualsIgnoreCase(key, name); }
    // Whether the value of this key would be the one found.
    bool Wanted(std::string_view key) const { return key == name ? !exact : !exact && !folded; }
    void Keep(std::string_view key, Value v) {
        if (key == name) {
            exact = true;
            exactValue = std::move(v);
        } else {
            folded = true;
            foldedValue = std::move(v);
        }
    }
    const Value& Found() const { return exact ? exactValue : foldedValue; }
};

}  // namespace

std::optional<ReplyEnvelope> ReplyEnvelope::FromRequest(const platform::WebRequest& request, std::string* error) {
    if (!request.Error().empty()) {
        if (error) *error = request.Error();
        return std::nullopt;
    }
    return FromText(request.Text(), error);
}

std::optional<ReplyEnvelope> ReplyEnvelope::FromText(std::string_view text, std::string* error) {
    ReplyEnvelope reply;
    // Set inside the callback and tested after it, since the callback cannot return a refusal
    // itself. A malformed text with an array at its root is thus reported as not JSON, ahead of
    // the complaint about its type.
    Value::Type rootType = Value::Type::Object;
    try {
        platform::json::ReadFromText(text, [&](Cursor& root, ReadContext& ctx) {
            rootType = root.Type();
            if (rootType != Value::Type::Object) {
                (void)root.ReadTree();  // still refuses a malformed text as such
                return;
            }
            // "Result" is only looked at: records are read from it later, from the text.
            Member result{"Result"}, message{"ErrorMessage"}, status{"StatusCode"};
            ObjectCursor object(root, ctx);
            std::string_view key;
            Cursor value;
            while (object.Next(key, value)) {
                if (result.Names(key)) {
                    // `true` is a mere marker for "present and not null"; the value is not built
                    // here, so a long list costs no tree.
                    if (result.Wanted(key)) result.Keep(key, value.IsNull() ? Value() : Value::MakeBool(true));
                    continue;
                }
                Value member = value.ReadTree();
                if (message.Names(key) && message.Wanted(key)) message.Keep(key, std::move(member));
                else if (status.Names(key) && status.Wanted(key)) status.Keep(key, std::move(member));
            }
            reply.hasResult_ = !result.Found().IsNull();
            reply.errorMessage_ = message.Found();
            reply.statusCode_ = status.Found();
        });
    } catch (const platform::json::JsonError& e) {
        if (error) *error = std::string("the reply is not JSON: ") + e.what();
        return std::nullopt;
    }
    if (rootType != Value::Type::Object) {
        if (error) *error = "the reply is not a JSON object but " + std::string(platform::json::TypeName(rootType));
        return std::nullopt;
    }
    // An own copy, because `text` is a view that may be gone when Result, ResultAs or Tree parse
    // it later.
    reply.text_ = std::string(text);
    return reply;
}

const Value* ReplyEnvelope::Result() const {
    if (!hasResult_) return nullptr;
    if (!result_) {
        // Filled before parsing, so a null or malformed result is cached as well and not parsed
        // again on the next call. The returned pointer leads into this envelope and must not
        // outlive it.
        result_.emplace();
        try {
            platform::json::MemberFromText(text_, "Result", *result_);
        } catch (const platform::json::JsonError&) {
            *result_ = Value();
        }
    }
    return result_->IsNull() ? nullptr : &*result_;
}

const Value& ReplyEnvelope::Tree() const {
    if (!tree_) {
        try {
            tree_ = platform::json::Parse(text_);
        } catch (const platform::json::JsonError&) {
            // A text that fails to parse yields a null tree, so callers get a reference in either
            // case.
            tree_.emplace();
        }
    }
    return *tree_;
}

std::string ReplyEnvelope::ResultText() const { return AsText(Result()); }

std::string ReplyEnvelope::ErrorMessage() const { return AsText(&errorMessage_); }

std::optional<std::string> ReplyEnvelope::WrittenValue(std::string_view text, std::string* error) {
    auto reply = FromText(text, error);
    if (!reply) return std::nullopt;
    // A refusal outranks a missing or unusable result, so the backend's own message is the one
    // reported.
    std::string problem = reply->Refusal();
    const Value* result = reply->Result();
    // An empty text, false and the text "false" all count as failure, but the number 0 passes as
    // "0".
    if (problem.empty()) {
        if (!result) problem = "the reply has no \"Result\"";
        else if (result->GetType() == Value::Type::Array || result->GetType() == Value::Type::Object)
            problem = "the reply's \"Result\" is not a value";
        else if (AsText(result).empty() || AsText(result) == "false")
            problem = "the reply's \"Result\" is " + (AsText(result).empty() ? std::string("empty") : AsText(result));
    }
    if (!problem.empty()) {
        if (error) *error = problem;
        return std::nullopt;
    }
    return AsText(result);
}

std::string ReplyEnvelope::Refusal() const {
    // A message refuses the reply even beside status 200.
    if (std::string message = ErrorMessage(); !message.empty()) return message;
    const std::string status = AsText(&statusCode_);
    // A missing or null status is no refusal. 204 passes the test below; 404 and the four-digit
    // 2000 do not.
    if (status.empty()) return {};
    // "200" or 200; anything but a success code inside the envelope is a refusal.
    if (status.size() == 3 && status[0] == '2' && std::isdigit(static_cast<unsigned char>(status[1])) &&
        std::isdigit(static_cast<unsigned char>(status[2])))
        return {};
    return "the reply's status is " + status;
}

std::string ReplyEnvelope::AsText(const Value* value) {
    if (!value) return {};
    switch (value->GetType()) {
        case Value::Type::Null: return {};
        case Value::Type::Boolean: return value->Bool() ? "true" : "false";
        case Value::Type::Integer:
        case Value::Type::Unsigned:
        case Value::Type::Float:
        case Value::Type::String: return value->Text();
        case Value::Type::Array:
        case Value::Type::Object: {
            platform::json::Writer w(platform::json::WriteMode::AllMembers);
            platform::json::WriteValue(*value, w);
            return w.Take();
        }
    }
    // Reached only by a type outside the cases above; the function still has to return something
    // there.
    return {};
}

}  // namespace ZAV::Integration
