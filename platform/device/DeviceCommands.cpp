/*
 * Registers script commands on a runner as lambdas that look up the engine's Device or Cameras
 * subsystem at the moment they run. The pick, camera and permission commands prepare what the
 * program will meet next, so a script runs them before the action they affect. The two expect
 * commands read back what Device recorded, so they come after it. Bad arguments, missing files and
 * unmet expectations all come back as a failed ScriptResult with a message.
 */
#include "platform/device/DeviceCommands.h"

#include <filesystem>
#include <system_error>

#include "platform/core/ScriptRunner.h"
#include "platform/device/Camera.h"
#include "platform/device/Device.h"

namespace platform {

namespace {

using Args = std::vector<std::string>;

// The error_code overload keeps file system errors from throwing: a path that can't be queried
// gives false and fails like a missing one. A directory fails too.
ScriptResult CheckFile(const std::string& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return ScriptResult::Fail("no such file: " + file);
    return ScriptResult::Ok();
}

// Quotes and joins items for failure messages: a and b become 'a', 'b', and an empty list gives an
// empty string.
std::string Listed(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "'" : ", '") + s + "'";
    return out;
}

}  // namespace

void AddDeviceCommands(ScriptRunner& runner) {
    runner.RegisterCommand("pick-picture", [](ScriptContext& c, const Args& a) {
        if (a.size() != 1) return ScriptResult::Fail("usage: pick-picture FILE");
        if (auto r = CheckFile(a[0]); !r.ok) return r;
        c.engine.GetSubsystem<Device>().SetNextPickedPicture(a[0]);
        return ScriptResult::Ok();
    });
    runner.RegisterCommand("pick-files", [](ScriptContext& c, const Args& a) {
        if (a.empty()) return ScriptResult::Fail("usage: pick-files FILE...");
        std::vector<std::filesystem::path> files;
        for (const auto& f : a) {
            // Every name is checked before the device is touched, so one bad file leaves the
            // earlier pick setting as it was.
            if (auto r = CheckFile(f); !r.ok) return r;
            files.emplace_back(f);
        }
        c.engine.GetSubsystem<Device>().SetNextPickedFiles(std::move(files));
        return ScriptResult::Ok();
    });
    runner.RegisterCommand("camera-frames", [](ScriptContext& c, const Args& a) {
        if (a.empty()) return ScriptResult::Fail("usage: camera-frames FILE...");
        std::vector<std::filesystem::path> files;
        for (const auto& given : a) {
            std::string f, error;
            // Variables are expanded first because the existence check and the queue both need the
            // resulting path, not the text as given.
            if (!ScriptRunner::ExpandVariables(given, f, error)) return ScriptResult::Fail(error);
            if (auto r = CheckFile(f); !r.ok) return r;
            files.emplace_back(f);
        }
        c.engine.GetSubsystem<Cameras>().QueueFrames(files);
        return ScriptResult::Ok();
    });
    runner.RegisterCommand("deny-permission", [](ScriptContext& c, const Args& a) {
        if (a.size() != 1 || a[0].empty()) return ScriptResult::Fail("usage: deny-permission NAME");
        c.engine.GetSubsystem<Device>().DenyPermission(a[0]);
        return ScriptResult::Ok();
    });
    runner.RegisterCommand("expect-opened", [](ScriptContext& c, const Args& a) {
        if (a.size() != 1) return ScriptResult::Fail("usage: expect-opened URL");
        const Device& d = c.engine.GetSubsystem<Device>();
        if (d.WasOpened(a[0])) return ScriptResult::Ok();
        return ScriptResult::Fail(d.openedUrls().empty() ? std::string("nothing was opened in the browser")
                                                         : "not opened; opened were " + Listed(d.openedUrls()));
    });
    runner.RegisterCommand("expect-shared", [](ScriptContext& c, const Args& a) {
        if (a.size() != 1) return ScriptResult::Fail("usage: expect-shared TEXT");
        const Device& d = c.engine.GetSubsystem<Device>();
        std::vector<std::string> texts;
        // The texts gathered on the way serve only the failure message; the first exact match
        // returns at once.
        for (const auto& item : d.sharedItems()) {
            if (item.text == a[0]) return ScriptResult::Ok();
            texts.push_back(item.text);
        }
        return ScriptResult::Fail(texts.empty() ? std::string("nothing was shared")
                                                : "not shared; shared were " + Listed(texts));
    });
}

}  // namespace platform
