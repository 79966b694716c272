/*
 * Checks what ZAVConnectionPool puts on the wire and what shared state it leaves behind. Tests
 * build a request through the pool, run it to its end against the development server, and then
 * take the recorded request to compare method, path, body and headers. The pool's static form and
 * access token link the calls: a token request sets the form, the caller stores the token, and
 * later requests derive their Authorization header from both. BackendFixture empties that state
 * around each test, so a test that needs a login performs it first.
 */
#include <gtest/gtest.h>

#include "backend/ReplyEnvelope.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "platform/core/Log.h"
#include "tests/backend/ConnectionTestSupport.h"

using connectiontest::OwnHeaders;
using testsupport::RunUntilDone;
using ZAV::Integration::ReplyEnvelope;
using ZAV::Integration::ZAV_URL;
using ZAV::Integration::ZAVConnectionPool;
using Headers = std::map<std::string, std::string>;

namespace {

// Adds a real login to the backend fixture, so that the authorised tests carry a token the server
// itself issued.
class ConnectionRequestTest : public connectiontest::BackendFixture {
protected:
    // A login through the token request; returns the token.
    std::string LogInThroughPool(const testsupport::TestAccount& account) {
        auto token = ZAVConnectionPool::RequestToken(account.userName, account.password);
        EXPECT_TRUE(RunUntilDone(*token));
        EXPECT_EQ(token->Error(), "") << token->Text();
        // Completing the request does not fill AccessToken for this caller; it is read from the
        // reply and stored here. A reply without a token stores "", which the next check reports.
        ZAVConnectionPool::AccessToken = ZAVConnectionPool::ReadAccessToken(token->Text()).value_or("");
        EXPECT_FALSE(ZAVConnectionPool::AccessToken.empty());
        // Drops the login from the server's record, so the next TakeOnlyRequest sees just the
        // request under test.
        Server().ClearRequests();
        return ZAVConnectionPool::AccessToken;
    }

