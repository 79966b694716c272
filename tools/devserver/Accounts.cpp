#include "tools/devserver/Accounts.h"

#include <algorithm>
#include <cctype>

namespace devserver {
namespace {

// Model binding on the backend ignores letter case in member names.
const nlohmann::json* Member(const nlohmann::json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return &*it;
    }
    return nullptr;
}

}  // namespace

void RegisterAccountEndpoints(ApiRoutes& api) {
    api.Get("/api/account/current", [](ApiCall& call) { return Ok(PublicUser(*call.User())); });

    // The end user's customer record has the user's id; staff may read any customer.
    api.Get("/api/customer/detail/", [](ApiCall& call) {
        auto id = call.Request().Param("Id");
        if (!id || id->empty()) throw ApiError(400, "The customer id is missing.");
        const auto& user = *call.User();
        if (!IsStaff(user) && *id != AsText(user.value("Id", nlohmann::json())))
            throw ApiError(403, "Access to this customer is denied.");
        auto* customer = FindById(call.Collection("Customers"), *id);
        if (!customer) throw ApiError(404, "Customer not found.");
        return Ok(*customer);
    });

    // Answers alike whether or not the address has an account, so it tells nobody which exist.
    api.Post(
        "/api/account/ForgotPassword",
        [](ApiCall& call) {
            auto body = call.JsonBody();
            const auto* email = Member(body, "Email");
            if (!email || !email->is_string() || email->get<std::string>().empty())
                throw ApiError(400, "The e-mail address is required.");
            return Ok(true);
        },
        Access::Anonymous);
}

}  // namespace devserver
