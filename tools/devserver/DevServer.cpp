/*
 * Serves a JSON-backed REST API and a folder of files on the loopback address through httplib.
 * Start loads the state, binds the port and runs the accept loop on its own thread, with one more
 * thread for each connection. A request passes the body check, then Handle, which records it,
 * applies a scripted fault and either sends a content file or calls Dispatch to authenticate the
 * caller, run the route's handler and save a changed state. The state and the sessions share one
 * mutex, while faults and captured requests each have their own. Stop wakes sleeping workers and
 * shuts their sockets before the httplib server is destroyed.
 */
#include "tools/devserver/DevServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/devserver/Accounts.h"
#include "tools/devserver/Catalog.h"
#include "tools/devserver/Passwords.h"
#include "tools/devserver/Projects.h"
#include "tools/devserver/Proposals.h"
#include "tools/devserver/SignUp.h"
#include "tools/devserver/Tasks.h"
#include "tools/devserver/Showcases.h"

namespace devserver {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
// httplib closes a persistent connection after this many requests, so the count is set high enough
// for a long client run to stay on one connection.
constexpr std::size_t kKeepAliveMaxCount = 100000;
constexpr std::size_t kContentChunk = 64u << 10;

// Every collection the backend keeps; a seed may leave any of them out.
const char* const kCollections[] = {"Users",    "Employees", "Stores",    "Customers", "CustomerAddresses",
                                    "Projects", "Proposals", "Tasks",     "Showcases", "Products",
                                    "ErpPrices"};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // The length is compared first because std::equal reads as many characters of text as prefix
    // has.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

// Both an unreadable file and a malformed one end as std::runtime_error; what is the word that
// tells the data file from the seed file in the message.
nlohmann::json ReadJsonFile(const std::filesystem::path& path, const char* what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read the ") + what + " " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    try {
        return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("the ") + what + " " + path.string() + " is not valid JSON: " + e.what());
    }
}

// write may take only part of the text, so the loop moves on by the count it reports: 100 bytes
// with 60 taken leaves 40 for the next round.
void WriteAll(int fd, const std::string& text, const std::filesystem::path& path) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        // A signal arriving before any byte was written is no failure; the same write is simply
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Written beside the file and renamed over it, so a crash leaves the old file or the new one.
void WriteFileAtomically(const std::filesystem::path& path, const std::string& text) {
    // The suffix is added to the whole file name, so the temporary file lies in the same directory
    // and rename need not cross file systems, which it cannot do.
    auto tmp = path;
    tmp += ".tmp";
    // O_TRUNC clears what an interrupted earlier save may have left. Mode 0600 lets only the owner
    // read the file, which holds the users' password hashes.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot create " + tmp.string() + ": " + std::strerror(errno));
    try {
        WriteAll(fd, text, tmp);
        // The data must reach the disk before the rename; otherwise a power loss could leave the
        // final name on a file with missing content.
        if (::fsync(fd) != 0) throw std::runtime_error("cannot flush " + tmp.string() + ": " + std::strerror(errno));
    } catch (...) {
        ::close(fd);
        ::unlink(tmp.c_str());
        // The caller still gets the original error, with the descriptor closed and the
        // half-written file removed.
        throw;
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        // Taken before unlink, which may overwrite errno.
        std::string error = std::strerror(errno);
        ::unlink(tmp.c_str());
        throw std::runtime_error("cannot replace " + path.string() + ": " + error);
    }
    // A bare file name has no parent path, and opening an empty directory name would fail, so "."
    // stands for it.
    auto dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Flushing the directory makes the rename itself last through a power loss. A failure here is
    // ignored, as the new file is already in place.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Gives false for anything but IPv4 and leaves the outputs untouched. The port is converted from
// network byte order; the address text is made only when ip is given.
bool PortOf(const sockaddr_storage& addr, int& port, std::string* ip = nullptr) {
    if (addr.ss_family != AF_INET) return false;
    const auto& in = reinterpret_cast<const sockaddr_in&>(addr);
    port = ntohs(in.sin_port);
    if (ip) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        *ip = text;
    }
    return true;
}

