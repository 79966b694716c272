/*
 * Runs a text script line by line: each line is split into a command and its arguments, and the
 * handler found in commands_ is called. Handlers share one ScriptContext, through which they step
 * frames, write output and ask to quit. A failing handler stops the script, and RunText joins its
 * message with the source name and line number in error_. The constructor adds its own commands
 * first, then the device ones, then the global ones, so a later entry replaces an earlier one of
 * the same name.
 */
#include "platform/core/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/OutstandingWork.h"
#include "platform/device/DeviceCommands.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/ScreenCapture.h"
#include "platform/storage/AtomicFile.h"

namespace platform {

namespace {

// $NAME and ${NAME} replaced by the environment's values; false when one is not set.
bool ExpandEnvironment(const std::string& text, std::string& out, std::string& error) {
    // On failure out is left with whatever was expanded before the bad variable, so callers must
    // look at the result first.
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '$') {
            out += text[i];
            continue;
        }
        // Start is the first character of the name, after "$" or "${"; end stops at the first
        // character that is not a letter, digit or underscore.
        bool braced = i + 1 < text.size() && text[i + 1] == '{';
        size_t start = i + (braced ? 2 : 1), end = start;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
        // Refuses an empty name and an unclosed brace, such as "$", "$/x" or "${A". There is no
        // escape for a plain dollar sign: "$$" fails here too.
        if (end == start || (braced && (end >= text.size() || text[end] != '}'))) {
            error = "bad variable in '" + text + "'";
            return false;
        }
        std::string name = text.substr(start, end - start);
        const char* value = std::getenv(name.c_str());
        if (!value) {
            error = "$" + name + " is not set";
            return false;
        }
        out += value;
        // Leaves i on the last character used, since the loop adds one. In "$B/c" the name ends at
        // 2, so i becomes 1 and the loop goes on at the slash; in "${B}" end is 3, the closing
        // brace, which is skipped.
        i = braced ? end : end - 1;
    }
    return true;
}

}  // namespace

bool ScriptRunner::ExpandVariables(const std::string& text, std::string& out, std::string& error) {
    return ExpandEnvironment(text, out, error);
}

void ScriptContext::RunFrames(int n) {
    // Both quit flags are tested before each frame, so a quit raised during one frame prevents the
    // next. A count of zero runs nothing.
    for (int i = 0; i < n && !quit && !engine.quitRequested(); ++i) stepFrame_();
}

void ScriptContext::RunFor(double seconds) {
    // The 1e-9 allows for rounding in summed frame times. Ten steps of 0.1 can add up to
    // 0.9999999999999999, and without the margin a wait of 1 second would run an eleventh frame.
    double end = engine.unscaledTime() + seconds;
    while (engine.unscaledTime() + 1e-9 < end && !engine.quitRequested()) stepFrame_();
}

bool ScriptContext::RunUntil(const std::function<bool()>& pred, double seconds) {
    using Clock = std::chrono::steady_clock;
    double end = engine.unscaledTime() + seconds;
    // Set once, when the time is first found to be up with work outstanding, and never reset. The
    // real-time bound therefore covers the whole overtime, even if new requests start during it.
    std::optional<Clock::time_point> overtime;
    while (true) {
        // Tested before the deadline, so a condition that already holds costs no frame, and one
        // that comes true in the last frame still counts as success.
        if (pred()) return true;
        if (engine.quitRequested()) return false;
        if (engine.unscaledTime() + 1e-9 >= end) {
            // The time is up, but a reply or a send the wait may be for is still coming: a
            // slow machine is no failure of the script, so go on, bounded in real time.
            const std::size_t outstanding = OutstandingWork::Count();
            // Nothing is on its way that could still change the outcome, so the wait ends on
            // engine time alone and waitNote stays empty.
            if (outstanding == 0) return false;
            const auto now = Clock::now();
            if (!overtime) overtime = now;
            if (now - *overtime > std::chrono::milliseconds(OutstandingWork::kBoundMs)) {
                waitNote = std::to_string(outstanding) + " request(s) or send(s) still under way after " +
                           std::to_string(OutstandingWork::kBoundMs / 1000) + " s of real time";
                return false;
            }
        }
        stepFrame_();
    }
}

std::map<std::string, ScriptRunner::Handler>& ScriptRunner::Globals() {
    // Created on first use, so a module can register commands during static initialisation
    // whatever the order in which source files are initialised.
    static std::map<std::string, Handler> g;
    return g;
}

// A runner copies this table in its constructor, so a command registered here later is known only
// to runners made afterwards.
void ScriptRunner::RegisterGlobalCommand(const std::string& name, Handler h) { Globals()[name] = std::move(h); }
void ScriptRunner::RegisterCommand(const std::string& name, Handler h) { commands_[name] = std::move(h); }

