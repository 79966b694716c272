/*
 * Registers the HTTP routes that list, create, change and delete projects, rooms and designs, with
 * their addresses, walls and pictures, kept as JSON in the collections an ApiCall hands out. A
 * changing handler typically finds its target through OwnProject, FindRoom or FindDesign, which
 * apply Sees to the signed-in user, edits the stored JSON in place, calls Changed and answers with
 * the result. Rooms sit inside projects and designs inside rooms, so their new ids come from
 * scanning the whole Projects collection. RegisterProjectEndpoints also adds the design-saving
 * routes; RegisterRoomSaveEndpoints needs its own call.
 */
#include "tools/devserver/Projects.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

namespace devserver {
namespace {

using json = nlohmann::json;

// Model binding on the backend ignores letter case in member names.
const json* Member(const json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        // The lengths are compared first because std::equal walks name for as many characters as
        // key has. The casts matter too: tolower is undefined for negative char values, which
        // non-ASCII keys produce where char is signed.
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return &*it;
    }
    return nullptr;
}

std::string TextMember(const json& object, std::string_view name) {
    const json* v = Member(object, name);
    return v ? AsText(*v) : std::string();
}

// A whole number member, as a number or as numeric text; nullopt otherwise.
std::optional<long long> NumberMember(const json& object, std::string_view name) {
    const json* v = Member(object, name);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<long long>();
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        if (s.empty()) return std::nullopt;
        char* end = nullptr;
        // strtoll stops at the first character it cannot use, so the text counts only if that is
        // the terminator: "12" gives 12, "12x" gives nullopt.
        long long n = std::strtoll(s.c_str(), &end, 10);
        if (*end == '\0') return n;
    }
    return std::nullopt;
}

long long RequiredNumber(const json& object, std::string_view name) {
    auto n = NumberMember(object, name);
    if (!n) throw ApiError(400, "\"" + std::string(name) + "\" must be a whole number.");
    return *n;
}

// UTC with no zone suffix, in a fixed width of 19 characters that sorts as text in time order.
// gmtime_r fills the caller's own struct instead of a shared static one.
std::string Now() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return text;
}

std::string UserId(const ApiCall& call) {
    const json* user = call.User();
    return user ? AsText(user->value("Id", json())) : std::string();
}

// Staff see the projects they made or sell; an end user those of their customer record.
bool Sees(const ApiCall& call, const json& project) {
    const json* user = call.User();
    if (!user) return false;
    // Ids are compared as text, so an id stored as a number in one collection still matches the
    // same id kept as text in another.
    const std::string id = AsText(user->value("Id", json()));
    if (IsStaff(*user)) return TextMember(project, "CreatorId") == id || TextMember(project, "SalesRepId") == id;
    return TextMember(project, "CustomerId") == id;
}

// One above the highest numeric Id found, or floor if that is larger: with floor 3001 an empty
// list gives 3001, and Ids 3001 and 3005 give 3006. Ids held as numeric text count too, which the
// customers need. Removing the item with the highest Id frees its number for the next one.
long long NextId(const json& collection, long long floor = 1) {
    long long next = floor;
    if (collection.is_array())
        for (const auto& item : collection)
            if (auto id = NumberMember(item, "Id")) next = std::max(next, *id + 1);
    return next;
}

// Gives a reference into the stored project and repairs it on the way: operator[] adds a missing
// member as null, and anything but an array becomes an empty one. Callers can loop or push_back
// without a check, but a mere read may change the JSON.
json& Rooms(json& project) {
    json& rooms = project["CustomerRooms"];
    if (!rooms.is_array()) rooms = json::array();
    return rooms;
}

json& Designs(json& room) {
    json& designs = room["RoomDesigns"];
    if (!designs.is_array()) designs = json::array();
    return designs;
}

// Room ids are counted across all projects, not just within one, because FindRoom looks a room up
// by its id alone. NextDesignId does the same for designs.
long long NextRoomId(json& projects) {
    long long next = 1;
    for (auto& project : projects) next = std::max(next, NextId(Rooms(project)));
    return next;
}