// The server's connected sockets on localPort (optionally only the one from a peer).
// httplib does not hand sockets to handlers, so they are found among the process's.
std::vector<int> ConnectionSockets(int localPort, const std::string* peerIp = nullptr, int peerPort = 0) {
    std::vector<int> found;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return found;
    while (dirent* entry = ::readdir(dir)) {
        // Skips "." and ".."; the other entries are named by their descriptor number.
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
        int fd = std::atoi(entry->d_name);
        sockaddr_storage local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        // Fails for descriptors that are not sockets, such as open files and the directory being
        // read, and so filters them out.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0) continue;
        int port = 0;
        if (!PortOf(local, port) || port != localPort) continue;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) continue;  // the listener
        std::string ip;
        int remotePort = 0;
        if (!PortOf(peer, remotePort, &ip)) continue;
        // Address and port together single out one client connection, since many clients share the
        // loopback address. Without peerIp every connection on the port is kept.
        if (peerIp && (ip != *peerIp || remotePort != peerPort)) continue;
        found.push_back(fd);
    }
    ::closedir(dir);
    return found;
}

std::string ContentType(const std::filesystem::path& path) {
    static const std::map<std::string, std::string> kTypes = {
        {".json", "application/json; charset=utf-8"}, {".txt", "text/plain; charset=utf-8"},
        {".png", "image/png"},                        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},                      {".html", "text/html; charset=utf-8"},
        {".zip", "application/zip"},                  {".glb", "model/gltf-binary"},
    };
    // Lower-cased before the lookup, so "Photo.PNG" is sent as image/png. Unlisted or missing
    // extensions fall back to plain bytes.
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    auto it = kTypes.find(ext);
    return it == kTypes.end() ? "application/octet-stream" : it->second;
}

Reply NotFound() {
    Reply r;
    r.status = 404;
    r.body = "Not Found";
    r.contentType = "text/plain; charset=utf-8";
    return r;
}

}  // namespace

// One thread per connection. A persistent connection holds its thread from request to
// request (up to the keep-alive time when idle), so a fixed pool would serve only as many
// clients as it has threads and starve the rest; here every accepted connection is served
// at once. At kMaxConnections the accept loop waits for one to end (the kernel's backlog
// holds the newcomers meanwhile).
class ConnectionThreads : public httplib::TaskQueue {
public:
    // Called by httplib from the accept loop with the work of one connection, so waiting here
    // holds up the accepting of further ones.
    void enqueue(std::function<void()> fn) override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return running_ < kMaxConnections; });
        // Finished threads are collected whenever a new one starts, so the map does not grow with
        // the number of connections ever served.
        JoinFinished(lock);
        // Counted before the thread exists, under the lock, so shutdown cannot see zero while a
        // connection is being started.
        ++running_;
        std::thread worker([this, fn = std::move(fn)] {
            fn();
            // The mutex is taken only after fn has returned, so connections run side by side and
            // exclude each other just for this bookkeeping.
            std::lock_guard done(mutex_);
            --running_;
            finished_.push_back(std::this_thread::get_id());
            changed_.notify_all();
        });
        auto id = worker.get_id();
        // The lock is still held here, so even a worker that ends at once cannot put its id in
        // finished_ before its thread is in the map.
        threads_.emplace(id, std::move(worker));
    }

    void shutdown() override {
        std::unique_lock lock(mutex_);
        // Returns once every worker has reported its end, so no connection code runs after it. A
        // worker blocked on an idle client delays this, which is why Stop shuts the sockets.
        changed_.wait(lock, [this] { return running_ == 0; });
        JoinFinished(lock);
    }

