/*
 * Runs the whole app against the dev server and follows a login from the form to the home screen:
 * the token request, the current-user request with its bearer, then the customer detail. Outcomes
 * are read from several places: the recorded requests, the static session fields of
 * ZAVConnectionPool, the visible panels, and the settings and credential files on disk. Tests that
 * loop wipe the device at the start of each pass, because stored data outlives a restart of the
 * app. Faults are scripted ahead of the request they are meant for, and earlier requests are
 * cleared where a later step's traffic is counted.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/AppStartup.h"
#include "app/LoginScript.h"
#include "app/LoginUserDetails.h"
#include "backend/ZAVConnectionPool.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Log.h"
#include "platform/culture/Culture.h"
#include "platform/storage/CredentialStore.h"
#include "platform/ui/Toggle.h"
#include "projects/Repository.h"
#include "tests/support/AppFixture.h"

using testsupport::kEndUser;
using testsupport::kStaff;
using testsupport::OwnHeaders;
using ZAV::Integration::ZAVConnectionPool;
using Headers = std::map<std::string, std::string>;

namespace {

constexpr const char* kForm = "application/x-www-form-urlencoded";

class LoginTest : public testsupport::AppFixture {
protected:
    // A fresh device: no settings, no credentials.
    void WipeDevice() {
        // The app is stopped before its directory goes, so that a late write cannot put an old
        // file into the new one. Scripted faults are not touched here; tests that use them clear
        // them on their own.
        StopApp();
        std::filesystem::remove_all(DataDir());
        std::filesystem::create_directories(DataDir());
        Server().ClearRequests();
    }
    // Opens a new store on the credential file at each call, so a check does not depend on objects
    // of the running app. Tests also use it to plant secrets before StartApp.
    platform::CredentialStore CredentialsOnDisk() const {
        return platform::CredentialStore(DataDir() / platform::CredentialStore::FileName);
    }
    // Null as long as the login panel does not exist, which tests use as the sign that the login
    // scene is up. Look the script up again after a StartApp instead of keeping the pointer, since
    // the restart builds the scene anew.
    LoginScript* Script() const {
        platform::GameObject* panel = platform::GameObject::Find("LoginPanel");
        return panel ? panel->GetComponent<LoginScript>() : nullptr;
    }
    // True when both buttons are visible. Its negation would already hold with one of them hidden,
    // so tests that expect neither check the two paths separately.
    bool StaffButtonsShown() const {
        return IsVisible("RepoCanvas/MvlHomePanel/OpenProjectDetailsButton") &&
               IsVisible("RepoCanvas/MvlHomePanel/OpenProposalButton");
    }
};

// The fullest check of a successful login, from the language panel through the three requests to
// memory, disk, log and screen. Remember me is on, which is why the token and the password are
// expected in the credential file.
TEST_F(LoginTest, StaffLogsInThroughTheFormAndTheSessionIsKept) {
    // Capturing begins before the app starts, so the search for secrets further down covers the
    // start and the whole login.
    platform::LogCapture log;
    StartApp();
    // A first start asks for the language; the choice is stored and the form follows.
    ASSERT_TRUE(Ui().WaitUntilVisible("LanguagePanel/Language_EN", 1).ok);
    ASSERT_TRUE(Ui().Click("LanguagePanel/Language_EN").ok);
    ASSERT_TRUE(Ui().Click("LanguagePanel/ContinueButton").ok);
    ASSERT_TRUE(WaitFor([&] { return IsVisible("LoginPanel/LoginScreen"); }));
    EXPECT_EQ(SettingsOnDisk()->GetString("Dil"), "EN");
    EXPECT_EQ(TextAt("LoginPanel/LoginScreen/UserNameInput"), "");
    Assets::MorvelaConfiguration::INCREASE_PERFORMANCE = false;  // the request log line is written

    SubmitLogin(kStaff, true);
    // The button writes "Status" to the file before anything comes back; the overlay covers the wait.
    EXPECT_EQ(SettingsOnDisk()->GetString("Status"), "login");
    EXPECT_TRUE(IsVisible("LoginPanel/LoadingAndError/Loading"));
    EXPECT_EQ(TextAt("LoginPanel/LoginScreen/VersionText"), std::string("V ") + app::ApplicationVersion);
    ASSERT_TRUE(WaitForHomePanel());
    // The customer detail request comes last in the chain, after the home panel may already be
    // showing. Finding its line also proves that request logging is on and captured; without that,
    // the checks that no secret was logged would pass on an empty log.
    ASSERT_TRUE(WaitFor([&] { return log.Contains("customer detail request"); }));

    auto tokens = RequestsTo("/token");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].method, "POST");
    // The content type is sent twice, as a header and as the first form field. The order of the
    // fields counts: the test of the remembered login reads the user name at index 2 and the
    // password at index 3.
    EXPECT_EQ(tokens[0].Form(), (devserver::FieldList{{"Content-Type", kForm},
                                                      {"grant_type", "password"},
                                                      {"username", kStaff.userName},
                                                      {"password", kStaff.password}}));
    // No Authorization header is expected here, as there is no token before this request is
    // answered.
    EXPECT_EQ(OwnHeaders(tokens[0]), (Headers{{"Content-Type", kForm}, {"Method", "POST"}}));

    const std::string token = ZAVConnectionPool::AccessToken;
    ASSERT_FALSE(token.empty());
    auto current = RequestsTo("/api/account/current");
    ASSERT_EQ(current.size(), 1u);
    EXPECT_EQ(current[0].method, "GET");
    // The bearer must be the token just received, and unlike the token request this GET has no
    // "Method" header.
    EXPECT_EQ(OwnHeaders(current[0]), (Headers{{"Content-Type", kForm}, {"Authorization", "Bearer " + token}}));
    auto detail = RequestsTo("/api/customer/detail/");
    ASSERT_EQ(detail.size(), 1u);
    // The detail is asked for by the id that the current-user answer gave, 11 for this account.
    EXPECT_EQ(detail[0].Param("Id"), "11");

    EXPECT_EQ(ZAVConnectionPool::UserID, "11");
    EXPECT_EQ(ZAVConnectionPool::UserType, "Admin");
    EXPECT_EQ(ZAVConnectionPool::Roles, (std::vector<std::string>{"Admin", "Employee"}));
    EXPECT_EQ(ZAVConnectionPool::Email, "staff@test");
    EXPECT_EQ(ZAVConnectionPool::FirstName, "Selin");
    EXPECT_EQ(ZAVConnectionPool::LastName, "Aydın");
    // The staff member has no customer record: the phone stays as the account gives it.
    EXPECT_EQ(ZAVConnectionPool::PhoneNumber, "555 0011");

    // Flushed by the login and by the current-user request.
    auto disk = SettingsOnDisk();
    EXPECT_EQ(disk->GetString("LastLoginUser"), kStaff.userName);
    EXPECT_TRUE(disk->GetBool("RememberMe"));
    // The time is stored as culture-formatted text, so the check is that the current culture can
    // read it back; the raw text is printed if it cannot.
    EXPECT_TRUE(platform::Culture::Current().ParseGeneral(disk->GetString("LoginTime")).has_value())
        << disk->GetString("LoginTime");
    const std::map<std::string, std::string> user = {{"UserID", "11"},        {"UserType", "Admin"},
                                                     {"Email", "staff@test"}, {"FirstName", "Selin"},
                                                     {"LastName", "Aydın"},   {"PhoneNumber", "555 0011"}};
    for (const auto& [key, value] : user) EXPECT_EQ(disk->GetString(key), value) << key;

    // The secrets are in the credential store only, and in no log line.
    EXPECT_EQ(CredentialsOnDisk().Get("AccessToken"), token);
    EXPECT_EQ(CredentialsOnDisk().Get("LastLoginUserPassword"), kStaff.password);
    EXPECT_FALSE(disk->HasKey("AccessToken"));
    EXPECT_FALSE(disk->HasKey("LastLoginUserPassword"));
    // HasKey looks for the two known names. Searching the raw text also finds a secret that was
    // stored under some other key.
    std::string file = SettingsFileText();
    EXPECT_EQ(file.find(kStaff.password), std::string::npos);
    EXPECT_EQ(file.find(token), std::string::npos);
    // The two header words are searched for as well, so a log line that dumps request headers
    // fails even if the token in it is cut or masked.
    for (const std::string& secret :
         {std::string(kStaff.password), token, std::string("Authorization"), std::string("Bearer")})
        EXPECT_FALSE(log.Contains(secret)) << secret;

    // The home screen: form gone, top bar and home panel for a project, staff buttons.
    EXPECT_FALSE(IsVisible("LoginPanel/LoginScreen"));
    EXPECT_FALSE(IsVisible("LoginPanel/LoadingAndError"));
    EXPECT_TRUE(IsVisible("RepoCanvas/TopMask"));
    EXPECT_EQ(TextAt("RepoCanvas/MvlHomePanel/MvlHomeText"), "YENİ PROJE OLUŞTUR");
    EXPECT_TRUE(IsVisible("RepoCanvas/MvlHomePanel/MvlHomeButton"));
    EXPECT_FALSE(IsVisible("RepoCanvas/MvlHomePanel/MvlHomeSkipButton"));
    EXPECT_TRUE(StaffButtonsShown());
    Repository* store = Repository::Find();
    ASSERT_NE(store, nullptr);
    // This flag marks an end user, so it stays false for staff; the end-user test expects true.
    EXPECT_FALSE(store->State().User);
    auto* details = platform::GameObject::Find("LoginUserDetails")->GetComponent<LoginUserDetails>();
    // The details object keeps the user name and password in memory for the running session, apart
    // from what is stored on disk.
    EXPECT_EQ(details->UserName, kStaff.userName);
    EXPECT_EQ(details->Password, kStaff.password);
}

TEST_F(LoginTest, EndUserAccountIsRecognisedAndTheCustomerPhoneWaitsForTheNextWrite) {
    StoreSettings({{"Dil", "TR"}});
    StartApp();
    SubmitLogin(kEndUser);
    ASSERT_TRUE(WaitForHomePanel());
    // The account answer gives 555 0021 and the customer record then replaces it with 555 9021.
    // Waiting for the second number means that all three answers have been handled.
    ASSERT_TRUE(WaitFor([] { return ZAVConnectionPool::PhoneNumber == "555 9021"; }));

    EXPECT_EQ(ZAVConnectionPool::UserType, "User");
    EXPECT_EQ(ZAVConnectionPool::Roles, std::vector<std::string>{"User"});
    EXPECT_TRUE(Repository::Find()->State().User);
    EXPECT_FALSE(IsVisible("RepoCanvas/MvlHomePanel/OpenProjectDetailsButton"));
    EXPECT_FALSE(IsVisible("RepoCanvas/MvlHomePanel/OpenProposalButton"));
    // The customer record's phone replaces the account's, and reaches the file only with
    // the next write of the settings.
    EXPECT_EQ(platform::StoredSettings::Instance().GetString("PhoneNumber"), "555 9021");
    EXPECT_EQ(SettingsOnDisk()->GetString("PhoneNumber"), "555 0021");
    EXPECT_EQ(RequestsTo("/api/customer/detail/").at(0).Param("Id"), "21");
}

// Each language gets a wiped device, so the later check for a missing LastLoginUser cannot be
// upset by an earlier pass.
TEST_F(LoginTest, WrongPasswordShowsTheMessageOfTheLanguageForTwoSeconds) {
    struct Case {
        const char* lang;
        const char* message;
        const char* header;
    } cases[] = {
        {"TR", "Kullanıcı Adı - Şifre Hatalı \n veya internet bağlantınızı kontrol ediniz.", "Uyarı"},
        {"EN", "User Name - Password incorrect \n or check your internet connection.", "Error"},
        // Other languages get no message; the header keeps the scene's text.
        {"DE", "", "Uyarı"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        WipeDevice();
        StoreSettings({{"Dil", c.lang}});
        StartApp();
        SubmitLogin(kStaff.userName, "not-the-password");
        ASSERT_TRUE(WaitFor([&] { return IsVisible("LoginPanel/LoadingAndError/Error"); }));
        // Engine time is taken as soon as the error is seen, and the two checks below bracket the
        // two seconds by a tenth on either side. For an error seen at 4.0, the message must still
        // be there at 5.9 and the overlay gone at 6.1.
        double shownAt = Engine().time();
        EXPECT_EQ(TextAt("LoginPanel/LoadingAndError/Error/ErrorMessage"), c.message);
        EXPECT_EQ(TextAt("LoginPanel/LoadingAndError/Error/ErrorHeader"), c.header);
        EXPECT_FALSE(IsVisible("LoginPanel/LoadingAndError/Loading"));

        Context().RunUntil([&] { return Engine().time() - shownAt >= 1.9; }, 3);
        EXPECT_TRUE(IsVisible("LoginPanel/LoadingAndError/Error"));
        Context().RunUntil([&] { return Engine().time() - shownAt >= 2.1; }, 3);
        EXPECT_FALSE(IsVisible("LoginPanel/LoadingAndError"));

        // The form stays as typed and nothing is stored.
        EXPECT_TRUE(IsVisible("LoginPanel/LoginScreen/LoginButton"));
        EXPECT_EQ(TextAt("LoginPanel/LoginScreen/UserNameInput"), kStaff.userName);
        EXPECT_FALSE(SettingsOnDisk()->HasKey("LastLoginUser"));
        EXPECT_EQ(CredentialsOnDisk().Get("AccessToken"), "");
        // The refused login must leave no token in memory either, or later requests would carry
        // one.
        EXPECT_EQ(ZAVConnectionPool::AccessToken, "");
        EXPECT_FALSE(IsVisible("RepoCanvas/MvlHomePanel"));
    }
}

// A login whose answer stalls ends at its time limit, and one redirected elsewhere sends
// the password nowhere else: both end in the login failure with its message.
TEST_F(LoginTest, AStalledOrRedirectedLoginEndsInTheFailureMessage) {
    // A second server on its own port stands for the other host. It has to run before the table is
    // built, because the redirect address contains its port. Status 307 keeps the method and the
    // body, so a client that followed it would send the password along.
    devserver::DevServer elsewhere;
    elsewhere.Start();
    struct Case {
        const char* name;
        devserver::Fault fault;
    } cases[] = {
        {"stalled", {.delayMs = 5000, .times = 1}},
        {"redirected to another host",
         {.status = 307, .body = "", .location = "http://localhost:" + std::to_string(elsewhere.Port()) + "/token", .times = 1}},
        {"redirected on its own server", {.status = 307, .body = "", .location = "/token", .times = 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WipeDevice();
        StoreSettings({{"Dil", "TR"}});
        StartApp();
        // The running configuration is copied and changed in one value, then installed before the
        // login is submitted. The stalled answer takes 5000 ms against a limit of 1 second, so the
        // error has to come from the limit and not from the answer.
        app::AppConfiguration quick = app::AppConfiguration::Current();
        quick.requests.timeLimitSeconds = 1;
        app::AppConfiguration::Install(quick);
        Server().ScriptFault("/token", c.fault);
        Server().ClearRequests();
        SubmitLogin(kStaff.userName, kStaff.password);
        ASSERT_TRUE(WaitFor([&] { return IsVisible("LoginPanel/LoadingAndError/Error"); }));
        EXPECT_EQ(TextAt("LoginPanel/LoadingAndError/Error/ErrorMessage"),
                  "Kullanıcı Adı - Şifre Hatalı \n veya internet bağlantınızı kontrol ediniz.");
        EXPECT_FALSE(IsVisible("LoginPanel/LoadingAndError/Loading"));
        // One request in each case means that neither a retry nor a redirect was followed, even on
        // the same server. The fault applies once, so a second request to /token would not have
        // met it and could have logged in.
        EXPECT_EQ(RequestsTo("/token").size(), 1u);
        EXPECT_TRUE(elsewhere.Requests().empty());
        EXPECT_EQ(ZAVConnectionPool::AccessToken, "");
        Server().ClearFaults();
    }
    elsewhere.Stop();
}

// Logs in by hand, restarts the app on the same data and looks at what it does unasked. With
// remember me on, the stored password is sent again; with it off, the name is filled in and
// nothing is sent.
TEST_F(LoginTest, RememberedLoginRunsByItselfAtTheNextStart) {
    for (bool remember : {true, false}) {
        SCOPED_TRACE(remember ? "remember me" : "not remembered");
        WipeDevice();
        StoreSettings({{"Dil", "TR"}});
        // Secrets an earlier remembered login left: replaced, or deleted by a login that
        // is not remembered.
        CredentialsOnDisk().Set("AccessToken", "earlier-token");
        CredentialsOnDisk().Set("LastLoginUserPassword", "earlier-password");
        StartApp();
        SubmitLogin(kStaff, remember);
        ASSERT_TRUE(WaitForHomePanel());
        // From here on the server records the requests of the second start, so exactly one token
        // request means one automatic login.
        Server().ClearRequests();
        // Either way the running session has them in memory.
        const std::string token = ZAVConnectionPool::AccessToken;
        ASSERT_FALSE(token.empty());
        EXPECT_EQ(platform::GameObject::Find("LoginUserDetails")->GetComponent<LoginUserDetails>()->Password,
                  kStaff.password);
        EXPECT_EQ(SettingsOnDisk()->GetBool("RememberMe"), remember);
        if (remember) {
            EXPECT_EQ(CredentialsOnDisk().Get("AccessToken"), token);
            EXPECT_EQ(CredentialsOnDisk().Get("LastLoginUserPassword"), kStaff.password);
        } else {
            EXPECT_FALSE(CredentialsOnDisk().Has("AccessToken"));
            EXPECT_FALSE(CredentialsOnDisk().Has("LastLoginUserPassword"));
        }

        StartApp();
        ASSERT_TRUE(WaitFor([&] { return Script() != nullptr; }));
        // The user name comes back in both passes; the remember choice governs the password and
        // the token.
        EXPECT_EQ(TextAt("LoginPanel/LoginScreen/UserNameInput"), kStaff.userName);
        if (remember) {
            ASSERT_TRUE(WaitForHomePanel());
            auto tokens = RequestsTo("/token");
            ASSERT_EQ(tokens.size(), 1u);
            EXPECT_EQ(tokens[0].Form().at(2).second, kStaff.userName);
            EXPECT_EQ(tokens[0].Form().at(3).second, kStaff.password);
            EXPECT_TRUE(Script()->RememberMe->isOn());
        } else {
            // An absence cannot be waited for, so the app gets one second in which an unwanted
            // login would reach the server.
            RunFor(1);
            EXPECT_TRUE(RequestsTo("/token").empty());
            EXPECT_EQ(TextAt("LoginPanel/LoginScreen/UserNameInput/Placeholder"), kStaff.userName);
            EXPECT_TRUE(IsVisible("LoginPanel/LoginScreen/LoginButton"));
            EXPECT_FALSE(Script()->RememberMe->isOn());
        }
    }
}

// Once remembered, the secrets go as soon as the user no longer wants that: the switch
// turned off on the form (here after the stored password was refused at the start), or
// the home screen's logout. The next start then logs in by nobody's leave.
TEST_F(LoginTest, SwitchingRememberMeOffOrLoggingOutDeletesTheStoredPasswordAndToken) {
    for (bool logOut : {false, true}) {
        SCOPED_TRACE(logOut ? "logout" : "switched off");
        WipeDevice();
        // A refusal left unused by the pass before would otherwise hit this pass's first login.
        Server().ClearFaults();
        StoreSettings({{"Dil", "EN"}});
        StartApp();
        SubmitLogin(kStaff, true);
        ASSERT_TRUE(WaitForHomePanel());
        // The home panel can show before the login's last request is out. Waiting for it and
        // running two more frames keeps late work of the login from mixing with the deletion
        // tested below.
        ASSERT_TRUE(WaitFor([&] { return !RequestsTo("/api/customer/detail/").empty(); }));
        Context().RunFrames(2);
        ASSERT_TRUE(CredentialsOnDisk().Has("AccessToken"));
        ASSERT_TRUE(CredentialsOnDisk().Has("LastLoginUserPassword"));

        if (logOut) {
            ASSERT_TRUE(Ui().Click("RepoCanvas/TopMask/LogOutButton").ok);
            ASSERT_TRUE(WaitFor([&] { return IsVisible("LoginPanel/LoginScreen/LoginButton"); }));
        } else {
            // One refusal is enough: it meets the automatic login of the restart, which leaves the
            // app on the form with the switch on and the secrets still stored.
            devserver::Fault refused;
            refused.status = 400;
            refused.body = R"({"error":"invalid_grant"})";
            refused.times = 1;
            Server().ScriptFault("/token", refused);
            StartApp();
            ASSERT_TRUE(WaitFor([&] { return IsVisible("LoginPanel/LoadingAndError/Error"); }));
            // The overlay goes away by itself after the error time; the form's switch is clicked
            // once it no longer lies over the form.
            ASSERT_TRUE(WaitFor([&] { return !IsVisible("LoginPanel/LoadingAndError"); }));
            // A refused login keeps what was remembered; the switch is still on.
            EXPECT_TRUE(CredentialsOnDisk().Has("AccessToken"));
            ASSERT_TRUE(Script()->RememberMe->isOn());
            ASSERT_TRUE(Ui().Click("LoginPanel/LoginScreen/RememberMeToggle").ok);
            EXPECT_FALSE(Script()->RememberMe->isOn());
        }
        // In the switch case nothing runs between the click and this check, so the deletion has to
        // happen while the click is handled and not at the next login.
        EXPECT_FALSE(CredentialsOnDisk().Has("AccessToken"));
        EXPECT_FALSE(CredentialsOnDisk().Has("LastLoginUserPassword"));

        Server().ClearRequests();
        StartApp();
        ASSERT_TRUE(WaitFor([&] { return IsVisible("LoginPanel/LoginScreen/LoginButton"); }));
        // One second for an automatic login to show itself. The name is still filled in, so the
        // settings survive and just the secrets are gone.
        RunFor(1);
        EXPECT_TRUE(RequestsTo("/token").empty());
        EXPECT_EQ(TextAt("LoginPanel/LoginScreen/UserNameInput"), kStaff.userName);
    }
}

// A failed current-user request must not leave the previous account's identity behind,
// whether the home panel's logout came between or the login scene was simply opened
// again with the store kept (as the designer's logout does).
TEST_F(LoginTest, FailedCurrentUserAfterAnEarlierLoginLeavesNoTraceOfThatUser) {
    struct Case {
        const char* name;
        bool logOut;
        testsupport::TestAccount first, second;
    } cases[] = {
        {"logout", true, kStaff, kEndUser},
        {"login scene again", false, kStaff, kEndUser},
        {"login scene again after an end user", false, kEndUser, kStaff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WipeDevice();
        Server().ClearFaults();
        StoreSettings({{"Dil", "EN"}});
        StartApp();
        // Remembered, the login scene would log in again by itself.
        SubmitLogin(c.first, c.logOut);
        ASSERT_TRUE(WaitForHomePanel());
        // The id arrives with the current-user answer, later than the token, so this makes sure
        // there is an identity that could be left behind.
        ASSERT_TRUE(WaitFor([&] { return ZAVConnectionPool::UserID == c.first.id; }));
        // The first login's customer-detail request must be in before the requests are cleared.
        ASSERT_TRUE(WaitFor([&] { return !RequestsTo("/api/customer/detail/").empty(); }));
        Context().RunFrames(2);
        const std::string firstToken = ZAVConnectionPool::AccessToken;
        // The reference turns false once the object is destroyed. It tells the two ways back
        // apart: logout destroys the store, while reopening the login scene keeps it.
        platform::Ref<platform::GameObject> firstStore(Repository::Find()->gameObject());

        if (c.logOut) {
            ASSERT_TRUE(Ui().Click("RepoCanvas/TopMask/LogOutButton").ok);
            ASSERT_TRUE(WaitFor([&] { return IsVisible("LoginPanel/LoginScreen/LoginButton"); }));
            EXPECT_FALSE(firstStore);
            // This pass logged in with remember me on, so false here is the work of the logout.
            EXPECT_FALSE(SettingsOnDisk()->GetBool("RememberMe"));
            EXPECT_EQ(ZAVConnectionPool::AccessToken, "");
            EXPECT_EQ(ZAVConnectionPool::UserID, "");
            EXPECT_TRUE(ZAVConnectionPool::Roles.empty());
        } else {
            Engine().Scenes().LoadScene("ZAVLoginScene");
            ASSERT_TRUE(WaitFor([&] { return IsVisible("LoginPanel/LoginScreen/LoginButton"); }));
            ASSERT_TRUE(firstStore);
        }

        devserver::Fault fault;
        fault.status = 500;
        fault.body = R"({"ErrorMessage":"down"})";
        // Scripted after the first login, so that one got its identity and the second does not.
        Server().ScriptFault("/api/account/current", fault);
        Server().ClearRequests();
        SubmitLogin(c.second);
        ASSERT_TRUE(WaitFor([&] { return !IsVisible("LoginPanel/LoginScreen"); }));
        ASSERT_TRUE(WaitFor([&] { return !RequestsTo("/api/account/current").empty(); }));
        // The request being recorded does not mean its answer has been handled; these frames let
        // the failure reach the app before the fields are read.
        Context().RunFrames(10);

        EXPECT_TRUE(IsVisible("RepoCanvas/MvlHomePanel"));
        EXPECT_FALSE(ZAVConnectionPool::AccessToken.empty());
        EXPECT_NE(ZAVConnectionPool::AccessToken, firstToken);
        // Holding pointers to the static fields lets one loop check all six.
        for (const std::string* field :
             {&ZAVConnectionPool::UserID, &ZAVConnectionPool::UserType, &ZAVConnectionPool::Email,
              &ZAVConnectionPool::FirstName, &ZAVConnectionPool::LastName, &ZAVConnectionPool::PhoneNumber})
            EXPECT_EQ(*field, "");
        EXPECT_TRUE(ZAVConnectionPool::Roles.empty());
        // In the third row the kept store had this flag set by the end user, so it must be reset
        // and not merely left alone.
        EXPECT_FALSE(Repository::Find()->State().User);
        // With the account unknown the staff buttons stay hidden, although the flag above does not
        // mark an end user. In the first two rows of the reopened and logged-out staff session
        // they had been visible before.
        EXPECT_FALSE(IsVisible("RepoCanvas/MvlHomePanel/OpenProjectDetailsButton"));
        EXPECT_FALSE(IsVisible("RepoCanvas/MvlHomePanel/OpenProposalButton"));
        // The customer detail needs the id from the current-user answer, so the chain ends at the
        // failure.
        EXPECT_TRUE(RequestsTo("/api/customer/detail/").empty());
        // The login's own write of the settings does not wait for the current user.
        EXPECT_EQ(SettingsOnDisk()->GetString("LastLoginUser"), c.second.userName);
    }
}

// Choosing a brand compares its catalog address with the stored one. A real change empties the
// settings, the credentials and the cached packages, and then stores the new address; an equal
// address leaves all of them alone.
TEST_F(LoginTest, ANewCatalogAddressDeletesEveryStoredSettingAndThePackageCache) {
    struct Case {
        // The first address differs from the stored one just in the case of scheme and host, which
        // counts as the same. The second has another path on the same host and counts as new.
        const char* address;
        bool deletes;
    } cases[] = {
        {"HTTPS://Icerik.Example/Marka/", false},
        {"https://icerik.example/baska/", true},
    };
    const std::string stored = "https://icerik.example/Marka/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        WipeDevice();
        StoreSettings({{"Dil", "TR"}, {"KatalogAdi", stored}, {"LastLoginUser", kStaff.userName}});
        CredentialsOnDisk().Set("AccessToken", "remembered-token");
        // The path is asked of the cache itself, so the planted file lies where the cache would
        // look for it. Its content does not matter, as the test checks only whether it exists.
        auto cached = platform::AssetCache::CachedFile("https://icerik.example/Marka/nesne/koltuk.mpk", 1);
        std::filesystem::create_directories(cached.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the app starts.
        std::ofstream(cached) << "package";
        StartApp();
        ASSERT_TRUE(WaitFor([&] { return Script() != nullptr; }));

        struct Brand {
            std::int32_t Id;
            std::optional<std::string> LogoUrl, CatalogUrl;
        } brand{7, "https://icerik.example/logo.png", c.address};
        Script()->SetSelectedBrand(brand);

        EXPECT_EQ(Script()->SelectedBrandId, 7);
        EXPECT_EQ(Script()->BrandLogoUrl, "https://icerik.example/logo.png");
        // The base URL takes the new spelling even when nothing is deleted, while the settings
        // file keeps the old one. In the first row the two therefore differ in case.
        EXPECT_EQ(Assets::MorvelaConfiguration::GetBaseURL(), c.address);
        auto disk = SettingsOnDisk();
        EXPECT_EQ(disk->GetString("KatalogAdi"), c.deletes ? c.address : stored);
        // The language goes too, so after a change of catalog the settings hold none of the
        // planted values.
        EXPECT_EQ(disk->GetString("Dil"), c.deletes ? "" : "TR");
        EXPECT_EQ(disk->GetString("LastLoginUser"), c.deletes ? "" : kStaff.userName);
        EXPECT_EQ(CredentialsOnDisk().Get("AccessToken"), c.deletes ? "" : "remembered-token");
        EXPECT_EQ(std::filesystem::exists(cached), !c.deletes);
    }
}

}  // namespace
