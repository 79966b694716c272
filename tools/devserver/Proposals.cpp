/*
 * Answers requests about customers and proposals from the JSON collections that call.Collection
 * hands out by name. The helpers read members whatever their letter case, pick new ids and shape
 * stored records into the shorter ones that replies carry. Handlers refuse bad input by throwing
 * ApiError before they write anything, and those that write call call.Changed() after their last
 * write. A proposal refers to its customer, creator, store and products by id; these are looked up
 * when it is read, so a reply shows their present data.
 */
#include "tools/devserver/Proposals.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

namespace devserver {
namespace {

using json = nlohmann::json;

// Finds a member by a linear scan that ignores letter case, so "customerid" and "CustomerId" both
// serve. The result points into the object and lasts only while that object is unchanged; null
// means no such member, or that the value is no object at all.
const json* Member(const json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                // The casts keep bytes above 127 from reaching tolower as negative values, which
                // would be undefined.
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return &*it;
    }
    return nullptr;
}

// A missing member reads as empty text, so callers test for empty and cannot tell the two apart.
std::string Text(const json& object, std::string_view name) {
    const json* v = Member(object, name);
    return v ? AsText(*v) : std::string();
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The time is UTC but the text carries no zone mark, so readers have to know it. The result is 19
// characters long, well within the buffer.
std::string Now() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return text;
}

// One more than the highest numeric id, but at least floor: with floor 1001, ids 1003 and 1007
// give 1008, and an empty collection gives 1001. Ids are read as text first, so numbers and
// numeric strings both count.
long long NextId(const json& collection, long long floor) {
    long long next = floor;
    for (const auto& item : collection) {
        const std::string id = Text(item, "Id");
        char* end = nullptr;
        long long n = std::strtoll(id.c_str(), &end, 10);
        // An id such as "12a" leaves end short of the terminator and is passed over. The empty
        // test is needed because strtoll leaves end on the terminator for empty text too.
        if (!id.empty() && *end == '\0') next = std::max(next, n + 1);
    }
    return next;
}

// Joins the names with a blank only when both are there, so a lone name gets no stray blank.
std::string FullName(const json& person) {
    std::string first = Text(person, "FirstName"), last = Text(person, "LastName");
    if (first.empty()) return last;
    return last.empty() ? first : first + " " + last;
}

// Gives empty text when the call has no user, and otherwise the id as text however it is stored.
std::string UserId(const ApiCall& call) { return call.User() ? AsText(call.User()->value("Id", json())) : ""; }

// The id of "?id=": a whole number or a 400.
long long IdParam(const ApiCall& call) {
    auto id = call.Request().Param("id");
    char* end = nullptr;
    long long n = id && !id->empty() ? std::strtoll(id->c_str(), &end, 10) : 0;
    // The order of the tests matters: end is still null when the parameter is missing or empty, so
    // *end may be read only after those two. "12" passes, "12a" is refused.
    if (!id || id->empty() || *end != '\0') throw ApiError(400, "The id is missing or not a whole number.");
    return n;
}

// Turns a failed lookup into a 404, so callers can use the result without a test. It is a
// reference, not a copy: what is written through it changes the proposal itself.
json& OwnProposal(ApiCall& call, long long id) {
    json* proposal = FindById(call.Collection("Proposals"), std::to_string(id));
    if (!proposal) throw ApiError(404, "Proposal not found.");
    return *proposal;
}

// The Id goes out as text even where it is stored as a number, and members the customer lacks go
// out as empty text.
json ShortCustomer(const json& customer) {
    return {{"Id", AsText(customer.value("Id", json()))}, {"FirstName", Text(customer, "FirstName")},
            {"LastName", Text(customer, "LastName")},     {"Email", Text(customer, "Email")},
            {"Phone", Text(customer, "Phone")},           {"FullName", FullName(customer)}};
}

json ListEntry(ApiCall& call, const json& proposal) {
    json entry = json::object();
    // Members the proposal lacks are left out rather than sent as null; those found go out under
    // the spelling given here, whatever the stored one is.
    for (const char* key : {"Id", "Title", "CustomerId", "TotalPrice", "TotalSalesPrice", "OrderDate", "DueDate", "Code"})
        if (const json* v = Member(proposal, key)) entry[key] = *v;
    // Sent with a small first letter, unlike the stored "IsApproved", and as false when the
    // proposal has none.
    entry["isApproved"] = Member(proposal, "IsApproved") ? *Member(proposal, "IsApproved") : json(false);
    // A customer, creator or store that no longer exists leaves its member out of the entry; the
    // proposal is still listed.
    if (const json* customer = FindById(call.Collection("Customers"), Text(proposal, "CustomerId")))
        entry["Customer"] = ShortCustomer(*customer);
    // The creator's "Title" carries the e-mail address and "Name" the first name alone.
    if (const json* creator = FindById(call.Collection("Users"), Text(proposal, "CreatorId")))
        entry["Creator"] = {{"Id", AsText((*creator)["Id"])},
                            {"Title", Text(*creator, "Email")},
                            {"Name", Text(*creator, "FirstName")},
                            {"FullName", FullName(*creator)}};
    if (const json* store = FindById(call.Collection("Stores"), Text(proposal, "StoreId")))
        entry["Store"] = {{"Id", (*store)["Id"]}, {"Name", Text(*store, "StoreName")}};
    return entry;
}

// The product of a line as a short record, from the catalog's products.
json ShortProduct(ApiCall& call, const std::string& productId) {
    const json* product = FindById(call.Collection("Products"), productId);
    // An unknown product gives a JSON null, so the line it belongs to still goes out, with
    // "Product" set to null.
    if (!product) return nullptr;
    json p = {{"Id", (*product)["Id"]}};
    for (const char* key : {"Title", "Code", "Description", "Dimensions", "PreviewUrl"}) p[key] = Text(*product, key);
    return p;
}

}  // namespace