long long NextDesignId(json& projects) {
    long long next = 1;
    for (auto& project : projects)
        for (auto& room : Rooms(project)) next = std::max(next, NextId(Designs(room)));
    return next;
}

// The project the signed-in user may work on; 404 for any other.
json& OwnProject(ApiCall& call, long long id) {
    // A project that exists but is not visible gets the same 404 as one that does not, so the
    // answer does not reveal which ids are in use. The reference returned points into the
    // collection and must not be used after projects are added or erased.
    json* project = FindById(call.Collection("Projects"), std::to_string(id));
    if (!project || !Sees(call, *project)) throw ApiError(404, "Project not found.");
    return *project;
}

std::string FullName(const json& person) {
    std::string first = TextMember(person, "FirstName"), last = TextMember(person, "LastName");
    if (first.empty()) return last;
    return last.empty() ? first : first + " " + last;
}

// Copies the listed members under the spelling given here, whatever case they were stored in; an
// absent member stays absent instead of turning null. The owner and customer fields are looked up
// afresh on each call, so a renamed customer shows at once. A failed lookup leaves empty strings.
json Summary(ApiCall& call, const json& project) {
    json summary = json::object();
    for (const char* key : {"Id", "ProjectCode", "ProjectName", "ProjectStatusId", "StoreId", "ProjectDescription",
                            "CustomerAddressId", "CreateDate", "CreatorId", "ModifyNr", "ModifyDate", "ModifierId",
                            "CustomerId", "SalesRepId"})
        if (const json* v = Member(project, key)) summary[key] = *v;
    summary["ObjState"] = 0;
    const json* creator = FindById(call.Collection("Users"), TextMember(project, "CreatorId"));
    summary["ProjectOwner"] = creator ? FullName(*creator) : "";
    summary["ProjectOwnerType"] = creator && !IsStaff(*creator) ? 1 : 0;
    const json* customer = FindById(call.Collection("Customers"), TextMember(project, "CustomerId"));
    summary["CustomerName"] = customer ? FullName(*customer) : "";
    summary["CustomerPhone"] = customer ? TextMember(*customer, "Phone") : "";
    summary["CustomerMail"] = customer ? TextMember(*customer, "Email") : "";
    return summary;
}

// Joins a proposal with the people and store it refers to. Customer, Creator and Store appear just
// when their record is found, while isApproved is present either way, false by default.
json ProposalEntry(ApiCall& call, const json& proposal) {
    json entry = json::object();
    for (const char* key : {"Id", "Title", "CustomerId", "TotalPrice", "TotalSalesPrice", "OrderDate", "DueDate", "Code"})
        if (const json* v = Member(proposal, key)) entry[key] = *v;
    entry["isApproved"] = Member(proposal, "IsApproved") ? *Member(proposal, "IsApproved") : json(false);
    if (const json* customer = FindById(call.Collection("Customers"), TextMember(proposal, "CustomerId")))
        entry["Customer"] = {{"Id", AsText((*customer)["Id"])},
                             {"FirstName", TextMember(*customer, "FirstName")},
                             {"LastName", TextMember(*customer, "LastName")},
                             {"Email", TextMember(*customer, "Email")},
                             {"Phone", TextMember(*customer, "Phone")},
                             {"FullName", FullName(*customer)}};
    if (const json* creator = FindById(call.Collection("Users"), TextMember(proposal, "CreatorId")))
        entry["Creator"] = {{"Id", AsText((*creator)["Id"])},
                            {"Title", TextMember(*creator, "Email")},
                            {"Name", TextMember(*creator, "FirstName")},
                            {"FullName", FullName(*creator)}};
    if (const json* store = FindById(call.Collection("Stores"), TextMember(proposal, "StoreId")))
        entry["Store"] = {{"Id", (*store)["Id"]},
                          {"Title", TextMember(*store, "StoreName")},
                          {"Name", TextMember(*store, "StoreName")},
                          {"FullName", TextMember(*store, "StoreName")}};
    return entry;
}

