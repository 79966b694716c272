/*
 * Sends each log line to stderr, when the console is on, and then to the registered sinks in id
 * order. The level helpers all go through Write, which reads one process-wide state built on first
 * use. LogCapture is a sink that registers on construction and unregisters on destruction.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <map>

namespace platform {
namespace {
struct LogState {
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool console = true;
};
LogState& State() {
    static LogState s;
    return s;
}
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    auto& s = State();
    if (s.console) std::fprintf(stderr, "%s%s\n", Prefix(level), line.text.c_str());
    // Copy: a sink may remove itself.
    auto sinks = s.sinks;
    // A sink removed during this pass still gets the current line; one added during it starts with
    // the next.
    for (auto& [id, sink] : sinks) sink(line);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    // Ids count up and are not reused, so removing an old id twice cannot drop a newer sink.
    int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }
void Log::SetConsoleEnabled(bool on) { State().console = on; }

LogCapture::LogCapture() {
    // The sink holds this, so the capture must stay at one address while registered.
    id_ = Log::AddSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view fragment) const {
    for (auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}
bool LogCapture::HasLine(std::string_view exact) const {
    for (auto& l : lines_)
        if (l.text == exact) return true;
    return false;
}
std::string LogCapture::Joined() const {
    std::string out;
    for (auto& l : lines_) {
        out += l.text;
        out += '\n';
    }
    return out;
}

}  // namespace platform
