/*
 * Lets a visitor without a login pick a location and open an account. The location lists narrow
 * from country to city to county, each filtered by the id at the end of the path. Creating an
 * account checks the form, then adds a user and a customer under one shared id, and reports the
 * change once both are in place.
 */
#include "tools/devserver/SignUp.h"

#include <algorithm>
#include <cctype>

#include "tools/devserver/Passwords.h"

namespace devserver {
namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The elements of a collection whose member `key` reads as the id after prefix.
Reply Below(ApiCall& call, const char* collection, const char* key, std::string_view prefix) {
    // An empty or missing id is a 400, but an id that matches nothing gives an empty list.
    auto id = PathTail(call.Request(), prefix);
    if (!id || id->empty()) throw ApiError(400, "The id is missing.");
    nlohmann::json out = nlohmann::json::array();
    for (const auto& item : call.Collection(collection))
        if (AsText(item.value(key, nlohmann::json())) == *id) out.push_back(item);
    return Ok(out);
}

// The name must match exactly, letter case included, and the first field of that name wins. A
// missing field reads as empty.
std::string Field(const FieldList& fields, std::string_view name) {
    for (const auto& [key, value] : fields)
        if (key == name) return value;
    return {};
}

std::string NextUserId(const nlohmann::json& users) {
    long long highest = 0;
    for (const auto& user : users) {
        const std::string id = AsText(user.value("Id", nlohmann::json()));
        // Only ids made of digits count: "3", "12" and "admin" give "13", and no users at all give
        // "1". The empty test is needed because all_of holds for empty text, on which stoll would
        // throw. At most 17 digits are let through, which always fit a long long.
        if (!id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); }) &&
            id.size() < 18)
            highest = std::max(highest, std::stoll(id));
    }
    return std::to_string(highest + 1);
}

}  // namespace

void RegisterSignUpEndpoints(ApiRoutes& api) {
    api.Get("/api/common/Countries", [](ApiCall& call) { return Ok(call.Collection("Countries")); }, Access::Anonymous);
    api.Get(
        "/api/common/Cities/*", [](ApiCall& call) { return Below(call, "Cities", "CountryId", "/api/common/Cities/"); },
        Access::Anonymous);
    api.Get(
        "/api/common/Counties/*",
        [](ApiCall& call) { return Below(call, "Counties", "CityId", "/api/common/Counties/"); }, Access::Anonymous);

    // The account of an end user with a customer record of its own; an address that has an
    // account already is refused with 406, as the backend does.
    api.Post(
        "/api/Account/createuser",
        [](ApiCall& call) {
            // The data comes as form fields, not as JSON like the other posts.
            const FieldList fields = call.Request().Form();
            const std::string email = Field(fields, "Email");
            const std::string password = Field(fields, "password");
            if (email.empty() || email.find('@') == std::string::npos)
                throw ApiError(400, "Kayıt yapılamadı: Geçerli bir e-posta adresi gerekli.");
            if (password.size() < 6) throw ApiError(400, "Kayıt yapılamadı: Şifre en az 6 karakter olmalı.");
            auto& users = call.Collection("Users");
            // Both members are searched, since an account's user name may differ from its e-mail.
            // Letter case is ignored.
            for (const auto& user : users)
                if (Lower(user.value("Email", "")) == Lower(email) || Lower(user.value("UserName", "")) == Lower(email))
                    throw ApiError(406, "Kayıt yapılamadı: Bu e-posta adresi ile kayıtlı bir hesap var.");
            // Taken before the user is added, and used for the customer as well.
            const std::string id = NextUserId(users);
            const std::string first = Field(fields, "FirstName");
            // The odd spelling is the field's name on the wire; Field would not find it under
            // another.
            const std::string last = Field(fields, "LastNAME");
            // The password is kept only as the result of HashPassword. The role is fixed here and
            // not read from the form.
            users.push_back({{"Id", id},
                             {"UserName", email},
                             {"Email", email},
                             {"FirstName", first},
                             {"LastName", last},
                             {"PhoneNumber", Field(fields, "PhoneNumber")},
                             {"Roles", nlohmann::json::array({"User"})},
                             {"PasswordHash", HashPassword(password)}});
            // Sharing the user's id is what links this record to the account.
            call.Collection("Customers")
                .push_back({{"Id", id},
                            {"FirstName", first},
                            {"LastName", last},
                            {"Corporate", false},
                            {"Email", email},
                            {"Lang", Field(fields, "Lang")}});
            call.Changed();
            return Ok(id);
        },
        Access::Anonymous);
}

}  // namespace devserver
