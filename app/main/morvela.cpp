// The Morvela application: runs the engine on the real clock at the target frame
// rate, headless or, with --window, in a desktop window; a script drives it between frames.
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/AppConfiguration.h"
#include "platform/culture/Culture.h"
#include "app/AppStartup.h"
#include "app/PackageTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ScriptRunner.h"
#include "platform/input/InputInjector.h"
#include "platform/ui/UiDriver.h"
#include "platform/window/Window.h"
#include "platform/device/DesktopOpener.h"
#include "platform/device/Device.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/DataFolder.h"
#include "platform/web/WebRequest.h"
#include "sales/MailRecords.h"
#include "scenes/DesignScene.h"
#include "scenes/SceneRegistry.h"

namespace {

struct Options {
    std::string dataDir;
    std::string script;
    std::string logFile;
    long frames = -1;
    bool quiet = false;
    bool window = false;
    int width = 1280, height = 800;
    bool sized = false;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: morvela [--data-dir DIR] [--frames N] [--script FILE] [--quiet]\n"
                 "               [--backend URL] [--content ROOT] [--config FILE] [--log FILE]\n"
                 "               [--window] [--size WIDTHxHEIGHT]\n"
                 "  --data-dir DIR  where settings, caches and credentials live\n"
                 "  --backend URL   the backend's base address (replaces the selected preset)\n"
                 "  --content ROOT  the content server's root address\n"
                 "  --config FILE   configuration file (default: morvela.json in the data folder)\n"
                 "  --frames N      run N frames, then quit\n"
                 "  --script FILE   run a line-based script between frames\n"
                 "  --log FILE      write the log to FILE instead of the terminal\n"
                 "  --quiet         no log on the terminal\n"
                 "  --window        show the application in a window on the desktop, with its\n"
                 "                  mouse, touch screen and keyboard (also with --script)\n"
                 "  --size WxH      the window's size (default 1280x800); headless, the screen's\n"
                 "       morvela set-smtp-password [--data-dir DIR]\n"
                 "  stores the store's SMTP password, read from standard input, in the device's\n"
                 "  credential store\n");
}