// Appends the project and returns a copy, so later edits to the result do not reach the
// collection. Callers check the name first and call Changed afterwards. User() is dereferenced
// here, so there must be a signed-in user. The first project gets id 3001 and code "P-3001".
json NewProject(ApiCall& call, const std::string& name, const std::string& description, const std::string& customerId,
                long long addressId) {
    auto& projects = call.Collection("Projects");
    const long long id = NextId(projects, 3001);
    json project = {{"Id", id},
                    {"ProjectCode", "P-" + std::to_string(id)},
                    {"ProjectName", name},
                    {"ProjectStatusId", 1},
                    {"ProjectDescription", description},
                    {"CustomerAddressId", addressId},
                    {"CustomerId", customerId},
                    {"CreatorId", UserId(call)},
                    {"SalesRepId", IsStaff(*call.User()) ? json(UserId(call)) : json(nullptr)},
                    {"CreateDate", Now()},
                    {"CustomerRooms", json::array()}};
    projects.push_back(project);
    return project;
}

// Address ids start at 501. Members missing from body become empty text or 0, so the stored
// address has the same members whatever was sent. As with NewProject, calling Changed is left to
// the handler.
json NewAddress(ApiCall& call, const json& body, const std::string& customerId) {
    auto& addresses = call.Collection("CustomerAddresses");
    json address = {{"Id", NextId(addresses, 501)},
                    {"CustomerId", customerId},
                    {"AddressTitle", TextMember(body, "AddressTitle")},
                    {"Address1", TextMember(body, "Address1")},
                    {"Address2", TextMember(body, "Address2")},
                    {"CityId", NumberMember(body, "CityId").value_or(0)},
                    {"CityCountyId", NumberMember(body, "CityCountyId").value_or(0)},
                    {"Phone", TextMember(body, "Phone")},
                    {"Notes", TextMember(body, "Notes")}};
    // A numeric CustomerId in body wins over the parameter and is stored as a number, not as text.
    // AddQuick sends no such member, so there the parameter stands.
    if (auto n = NumberMember(body, "CustomerId")) address["CustomerId"] = *n;
    addresses.push_back(address);
    return address;
}

// The room of a project by id, with its project.
std::pair<json*, json*> FindRoom(ApiCall& call, long long roomId) {
    // Both pointers are set or both are null, so callers test room alone. A room the user may not
    // see looks the same as a missing one. The pointers lead into the stored arrays and must not
    // be used after those arrays grow or shrink.
    for (auto& project : call.Collection("Projects"))
        for (auto& room : Rooms(project))
            if (NumberMember(room, "Id") == roomId && Sees(call, project)) return {&project, &room};
    return {nullptr, nullptr};
}

long long TailId(const HttpRequest& request, std::string_view prefix) {
    auto tail = PathTail(request, prefix);
    // end is set just when there is text to parse; the test below checks for missing or empty text
    // first, so it never dereferences the null pointer. A tail of "12" gives 12, while "12x" and
    // an empty tail give 400.
    char* end = nullptr;
    long long id = tail && !tail->empty() ? std::strtoll(tail->c_str(), &end, 10) : 0;
    if (!tail || tail->empty() || *end != '\0') throw ApiError(400, "The id is missing or not a whole number.");
    return id;
}


// ---- Saving a design and copying a room ----

long long NextProductLineId(json& projects) {
    // Spans all designs of all projects, so a new line id clashes with no stored one. A line
    // without a usable id counts as 0 and does not raise the result.
    long long next = 1;
    for (auto& project : projects)
        for (auto& room : Rooms(project))
            for (auto& design : Designs(room))
                if (design["CustomerRoomProducts"].is_array())
                    for (auto& line : design["CustomerRoomProducts"])
                        next = std::max(next, NumberMember(line, "Id").value_or(0) + 1);
    return next;
}

