// The application in a real window under a virtual X server (Xvfb), driven by real X
// events from xdotool and read back with xwd: what the window shows must be the picture
// the headless capture draws of the same state. Skipped, with the reason, where no X
// server can start.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputInjector.h"
#include "platform/input/Screen.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDriver.h"
#include "platform/window/Window.h"
#include "tests/support/AppFixture.h"

extern char** environ;

namespace {

constexpr int kWidth = 1280, kHeight = 800;

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "";
    for (size_t at = 0; at <= p.size();) {
        size_t end = p.find(':', at);
        if (end == std::string::npos) end = p.size();
        if (::access((p.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

// A child process, ended with the object.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(); }
    // Descriptors without close-on-exec are inherited (Xvfb's -displayfd pipe).
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            bool replaced = false;
            for (const auto& x : extraEnv) replaced = replaced || entry.rfind(x.substr(0, x.find('=') + 1), 0) == 0;
            if (!replaced) env.push_back(entry);
        }
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        return ::posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0;
    }
    // Asks the child to end, and ends it when it has not within ten seconds.
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            ::usleep(10000);
        }
        pid_ = -1;
    }
    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        return ::waitpid(pid_, &status, WNOHANG) == 0;
    }

private:
    pid_t pid_ = -1;
};

// Output of a command, or nullopt when it failed.
std::optional<std::string> Shell(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(command.c_str(), "r"), ::pclose);
    if (!p) return std::nullopt;
    std::string out;
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p.get())) > 0;) out.append(buf, n);
    int status = ::pclose(p.release());
    if (status != 0) return std::nullopt;
    return out;
}

// An X server of its own on a display number it picks itself (-displayfd), stopped
// with the object.
class VirtualDisplay {
public:
    // Empty when it started, else why not.
    std::string Start() {
        for (const char* program : {"Xvfb", "xdotool", "xwd", "setxkbmap"})
            if (!OnPath(program)) return std::string(program) + " is not installed (tools/setup.sh installs it)";
        int fds[2];
        if (::pipe(fds) != 0) return "no pipe";
        std::string screen = "2000x2000x24";
        bool started = server_.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                      "-nolisten", "tcp", "-noreset"},
                                     {});
        ::close(fds[1]);
        if (!started) {
            ::close(fds[0]);
            return "Xvfb could not be started";
        }
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (::poll(&p, 1, 30000) > 0) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) return "Xvfb started but gave no display";
        display_ = ":" + number;
        return "";
    }
    const std::string& display() const { return display_; }

private:
    Child server_;
    std::string display_;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<platform::Color32> pixels;  // rows from the top
};

uint32_t Be32(const std::string& s, size_t at) {
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// The window's pixels from the X server, through xwd's dump format (32-bit ZPixmap).
std::optional<Picture> ReadWindow(const std::string& display, const std::string& window) {
    auto dump = Shell("xwd -silent -display " + display + " -id " + window);
    if (!dump || dump->size() < 100) return std::nullopt;
    const std::string& d = *dump;
    uint32_t header = Be32(d, 0), width = Be32(d, 16), height = Be32(d, 20), byteOrder = Be32(d, 28),
             bitsPerPixel = Be32(d, 44), bytesPerLine = Be32(d, 48), redMask = Be32(d, 56), blueMask = Be32(d, 64),
             colours = Be32(d, 76);
    if (bitsPerPixel != 32 || redMask != 0xff0000 || blueMask != 0xff) return std::nullopt;
    size_t at = header + static_cast<size_t>(colours) * 12;
    if (d.size() < at + static_cast<size_t>(bytesPerLine) * height) return std::nullopt;
    Picture p;
    p.width = static_cast<int>(width);
    p.height = static_cast<int>(height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            size_t o = at + y * static_cast<size_t>(bytesPerLine) + x * 4;
            uint32_t v = byteOrder == 0 ? (static_cast<unsigned char>(d[o]) | static_cast<unsigned char>(d[o + 1]) << 8 |
                                           static_cast<unsigned char>(d[o + 2]) << 16)
                                        : Be32(d, o);
            p.pixels.push_back({static_cast<uint8_t>(v >> 16 & 0xff), static_cast<uint8_t>(v >> 8 & 0xff),
                                static_cast<uint8_t>(v & 0xff), 255});
        }
    return p;
}

// The headless screen picture, rows turned to run from the top.
Picture Capture() {
    auto t = platform::ScreenCapture::CaptureScreenshotAsTexture();
    Picture p;
    p.width = t->width();
    p.height = t->height();
    auto rows = t->GetPixels32();
    for (int y = p.height - 1; y >= 0; --y)
        for (int x = 0; x < p.width; ++x) {
            auto c = rows[static_cast<size_t>(y * p.width + x)];
            p.pixels.push_back({c.r, c.g, c.b, 255});
        }
    return p;
}

// Pixels that differ, or -1 when the sizes do.
long Differing(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    long n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i].r != b.pixels[i].r || a.pixels[i].g != b.pixels[i].g || a.pixels[i].b != b.pixels[i].b) ++n;
    return n;
}