// Reads the password from standard input (without echo at a terminal) and keeps it in
// the credential store of the data folder; it is never an argument, so no process list
// shows it.
int SetSmtpPassword(int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--data-dir" && i + 1 < argc) {
            platform::DataFolder::SetPath(argv[++i]);
        } else {
            Usage();
            return 2;
        }
    }
    bool terminal = ::isatty(0);
    termios saved{};
    if (terminal) {
        std::fprintf(stderr, "SMTP password: ");
        ::tcgetattr(0, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(0, TCSANOW, &quiet);
    }
    std::string password;
    std::getline(std::cin, password);
    if (terminal) {
        ::tcsetattr(0, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (password.empty()) {
        std::fprintf(stderr, "no password given; nothing stored\n");
        return 2;
    }
    if (!platform::DataFolder::CreateFolder(platform::DataFolder::Path())) {
        std::fprintf(stderr, "cannot create the data folder %s\n", platform::DataFolder::Path().c_str());
        return 1;
    }
    auto& store = platform::CredentialStore::Instance();
    if (!store.Set(SMTPServer::PasswordKey, password)) return 1;
    std::printf("SMTP password stored in %s\n", store.File().c_str());
    return 0;
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            try {
                o.frames = std::stol(v);
            } catch (...) {
                return false;
            }
        } else if (a == "--log") {
            if (!value(o.logFile)) return false;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--size") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            char x = 0;
            if (std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w <= 0 || h <= 0) return false;
            o.width = w;
            o.height = h;
            o.sized = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--help" || a == "-h") {
            return false;
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

// The application's log in a file, line by line, so a run that stops midway still leaves
// what led up to it; the script's own lines stay on standard output.
class LogFile {
public:
    LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile() {
        if (sink_) platform::Log::RemoveSink(sink_);
        if (file_) std::fclose(file_);
    }
    bool Open(const std::string& path) {
        file_ = std::fopen(path.c_str(), "w");
        if (!file_) return false;
        platform::Log::SetConsoleEnabled(false);
        std::FILE* f = file_;
        sink_ = platform::Log::AddSink([f](const platform::LogLine& line) {
            const char* prefix = line.level == platform::LogLevel::Error     ? "error: "
                                 : line.level == platform::LogLevel::Warning ? "warning: "
                                                                             : "";
            std::fprintf(f, "%s%s\n", prefix, line.text.c_str());
            std::fflush(f);
        });
        return true;
    }

private:
    std::FILE* file_ = nullptr;
    int sink_ = 0;
};

// Feeds real time to the engine, one frame per target frame period; with a window, its
// events go in before each frame and the frame's picture is shown after it.
class RealClock {
public:
    explicit RealClock(platform::Engine& e, platform::Window* window = nullptr)
        : engine_(e), window_(window), start_(Clock::now()), last_(start_) {}
    void Frame() {
        int fps = engine_.targetFrameRate() > 0 ? engine_.targetFrameRate() : 60;
        auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        auto next = last_ + period;
        // Until the frame is due, wait on the network: a reply runs the next frame at once.
        auto now = Clock::now();
        if (next > now) {
            int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count());
            bool activity = ms > 0 && platform::WebRequests::WaitForActivity(ms);
            if (!activity) std::this_thread::sleep_until(next);
        }
        now = Clock::now();
        double dt = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        if (window_) {
            window_->PumpEvents(std::chrono::duration<double>(now - start_).count());
            while (window_->TakeCloseRequest()) AskToClose();
        }
        engine_.Step(static_cast<float>(std::min(dt, 0.25)));
        if (window_) {
            // The question answered "No" within these frames keeps the application open.
            if (closeCheck_ > 0) {
                if (ExitQuestionShown())
                    closeCheck_ = 0;
                else if (--closeCheck_ == 0)
                    engine_.Quit();
            }
            window_->Present();
        }
    }

private:
    using Clock = std::chrono::steady_clock;

    // The screens' exit question: the back key brings it up.
    static bool ExitQuestionShown() {
        for (platform::GameObject* g : platform::GameObject::FindAllNamed("ApplicationExitPanel", false))
            if (platform::UiDriver::IsVisible(g)) return true;
        return false;
    }
    // Closing the window goes the application's way out: the back key asks whether to quit,
    // and the answer quits. Asked again while the question shows, or on a screen that has
    // no question, the window closes.
    void AskToClose() {
        if (ExitQuestionShown()) {
            engine_.Quit();
            return;
        }
        platform::InputInjector::KeyPress(platform::KeyCode::Escape);
        closeCheck_ = 4;  // the key's down and up frames, then the panel's
    }

    platform::Engine& engine_;
    platform::Window* window_;
    Clock::time_point start_, last_;
    int closeCheck_ = 0;
};

// The desktop's own services for a person at it: pages open in the browser, and in a
// window the gallery is a folder of the user's pictures. Scripted runs keep the stand-ins,
// which record what was asked and keep pictures in the data folder.
void UseDesktopServices(bool window) {
    platform::Device::Current().SetBrowserHandoff([](const std::string& url) { platform::OpenInDesktopBrowser(url); });
    if (!window) return;
    auto pictures = platform::DesktopPicturesFolder();
    if (!pictures.empty()) platform::Device::SetGalleryFolder(pictures / "Morvela");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "set-smtp-password") == 0) return SetSmtpPassword(argc, argv);
    app::AppConfiguration::CommandLine configArgs;
    std::vector<char*> rest;
    std::string error;
    if (!app::AppConfiguration::ParseCommandLine(argc, argv, &configArgs, &rest, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        Usage();
        return 2;
    }
    Options opt;
    if (!Parse(static_cast<int>(rest.size()), rest.data(), opt)) {
        Usage();
        return 2;
    }
    if (!opt.dataDir.empty()) platform::DataFolder::SetPath(opt.dataDir);
    auto config = app::AppConfiguration::Load(platform::DataFolder::Path(), configArgs, &error);
    if (!config) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    app::AppConfiguration::Install(std::move(*config));
    // Dates and numbers as the device writes them.
    platform::Culture::SetCurrent(platform::Culture::FromDevice());
    if (opt.quiet) platform::Log::SetConsoleEnabled(false);
    LogFile logFile;
    if (!opt.logFile.empty() && !logFile.Open(opt.logFile)) {
        std::fprintf(stderr, "cannot write the log file %s\n", opt.logFile.c_str());
        return 2;
    }

    scenes::RegisterScriptCommands();
    app::RegisterPackageComponentTypes();
    platform::Device::SetApplicationVersion(app::ApplicationVersion);
    platform::Engine engine;
    std::unique_ptr<platform::Window> window;
    if (opt.window) {
        platform::Window::Options wo;
        wo.width = opt.width;
        wo.height = opt.height;
        window = platform::Window::Open(wo, &error);
        if (!window) {
            std::fprintf(stderr, "cannot open a window: %s\n", error.c_str());
            return 1;
        }
        platform::ApplyWindowSize(window->drawableWidth(), window->drawableHeight());
        if (opt.script.empty()) UseDesktopServices(true);
    } else if (opt.sized) {
        platform::InputInjector::SetScreenSize(opt.width, opt.height);
    }
    scenes::RegisterScenes(engine.Scenes());
    engine.Scenes().LoadScene(scenes::kLanguageScreen);
    RealClock clock(engine, window.get());
    clock.Frame();  // scene 0 is in place after the first frame

    if (!opt.script.empty()) {
        // Each line out as it is printed, so a run whose output goes to a file or a pipe
        // shows how far it got while it runs.
        std::cout << std::unitbuf;
        platform::ScriptRunner runner(engine, [&] { clock.Frame(); }, std::cout);
        if (!runner.RunFile(opt.script)) {
            // The person quit from the window while the script waited: the run ends as
            // the application's quit, not as a failed step.
            if (window && engine.quitRequested()) {
                std::cout << "the application quit before the script ended, at " << runner.error() << "\n";
                return 0;
            }
            std::cerr << runner.error() << "\n";
            return 1;
        }
        return 0;
    }
    if (opt.frames >= 0) {
        for (long i = 1; i < opt.frames && !engine.quitRequested(); ++i) clock.Frame();
        std::cout << "ran " << opt.frames << " frames in scene " << engine.ActiveScene().buildIndex() << " "
                  << engine.ActiveScene().name() << "\n";
        return 0;
    }
    // Only a person at the desktop wants pages opened; scripted runs just record them.
    if (!window) UseDesktopServices(false);
    while (!engine.quitRequested()) clock.Frame();
    return 0;
}
