/*
 * Checks a mail, runs its SMTP conversation through libcurl on a worker thread and hands the
 * outcome back to the thread that dispatches. SendAsync validates and composes, then lists a job
 * in one process-wide registry; the worker runs Converse and posts an Outcome with Finish.
 * DispatchCompleted later takes the finished jobs, fills in each MailSend and runs the handlers.
 * Workers never write MailSend's plain fields; they reach the other threads through the locked job
 * list and the atomic cancel flag.
 */
#include "platform/mail/SmtpClient.h"

#include <curl/curl.h>
#include <openssl/rand.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

struct Outcome {
    bool cancelled = false;
    std::string error;
    long serverReply = 0;
};

// The shared_ptr keeps the MailSend alive while its send runs, even when the caller drops its own.
struct Job {
    std::shared_ptr<MailSend> send;
    SmtpClient::Completed onCompleted;
    std::thread worker;
    bool finished = false;
    Outcome outcome;
};

// Every send under way; the workers post their outcome here.
class Registry {
public:
    ~Registry() {
        std::list<Job> jobs;
        {
            // The list is taken out and the lock released before joining, because a running worker
            // still has to lock the mutex in Finish; joining under the lock would deadlock. Finish
            // then finds no match and drops the outcome.
            std::lock_guard lock(mutex_);
            jobs.swap(jobs_);
        }
        for (auto& j : jobs) j.send->Cancel();
        for (auto& j : jobs)
            if (j.worker.joinable()) j.worker.join();
    }

    // Lists the job and starts its worker under the lock, so the worker cannot report
    // before its job is listed.
    template <class Work>
    void Start(std::shared_ptr<MailSend> send, SmtpClient::Completed onCompleted, Work work) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(Job{std::move(send), std::move(onCompleted), {}, false, {}});
        jobs_.back().worker = std::thread(std::move(work));
    }
    // Finds the job by the address of its MailSend, which stays unique while the job holds it.
    // This only marks the job; the handler runs later, from DispatchCompleted.
    void Finish(MailSend* send, Outcome outcome) {
        {
            std::lock_guard lock(mutex_);
            for (auto& j : jobs_)
                if (j.send.get() == send) {
                    j.finished = true;
                    j.outcome = std::move(outcome);
                }
        }
        cv_.notify_all();
    }
    // Moves finished jobs out, threads included, so the caller can join them and call handlers
    // without holding the lock.
    std::vector<Job> TakeFinished() {
        std::vector<Job> done;
        std::lock_guard lock(mutex_);
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            if (it->finished) {
                done.push_back(std::move(*it));
                it = jobs_.erase(it);
            } else {
                ++it;
            }
        }
        return done;
    }
    bool WaitForFinished(int maxMs) {
        std::unique_lock lock(mutex_);
        if (jobs_.empty()) return false;
        // The predicate is tested before sleeping, so a job that finished earlier returns true at
        // once; a wake-up without a finished job goes on waiting.
        return cv_.wait_for(lock, std::chrono::milliseconds(maxMs), [&] {
            for (auto& j : jobs_)
                if (j.finished) return true;
            return false;
        });
    }
    std::size_t Count() {
        std::lock_guard lock(mutex_);
        return jobs_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::list<Job> jobs_;
};

Registry& Jobs() {
    static Registry registry;
    return registry;
}

bool IsLoopback(std::string_view host) {
    if (host == "localhost" || host == "::1") return true;
    // Only digits and dots may follow the prefix, so a name such as 127.example does not pass as
    // this machine.
    return host.substr(0, 4) == "127." && host.find_first_not_of("0123456789.") == std::string_view::npos;
}

// Also keeps characters such as / and @ out of the URL built in Converse. IPv6 text is taken
// without brackets, since Converse adds them.
bool IsHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    if (host.find(':') != std::string_view::npos)  // an IPv6 address
        return host.find_first_not_of("0123456789abcdefABCDEF:.") == std::string_view::npos;
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    return host.front() != '.' && host.front() != '-';
}

std::string MessageId(std::string_view fromAddress) {
    unsigned char random[16];
    if (RAND_bytes(random, sizeof random) != 1)
        for (auto& b : random) b = static_cast<unsigned char>(std::rand());
    std::string id = "<";
    static const char* hex = "0123456789abcdef";
    for (unsigned char b : random) {
        id += hex[b >> 4];
        id += hex[b & 15];
    }
    auto at = fromAddress.rfind('@');
    id += "@";
    id += at == std::string_view::npos ? "localhost" : std::string(fromAddress.substr(at + 1));
    return id + ">";
}

struct Upload {
    std::string text;
    std::size_t pos = 0;
};

