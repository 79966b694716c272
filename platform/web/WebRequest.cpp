/*
 * Runs HTTP GET and POST requests on libcurl's multi interface without blocking the caller. Start
 * checks the input, sets up an easy handle and adds it to the shared TransferEngine; Poll moves
 * the transfers on, during which libcurl calls OnHeader, OnWrite and OnProgress, and passes
 * finished ones to Finish. A request ends with done_ set by Fail, Finish or Abort. The engine and
 * libcurl hold raw pointers, so dropping the last shared_ptr to a running request cancels it
 * through the destructor. The shared state has no locks: calls belong on one thread.
 */
#include "platform/web/WebRequest.h"

#include "platform/web/WebPolling.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <unordered_set>

namespace platform {
namespace {

// libcurl may write up to CURL_ERROR_SIZE bytes into the buffer it is given.
static_assert(CURL_ERROR_SIZE <= 256, "WebRequest::errorBuffer_ is too small");

// Both are long because the variadic setopt calls read a long. Transfers over the host limit wait
// inside libcurl and still count as active.
constexpr long kMaxHostConnections = 6;
constexpr long kMaxRedirects = 10;

// Read when a request starts, so a later change leaves running requests as they are.
int defaultTimeLimitMs = 60'000;
std::size_t defaultMaxReplyBytes = std::size_t(16) << 20;

// What RedirectAllowed compares: scheme and host in lower case, the port filled in even where the
// address leaves it out.
struct Origin {
    std::string scheme, host, port;
};

// Scheme, host and port of an address (a relative one resolved against `base`).
std::optional<Origin> OriginOf(const std::string& address, const std::string& base = {}) {
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    bool ok = true;
    // With a base set first, the second curl_url_set resolves a relative address against it.
    if (!base.empty()) ok = curl_url_set(u, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK;
    ok = ok && curl_url_set(u, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK;
    Origin o;
    auto part = [&](CURLUPart which, std::string& out, unsigned flags) {
        char* value = nullptr;
        if (curl_url_get(u, which, &value, flags) != CURLUE_OK) return false;
        out = value;
        curl_free(value);
        return true;
    };
    // CURLU_DEFAULT_PORT supplies 443 for https and 80 for http, so an address with its default
    // port written out matches one without.
    ok = ok && part(CURLUPART_SCHEME, o.scheme, 0) && part(CURLUPART_HOST, o.host, 0) &&
         part(CURLUPART_PORT, o.port, CURLU_DEFAULT_PORT);
    curl_url_cleanup(u);
    if (!ok) return std::nullopt;
    auto lower = [](std::string& t) {
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    lower(o.scheme);
    lower(o.host);
    return o;
}

// A redirect keeps to the request's own server: never another host, never down from https.
bool RedirectAllowed(const Origin& from, const Origin& to) {
    if (from.host != to.host) return false;
    // The same scheme needs the same port; the step from http to https does not, as the port
    // normally changes with it, from 80 to 443.
    if (from.scheme == to.scheme) return from.port == to.port;
    return from.scheme == "http" && to.scheme == "https";
}

const char* ReasonPhrase(long code) {
    switch (code) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 402: return "Payment Required";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 406: return "Not Acceptable";
        case 407: return "Proxy Authentication Required";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 411: return "Length Required";
        case 412: return "Precondition Failed";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 415: return "Unsupported Media Type";
        case 416: return "Range Not Satisfiable";
        case 417: return "Expectation Failed";
        case 422: return "Unprocessable Entity";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        case 505: return "HTTP Version Not Supported";
        default: return "Error";
    }
}

// "HTTP/1.1 406 Not Acceptable" as the server wrote it; HTTP/2 replies carry no reason
// phrase, so those get the standard one.
std::string ErrorStatusText(const std::string& statusLine, long code) {
    // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12 and the text between them equals the
    // code, so the line is returned as is. "HTTP/2 404 " ends at its second space, so the text is
    // built from the code instead.
    auto first = statusLine.find(' ');
    if (first != std::string::npos) {
        auto second = statusLine.find(' ', first + 1);
        if (second != std::string::npos && second + 1 < statusLine.size() &&
            statusLine.compare(first + 1, second - first - 1, std::to_string(code)) == 0)
            return statusLine;
    }
    return "HTTP/1.1 " + std::to_string(code) + " " + ReasonPhrase(code);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// curl takes C strings: a NUL would cut a header or address short without a word.
bool HasLineBreakOrNul(const std::string& s) {
    // The length 3 is given because a view made from the literal alone would end before the NUL.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

// Owns the multi handle that the transfers share and the set of requests attached to it. The set
// holds plain pointers, so a request must leave it before it is destroyed; Release does that.
class TransferEngine {
public:
    static TransferEngine& Get() {
        // Never destroyed: handles held by other statics may outlive any exit order.
        static TransferEngine* engine = new TransferEngine();
        return *engine;
    }

    CURLM* Multi() const { return multi_; }
    void Add(WebRequest* r) { active_.insert(r); }
    void Remove(WebRequest* r) { active_.erase(r); }
    std::size_t ActiveCount() const { return active_.size(); }
    bool Contains(WebRequest* r) const { return active_.count(r) != 0; }

private:
    TransferEngine() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxHostConnections);
    }

    CURLM* multi_ = nullptr;
    std::unordered_set<WebRequest*> active_;
};

}  // namespace

WebRequest::WebRequest(Private, std::string url, std::string method)
    : url_(std::move(url)), method_(std::move(method)) {}

WebRequest::~WebRequest() { Release(); }

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebHeaders headers, WebRequestOptions options) {
    return Start(std::move(url), std::move(headers), std::nullopt, options);
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, WebHeaders headers,
                                             WebRequestOptions options) {
    return Start(std::move(url), std::move(headers), std::move(body), options);
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WWWForm& form, WebRequestOptions options) {
    return Start(std::move(url), form.Headers(), form.Data(), options);
}

// A request comes back even on failure: one that could not start is already done and carries its
// error. A body that is present but empty still makes a POST.
std::shared_ptr<WebRequest> WebRequest::Start(std::string url, WebHeaders headers,
                                              std::optional<std::string> body, WebRequestOptions options) {
    auto& engine = TransferEngine::Get();
    // Makes the current engine poll every frame. Without one, the caller has to run
    // WebRequests::Poll for the transfer to advance.
    if (auto* frameLoop = platform::Engine::TryCurrent()) frameLoop->GetSubsystem<WebPolling>();
    auto r = std::make_shared<WebRequest>(Private{}, std::move(url), body ? "POST" : "GET");

    if (HasLineBreakOrNul(r->url_)) {
        r->Fail("Invalid request address");
        return r;
    }
    // A line break would let a value smuggle further headers into the request.
    for (const auto& [name, value] : headers) {
        if (name.empty() || name.find(':') != std::string::npos || HasLineBreakOrNul(name) ||
            HasLineBreakOrNul(value)) {
            r->Fail("Invalid request header");
            return r;
        }
    }

    CURL* easy = curl_easy_init();
    if (!easy) {
        r->Fail("Could not create a transfer");
        return r;
    }
    r->easy_ = easy;
    curl_easy_setopt(easy, CURLOPT_URL, r->url_.c_str());
    // Lets Poll find the request from its handle; the pointer stays valid because Release detaches
    // the handle before the object goes.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, r.get());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // A request given up while its host name is still being looked up (a scene left on a
    // slow network) must not hold the frame until the lookup times out.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r->errorBuffer_);
    // Without these limits libcurl would accept other schemes it was built with, such as file.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // A POST follows no redirect: its body (a login form's password) goes to the address
    // asked for or nowhere. A GET's redirects are checked as they come (OnHeader).
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, body ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // A POST goes out on a connection of its own: libcurl re-sends a request whose reused
    // connection died before any reply, and a create sent twice is stored twice.
    if (body) curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs));
    // In the options, 0 means the default and a negative value no limit; a default of 0 or below
    // lifts the limit too.
    const int timeLimitMs = options.totalTimeoutMs == 0 ? defaultTimeLimitMs : options.totalTimeoutMs;
    if (timeLimitMs > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeLimitMs));
    r->maxReplyBytes_ = options.maxReplyBytes > 0 ? options.maxReplyBytes : defaultMaxReplyBytes;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, r.get());
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WebRequest::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, r.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    if (body) {
        // libcurl keeps a pointer to the body without copying it, so requestBody_ must not change
        // until Release. The size is set explicitly because the body may contain NUL bytes.
        r->requestBody_ = std::move(*body);
        r->uploadTotal_ = static_cast<std::int64_t>(r->requestBody_.size());
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->requestBody_.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r->requestBody_.data());
    }

    curl_slist* list = nullptr;
    for (const auto& [name, value] : headers) {
        // "Name;" is curl's way of sending a header whose value is empty.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curl_slist_append(list, line.c_str());
    }
    // No "Expect: 100-continue" round trip before larger bodies.
    list = curl_slist_append(list, "Expect:");
    // libcurl does not copy the list, so it has to outlive the handle; Release frees it.
    r->headers_ = list;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    // The request is not in the active set yet, so Release leaves the multi handle alone and frees
    // only the easy handle and the list.
    if (curl_multi_add_handle(engine.Multi(), easy) != CURLM_OK) {
        r->Fail("Could not start the transfer");
        r->Release();
        return r;
    }
    engine.Add(r.get());
    return r;
}

