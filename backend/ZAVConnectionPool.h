#pragma once
// The process-wide login state and the way every backend request is formed. Nothing
// here logs a request: headers carry the token and form bodies the password.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/WWWForm.h"
#include "platform/web/WebRequest.h"

namespace ZAV::Integration {

class ZAVConnectionPool {
public:
    // Empty before the first login and after ClearUser.
    static inline std::string AccessToken;
    static inline std::string UserID;
    static inline std::string UserAddressID;
    // The shared request form: absent until the first ClearForm, ConnectionForm or
    // GenerateJsonRequest of the process, never removed afterwards.
    static inline std::optional<platform::WWWForm> form;
    // The latest request GenerateJsonRequest started.
    static inline std::shared_ptr<platform::WebRequest> request;
    static inline std::string Email;
    static inline std::string FirstName;
    static inline std::string LastName;
    static inline std::string PhoneNumber;
    // The first role of the signed-in user; "User" marks an end-user account.
    static inline std::string UserType;
    static inline std::string Lang;
    // Every role of the signed-in user, in reply order.
    static inline std::vector<std::string> Roles;

    // Replaces the shared form with an empty one.
    static void ClearForm();
    // Replaces the shared form with the token-login fields, in this order: "Content-Type"
    // (a body field, not a header), "grant_type", "username", "password". Sends nothing.
    static void ConnectionForm(std::string_view username, std::string_view password);
    // Removes "Content-Type", "grant_type", "password" and "Method" from a header set
    // produced by the shared form and returns it. Header sets are made afresh on every
    // use, so neither the form nor any later request changes.
    static platform::WebHeaders ClearHeader();
    // Starts a POST of the UTF-8 JSON body to url, whatever Type says: Type ("POST",
    // "GET") is only sent in the header "Method". Once the shared form exists the request
    // also carries "Authorization" "Bearer " + AccessToken; before that the form is
    // created and the request goes without it. Stored in `request` and returned.
    static std::shared_ptr<platform::WebRequest> GenerateJsonRequest(std::string url, std::string_view jsonString,
                                                                     std::string_view Type);
    // The reply text of `request`; "" before any JSON request.
    static std::string GetData();

    // Empties the signed-in user's state: token, ids, type, roles, names, e-mail, phone,
    // language. Called at logout and at the start of every login, so that nothing of an
    // earlier user survives a login whose current-user request fails.
    static void ClearUser();

    // The token request of a login: ClearForm and ConnectionForm, then a POST of the
    // form's data to baseURL + "/token" with the form's headers and "Method" "POST".
    static std::shared_ptr<platform::WebRequest> RequestToken(std::string_view username, std::string_view password);
    // "access_token" of a token reply as plain text; nullopt when the reply is not a JSON
    // object holding a non-empty text there.
    static std::optional<std::string> ReadAccessToken(std::string_view replyText);

    // The headers of an authorised read: the shared form's header set with
    // "Authorization" "Bearer " + AccessToken, no "Method".
    static platform::WebHeaders AuthorisedHeaders();
    // An authorised read: GET of url with AuthorisedHeaders() and no body.
    static std::shared_ptr<platform::WebRequest> AuthorisedGet(std::string url);
};

}  // namespace ZAV::Integration
