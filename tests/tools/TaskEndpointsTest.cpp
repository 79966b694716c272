// The devserver's field-task endpoints over the test seed's tasks, employees and lookups.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/web/WebRequest.h"
#include "tests/support/DevServerFixture.h"

using nlohmann::json;
using platform::WebRequest;

namespace {

// Each test logs in through the fixture, calls an endpoint over HTTP and checks status and parsed
// JSON. Tokens are passed to each call, so one test can act as several users.
class TaskEndpointsTest : public testsupport::DevServerFixture {
protected:
    platform::WebHeaders Bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }
    // EXPECT is used because gtest's ASSERT macros return void and cannot stand in a function with
    // a result; a timed-out request is recorded and the code goes on. Parsing without exceptions
    // turns a reply that is not JSON into a discarded value instead of throwing.
    json Get(const std::string& token, const std::string& path, long* status = nullptr) {
        auto r = WebRequest::Get(Url(path), Bearer(token));
        EXPECT_TRUE(testsupport::RunUntilDone(*r));
        if (status) *status = r->ResponseCode();
        return json::parse(r->Text(), nullptr, false);
    }
    json Post(const std::string& token, const std::string& path, const json& body, long* status = nullptr) {
        auto headers = Bearer(token);
        headers["Content-Type"] = "application/json";
        auto r = WebRequest::Post(Url(path), body.dump(), headers);
        EXPECT_TRUE(testsupport::RunUntilDone(*r));
        if (status) *status = r->ResponseCode();
        return json::parse(r->Text(), nullptr, false);
    }
    // Keeps the list's order, so comparisons check order as well as content. A null list yields an
    // empty vector and a missing title "".
    static std::vector<std::string> Titles(const json& list) {
        std::vector<std::string> out;
        for (const auto& t : list) out.push_back(t.value("Title", ""));
        return out;
    }
};

TEST_F(TaskEndpointsTest, ListsCarryAssigneesAndLookupsAndOnlyStaffReachThem) {
    const std::string staff = LogIn(testsupport::kStaff);
    const std::string admin = LogIn({"storeadmin@test", "admin-pass", "13"});
    // Both users see "Ölçü al" because it is assigned to 11 and 13 alike; the other titles differ
    // by user.
    EXPECT_EQ(Titles(Get(staff, "/api/Task/MyTaskList")["Result"]), (std::vector<std::string>{"Ölçü al", "Montaj", "Keşif"}));
    EXPECT_EQ(Titles(Get(admin, "/api/Task/MyTaskList")["Result"]), (std::vector<std::string>{"Ölçü al", "Depo sayımı"}));
    const json all = Get(staff, "/api/Task/AllTaskList")["Result"];
    // Must stop the test on a wrong count, since indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(all.size(), 4u);
    // Key order inside the objects does not matter to this comparison, but the order of the
    // assignees does, and "Title" must be present as null.
    EXPECT_EQ(all[0]["Assigned"], json::parse(R"([{"Id":"11","Title":null,"Name":"staff@test","FullName":"Selin Aydın"},
                                                 {"Id":"13","Title":null,"Name":"storeadmin@test","FullName":"Mert Ateş"}])"));
    EXPECT_EQ(all[0]["TaskType"]["Title"], "Ölçü");
    EXPECT_EQ(all[0]["TaskState"]["Title"], "Devam ediyor");
    // The lookup keys have to exist with a null value: reading an absent key from a const object
    // is undefined.
    EXPECT_TRUE(all[2]["TaskType"].is_null());
    EXPECT_TRUE(all[2]["TaskState"].is_null());
    long status = 0;
    // Ids in either letter case.
    EXPECT_EQ(Get(staff, "/api/Task/get/A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D", &status)["Result"]["Title"], "Montaj");
    Get(staff, "/api/Task/get/00000000-0000-0000-0000-000000000000", &status);
    EXPECT_EQ(status, 404);

    const std::string endUser = LogIn(testsupport::kEndUser);
    // The employee search is refused to end users too, not just the task lists. Only the status
    // counts here, so the parsed reply is dropped.
    for (const char* path : {"/api/Task/MyTaskList", "/api/Task/AllTaskList", "/api/Task/TaskTypes",
                             "/api/employee/Search/selin"}) {
        Get(endUser, path, &status);
        EXPECT_EQ(status, 403) << path;
    }
    // Title, assignee and start date are all given, so the refusal cannot be put down to a missing
    // field.
    Post(endUser, "/api/Task/add", {{"Title", "x"}, {"AssignedTo", "21"}, {"StartDate", "2026-12-17T00:00:00"}}, &status);
    EXPECT_EQ(status, 403);
}

