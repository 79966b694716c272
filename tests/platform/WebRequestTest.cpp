/*
 * Checks URL escaping and form encoding by themselves, then sends real requests to a development
 * server and looks at both ends: what the request reports and what the server recorded. Get and
 * Post hand back a request whose transfer is still to run; RunUntil and RunUntilDone wait for it,
 * and the result is read after that. ScriptFault makes the server answer a path with a chosen
 * status, delay, redirect or dropped connection. The limits in WebRequests are process-wide, so a
 * test that changes one puts the old value back.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ScriptRunner.h"
#include "platform/web/Url.h"
#include "platform/web/WWWForm.h"
#include "platform/web/WebRequest.h"
#include "tests/support/DevServerFixture.h"

using platform::WebHeaders;
using platform::WebRequest;
using platform::WebRequests;
using platform::WWWForm;
using testsupport::DevServerFixture;
using testsupport::RunUntil;
using testsupport::RunUntilDone;

namespace {

// Headers that the transport adds by itself.
const std::set<std::string> kTransportHeaders = {"Host", "Accept", "Content-Length", "Connection", "User-Agent"};

// Leaves only the headers the caller set, so tests can compare the whole map and an unexpected
// extra header fails them.
std::map<std::string, std::string> OwnHeaders(const devserver::HttpRequest& r) {
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : r.headers)
        if (!kTransportHeaders.count(name)) out[name] = value;
    return out;
}

// Steps through the alphabet by 7: a, h, o, v, c and so on. As 7 and 26 share no factor, all 26
// letters come before the pattern repeats, so lost or reordered pieces of a body are likely to
// show in a comparison.
std::string Pattern(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
    return s;
}

}  // namespace

// Query values and path segments share one expected form; form components differ only in writing a
// blank as "+". A typed plus must therefore become %2B, or it would be read back as a blank.
// Letters outside ASCII are escaped byte by byte in UTF-8: "ı" is C4 B1.
TEST(UrlTest, EscapesEverythingButUnreservedCharacters) {
    struct Case {
        std::string text, query, form;
    } cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b", "a%20b", "a+b"},
        {"a&b=c+d", "a%26b%3Dc%2Bd", "a%26b%3Dc%2Bd"},
        {"/?#%", "%2F%3F%23%25", "%2F%3F%23%25"},
        {"ığüşöç İ", "%C4%B1%C4%9F%C3%BC%C5%9F%C3%B6%C3%A7%20%C4%B0", "%C4%B1%C4%9F%C3%BC%C5%9F%C3%B6%C3%A7+%C4%B0"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::Url::EscapeQueryValue(c.text), c.query) << c.text;
        EXPECT_EQ(platform::Url::EscapePathSegment(c.text), c.query) << c.text;
        EXPECT_EQ(platform::Url::EscapeFormComponent(c.text), c.form) << c.text;
    }
}

TEST(WWWFormTest, DataKeepsFieldOrderAndEscapesNamesAndValues) {
    WWWForm form;
    EXPECT_EQ(form.Data(), "");
    form.AddField("Content-Type", "application/x-www-form-urlencoded");
    form.AddField("z", "1");
    form.AddField("a b", "x&y=z");
    // A field with an empty value keeps its name and equals sign.
    form.AddField("empty", "");
    EXPECT_EQ(form.Data(), "Content-Type=application%2Fx-www-form-urlencoded&z=1&a+b=x%26y%3Dz&empty=");
}

TEST(WWWFormTest, EveryHeaderSetIsFreshAndIndependent) {
    WWWForm form;
    form.AddField("a", "b");
    WebHeaders first = form.Headers();
    EXPECT_EQ(first, (WebHeaders{{"Content-Type", "application/x-www-form-urlencoded"}}));
    // Callers add headers of their own to the map they get, so these edits must not show up in the
    // next one.
    first["Method"] = "POST";
    first.erase("Content-Type");
    EXPECT_EQ(form.Headers(), (WebHeaders{{"Content-Type", "application/x-www-form-urlencoded"}}));
}

using WebRequestTest = DevServerFixture;

// The login's token request as the client builds it: form fields, the form's headers plus "Method".
TEST_F(WebRequestTest, TokenRequestCarriesExactFormBodyAndHeaders) {
    // The capture starts before the request is built, so it covers the whole exchange when the log
    // is searched for the password and token at the end.
    platform::LogCapture log;
    const auto& account = testsupport::kOddNames;
    WWWForm form;
    form.AddField("Content-Type", "application/x-www-form-urlencoded");
    form.AddField("grant_type", "password");
    form.AddField("username", account.userName);
    form.AddField("password", account.password);
    WebHeaders headers = form.Headers();
    headers["Method"] = "POST";
    auto request = WebRequest::Post(Url("/token"), form.Data(), headers);
    ASSERT_TRUE(RunUntilDone(*request));

    // The names hold "&", "=" and blanks, so a successful grant shows they arrived as typed.
    EXPECT_EQ(request->Error(), "") << request->Text();
    EXPECT_EQ(request->ResponseCode(), 200);
    auto reply = nlohmann::json::parse(request->Text());
    std::string token = reply.at("access_token").get<std::string>();
    EXPECT_FALSE(token.empty());

    auto received = Server().Requests();
    // An assert, because the next line indexes the first entry.
    ASSERT_EQ(received.size(), 1u);
    const auto& r = received[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/token");
    // Each value is escaped exactly once: a typed "%20" arrives as %2520 because its percent sign
    // is escaped, and a typed plus arrives as %2B while blanks become "+".
    EXPECT_EQ(r.body,
              "Content-Type=application%2Fx-www-form-urlencoded&grant_type=password"
              "&username=a%26b+%3D+c+d&password=p%26ss+%3D+w%C3%B6rd+%2520%2B");
    EXPECT_EQ(r.Form(), (devserver::FieldList{{"Content-Type", "application/x-www-form-urlencoded"},
                                              {"grant_type", "password"},
                                              {"username", account.userName},
                                              {"password", account.password}}));
    EXPECT_EQ(OwnHeaders(r), (std::map<std::string, std::string>{
                                 {"Content-Type", "application/x-www-form-urlencoded"}, {"Method", "POST"}}));

    EXPECT_FALSE(log.Contains(account.password));
    EXPECT_FALSE(log.Contains(token));
}

TEST_F(WebRequestTest, BlanksEncodedAsPercentTwentyDecodeToo) {
    // The same account as in the form test, with blanks written as %20 instead of "+"; the server
    // must read both as blanks.
    auto request = WebRequest::Post(Url("/token"),
                                    "grant_type=password&username=a%26b%20%3D%20c%20d&password=p%26ss%20%3D%20w%C3%B6rd%20%2520%2B",
                                    {{"Content-Type", "application/x-www-form-urlencoded"}});
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_EQ(request->Error(), "") << request->Text();
}

TEST_F(WebRequestTest, RawBodyIsAPostAndMethodIsAnOrdinaryHeader) {
    std::string body = R"({"Email":"x@test","RespondJson":true,"Name":"Çağla"})";
    auto request = WebRequest::Post(Url("/api/account/ForgotPassword"), body,
                                    {{"Content-Type", "application/json"}, {"Method", "GET"}, {"Authorization", "Bearer "}});
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_EQ(request->Error(), "");
    // The verb comes from calling Post; the header named "Method" says GET and changes nothing.
    EXPECT_EQ(request->Method(), "POST");
    EXPECT_EQ(request->UploadProgress(), 1.f);

    auto received = Server().Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].body, body);
    // A bearer header with nothing behind it still goes out (the server trims the blank).
    EXPECT_EQ(OwnHeaders(received[0]),
              (std::map<std::string, std::string>{
                  {"Content-Type", "application/json"}, {"Method", "GET"}, {"Authorization", "Bearer"}}));
}

TEST_F(WebRequestTest, GetWithHeadersReadsTextAndBytes) {
    std::string bom = "\xEF\xBB\xBF";
    temp_.Write("content/list.txt", bom + "tr-1,ürün-2");
    auto request = WebRequest::Get(Server().ContentUrl() + "list.txt", {{"X-Trace", "7"}});
    EXPECT_EQ(request->Method(), "GET");
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->ResponseCode(), 200);
    // Text drops the three-byte UTF-8 byte order mark, while Bytes returns the file exactly as it
    // was sent.
    EXPECT_EQ(request->Text(), "tr-1,ürün-2");
    auto bytes = request->Bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), bom + "tr-1,ürün-2");
    EXPECT_EQ(request->Progress(), 1.f);
    EXPECT_EQ(Server().Requests().at(0).Header("X-Trace"), "7");
}

TEST_F(WebRequestTest, ErrorStatusGivesStatusLineAndKeepsBody) {
    struct Case {
        int status;
        const char* error;
    } cases[] = {{406, "HTTP/1.1 406 Not Acceptable"}, {404, "HTTP/1.1 404 Not Found"},
                 {500, "HTTP/1.1 500 Internal Server Error"}};
    for (const auto& c : cases) {
        std::string body = R"({"ErrorMessage":"Kayıt: zaten var","Result":null})";
        devserver::Fault fault;
        fault.status = c.status;
        fault.body = body;
        Server().ScriptFault("/api/Account/createuser", fault);
        auto request = WebRequest::Post(Url("/api/Account/createuser"), "name=x");
        ASSERT_TRUE(RunUntilDone(*request));
        // The reply did arrive, so the status line becomes the error while the code and body stay
        // readable. Callers need that body, as it holds the server's explanation.
        EXPECT_EQ(request->Error(), c.error);
        EXPECT_EQ(request->ResponseCode(), c.status);
        EXPECT_EQ(request->Text(), body);
    }
}

TEST_F(WebRequestTest, BackendWithoutTokenAnswers401) {
    // A real token is needed for the last two cases: sent bare it is refused, and with "Bearer "
    // in front it is accepted.
    std::string token = LogIn(testsupport::kStaff);
    struct Case {
        WebHeaders headers;
        long code;
    } cases[] = {
        {{}, 401},
        {{{"Authorization", "Bearer "}}, 401},
        {{{"Authorization", "Bearer not-a-token"}}, 401},
        {{{"Authorization", token}}, 401},
        {{{"Authorization", "Bearer " + token}}, 200},
    };
    for (const auto& c : cases) {
        auto request = WebRequest::Get(Url("/api/account/current"), c.headers);
        ASSERT_TRUE(RunUntilDone(*request));
        EXPECT_EQ(request->ResponseCode(), c.code);
        if (c.code == 401)
            EXPECT_NE(request->Error().find("401"), std::string::npos) << request->Error();
        else
            EXPECT_EQ(request->Error(), "");
    }
}

TEST_F(WebRequestTest, ProgressRisesThroughIntermediateValuesOnAThrottledFile) {
    const std::string data = Pattern(64 * 1024);
    temp_.Write("content/big.bin", data);
    Server().SetContentThrottle(256 * 1024);  // about a quarter of a second
    auto request = WebRequest::Get(Server().ContentUrl() + "big.bin");
    // A set, so a value seen on many polls counts once.
    std::set<float> seen;
    float last = 0.f;
    bool monotonic = true;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Progress is sampled before IsDone is asked, so the final value also goes through the
            // check that it does not fall.
            float p = request->Progress();
            monotonic = monotonic && p >= last;
            last = p;
            if (p > 0.f && p < 1.f) seen.insert(p);
            return request->IsDone();
        },
        10000));
    EXPECT_TRUE(monotonic);
    // Two different values strictly between 0 and 1 show that progress does not jump straight from
    // start to end.
    EXPECT_GE(seen.size(), 2u);
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->Progress(), 1.f);
    EXPECT_EQ(request->Text(), data);
}

TEST_F(WebRequestTest, AbortMidDownloadEndsTheRequest) {
    temp_.Write("content/big.bin", Pattern(256 * 1024));
    // 256 KiB at 64 KiB per second takes about four seconds, so the transfer is still running when
    // the first bytes are seen.
    Server().SetContentThrottle(64 * 1024);
    auto request = WebRequest::Get(Server().ContentUrl() + "big.bin");
    ASSERT_TRUE(RunUntil([&] { return request->BytesReceived() > 0; }));
    request->Abort();
    // Abort takes effect at once: the request is done and off the active count without another
    // poll.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), "Request aborted");
    EXPECT_EQ(WebRequests::ActiveCount(), 0u);
    auto received = request->BytesReceived();
    // A later poll must not deliver more bytes to an aborted request.
    WebRequests::Poll();
    EXPECT_EQ(request->BytesReceived(), received);

    Server().SetContentThrottle(0);
    // A full download afterwards shows that the abort did not disturb later requests.
    auto next = WebRequest::Get(Server().ContentUrl() + "big.bin");
    ASSERT_TRUE(RunUntilDone(*next));
    EXPECT_EQ(next->Error(), "");
}

TEST_F(WebRequestTest, DroppingTheLastHandleAbortsTheTransfer) {
    temp_.Write("content/big.bin", Pattern(256 * 1024));
    Server().SetContentThrottle(64 * 1024);
    auto request = WebRequest::Get(Server().ContentUrl() + "big.bin");
    ASSERT_TRUE(RunUntil([&] { return request->BytesReceived() > 0; }));
    // This was the only handle. The count falls to zero straight away, so being active does not
    // keep a request alive.
    request.reset();
    EXPECT_EQ(WebRequests::ActiveCount(), 0u);
    // Polling now must cope with the request being gone.
    WebRequests::Poll();

    // Never polled at all before being dropped.
    WebRequest::Get(Server().ContentUrl() + "big.bin").reset();
    EXPECT_EQ(WebRequests::ActiveCount(), 0u);
}

TEST_F(WebRequestTest, SeveralRequestsRunAtOnce) {
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 15; ++i) {
        temp_.Write("content/f" + std::to_string(i) + ".txt", "file " + std::to_string(i));
        requests.push_back(WebRequest::Get(Server().ContentUrl() + "f" + std::to_string(i) + ".txt"));
    }
    // All fifteen are started before the first wait, so they are under way together.
    ASSERT_TRUE(RunUntil([&] {
        return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r->IsDone(); });
    }));
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(requests[i]->Error(), "");
        // Each file has its own text, so a reply delivered to the wrong request would show.
        EXPECT_EQ(requests[i]->Text(), "file " + std::to_string(i));
    }
}

TEST_F(WebRequestTest, RefusedConnectionGivesTheTransportMessage) {
    // A bound socket that does not listen: connecting to it is refused, and no one else takes the port.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at zero, so the system picks a free one; getsockname then reads which.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // The socket stays open until the request has ended, which keeps the port taken for the whole
    // attempt.
    auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x");
    ASSERT_TRUE(RunUntilDone(*request));
    ::close(fd);
    EXPECT_EQ(request->ResponseCode(), 0);
    // Leaving out the first letter accepts both "Connect" and "connect".
    EXPECT_NE(request->Error().find("onnect"), std::string::npos) << request->Error();
    EXPECT_EQ(request->Text(), "");
}

TEST_F(WebRequestTest, DroppedConnectionIsATransportFailure) {
    devserver::Fault fault;
    fault.drop = true;
    Server().ScriptFault("/api/account/current", fault);
    auto request = WebRequest::Get(Url("/api/account/current"));
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_FALSE(request->Error().empty());
    // A code of 0 and an error without a status line let a caller tell a broken connection from an
    // error the server answered with.
    EXPECT_EQ(request->Error().find("HTTP/"), std::string::npos) << request->Error();
}

TEST_F(WebRequestTest, TotalTimeoutEndsASlowRequest) {
    devserver::Fault fault;
    fault.delayMs = 3000;
    Server().ScriptFault("/slow", fault);
    platform::WebRequestOptions options;
    options.totalTimeoutMs = 200;
    auto start = std::chrono::steady_clock::now();
    auto request = WebRequest::Get(Url("/slow"), {}, options);
    // The server holds its answer for 3000 ms and the wait gives up at 2000, so only the 200 ms
    // limit can end the request in time.
    ASSERT_TRUE(RunUntilDone(*request, 2000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_NE(request->Error().find("imed out"), std::string::npos) << request->Error();
}

// A redirect never takes a request to another server, and a POST (a login form with its
// password) follows none at all.
TEST_F(WebRequestTest, RedirectsStayOnTheRequestsOwnServerAndPostsFollowNone) {
    std::ofstream(contentDir_ / "a.txt") << "merhaba";
    devserver::DevServer other;
    other.Start();
    // This address differs from the numeric loopback one in its host name, though both reach the
    // same machine; the cases try each with the other server's port.
    const std::string elsewhere = "http://localhost:" + std::to_string(other.Port()) + "/token";
    struct Case {
        const char* name;
        bool post;
        std::string location;
        bool followed;
    } cases[] = {
        {"a GET on its own server", false, "/content/a.txt", true},
        {"a GET to another server", false, elsewhere, false},
        {"a GET to another port", false, "http://127.0.0.1:" + std::to_string(other.Port()) + "/token", false},
        {"a login form on its own server", true, "/token", false},
        {"a login form to another server", true, elsewhere, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both servers start each case with empty records, so the counts below belong to that case
        // alone.
        Server().ClearRequests();
        other.ClearRequests();
        // A 307 asks the client to repeat the same method and body, so following it with a POST
        // would send the password again. The fault applies once.
        Server().ScriptFault("/moved", {.status = 307, .body = "", .location = c.location, .times = 1});
        auto request = c.post ? WebRequest::Post(Url("/moved"), "grant_type=password&password=Gizli-123")
                              : WebRequest::Get(Url("/moved"));
        ASSERT_TRUE(RunUntilDone(*request));
        // Holds for every case, including the redirect that is followed.
        EXPECT_TRUE(other.Requests().empty());
        if (c.followed) {
            EXPECT_EQ(request->Error(), "");
            EXPECT_EQ(request->Text(), "merhaba");
            // The redirect itself and the file it points to.
            EXPECT_EQ(Server().Requests().size(), 2u);
        } else {
            EXPECT_NE(request->Error().find("307"), std::string::npos) << request->Error();
            EXPECT_EQ(Server().Requests().size(), 1u);
        }
    }
    other.Stop();
}

// libcurl re-sends a request whose reused connection died before any reply; for a POST
// that would store a create twice.
TEST_F(WebRequestTest, APostDroppedByTheServerIsSentOnce) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Connections to the server are open and kept from the requests before.
        auto warm = WebRequest::Get(Url("/api/Task/TaskTypes"));
        ASSERT_TRUE(RunUntilDone(*warm));
        // Keeps the warm-up request out of the count.
        Server().ClearRequests();
        // Only the first attempt is dropped. A re-send would be answered normally, and would show
        // as a second recorded request and perhaps as an empty error.
        Server().ScriptFault("/api/Task/add", {.drop = true, .times = 1});
        auto request = WebRequest::Post(Url("/api/Task/add"), R"({"Title":"Becker Ofis keşif"})",
                                        {{"Content-Type", "application/json"}});
        ASSERT_TRUE(RunUntilDone(*request));
        EXPECT_FALSE(request->Error().empty());
        EXPECT_EQ(Server().Requests().size(), 1u);
    }
}

// A request that sets no limit of its own ends at the process-wide one.
TEST_F(WebRequestTest, EveryRequestHasATimeLimit) {
    const int before = WebRequests::DefaultTimeLimitMs();
    EXPECT_GT(before, 0);
    WebRequests::SetDefaultTimeLimitMs(300);
    Server().ScriptFault("/slow", {.delayMs = 5000});
    auto get = WebRequest::Get(Url("/slow"));
    auto post = WebRequest::Post(Url("/slow"), "x");
    // The old limit is back before either request is waited for, so a request must take its limit
    // when it is created.
    WebRequests::SetDefaultTimeLimitMs(before);
    // The server answers after 5000 ms and the wait ends at 4000, so a reply cannot be what
    // finishes them.
    ASSERT_TRUE(RunUntil([&] { return get->IsDone() && post->IsDone(); }, 4000));
    EXPECT_NE(get->Error().find("imed out"), std::string::npos) << get->Error();
    EXPECT_NE(post->Error().find("imed out"), std::string::npos) << post->Error();
}

TEST_F(WebRequestTest, AReplyOverTheSizeLimitIsRefusedWithAMessage) {
    const std::size_t before = WebRequests::MaxReplyBytes();
    // 16 shifted left by 20 bits is 16,777,216 bytes, or 16 MiB.
    EXPECT_EQ(before, std::size_t(16) << 20);
    Server().ScriptFault("/big", {.status = 200, .body = Pattern(300'000), .contentType = "application/json"});
    // An own limit of 0 leaves the process-wide one in force. The reply is 300,000 bytes: 256 <<
    // 10 is 262,144 bytes or 0.25 MiB, reported as 0.2, and 1 << 17 is 131,072 bytes or 0.125 MiB,
    // reported as 0.1.
    struct Case {
        const char* name;
        std::size_t processLimit, ownLimit;
        const char* error;
    } cases[] = {
        {"the process-wide limit", 256 << 10, 0, "The reply is larger than 0.2 MiB"},
        {"the request's own limit", before, 1 << 17, "The reply is larger than 0.1 MiB"},
        {"within the limit", before, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebRequests::SetMaxReplyBytes(c.processLimit);
        platform::WebRequestOptions options;
        options.maxReplyBytes = c.ownLimit;
        auto request = WebRequest::Get(Url("/big"), {}, options);
        // Restored before the transfer is waited for, so the limit must already be fixed in the
        // request.
        WebRequests::SetMaxReplyBytes(before);
        ASSERT_TRUE(RunUntilDone(*request));
        EXPECT_EQ(request->Error(), c.error);
        // A refused reply reports no bytes at all, not the part that came in before the limit.
        EXPECT_EQ(request->BytesReceived(), c.error[0] ? 0u : 300'000u);
    }
}

// A script's wait does not run out while a request it may wait for is under way, however
// slow the machine: here the frames do not wait on the network at all, so the virtual
// clock would pass the wait's time long before the held answer comes.
TEST_F(WebRequestTest, AScriptWaitDoesNotRunOutWhileARequestIsUnderWay) {
    platform::Engine engine;
    std::ostringstream out;
    // Each frame moves the engine's clock by a sixtieth of a second, however little real time has
    // passed.
    platform::ScriptContext context(engine, [&engine] { engine.Step(1.f / 60); }, out);
    Server().ScriptFault("/slow", {.delayMs = 400});
    auto request = WebRequest::Get(Url("/slow"));
    const double started = engine.unscaledTime();
    // The wait's limit is three frames, while the server holds its answer for 400 ms of real time.
    EXPECT_TRUE(context.RunUntil([&] { return request->IsDone(); }, 0.05));
    // The clock has gone past the limit and the wait still succeeded, which shows that the request
    // kept it open.
    EXPECT_GT(engine.unscaledTime() - started, 0.05);
    EXPECT_TRUE(context.waitNote.empty());
    // With nothing under way the time runs out as before.
    const double idle = engine.unscaledTime();
    EXPECT_FALSE(context.RunUntil([] { return false; }, 0.05));
    // The clock moves in whole frames, so the wait may end up to one frame off the limit.
    EXPECT_NEAR(engine.unscaledTime() - idle, 0.05, 1.f / 60);
}

TEST_F(WebRequestTest, UnsafeRequestsFailWithoutBeingSent) {
    // Line breaks in a header's name or value could start a header of their own, and a zero byte
    // could cut a string short. The explicit lengths 3 and 6 keep the zero bytes, where a plain
    // literal would end at the first. The last case uses a scheme that reads local files.
    struct Case {
        std::string url;
        WebHeaders headers;
    } cases[] = {
        {Url("/api/account/current"), {{"X-Note", "a\r\nAuthorization: Bearer stolen"}}},
        {Url("/api/account/current"), {{"Bad\nName", "x"}}},
        {Url("/api/account/current"), {{"X-Note", std::string("a\0b", 3)}}},
        {Url("/content/a.txt") + std::string("\0/../x", 6), {}},
        {"file:///etc/hostname", {}},
    };
    for (const auto& c : cases) {
        auto request = WebRequest::Get(c.url, c.headers);
        // A refused request still finishes like any other, with an error and an empty text, so
        // callers need no separate path for it.
        ASSERT_TRUE(RunUntilDone(*request));
        EXPECT_FALSE(request->Error().empty()) << c.url;
        EXPECT_EQ(request->Text(), "");
    }
    // Checked once after all the cases: the server must not have seen even one of them.
    EXPECT_TRUE(Server().Requests().empty());
}
