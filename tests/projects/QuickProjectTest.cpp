/*
 * Drives the form that makes a customer's project in one go and follows it to the rooms panel, or
 * for an end user into the designer. The tests type into the form, click its button and compare
 * the request bodies with what the server stored and what the shared state selected. Later tests
 * start the single creates and the chained create directly on their component. A shared table of
 * bad replies is run against each way of creating, to show that a project, an address or a room
 * comes only from a reply with a stored record.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/ZAVConnectionPool.h"
#include "platform/core/Log.h"
#include "projects/ProjectOperations.h"
#include "projects/WebServiceWrapper.h"
#include "tests/support/HomeScreenFixture.h"

using testsupport::kEndUser;
using testsupport::kRoomCards;
using testsupport::kStaff;

namespace {

// Ends in a slash, so a field's name can be put straight after it.
constexpr const char* kForm = "RepoCanvas/CreateProjectPanel/";

class QuickProjectTest : public testsupport::HomeScreenFixture {
protected:
    // Opens the form from the home panel and types into its five fields, so the home panel must be
    // showing. A failed ASSERT returns from this function alone; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void Fill(const std::string& name, const std::string& phone, const std::string& mail, const std::string& address,
              const std::string& project) {
        ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/MvlHomeButton").ok);
        ASSERT_TRUE(IsVisible("RepoCanvas/CreateProjectPanel"));
        ASSERT_TRUE(Ui().Type(std::string(kForm) + "CustomerName", name).ok);
        ASSERT_TRUE(Ui().Type(std::string(kForm) + "CustomerTel", phone).ok);
        ASSERT_TRUE(Ui().Type(std::string(kForm) + "CustomerMail", mail).ok);
        ASSERT_TRUE(Ui().Type(std::string(kForm) + "Address1", address).ok);
        ASSERT_TRUE(Ui().Type(std::string(kForm) + "ProjectName", project).ok);
    }
};

TEST(QuickProjectInputTest, PhoneAndMailPatterns) {
    struct Case {
        const char* text;
        // Accepted is a 0 with ten digits after it, eleven in all. Ten digits in total, a leading
        // +90 or 90, or a space inside are refused. In the row with another script's digits each
        // of them takes two bytes, so the length goes by characters and not by bytes.
        bool phone;
        // The part after the @ needs a dot and a fitting ending: .com and .com.tr pass, while .c,
        // .info and the three-part mail.company.com are refused.
        bool mail;
    } cases[] = {
        {"01234567890", true, false},
        {"0123456789", false, false},
        {"+901234567890", false, false},
        {"901234567890", false, false},
        {"0123 4567890", false, false},
        // Digits of any script.
        {"0\xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4\xD9\xA5\xD9\xA6\xD9\xA7\xD9\xA8\xD9\xA9\xD9\xA0", true, false},
        {"ali@firma.com", false, true},
        {"a.b-c@x-y.com.tr", false, true},
        {"ayşe@örnek.com", false, true},
        {"a@bcom", false, false},
        {"a@b.c", false, false},
        {"a@b.info", false, false},
        {"name@mail.company.com", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProjectOperations::IsValidPhone(c.text), c.phone) << c.text;
        EXPECT_EQ(ProjectOperations::IsValidMail(c.text), c.mail) << c.text;
    }
}

TEST_F(QuickProjectTest, StaffMakeACustomerWithAProjectAndGoOnToItsRooms) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    platform::LogCapture log;
    // The phone is left empty, which does not stop the form; 01234567890 goes out in its place, as
    // the body below shows.
    ASSERT_NO_FATAL_FAILURE(Fill("Ece Kara", "", "ece@kara.com.tr", "Lale Sk. 3", "Bahçe Evi"));
    ASSERT_TRUE(Ui().Click(std::string(kForm) + "CreateProjectButton").ok);
    ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/RoomsPanel"); }));

    auto sent = RequestsTo("/api/Projects/AddQuick");
    ASSERT_EQ(sent.size(), 1u);
    // Compared as parsed JSON, so the order of the keys does not matter, but a key more or less
    // does. The project name goes out with a prefix that the rooms panel does not show.
    EXPECT_EQ(nlohmann::json::parse(sent[0].body), (nlohmann::json{{"RespondJson", true},
                                                                   {"CustomerName", "Ece Kara"},
                                                                   {"CustomerPhone", "01234567890"},
                                                                   {"CustomerMail", "ece@kara.com.tr"},
                                                                   {"ProjectName", "Quarlin_Bahçe Evi"},
                                                                   {"Address", "Lale Sk. 3"}}));
    EXPECT_EQ(sent[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(sent[0].Header("Method"), "POST");
    // Kept in a local because made refers into it. The ids are taken from what the server stored,
    // so the test does not depend on how it numbers its records.
    auto state = Server().State();
    const auto& made = state["Projects"].back();
    EXPECT_EQ(State().SelectedProject->Id, made["Id"].get<int>());
    EXPECT_EQ(State().SelectedProject->CustomerId, made["CustomerId"].get<std::string>());
    EXPECT_EQ(State().SelectedProject->CustomerAddressId, made["CustomerAddressId"].get<int>());
    EXPECT_EQ(State().SelectedProject->CustomerName, "Ece Kara");
    EXPECT_EQ(State().SelectedRoom, nullptr);
    EXPECT_TRUE(log.Contains("Created.."));
    EXPECT_FALSE(IsVisible("RepoCanvas/CreateProjectPanel"));
    EXPECT_TRUE(IsVisible("RepoCanvas/RoomsPanel/RoomPanelWarning"));
    EXPECT_TRUE(Cards(kRoomCards).empty());
    EXPECT_EQ(TextAt("RepoCanvas/RoomsPanel/SelectedProjectName"), "Bahçe Evi");
    EXPECT_EQ(TextAt("RepoCanvas/RoomsPanel/SelectedCustomerName"), "Ece Kara");
}

// The text depends on the language: the DE row expects none, yet the form must stop there too and
// send nothing.
TEST_F(QuickProjectTest, ABadMailOrPhoneStopsTheFormWithAMessage) {
    struct Case {
        const char* lang;
        const char* phone;
        const char* mail;
        const char* message;
    } cases[] = {
        {"TR", "01234567890", "ece@kara", "Geçersiz mail adresi"},
        {"EN", "12345", "ece@kara.com", "Invalid phone number"},
        // Both bad: the mail is judged first.
        {"TR", "12345", "ece", "Geçersiz mail adresi"},
        {"DE", "12345", "ece@kara.com", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.phone + " " + c.mail);
        ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff, c.lang));
        ASSERT_NO_FATAL_FAILURE(Fill("Ece Kara", c.phone, c.mail, "Lale Sk. 3", "Bahçe Evi"));
        ASSERT_TRUE(Ui().Click(std::string(kForm) + "CreateProjectButton").ok);
        Context().RunFrames(3);
        // The text stands in the form itself, while the shared error overlay opens with an empty
        // message.
        EXPECT_EQ(TextAt(std::string(kForm) + "ProjectErrorMessages"), c.message);
        EXPECT_TRUE(IsVisible("LoginPanel/LoadingAndError/Error"));
        EXPECT_EQ(TextAt("LoginPanel/LoadingAndError/Error/ErrorMessage"), "");
        EXPECT_TRUE(RequestsTo("/api/Projects/AddQuick").empty());
        EXPECT_TRUE(IsVisible("RepoCanvas/CreateProjectPanel"));
        EXPECT_EQ(TextAt(std::string(kForm) + "CustomerName"), "Ece Kara");
        StopApp();
    }
}

TEST_F(QuickProjectTest, ASecondPressWhileTheProjectIsBeingMadeIsIgnored) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    devserver::Fault slow;
    // Keeps the first request open long enough for the second click to fall into it.
    slow.delayMs = 400;
    Server().ScriptFault("/api/Projects/AddQuick", slow);
    ASSERT_NO_FATAL_FAILURE(Fill("Ece Kara", "05321234567", "ece@kara.com", "Lale Sk. 3", "Bahçe Evi"));
    ASSERT_TRUE(Ui().Click(std::string(kForm) + "CreateProjectButton").ok);
    // The click itself still succeeds, so the button stays clickable; the second press has to be
    // dropped behind it.
    ASSERT_TRUE(Ui().Click(std::string(kForm) + "CreateProjectButton").ok);
    ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/RoomsPanel"); }));
    Context().RunFrames(5);
    EXPECT_EQ(RequestsTo("/api/Projects/AddQuick").size(), 1u);
}

// The end user's project is their own: the form is theirs, unchecked, and the first
// room and its design follow at once, with the designer.
TEST_F(QuickProjectTest, AnEndUserLandsInTheDesignerOnTheirFirstRoom) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kEndUser));
    ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/MvlHomeButton").ok);
    // These fields are hidden for an end user but filled from the account, as the request body
    // further down shows.
    for (const char* field : {"CustomerName", "CustomerTel", "CustomerMail", "Address1"})
        EXPECT_FALSE(IsVisible(std::string(kForm) + field)) << field;
    EXPECT_EQ(TextAt(std::string(kForm) + "CustomerName"), "DenizAk");
    EXPECT_TRUE(IsVisible(std::string(kForm) + "CreateProjectButton_2"));
    EXPECT_FALSE(IsVisible(std::string(kForm) + "CreateProjectButton"));
    ASSERT_TRUE(Ui().Type(std::string(kForm) + "ProjectName", "Yeni Ev").ok);
    ASSERT_TRUE(Ui().Click(std::string(kForm) + "CreateProjectButton_2").ok);
    ASSERT_TRUE(WaitFor([&] { return Engine().ActiveScene().name() == "Non_AR_Morvela"; }));

    // One click leads to three requests: project, room and design. at(0) throws when one was not
    // sent, so the test fails instead of reading past the end.
    auto quick = nlohmann::json::parse(RequestsTo("/api/Projects/AddQuick").at(0).body);
    EXPECT_EQ(quick["CustomerMail"], "enduser@test");
    // IsValidPhone would refuse this number, so its arrival at the server shows that the staff's
    // checks are skipped here.
    EXPECT_EQ(quick["CustomerPhone"], "555 9021");
    auto room = nlohmann::json::parse(RequestsTo("/api/Projects/AddRoom").at(0).body);
    EXPECT_EQ(room["RoomTypeId"], 1);
    EXPECT_EQ(room["Description"], "Salon");
    auto design = nlohmann::json::parse(RequestsTo("/api/Projects/AddRoomDesign").at(0).body);
    EXPECT_EQ(design["Title"], "DefaultDesign");
    EXPECT_EQ(design["Description"], "");
    EXPECT_EQ(State().SelectedRoom->Description, "Salon");
    EXPECT_EQ(State().SelectedDesign->Title, "DefaultDesign");
    // The design has to hang on the room just made, so the two ids are compared with each other
    // and not with a fixed number.
    EXPECT_EQ(State().SelectedDesign->CustomerRoomId, State().SelectedRoom->Id);
    // The selection carries no customer id when the project is the end user's own.
    EXPECT_EQ(State().SelectedProject->CustomerId, std::nullopt);
}

TEST_F(QuickProjectTest, TheChainedCreationPutsTheProjectOnTheAddressJustMade) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(Fill("Ece Kara", "05321234567", "ece@kara.com", "Lale Sk. 3", "Bahçe Evi"));
    auto* wrapper = platform::GameObject::Find("RepoCanvas")->GetComponent<WebServiceWrapper>();
    // Started directly on the component, past the form's button. It sends the address, the project
    // and the project list in that order.
    wrapper->StartRoutine(ProjectOperations::CreateCustomerAddressThenProject());
    ASSERT_TRUE(WaitFor([&] { return !RequestsTo("/api/Projects/list").empty(); }));
    ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/RoomsPanel"); }));

    auto address = nlohmann::json::parse(RequestsTo("/api/customer/AddAddress").at(0).body);
    // Made of the typed address, the text -PN- and the prefixed project name.
    EXPECT_EQ(address["AddressTitle"], "Lale Sk. 3-PN-Quarlin_Bahçe Evi");
    EXPECT_EQ(address["CustomerId"], kStaff.id);
    EXPECT_EQ(address["Phone"], "05321234567");
    EXPECT_EQ(address["Notes"], "ece@kara.com");
    auto project = nlohmann::json::parse(RequestsTo("/api/Projects/Add").at(0).body);
    // Read back from the server's store, so the project is checked against the id the address
    // really got.
    const int addressId = Server().State()["CustomerAddresses"].back()["Id"].get<int>();
    EXPECT_EQ(project["CustomerAddressId"], addressId);
    EXPECT_NE(addressId, 12);
    EXPECT_EQ(project["ProjectName"], "Quarlin_Bahçe Evi");
    EXPECT_EQ(project["ProjectDescription"], "Ece Kara");
    EXPECT_EQ(State().SelectedProject->CustomerAddressId, addressId);
    ASSERT_TRUE(State().Projects);
    EXPECT_EQ(State().Projects->back().ProjectName, "Quarlin_Bahçe Evi");
}

// Replies of a backend that misbehaves; each is a failure of the create, written to the log
// with its reason, and never a project, an address or a room.
struct BadReply {
    const char* name;
    devserver::Fault fault;
    // Looked for in the log, so a create that failed for another reason does not pass.
    const char* logged;  // the reason the log names
};
// The second row hands back a usable id inside an envelope whose StatusCode is 409, so the
// envelope has to be judged before the record. StatusCode is text there and a number in the third
// row.
const BadReply kBadReplies[] = {
    {"an HTML page with status 200", {.status = 200, .body = "<html><body>Bakım</body></html>", .contentType = "text/html"},
     "the reply is not JSON"},
    {"an error envelope inside 200, with a record",
     {.status = 200, .body = R"({"StatusCode":"409","ErrorMessage":"Kayıt yapılamadı","Result":{"Id":77,"CustomerAddressId":5}})"},
     "Kayıt yapılamadı"},
    {"a success envelope with a record without an id", {.status = 200, .body = R"({"StatusCode":200,"Result":{}})"},
     "the reply's record has no id"},
    {"an empty reply", {.status = 200, .body = ""}, "the reply is not JSON"},
    {"500", {.status = 500, .body = R"({"Result":null,"ErrorMessage":"down"})"}, "500"},
};

TEST_F(QuickProjectTest, AQuickProjectIsMadeOnlyFromAReplyThatNamesTheStoredProject) {
    for (const auto& c : kBadReplies) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
        platform::LogCapture log;
        // The scripted reply takes the place of the server's own work, so nothing gets stored and
        // this count must still hold at the end.
        const auto before = Server().State()["Projects"].size();
        ASSERT_NO_FATAL_FAILURE(Fill("Ece Kara", "05321234567", "ece@kara.com", "Lale Sk. 3", "Bahçe Evi"));
        Server().ScriptFault("/api/Projects/AddQuick", c.fault);
        ASSERT_TRUE(Ui().Click(std::string(kForm) + "CreateProjectButton").ok);
        // Either wording means that the create was given up; the reason itself is checked
        // separately below.
        ASSERT_TRUE(WaitFor([&] { return log.Contains("quick project not made") || log.Contains("request error"); }));
        // Leaves time for a wrongly opened rooms panel or a repeated request before both are ruled
        // out.
        Context().RunFrames(3);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Joined();
        EXPECT_FALSE(log.Contains("Created.."));
        EXPECT_EQ(State().SelectedProject, nullptr);
        EXPECT_TRUE(IsVisible("RepoCanvas/CreateProjectPanel"));
        EXPECT_FALSE(IsVisible("RepoCanvas/RoomsPanel"));
        EXPECT_EQ(TextAt(std::string(kForm) + "CustomerName"), "Ece Kara");
        EXPECT_EQ(RequestsTo("/api/Projects/AddQuick").size(), 1u);
        EXPECT_EQ(Server().State()["Projects"].size(), before);
        Server().ClearFaults();
        StopApp();
    }
}

// The address alone, the project alone and the chain of both: a create whose reply is no
// stored record is a failure, and the chain goes no further than the step that failed.
TEST_F(QuickProjectTest, AddressAndProjectCreatesStopAtAReplyThatNamesNoStoredRecord) {
    struct Step {
        const char* name;
        const char* path;
        // Starts this step alone, called through the pointer on the component found in the scene.
        void (WebServiceWrapper::*start)();
        const char* failure;
    } steps[] = {
        {"the address alone", "/api/customer/AddAddress", &WebServiceWrapper::CreateAddress, "address not made"},
        {"the project alone", "/api/Projects/Add", &WebServiceWrapper::CreateProject, "project not made"},
    };
    // Two steps with five replies give ten runs, each with its own log-in and form, so no run sees
    // what an earlier one left.
    for (const auto& step : steps)
        for (const auto& c : kBadReplies) {
            SCOPED_TRACE(std::string(step.name) + ", " + c.name);
            ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
            platform::LogCapture log;
            ASSERT_NO_FATAL_FAILURE(Fill("Ece Kara", "05321234567", "ece@kara.com", "Lale Sk. 3", "Bahçe Evi"));
            Server().ScriptFault(step.path, c.fault);
            auto* wrapper = platform::GameObject::Find("RepoCanvas")->GetComponent<WebServiceWrapper>();
            (wrapper->*step.start)();
            ASSERT_TRUE(WaitFor([&] { return log.Contains(step.failure) || log.Contains("request error"); }));
            EXPECT_TRUE(log.Contains(c.logged)) << log.Joined();
            Server().ClearFaults();
            StopApp();
        }
    // The chain: a refused address sends no project; a refused project asks for no list and
    // opens no rooms.
    for (const auto& step : steps)
        for (const auto& c : kBadReplies) {
            SCOPED_TRACE(std::string("the chain, ") + step.name + ", " + c.name);
            ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
            platform::LogCapture log;
            ASSERT_NO_FATAL_FAILURE(Fill("Ece Kara", "05321234567", "ece@kara.com", "Lale Sk. 3", "Bahçe Evi"));
            Server().ScriptFault(step.path, c.fault);
            auto* wrapper = platform::GameObject::Find("RepoCanvas")->GetComponent<WebServiceWrapper>();
            // The whole chain is started whichever step is to fail; the path the fault was
            // scripted on decides how far it gets.
            wrapper->StartRoutine(ProjectOperations::CreateCustomerAddressThenProject());
            ASSERT_TRUE(WaitFor([&] { return log.Contains(step.failure) || log.Contains("request error"); }));
            Context().RunFrames(3);
            EXPECT_TRUE(log.Contains(c.logged)) << log.Joined();
            // Checked for the address step alone: when the project is refused, its own request has
            // already gone out.
            if (std::string(step.path) == "/api/customer/AddAddress") {
                EXPECT_TRUE(RequestsTo("/api/Projects/Add").empty());
            }
            // The list is asked for after a stored project, so neither refusal may lead to it.
            EXPECT_TRUE(RequestsTo("/api/Projects/list").empty());
            EXPECT_FALSE(IsVisible("RepoCanvas/RoomsPanel"));
            EXPECT_EQ(State().SelectedProject, nullptr);
            Server().ClearFaults();
            StopApp();
        }
}

}  // namespace