private:
    // Threads that said they are done; joining them only waits for their last return.
    void JoinFinished(std::unique_lock<std::mutex>&) {
        // The caller must hold the mutex, which the lock parameter expresses. A listed worker has
        // nothing left to lock, so joining it here cannot deadlock.
        for (auto id : finished_) {
            auto it = threads_.find(id);
            if (it == threads_.end()) continue;
            it->second.join();
            // Erased together with the join because a thread id may be used again afterwards; a
            // stale entry would make the next emplace fail and destroy a running thread, which
            // ends the process.
            threads_.erase(it);
        }
        finished_.clear();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    // Workers whose fn has not returned yet; threads_ may hold more, as finished ones stay until
    // they are joined.
    std::size_t running_ = 0;
    std::map<std::thread::id, std::thread> threads_;
    std::vector<std::thread::id> finished_;
};

// Adapts httplib to DevServer: its callbacks turn library requests into HttpRequest and write a
// Reply back. They keep references to this object and to its owner, so both must outlive the
// accept loop.
class DevServer::Http {
public:
    explicit Http(DevServer& owner) : owner_(owner) {
        // httplib takes ownership of the queue returned here and deletes it when listening ends.
        server.new_task_queue = [] { return new ConnectionThreads(); };
        server.set_tcp_nodelay(true);
        server.set_keep_alive_max_count(kKeepAliveMaxCount);
        // A body over the limit is refused from its headers, before any of it is read
        // (the library's own check would first read it all to skip it).
        server.set_payload_max_length(kMaxRequestBody);
        // Runs for a client that sends "Expect: 100-continue" and waits before sending its body;
        // returning 100 tells it to go on.
        server.set_expect_100_continue_handler([this](const httplib::Request& req, httplib::Response& res) {
            return RefuseBody(req, res) ? res.status : 100;
        });
        // Repeats the check for requests without an Expect header. Handled keeps httplib from
        // going on to the routes and reading the body.
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            return RefuseBody(req, res) ? httplib::Server::HandlerResponse::Handled
                                        : httplib::Server::HandlerResponse::Unhandled;
        });
        auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
        // Bodies are read here rather than by the library, whose own reading refuses a
        // URL-encoded form over 8 KiB (a photo sent as a form is megabytes); the limit that
        // holds is the body limit above.
        auto reading = [this](const httplib::Request& req, httplib::Response& res,
                              const httplib::ContentReader& content) {
            std::string body;
            // The parts of a multipart form are read through and dropped, so such a request
            // reaches Handle with an empty body.
            if (req.is_multipart_form_data()) {
                content([](const httplib::MultipartFormData&) { return true; },
                        [](const char*, std::size_t) { return true; });
            } else {
                content([&body](const char* data, std::size_t size) {
                    body.append(data, size);
                    return true;
                });
            }
            Handle(req, res, &body);
        };
        // Every path goes to the same handler; the choice between fault, content file and API
        // route is made in Handle, not by httplib's routing.
        server.Get(".*", handler);
        server.Post(".*", reading);
        server.Put(".*", reading);
        server.Patch(".*", reading);
        server.Delete(".*", reading);
        server.Options(".*", handler);
        if (owner_.options_.accessLog) {
            server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
                owner_.options_.accessLog(req.method + " " + req.path + " " + std::to_string(res.status));
            });
        }
    }

    httplib::Server server;

