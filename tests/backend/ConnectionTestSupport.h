/*
 * Points the backend address at the test's own server and keeps one test's login from leaking into
 * the next. BackendFixture starts the server, installs its address as the Development preset and
 * empties the pool's static state; teardown undoes this in reverse. It relies on Development being
 * the selected type. Tests then send requests through the pool and inspect them with
 * TakeOnlyRequest and OwnHeaders.
 */
#pragma once
// A devserver as the selected backend preset, and a login state that starts empty.
#include <map>
#include <set>
#include <string>

#include "backend/AppConfiguration.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "tests/support/DevServerFixture.h"

namespace connectiontest {

// Headers every request carries whoever builds it.
inline std::map<std::string, std::string> OwnHeaders(const devserver::HttpRequest& r) {
    static const std::set<std::string> transport = {"Host", "Accept", "Content-Length", "Connection", "User-Agent"};
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : r.headers)
        if (!transport.count(name)) out[name] = value;
    return out;
}

// ClearUser keeps the shared form, so form and request are reset separately; a leftover form would
// add an Authorization header.
inline void ResetLoginState() {
    using ZAV::Integration::ZAVConnectionPool;
    ZAVConnectionPool::ClearUser();
    ZAVConnectionPool::form.reset();
    ZAVConnectionPool::request.reset();
}

class BackendFixture : public testsupport::DevServerFixture {
protected:
    void SetUp() override {
        // Must come first: the server's base address is read below.
        DevServerFixture::SetUp();
        saved_ = app::AppConfiguration::Current();
        app::AppConfiguration config = app::AppConfiguration::Defaults();
        config.backendPresets[static_cast<std::size_t>(ZAV::Integration::ZAV_URL::UrlType::Development)] =
            Server().BaseUrl();
        app::AppConfiguration::Install(config);
        ResetLoginState();
    }
    void TearDown() override {
        ResetLoginState();
        app::AppConfiguration::Install(saved_);
        DevServerFixture::TearDown();
    }

    // The one request the server received since the last call.
    devserver::HttpRequest TakeOnlyRequest() {
        auto received = Server().Requests();
        Server().ClearRequests();
        // Fails the test on none or several, but still returns something so that the caller can go
        // on.
        EXPECT_EQ(received.size(), 1u);
        return received.empty() ? devserver::HttpRequest{} : received.back();
    }

private:
    app::AppConfiguration saved_;
};

}  // namespace connectiontest