void RegisterDesignSaveEndpoints(ApiRoutes& api) {
    // The design's product list becomes the list sent: a product left out is gone. New
    // lines (no id) get one. The design's pictures travel apart and are kept.
    api.Post("/api/Projects/UpdateRoomDesign", [](ApiCall& call) {
        json body = call.JsonBody();
        auto [project, room] = FindRoom(call, RequiredNumber(body, "CustomerRoomId"));
        if (!room) throw ApiError(404, "Room not found.");
        const long long id = RequiredNumber(body, "Id");
        json* design = nullptr;
        for (auto& d : Designs(*room))
            if (NumberMember(d, "Id") == id) design = &d;
        if (!design) throw ApiError(404, "Design not found.");
        const json* lines = Member(body, "CustomerRoomProducts");
        if (lines && !lines->is_array() && !lines->is_null()) throw ApiError(400, "\"CustomerRoomProducts\" must be a list.");
        // New ids start above every stored line, so with 7 as the highest id two new lines get 8
        // and 9. The new list is built apart in saved, and a bad line throws before the stored
        // list is replaced.
        long long next = NextProductLineId(call.Collection("Projects"));
        json saved = json::array();
        // A list that is missing or null leaves saved empty and so clears the design's products.
        if (lines && lines->is_array())
            for (const auto& line : *lines) {
                if (!line.is_object()) throw ApiError(400, "A product line must be an object.");
                json copy = line;
                copy.erase("RespondJson");
                if (NumberMember(copy, "Id").value_or(0) <= 0) copy["Id"] = next++;
                copy["RoomDesignId"] = id;
                saved.push_back(std::move(copy));
            }
        (*design)["CustomerRoomProducts"] = std::move(saved);
        // Members that were not sent keep their stored value; one sent as null overwrites it.
        for (const char* key : {"Title", "Description", "Notes", "FloorTextureCode", "CeilingTextureCode"})
            if (const json* v = Member(body, key)) (*design)[key] = *v;
        (*design)["ModifyNr"] = NumberMember(*design, "ModifyNr").value_or(0) + 1;
        (*design)["ModifyDate"] = Now();
        (*design)["ModifierId"] = UserId(call);
        call.Changed();
        return Ok(*design);
    });

    // A new room of the same project with the room's walls and designs, under the new name.
    api.Post("/api/Projects/CopyRoom", [](ApiCall& call) {
        json body = call.JsonBody();
        json& project = OwnProject(call, RequiredNumber(body, "ProjectId"));
        const long long roomId = RequiredNumber(body, "RoomId");
        json* source = nullptr;
        for (auto& room : Rooms(project))
            if (NumberMember(room, "Id") == roomId) source = &room;
        if (!source) throw ApiError(404, "Room not found.");
        // Works on a copy: the original must stay as it is, and source may dangle once push_back
        // below moves the array.
        json room = *source;
        room["Id"] = NextRoomId(call.Collection("Projects"));
        room["Description"] = TextMember(body, "description");
        room["CreateDate"] = Now();
        room["CreatorId"] = UserId(call);
        // Taken before the copy joins the project, then counted up here: if the highest design id
        // is 9, a room with two designs gets 10 and 11. The parent ids in walls, designs and lines
        // are rewritten as well, or the copies would still point at the source room and its
        // designs.
        long long designId = NextDesignId(call.Collection("Projects"));
        long long lineId = NextProductLineId(call.Collection("Projects"));
        for (auto& wall : room["CustomerRoomWalls"]) wall["CustomerRoomId"] = room["Id"];
        for (auto& design : Designs(room)) {
            design["Id"] = designId++;
            design["CustomerRoomId"] = room["Id"];
            if (design["CustomerRoomProducts"].is_array())
                for (auto& line : design["CustomerRoomProducts"]) {
                    line["Id"] = lineId++;
                    line["RoomDesignId"] = design["Id"];
                }
        }
        Rooms(project).push_back(room);
        call.Changed();
        return Ok(project);
    });
}

}  // namespace

