/*
 * Drives the password recovery form of the running app against the dev server, one table row for
 * each outcome. A row scripts no failure, one or endless 500 answers, submits the address, waits
 * for the sign that its outcome has arrived, then compares the panel, its message and the recorded
 * requests. A failed request is sent a second time, and it is the second failure that the user
 * gets to see.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/AppFixture.h"

using testsupport::OwnHeaders;
using Headers = std::map<std::string, std::string>;

namespace {

class LoginForgotPasswordTest : public testsupport::AppFixture {};

TEST_F(LoginForgotPasswordTest, RequestIsSentOnceMoreAfterAFailureAndTheSecondErrorShows) {
    struct Case {
        const char* name;
        const char* email;
        int failures;  // -1: every request fails
        size_t requests;
        bool closes;
        const char* message;
    } cases[] = {
        {"no address", "", 0, 0, false, "Lütfen e-mail adresinizi giriniz"},
        {"accepted", "staff@test", 0, 1, true, ""},
        {"second attempt accepted", "staff@test", 1, 2, true, ""},
        {"both attempts fail", "staff@test", -1, 2, false, "HTTP/1.1 500 Internal Server Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server().ClearFaults();
        Server().ClearRequests();
        if (c.failures != 0) {
            devserver::Fault fault;
            fault.status = 500;
            // The panel is expected to show the status line, so this text must not turn up in
            // ErrorPasswordRecovery.
            fault.body = R"({"ErrorMessage":"mail server down"})";
            fault.times = c.failures;
            Server().ScriptFault("/api/account/ForgotPassword", fault);
        }
        StoreSettings({{"Dil", "TR"}});
        StartApp();
        ASSERT_TRUE(Ui().WaitUntilVisible("LoginPanel/LoginScreen/ForgetPasswordButton", 5).ok);
        ASSERT_TRUE(Ui().Click("LoginPanel/LoginScreen/ForgetPasswordButton").ok);
        ASSERT_TRUE(Ui().Type("LoginPanel/ForgetPasswordPanel/EmailField", c.email).ok);
        ASSERT_TRUE(Ui().Click("LoginPanel/ForgetPasswordPanel/SendButton").ok);
        // The row without an address takes neither branch, since it has no answer to wait for; the
        // frames below are all it gets.
        if (c.closes) {
            ASSERT_TRUE(WaitFor([&] { return !IsVisible("LoginPanel/ForgetPasswordPanel"); }));
        } else if (c.requests > 0) {
            ASSERT_TRUE(
                WaitFor([&] { return !TextAt("LoginPanel/ForgetPasswordPanel/ErrorPasswordRecovery").empty(); }));
        }
        // Extra frames let an unwanted third request or a late change of the panel show up before
        // the checks.
        Context().RunFrames(5);

        EXPECT_EQ(IsVisible("LoginPanel/ForgetPasswordPanel"), !c.closes);
        EXPECT_EQ(TextAt("LoginPanel/ForgetPasswordPanel/ErrorPasswordRecovery"), c.message);
        auto sent = RequestsTo("/api/account/ForgotPassword");
        ASSERT_EQ(sent.size(), c.requests);
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].method, "POST");
            // Both sides are parsed, so key order and spacing in the body do not matter.
            EXPECT_EQ(nlohmann::json::parse(sent[i].body),
                      nlohmann::json::parse(R"({"Email":"staff@test","RespondJson":true})"));
            // Before any login the first request has no bearer; it made the shared form,
            // so the retry carries the empty one, as every JSON request after it would.
            Headers expected{{"Content-Type", "application/json"}, {"Method", "POST"}};
            if (i > 0) expected["Authorization"] = "Bearer";
            EXPECT_EQ(OwnHeaders(sent[i]), expected);
        }
    }
}

}  // namespace
