// 1,000 sequential loopback requests to the in-process devserver: the cost of one
// request's round trip through the frame-polled client (keep-alive connection reused).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "platform/web/WWWForm.h"
#include "platform/web/WebRequest.h"
#include "tests/support/DevServerFixture.h"

namespace {

// Member order matters here: server is built from Options(temp), so temp has to be declared first.
// Destruction runs in reverse, so the server goes away before the folder it serves from.
struct BenchServer {
    testsupport::TempDir temp;
    devserver::DevServer server;
    std::string token;

    BenchServer() : server(Options(temp)) {
        // The body is 2048 'x' characters and so not parseable JSON despite the file name; the
        // benchmark only reads how many bytes arrived.
        temp.Write("content/small.json", std::string(2048, 'x'));
        server.Start();
        platform::WWWForm form;
        form.AddField("grant_type", "password");
        form.AddField("username", testsupport::kStaff.userName);
        form.AddField("password", testsupport::kStaff.password);
        // The sign-in happens once, during construction, so its cost stays out of the timed loops
        // and the token is reused for the authorised requests.
        auto request = platform::WebRequest::Post(server.BaseUrl() + "/token", form);
        testsupport::RunUntilDone(*request);
        // A reply that is not JSON, or that has no access_token, throws here, so no benchmark goes
        // on with an empty token.
        token = nlohmann::json::parse(request->Text()).at("access_token").get<std::string>();
    }

    // Static because the constructor's initializer list calls it before server exists.
    static devserver::DevServerOptions Options(const testsupport::TempDir& temp) {
        devserver::DevServerOptions options;
        options.seedFile = testsupport::TestSeedPath();
        options.contentDir = temp.Path() / "content";
        options.captureRequests = false;
        return options;
    }
};

BenchServer& Server() {
    // Built on the first call and shared by both benchmarks. Each calls this before Run enters its
    // loop, so start-up is not timed.
    static BenchServer server;
    return server;
}

void Run(benchmark::State& state, const std::string& url, const platform::WebHeaders& headers) {
    for (auto _ : state) {
        // Each iteration makes a new request object and waits for it to finish before the next
        // begins, so requests never overlap.
        auto request = platform::WebRequest::Get(url, headers);
        testsupport::RunUntilDone(*request);
        if (!request->Error().empty()) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError(request->Error().c_str());
            break;
        }
        benchmark::DoNotOptimize(request->BytesReceived());
    }
    // One item is one request, so the reported item rate reads as requests per second.
    state.SetItemsProcessed(state.iterations());
}

void BM_WebRequest_ContentFile(benchmark::State& state) {
    Run(state, Server().server.ContentUrl() + "small.json", {});
}

void BM_WebRequest_AuthorisedApiRead(benchmark::State& state) {
    auto& s = Server();
    Run(state, s.server.BaseUrl() + "/api/account/current",
        {{"Content-Type", "application/x-www-form-urlencoded"}, {"Authorization", "Bearer " + s.token}});
}

}  // namespace

// A fixed count replaces the library's own choice of iterations, so each repetition makes 1000
// requests.
BENCHMARK(BM_WebRequest_ContentFile)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WebRequest_AuthorisedApiRead)->Iterations(1000)->Unit(benchmark::kMicrosecond);