    const std::string forgotBody_ = R"({"Email":"staff@test","RespondJson":true})";
};

// The names hold "&", "=" and blanks: only a grant that succeeds shows they arrived as typed.
TEST_F(ConnectionRequestTest, TokenRequestSendsTheFourFieldsInOrderWithOnlyFormHeaders) {
    // Opened before the request is made, so that it covers the building of the form as well as the
    // sending.
    platform::LogCapture log;
    const auto& account = testsupport::kOddNames;
    auto request = ZAVConnectionPool::RequestToken(account.userName, account.password);
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_EQ(request->Error(), "") << request->Text();
    auto token = ZAVConnectionPool::ReadAccessToken(request->Text());
    ASSERT_TRUE(token.has_value());

    auto r = TakeOnlyRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/token");
    // Content-Type is sent twice, as the first form field and as a header. Form() gives decoded
    // values, so odd characters compare as typed.
    EXPECT_EQ(r.Form(), (devserver::FieldList{{"Content-Type", "application/x-www-form-urlencoded"},
                                              {"grant_type", "password"},
                                              {"username", account.userName},
                                              {"password", account.password}}));
    // "Method" is a header of its own here, sent beside the real HTTP verb.
    EXPECT_EQ(OwnHeaders(r), (Headers{{"Content-Type", "application/x-www-form-urlencoded"}, {"Method", "POST"}}));

    // The request leaves the login form as the shared form.
    ASSERT_TRUE(ZAVConnectionPool::form.has_value());
    EXPECT_EQ(ZAVConnectionPool::form->Fields().size(), 4u);
    // Neither the password nor the token may reach the log.
    EXPECT_FALSE(log.Contains(account.password));
    EXPECT_FALSE(log.Contains(*token));
}

TEST_F(ConnectionRequestTest, WrongPasswordFailsThroughTheErrorText) {
    auto request = ZAVConnectionPool::RequestToken(testsupport::kStaff.userName, "not-the-password");
    ASSERT_TRUE(RunUntilDone(*request));
    // A refused login still completes; the status inside the error text is how a caller can tell.
    EXPECT_NE(request->Error().find("400"), std::string::npos) << request->Error();
}

// A token counts only when it is non-empty text in an object. Empty text, the number 42, an array
// and HTML give nullopt rather than a token that would fail later.
TEST(ConnectionTokenReplyTest, AccessTokenIsReadAsPlainText) {
    struct Case {
        const char* reply;
        std::optional<std::string> token;
    } cases[] = {
        {R"({"access_token":"abc.def","token_type":"bearer"})", "abc.def"},
        {R"({"token_type":"bearer"})", std::nullopt},
        {R"({"access_token":""})", std::nullopt},
        {R"({"access_token":42})", std::nullopt},
        {R"(["access_token"])", std::nullopt},
        {"<html>proxy error</html>", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ZAVConnectionPool::ReadAccessToken(c.reply), c.token) << c.reply;
}

// A JSON request is a POST whatever its verb name; the bearer header follows the form and the token.
TEST_F(ConnectionRequestTest, JsonRequestHeadersFollowTheLoginState) {
    const std::string url = ZAV_URL::baseURL() + ZAV_URL::FORGOTPASSWORD;

    // No form yet: no Authorization at all, and the request creates the form.
    auto first = ZAVConnectionPool::GenerateJsonRequest(url, forgotBody_, "GET");
    // The pool keeps the latest request it generated, and GetData reads its reply from there.
    EXPECT_EQ(ZAVConnectionPool::request, first);
    EXPECT_TRUE(ZAVConnectionPool::form.has_value());
    ASSERT_TRUE(RunUntilDone(*first));
    EXPECT_EQ(first->Error(), "") << first->Text();
    EXPECT_EQ(first->Method(), "POST");
    auto r = TakeOnlyRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.body, forgotBody_);
    // The verb passed in reaches just the "Method" header: "GET" appears there while the request
    // itself goes out as POST.
    EXPECT_EQ(OwnHeaders(r), (Headers{{"Content-Type", "application/json"}, {"Method", "GET"}}));
    EXPECT_EQ(ZAVConnectionPool::GetData(), first->Text());

    // After a login: the bearer header with the token.
    std::string token = LogInThroughPool(testsupport::kStaff);
    auto second = ZAVConnectionPool::GenerateJsonRequest(url, forgotBody_, "POST");
    ASSERT_TRUE(RunUntilDone(*second));
    // The login form's own header set has the urlencoded type; a JSON request replaces it and adds
    // the bearer header.
    EXPECT_EQ(OwnHeaders(TakeOnlyRequest()), (Headers{{"Content-Type", "application/json"},
                                                      {"Method", "POST"},
                                                      {"Authorization", "Bearer " + token}}));

    // After the user is cleared (logout): "Bearer " with nothing behind it (the server
    // trims the blank).
    ZAVConnectionPool::ClearUser();
    // The form's presence decides whether Authorization is sent, not the token. The first request
    // had no form and no header; this one has a form and an empty token, so the header goes out
    // bare.
    auto third = ZAVConnectionPool::GenerateJsonRequest(url, forgotBody_, "POST");
    ASSERT_TRUE(RunUntilDone(*third));
    EXPECT_EQ(OwnHeaders(TakeOnlyRequest()),
              (Headers{{"Content-Type", "application/json"}, {"Method", "POST"}, {"Authorization", "Bearer"}}));
    EXPECT_EQ(ZAVConnectionPool::request, third);
}

TEST_F(ConnectionRequestTest, JsonBodyGoesOutAsUtf8Unchanged) {
    // Mixes Turkish letters, escaped quotes and the characters that form encoding would change.
    // The server must receive the same bytes, since a JSON body is not form-encoded.
    const std::string body = R"({"Email":"çağla.öz@test","Note":"İşte \"tırnak\" & = +","RespondJson":true})";
    auto request = ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + ZAV_URL::FORGOTPASSWORD, body, "POST");
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_EQ(TakeOnlyRequest().body, body);
}

TEST_F(ConnectionRequestTest, AuthorisedReadSendsFormHeadersAndBearerWithoutBodyOrMethod) {
    std::string token = LogInThroughPool(testsupport::kStaff);
    // Needs the form and the token that the login left behind: the first supplies the header set,
    // the second the bearer value.
    auto request = ZAVConnectionPool::AuthorisedGet(ZAV_URL::baseURL() + ZAV_URL::CURRENT_USER);
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_EQ(request->Error(), "") << request->Text();

    auto r = TakeOnlyRequest();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, "/api/account/current");
    EXPECT_EQ(r.body, "");
    // Unlike the pool's POST requests, a read carries no "Method" header.
    EXPECT_EQ(OwnHeaders(r), (Headers{{"Content-Type", "application/x-www-form-urlencoded"},
                                      {"Authorization", "Bearer " + token}}));

    auto reply = ReplyEnvelope::FromRequest(*request);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(ReplyEnvelope::AsText(reply->Result()->Find("Id")), testsupport::kStaff.id);
}

TEST_F(ConnectionRequestTest, AuthorisedReadAddsTheQueryDirectlyToThePath) {
    LogInThroughPool(testsupport::kEndUser);
    // The detail path already ends in "/", and the query follows it directly: the server sees
    // "/api/customer/detail/" with "Id=21".
    auto request = ZAVConnectionPool::AuthorisedGet(ZAV_URL::baseURL() + ZAV_URL::CUSTOMER_DETAIL + "?Id=" +
                                                    testsupport::kEndUser.id);
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_EQ(request->Error(), "") << request->Text();
    auto r = TakeOnlyRequest();
    EXPECT_EQ(r.path, "/api/customer/detail/");
    EXPECT_EQ(r.query, "Id=21");
    auto reply = ReplyEnvelope::FromRequest(*request);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(ReplyEnvelope::AsText(reply->Result()->Find("Phone")), "555 9021");
}

