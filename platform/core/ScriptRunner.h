#pragma once
// Line-based scripts run between frames: "frames N", "wait SECONDS", "print PATH",
// "quit", the device stand-ins' commands (platform/device/DeviceCommands.h: pick-picture,
// pick-files, deny-permission, expect-opened, expect-shared), plus commands other modules
// register (the UI driver adds click, type, ...).
// Blank lines and lines starting with '#' are skipped. Arguments are separated by
// blanks; "double quotes" keep blanks, with \" and \\ inside.
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace platform {

class Engine;

struct ScriptResult {
    bool ok = true;
    std::string message;
    static ScriptResult Ok() { return {}; }
    static ScriptResult Fail(std::string m) { return {false, std::move(m)}; }
};

class ScriptContext {
public:
    ScriptContext(Engine& e, std::function<void()> stepFrame, std::ostream& out)
        : engine(e), out(out), stepFrame_(std::move(stepFrame)) {}
    Engine& engine;
    std::ostream& out;

    void RunFrames(int n);
    // Runs frames until `seconds` of unscaled engine time have passed.
    void RunFor(double seconds);
    // Runs frames until pred holds (checked before each frame) or the time is up. The time
    // is not up while web transfers or mail sends are under way, up to
    // OutstandingWork::kBoundMs of real time past it (then waitNote says so).
    bool RunUntil(const std::function<bool()>& pred, double seconds);
    bool quit = false;
    // Why the last wait gave up beyond its own time; empty when it did not.
    std::string waitNote;

private:
    std::function<void()> stepFrame_;
};

class ScriptRunner {
public:
    using Handler = std::function<ScriptResult(ScriptContext&, const std::vector<std::string>& args)>;

    ScriptRunner(Engine& engine, std::function<void()> stepFrame, std::ostream& out);

    // Commands every runner knows, registered once by a module.
    static void RegisterGlobalCommand(const std::string& name, Handler h);
    void RegisterCommand(const std::string& name, Handler h);

    bool RunText(const std::string& text, const std::string& sourceName = "script");
    bool RunFile(const std::string& path);
    // "script:12: expect-text LoginPanel/Title: found 'x', expected 'y'"
    const std::string& error() const { return error_; }
    bool quitRequested() const { return ctx_.quit; }

    static std::vector<std::string> SplitArgs(const std::string& line);
    // "$NAME" and "${NAME}" replaced by the environment's values; false (error set) for
    // an unset or malformed variable.
    static bool ExpandVariables(const std::string& text, std::string& out, std::string& error);

    // Numeric arguments are taken whole: plain decimal digits, nothing before or after
    // ("3abc", "inf", "1e300", "-1" and " 3" are refused), within an upper bound.
    static constexpr int kMaxFrames = 1'000'000;
    static constexpr double kMaxSeconds = 3600;
    // "0" to kMaxFrames.
    static bool ParseFrameCount(const std::string& text, int& out);
    // "2", "0.25": 0 to kMaxSeconds.
    static bool ParseSeconds(const std::string& text, double& out);

private:
    static std::map<std::string, Handler>& Globals();
    std::map<std::string, Handler> commands_;
    ScriptContext ctx_;
    std::string error_;
};

}  // namespace platform