TEST_F(TaskEndpointsTest, AddAndUpdateCheckTheirBodyAndSearchIgnoresBlanksAndCase) {
    const std::string staff = LogIn(testsupport::kStaff);
    // Leaves out the state on purpose; the default is checked once the task is read back.
    const json good = {{"Title", "Yeni"}, {"AssignedTo", "11,31"}, {"StartDate", "2026-12-17T10:00:00+03:00"},
                       {"TaskTypeId", 2}};
    // Each body breaks one rule, and the name shows in the failure message. In "11,99" a single
    // unknown id is enough to refuse the whole list.
    struct Case {
        const char* name;
        json body;
        long status;
    } refused[] = {
        {"no title", {{"AssignedTo", "11"}, {"StartDate", "2026-12-17T00:00:00"}}, 400},
        {"an empty title", {{"Title", ""}, {"AssignedTo", "11"}, {"StartDate", "2026-12-17T00:00:00"}}, 400},
        {"no assignee", {{"Title", "x"}, {"AssignedTo", ""}, {"StartDate", "2026-12-17T00:00:00"}}, 400},
        {"an unknown employee", {{"Title", "x"}, {"AssignedTo", "11,99"}, {"StartDate", "2026-12-17T00:00:00"}}, 400},
        {"no start date", {{"Title", "x"}, {"AssignedTo", "11"}}, 400},
        {"an unknown type", {{"Title", "x"}, {"AssignedTo", "11"}, {"StartDate", "2026-12-17T00:00:00"}, {"TaskTypeId", 9}},
         400},
        {"an unknown state", {{"Title", "x"}, {"AssignedTo", "11"}, {"StartDate", "2026-12-17T00:00:00"}, {"TaskStateId", 0}},
         400},
    };
    long status = 0;
    for (const auto& c : refused) {
        Post(staff, "/api/Task/add", c.body, &status);
        EXPECT_EQ(status, c.status) << c.name;
    }
    // Still the four tasks of the seed, so a refused add stored nothing.
    EXPECT_EQ(Server().State()["Tasks"].size(), 4u);

    const json id = Post(staff, "/api/Task/add", good, &status)["Result"];
    EXPECT_EQ(status, 200);
    // Converting a value that is not a string to std::string would throw, so stop here first.
    ASSERT_TRUE(id.is_string());
    const std::string text = id;
    // 32 hex digits and 4 hyphens.
    EXPECT_EQ(text.size(), 36u);
    // Lookups take ids in either case, but new ones must be handed out in lower case. The cast to
    // unsigned char is needed because tolower is undefined for negative values.
    EXPECT_EQ(text, [&] {
        std::string lower = text;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return lower;
    }());
    json made = Get(staff, "/api/Task/get/" + text)["Result"];
    EXPECT_EQ(made["State"], 1);  // the first state when none is given
    // The body names no creator; 11 is the id of the signed-in staff user.
    EXPECT_EQ(made["CreatorId"], "11");
    EXPECT_EQ(made["Assigned"].size(), 2u);

    // An unknown id gives 404, while a missing id or an unknown assignee gives 400.
    Post(staff, "/api/Task/update", {{"Id", "00000000-0000-0000-0000-000000000001"}, {"Title", "x"}}, &status);
    EXPECT_EQ(status, 404);
    Post(staff, "/api/Task/update", {{"Title", "x"}}, &status);
    EXPECT_EQ(status, 400);
    Post(staff, "/api/Task/update", {{"Id", text}, {"AssignedTo", "77"}}, &status);
    EXPECT_EQ(status, 400);
    Post(staff, "/api/Task/update", {{"Id", text}, {"Title", "Değişti"}, {"TaskStateId", 3}}, &status);
    EXPECT_EQ(status, 200);
    made = Get(staff, "/api/Task/get/" + text)["Result"];
    EXPECT_EQ(made["Title"], "Değişti");
    EXPECT_EQ(made["State"], 3);
    EXPECT_EQ(made["AssignedTo"], "11,31");  // left out of the body, so kept
    // The refused update of this same task came before the accepted one, so the number also shows
    // whether refusals are counted.
    EXPECT_EQ(made["ModifyNr"], 1);

    // "aliveli" finds "Demir, Ali Veli" only if blanks are ignored, and "SELIN" needs case
    // ignored. "at" matches inside a name, at the start of "Ateş". "%C3%96" is the UTF-8 form of
    // "Ö" and must be decoded before comparing.
    struct Search {
        const char* term;
        std::vector<std::string> names;
    } searches[] = {
        {"aliveli", {"Demir, Ali Veli"}}, {"SELIN", {"Selin Aydın"}}, {"at", {"Mert Ateş"}},
        {"%C3%96dd", {"Ödd Name"}},       {"zzz", {}},
    };
    for (const auto& s : searches) {
        const json hits = Get(staff, std::string("/api/employee/Search/") + s.term)["Result"];
        std::vector<std::string> names;
        for (const auto& hit : hits) names.push_back(hit.value("FullName", ""));
        EXPECT_EQ(names, s.names) << s.term;
    }
    // Compares the whole object, so a field added to the search result fails here as well. With no
    // hits, [0] on the non-const array yields null and the comparison fails cleanly.
    const json hit = Get(staff, "/api/employee/Search/aliveli")["Result"][0];
    EXPECT_EQ(hit, json::parse(R"({"Id":"31","Email":"ali@test","PhoneMobile":"555 0031","FullName":"Demir, Ali Veli"})"));
}

}  // namespace
