#include "tools/devserver/Api.h"

#include <algorithm>
#include <cctype>

namespace devserver {
namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The size check must come first: std::equal reads as many characters of b as a has.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Lower(x) == Lower(y);
           });
}

// Returns -1 for anything but a hex digit, so callers test the result before calculating with it.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string DecodeComponent(std::string_view text, bool plusIsBlank) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+' && plusIsBlank) {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter "A".
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            // A broken escape such as "%4" at the end or "%zz" is kept as it stands.
            out += c;
        }
    }
    return out;
}

// Splits before decoding, so an encoded "%26" or "%3D" stays part of its name or value. Empty
// pairs are skipped, duplicates are kept, and "a" without "=" gets the value "".
FieldList ParseUrlEncoded(std::string_view text) {
    FieldList fields;
    while (!text.empty()) {
        auto amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        // Without the npos case, amp + 1 would wrap to 0 and the loop would never end.
        text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
        if (pair.empty()) continue;
        // Only the first "=" separates: "a=b=c" is "a" with "b=c".
        auto eq = pair.find('=');
        if (eq == std::string_view::npos)
            fields.emplace_back(DecodeComponent(pair), "");
        else
            fields.emplace_back(DecodeComponent(pair.substr(0, eq)), DecodeComponent(pair.substr(eq + 1)));
    }
    return fields;
}

// The first match wins. A header sent empty also gives ""; HasHeader tells the two apart.
std::string HttpRequest::Header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (EqualsNoCase(n, name)) return v;
    return {};
}

bool HttpRequest::HasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return EqualsNoCase(h.first, name); });
}

// Parses the query anew on each call and returns the first match. A parameter without a value
// gives "", not nullopt.
std::optional<std::string> HttpRequest::Param(std::string_view name) const {
    for (const auto& [n, v] : ParseUrlEncoded(query))
        if (EqualsNoCase(n, name)) return v;
    return std::nullopt;
}

FieldList HttpRequest::Form() const { return ParseUrlEncoded(body); }

// dump throws when a string in the value is not valid UTF-8.
Reply Reply::Json(int status, const nlohmann::json& value) {
    Reply r;
    r.status = status;
    r.body = value.dump();
    return r;
}

nlohmann::json Envelope(nlohmann::json result, int status, std::optional<std::string> errorMessage) {
    return {{"Version", "1.0"},
            {"StatusCode", std::to_string(status)},
            {"ErrorMessage", errorMessage ? nlohmann::json(*errorMessage) : nlohmann::json(nullptr)},
            {"Result", std::move(result)}};
}

Reply Ok(nlohmann::json result) { return Reply::Json(200, Envelope(std::move(result))); }

Reply Fail(int status, const std::string& message) {
    return Reply::Json(status, Envelope(nullptr, status, message));
}

// Strings are taken out directly because dump would put quotes round them.
std::string AsText(const nlohmann::json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

// Comparing as text lets "11" find an Id stored as 11 or as "11". The pointer goes stale once the
// array grows or loses elements.
nlohmann::json* FindById(nlohmann::json& collection, std::string_view id) {
    if (!collection.is_array()) return nullptr;
    for (auto& item : collection)
        if (item.is_object() && item.contains("Id") && AsText(item["Id"]) == id) return &item;
    return nullptr;
}

// The cast keeps the promise of const: the other overload checks contains before operator[], so it
// never inserts a key.
const nlohmann::json* FindById(const nlohmann::json& collection, std::string_view id) {
    return FindById(const_cast<nlohmann::json&>(collection), id);
}

// Works on a copy, so the record in the state keeps its hash.
nlohmann::json PublicUser(const nlohmann::json& user) {
    nlohmann::json out = user;
    out.erase("PasswordHash");
    return out;
}

// One role other than "User" is enough, even beside "User". Missing or empty roles mean not staff.
bool IsStaff(const nlohmann::json& user) {
    auto roles = user.find("Roles");
    if (roles == user.end() || !roles->is_array()) return false;
    return std::any_of(roles->begin(), roles->end(), [](const nlohmann::json& r) { return AsText(r) != "User"; });
}

// A value under this name that is not an array is replaced by an empty one. This does not mark the
// state as changed.
nlohmann::json& ApiCall::Collection(const std::string& name) {
    auto& c = state_[name];
    if (!c.is_array()) c = nlohmann::json::array();
    return c;
}

// An empty body is refused too, but any valid JSON passes, even a bare number, so handlers must
// check the type.
nlohmann::json ApiCall::JsonBody() const {
    auto parsed = nlohmann::json::parse(request_.body, nullptr, false);
    if (parsed.is_discarded()) throw ApiError(400, "The request body is not valid JSON.");
    return parsed;
}

// "/api/Task/" becomes "/api/task"; a lone "/" stays.
std::string ApiRoutes::NormalisePath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) out += Lower(c);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