void RegisterProjectEndpoints(ApiRoutes& api) {
    api.Get("/api/Projects/ListSummary", [](ApiCall& call) {
        json list = json::array();
        for (const auto& project : call.Collection("Projects"))
            if (Sees(call, project)) list.push_back(Summary(call, project));
        return Ok(list);
    });

    api.Get("/api/Projects/list", [](ApiCall& call) {
        json list = json::array();
        for (const auto& project : call.Collection("Projects"))
            if (Sees(call, project)) list.push_back(project);
        return Ok(list);
    });

    api.Get("/api/Projects/Detail/Id", [](ApiCall& call) {
        auto id = call.Request().Param("Id");
        char* end = nullptr;
        long long n = id && !id->empty() ? std::strtoll(id->c_str(), &end, 10) : 0;
        if (!id || id->empty() || *end != '\0') throw ApiError(400, "The project id is missing.");
        return Ok(OwnProject(call, n));
    });

    api.Get("/api/customer/AdressDetail/*", [](ApiCall& call) {
        const long long id = TailId(call.Request(), "/api/customer/AdressDetail/");
        json* address = FindById(call.Collection("CustomerAddresses"), std::to_string(id));
        if (!address) throw ApiError(404, "Address not found.");
        const json* user = call.User();
        // Staff may read any address; an end user must own it through the customer id. Unlike
        // OwnProject, an address that exists but belongs to someone else answers 403, not 404.
        if (!IsStaff(*user) && TextMember(*address, "CustomerId") != AsText(user->value("Id", json())))
            throw ApiError(403, "Access to this address is denied.");
        return Ok(*address);
    });

    api.Get("/api/customer/list", [](ApiCall& call) {
        if (!IsStaff(*call.User())) throw ApiError(403, "Only staff may list customers.");
        return Ok(call.Collection("Customers"));
    });

    // A new customer with an address and a project in one step; an end user's project is
    // their own, on their own customer record.
    api.Post("/api/Projects/AddQuick", [](ApiCall& call) {
        json body = call.JsonBody();
        const std::string customerName = TextMember(body, "CustomerName");
        const std::string projectName = TextMember(body, "ProjectName");
        // The input checks run before the first insert, so a request they reject leaves no
        // customer or address behind.
        if (projectName.empty()) throw ApiError(400, "The project name is required.");
        std::string customerId;
        if (IsStaff(*call.User())) {
            if (customerName.empty()) throw ApiError(400, "The customer name is required.");
            auto& customers = call.Collection("Customers");
            customerId = std::to_string(NextId(customers, 1001));
            // Splits at the last blank: "A B C" gives first name "A B" and last name "C"; a single
            // word becomes the first name with an empty last name.
            auto blank = customerName.rfind(' ');
            customers.push_back({{"Id", customerId},
                                 {"FirstName", blank == std::string::npos ? customerName : customerName.substr(0, blank)},
                                 {"LastName", blank == std::string::npos ? "" : customerName.substr(blank + 1)},
                                 {"Email", TextMember(body, "CustomerMail")},
                                 {"Phone", TextMember(body, "CustomerPhone")}});
        } else {
            customerId = UserId(call);
        }
        // The ids fix the order: the address needs the customer's id and the project needs both.
        json address = NewAddress(call,
                                  {{"AddressTitle", "Ev"},
                                   {"Address1", TextMember(body, "Address")},
                                   {"Phone", TextMember(body, "CustomerPhone")},
                                   {"Notes", TextMember(body, "CustomerMail")}},
                                  customerId);
        json project = NewProject(call, projectName, "", customerId, address["Id"].get<long long>());
        call.Changed();
        return Ok(project);
    });

    api.Post("/api/customer/AddAddress", [](ApiCall& call) {
        json body = call.JsonBody();
        if (TextMember(body, "Address1").empty()) throw ApiError(400, "The address is required.");
        json address = NewAddress(call, body, TextMember(body, "CustomerId"));
        call.Changed();
        return Ok(address);
    });

    // A project on an existing address of its customer.
    api.Post("/api/Projects/Add", [](ApiCall& call) {
        json body = call.JsonBody();
        const long long addressId = RequiredNumber(body, "CustomerAddressId");
        const json* address = FindById(call.Collection("CustomerAddresses"), std::to_string(addressId));
        if (!address) throw ApiError(400, "The customer address does not exist.");
        const std::string name = TextMember(body, "ProjectName");
        if (name.empty()) throw ApiError(400, "The project name is required.");
        json project = NewProject(call, name, TextMember(body, "ProjectDescription"), TextMember(body, "CustomerId"),
                                  addressId);
        call.Changed();
        return Ok(project);
    });

    api.Post("/api/Projects/AddRoom", [](ApiCall& call) {
        json body = call.JsonBody();
        json& project = OwnProject(call, RequiredNumber(body, "ProjectId"));
        // A missing or unreadable type becomes 0 and fails the same range check. The range matches
        // the ids 1 to 5 that GetRoomTypeList hands out.
        const long long type = NumberMember(body, "RoomTypeId").value_or(0);
        if (type < 1 || type > 5) throw ApiError(400, "The room type must be 1 to 5.");
        json room = {{"Id", NextRoomId(call.Collection("Projects"))},
                     {"Description", Member(body, "Description") ? *Member(body, "Description") : json(nullptr)},
                     {"CustomerAddressId", NumberMember(body, "CustomerAddressId").value_or(0)},
                     {"RoomTypeId", type},
                     {"ProjectId", project["Id"]},
                     {"Notes", ""},
                     {"CreatorId", UserId(call)},
                     {"CreateDate", Now()},
                     {"CustomerRoomWalls", json::array()},
                     {"RoomDesigns", json::array()},
                     {"ProjectImages", json::array()}};
        Rooms(project).push_back(room);
        call.Changed();
        return Ok(room);
    });

    api.Post("/api/Projects/AddRoomDesign", [](ApiCall& call) {
        json body = call.JsonBody();
        auto [project, room] = FindRoom(call, RequiredNumber(body, "CustomerRoomId"));
        if (!room) throw ApiError(404, "Room not found.");
        json design = {{"Id", NextDesignId(call.Collection("Projects"))},
                       {"Title", TextMember(body, "Title")},
                       {"ProjectId", (*project)["Id"]},
                       {"CustomerRoomId", (*room)["Id"]},
                       {"DesignTypeId", nullptr},
                       {"ImageUrl", ""},
                       {"IsAgreed", false},
                       {"RoomDesignImages", json::array()},
                       {"FloorTextureCode", ""},
                       {"Description", TextMember(body, "Description")},
                       {"CreatorId", UserId(call)},
                       {"CreateDate", Now()},
                       {"ModifyDate", Now()},
                       {"CustomerRoomProducts", json::array()}};
        Designs(*room).push_back(design);
        call.Changed();
        return Ok(design);
    });

    // The designs of a room: the bare list, not an envelope.
    api.Post("/RoomDesigns/GetRoomDesignList", [](ApiCall& call) {
        json body = call.JsonBody();
        auto [project, room] = FindRoom(call, RequiredNumber(body, "CustomerRoomId"));
        if (!room) throw ApiError(404, "Room not found.");
        return Reply::Json(200, Designs(*room));
    });

    api.Post("/Home/GetRoomTypeList", [](ApiCall&) {
        json types = json::array();
        const char* titles[] = {"Salon", "Oturma Odası", "Çocuk Odası", "Yatak Odası", "Mutfak"};
        // These ids must stay in step with the 1 to 5 range in AddRoom; a sixth title needs both
        // the loop bound and that check changed.
        for (int i = 0; i < 5; ++i) types.push_back({{"Id", i + 1}, {"Title", titles[i]}, {"DisplayOrder", i + 1}});
        return Ok(types);
    });

    api.Get("/api/Projects/RemoveProject/*", [](ApiCall& call) {
        const long long id = TailId(call.Request(), "/api/Projects/RemoveProject/");
        // Called for its checks alone: it throws 404 unless the user may see the project. Its
        // reference is not kept, since the erase below would invalidate it.
        OwnProject(call, id);
        auto& projects = call.Collection("Projects");
        projects.erase(std::remove_if(projects.begin(), projects.end(),
                                      [id](const json& p) { return NumberMember(p, "Id") == id; }),
                       projects.end());
        call.Changed();
        return Ok(true);
    });

    // As the backend: a room goes only without walls and designs.
    api.Get("/api/Projects/RemoveRoom/*", [](ApiCall& call) {
        const long long id = TailId(call.Request(), "/api/Projects/RemoveRoom/");
        auto [project, room] = FindRoom(call, id);
        if (!room) throw ApiError(404, "Room not found.");
        if (!Designs(*room).empty() || ((*room)["CustomerRoomWalls"].is_array() && !(*room)["CustomerRoomWalls"].empty()))
            throw ApiError(400, "The room still has walls or designs.");
        json& rooms = Rooms(*project);
        rooms.erase(std::remove_if(rooms.begin(), rooms.end(), [id](const json& r) { return NumberMember(r, "Id") == id; }),
                    rooms.end());
        call.Changed();
        return Ok(true);
    });

    api.Get("/api/Projects/RemoveRoomDesign/*", [](ApiCall& call) {
        const long long id = TailId(call.Request(), "/api/Projects/RemoveRoomDesign/");
        for (auto& project : call.Collection("Projects")) {
            if (!Sees(call, project)) continue;
            for (auto& room : Rooms(project)) {
                // Searches by hand instead of through FindDesign because erasing needs the array
                // that holds the design, not just the design. The iterator is invalid after the
                // erase, and the handler returns without using it again.
                json& designs = Designs(room);
                auto it = std::find_if(designs.begin(), designs.end(),
                                       [id](const json& d) { return NumberMember(d, "Id") == id; });
                if (it == designs.end()) continue;
                designs.erase(it);
                call.Changed();
                return Ok(true);
            }
        }
        throw ApiError(404, "Design not found.");
    });

    // The signed-in user's proposals, oldest first.
    api.Get("/api/Proposal/MyProposals", [](ApiCall& call) {
        json list = json::array();
        const std::string id = UserId(call);
        for (const auto& proposal : call.Collection("Proposals"))
            if (TextMember(proposal, "CreatorId") == id) list.push_back(ProposalEntry(call, proposal));
        return Ok(list);
    });

    RegisterDesignSaveEndpoints(api);
}