std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* u = static_cast<Upload*>(user);
    // Copies at most what is left; at the end n is 0, which tells libcurl the upload is complete.
    // With a 16384-byte buffer, 40000 bytes go out as 16384, 16384, 7232 and then 0.
    std::size_t n = std::min(size * count, u->text.size() - u->pos);
    std::memcpy(buffer, u->text.data() + u->pos, n);
    u->pos += n;
    return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero result makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which Converse reports
    // as a cancel.
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// The whole SMTP conversation, on the worker thread.
Outcome Converse(const SmtpSettings& s, const std::string& from, const std::vector<std::string>& recipients,
                 std::string text, std::atomic<bool>* cancel) {
    Outcome out;
    CURL* curl = curl_easy_init();
    if (!curl) {
        out.error = "the mail client could not start";
        return out;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // An IPv6 host needs brackets so its colons are not taken for the port separator: ::1 with
    // port 587 becomes [::1]:587.
    std::string host = s.host.find(':') != std::string::npos ? "[" + s.host + "]" : s.host;
    std::string url = "smtp://" + host + ":" + std::to_string(s.port);
    Upload upload{std::move(text), 0};
    std::string mailFrom = "<" + from + ">";
    curl_slist* rcpt = nullptr;
    // The append copies each string, so the temporary may go; the list itself must last until the
    // transfer is over and is freed after it.
    for (const auto& r : recipients) rcpt = curl_slist_append(rcpt, ("<" + r + ">").c_str());

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(s.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_USE_SSL, s.requireTls ? static_cast<long>(CURLUSESSL_ALL) : static_cast<long>(CURLUSESSL_NONE));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, s.caFile.c_str());
    if (!s.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, s.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, s.password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    // libcurl calls Progress only when this option is 0; without it Cancel would not stop a
    // transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);

    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.serverReply);
    // A cancel that comes after the conversation has ended does not change its result; only an
    // abort through Progress counts.
    if (code == CURLE_ABORTED_BY_CALLBACK && cancel->load()) {
        out.cancelled = true;
        out.error = "Send canceled";
    } else if (code != CURLE_OK) {
        out.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        // The server's reply code tells a refusal from a broken connection.
        if (out.serverReply >= 400) out.error += " (server reply " + std::to_string(out.serverReply) + ")";
    }
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    return out;
}

}  // namespace

// Only raises the flag; the send is not done until the worker stops and DispatchCompleted hands it
// over.
void MailSend::Cancel() { cancel_->store(true); }

std::string SmtpClient::SettingsProblem(const SmtpSettings& s) {
    if (!IsHostName(s.host)) return "the SMTP host \"" + s.host + "\" is not a host name or address";
    if (s.port < 1 || s.port > 65535) return "the SMTP port " + std::to_string(s.port) + " is not from 1 to 65535";
    if (s.timeoutMs <= 0) return "the SMTP time-out must be above 0 ms";
    if (s.user.empty() && !s.password.empty()) return "an SMTP password is given without a user";
    if (!s.requireTls && !s.user.empty() && !IsLoopback(s.host))
        return "the SMTP account logs in without TLS to " + s.host + ", which would send its password in clear";
    return "";
}

std::shared_ptr<MailSend> SmtpClient::SendAsync(const SmtpSettings& settings, const MailMessage& message,
                                                std::string userState, Completed onCompleted) {
    auto send = std::make_shared<MailSend>(MailSend::Private{}, std::move(userState));
    std::string problem = SettingsProblem(settings);
    if (problem.empty()) problem = message.Problem();
    if (!problem.empty()) return Failed(std::move(problem), send->userState_);
    // The global set-up has to be complete before a worker calls curl_easy_init; call_once also
    // makes concurrent first sends wait for it.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // With no current engine no polling is set up here, and the caller has to run
    // DispatchCompleted for the send to become done.
    if (auto* frameLoop = Engine::TryCurrent()) frameLoop->GetSubsystem<MailPolling>();

    auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    std::string from(TrimMailAddress(message.fromAddress));
    std::string text = message.Compose(MailDate(now.count()), MessageId(from));
    auto recipients = message.Recipients();

    // The worker uses this pointer only to name its job in Finish, and holds the cancel flag by a
    // shared_ptr of its own.
    MailSend* key = send.get();
    auto cancel = send->cancel_;
    Jobs().Start(send, std::move(onCompleted),
                 [settings, from, recipients, text = std::move(text), cancel, key]() mutable {
                     Outcome outcome = Converse(settings, from, recipients, std::move(text), cancel.get());
                     Jobs().Finish(key, std::move(outcome));
                 });
    return send;
}

std::shared_ptr<MailSend> SmtpClient::Failed(std::string error, std::string userState) {
    auto send = std::make_shared<MailSend>(MailSend::Private{}, std::move(userState));
    send->done_ = true;
    send->error_ = std::move(error);
    return send;
}

void SmtpClient::DispatchCompleted() {
    auto finished = Jobs().TakeFinished();
    for (auto& j : finished) {
        if (j.worker.joinable()) j.worker.join();
        j.send->done_ = true;
        j.send->cancelled_ = j.outcome.cancelled;
        j.send->error_ = std::move(j.outcome.error);
        j.send->serverReply_ = j.outcome.serverReply;
    }
    // Handlers run after every taken send is filled in and with no lock held, so a handler may
    // start another send; that one is handed over by a later call.
    for (auto& j : finished)
        if (j.onCompleted) j.onCompleted(*j.send);
}

bool SmtpClient::WaitForActivity(int maxMs) { return Jobs().WaitForFinished(maxMs); }

std::size_t SmtpClient::ActiveCount() { return Jobs().Count(); }

}  // namespace platform