ApiRoutes& ApiRoutes::Get(const std::string& path, ApiHandler handler, Access access) {
    return Add("GET", path, std::move(handler), access);
}

ApiRoutes& ApiRoutes::Post(const std::string& path, ApiHandler handler, Access access) {
    return Add("POST", path, std::move(handler), access);
}

// Adding the same method and path again replaces the earlier route.
ApiRoutes& ApiRoutes::Add(const std::string& method, const std::string& path, ApiHandler handler, Access access) {
    std::lock_guard lock(mutex_);
    routes_[{method, NormalisePath(path)}] = Route{std::move(handler), access};
    return *this;
}

// Returns a copy of the route, so the handler can run after the lock is released.
std::optional<ApiRoutes::Route> ApiRoutes::Find(const std::string& method, const std::string& path,
                                                bool* pathKnown) const {
    std::string key = NormalisePath(path);
    std::lock_guard lock(mutex_);
    // HEAD is answered like GET.
    auto it = routes_.find({method == "HEAD" ? "GET" : method, key});
    if (pathKnown) {
        *pathKnown = std::any_of(routes_.begin(), routes_.end(), [&](const auto& r) { return r.first.second == key; });
    }
    // Also reached when the exact path exists only for another method. The lock is still held, so
    // FindPrefix must not take it again.
    if (it == routes_.end()) return FindPrefix(method == "HEAD" ? "GET" : method, key, pathKnown);
    return it->second;
}

std::optional<ApiRoutes::Route> ApiRoutes::FindPrefix(const std::string& method, const std::string& key,
                                                      bool* pathKnown) const {
    std::optional<Route> best;
    std::size_t bestLength = 0;
    for (const auto& [route, value] : routes_) {
        const std::string& pattern = route.second;
        // The size test keeps size() - 2 from wrapping below zero.
        if (pattern.size() < 2 || pattern.compare(pattern.size() - 2, 2, "/*") != 0) continue;
        std::string_view below(pattern.data(), pattern.size() - 1);
        if (key.size() <= below.size() || key.compare(0, below.size(), below) != 0) continue;
        // Set before the method is compared, so a path that matches under another method still
        // counts as known.
        if (pathKnown && !*pathKnown) *pathKnown = true;
        if (route.first == method && below.size() > bestLength) {
            best = value;
            bestLength = below.size();
        }
    }
    return best;
}

// Keeps the tail's letter case and any "+", unlike the normalised route key. For prefix
// "/api/employee/Search/", a path ending in "Search/%C3%96dd" gives "Ödd". With nothing after that
// prefix the trimmed path is shorter than it, giving nullopt.
std::optional<std::string> PathTail(const HttpRequest& request, std::string_view prefix) {
    std::string path = DecodeComponent(request.path, false);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::string wanted(prefix);
    if (path.size() < wanted.size() || !EqualsNoCase(std::string_view(path).substr(0, wanted.size()), wanted))
        return std::nullopt;
    return path.substr(wanted.size());
}

}  // namespace devserver