private:
    static HttpRequest Convert(const httplib::Request& req, const std::string* body) {
        HttpRequest r;
        r.method = req.method;
        // Works on the raw target, still percent-encoded: "/api/x?Id=5" gives path "/api/x" and
        // query "Id=5". Without a "?" find gives npos, and substr takes the whole target.
        auto q = req.target.find('?');
        r.path = req.target.substr(0, q);
        if (q != std::string::npos) r.query = req.target.substr(q + 1);
        for (const auto& [name, value] : req.headers) {
            // httplib files the socket's addresses among the headers.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
                continue;
            r.headers.emplace_back(name, value);
        }
        // body is set for the methods that read their content through a reader; the others use
        // what httplib has stored.
        r.body = body ? *body : req.body;
        return r;
    }

    // A body without a length (chunked) or over the limit: 411 or 413 from the headers.
    // The answer is written here and the connection ended at once, its socket swapped for
    // /dev/null under the library: the unread body must never be parsed as a next request.
    bool RefuseBody(const httplib::Request& req, httplib::Response& res) {
        const bool chunked = req.has_header("Transfer-Encoding");
        if (!chunked) {
            if (!req.has_header("Content-Length")) return false;
            const std::string text = req.get_header_value("Content-Length");
            std::uint64_t length = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
            // Only a text made wholly of digits, and within the limit, passes. An empty value,
            // "12a" or a number too large for 64 bits falls through to the 413.
            if (ec == std::errc() && end == text.data() + text.size() && length <= kMaxRequestBody) return false;
        }
        res.status = chunked ? 411 : 413;
        const std::string message = chunked ? "A request body needs a Content-Length.\n"
                                            : "The request body is larger than " +
                                                  std::to_string(kMaxRequestBody >> 20) + " MiB.\n";
        // Content-Length counts the message alone, and "Connection: close" tells the client not to
        // send another request on this socket.
        const std::string answer = "HTTP/1.1 " + std::to_string(res.status) +
                                   (chunked ? " Length Required" : " Payload Too Large") +
                                   "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                                   std::to_string(message.size()) + "\r\nConnection: close\r\n\r\n" + message;
        int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        for (int fd : ConnectionSockets(owner_.port_, &req.remote_addr, req.remote_port)) {
            for (std::size_t sent = 0; sent < answer.size();) {
                // MSG_NOSIGNAL turns a write to a closed connection into an error return instead
                // of a SIGPIPE.
                ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::shutdown(fd, SHUT_WR);
            // dup3 closes the socket and puts /dev/null under the same number in one step. What
            // httplib still writes there vanishes, its reads meet the end of input, and its later
            // close hits this descriptor rather than one the process has since opened.
            if (devnull >= 0) ::dup3(devnull, fd, O_CLOEXEC);
        }
        if (devnull >= 0) ::close(devnull);
        return true;
    }

    // Shuts both directions before httplib writes its answer, so the client sees the connection
    // end without a reply; the status set here does not reach it.
    void Drop(const httplib::Request& req, httplib::Response& res) {
        for (int fd : ConnectionSockets(owner_.port_, &req.remote_addr, req.remote_port)) ::shutdown(fd, SHUT_RDWR);
        res.status = 500;
    }

    void Handle(const httplib::Request& req, httplib::Response& res, const std::string* body = nullptr) {
        HttpRequest request = Convert(req, body);
        // Recorded before any fault is applied, so a request that is dropped or answered by a
        // script is captured too.
        if (owner_.options_.captureRequests) {
            std::lock_guard lock(owner_.requestsMutex_);
            owner_.requests_.push_back(request);
        }
        // The delay comes first and combines with the rest. A fault of delayMs 200 with status 0
        // waits 200 ms and then falls through to the normal answer; with status 503 it waits and
        // sends that.
        if (auto fault = owner_.TakeFault(req.path)) {
            // Pause gives false when the server is stopping; the connection is then dropped rather
            // than answered.
            if (fault->delayMs > 0 && !owner_.Pause(fault->delayMs)) return Drop(req, res);
            if (fault->drop) return Drop(req, res);
            if (fault->status > 0) {
                res.status = fault->status;
                if (!fault->location.empty()) res.set_header("Location", fault->location);
                res.set_content(fault->body, fault->contentType.c_str());
                return;
            }
        }
        const auto& prefix = owner_.options_.contentPrefix;
        if (!owner_.options_.contentDir.empty() && req.path.starts_with(prefix)) {
            // The prefix ends in "/", so "/content/a/b.png" passes on "a/b.png".
            return ServeContent(req.path.substr(prefix.size()), res);
        }
        Reply reply = owner_.Dispatch(request, req.path);
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers) res.set_header(name.c_str(), value);
        res.set_content(reply.body, reply.contentType.c_str());
    }

    // relative is already percent-decoded, so "%2e%2e" arrives here as "..".
    void ServeContent(const std::string& relative, httplib::Response& res) {
        auto notFound = [&res] {
            res.status = 404;
            res.set_content("Not Found", "text/plain; charset=utf-8");
        };
        // A NUL would cut the path short in the system calls, and the split below knows only "/"
        // as a separator.
        if (relative.find('\0') != std::string::npos || relative.find('\\') != std::string::npos) return notFound();
        std::filesystem::path rel;
        std::stringstream segments(relative);
        for (std::string segment; std::getline(segments, segment, '/');) {
            if (segment == ".." || segment == ".") return notFound();
            // Empty segments are skipped, so "a//b" means "a/b", and no absolute segment can
            // replace the root when the path is joined.
            if (!segment.empty()) rel /= segment;
        }
        if (rel.empty()) return notFound();
        std::error_code ec;
        // The root is resolved as well, because the comparison below needs both paths free of
        // symbolic links.
        auto root = std::filesystem::canonical(owner_.options_.contentDir, ec);
        if (ec) return notFound();
        // canonical reports an error for a path that does not exist, so a missing file becomes a
        // 404 here.
        auto file = std::filesystem::canonical(root / rel, ec);
        if (ec) return notFound();
        // A symbolic link may still point outside the folder.
        auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
        // The paths are compared component by component, so "/srv/content2/x" does not count as
        // inside "/srv/content", as it would by a string prefix. Only when all of root matched has
        // r reached its end.
        if (r != root.end() || !std::filesystem::is_regular_file(file, ec)) return notFound();
        auto size = std::filesystem::file_size(file, ec);
        if (ec) return notFound();
        // Shared because the provider below runs after this method has returned and httplib keeps
        // it in a copyable std::function.
        auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
        if (!*in) return notFound();
        // Read once for each response: a later SetContentThrottle applies to the next file, not to
        // one already being sent.
        std::size_t rate = owner_.throttle_;
        res.status = 200;
        res.set_content_provider(
            static_cast<std::size_t>(size), ContentType(file).c_str(),
            [this, in, rate](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                // Throttled files go in twentieths of a second's worth.
                std::size_t chunk = std::min(length, rate ? std::max<std::size_t>(1, rate / 20) : kContentChunk);
                // At 1,000,000 bytes a second the chunk is 50,000 bytes. The minimum of 1 keeps a
                // rate below 20 from giving an empty chunk, which would end the transfer.
                std::vector<char> buffer(chunk);
                // An earlier read that ran into the end of the file leaves the fail bit set, and
                // seekg does nothing while it is.
                in->clear();
                in->seekg(static_cast<std::streamoff>(offset));
                in->read(buffer.data(), static_cast<std::streamsize>(chunk));
                auto got = in->gcount();
                // False aborts the response; it happens when the file has become shorter than the
                // announced size or the client has gone.
                if (got <= 0 || !sink.write(buffer.data(), static_cast<std::size_t>(got))) return false;
                // The wait matches the bytes just sent: 50,000 at 1,000,000 a second is 50 ms.
                // When Stop interrupts it, the false ends the transfer.
                if (rate) return owner_.Pause(static_cast<int>(1000 * static_cast<std::size_t>(got) / rate));
                return true;
            });
    }

    DevServer& owner_;
};

