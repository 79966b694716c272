#pragma once
// Asynchronous HTTP requests on libcurl's multi interface. Everything runs on the
// main thread: WebRequests::Poll() (called at the start of each frame) moves every
// transfer on without blocking; a routine holds the handle and waits for IsDone().
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/core/AsyncOperation.h"
#include "platform/web/WWWForm.h"

namespace platform {

struct WebRequestOptions {
    int connectTimeoutMs = 15000;
    // The limit on the whole transfer; 0: the process-wide default
    // (WebRequests::SetDefaultTimeLimitMs), below 0: none.
    int totalTimeoutMs = 0;
    // The largest reply taken; 0: the process-wide default (WebRequests::SetMaxReplyBytes).
    std::size_t maxReplyBytes = 0;
};

class WebRequest final : public AsyncOperation {
public:
    static std::shared_ptr<WebRequest> Get(std::string url, WebHeaders headers = {},
                                           WebRequestOptions options = {});
    // A request with a body is a POST; the header "Method" is sent like any other.
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body, WebHeaders headers = {},
                                            WebRequestOptions options = {});
    // The form's data with the form's headers.
    static std::shared_ptr<WebRequest> Post(std::string url, const WWWForm& form,
                                            WebRequestOptions options = {});

    // Dropping the last handle aborts a transfer still under way.
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool IsDone() const override { return done_; }
    // Download progress 0..1 (0 while the reply's length is unknown), 1 once done.
    float Progress() const override;
    float UploadProgress() const;
    // Stops the transfer; the request is then done with the error "Request aborted".
    void Abort();

    const std::string& Url() const { return url_; }
    const std::string& Method() const { return method_; }
    // The reply's status code; 0 when no reply arrived.
    long ResponseCode() const { return responseCode_; }
    // Empty on success; the transport's message on a network failure; on an HTTP error
    // status a text holding the code, e.g. "HTTP/1.1 406 Not Acceptable". A redirect is
    // followed only by a GET and only on its own scheme, host and port (or from http to
    // https on that host); any other ends the request with an error naming the status.
    const std::string& Error() const { return error_; }
    // The reply body as UTF-8 text (a leading byte-order mark dropped) and as bytes.
    // Both stay readable after an HTTP error status.
    std::string Text() const;
    std::span<const std::uint8_t> Bytes() const;
    std::size_t BytesReceived() const { return body_.size(); }

private:
    struct Private {};

public:
    WebRequest(Private, std::string url, std::string method);

private:
    friend class WebRequests;
    static std::shared_ptr<WebRequest> Start(std::string url, WebHeaders headers,
                                             std::optional<std::string> body, WebRequestOptions options);
    void Finish(int curlCode);
    void Fail(std::string error);
    void Release();

    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static int OnProgress(void* self, std::int64_t dlTotal, std::int64_t dlNow, std::int64_t ulTotal,
                          std::int64_t ulNow);

    std::string url_;
    std::string method_;
    std::string requestBody_;
    void* easy_ = nullptr;     // CURL*
    void* headers_ = nullptr;  // curl_slist*
    char errorBuffer_[256] = {};
    bool done_ = false;
    long responseCode_ = 0;
    std::string statusLine_;
    std::string error_;
    std::string body_;
    std::int64_t downloadTotal_ = 0;
    std::int64_t uploadTotal_ = 0;
    std::int64_t uploadNow_ = 0;
    std::size_t maxReplyBytes_ = 0;
    // Why the transfer was stopped from one of its callbacks; empty when it was not.
    std::string stopReason_;
};

// The process-wide transfer engine behind every WebRequest.
class WebRequests {
public:
    // Non-blocking: moves every transfer on and completes the finished ones.
    static void Poll();
    // Waits up to maxMs for socket activity of the running transfers (returns at once
    // when none runs). True when something may be ready for Poll().
    static bool WaitForActivity(int maxMs);
    // Transfers still under way.
    static std::size_t ActiveCount();

    // The time limit of a request that sets none (default 60 s); it applies to requests
    // started after the call.
    static void SetDefaultTimeLimitMs(int ms);
    static int DefaultTimeLimitMs();
    // The largest reply of a request that sets none (default 16 MiB); a larger one ends
    // the request with an error.
    static void SetMaxReplyBytes(std::size_t bytes);
    static std::size_t MaxReplyBytes();
};

}  // namespace platform
