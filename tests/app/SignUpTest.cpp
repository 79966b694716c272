/*
 * Takes the register form from its country, city and county pickers through its checks to the
 * request and its outcome. A test opens the form with OpenForm, loads a list with Pick, takes an
 * entry with Choose, types with FillIn and presses the register button. The result is read from
 * the error panel, which also carries waiting and success messages, and from the server's request
 * log. The form does not send without a city, so tests that expect a request pick one first.
 * Messages close by themselves, and the 1.6 second runs give them time to do so. The last test
 * calls the parsing of error replies directly, without an app.
 */
#include <gtest/gtest.h>

#include "app/Registration.h"
#include "tests/support/AppFixture.h"

using testsupport::OwnHeaders;

namespace {

// Both prefixes end in a slash so that a child's name can be appended directly.
const std::string kForm = "LoginPanel/RegisterPanel/RegisterScreen/";
const std::string kPanel = "LoginPanel/RegisterPanel/";

class SignUpTest : public testsupport::AppFixture {
protected:
    // The login scene in that language with the register panel open.
    void OpenForm(const char* language) {
        // The setting has to be stored before StartApp, because the scene comes up in the stored
        // language.
        StoreSettings({{"Dil", language}});
        StartApp();
        ASSERT_TRUE(Ui().WaitUntilVisible("LoginPanel/LoginScreen/RegisterButton", 5).ok);
        ASSERT_TRUE(Ui().Click("LoginPanel/LoginScreen/RegisterButton").ok);
        ASSERT_TRUE(Ui().Click("LoginPanel/RegPanel/OpenRegisterButton").ok);
        ASSERT_TRUE(IsVisible(kPanel));
    }
    // Gives access to the chosen ids, which no text on the form shows. It is looked up on each
    // call because OpenForm starts the app anew for each case, and a pointer kept from an earlier
    // run would be stale.
    RegistrationScript* Form() const {
        return platform::GameObject::Find("LoginPanel/RegisterPanel")->GetComponent<RegistrationScript>();
    }
    // Cards already marked for destruction can still hang under Content, so they are left out of
    // the count. A missing Content also counts as 0, so a result of 0 alone does not prove that
    // the list exists.
    int Cards(const std::string& list) const {
        platform::GameObject* content = platform::GameObject::Find("LoginPanel/RegisterPanel/" + list + "/Content");
        int live = 0;
        for (int i = 0; content && i < content->transform()->childCount(); ++i)
            if (!content->transform()->GetChild(i)->gameObject()->IsDestroyRequested()) ++live;
        return live;
    }
    // Opens a picker and waits until its list shows (countries, cities) or has loaded (counties).
    void Pick(const std::string& button, const std::string& list, int expectedCards) {
        ASSERT_TRUE(Ui().Click(kForm + button).ok);
        // Visibility alone is not enough, because the county list opens before its cards have
        // arrived. The count must match exactly, and on a timeout the message prints the count
        // that was reached.
        ASSERT_TRUE(WaitFor([&] { return IsVisible(kPanel + list) && Cards(list) == expectedCards; }))
            << list << " has " << Cards(list);
    }
    // Each card object carries the entry's display name, so the name serves as a step of the path.
    void Choose(const std::string& list, const std::string& name) {
        ASSERT_TRUE(Ui().Click(kPanel + list + "/Content/" + name + "/BackGround").ok) << name;
    }
    // The first and last name are fixed, and the request check in the registration test expects
    // exactly these two. "Password 1" is the confirmation field.
    void FillIn(const std::string& email, const std::string& password, const std::string& confirmation) {
        ASSERT_TRUE(Ui().Type(kForm + "UserAd", "Elif").ok);
        ASSERT_TRUE(Ui().Type(kForm + "UserSoyad", "Şahin").ok);
        ASSERT_TRUE(Ui().Type(kForm + "UserName", email).ok);
        ASSERT_TRUE(Ui().Type(kForm + "Password", password).ok);
        ASSERT_TRUE(Ui().Type(kForm + "Password 1", confirmation).ok);
    }
    // The text alone does not tell whether the panel is up; MessageShown answers that.
    std::string Message() const { return TextAt(kPanel + "ErrorPanel/ErrorMessages"); }
    bool MessageShown() const { return IsVisible(kPanel + "ErrorPanel"); }
};

// The request counts carry this test: they tell a list that was reused from one that was emptied
// and fetched again. The steps build on each other, so a count of 2 includes the request made
// earlier in the test.
TEST_F(SignUpTest, PickersLoadOnceAndAPickEmptiesTheListsBelow) {
    OpenForm("TR");
    // The city picker before any country asks for country 1's cities; the county
    // picker before any city for city 0's counties, and opens at once.
    ASSERT_NO_FATAL_FAILURE(Pick("CityButton", "CityListPanel", 2));
    EXPECT_EQ(RequestsTo("/api/common/Cities/1").size(), 1u);
    ASSERT_TRUE(Ui().Click(kForm + "CountyButton").ok);
    EXPECT_TRUE(IsVisible(kPanel + "CountyListPanel"));
    // Waiting for zero cards would succeed at once, before any reply, so a fixed time is given
    // before the request and the empty list are checked.
    RunFor(0.3);
    EXPECT_EQ(RequestsTo("/api/common/Counties/0").size(), 1u);
    EXPECT_EQ(Cards("CountyListPanel"), 0);
    ASSERT_TRUE(Ui().Click(kPanel + "CountyListPanel/CloseButton").ok);
    ASSERT_TRUE(Ui().Click(kPanel + "CityListPanel/CloseButton").ok);
    EXPECT_FALSE(IsVisible(kPanel + "CityListPanel"));

    ASSERT_NO_FATAL_FAILURE(Pick("CountryButton", "CountryListPanel", 2));
    // The whole header map is compared, so an additional header fails as well as a missing one.
    EXPECT_TRUE(OwnHeaders(RequestsTo("/api/common/Countries").at(0)) ==
                (std::map<std::string, std::string>{{"Content-Type", "application/x-www-form-urlencoded"},
                                                    {"Method", "GET"}}));
    ASSERT_NO_FATAL_FAILURE(Choose("CountryListPanel", "Türkiye"));
    EXPECT_FALSE(IsVisible(kPanel + "CountryListPanel"));
    EXPECT_EQ(TextAt(kForm + "CountryButton/Text"), "Türkiye");
    EXPECT_EQ(Form()->CountryID, 1);
    // A filled list opens without asking again.
    ASSERT_NO_FATAL_FAILURE(Pick("CountryButton", "CountryListPanel", 2));
    EXPECT_EQ(RequestsTo("/api/common/Countries").size(), 1u);
    ASSERT_TRUE(Ui().Click(kPanel + "CountryListPanel/CloseButton").ok);

    // The country pick emptied the cities: asked again, then İstanbul and its counties.
    ASSERT_NO_FATAL_FAILURE(Pick("CityButton", "CityListPanel", 2));
    // The cities are fetched twice although both requests are for country 1: the pick empties the
    // list even when the country stays the same.
    EXPECT_EQ(RequestsTo("/api/common/Cities/1").size(), 2u);
    ASSERT_NO_FATAL_FAILURE(Choose("CityListPanel", "İstanbul"));
    EXPECT_EQ(Form()->CityID, 34);
    EXPECT_EQ(TextAt(kForm + "CityButton/Text"), "İstanbul");
    ASSERT_NO_FATAL_FAILURE(Pick("CountyButton", "CountyListPanel", 2));
    // The county request carries the CityID of the pick before it, 34 for İstanbul.
    EXPECT_EQ(RequestsTo("/api/common/Counties/34").size(), 1u);
    ASSERT_NO_FATAL_FAILURE(Choose("CountyListPanel", "Kadıköy"));
    EXPECT_EQ(Form()->CountyID, 3401);
    EXPECT_FALSE(IsVisible(kPanel + "CountyListPanel"));

    // Another country: cities and counties go, the chosen city stays until another is picked.
    ASSERT_NO_FATAL_FAILURE(Pick("CountryButton", "CountryListPanel", 2));
    ASSERT_NO_FATAL_FAILURE(Choose("CountryListPanel", "Deutschland"));
    EXPECT_EQ(Form()->CountryID, 2);
    Context().RunFrames(2);
    EXPECT_EQ(Cards("CityListPanel"), 0);
    EXPECT_EQ(Cards("CountyListPanel"), 0);
    EXPECT_EQ(Form()->CityID, 34);
    EXPECT_EQ(TextAt(kForm + "CityButton/Text"), "İstanbul");
}

// Each case fails the first request for a list, follows the loading panel from its waiting text to
// its failure text, and then opens the same picker again. The city cases choose no country, so
// their path ends in country 1.
TEST_F(SignUpTest, AListThatDoesNotLoadShowsWhyAndIsAskedForAgain) {
    struct Case {
        const char* language;
        const char* button;
        const char* path;
        const char* loading;
        const char* failed;
    } cases[] = {
        {"TR", "CountryButton", "/api/common/Countries", "Ülkeler Yükleniyor", "Ülkeler Yüklenemedi"},
        {"EN", "CountryButton", "/api/common/Countries", "Loading Countries", "Loading Countries Failed"},
        {"TR", "CityButton", "/api/common/Cities/1", "Şehirler Yükleniyor", "Şehirler Yüklenemedi"},
        {"EN", "CityButton", "/api/common/Cities/1", "Loading Cities", "Loading Cities Failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.button);
        Server().ClearFaults();
        devserver::Fault fault;
        fault.status = 500;
        fault.body = "{}";
        // One failure only, so the second opening at the end of the loop gets the server's regular
        // answer.
        fault.times = 1;
        Server().ScriptFault(c.path, fault);
        ASSERT_NO_FATAL_FAILURE(OpenForm(c.language));
        // Pick cannot be used here, as it waits for a list that must not open.
        ASSERT_TRUE(Ui().Click(kForm + c.button).ok);
        // Checked right after the click, with no wait between, while the loading text has not yet
        // given way to the failure text.
        EXPECT_TRUE(IsVisible(kPanel + "Loading"));
        EXPECT_EQ(TextAt(kPanel + "Loading/LoadingText"), c.loading);
        ASSERT_TRUE(WaitFor([&] { return TextAt(kPanel + "Loading/LoadingText") == c.failed; }));
        // The failure text closes by itself within this time, and the list must not open in its
        // place.
        RunFor(1.6);
        EXPECT_FALSE(IsVisible(kPanel + "Loading"));
        const std::string list = std::string(c.button) == "CountryButton" ? "CountryListPanel" : "CityListPanel";
        EXPECT_FALSE(IsVisible(kPanel + list));
        // The next opening asks again and succeeds.
        ASSERT_NO_FATAL_FAILURE(Pick(c.button, list, 2));
    }
}

// The first row breaks two rules at once: "12345" is too short and "other" does not match it. It
// must get the length message, so the length is checked before the confirmation. The other rows
// use six characters, which is enough to pass the length check. The messages are Turkish even
// though the form is opened in EN.
TEST_F(SignUpTest, TheFormIsCheckedInOrderBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        const char* password;
        const char* confirmation;
        bool city;
        const char* message;
    } cases[] = {
        {"five characters", "12345", "other", true, "Şifreniz minimum 6 haneli olmalıdır."},
        {"six, not confirmed", "123456", "123457", true, "Şifreniz ve şifre onayınız uyuşmuyor."},
        {"no city", "123456", "123456", false, "Şehir seçmeniz gerekmektedir."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenForm("EN"));
        if (c.city) {
            ASSERT_NO_FATAL_FAILURE(Pick("CityButton", "CityListPanel", 2));
            ASSERT_NO_FATAL_FAILURE(Choose("CityListPanel", "İstanbul"));
        } else {
            // Country and county do not stand in for the city.
            Form()->CountyID = 3401;
        }
        ASSERT_NO_FATAL_FAILURE(FillIn("yeni@test", c.password, c.confirmation));
        ASSERT_TRUE(Ui().Click(kForm + "RegisterButton").ok);
        Context().RunFrames(2);
        EXPECT_TRUE(MessageShown());
        EXPECT_EQ(Message(), c.message);
        // The message leaves by itself and the form stays open, so the user can correct the entry.
        RunFor(1.6);
        EXPECT_FALSE(MessageShown());
        EXPECT_TRUE(IsVisible(kPanel));
        EXPECT_TRUE(RequestsTo("/api/Account/createuser").empty());
    }
}

TEST_F(SignUpTest, ARegistrationClosesTheFormAndTheNewAccountLogsIn) {
    struct Case {
        const char* language;
        const char* waiting;
        const char* done;
    } cases[] = {
        {"TR", "Lütfen Bekleyiniz.", "Kayıt işlemi başarılı lütfen giriş yapın..."},
        {"EN", "Please Wait.", "Registration complete please login..."},
        // Other languages get the English texts, so the waiting text never stays up.
        {"DE", "Please Wait.", "Registration complete please login..."},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Starts the request log afresh, so that exactly one createuser request can be expected in
        // each round.
        Server().ClearRequests();
        ASSERT_NO_FATAL_FAILURE(OpenForm(c.language));
        ASSERT_NO_FATAL_FAILURE(Pick("CityButton", "CityListPanel", 2));
        ASSERT_NO_FATAL_FAILURE(Choose("CityListPanel", "İstanbul"));
        // Each round needs a new address, yeni1@test, yeni2@test and so on, because the server
        // refuses one that already has an account.
        const std::string email = "yeni" + std::to_string(++n) + "@test";
        ASSERT_NO_FATAL_FAILURE(FillIn(email, "gizli-123", "gizli-123"));
        ASSERT_TRUE(Ui().Click(kForm + "RegisterButton").ok);
        // Read straight after the click, since the waiting text is soon replaced by the success
        // text.
        EXPECT_EQ(Message(), c.waiting);
        ASSERT_TRUE(WaitFor([&] { return Message() == c.done; }));
        EXPECT_TRUE(MessageShown());
        // When the success message goes, the register panel goes with it, which leaves the login
        // screen.
        RunFor(1.6);
        EXPECT_FALSE(IsVisible(kPanel));
        EXPECT_FALSE(MessageShown());

        auto sent = RequestsTo("/api/Account/createuser");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_TRUE(OwnHeaders(sent[0]) ==
                    (std::map<std::string, std::string>{{"Content-Type", "application/x-www-form-urlencoded"},
                                                        {"Method", "POST"}}));
        // These are all the fields the form posts. The city is required but not sent, and neither
        // is the confirmation. PhoneNumber is not typed by FillIn; the form supplies this value
        // itself. Lang carries the stored language as it is, so "DE" is sent although the texts
        // shown are English.
        const devserver::FieldList expected = {{"grant_type", "password"}, {"FirstName", "Elif"},
                                               {"LastNAME", "Şahin"},      {"Email", email},
                                               {"password", "gizli-123"},  {"PhoneNumber", "123456"},
                                               {"Lang", c.language}};
        EXPECT_EQ(sent[0].Form(), expected);

        // Not logged in: the new account logs in through the form.
        EXPECT_TRUE(IsVisible("LoginPanel/LoginScreen"));
        // Logging in with the same address and password shows that the account was really created
        // with what was typed.
        SubmitLogin(email, "gizli-123");
        ASSERT_TRUE(WaitForHomePanel());
    }
}

// The message is a heading in the form's language, a line break and the detail from the reply.
// "Hata: alan: e-posta" gives " alan: e-posta", with its leading space, and a reply that is not
// JSON leaves the heading alone. The second row shows that the address is matched without regard
// to case and that the server's detail stays Turkish under an English heading.
TEST_F(SignUpTest, ARefusedRegistrationShowsTheDetailAndAKnownAddressMovesToPasswordRecovery) {
    struct Case {
        const char* name;
        const char* language;
        const char* email;
        int status;  // 0: the devserver's own answer
        const char* body;
        const char* message;
        bool recovery;
    } cases[] = {
        {"known address", "TR", "staff@test", 0, nullptr,
         "Kayıt işleminde hata oluştu...\n Bu e-posta adresi ile kayıtlı bir hesap var.", true},
        {"known address in English", "EN", "STAFF@test", 0, nullptr,
         "An error has occurred\n Bu e-posta adresi ile kayıtlı bir hesap var.", true},
        {"server error without a colon", "TR", "yeni@test", 500, R"({"ErrorMessage":"Sunucu hatası"})",
         "Kayıt işleminde hata oluştu...\nSunucu hatası", false},
        {"reply not JSON", "EN", "yeni@test", 502, "<html>bad gateway</html>", "An error has occurred\n", false},
        {"only the first colon", "EN", "yeni@test", 400, R"({"ErrorMessage":"Hata: alan: e-posta"})",
         "An error has occurred\n alan: e-posta", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fault scripted for one case must not answer the request of the next.
        Server().ClearFaults();
        // With status 0 nothing is scripted, so the refusal comes from the server's own check for
        // a known address.
        if (c.status) {
            devserver::Fault fault;
            fault.status = c.status;
            fault.body = c.body;
            Server().ScriptFault("/api/Account/createuser", fault);
        }
        ASSERT_NO_FATAL_FAILURE(OpenForm(c.language));
        ASSERT_NO_FATAL_FAILURE(Pick("CityButton", "CityListPanel", 2));
        ASSERT_NO_FATAL_FAILURE(Choose("CityListPanel", "İstanbul"));
        ASSERT_NO_FATAL_FAILURE(FillIn(c.email, "gizli-123", "gizli-123"));
        ASSERT_TRUE(Ui().Click(kForm + "RegisterButton").ok);
        // The panel first shows the waiting text, so the test waits for the final text and not
        // merely for a visible panel.
        ASSERT_TRUE(WaitFor([&] { return Message() == c.message; })) << Message();
        // Until the message has gone the form stays.
        EXPECT_TRUE(IsVisible(kPanel));
        EXPECT_FALSE(IsVisible("LoginPanel/ForgetPasswordPanel"));
        RunFor(1.6);
        EXPECT_FALSE(MessageShown());
        // Exactly one of the two panels is up at the end: password recovery for a known address,
        // the form for every other failure.
        EXPECT_EQ(IsVisible(kPanel), !c.recovery);
        EXPECT_EQ(IsVisible("LoginPanel/ForgetPasswordPanel"), c.recovery);
        // What was typed stays in a form that stays.
        if (!c.recovery) {
            EXPECT_EQ(TextAt(kForm + "UserName"), c.email);
        }
    }
}

// The space after the colon is kept, so "Hata: zaten var" gives " zaten var", and later colons
// belong to the detail. Without a colon the whole text is the detail. A null or absent
// ErrorMessage, an array, text that is not JSON and an empty reply all give an empty detail, so a
// caller can append the result without checking the reply first.
TEST(SignUpDetail, TheDetailIsWhatFollowsTheFirstColon) {
    struct Case {
        const char* reply;
        const char* detail;
    } cases[] = {
        {R"({"ErrorMessage":"Hata: zaten var"})", " zaten var"},
        {R"({"ErrorMessage":"a:b:c"})", "b:c"},
        {R"({"ErrorMessage":"iki nokta yok"})", "iki nokta yok"},
        {R"({"ErrorMessage":":"})", ""},
        {R"({"ErrorMessage":null})", ""},
        {R"({"Result":1})", ""},
        {R"(["ErrorMessage"])", ""},
        {"not json", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RegistrationScript::ErrorDetail(c.reply), c.detail) << c.reply;
}

}  // namespace