namespace {

// Picture bytes go into JSON as Base64, since raw bytes are seldom valid UTF-8 and the JSON
// library's dump by default rejects text that is not.
std::string Base64(const std::string& bytes) {
    static const char* const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        for (int k = 18; k >= 0; k -= 6) out += kDigits[(v >> k) & 63];
    }
    if (i < bytes.size()) {
        // One or two bytes are left. They are padded with zero bits, and '=' fills the group to
        // four: the byte 0x4D gives "TQ==", and 0x4D 0x61 gives "TWE=".
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Collects six bits per digit and emits a byte whenever eight are there; characters outside the
// alphabet, '=' among them, are skipped. For "TQ==" the digits 19 and 16 make twelve bits: the top
// eight are 0x4D, and the last four are dropped at the end.
std::string FromBase64(const std::string& text) {
    std::string out;
    unsigned v = 0;
    int bits = 0;
    for (char c : text) {
        int d = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+' ? 62 : c == '/' ? 63 : -1;
        if (d < 0) continue;
        // Old bits are never cleared; they shift out at the top, which is well defined for
        // unsigned, and the mask below picks the current byte.
        v = (v << 6) | static_cast<unsigned>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((v >> bits) & 0xFF);
        }
    }
    return out;
}

// Null for an unknown design and for one in a project the user may not see. The pointer leads into
// the stored array, so adding or removing designs of that room may invalidate it.
json* FindDesign(ApiCall& call, long long designId) {
    for (auto& project : call.Collection("Projects"))
        if (Sees(call, project))
            for (auto& room : Rooms(project))
                for (auto& design : Designs(room))
                    if (NumberMember(design, "Id") == designId) return &design;
    return nullptr;
}

}  // namespace

