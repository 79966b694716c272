// The script reader: every line's arguments, quoted again, split back to themselves; a
// script that stops names the file, the number of the line that stopped it and that
// line's text; a number argument is taken only whole and within its bound.
#include <sstream>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/ScriptRunner.h"
#include "platform/ui/UiDriver.h"
#include "tests/fuzz/FuzzCheck.h"

using platform::ScriptRunner;

namespace {

// Puts each argument in quotes and a backslash before every quote or backslash inside it, so a"b
// and c become "a\"b" "c". An empty argument becomes a bare pair of quotes and so still counts;
// those quotes also make out non-empty, so the next argument gets its separating space.
std::string Quoted(const std::vector<std::string>& args) {
    std::string out;
    for (const auto& a : args) {
        out += out.empty() ? "\"" : " \"";
        for (char ch : a) {
            if (ch == '"' || ch == '\\') out += '\\';
            out += ch;
        }
        out += '"';
    }
    return out;
}

// Blank lines are kept, because the index in this list plus one must equal the line number in a
// script error. One '\r' at the end of a line is dropped.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::RegisterUiDriverCommands();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    const auto lines = Lines(text);
    for (const auto& line : lines) {
        auto args = ScriptRunner::SplitArgs(line);
        FUZZ_CHECK(ScriptRunner::SplitArgs(Quoted(args)) == args, "quoted arguments split otherwise: " + line);
        for (const auto& a : args) {
            // Starts out of range, so a parser that reports success without setting it fails the
            // check. The text comparison skips leading zeros but keeps the last digit: "007" is
            // compared as "7" and "000" as "0".
            int frames = -1;
            if (ScriptRunner::ParseFrameCount(a, frames))
                FUZZ_CHECK(frames >= 0 && frames <= ScriptRunner::kMaxFrames &&
                               std::to_string(frames) == a.substr(std::min(a.find_first_not_of('0'), a.size() - 1)),
                           "a frame count taken as another number: " + a);
            double seconds = -1;
            if (ScriptRunner::ParseSeconds(a, seconds))
                FUZZ_CHECK(seconds >= 0 && seconds <= ScriptRunner::kMaxSeconds, "a wait beyond its bound: " + a);
        }
    }

    // Frames are cheap and few: a second each, at most a couple of thousand a script.
    platform::Engine engine;
    int frames = 0;
    std::ostringstream out;
    ScriptRunner runner(
        engine,
        [&] {
            // The count runs over the whole script, not one command: calls 1 to 2000 each step the
            // engine, and later ones ask it to quit.
            if (++frames > 2000) engine.Quit();
            else engine.Step(1.f);
        },
        out);
    if (runner.RunText(std::string(text), "fuzz.script")) return 0;
    const std::string& error = runner.error();
    FUZZ_CHECK(error.starts_with("fuzz.script:"), "a script error without the file: " + error);
    std::size_t number = 0;
    // Leaves at just past the digits, where ": " and the line's text must follow. Without digits
    // the number stays 0 and the next check fails.
    std::size_t at = std::string("fuzz.script:").size();
    while (at < error.size() && error[at] >= '0' && error[at] <= '9') number = number * 10 + (error[at++] - '0');
    FUZZ_CHECK(number >= 1 && number <= lines.size(), "a script error names no line of the script: " + error);
    const std::string& line = lines[number - 1];
    const std::string shown = line.substr(line.find_first_not_of(" \t"));
    // Compares just the length of the line's text, so a reason may follow it in the error.
    FUZZ_CHECK(error.compare(at, 2 + shown.size(), ": " + shown) == 0,
               "a script error shows another line than its number: " + error);
    return 0;
}