// Whole numbers get no decimals: 16777216 bytes give "16", 1572864 give "1.5".
static std::string MiB(std::size_t bytes) {
    const double mib = static_cast<double>(bytes) / (1024.0 * 1024.0);
    char text[32];
    std::snprintf(text, sizeof text, mib == static_cast<double>(static_cast<long long>(mib)) ? "%.0f" : "%.1f", mib);
    return text;
}

// Returning less than was given makes libcurl end the transfer with an error; Finish then reports
// stopReason_ instead of libcurl's own message.
std::size_t WebRequest::OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    if (r->downloadTotal_ <= 0) {
        curl_off_t length = -1;
        curl_easy_getinfo(static_cast<CURL*>(r->easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0) r->downloadTotal_ = length;
    }
    // Refused as soon as it is known to be too large, before the rest of it is read.
    const std::size_t announced = r->downloadTotal_ > 0 ? static_cast<std::size_t>(r->downloadTotal_) : 0;
    // With a limit of 16 MiB, a reply announcing 20 MiB stops at its first chunk; one of unknown
    // length stops at the chunk that would take body_ over the limit. Exactly the limit passes.
    if (std::max(announced, r->body_.size() + size * count) > r->maxReplyBytes_) {
        r->stopReason_ = "The reply is larger than " + MiB(r->maxReplyBytes_) + " MiB";
        r->body_.clear();
        return 0;
    }
    r->body_.append(data, size * count);
    return size * count;
}