// Saving a room's walls, design images and their stored picture bytes ("Files": one
// entry per image record, its bytes base64 once uploaded).
void RegisterRoomSaveEndpoints(ApiRoutes& api) {
    api.Post("/api/Projects/UpdateCustomerRoom", [](ApiCall& call) {
        json body = call.JsonBody();
        auto [project, room] = FindRoom(call, RequiredNumber(body, "Id"));
        if (!room) throw ApiError(404, "Room not found.");
        // Wall ids are counted across all rooms of all projects. With 12 as the highest, the first
        // wall sent without an id, or with id 0, becomes 13; a wall with another id keeps it.
        long long nextWall = 1;
        for (auto& p : call.Collection("Projects"))
            for (auto& r : Rooms(p))
                if (r.contains("CustomerRoomWalls") && r["CustomerRoomWalls"].is_array())
                    for (auto& w : r["CustomerRoomWalls"]) nextWall = std::max(nextWall, NumberMember(w, "WallId").value_or(0) + 1);
        // The walls sent replace the stored ones as a whole, so a wall left out is gone, and a
        // missing list clears them all.
        json walls = json::array();
        const json* sent = Member(body, "CustomerRoomWalls");
        if (sent && sent->is_array())
            for (json wall : *sent) {
                if (NumberMember(wall, "WallId").value_or(0) == 0) wall["WallId"] = nextWall++;
                wall["CustomerRoomId"] = (*room)["Id"];
                for (const char* member : {"PositionX", "PositionY", "PositionZ", "DisplayOrder", "Width", "Height"})
                    if (!wall.contains(member)) wall[member] = 0;
                walls.push_back(wall);
            }
        (*room)["CustomerRoomWalls"] = walls;
        if (auto address = NumberMember(body, "CustomerAddressId")) (*room)["CustomerAddressId"] = *address;
        (*room)["ModifyDate"] = Now();
        call.Changed();
        return Ok(*room);
    });

    api.Post("/api/Projects/AddDesignImage", [](ApiCall& call) {
        json body = call.JsonBody();
        json* design = FindDesign(call, RequiredNumber(body, "RoomDesignId"));
        if (!design) throw ApiError(404, "Design not found.");
        // The record is made before any picture exists, which fixes the id for the image's URL.
        // The client sends the bytes to UploadContent under the id returned here, and until then
        // Content is null.
        json& files = call.Collection("Files");
        const long long id = NextId(files);
        files.push_back({{"Id", id}, {"Content", nullptr}});
        json image = {{"RoomDesignId", (*design)["Id"]},
                      {"Title", TextMember(body, "Title")},
                      {"Notes", TextMember(body, "Notes")},
                      {"ImageUrl", "/File/download/" + std::to_string(id)}};
        for (const char* member : {"PositionX", "PositionY", "PositionZ", "RotateX", "RotateY", "RotateZ"})
            image[member] = Member(body, member) ? *Member(body, member) : json(0);
        if (!design->contains("RoomDesignImages") || !(*design)["RoomDesignImages"].is_array())
            (*design)["RoomDesignImages"] = json::array();
        (*design)["RoomDesignImages"].push_back(image);
        call.Changed();
        return Ok(id);
    });

    api.Post("/api/File/UploadContent/*", [](ApiCall& call) {
        const long long id = TailId(call.Request(), "/api/File/UploadContent/");
        // The picture is the raw request body, and a second upload under the same id replaces the
        // first. AddDesignImage has to come first, as no record is created here.
        json* file = FindById(call.Collection("Files"), std::to_string(id));
        if (!file) throw ApiError(404, "No image record has this file id.");
        if (call.Request().body.empty()) throw ApiError(400, "The picture is empty.");
        (*file)["Content"] = Base64(call.Request().body);
        call.Changed();
        return Ok(id);
    });

    // Registered with Access::Anonymous, so there may be no user: the handler must not rely on
    // call.User(), which others here dereference unchecked.
    api.Get(
        "/File/download/*",
        [](ApiCall& call) {
            const long long id = TailId(call.Request(), "/File/download/");
            const json* file = FindById(call.Collection("Files"), std::to_string(id));
            // A record still waiting for its upload has null Content and answers 404 like an
            // unknown id. The const lookup relies on the member being there, which AddDesignImage
            // ensures by writing it as null.
            if (!file || !(*file)["Content"].is_string()) return Fail(404, "No picture under this id.");
            Reply reply;
            reply.body = FromBase64((*file)["Content"].get<std::string>());
            reply.contentType = "application/octet-stream";
            return reply;
        },
        Access::Anonymous);
}

}  // namespace devserver