void RegisterProposalEndpoints(ApiRoutes& api) {
    // The customer with this e-mail (letter case aside); a null result when none.
    api.Get("/api/customer/FindByEmail", [](ApiCall& call) {
        // The address arrives in the parameter named "id".
        const std::string mail = Lower(call.Request().Param("id").value_or(""));
        if (mail.empty()) throw ApiError(400, "The e-mail address is missing.");
        for (const auto& customer : call.Collection("Customers"))
            if (Lower(Text(customer, "Email")) == mail) return Ok(customer);
        return Ok(nullptr);
    });

    // A new customer; an e-mail already in use is refused as the backend does.
    api.Post("/api/customer/add", [](ApiCall& call) {
        // The user is dereferenced without a null test, so this route must not be opened to
        // anonymous calls. The same holds for adding a proposal below.
        if (!IsStaff(*call.User())) throw ApiError(403, "Only staff may add customers.");
        json body = call.JsonBody();
        const std::string mail = Text(body, "Email");
        if (Text(body, "FirstName").empty() || mail.empty()) throw ApiError(400, "The name and e-mail are required.");
        auto& customers = call.Collection("Customers");
        // Compared in lower case on both sides, while the address is stored as it was typed.
        for (const auto& customer : customers)
            if (Lower(Text(customer, "Email")) == Lower(mail)) throw ApiError(400, "A customer has this e-mail.");
        // The id is stored as text here, whereas a proposal's id is stored as a number.
        json customer = {{"Id", std::to_string(NextId(customers, 1001))}, {"FirstName", Text(body, "FirstName")},
                         {"LastName", Text(body, "LastName")},            {"Corporate", false},
                         {"Email", mail},                                 {"Phone", Text(body, "Phone")},
                         {"PhoneMobile", Text(body, "PhoneMobile")},      {"Notes", ""},
                         {"Lang", Text(body, "Lang")}};
        customers.push_back(customer);
        call.Changed();
        return Ok(customer);
    });

    // A new proposal for an existing customer; an Id in the body is not honoured.
    api.Post("/api/Proposal/add", [](ApiCall& call) {
        json body = call.JsonBody();
        const std::string customerId = Text(body, "CustomerId");
        if (!FindById(call.Collection("Customers"), customerId)) throw ApiError(400, "The customer does not exist.");
        // The list must be there but may be empty, which makes a proposal without lines.
        const json* items = Member(body, "ProposalItems");
        if (!items || !items->is_array()) throw ApiError(400, "\"ProposalItems\" must be a list.");
        auto& proposals = call.Collection("Proposals");
        const long long id = NextId(proposals, 6001);
        json lines = json::array();
        long long order = 0;
        for (json item : *items) {
            // Line ids are built from the proposal's id: proposal 6001 gets 600101, 600102 and so
            // on. Up to 100 lines stay clear of the next proposal, whose first line is 600201. An
            // "Id" sent with the line is overwritten.
            item["Id"] = id * 100 + ++order;
            item["ProposalId"] = id;
            lines.push_back(item);
        }
        // Prices are taken as sent, or 0 when absent; they are not worked out from the lines. The
        // creator and store come from the logged-in user, with store 1 for a user who has none.
        json proposal = {{"Id", id},
                         {"Title", Text(body, "Title")},
                         {"CustomerId", customerId},
                         {"CreatorId", UserId(call)},
                         {"StoreId", call.User()->value("StoreId", json(1))},
                         {"TotalPrice", Member(body, "TotalPrice") ? *Member(body, "TotalPrice") : json(0)},
                         {"TotalSalesPrice", Member(body, "TotalSalesPrice") ? *Member(body, "TotalSalesPrice") : json(0)},
                         {"OrderDate", Now()},
                         {"CreateDate", Now()},
                         {"Code", "TK-" + std::to_string(id)},
                         {"IsApproved", false},
                         {"ProposalItems", lines}};
        proposals.push_back(proposal);
        call.Changed();
        return Ok(proposal);
    });

    // A missing id yields an empty list, not an error. The test for it also keeps proposals
    // without a customer from matching the empty text.
    api.Get("/api/Proposal/ProposalByCustomer", [](ApiCall& call) {
        const std::string id = call.Request().Param("id").value_or("");
        json list = json::array();
        for (const auto& proposal : call.Collection("Proposals"))
            if (!id.empty() && Text(proposal, "CustomerId") == id) list.push_back(ListEntry(call, proposal));
        return Ok(list);
    });

    // One proposal with its customer and its lines with their products.
    api.Get("/api/Proposal/get", [](ApiCall& call) {
        // Taken as a copy, so the products and customer joined in below go into the reply and
        // never into the stored proposal.
        json proposal = OwnProposal(call, IdParam(call));
        json details = proposal;
        json lines = json::array();
        if (const json* items = Member(proposal, "ProposalItems"); items && items->is_array())
            for (json item : *items) {
                // Looked up on each request, so the line shows the product as the catalog has it
                // now.
                item["Product"] = ShortProduct(call, Text(item, "ProductId"));
                lines.push_back(item);
            }
        // Set even when the proposal has no list of lines, so clients get an array either way.
        details["ProposalItems"] = lines;
        if (const json* customer = FindById(call.Collection("Customers"), Text(proposal, "CustomerId")))
            details["Customer"] = ShortCustomer(*customer);
        return Ok(details);
    });

    // The address of the proposal's PDF on this server, as the client reached it.
    api.Get("/api/proposal/GetProposalPDF", [](ApiCall& call) {
        const long long id = IdParam(call);
        // Called for its 404 alone; the proposal itself is not needed to build the address.
        OwnProposal(call, id);
        const std::string host = call.Request().Header("Host");
        return Ok("http://" + host + "/files/proposals/" + std::to_string(id) + ".pdf");
    });

    api.Get(
        "/files/proposals/*",
        [](ApiCall& call) {
            std::string name = PathTail(call.Request(), "/files/proposals/").value_or("");
            // Cuts the four characters of the ending: "6001.pdf" gives "6001". A name of four
            // characters or fewer gives an empty id.
            const std::string id = name.size() > 4 ? name.substr(0, name.size() - 4) : "";
            const json* proposal = FindById(call.Collection("Proposals"), id);
            if (!proposal || name.substr(name.size() - 4) != ".pdf") return Fail(404, "No such PDF.");
            Reply reply;
            // The document is put together on each request from the id and title, between a PDF
            // header and end mark; no file is read.
            reply.body = "%PDF-1.4\n% Teklif " + id + " " + Text(*proposal, "Title") + "\n%%EOF\n";
            reply.contentType = "application/pdf";
            return reply;
        },
        Access::Anonymous);

    // Mails the proposal to its customer; the sent mails are kept in "ProposalMails".
    api.Get("/api/Proposal/SendProposal", [](ApiCall& call) {
        const long long id = IdParam(call);
        json& proposal = OwnProposal(call, id);
        const json* customer = FindById(call.Collection("Customers"), Text(proposal, "CustomerId"));
        if (!customer || Text(*customer, "Email").empty()) throw ApiError(400, "The customer has no e-mail.");
        // Sending amounts to appending this record, so asking twice keeps two of them. The address
        // is copied, and a later change to the customer does not alter it.
        call.Collection("ProposalMails").push_back({{"ProposalId", id}, {"To", Text(*customer, "Email")}, {"SentAt", Now()}});
        call.Changed();
        return Ok(true);
    });
}

}  // namespace devserver
