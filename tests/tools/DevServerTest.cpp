/*
 * Runs the development server on real sockets and checks what clients see of its login, routes,
 * scripted faults, content files, stored state and connection handling. Most tests send a
 * WebRequest through Done and parse the JSON reply, with a token from Grant or LogIn passed on in
 * the Bearer headers. Where that client would hide the point, httplib threads meeting at a Gate or
 * a bare socket in SendRaw take its place. Faults, captured requests and added endpoints live in
 * the server object, so captures are cleared before they are counted.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/web/WWWForm.h"
#include "platform/web/WebRequest.h"
#include "tests/support/DevServerFixture.h"
#include "tools/devserver/Passwords.h"

using nlohmann::json;
using platform::WebHeaders;
using platform::WebRequest;
using testsupport::DevServerFixture;
using testsupport::RunUntilDone;

namespace {

// Runs the request to its end and hands it back, so calls can be nested. It uses EXPECT because
// ASSERT needs a void function; a request that does not finish is reported and still returned.
std::shared_ptr<WebRequest> Done(std::shared_ptr<WebRequest> request) {
    EXPECT_TRUE(RunUntilDone(*request));
    return request;
}

// Sends the password grant as a form, the one body type the token endpoint accepts. The reply
// comes back unchecked, since callers also want the refusals.
std::shared_ptr<WebRequest> Grant(const std::string& url, const std::string& user, const std::string& password) {
    platform::WWWForm form;
    form.AddField("grant_type", "password");
    form.AddField("username", user);
    form.AddField("password", password);
    return Done(WebRequest::Post(url, form));
}

// Returns a fresh map that the caller may change: the rename test replaces the form content type
// with JSON and keeps the Authorization entry.
WebHeaders Bearer(const std::string& token) {
    return {{"Content-Type", "application/x-www-form-urlencoded"}, {"Authorization", "Bearer " + token}};
}

// Opened in binary so the bytes can be compared exactly. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

using DevServerTest = DevServerFixture;

// The user name is matched without regard to letter case, the password exactly: "STAFF@Test" logs
// in as account 11, "Staff-pass" is refused. An unknown user and a wrong password get the same
// code and error.
TEST_F(DevServerTest, PasswordGrantChecksTheStoredHash) {
    struct Case {
        std::string user, password;
        long code;
        const char* userId;
    } cases[] = {
        {"staff@test", "staff-pass", 200, "11"},
        {"STAFF@Test", "staff-pass", 200, "11"},
        {"staff@test", "Staff-pass", 400, nullptr},
        {"staff@test", "", 400, nullptr},
        {"nobody@test", "staff-pass", 400, nullptr},
        {testsupport::kOddNames.userName, testsupport::kOddNames.password, 200, "12"},
        {"enduser@test", "end-pass", 200, "21"},
    };
    // Kept across all cases: the first two log in to the same account and must still receive
    // different tokens.
    std::set<std::string> tokens;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user + " / " + c.password);
        auto request = Grant(Url("/token"), c.user, c.password);
        // The reply text is shown on failure because the checks after it depend on which code came
        // back.
        ASSERT_EQ(request->ResponseCode(), c.code) << request->Text();
        auto reply = json::parse(request->Text());
        if (c.code != 200) {
            EXPECT_EQ(reply.at("error"), "invalid_grant");
            EXPECT_TRUE(reply.at("error_description").is_string());
            EXPECT_FALSE(reply.contains("access_token"));
            continue;
        }
        EXPECT_EQ(reply.at("token_type"), "bearer");
        EXPECT_GT(reply.at("expires_in").get<int>(), 0);
        std::string token = reply.at("access_token").get<std::string>();
        EXPECT_GE(token.size(), 40u);
        EXPECT_TRUE(tokens.insert(token).second) << "token issued twice";

        // Using the token shows that it stands for the right account, which its text alone cannot
        // tell.
        auto current = Done(WebRequest::Get(Url("/api/account/current"), Bearer(token)));
        ASSERT_EQ(current->Error(), "");
        EXPECT_EQ(json::parse(current->Text()).at("Result").at("Id"), c.userId);
    }
}

// A missing grant_type counts as unsupported, just like a wrong one. The JSON case carries valid
// credentials, so its refusal is due to the body type alone.
TEST_F(DevServerTest, TokenEndpointRejectsOtherGrantsAndBodies) {
    struct Case {
        std::string body;
        WebHeaders headers;
        const char* error;
    } cases[] = {
        {"grant_type=client_credentials&username=staff%40test&password=staff-pass",
         {{"Content-Type", "application/x-www-form-urlencoded"}}, "unsupported_grant_type"},
        {"username=staff%40test&password=staff-pass", {{"Content-Type", "application/x-www-form-urlencoded"}},
         "unsupported_grant_type"},
        {R"({"grant_type":"password","username":"staff@test","password":"staff-pass"})",
         {{"Content-Type", "application/json"}}, "invalid_request"},
    };
    for (const auto& c : cases) {
        auto request = Done(WebRequest::Post(Url("/token"), c.body, c.headers));
        EXPECT_EQ(request->ResponseCode(), 400);
        EXPECT_EQ(json::parse(request->Text()).at("error"), c.error) << c.body;
    }
}

TEST_F(DevServerTest, CurrentUserComesInTheEnvelopeWithoutThePasswordHash) {
    std::string token = LogIn(testsupport::kStaff);
    // The backend's routes ignore letter case and a trailing "/".
    for (const char* path : {"/api/account/current", "/API/Account/Current/"}) {
        auto request = Done(WebRequest::Get(Url(path), Bearer(token)));
        ASSERT_EQ(request->Error(), "") << path;
        auto reply = json::parse(request->Text());
        EXPECT_EQ(reply.at("Version"), "1.0");
        EXPECT_EQ(reply.at("StatusCode"), "200");
        EXPECT_TRUE(reply.at("ErrorMessage").is_null());
        const auto& user = reply.at("Result");
        EXPECT_EQ(user.at("Id"), "11");
        EXPECT_EQ(user.at("Email"), "staff@test");
        EXPECT_EQ(user.at("FirstName"), "Selin");
        EXPECT_EQ(user.at("LastName"), "Aydın");
        EXPECT_EQ(user.at("PhoneNumber"), "555 0011");
        EXPECT_EQ(user.at("Roles"), json::array({"Admin", "Employee"}));
        // Searches the raw text, so a stored hash would be found under whatever key it was sent;
        // the key check below covers the obvious name.
        EXPECT_EQ(request->Text().find("pbkdf2"), std::string::npos);
        EXPECT_FALSE(user.contains("PasswordHash"));
    }
}

// Staff may read other customers, while the end user, account 21, may read only their own record.
// For staff an unknown id gives 404 and a missing one 400. The "?id=21" case shows that parameter
// names ignore letter case.
TEST_F(DevServerTest, CustomerDetailFollowsTheAccountsRights) {
    std::string staff = LogIn(testsupport::kStaff);
    std::string endUser = LogIn(testsupport::kEndUser);
    struct Case {
        // Points at the two strings above, which must therefore outlive the table.
        const std::string* token;
        std::string query;
        long code;
        const char* phone;
    } cases[] = {
        {&staff, "?Id=31", 200, "555 9031"},   {&staff, "?Id=21", 200, "555 9021"},
        {&endUser, "?Id=21", 200, "555 9021"}, {&endUser, "?id=21", 200, "555 9021"},
        {&endUser, "?Id=31", 403, nullptr},    {&staff, "?Id=999", 404, nullptr},
        {&staff, "", 400, nullptr},
    };
    for (const auto& c : cases) {
        auto request = Done(WebRequest::Get(Url("/api/customer/detail/" + c.query), Bearer(*c.token)));
        SCOPED_TRACE(c.query);
        ASSERT_EQ(request->ResponseCode(), c.code) << request->Text();
        auto reply = json::parse(request->Text());
        // A phone number in the table also marks the cases that should succeed; refusals must
        // still carry a text message beside the null Result.
        if (c.phone) {
            EXPECT_EQ(reply.at("Result").at("Phone"), c.phone);
        } else {
            EXPECT_TRUE(reply.at("Result").is_null());
            EXPECT_TRUE(reply.at("ErrorMessage").is_string());
        }
    }
}

// An unknown address gets the same 200 as a known one, so the status does not tell which accounts
// exist. An empty bearer token is no obstacle and the key may be "email"; a missing address or a
// body that is not JSON gives 400.
TEST_F(DevServerTest, ForgotPasswordNeedsNoLogin) {
    struct Case {
        std::string body;
        WebHeaders headers;
        long code;
    } cases[] = {
        {R"({"Email":"staff@test","RespondJson":true})", {{"Content-Type", "application/json"}, {"Method", "POST"}}, 200},
        {R"({"Email":"unknown@test","RespondJson":true})",
         {{"Content-Type", "application/json"}, {"Method", "POST"}, {"Authorization", "Bearer "}}, 200},
        {R"({"email":"staff@test"})", {{"Content-Type", "application/json"}}, 200},
        {R"({"RespondJson":true})", {{"Content-Type", "application/json"}}, 400},
        {"not json", {{"Content-Type", "application/json"}}, 400},
    };
    for (const auto& c : cases) {
        auto request = Done(WebRequest::Post(Url("/api/account/ForgotPassword"), c.body, c.headers));
        EXPECT_EQ(request->ResponseCode(), c.code) << c.body << " " << request->Text();
        // Refusals are checked too: even the 400 replies must be JSON with a Result member.
        EXPECT_TRUE(json::parse(request->Text()).contains("Result"));
    }
}

TEST_F(DevServerTest, UnknownBackendPathsNeedATokenToBeTold) {
    std::string token = LogIn(testsupport::kStaff);
    // Without a token the answer is 401, not 404, so an anonymous caller cannot learn which paths
    // exist.
    auto anonymous = Done(WebRequest::Get(Url("/api/nothing/here")));
    EXPECT_EQ(anonymous->ResponseCode(), 401);
    auto known = Done(WebRequest::Get(Url("/api/nothing/here"), Bearer(token)));
    EXPECT_EQ(known->ResponseCode(), 404);
    EXPECT_TRUE(json::parse(known->Text()).at("ErrorMessage").is_string());
    // The path is known and the token valid, so only the verb is left to refuse: 405 and not 404.
    auto wrongVerb = Done(WebRequest::Post(Url("/api/account/current"), "", Bearer(token)));
    EXPECT_EQ(wrongVerb->ResponseCode(), 405);
}

TEST_F(DevServerTest, RegisteredEndpointsGetTheUserAndTheState) {
    // The lambda runs while the server handles a request, so it works only with what the call
    // hands it and captures nothing from the test.
    Server().Api().Get("/api/test/echo", [](devserver::ApiCall& call) {
        // User() is a pointer and is tested before use. The query below sends "term" while this
        // asks for "Term", so the lookup must ignore case; "-" would show that it failed.
        return devserver::Ok({{"user", call.User() ? (*call.User())["Id"] : json()},
                              {"customers", call.Collection("Customers").size()},
                              {"q", call.Request().Param("Term").value_or("-")}});
    });
    // Open to callers without a login. User() is then null, so a Result of false proves that the
    // handler itself ran.
    Server().Api().Get(
        "/Home/Open", [](devserver::ApiCall& call) { return devserver::Ok(call.User() != nullptr); },
        devserver::Access::Anonymous);
    std::string token = LogIn(testsupport::kEndUser);

    // Decodes to "çay kır&": the plus becomes a space, and %26 becomes "&" only after the query
    // has been split, so it does not start a new parameter.
    auto echo = Done(WebRequest::Get(Url("/api/test/echo?term=%C3%A7ay+k%C4%B1r%26"), Bearer(token)));
    ASSERT_EQ(echo->Error(), "");
    EXPECT_EQ(json::parse(echo->Text()).at("Result"), json({{"user", "21"}, {"customers", 3}, {"q", "çay kır&"}}));
    auto open = Done(WebRequest::Get(Url("/Home/Open")));
    EXPECT_EQ(json::parse(open->Text()).at("Result"), false);
}

TEST_F(DevServerTest, FaultsAreScriptedPerPath) {
    std::string token = LogIn(testsupport::kStaff);
    devserver::Fault once;
    once.status = 503;
    once.body = "busy";
    once.contentType = "text/plain";
    // One use: the first request gets the 503, the second reaches the real route again.
    once.times = 1;
    // Scripted with a trailing slash and requested without one, so fault paths have to be matched
    // as loosely as routes.
    Server().ScriptFault("/api/account/current/", once);
    auto first = Done(WebRequest::Get(Url("/api/account/current"), Bearer(token)));
    EXPECT_EQ(first->ResponseCode(), 503);
    EXPECT_EQ(first->Text(), "busy");
    auto second = Done(WebRequest::Get(Url("/api/account/current"), Bearer(token)));
    EXPECT_EQ(second->ResponseCode(), 200);

    devserver::Fault slow;
    // Only a delay is set, with no status, so the request must still get the route's own 200 once
    // the time has passed.
    slow.delayMs = 150;
    Server().ScriptFault("/api/account/current", slow);
    // A steady clock cannot jump when the system time is changed, which would spoil the
    // comparison.
    auto start = std::chrono::steady_clock::now();
    auto delayed = Done(WebRequest::Get(Url("/api/account/current"), Bearer(token)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_EQ(delayed->ResponseCode(), 200);

    Server().ClearFaults();
    auto normal = Done(WebRequest::Get(Url("/api/account/current"), Bearer(token)));
    EXPECT_EQ(normal->ResponseCode(), 200);
}

TEST_F(DevServerTest, RequestsAreCapturedAsSent) {
    // Leaves the request below as the single capture, whatever was sent before it.
    Server().ClearRequests();
    // "t" is not a token from a login. The reply does not matter here; the request must be
    // captured either way.
    auto request = Done(WebRequest::Get(Url("/api/customer/detail/?Id=31&x=a%20b"), {{"Authorization", "Bearer t"}}));
    auto received = Server().Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].path, "/api/customer/detail/");
    // The query is kept exactly as sent, still encoded, and Param decodes on reading: "a%20b"
    // here, "a b" on the next line.
    EXPECT_EQ(received[0].query, "Id=31&x=a%20b");
    EXPECT_EQ(received[0].Param("x"), "a b");
    // Header names ignore letter case, so a lower-case lookup finds "Authorization".
    EXPECT_EQ(received[0].Header("authorization"), "Bearer t");
    EXPECT_EQ(received[0].body, "");
}

TEST_F(DevServerTest, ContentNeverLeavesItsFolder) {
    // Lies beside the content folder, so a single step up from there would reach it.
    temp_.Write("secret.txt", "secret");
    temp_.Write("content/sub/ok.json", R"({"a":1})");
    // A path with no dots at all can still lead outside, through a link that sits inside the
    // folder.
    std::filesystem::create_symlink(temp_.Path() / "secret.txt", contentDir_ / "link.txt");
    // Shows that the route does serve files, without which the 404s below would prove nothing.
    auto ok = Done(WebRequest::Get(Server().ContentUrl() + "sub/ok.json"));
    EXPECT_EQ(ok->ResponseCode(), 200);
    EXPECT_EQ(ok->Text(), R"({"a":1})");
    // Covers steps upward with dots, slashes or a backslash percent-encoded, in either letter
    // case, then the link. "sub" and the empty path name folders, not files. All get the same 404
    // as a file that is missing.
    for (const char* path : {"%2e%2e/secret.txt", "..%2fsecret.txt", "sub/..%2f..%2fsecret.txt", "sub/%2E%2E/%2E%2E/secret.txt",
                             "link.txt", "..%5csecret.txt", "sub", "", "missing.txt"}) {
        auto request = Done(WebRequest::Get(Server().ContentUrl() + path));
        EXPECT_EQ(request->ResponseCode(), 404) << path;
        // Catches the file's content and, for paths that name secret.txt, also an error text that
        // repeats the requested path.
        EXPECT_EQ(request->Text().find("secret"), std::string::npos) << path;
    }
}

TEST(PasswordTest, HashesAreSaltedAndChecked) {
    std::string a = devserver::HashPassword("parola", 1000);
    std::string b = devserver::HashPassword("parola", 1000);
    // The same password and count must give two different strings. VerifyPassword receives only
    // the password and the stored string, so whatever it needs from the salt has to be inside that
    // string.
    EXPECT_NE(a, b);
    EXPECT_TRUE(devserver::VerifyPassword("parola", a));
    EXPECT_TRUE(devserver::VerifyPassword("parola", b));
    EXPECT_FALSE(devserver::VerifyPassword("Parola", a));
    EXPECT_FALSE(devserver::VerifyPassword("", a));
    // Broken stored values must give false and not throw: no separators at all, salt digits that
    // are not hex, a count of zero, an empty salt, another algorithm, and a count of 99999999999,
    // which exceeds a 32-bit integer.
    for (const char* stored : {"", "parola", "pbkdf2-sha256$1000$zz$00", "pbkdf2-sha256$0$00$00",
                               "pbkdf2-sha256$1000$$00", "sha1$1000$00$00", "pbkdf2-sha256$99999999999$00$00"})
        EXPECT_FALSE(devserver::VerifyPassword("parola", stored)) << stored;
}

// Gives the fixture's server a data file in the test's own folder, so that changes have somewhere
// to be stored.
class DevServerDataFileTest : public DevServerFixture {
protected:
    void Configure(devserver::DevServerOptions& options) override {
        dataFile_ = temp_.Path() / "state.json";
        options.dataFile = dataFile_;
    }
    // No file exists here at the start; the first stored change creates it.
    std::filesystem::path dataFile_;
};

TEST_F(DevServerDataFileTest, ChangesAreWrittenBackAndLoadedOnTheNextStart) {
    EXPECT_FALSE(std::filesystem::exists(dataFile_));
    Server().Api().Post("/api/test/rename", [](devserver::ApiCall& call) {
        auto body = call.JsonBody();
        // Points into the live collection, so writing through it edits the server's state
        // directly.
        auto* customer = devserver::FindById(call.Collection("Customers"), "31");
        (*customer)["FirstName"] = body.at("FirstName");
        // Reports that the state was edited. The test reads the file as soon as the reply is in,
        // so writing must be finished before the answer goes out.
        call.Changed();
        return devserver::Ok(*customer);
    });
    std::string token = LogIn(testsupport::kStaff);
    EXPECT_FALSE(std::filesystem::exists(dataFile_)) << "a login changes nothing stored";

    auto headers = Bearer(token);
    // Replaces the form type set by Bearer, as this body is JSON.
    headers["Content-Type"] = "application/json";
    auto request = Done(WebRequest::Post(Url("/api/test/rename"), R"({"FirstName":"Cem"})", headers));
    ASSERT_EQ(request->Error(), "") << request->Text();
    auto stored = json::parse(ReadFile(dataFile_));
    // Customer 31 is the second entry, hence index 1 here and again after the restart.
    EXPECT_EQ(stored["Customers"][1]["FirstName"], "Cem");
    // The file holds the whole state: the users are in it although only a customer changed.
    EXPECT_EQ(stored["Users"], Server().State()["Users"]);
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(dataFile_.string() + ".tmp"));

    // The data file, not the seed, is the state of the next start.
    devserver::DevServerOptions options;
    options.seedFile = testsupport::TestSeedPath();
    options.dataFile = dataFile_;
    devserver::DevServer next(options);
    next.Start();
    // Both files were given to this server, and the changed name can only come from the data file.
    EXPECT_EQ(next.State()["Customers"][1]["FirstName"], "Cem");
}

TEST(DevServerStateTest, DamagedDataFileStopsTheStartAndStaysAsItWas) {
    testsupport::TempDir temp;
    // JSON cut off in the middle, as after an interrupted write.
    auto dataFile = temp.Write("state.json", "{\"Users\": [");
    devserver::DevServerOptions options;
    options.seedFile = testsupport::TestSeedPath();
    options.dataFile = dataFile;
    devserver::DevServer server(options);
    // Falling back to the seed would hide the damage, and the next change would then overwrite
    // what could still be rescued.
    EXPECT_THROW(server.Start(), std::runtime_error);
    // The failed start must not touch a byte of the file.
    EXPECT_EQ(ReadFile(dataFile), "{\"Users\": [");
}

TEST(DevServerStateTest, StopReturnsPromptlyWithIdleKeepAliveConnections) {
    devserver::DevServerOptions options;
    options.seedFile = testsupport::TestSeedPath();
    devserver::DevServer server(options);
    server.Start();
    // The path does not matter, as the replies are not looked at; the requests are there to leave
    // open connections behind.
    for (int i = 0; i < 3; ++i) Done(WebRequest::Get(server.BaseUrl() + "/nothing"));
    auto start = std::chrono::steady_clock::now();
    server.Stop();
    // Stop has to end idle connections itself; waiting for the clients to let go could take far
    // longer than two seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

namespace {

// Waits for a condition under a lock, with a limit; false when the time is up.
class Gate {
public:
    // Called once by each client after its first good answer. Everyone is notified, since several
    // waiters may share the gate.
    void Arrive() {
        std::lock_guard lock(mutex_);
        ++arrived_;
        changed_.notify_all();
    }
    // The condition is checked before waiting, so arrivals that came earlier count and stray
    // wake-ups do no harm. A limit of zero turns the call into a plain question.
    bool WaitForArrivals(int count, std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return arrived_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_. It only grows, so a gate that has opened stays open.
    int arrived_ = 0;
};

// Seconds the persistent clients keep asking, from MORVELA_DEVSERVER_SOAK_SECONDS (a
// manual run: 60); 0 in the suite, where each client asks a fixed number of times.
int SoakSeconds() {
    const char* text = std::getenv("MORVELA_DEVSERVER_SOAK_SECONDS");
    // Text that is not a number reads as 0, which selects the fixed number of requests.
    return text ? std::atoi(text) : 0;
}

}  // namespace

// Fifty busy persistent connections at once: each client goes on asking on its own
// connection until every client has had an answer, then asks some more. A server that
// ties each connection to one of a fixed number of workers answers only as many clients
// as it has workers while they stay busy; the rest wait until the time is up.
TEST_F(DevServerTest, ManyBusyPersistentConnectionsAreAllServedAtOnce) {
    constexpr int kClients = 50;
    constexpr int kRequestsAfter = 20;
    temp_.Write("content/ping.txt", "pong");
    const int soak = SoakSeconds();
    Gate firstAnswers;
    // Atomic because all client threads write them. They are captured by reference, as is the
    // gate, so the threads must be joined before this scope ends.
    std::atomic<int> failures{0}, answers{0}, unserved{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        // The index is copied because the loop changes it while threads run; everything else is
        // shared.
        clients.emplace_back([&, i] {
            // One client object per thread, so each has a connection of its own.
            httplib::Client client(Server().BaseUrl());
            client.set_keep_alive(true);
            client.set_connection_timeout(5, 0);
            client.set_read_timeout(15, 0);
            auto ask = [&] {
                // Odd clients fetch a file and expect 200, even ones call the API without a token
                // and expect 401. Both are real answers, so both count as served.
                auto reply = client.Get(i % 2 ? "/content/ping.txt" : "/api/account/current");
                // The reply is tested first, as it is empty when the connection fails or times
                // out.
                bool ok = reply && reply->status == (i % 2 ? 200 : 401);
                if (ok) ++answers;
                else ++failures;
                return ok;
            };
            // A client that fails here never arrives, so the gate stays shut: a single such
            // failure leaves the other 49 to run into the time limit.
            if (!ask()) return;
            firstAnswers.Arrive();
            // Busy, never idle long enough for the server to drop the connection.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            // Asks the gate without waiting, then sends another request, so the connection stays
            // in use while others are still to be served.
            while (!firstAnswers.WaitForArrivals(kClients, std::chrono::seconds(0))) {
                if (std::chrono::steady_clock::now() > limit) {
                    // Counted by a client that did get answers but saw others go without until the
                    // limit.
                    ++unserved;
                    return;
                }
                if (!ask()) return;
            }
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(soak);
            // With a soak time the clock ends the loop; at 0 the counter does, after 20 requests.
            for (int n = 0; soak ? std::chrono::steady_clock::now() < until : n < kRequestsAfter; ++n)
                if (!ask()) return;
        });
    }
    // The counters are final, and the captured locals free to go, only once every thread has
    // ended.
    for (auto& t : clients) t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(unserved, 0);
    if (soak) std::printf("%d persistent clients, %d s: %d answers\n", kClients, soak, answers.load());
    // At least 50 * (1 + 20) = 1050 answers; those given while waiting at the gate come on top.
    EXPECT_GE(answers, kClients * (1 + kRequestsAfter));
}

namespace {

// One raw HTTP/1.1 exchange: sends `head` (and `body`), reads until the server closes
// or `limit` passes, and says what came back.
struct RawReply {
    // Everything received, status line and headers included, with no parsing.
    std::string text;
    // True once the server has ended the connection; stays false if the time ran out or connecting
    // failed.
    bool closed = false;
};

// Works on a bare socket because an HTTP client would correct or refuse the odd requests sent
// here, and would hide whether the connection was closed.
RawReply SendRaw(int port, const std::string& head, const std::string& body, std::chrono::seconds limit) {
    RawReply out;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The result stays empty with closed false, so a caller's checks fail and not the helper.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return out;
    }
    // Sent in one go, so a body can already be waiting when the server reads the headers.
    // MSG_NOSIGNAL keeps a server that closes early from ending the test process with SIGPIPE.
    std::string bytes = head + body;
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    auto until = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // At least 1 ms is passed, since a negative timeout would make poll wait forever. A
        // timeout or an interruption goes back to the clock check.
        if (::poll(&p, 1, static_cast<int>(std::max<long long>(1, left.count()))) <= 0) continue;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // 0 is an orderly close and a negative value an error such as a reset, which is usual when
        // a server closes with unread data. Both mean that the connection is over.
        if (n <= 0) {
            out.closed = true;
            break;
        }
        out.text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace

// The limit is read from the headers: an oversized upload is refused at once, without
// the server waiting for (or taking in) a byte of its body, and its connection ends so
// the unread body can never be taken for a next request.
TEST_F(DevServerTest, AnOversizedBodyIsRefusedFromItsHeadersBeforeAnyOfItIsRead) {
    // One byte past the limit, the smallest length that must be refused.
    const std::string tooBig = std::to_string(devserver::kMaxRequestBody + 1);
    // A complete request of its own. Taken for the next one on the connection, it would be
    // answered with 401 for lack of a token, and the loop looks for exactly that.
    const std::string smuggled = "GET /api/account/current HTTP/1.1\r\nHost: x\r\n\r\n";
    // The first three announce the oversized length and differ in what follows. The last gives no
    // length, so it gets 411; its chunk size "10" is hexadecimal and matches the 16 bytes sent.
    struct Case {
        const char* name;
        std::string head, body;
        int status;
    } cases[] = {
        {"no body sent yet", "POST /api/File/UploadContent/7 HTTP/1.1\r\nHost: x\r\nContent-Length: " + tooBig + "\r\n\r\n",
         "", 413},
        {"body under way", "POST /api/File/UploadContent/7 HTTP/1.1\r\nHost: x\r\nContent-Length: " + tooBig + "\r\n\r\n",
         smuggled, 413},
        {"asks to continue", "POST /api/File/UploadContent/7 HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: " +
                                 tooBig + "\r\n\r\n",
         "", 413},
        {"no length", "POST /api/File/UploadContent/7 HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
         "10\r\n" + smuggled.substr(0, 16) + "\r\n", 411},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server().ClearRequests();
        RawReply reply = SendRaw(Server().Port(), c.head, c.body, std::chrono::seconds(10));
        // The final status must be the very first thing sent, so a "100 Continue" ahead of it
        // would fail the third case.
        EXPECT_TRUE(reply.text.starts_with("HTTP/1.1 " + std::to_string(c.status))) << reply.text;
        // Without the close, SendRaw would return only after its full ten seconds and leave this
        // false.
        EXPECT_TRUE(reply.closed);
        // Only the refused request reached the server; nothing in its body was served.
        EXPECT_EQ(reply.text.find("HTTP/1.1 401"), std::string::npos) << reply.text;
        // The refused request is not captured either, so the list stays empty.
        EXPECT_TRUE(Server().Requests().empty());
    }

    // Up to the limit a body is taken whole.
    std::string picture(devserver::kMaxRequestBody, '\x7f');
    // Exactly the limit, one byte less than what was refused above. "Connection: close" lets
    // SendRaw finish with the reply and not wait out its time.
    RawReply taken = SendRaw(Server().Port(),
                             "POST /nothing HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: " +
                                 std::to_string(picture.size()) + "\r\n\r\n",
                             picture, std::chrono::seconds(20));
    // The unknown path gives 404, which is enough here: the size was accepted. Only the start of
    // the reply is printed on failure.
    EXPECT_TRUE(taken.text.starts_with("HTTP/1.1 404")) << taken.text.substr(0, 200);
    auto received = Server().Requests();
    ASSERT_EQ(received.size(), 1u);
    // The whole body must have arrived, not just its announced length.
    EXPECT_EQ(received[0].body.size(), picture.size());
}