void Save(const Picture& p, const std::filesystem::path& file) {
    platform::Texture2D t(p.width, p.height);
    std::vector<platform::Color32> rows;
    for (int y = p.height - 1; y >= 0; --y)
        for (int x = 0; x < p.width; ++x) rows.push_back(p.pixels[static_cast<size_t>(y * p.width + x)]);
    t.SetPixels32(rows);
    auto png = t.EncodeToPNG();
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return;
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
}

// The centre of an element in X's coordinates (y down), from the headless layout.
std::pair<int, int> CentreOf(const std::string& path) {
    platform::GameObject* g = platform::UiDriver::Resolve(path);
    if (!g) return {-1, -1};
    auto* rt = g->GetComponent<platform::RectTransform>();
    auto* canvas = g->GetComponentInParent<platform::Canvas>();
    if (!rt || !canvas) return {-1, -1};
    platform::Canvas::ForceUpdateCanvases();
    platform::Vector2 at = platform::RectTransformUtility::WorldToScreenPoint(
        canvas->eventCamera(), rt->TransformPoint(platform::Vector3(rt->rect().center())));
    return {static_cast<int>(at.x), kHeight - 1 - static_cast<int>(at.y)};
}

// The sanitizers' build of the application draws each frame many times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kInstrumented = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kInstrumented = true;
#else
constexpr bool kInstrumented = false;
#endif
#else
constexpr bool kInstrumented = false;
#endif

class WindowTest : public testsupport::AppFixture {
protected:
    void Configure(devserver::DevServerOptions& options) override {
        options.seedFile = std::filesystem::path(MORVELA_SOURCE_DIR) / "tools/devserver/demo-seed.json";
        options.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }

    // Starts the X server and the application in a window on it; false (with the test
    // skipped or failed) when either cannot.
    void OpenWindow() {
        std::string why = x_.Start();
        if (!why.empty()) GTEST_SKIP() << "no X server for the window: " << why;
        windowData_ = temp_.Path() / "window-data";
        std::filesystem::create_directories(windowData_);
        log_ = temp_.Path() / "window.log";
        ASSERT_TRUE(app_.Start({std::string(MORVELA_BINARY_DIR) + "/app/main/morvela", "--window", "--size",
                                std::to_string(kWidth) + "x" + std::to_string(kHeight), "--data-dir",
                                windowData_.string(), "--backend", Url(""), "--content", Url("/content"), "--log",
                                log_.string()},
                               {"DISPLAY=" + x_.display(), "HOME=" + temp_.Path().string()}));
        // --sync waits for the window to be mapped.
        auto found = Shell("DISPLAY=" + x_.display() + " timeout 60 xdotool search --sync --onlyvisible --name '^Morvela$' 2>/dev/null");
        ASSERT_TRUE(found && !found->empty()) << "no window appeared; log:\n" << LogText();
        window_ = found->substr(0, found->find('\n'));
        // A Turkish keyboard, as in the store; and the keyboard's focus on the window, which a
        // window manager would give it.
        ASSERT_TRUE(Shell("setxkbmap -display " + x_.display() + " tr")) << "setxkbmap";
        X("windowfocus --sync " + window_);
    }

    std::string LogText() const {
        auto t = Shell("cat '" + log_.string() + "' 2>/dev/null");
        return t ? *t : "";
    }

