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

constexpr const char* kForm = "RepoCanvas/CreateProjectPanel/";

class QuickProjectTest : public testsupport::HomeScreenFixture {
protected:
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
        bool phone;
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
    ASSERT_NO_FATAL_FAILURE(Fill("Ece Kara", "", "ece@kara.com.tr", "Lale Sk. 3", "Bahçe Evi"));
    ASSERT_TRUE(Ui().Click(std::string(kForm) + "CreateProjectButton").ok);
    ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/RoomsPanel"); }));

    auto sent = RequestsTo("/api/Projects/AddQuick");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(sent[0].body), (nlohmann::json{{"RespondJson", true},
                                                                   {"CustomerName", "Ece Kara"},
                                                                   {"CustomerPhone", "01234567890"},
                                                                   {"CustomerMail", "ece@kara.com.tr"},
                                                                   {"ProjectName", "Quarlin_Bahçe Evi"},
                                                                   {"Address", "Lale Sk. 3"}}));
    EXPECT_EQ(sent[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(sent[0].Header("Method"), "POST");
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
    slow.delayMs = 400;
    Server().ScriptFault("/api/Projects/AddQuick", slow);
    ASSERT_NO_FATAL_FAILURE(Fill("Ece Kara", "05321234567", "ece@kara.com", "Lale Sk. 3", "Bahçe Evi"));
    ASSERT_TRUE(Ui().Click(std::string(kForm) + "CreateProjectButton").ok);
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
    for (const char* field : {"CustomerName", "CustomerTel", "CustomerMail", "Address1"})
        EXPECT_FALSE(IsVisible(std::string(kForm) + field)) << field;
    EXPECT_EQ(TextAt(std::string(kForm) + "CustomerName"), "DenizAk");
    EXPECT_TRUE(IsVisible(std::string(kForm) + "CreateProjectButton_2"));
    EXPECT_FALSE(IsVisible(std::string(kForm) + "CreateProjectButton"));
    ASSERT_TRUE(Ui().Type(std::string(kForm) + "ProjectName", "Yeni Ev").ok);
    ASSERT_TRUE(Ui().Click(std::string(kForm) + "CreateProjectButton_2").ok);
    ASSERT_TRUE(WaitFor([&] { return Engine().ActiveScene().name() == "Non_AR_Morvela"; }));

    auto quick = nlohmann::json::parse(RequestsTo("/api/Projects/AddQuick").at(0).body);
    EXPECT_EQ(quick["CustomerMail"], "enduser@test");
    EXPECT_EQ(quick["CustomerPhone"], "555 9021");
    auto room = nlohmann::json::parse(RequestsTo("/api/Projects/AddRoom").at(0).body);
    EXPECT_EQ(room["RoomTypeId"], 1);
    EXPECT_EQ(room["Description"], "Salon");
    auto design = nlohmann::json::parse(RequestsTo("/api/Projects/AddRoomDesign").at(0).body);
    EXPECT_EQ(design["Title"], "DefaultDesign");
    EXPECT_EQ(design["Description"], "");
    EXPECT_EQ(State().SelectedRoom->Description, "Salon");
    EXPECT_EQ(State().SelectedDesign->Title, "DefaultDesign");
    EXPECT_EQ(State().SelectedDesign->CustomerRoomId, State().SelectedRoom->Id);
    EXPECT_EQ(State().SelectedProject->CustomerId, std::nullopt);
}

TEST_F(QuickProjectTest, TheChainedCreationPutsTheProjectOnTheAddressJustMade) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(Fill("Ece Kara", "05321234567", "ece@kara.com", "Lale Sk. 3", "Bahçe Evi"));
    auto* wrapper = platform::GameObject::Find("RepoCanvas")->GetComponent<WebServiceWrapper>();
    wrapper->StartRoutine(ProjectOperations::CreateCustomerAddressThenProject());
    ASSERT_TRUE(WaitFor([&] { return !RequestsTo("/api/Projects/list").empty(); }));
    ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/RoomsPanel"); }));

    auto address = nlohmann::json::parse(RequestsTo("/api/customer/AddAddress").at(0).body);
    EXPECT_EQ(address["AddressTitle"], "Lale Sk. 3-PN-Quarlin_Bahçe Evi");
    EXPECT_EQ(address["CustomerId"], kStaff.id);
    EXPECT_EQ(address["Phone"], "05321234567");
    EXPECT_EQ(address["Notes"], "ece@kara.com");
    auto project = nlohmann::json::parse(RequestsTo("/api/Projects/Add").at(0).body);
    const int addressId = Server().State()["CustomerAddresses"].back()["Id"].get<int>();
    EXPECT_EQ(project["CustomerAddressId"], addressId);
    EXPECT_NE(addressId, 12);
    EXPECT_EQ(project["ProjectName"], "Quarlin_Bahçe Evi");
    EXPECT_EQ(project["ProjectDescription"], "Ece Kara");
    EXPECT_EQ(State().SelectedProject->CustomerAddressId, addressId);
    ASSERT_TRUE(State().Projects);
    EXPECT_EQ(State().Projects->back().ProjectName, "Quarlin_Bahçe Evi");
}

}  // namespace