// Header sets are made afresh: neither ClearHeader nor a caller's change reaches the form
// or the next request.
TEST_F(ConnectionRequestTest, HeaderSetsOfTheSharedFormAreIndependent) {
    std::string token = LogInThroughPool(testsupport::kStaff);
    platform::WebHeaders a = ZAVConnectionPool::form->Headers();
    // Changes a copy in two ways, one header added and one removed; the next call to Headers must
    // show neither.
    a["X-Changed"] = "1";
    a.erase("Content-Type");
    platform::WebHeaders b = ZAVConnectionPool::form->Headers();
    EXPECT_EQ(b, (platform::WebHeaders{{"Content-Type", "application/x-www-form-urlencoded"}}));

    // Gives back an empty set while the shared form keeps its headers, as the next request shows.
    EXPECT_TRUE(ZAVConnectionPool::ClearHeader().empty());

    auto request = ZAVConnectionPool::AuthorisedGet(ZAV_URL::baseURL() + ZAV_URL::CURRENT_USER);
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_EQ(OwnHeaders(TakeOnlyRequest()), (Headers{{"Content-Type", "application/x-www-form-urlencoded"},
                                                      {"Authorization", "Bearer " + token}}));
    EXPECT_EQ(ZAVConnectionPool::form->Fields().size(), 4u);
}

TEST_F(ConnectionRequestTest, ClearUserLeavesNothingOfTheEarlierUser) {
    LogInThroughPool(testsupport::kStaff);
    // Fills the identity members with non-empty values first; otherwise the checks after ClearUser
    // would pass on untouched defaults.
    ZAVConnectionPool::UserID = "11";
    ZAVConnectionPool::UserAddressID = "5";
    ZAVConnectionPool::UserType = "Admin";
    ZAVConnectionPool::Roles = {"Admin", "Employee"};
    ZAVConnectionPool::FirstName = "Selin";
    ZAVConnectionPool::LastName = "Aydın";
    ZAVConnectionPool::Email = "staff@test";
    ZAVConnectionPool::PhoneNumber = "555 0011";
    ZAVConnectionPool::Lang = "TR";

    ZAVConnectionPool::ClearUser();

    // Goes through the text members by pointer, so one loop covers them. A text member added to
    // the identity has to be listed here too.
    for (const std::string* field :
         {&ZAVConnectionPool::AccessToken, &ZAVConnectionPool::UserID, &ZAVConnectionPool::UserAddressID,
          &ZAVConnectionPool::UserType, &ZAVConnectionPool::FirstName, &ZAVConnectionPool::LastName,
          &ZAVConnectionPool::Email, &ZAVConnectionPool::PhoneNumber, &ZAVConnectionPool::Lang})
        EXPECT_EQ(*field, "");
    EXPECT_TRUE(ZAVConnectionPool::Roles.empty());
    // The shared form stays: later requests still take their header set from it.
    EXPECT_TRUE(ZAVConnectionPool::form.has_value());

    // An authorised read now carries no identity.
    auto request = ZAVConnectionPool::AuthorisedGet(ZAV_URL::baseURL() + ZAV_URL::CURRENT_USER);
    ASSERT_TRUE(RunUntilDone(*request));
    // With the token gone, the server answers 401 although the form still supplies its headers.
    EXPECT_NE(request->Error().find("401"), std::string::npos) << request->Error();
}

TEST_F(ConnectionRequestTest, FormOperationsReplaceTheSharedForm) {
    // Builds the login form without sending it; the last checks confirm that no request went out.
    ZAVConnectionPool::ConnectionForm("u", "p");
    ASSERT_TRUE(ZAVConnectionPool::form.has_value());
    // The fields are joined in order and percent-encoded, so the "/" in the content type becomes
    // "%2F".
    EXPECT_EQ(ZAVConnectionPool::form->Data(),
              "Content-Type=application%2Fx-www-form-urlencoded&grant_type=password&username=u&password=p");
    ZAVConnectionPool::ClearForm();
    ASSERT_TRUE(ZAVConnectionPool::form.has_value());
    // ClearForm leaves an empty form in place, not an absent one, so form can still be
    // dereferenced afterwards.
    EXPECT_TRUE(ZAVConnectionPool::form->Fields().empty());
    EXPECT_TRUE(Server().Requests().empty());
    // The fixture reset the pool's request and none was made since; GetData then gives empty text.
    EXPECT_EQ(ZAVConnectionPool::GetData(), "");
}

}  // namespace