ScriptRunner::ScriptRunner(Engine& engine, std::function<void()> stepFrame, std::ostream& out)
    : ctx_(engine, std::move(stepFrame), out) {
    commands_["frames"] = [](ScriptContext& c, const std::vector<std::string>& a) {
        if (a.size() != 1) return ScriptResult::Fail("usage: frames N");
        int n = 0;
        // The text is checked before any frame runs, so a bad count fails the line without moving
        // the engine on.
        if (!ParseFrameCount(a[0], n))
            return ScriptResult::Fail("frames: not a whole number from 0 to " + std::to_string(kMaxFrames) + ": " +
                                      a[0]);
        c.RunFrames(n);
        return ScriptResult::Ok();
    };
    commands_["wait"] = [](ScriptContext& c, const std::vector<std::string>& a) {
        if (a.size() != 1) return ScriptResult::Fail("usage: wait SECONDS");
        double seconds = 0;
        if (!ParseSeconds(a[0], seconds))
            return ScriptResult::Fail("wait: not a number of seconds from 0 to " +
                                      std::to_string(static_cast<int>(kMaxSeconds)) + ": " + a[0]);
        c.RunFor(seconds);
        return ScriptResult::Ok();
    };
    // A heading in the run's output, so a long script says where it is.
    commands_["step"] = [](ScriptContext& c, const std::vector<std::string>& a) {
        if (a.empty()) return ScriptResult::Fail("usage: step TEXT");
        c.out << "==";
        for (const auto& word : a) c.out << " " << word;
        c.out << "\n";
        return ScriptResult::Ok();
    };
    commands_["quit"] = [](ScriptContext& c, const std::vector<std::string>&) {
        // Only sets the flag. RunText sees it once the handler has returned, skips the remaining
        // lines and reports success.
        c.quit = true;
        return ScriptResult::Ok();
    };
    // The UI driver replaces this with a richer one that prints texts too.
    commands_["print"] = [](ScriptContext& c, const std::vector<std::string>& a) {
        if (a.size() != 1) return ScriptResult::Fail("usage: print PATH");
        GameObject* g = GameObject::Find(a[0]);
        c.out << a[0] << ": " << (g ? "active" : "not found") << "\n";
        return ScriptResult::Ok();
    };
    commands_["scene"] = [](ScriptContext& c, const std::vector<std::string>&) {
        Scene& s = c.engine.ActiveScene();
        c.out << "scene " << s.buildIndex() << " " << s.name() << "\n";
        return ScriptResult::Ok();
    };
    // A picture of the screen (every camera, the interface on top) as PNG. $NAME or
    // ${NAME} in the path is taken from the environment, so a run can name its output
    // folder; missing folders are made.
    commands_["capture"] = [](ScriptContext& c, const std::vector<std::string>& a) {
        if (a.size() != 1) return ScriptResult::Fail("usage: capture FILE");
        std::string path, error;
        if (!ExpandEnvironment(a[0], path, error)) return ScriptResult::Fail(error);
        std::vector<uint8_t> png = ScreenCapture::CaptureScreenshotAsTexture()->EncodeToPNG();
        std::filesystem::path file(path);
        // Taking an error code keeps create_directories from throwing. The code is not read; the
        // result of the write below decides whether the command fails.
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        if (!WriteFileAtomically(file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), 0666,
                                 &error))
            return ScriptResult::Fail("cannot write " + path + ": " + error);
        c.out << "capture " << path << "\n";
        return ScriptResult::Ok();
    };
    // Two pictures of the same view compared pixel by pixel, or only in the rectangle X Y W H
    // (screen pixels from the lower left): fails when they differ in size or in more than
    // PERCENT per cent of the compared pixels; prints the count. With LEVELS a pixel counts
    // as different only when a channel is more than LEVELS apart (a picture that went
    // through a lossy encoding on the way).
    commands_["compare-pictures"] = [](ScriptContext& c, const std::vector<std::string>& a) {
        double percent = 0;
        // Holds X, Y, W, H and LEVELS in that order. LEVELS stays 0 when not given, which makes
        // the comparison exact.
        int area[5] = {0, 0, 0, 0, 0};
        bool region = a.size() == 7 || a.size() == 8;
        // Parses the optional numbers from the fourth argument on. The first bad one clears region
        // and so ends the loop; as the argument count is then not 3, the check below answers with
        // the usage text. from_chars accepts a minus sign, hence the separate test for negative
        // values.
        for (size_t i = 0; region && i + 3 < a.size(); ++i) {
            const std::string& t = a[3 + i];
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), area[i]);
            region = ec == std::errc() && end == t.data() + t.size() && area[i] >= 0;
        }
        const int levels = area[4];
        // ParseSeconds serves here as a strict decimal parser. Its own upper limit is kMaxSeconds,
        // so the limit of 100 must be tested separately.
        if ((a.size() != 3 && !region) || !ParseSeconds(a[2], percent) || percent < 0 || percent > 100 || levels > 255)
            return ScriptResult::Fail("usage: compare-pictures FILE FILE PERCENT [X Y W H [LEVELS]]");
        std::optional<image::Image> pictures[2];
        for (int i = 0; i < 2; ++i) {
            std::string path, error;
            if (!ExpandEnvironment(a[static_cast<size_t>(i)], path, error)) return ScriptResult::Fail(error);
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // A file that could not be opened has the fail bit set without the end-of-file bit,
            // which is the case caught here. An empty file passes and is left to the decoder.
            if (!in.good() && !in.eof()) return ScriptResult::Fail("cannot read " + path);
            pictures[i] = image::Decode(bytes, &error);
            if (!pictures[i]) return ScriptResult::Fail(path + " is no picture: " + error);
        }
        const auto& x = *pictures[0];
        const auto& y = *pictures[1];
        if (x.width != y.width || x.height != y.height) return ScriptResult::Fail("the pictures differ in size");
        // Without a rectangle the whole picture is compared; X and Y are still 0 from the
        // initialisation.
        if (!region) {
            area[2] = x.width;
            area[3] = x.height;
        }
        if (area[0] + area[2] > x.width || area[1] + area[3] > x.height || area[2] == 0 || area[3] == 0)
            return ScriptResult::Fail("the rectangle is not inside the pictures");
        std::size_t differ = 0;
        // Where they differ, for the failure: a lost look shows as one block.
        int left = area[0] + area[2], top = area[1] + area[3], right = -1, bottom = -1;
        const std::size_t total = static_cast<std::size_t>(area[2]) * static_cast<std::size_t>(area[3]);
        for (int row = area[1]; row < area[1] + area[3]; ++row)
            for (int col = area[0]; col < area[0] + area[2]; ++col) {
                // Pixels are stored row after row over the full picture width, not the
                // rectangle's. In a picture 4 wide, column 1 of row 2 is index 9.
                const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(x.width) + static_cast<std::size_t>(col);
                const Color32 p = x.pixels[i], q = y.pixels[i];
                // The difference must exceed levels. With 2 levels, 10 and 12 count as equal while
                // 10 and 13 differ; with 0, every difference counts.
                auto apart = [levels](std::uint8_t u, std::uint8_t v) { return std::abs(int(u) - int(v)) > levels; };
                if (apart(p.r, q.r) || apart(p.g, q.g) || apart(p.b, q.b) || apart(p.a, q.a)) {
                    ++differ;
                    // The bounds start beyond the opposite edges, so the first differing pixel
                    // sets all four. A single one at column 5, row 7 is reported as "5,7 to 5,7".
                    left = std::min(left, col);
                    right = std::max(right, col);
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
            }
        c.out << "compare-pictures " << a[0] << " " << a[1] << ": " << differ << " of " << total << " pixels differ";
        if (levels > 0) c.out << " by more than " << levels << " levels";
        c.out << "\n";
        // Exactly the allowed share still passes: 1 per cent of 200 pixels lets 2 differ and fails
        // at 3. With 0 per cent a single differing pixel fails.
        if (static_cast<double>(differ) > static_cast<double>(total) * percent / 100.0)
            return ScriptResult::Fail(std::to_string(differ) + " pixels differ, more than " + a[2] + " %, within " +
                                      std::to_string(left) + "," + std::to_string(top) + " to " + std::to_string(right) +
                                      "," + std::to_string(bottom));
        return ScriptResult::Ok();
    };
    // Loads a scene by name and runs frames until it has started. A scene that starts
    // another one on its way in (the language screen with a stored language) replaces
    // the request, which is then made again.
    commands_["load-scene"] = [](ScriptContext& c, const std::vector<std::string>& a) {
        if (a.size() != 1) return ScriptResult::Fail("usage: load-scene NAME");
        SceneManager& scenes = c.engine.Scenes();
        if (scenes.IndexOf(a[0]) < 0) return ScriptResult::Fail("no scene named '" + a[0] + "'");
        std::string name = a[0];
        scenes.LoadScene(name);
        // This predicate also acts: when no load is pending and another scene is active, it asks
        // for the wanted one again. The pending test must come first, because until the switch the
        // old scene is still active and each check would repeat the request.
        auto arrived = [&] {
            if (scenes.HasPendingLoad()) return false;
            if (c.engine.ActiveScene().name() == name) return true;
            scenes.LoadScene(name);
            return false;
        };
        // The 10 seconds are engine time and cover all the repeated requests together.
        if (!c.RunUntil(arrived, 10)) return ScriptResult::Fail("the scene did not load");
        c.RunFrames(1);
        return ScriptResult::Ok();
    };
    AddDeviceCommands(*this);
    // Copied rather than moved, because the next runner needs the same table.
    for (auto& [name, h] : Globals()) commands_[name] = h;
}