// Gets one header line per call, status lines included, with no NUL at its end, hence the view
// with an explicit length.
std::size_t WebRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // A new reply starts (after a redirect or an interim reply): keep only its data.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        r->statusLine_ = std::string(line);
        r->body_.clear();
        // Zero makes OnWrite ask for the length of the new reply.
        r->downloadTotal_ = 0;
    } else if (line.size() > 9 && EqualsIgnoreCase(line.substr(0, 9), "location:")) {
        long code = 0;
        curl_easy_getinfo(static_cast<CURL*>(r->easy_), CURLINFO_RESPONSE_CODE, &code);
        std::string_view target = line.substr(9);
        while (!target.empty() && (target.front() == ' ' || target.front() == '\t')) target.remove_prefix(1);
        while (!target.empty() && (target.back() == '\r' || target.back() == '\n' || target.back() == ' ')) target.remove_suffix(1);
        if (code >= 300 && code < 400 && r->method_ == "GET" && !target.empty()) {
            char* current = nullptr;
            // A relative target is resolved against the address reached so far, which differs from
            // url_ after an earlier redirect.
            curl_easy_getinfo(static_cast<CURL*>(r->easy_), CURLINFO_EFFECTIVE_URL, &current);
            auto from = OriginOf(r->url_);
            auto to = OriginOf(std::string(target), current ? current : r->url_);
            if (!from || !to || !RedirectAllowed(*from, *to)) {
                r->stopReason_ = ErrorStatusText(r->statusLine_, code) + ": redirect to another server refused";
                // Ends the transfer before libcurl contacts the target.
                return 0;
            }
        }
    }
    return size * count;
}

// Totals are 0 while unknown, so a value already known is kept, such as the upload size set in
// Start. Returning 0 lets the transfer go on.
int WebRequest::OnProgress(void* self, std::int64_t dlTotal, std::int64_t, std::int64_t ulTotal,
                           std::int64_t ulNow) {
    auto* r = static_cast<WebRequest*>(self);
    if (dlTotal > 0) r->downloadTotal_ = dlTotal;
    if (ulTotal > 0) r->uploadTotal_ = ulTotal;
    r->uploadNow_ = ulNow;
    return 0;
}

// A finished request counts as complete even if it failed. Before that, 3 MiB of an announced 4
// MiB give 0.75, and a reply of unknown length stays at 0.
float WebRequest::Progress() const {
    if (done_) return 1.f;
    if (downloadTotal_ <= 0) return 0.f;
    return std::min(1.f, static_cast<float>(static_cast<double>(body_.size()) / static_cast<double>(downloadTotal_)));
}

