/*
 * Holds the login state in statics and forms requests from it. A login sends RequestToken, and the
 * caller passes the reply text to ReadAccessToken, which only returns the token: AccessToken
 * changes when the caller assigns it. Later requests read that static as they are formed, through
 * Bearer. The shared form outlives the login and serves as a source of headers. The statics have
 * no lock, so calls that touch them have to be made one at a time.
 */
#include "backend/ZAVConnectionPool.h"

#include "backend/ZAV_URL.h"
#include "platform/json/JsonValue.h"

namespace ZAV::Integration {

namespace {

constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

// Reads AccessToken at the moment of the call, so a request already formed keeps the token it was
// given.
std::string Bearer() { return "Bearer " + ZAVConnectionPool::AccessToken; }

}  // namespace

void ZAVConnectionPool::ClearForm() { form.emplace(); }

void ZAVConnectionPool::ConnectionForm(std::string_view username, std::string_view password) {
    platform::WWWForm f;
    f.AddField("Content-Type", kFormContentType);
    f.AddField("grant_type", "password");
    f.AddField("username", std::string(username));
    f.AddField("password", std::string(password));
    form = std::move(f);
}

platform::WebHeaders ZAVConnectionPool::ClearHeader() {
    if (!form) return {};
    platform::WebHeaders headers = form->Headers();
    // "Authorization" is not in this list because the form's own headers are not where it is set:
    // the request methods add it to their copies.
    for (const char* name : {"Content-Type", "grant_type", "password", "Method"}) headers.erase(name);
    return headers;
}

std::shared_ptr<platform::WebRequest> ZAVConnectionPool::GenerateJsonRequest(std::string url,
                                                                             std::string_view jsonString,
                                                                             std::string_view Type) {
    platform::WebHeaders headers;
    // The test is whether the form exists, not whether a token does. After ClearUser the form
    // remains, so this branch still runs and sends "Bearer " with nothing behind it.
    if (form) {
        headers = form->Headers();
        headers.erase("Content-Type");
        headers["Content-Type"] = "application/json";
        headers["Method"] = std::string(Type);
        headers["Authorization"] = Bearer();
    } else {
        form.emplace();
        headers["Content-Type"] = "application/json";
        headers["Method"] = std::string(Type);
    }
    // Overwrites the previous pointer, so GetData answers for the newest JSON request. A caller
    // with two requests under way must keep the returned pointers.
    request = platform::WebRequest::Post(std::move(url), std::string(jsonString), std::move(headers));
    return request;
}

std::string ZAVConnectionPool::GetData() { return request ? request->Text() : std::string(); }

void ZAVConnectionPool::ClearUser() {
    AccessToken.clear();
    UserID.clear();
    UserAddressID.clear();
    Email.clear();
    FirstName.clear();
    LastName.clear();
    PhoneNumber.clear();
    UserType.clear();
    Lang.clear();
    Roles.clear();
}

std::shared_ptr<platform::WebRequest> ZAVConnectionPool::RequestToken(std::string_view username,
                                                                      std::string_view password) {
    ClearForm();
    ConnectionForm(username, password);
    platform::WebHeaders headers = form->Headers();
    headers["Method"] = "POST";
    // Returned without being stored in `request`, so GetData never gives the token reply.
    return platform::WebRequest::Post(ZAV_URL::baseURL() + ZAV_URL::LOGIN, form->Data(), std::move(headers));
}

std::optional<std::string> ZAVConnectionPool::ReadAccessToken(std::string_view replyText) {
    try {
        platform::json::Value reply = platform::json::Parse(replyText);
        const platform::json::Value* token = reply.Find("access_token");
        // The null test must come first, since the later ones dereference token. A reply of
        // {"access_token": 5} fails on type, and {"access_token": ""} on emptiness.
        if (!token || token->GetType() != platform::json::Value::Type::String || token->Text().empty())
            return std::nullopt;
        // Copies the text out, because token points into reply, which ends with this block.
        return token->Text();
    } catch (const platform::json::JsonError&) {
        return std::nullopt;
    }
}

platform::WebHeaders ZAVConnectionPool::AuthorisedHeaders() {
    // Every form without files gives the same header set, so one made here matches the
    // shared form's when no login has made it yet.
    platform::WebHeaders headers = form ? form->Headers() : platform::WWWForm().Headers();
    headers["Authorization"] = Bearer();
    return headers;
}

std::shared_ptr<platform::WebRequest> ZAVConnectionPool::AuthorisedGet(std::string url) {
    return platform::WebRequest::Get(std::move(url), AuthorisedHeaders());
}

}  // namespace ZAV::Integration
