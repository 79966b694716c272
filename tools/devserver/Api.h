#pragma once
// The devserver's endpoint registry: a handler gets the request as received, the
// signed-in user and the whole JSON state, and answers with a Reply (usually the
// backend's envelope).
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devserver {

using HeaderList = std::vector<std::pair<std::string, std::string>>;
using FieldList = std::vector<std::pair<std::string, std::string>>;

// Percent-decoding of one URL-encoded component; "+" is a blank when plusIsBlank.
std::string DecodeComponent(std::string_view text, bool plusIsBlank = true);
// "a=b&c=d" into decoded pairs, in order.
FieldList ParseUrlEncoded(std::string_view text);

// One request as the server received it.
struct HttpRequest {
    std::string method;
    std::string path;   // as sent, still percent-encoded
    std::string query;  // as sent, without the "?"
    HeaderList headers;
    std::string body;

    // Header value by name without regard to case; "" when missing.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
    // Decoded query parameter; the name matched without regard to case.
    std::optional<std::string> Param(std::string_view name) const;
    // The body's URL-encoded fields, decoded, in order.
    FieldList Form() const;
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    HeaderList headers;

    static Reply Json(int status, const nlohmann::json& value);
};

// Thrown by a handler: answered as an envelope with this status and message.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
    int Status() const { return status_; }

private:
    int status_;
};

// The backend's reply envelope.
nlohmann::json Envelope(nlohmann::json result, int status = 200, std::optional<std::string> errorMessage = {});
Reply Ok(nlohmann::json result);
Reply Fail(int status, const std::string& message);

// The decoded rest of the request's path after prefix (compared without regard to case;
// a trailing "/" dropped); nullopt when the path is not below it.
std::optional<std::string> PathTail(const HttpRequest& request, std::string_view prefix);

// A JSON value as text: a number in decimal, null as "".
std::string AsText(const nlohmann::json& value);
// The element of an array whose "Id" reads as the given text; nullptr when none.
nlohmann::json* FindById(nlohmann::json& collection, std::string_view id);
const nlohmann::json* FindById(const nlohmann::json& collection, std::string_view id);
// A user record as the backend shows it: everything but the stored password.
nlohmann::json PublicUser(const nlohmann::json& user);
// Staff accounts have a role other than "User".
bool IsStaff(const nlohmann::json& user);

class ApiCall {
public:
    ApiCall(const HttpRequest& request, const nlohmann::json* user, nlohmann::json& state)
        : request_(request), user_(user), state_(state) {}

    const HttpRequest& Request() const { return request_; }
    // The signed-in user (an element of the state's "Users"); null for anonymous calls.
    // It points into the state: a handler that changes "Users" must not use it afterwards.
    const nlohmann::json* User() const { return user_; }
    // The whole state; the server holds its lock while the handler runs.
    nlohmann::json& State() { return state_; }
    // A state collection such as "Customers" (created empty when missing).
    nlohmann::json& Collection(const std::string& name);
    // Marks the state changed: the server writes its data file before replying.
    void Changed() { changed_ = true; }
    bool WasChanged() const { return changed_; }
    // The body parsed as JSON; a 400 ApiError when it is not JSON.
    nlohmann::json JsonBody() const;

private:
    const HttpRequest& request_;
    const nlohmann::json* user_;
    nlohmann::json& state_;
    bool changed_ = false;
};

using ApiHandler = std::function<Reply(ApiCall&)>;

enum class Access {
    Bearer,     // a valid bearer token is required (401 otherwise)
    Anonymous,  // callable before a login
};

class ApiRoutes {
public:
    struct Route {
        ApiHandler handler;
        Access access = Access::Bearer;
    };

    // Paths match without regard to letter case and to a trailing "/", as the backend's do.
    // A path ending in "/*" takes every path below it that has no route of its own (an id
    // after the path: "/api/Projects/RemoveRoom/*"); the handler reads it with PathTail.
    ApiRoutes& Get(const std::string& path, ApiHandler handler, Access access = Access::Bearer);
    ApiRoutes& Post(const std::string& path, ApiHandler handler, Access access = Access::Bearer);
    ApiRoutes& Add(const std::string& method, const std::string& path, ApiHandler handler,
                   Access access = Access::Bearer);

    // The route for a decoded path; nullopt when none. pathKnown tells whether the path
    // has a route for another method.
    std::optional<Route> Find(const std::string& method, const std::string& path, bool* pathKnown = nullptr) const;

    static std::string NormalisePath(std::string_view path);

private:
    // The longest "/*" route above a path.
    std::optional<Route> FindPrefix(const std::string& method, const std::string& key, bool* pathKnown) const;

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Route> routes_;
};

}  // namespace devserver