DevServer::DevServer(DevServerOptions options) : options_(std::move(options)) {
    throttle_ = options_.contentBytesPerSecond;
    // Both ends get a slash: "files" becomes "/files/". The first test makes sure the string is
    // not empty before back() is called on it.
    if (options_.contentPrefix.empty() || options_.contentPrefix.front() != '/') options_.contentPrefix.insert(0, "/");
    if (options_.contentPrefix.back() != '/') options_.contentPrefix += '/';
    RegisterAccountEndpoints(routes_);
    RegisterProjectEndpoints(routes_);
    RegisterRoomSaveEndpoints(routes_);
    RegisterSignUpEndpoints(routes_);
    RegisterTaskEndpoints(routes_);
    RegisterCatalogEndpoints(routes_);
    RegisterShowcaseEndpoints(routes_);
    RegisterProposalEndpoints(routes_);
}

// A std::thread destroyed while still joinable ends the process, so the accept loop has to be
// stopped and joined first.
DevServer::~DevServer() { Stop(); }

std::string DevServer::BaseUrl() const { return std::string("http://") + kLoopback + ":" + std::to_string(port_); }

std::string DevServer::ContentUrl() const { return BaseUrl() + options_.contentPrefix; }

int DevServer::Start() {
    // A second call while running changes nothing and gives the same port.
    if (Running()) return port_;
    // Loaded before the port is bound, so a bad state file throws while nothing is listening. Each
    // start loads anew; without a data file the changes of an earlier run are gone.
    LoadState();
    // Writes to a connection the client has closed must fail, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    // A throw below leaves thread_ unstarted, so Running stays false and Start may be called
    // again, replacing this object.
    http_ = std::make_unique<Http>(*this);
    if (options_.port > 0) {
        if (!http_->server.bind_to_port(kLoopback, options_.port))
            throw std::runtime_error("cannot listen on port " + std::to_string(options_.port));
        port_ = options_.port;
    } else {
        port_ = http_->server.bind_to_any_port(kLoopback);
        if (port_ <= 0) throw std::runtime_error("cannot listen on a loopback port");
    }
    stopping_ = false;
    // Set before the thread starts; otherwise the wait below could see false and return before the
    // accept loop runs.
    listening_ = true;
    thread_ = std::thread([this] {
        http_->server.listen_after_bind();
        // Changed under the mutex so that Stop cannot miss the notification between testing
        // listening_ and going to sleep.
        std::lock_guard lock(pauseMutex_);
        listening_ = false;
        pauseCv_.notify_all();
    });
    // stop() only takes effect once the accept loop runs.
    while (listening_ && !http_->server.is_running()) std::this_thread::yield();
    return port_;
}

