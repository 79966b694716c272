/*
 * Keeps field tasks: listing, reading, adding and updating them, along with their lookup lists and
 * the employee search. Each handler calls RequireStaff first, and later lines rely on it when they
 * use the user. A body goes through CheckBody before Apply copies it onto a task, so a refused
 * request changes nothing. Tasks are stored with plain ids, and ListEntry replaces or joins them
 * with full records on the way out.
 */
#include "tools/devserver/Tasks.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <sstream>

namespace devserver {
namespace {

using json = nlohmann::json;

// Ignores letter case. The pointer leads into the object and holds only while that stays
// unchanged; null stands for a missing member or a value that is no object.
const json* Member(const json& object, std::string_view name) {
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

std::string TextMember(const json& object, std::string_view name) {
    const json* v = Member(object, name);
    return v ? AsText(*v) : std::string();
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Drops empty parts, so "3,,7," gives "3" and "7". Blanks are kept: "3, 7" gives " 7" as its
// second id.
std::vector<std::string> SplitIds(const std::string& text) {
    std::vector<std::string> ids;
    std::stringstream in(text);
    std::string id;
    while (std::getline(in, id, ','))
        if (!id.empty()) ids.push_back(id);
    return ids;
}

// UTC, written without a zone mark.
std::string Now() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return text;
}

// Makes a random version 4 id in lower-case hex. The generator is static, so it is seeded once and
// carries on from call to call.
std::string NewGuid() {
    static std::mt19937_64 random{std::random_device{}()};
    unsigned char b[16];
    // Two draws of 64 bits fill the 16 bytes, lowest byte first.
    for (int i = 0; i < 16; i += 8) {
        auto v = random();
        for (int j = 0; j < 8; ++j) b[i + j] = static_cast<unsigned char>(v >> (8 * j));
    }
    // The high half of byte 6 marks version 4, so 0xa7 becomes 0x47; the top two bits of byte 8
    // mark the variant, which leaves it between 0x80 and 0xbf.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    // Room for 32 digits, 4 hyphens and the terminator.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

// Refuses a call without a user as well as one whose user is not staff, so handlers may
// dereference call.User() afterwards.
void RequireStaff(const ApiCall& call) {
    if (!call.User() || !IsStaff(*call.User())) throw ApiError(403, "Only staff work with field tasks.");
}

// Assignees are named by user id, so the search goes by "UserId" and not by the employee's own id.
const json* EmployeeOfUser(ApiCall& call, const std::string& userId) {
    for (const auto& e : call.Collection("Employees"))
        if (TextMember(e, "UserId") == userId) return &e;
    return nullptr;
}

// The lookup entry with that id, or null.
json Lookup(ApiCall& call, const char* collection, const json* id) {
    // A task without this reference, or with a null one, gets null, as does an id the collection
    // does not know.
    if (!id || id->is_null()) return nullptr;
    const json* entry = FindById(call.Collection(collection), AsText(*id));
    return entry ? *entry : json();
}

// A stored task as the lists send it: its assignees, type, process type and state.
json ListEntry(ApiCall& call, const json& task) {
    // Works on a copy, so the joined records never end up in the stored task.
    json entry = task;
    json assigned = json::array();
    for (const auto& id : SplitIds(TextMember(task, "AssignedTo"))) {
        const json* employee = EmployeeOfUser(call, id);
        // An assignee who is no longer an employee is left out of "Assigned", though "AssignedTo"
        // still names the id.
        if (!employee) continue;
        assigned.push_back({{"Id", id},
                            {"Title", nullptr},
                            {"Name", TextMember(*employee, "Email")},
                            {"FullName", TextMember(*employee, "FullName")}});
    }
    entry["Assigned"] = assigned;
    entry["TaskType"] = Lookup(call, "TaskTypes", Member(task, "TaskTypeId"));
    entry["TaskProcessType"] = Lookup(call, "TaskProcessTypes", Member(task, "TaskProcessTypeId"));
    // The stored member is "State", while request bodies call it "TaskStateId"; Apply makes the
    // change of name.
    entry["TaskState"] = Lookup(call, "TaskStates", Member(task, "State"));
    entry["Tasks"] = json::array();
    entry["Task_ParentTask"] = nullptr;
    return entry;
}

// The checks the backend makes of an add or update body; ids must name known entries.
void CheckBody(ApiCall& call, const json& body, bool creating) {
    // Adding requires a title, assignees and a start date; an update may leave them out, and what
    // it lacks stays as it is.
    if (!body.is_object()) throw ApiError(400, "The task must be a JSON object.");
    const json* title = Member(body, "Title");
    if (creating && (!title || !title->is_string() || title->get<std::string>().empty()))
        throw ApiError(400, "\"Title\" is required.");
    const json* assigned = Member(body, "AssignedTo");
    if (creating && !assigned) throw ApiError(400, "\"AssignedTo\" is required.");
    if (assigned) {
        // Checked for updates too: a list such as "," splits into nothing and is refused, and one
        // unknown id refuses the whole body.
        auto ids = SplitIds(AsText(*assigned));
        if (ids.empty()) throw ApiError(400, "A task needs an assignee.");
        for (const auto& id : ids)
            if (!EmployeeOfUser(call, id)) throw ApiError(400, "Unknown employee \"" + id + "\".");
    }
    if (creating && !Member(body, "StartDate")) throw ApiError(400, "\"StartDate\" is required.");
    struct Ref {
        const char* key;
        const char* collection;
    } refs[] = {{"TaskTypeId", "TaskTypes"}, {"TaskProcessTypeId", "TaskProcessTypes"}, {"TaskStateId", "TaskStates"}};
    // A null reference passes, which lets a body clear it; anything else must name an entry of its
    // collection.
    for (const auto& r : refs)
        if (const json* v = Member(body, r.key); v && !v->is_null() && !FindById(call.Collection(r.collection), AsText(*v)))
            throw ApiError(400, std::string("Unknown \"") + r.key + "\".");
}

// The body's members onto a stored task; members the body lacks stay.
void Apply(json& task, const json& body) {
    // Only these members are taken from the body. The id, the creator and the change count cannot
    // be set by a client.
    for (const char* key : {"Title", "Description", "AssignedTo", "StartDate", "DueDate", "CloseDate", "TaskTypeId",
                            "TaskProcessTypeId", "ParentTask", "Result"})
        if (const json* v = Member(body, key)) task[key] = *v;
    if (const json* v = Member(body, "TaskStateId")) task["State"] = *v;
}

}  // namespace

void RegisterTaskEndpoints(ApiRoutes& api) {
    api.Get("/api/Task/MyTaskList", [](ApiCall& call) {
        RequireStaff(call);
        const std::string me = AsText(call.User()->value("Id", json()));
        json list = json::array();
        for (const auto& task : call.Collection("Tasks")) {
            // The list is split before comparing, since a plain text search would find user "1" in
            // "12".
            auto ids = SplitIds(TextMember(task, "AssignedTo"));
            if (std::find(ids.begin(), ids.end(), me) != ids.end()) list.push_back(ListEntry(call, task));
        }
        return Ok(list);
    });
    api.Get("/api/Task/AllTaskList", [](ApiCall& call) {
        RequireStaff(call);
        json list = json::array();
        for (const auto& task : call.Collection("Tasks")) list.push_back(ListEntry(call, task));
        return Ok(list);
    });
    api.Get("/api/Task/get/*", [](ApiCall& call) {
        RequireStaff(call);
        // Both sides are lowered, so an id is found whichever case its hex digits are sent in.
        const std::string id = Lower(PathTail(call.Request(), "/api/Task/get/").value_or(""));
        for (const auto& task : call.Collection("Tasks"))
            if (Lower(TextMember(task, "Id")) == id) return Ok(ListEntry(call, task));
        throw ApiError(404, "Task not found.");
    });
    // The lambda captures the pointer by value; it points at a string literal, which outlives the
    // loop and the registration.
    for (const char* name : {"TaskTypes", "TaskProcessTypes", "TaskStates"})
        api.Get(std::string("/api/Task/") + name, [name](ApiCall& call) {
            RequireStaff(call);
            return Ok(call.Collection(name));
        });
    api.Post("/api/Task/add", [](ApiCall& call) {
        RequireStaff(call);
        json body = call.JsonBody();
        CheckBody(call, body, true);
        json task = {{"Id", NewGuid()}, {"State", 0}};
        // A new task starts in the first listed state, or 0 when there are none. This has to
        // precede Apply, which overrides it if the body names a state.
        if (!call.Collection("TaskStates").empty()) task["State"] = call.Collection("TaskStates")[0]["Id"];
        Apply(task, body);
        const std::string me = AsText(call.User()->value("Id", json()));
        task["CreateDate"] = Now();
        task["CreatorId"] = me;
        // Counts the updates: 0 on creation, then one more with each.
        task["ModifyNr"] = 0;
        task["ModifyDate"] = task["CreateDate"];
        task["ModifierId"] = me;
        call.Collection("Tasks").push_back(task);
        call.Changed();
        return Ok(task["Id"]);
    });
    api.Post("/api/Task/update", [](ApiCall& call) {
        RequireStaff(call);
        json body = call.JsonBody();
        const std::string id = Lower(TextMember(body, "Id"));
        if (id.empty()) throw ApiError(400, "\"Id\" is required.");
        // Runs before the task is looked up, so a bad body gives 400 even for an unknown id.
        CheckBody(call, body, false);
        for (auto& task : call.Collection("Tasks")) {
            if (Lower(TextMember(task, "Id")) != id) continue;
            Apply(task, body);
            // A task stored without a count is taken as 0 and becomes 1.
            task["ModifyNr"] = task.value("ModifyNr", 0) + 1;
            task["ModifyDate"] = Now();
            task["ModifierId"] = AsText(call.User()->value("Id", json()));
            call.Changed();
            return Ok(task["Id"]);
        }
        throw ApiError(404, "Task not found.");
    });
    // The term has no blanks; names match with their blanks left out, ignoring letter case.
    api.Get("/api/employee/Search/*", [](ApiCall& call) {
        RequireStaff(call);
        const std::string term = Lower(PathTail(call.Request(), "/api/employee/Search/").value_or(""));
        json hits = json::array();
        for (const auto& e : call.Collection("Employees")) {
            std::string name = TextMember(e, "FullName");
            std::string squeezed;
            // With blanks removed and letters lowered, "Test User" becomes "testuser", so the term
            // "tus" matches across the gap.
            for (char c : name)
                if (c != ' ') squeezed += c;
            // An empty term is turned away explicitly, because find would match it in every name.
            if (term.empty() || Lower(squeezed).find(term) == std::string::npos) continue;
            // The "Id" is the user id, the one "AssignedTo" expects, so a hit can be assigned
            // directly. The name goes out with its blanks.
            hits.push_back({{"Id", TextMember(e, "UserId")},
                            {"Email", TextMember(e, "Email")},
                            {"PhoneMobile", TextMember(e, "Phone")},
                            {"FullName", name}});
        }
        return Ok(hits);
    });
}

}  // namespace devserver