namespace {
bool IsDigits(std::string_view s) {
    // The empty test is needed because all_of is true for an empty range. Comparing with '0' and
    // '9' keeps the result independent of the locale.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}
}  // namespace

bool ScriptRunner::ParseFrameCount(const std::string& text, int& out) {
    if (!IsDigits(text)) return false;
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsed as long long so that values just above the limit can be compared: "1000001" is
    // refused by kMaxFrames, while a number too long even for long long is refused through ec. On
    // failure out is not touched.
    if (ec != std::errc() || end != text.data() + text.size() || value > kMaxFrames) return false;
    out = static_cast<int>(value);
    return true;
}

bool ScriptRunner::ParseSeconds(const std::string& text, double& out) {
    std::string_view s = text;
    auto dot = s.find('.');
    // Both sides of a dot need digits, so "2." and ".5" are refused, and "1.2.3" fails because its
    // second part still holds a dot. Without a dot, substr takes the whole text. This also keeps
    // out signs, exponents and "inf", which from_chars could accept at least in part.
    if (!IsDigits(s.substr(0, dot)) || (dot != std::string_view::npos && !IsDigits(s.substr(dot + 1))))
        return false;
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Written as a negated comparison so that a value that is not a number would be refused as
    // well.
    if (ec != std::errc() || end != s.data() + s.size() || !(value <= kMaxSeconds)) return false;
    out = value;
    return true;
}

std::vector<std::string> ScriptRunner::SplitArgs(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    // Marks that an argument has begun even if it has no characters yet. This is how a pair of
    // empty quotes yields an empty argument while a run of blanks yields none.
    bool inQuotes = false, have = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char ch = line[i];
        if (inQuotes) {
            // Inside quotes a backslash escapes only a quote or another backslash; before anything
            // else it is kept, so "C:\dir" stays as written. Outside quotes it is an ordinary
            // character.
            if (ch == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                cur += line[++i];
            } else if (ch == '"') {
                inQuotes = false;
            } else {
                cur += ch;
            }
        } else if (ch == '"') {
            // Quotes do not end an argument, they only keep blanks: a"b c"d becomes the single
            // argument ab cd.
            inQuotes = true;
            have = true;
        } else if (ch == ' ' || ch == '\t') {
            if (have) out.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += ch;
            have = true;
        }
    }
    // The last argument usually has no blank after it to push it, so it is added here.
    if (have) out.push_back(cur);
    return out;
}