    // Waits until the window shows exactly the picture, reading it as it changes.
    void ExpectWindowShows(const Picture& expected, const std::string& what) {
        std::optional<Picture> last;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until && app_.Running()) {
            last = ReadWindow(x_.display(), window_);
            if (last && Differing(*last, expected) == 0) return;
        }
        ASSERT_TRUE(app_.Running()) << "the application ended; log:\n" << LogText();
        ASSERT_TRUE(last) << "xwd could not read the window";
        Save(*last, "/tmp/morvela-window-" + what + ".png");
        Save(expected, "/tmp/morvela-headless-" + what + ".png");
        FAIL() << what << ": " << Differing(*last, expected) << " pixels differ from the headless capture ("
               << last->width << "x" << last->height << " against " << expected.width << "x" << expected.height
               << "); pictures in /tmp/morvela-window-" << what << ".png and /tmp/morvela-headless-" << what
               << ".png";
    }

    void X(const std::string& args) {
        ASSERT_TRUE(Shell("DISPLAY=" + x_.display() + " xdotool " + args + " >/dev/null 2>&1 && true").has_value()) << "xdotool " << args;
    }
    void Click(std::pair<int, int> at) {
        ASSERT_GE(at.first, 0);
        X("mousemove --window " + window_ + " " + std::to_string(at.first) + " " + std::to_string(at.second) +
          " click 1");
    }

    VirtualDisplay x_;
    Child app_;
    std::filesystem::path windowData_, log_;
    std::string window_;
};

TEST_F(WindowTest, TurkishLoginTypedInTheWindowShowsTheHomePanelAsTheHeadlessCapture) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "no X server for the window: Xvfb is not installed (tools/setup.sh)";
    if (kInstrumented)
        GTEST_SKIP() << "the sanitizers' build draws a window's frame too slowly for typed keys to be read "
                        "back in time; the ordinary build runs this test";
    // The same road headless, at the window's size: its pictures and where its controls are.
    StartApp();
    platform::InputInjector::SetScreenSize(kWidth, kHeight);
    ASSERT_TRUE(Ui().WaitUntilVisible("LanguagePanel/Language_TR", 5).ok);
    RunFor(1);
    Picture language = Capture();
    auto turkish = CentreOf("LanguagePanel/Language_TR");
    auto next = CentreOf("LanguagePanel/ContinueButton");
    ASSERT_TRUE(Ui().Click("LanguagePanel/Language_TR").ok);
    ASSERT_TRUE(Ui().Click("LanguagePanel/ContinueButton").ok);
    ASSERT_TRUE(Ui().WaitUntilVisible("LoginPanel/LoginScreen/LoginButton", 5).ok);
    RunFor(1);
    Picture login = Capture();
    auto user = CentreOf("LoginPanel/LoginScreen/UserNameInput");
    auto password = CentreOf("LoginPanel/LoginScreen/PasswordInput");
    auto logIn = CentreOf("LoginPanel/LoginScreen/LoginButton");
    SubmitLogin("satis@morvela.test", "Satis-Demo-2024");
    ASSERT_TRUE(WaitForHomePanel());
    RunFor(2);
    Picture home = Capture();

    OpenWindow();
    if (IsSkipped() || HasFatalFailure()) return;
    ExpectWindowShows(language, "language");
    Click(turkish);
    Click(next);
    ExpectWindowShows(login, "login");
    // A wrong name with Turkish letters first: typed through the keyboard layout, then
    // erased with Backspace and the real one typed; Return submits the password field.
    Click(user);
    X("type --delay 20 'şğıİöüç'");
    for (int i = 0; i < 7; ++i) X("key BackSpace");
    X("type --delay 20 'satis@morvela.test'");
    X("key Return");
    Click(password);
    X("type --delay 20 'Satis-Demo-2024'");
    X("key Return");
    Click(logIn);
    ExpectWindowShows(home, "home");
}

}  // namespace

namespace {

TEST_F(WindowTest, ResizedToPortraitTheScreenIsLaidOutAgainAsPortrait) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "no X server for the window: Xvfb is not installed (tools/setup.sh)";
    constexpr int kPortraitWidth = 640, kPortraitHeight = 960;
    StartApp();
    platform::ApplyWindowSize(kWidth, kHeight);
    ASSERT_TRUE(Ui().WaitUntilVisible("LanguagePanel/Language_TR", 5).ok);
    RunFor(1);
    Picture landscape = Capture();
    platform::ApplyWindowSize(kPortraitWidth, kPortraitHeight);
    ASSERT_EQ(platform::Screen::orientation(), platform::ScreenOrientation::Portrait);
    RunFor(1);
    Picture portrait = Capture();
    ASSERT_EQ(portrait.width, kPortraitWidth);

    OpenWindow();
    if (IsSkipped() || HasFatalFailure()) return;
    ExpectWindowShows(landscape, "landscape");
    X("windowsize " + window_ + " " + std::to_string(kPortraitWidth) + " " + std::to_string(kPortraitHeight));
    ExpectWindowShows(portrait, "portrait");
}

}  // namespace