float WebRequest::UploadProgress() const {
    if (done_ || uploadTotal_ <= 0) return done_ ? 1.f : 0.f;
    return std::min(1.f, static_cast<float>(static_cast<double>(uploadNow_) / static_cast<double>(uploadTotal_)));
}

// A finished request keeps its result. Once released, a running one is no longer found by Poll, so
// the error set here stays.
void WebRequest::Abort() {
    if (done_) return;
    Release();
    done_ = true;
    error_ = "Request aborted";
}

// Frees nothing: a caller that has already made a handle must also call Release.
void WebRequest::Fail(std::string error) {
    done_ = true;
    error_ = std::move(error);
}

void WebRequest::Finish(int curlCode) {
    auto* easy = static_cast<CURL*>(easy_);
    long code = 0;
    // Read before Release destroys the handle; it is 0 if no reply came.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    responseCode_ = code;
    // A stop from a callback comes first, since libcurl sees it only as a failed write. Next come
    // libcurl's own errors, then the HTTP status, which counts only if the transfer itself
    // succeeded.
    if (!stopReason_.empty()) {
        error_ = stopReason_;
    } else if (curlCode != CURLE_OK) {
        error_ = errorBuffer_[0] ? std::string(errorBuffer_) : curl_easy_strerror(static_cast<CURLcode>(curlCode));
    } else if (code >= 400) {
        error_ = ErrorStatusText(statusLine_, code);
    } else if (code >= 300) {
        // A redirect not followed (a POST's, or one without an address) is no reply.
        error_ = ErrorStatusText(statusLine_, code) + ": redirect not followed";
    }
    done_ = true;
    Release();
}

// Can be called repeatedly, as the pointers are cleared. The order matters: the handle leaves the
// multi handle before its cleanup, and the header list goes last because the handle refers to it.
void WebRequest::Release() {
    auto& engine = TransferEngine::Get();
    if (easy_) {
        if (engine.Contains(this)) {
            curl_multi_remove_handle(engine.Multi(), static_cast<CURL*>(easy_));
            engine.Remove(this);
        }
        curl_easy_cleanup(static_cast<CURL*>(easy_));
        easy_ = nullptr;
    }
    if (headers_) {
        curl_slist_free_all(static_cast<curl_slist*>(headers_));
        headers_ = nullptr;
    }
}

// Drops a leading UTF-8 byte order mark, which Bytes keeps.
std::string WebRequest::Text() const {
    std::string_view text(body_);
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return std::string(text);
}

// A view, not a copy: it holds only while the request lives and body_ is unchanged, and polling a
// running transfer may change it.
std::span<const std::uint8_t> WebRequest::Bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
}

void WebRequests::Poll() {
    auto& engine = TransferEngine::Get();
    if (engine.ActiveCount() == 0) return;
    int running = 0;
    // Does the work that is possible without waiting; the callbacks run inside this call.
    curl_multi_perform(engine.Multi(), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(engine.Multi(), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        WebRequest* r = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&r));
        // Copied before Finish, because removing the handle from the multi handle invalidates msg.
        int code = msg->data.result;
        if (r && engine.Contains(r)) r->Finish(code);
    }
}

// Waits for socket activity but finishes no request, so Poll has to follow. With no active
// requests it returns false at once instead of sleeping.
bool WebRequests::WaitForActivity(int maxMs) {
    auto& engine = TransferEngine::Get();
    if (engine.ActiveCount() == 0) return false;
    int fds = 0;
    // libcurl rejects a negative timeout, so such values become 0, a check without waiting.
    curl_multi_poll(engine.Multi(), nullptr, 0, std::max(0, maxMs), &fds);
    return fds > 0;
}

std::size_t WebRequests::ActiveCount() { return TransferEngine::Get().ActiveCount(); }

// A value of 0 or less removes the limit for later requests that leave their own at 0.
void WebRequests::SetDefaultTimeLimitMs(int ms) { defaultTimeLimitMs = ms; }
int WebRequests::DefaultTimeLimitMs() { return defaultTimeLimitMs; }
// Passing 0 keeps the current limit.
void WebRequests::SetMaxReplyBytes(std::size_t bytes) { defaultMaxReplyBytes = bytes > 0 ? bytes : defaultMaxReplyBytes; }
std::size_t WebRequests::MaxReplyBytes() { return defaultMaxReplyBytes; }

}  // namespace platform