bool ScriptRunner::RunText(const std::string& text, const std::string& sourceName) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so the number in an error matches
        // the line in the source text.
        ++number;
        // getline removes only the line feed. With Windows line ends the carriage return would
        // otherwise become part of the last argument.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        // A '#' starts a comment only as the first character that is not blank; later in a line it
        // is part of an argument.
        if (first == std::string::npos || line[first] == '#') continue;
        auto args = SplitArgs(line);
        if (args.empty()) continue;
        std::string cmd = args.front();
        args.erase(args.begin());
        auto it = commands_.find(cmd);
        // Cleared for each command, so that a note left by an earlier wait is not attached to this
        // command's failure.
        ctx_.waitNote.clear();
        ScriptResult r = it == commands_.end() ? ScriptResult::Fail("unknown command '" + cmd + "'")
                                               : it->second(ctx_, args);
        if (!r.ok) {
            error_ = sourceName + ":" + std::to_string(number) + ": " + line.substr(first) + ": " + r.message;
            if (!ctx_.waitNote.empty()) error_ += " (" + ctx_.waitNote + ")";
            return false;
        }
        // Tested after the command, so the line that asked to quit has run in full. Leaving early
        // this way still counts as success.
        if (ctx_.quit || ctx_.engine.quitRequested()) break;
    }
    return true;
}

bool ScriptRunner::RunFile(const std::string& path) {
    std::ifstream f(path);
    if (!f) {
        error_ = path + ": cannot open the script";
        return false;
    }
    // The whole script is read before its first command runs, and the path serves as the source
    // name in errors.
    std::stringstream ss;
    ss << f.rdbuf();
    return RunText(ss.str(), path);
}

}  // namespace platform