void DevServer::Stop() {
    // Does nothing when the server was not started or has been stopped, so the destructor may
    // follow an explicit Stop.
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(pauseMutex_);
        // Set under the mutex: a worker in Pause is either before its test and sees it, or already
        // asleep and gets the notification.
        stopping_ = true;
    }
    pauseCv_.notify_all();
    http_->server.stop();
    // Idle keep-alive connections would hold their workers for the whole keep-alive time.
    std::unique_lock lock(pauseMutex_);
    // Repeated because a connection accepted just before the stop may show up only after a sweep.
    // The mutex is released meanwhile, as workers in Pause and the accept thread both need it to
    // finish.
    while (listening_) {
        lock.unlock();
        for (int fd : ConnectionSockets(port_)) ::shutdown(fd, SHUT_RDWR);
        lock.lock();
        pauseCv_.wait_for(lock, std::chrono::milliseconds(20), [this] { return !listening_; });
    }
    lock.unlock();
    thread_.join();
    // Only after the join, since the accept thread uses http_ until its last step; the join also
    // makes Running false.
    http_.reset();
}

bool DevServer::Pause(int ms) {
    std::unique_lock lock(pauseMutex_);
    // wait_for gives the predicate's value, true when stopping, so the result is negated: true
    // means the full time has passed.
    return !pauseCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

void DevServer::ScriptFault(const std::string& path, Fault fault) {
    std::lock_guard lock(faultsMutex_);
    // Keyed by the normalised path, the same form TakeFault looks up. A fault scripted earlier for
    // that path is replaced along with its remaining count.
    faults_[ApiRoutes::NormalisePath(path.substr(0, path.find('?')))] = std::move(fault);
}

void DevServer::ClearFaults() {
    std::lock_guard lock(faultsMutex_);
    faults_.clear();
}

std::optional<Fault> DevServer::TakeFault(const std::string& decodedPath) {
    std::lock_guard lock(faultsMutex_);
    auto it = faults_.find(ApiRoutes::NormalisePath(decodedPath));
    if (it == faults_.end()) return std::nullopt;
    // Copied before the count goes down, because erase destroys the stored one.
    Fault fault = it->second;
    // With times 2 the first request leaves 1, the second leaves 0 and removes the fault, and the
    // third is answered normally. The default -1 is not counted down.
    if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
    return fault;
}

std::vector<HttpRequest> DevServer::Requests() const {
    // The list is copied under the lock, so the caller can read it while workers go on adding
    // requests.
    std::lock_guard lock(requestsMutex_);
    return requests_;
}

void DevServer::ClearRequests() {
    std::lock_guard lock(requestsMutex_);
    requests_.clear();
}

nlohmann::json DevServer::State() const {
    std::lock_guard lock(stateMutex_);
    return state_;
}

void DevServer::LoadState() {
    // Built and checked in a local value, so a load that throws leaves state_ as it was.
    nlohmann::json state;
    if (!options_.dataFile.empty() && std::filesystem::exists(options_.dataFile))
        state = ReadJsonFile(options_.dataFile, "data file");
    else if (options_.seed)
        state = *options_.seed;
    else if (!options_.seedFile.empty())
        state = ReadJsonFile(options_.seedFile, "seed file");
    else
        state = nlohmann::json::object();
    if (!state.is_object()) throw std::runtime_error("the devserver state must be a JSON object");
    for (const char* name : kCollections) {
        // The index operator adds a missing name as null, which the next line turns into an empty
        // list, so endpoints find each of these collections present.
        auto& c = state[name];
        if (c.is_null()) c = nlohmann::json::array();
        if (!c.is_array()) throw std::runtime_error(std::string("the state's \"") + name + "\" must be a list");
    }
    std::lock_guard lock(stateMutex_);
    state_ = std::move(state);
}

void DevServer::SaveState() {
    if (options_.dataFile.empty()) return;
    // Writes the whole state, indented by two, and not only the changed part, so the cost of a
    // save grows with the state.
    WriteFileAtomically(options_.dataFile, state_.dump(2));
}

const nlohmann::json* DevServer::Authenticate(const HttpRequest& request) {
    std::string header = request.Header("Authorization");
    if (!StartsWithNoCase(header, "Bearer ")) return nullptr;
    // Seven is the length of "Bearer ", whose presence was checked above without regard to letter
    // case.
    std::string token = header.substr(7);
    while (!token.empty() && token.back() == ' ') token.pop_back();
    if (token.empty()) return nullptr;
    // Sessions are keyed by the hash, so the map holds no token that could be used as it stands.
    auto it = sessions_.find(Sha256Hex(token));
    if (it == sessions_.end()) return nullptr;
    if (std::chrono::steady_clock::now() >= it->second.expires) {
        // An expired session is removed when it is next used; those not used again go at the next
        // token grant.
        sessions_.erase(it);
        return nullptr;
    }
    // Looked up afresh for each request, so a change to the user's record shows at once under
    // tokens already issued. The pointer may be used only while the caller holds stateMutex_.
    return FindById(state_["Users"], it->second.userId);
}

// Answers a password grant: finds the user under the lock, checks the password without it, then
// takes the lock again to store the session. The caller must not hold stateMutex_, which is not
// recursive.
Reply DevServer::TokenGrant(const HttpRequest& request) {
    auto oauthError = [](const char* error, const char* description) {
        return Reply::Json(400, {{"error", error}, {"error_description", description}});
    };
    // Only the start is compared, so a trailing "; charset=utf-8" is accepted.
    if (!StartsWithNoCase(request.Header("Content-Type"), "application/x-www-form-urlencoded"))
        return oauthError("invalid_request", "The request must be a URL-encoded form.");
    std::optional<std::string> grantType, userName, password;
    for (auto& [name, value] : request.Form()) {
        // The first occurrence of a field counts; repeated ones are ignored.
        if (name == "grant_type" && !grantType) grantType = value;
        if (name == "username" && !userName) userName = value;
        if (name == "password" && !password) password = value;
    }
    // An absent grant_type is an empty optional, which differs from "password" and is refused here
    // too.
    if (grantType != "password") return oauthError("unsupported_grant_type", "The grant type is not supported.");

    std::string userId, storedName, storedHash;
    {
        std::lock_guard lock(stateMutex_);
        for (const auto& user : state_["Users"]) {
            // Without a username no record matches. A record whose UserName is missing is read as
            // null through the default instead of throwing.
            if (userName && EqualsNoCase(AsText(user.value("UserName", nlohmann::json())), *userName)) {
                // Copied out because the record may change or move once the lock is released.
                userId = AsText(user.value("Id", nlohmann::json()));
                storedName = AsText(user.value("UserName", nlohmann::json()));
                storedHash = AsText(user.value("PasswordHash", nlohmann::json()));
                break;
            }
        }
    }
    // Hashing takes a while: done outside the lock.
    bool valid = false;
    // An empty id means that no user was found. The reply is the same as for a wrong password, so
    // it does not tell which of the two was wrong.
    if (userId.empty())
        SpendVerifyTime(password.value_or(""));
    else
        valid = VerifyPassword(password.value_or(""), storedHash);
    if (!valid) return oauthError("invalid_grant", "The user name or password is incorrect.");

    std::string token = RandomToken();
    {
        std::lock_guard lock(stateMutex_);
        auto now = std::chrono::steady_clock::now();
        // Cleared on each grant, so sessions whose tokens are not presented again do not pile up.
        std::erase_if(sessions_, [now](const auto& s) { return s.second.expires <= now; });
        // Uses the steady clock, so setting the system time neither lengthens nor shortens a
        // session.
        sessions_[Sha256Hex(token)] = {userId, now + std::chrono::seconds(options_.tokenLifetimeSeconds)};
    }
    Reply reply = Reply::Json(200, {{"access_token", token},
                                    {"token_type", "bearer"},
                                    {"expires_in", options_.tokenLifetimeSeconds},
                                    {"userName", storedName}});
    reply.headers = {{"Cache-Control", "no-store"}, {"Pragma", "no-cache"}};
    return reply;
}

Reply DevServer::Dispatch(const HttpRequest& request, const std::string& decodedPath) {
    std::string key = ApiRoutes::NormalisePath(decodedPath);
    // Handled before stateMutex_ is taken below, because TokenGrant locks it itself and would
    // otherwise deadlock.
    if (key == "/token") {
        if (request.method != "POST") return Fail(405, "The token endpoint takes POST.");
        return TokenGrant(request);
    }
    bool pathKnown = false;
    auto route = routes_.Find(request.method, decodedPath, &pathKnown);
    // "/api" and "/api/x" count as backend paths, "/apix" does not.
    bool backendPath = key == "/api" || key.starts_with("/api/");

    // Held through the handler and the save, so handlers run one at a time, user stays valid, and
    // the data file is written in the order of the changes.
    std::lock_guard lock(stateMutex_);
    const nlohmann::json* user = Authenticate(request);
    // An unknown path under /api without a valid token gets 401, and 404 only once signed in. A
    // route that does not ask for a token goes on with user null.
    if (!user && ((route && route->access == Access::Bearer) || (!route && backendPath))) {
        Reply r = Reply::Json(401, {{"Message", "Authorization has been denied for this request."}});
        r.headers = {{"WWW-Authenticate", "Bearer"}};
        return r;
    }
    if (!route) {
        // The path exists but not for this method, hence 405 rather than 404.
        if (pathKnown) return Fail(405, "The requested resource does not support " + request.method + ".");
        return backendPath ? Fail(404, "No endpoint matches the request.") : NotFound();
    }
    ApiCall call(request, user, state_);
    Reply reply;
    try {
        reply = route->handler(call);
    } catch (const ApiError& e) {
        // An ApiError carries the status its handler chose; any other exception becomes a 500, so
        // none escapes into httplib.
        reply = Fail(e.Status(), e.what());
    } catch (const std::exception& e) {
        reply = Fail(500, e.what());
    }
    // Tested even after a handler threw, since it may have changed state_ before that. If the save
    // fails, the 500 replaces even a successful reply, and the change stays in memory.
    if (call.WasChanged()) {
        try {
            SaveState();
        } catch (const std::exception& e) {
            reply = Fail(500, std::string("The change could not be saved: ") + e.what());
        }
    }
    return reply;
}

}  // namespace devserver
