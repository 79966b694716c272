#pragma once
// The local stand-in for the backend REST service and the content server. Tests start
// it in-process on an ephemeral loopback port; the devserver binary runs the same class.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/devserver/Api.h"

namespace devserver {

// A scripted misbehaviour for one path (matched like routes: letter case and a
// trailing "/" ignored, query not part of it).
struct Fault {
    int delayMs = 0;      // wait this long first
    bool drop = false;    // then close the connection without any reply
    int status = 0;       // or answer with this status and body (0: answer normally)
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    std::string location;  // with a status: sent as "Location" (a redirect)
    int times = -1;       // how many requests it applies to; -1: every one
};

// The largest request body taken: a picture upload (a full-HD RGBA screen picture
// stored without compression is just under 8 MiB) with room to spare. A larger one is
// refused with 413 from its Content-Length, before any of it is read.
inline constexpr std::size_t kMaxRequestBody = 16u << 20;
// Connections served at once, each on a thread of its own.
inline constexpr std::size_t kMaxConnections = 512;

struct DevServerOptions {
    int port = 0;  // 0: any free port
    // The starting state: the data file when it exists, else the seed (JSON or file).
    std::optional<nlohmann::json> seed;
    std::filesystem::path seedFile;
    // Where the state is written back on every change; empty: never written.
    std::filesystem::path dataFile;
    // Files served under contentPrefix; empty: no content part.
    std::filesystem::path contentDir;
    std::string contentPrefix = "/content/";
    std::size_t contentBytesPerSecond = 0;  // 0: unthrottled
    int tokenLifetimeSeconds = 86399;
    bool captureRequests = true;
    // One line per answered request: method, path (no query) and status.
    std::function<void(const std::string&)> accessLog;
};

class DevServer {
public:
    explicit DevServer(DevServerOptions options = {});
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Loads the state, binds 127.0.0.1 and serves on its own thread; returns the port.
    // Throws std::runtime_error when the state cannot be loaded or the port bound.
    int Start();
    void Stop();
    bool Running() const { return thread_.joinable(); }

    int Port() const { return port_; }
    std::string BaseUrl() const;     // "http://127.0.0.1:<port>"
    std::string ContentUrl() const;  // BaseUrl() + the content prefix

    // Endpoints; later ones may be added while the server runs.
    ApiRoutes& Api() { return routes_; }

    void SetContentThrottle(std::size_t bytesPerSecond) { throttle_ = bytesPerSecond; }
    void ScriptFault(const std::string& path, Fault fault);
    void ClearFaults();

    // Every request received so far, in arrival order.
    std::vector<HttpRequest> Requests() const;
    void ClearRequests();

    // A copy of the current state.
    nlohmann::json State() const;

private:
    class Http;
    struct Session {
        std::string userId;
        std::chrono::steady_clock::time_point expires;
    };

    void LoadState();
    void SaveState();  // under stateMutex_
    void RegisterBuiltIns();
    Reply Dispatch(const HttpRequest& request, const std::string& decodedPath);
    Reply TokenGrant(const HttpRequest& request);
    const nlohmann::json* Authenticate(const HttpRequest& request);  // under stateMutex_
    std::optional<Fault> TakeFault(const std::string& decodedPath);
    // Waits for ms or until Stop; false when stopping.
    bool Pause(int ms);

    DevServerOptions options_;
    std::unique_ptr<Http> http_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<std::size_t> throttle_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> listening_{false};
    std::mutex pauseMutex_;
    std::condition_variable pauseCv_;

    ApiRoutes routes_;

    mutable std::mutex stateMutex_;
    nlohmann::json state_;
    std::map<std::string, Session> sessions_;  // by the token's SHA-256

    mutable std::mutex faultsMutex_;
    std::map<std::string, Fault> faults_;

    mutable std::mutex requestsMutex_;
    std::vector<HttpRequest> requests_;
};

}  // namespace devserver
