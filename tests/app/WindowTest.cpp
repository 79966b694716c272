// The application in a real window under a virtual X server (Xvfb), driven by real X
// events from xdotool and read back with xwd: what the window shows must be the picture
// the headless capture draws of the same state. Skipped, with the reason, where no X
// server can start.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/input/InputInjector.h"
#include "platform/input/Screen.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDriver.h"
#include "platform/core/ScriptRunner.h"
#include "platform/window/Window.h"
#include "scenes/SceneRegistry.h"
#include "tests/app/XCloseRequest.h"
#include "tests/support/AppFixture.h"
#include "tests/support/EngineStepping.h"
#include "tests/support/VirtualDisplay.h"

namespace {

using testsupport::Child;
using testsupport::OnPath;
using testsupport::VirtualDisplay;

constexpr int kWidth = 1280, kHeight = 800;
// How long the application may go without drawing anew, printing or ending before it counts
// as stuck: a sanitizer build on a busy machine draws a frame in seconds.
constexpr int kStuckSeconds = 180;
constexpr auto kStuck = std::chrono::seconds(kStuckSeconds);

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
    return {static_cast<int>(at.x), platform::Screen::height() - 1 - static_cast<int>(at.y)};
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
    // With a script, the window plays it and its lines go to output_.
    void OpenWindow(int width = kWidth, int height = kHeight, const std::string& script = "") {
        std::string why = x_.Start({"xdotool", "xwd", "setxkbmap"}, serverOptions_);
        if (!why.empty()) GTEST_SKIP() << "no X server for the window: " << why;
        windowData_ = temp_.Path() / "window-data";
        std::filesystem::create_directories(windowData_);
        log_ = temp_.Path() / "window.log";
        output_ = temp_.Path() / "window-output.txt";
        std::vector<std::string> args = {std::string(MORVELA_BINARY_DIR) + "/app/main/morvela", "--window", "--size",
                                         std::to_string(width) + "x" + std::to_string(height), "--data-dir",
                                         windowData_.string(), "--backend", Url(""), "--content", Url("/content"),
                                         "--log", log_.string()};
        if (!script.empty()) {
            const auto file = temp_.Path() / "window.script";
            std::FILE* f = std::fopen(file.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs(script.c_str(), f);
            std::fclose(f);
            args.insert(args.end(), {"--script", file.string()});
        }
        // Made before the start, so its changes can be watched from the first line.
        std::fclose(std::fopen(output_.c_str(), "w"));
        ASSERT_TRUE(app_.Start(args, {"DISPLAY=" + x_.display(), "HOME=" + temp_.Path().string()}, output_));
        // --sync waits for the window to be mapped.
        auto found = Shell("DISPLAY=" + x_.display() + " timeout 60 xdotool search --sync --onlyvisible --name '^Morvela$' 2>/dev/null");
        ASSERT_TRUE(found && !found->empty()) << "no window appeared; log:\n" << LogText();
        window_ = found->substr(0, found->find('\n'));
        // A Turkish keyboard, as in the store; and the keyboard's focus on the window, which a
        // window manager would give it.
        ASSERT_TRUE(Shell("setxkbmap -display " + x_.display() + " tr")) << "setxkbmap";
        X("windowfocus --sync " + window_);
    }

    std::string Output() const {
        auto t = Shell("cat '" + output_.string() + "' 2>/dev/null");
        return t ? *t : "";
    }

    // Waits until the script's output holds the text, woken by each write to it; false when
    // the application ended first or went kStuck without a new line.
    bool WaitForOutput(const std::string& text) {
        int watch = ::inotify_init1(IN_CLOEXEC);
        if (watch < 0) return false;
        ::inotify_add_watch(watch, output_.c_str(), IN_MODIFY | IN_CLOSE_WRITE);
        auto until = std::chrono::steady_clock::now() + kStuck;
        bool found = false;
        size_t seen = 0;
        for (std::string now; !(found = (now = Output()).find(text) != std::string::npos) &&
                              std::chrono::steady_clock::now() < until;) {
            if (now.size() != seen) {
                seen = now.size();
                until = std::chrono::steady_clock::now() + kStuck;
            }
            // Woken by a write, or once a second to see whether the application still runs.
            pollfd p{watch, POLLIN, 0};
            if (::poll(&p, 1, 1000) > 0) {
                char events[4096];
                [[maybe_unused]] auto n = ::read(watch, events, sizeof events);
            } else if (!app_.Running()) {
                found = Output().find(text) != std::string::npos;
                break;
            }
        }
        ::close(watch);
        return found;
    }

    std::string LogText() const {
        auto t = Shell("cat '" + log_.string() + "' 2>/dev/null");
        return t ? *t : "";
    }

    // Waits until the window shows exactly the picture, reading it as it changes.
    void ExpectWindowShows(const Picture& expected, const std::string& what) {
        std::optional<Picture> last;
        auto until = std::chrono::steady_clock::now() + kStuck;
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

    std::vector<std::string> serverOptions_;  // Xvfb's, beyond the usual
    VirtualDisplay x_;
    Child app_;
    std::filesystem::path windowData_, log_, output_;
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

// With shared memory (as on a desktop) and without it (a display on another machine), each
// way the pixels go to the X server.
struct PixelWay {
    const char* name;
    std::vector<std::string> serverOptions;
    const char* logged;
};
void PrintTo(const PixelWay& way, std::ostream* out) { *out << way.name; }
class WindowPixelWayTest : public WindowTest, public ::testing::WithParamInterface<PixelWay> {};

TEST_P(WindowPixelWayTest, ResizedToPortraitTheScreenIsLaidOutAgainAsPortrait) {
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

    serverOptions_ = GetParam().serverOptions;
    OpenWindow();
    if (IsSkipped() || HasFatalFailure()) return;
    ExpectWindowShows(landscape, std::string("landscape-") + GetParam().name);
    EXPECT_NE(LogText().find(GetParam().logged), std::string::npos) << LogText();
    X("windowsize " + window_ + " " + std::to_string(kPortraitWidth) + " " + std::to_string(kPortraitHeight));
    ExpectWindowShows(portrait, std::string("portrait-") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowPixelWayTest,
    ::testing::Values(PixelWay{"SharedMemory", {}, "window: the pixels go to the X server through shared memory"},
                      PixelWay{"NoSharedMemory", {"-extension", "MIT-SHM"},
                               "window: the pixels go through SDL's window surface (x11)"}),
    [](const ::testing::TestParamInfo<PixelWay>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The road's way into the designer at the screen size it plays at: Turkish, the demo
// login, the newest project's first room and its first design.
constexpr int kRoadWidth = 1920, kRoadHeight = 1080;

const std::string kToTheHomeScreen = R"(wait-until-visible LanguagePanel/Language_TR 30
click LanguagePanel/Language_TR
click LanguagePanel/ContinueButton
wait-until-visible LoginPanel/LoginScreen/LoginButton 30
type LoginPanel/LoginScreen/UserNameInput satis@morvela.test
type LoginPanel/LoginScreen/PasswordInput Satis-Demo-2024
click LoginPanel/LoginScreen/LoginButton
wait-until-hidden LoginPanel/LoginScreen 30
wait-until-visible RepoCanvas/MvlHomePanel/OpenProposalButton 30
# As the road: the customer-detail request that follows the current user is let finish.
wait 0.5
step home: signed in
)";

const std::string kToTheDesigner = kToTheHomeScreen + R"(click RepoCanvas/MvlHomePanel/ProjectsButton
wait-until-visible RepoCanvas/ProjectsPanel/ProjectListPanel/Content/ProjectCard 30
click RepoCanvas/ProjectsPanel/ProjectListPanel/Content/ProjectCard/OpenProject
wait-until-visible RepoCanvas/RoomsPanel/RoomListPanel/Content/RoomCard 30
click RepoCanvas/RoomsPanel/RoomListPanel/Content/RoomCard/OpenRoom
wait-until-visible RepoCanvas/DesignPanel/DesignListPanel/Content/DesignCard 30
click RepoCanvas/DesignPanel/DesignListPanel/Content/DesignCard/OpenDesign
wait-until-visible InGameUI/BottomPanel 30
wait-until-design-loaded 30
step designer: the first design open
)";

// The coffee table from the catalog side panel, as the road furnishes: its category card,
// its product card, the download, a tap on the floor.
const std::string kTablePlaced = R"(click InGameUI/RightPanelButtons/ObjectButton
wait-until-visible InGameUI/RightPanel/ObjectsPanel/Content/ObjectCategoryCard(Clone) 30
press-card InGameUI/RightPanel/ObjectsPanel/Content MASA
press-card InGameUI/RightPanel/ObjectsPanel/Content "Orta Sehpa"
wait-until-visible InGameUI/InstantiatePanel 30
press 800 450
expect-placed SHP-001 30
)";

// "pos X,Y,Z | rot A,B,C" of the first design-products line after the marker (the room
// holds one product), in thousandths of scene units and degrees.
struct Pose {
    double x = 0, z = 0, yaw = 0;
    bool found = false;
};
Pose PoseAfter(const std::string& output, const std::string& marker) {
    Pose p;
    size_t at = output.find(marker);
    if (at == std::string::npos) return p;
    at = output.find(" | pos ", at);
    if (at == std::string::npos) return p;
    long x = 0, y = 0, z = 0, rx = 0, ry = 0, rz = 0;
    if (std::sscanf(output.c_str() + at, " | pos %ld,%ld,%ld | rot %ld,%ld,%ld", &x, &y, &z, &rx, &ry, &rz) != 6)
        return p;
    p = {x / 1000.0, z / 1000.0, ry / 1000.0, true};
    return p;
}

class WindowDesignerTest : public WindowTest {
protected:
    // The script headless in this process first, at the window's size: where its controls
    // and products are when the window shows the same state.
    bool RunHeadless(const std::string& script, int width, int height) {
        scenes::RegisterScriptCommands();
        StartApp();
        platform::ApplyWindowSize(width, height);
        std::ostringstream printed;
        platform::Engine& engine = Engine();
        platform::ScriptRunner runner(engine, [&engine] { testsupport::StepFrame(engine); }, printed);
        const bool ok = runner.RunText(script, "headless.script");
        EXPECT_TRUE(ok) << runner.error() << "\n" << printed.str();
        return ok;
    }
    std::pair<int, int> ToX(platform::Vector2 p) const {
        return {static_cast<int>(p.x), kRoadHeight - 1 - static_cast<int>(p.y)};
    }
    // Runs the xdotool command, then waits until the window shows a picture other than the
    // one before it: the application took the event and drew what followed from it.
    void AndWaitForANewPicture(const std::string& command, Picture& shown) {
        X(command);
        auto until = std::chrono::steady_clock::now() + kStuck;
        while (std::chrono::steady_clock::now() < until && app_.Running()) {
            auto now = ReadWindow(x_.display(), window_);
            if (now && Differing(*now, shown) != 0) {
                shown = std::move(*now);
                return;
            }
        }
        FAIL() << "the window did not change after xdotool " << command << "; log:\n" << LogText();
    }
    // Moves the held pointer in steps, reading the window back after each, as a hand moves
    // while watching the screen; the number of steps after which the window showed
    // something new (the first move only starts a gesture, and moves the application takes
    // in one frame count once).
    int MoveInSteps(std::pair<int, int> from, int dx, int dy, int steps, Picture& shown) {
        int changed = 0;
        for (int step = 1; step <= steps && app_.Running(); ++step) {
            X(MoveTo({from.first + dx * step, from.second + dy * step}));
            auto now = ReadWindow(x_.display(), window_);
            if (now && Differing(*now, shown) != 0) {
                ++changed;
                shown = std::move(*now);
            }
        }
        return changed;
    }
    std::string MoveTo(std::pair<int, int> at) const {
        return "mousemove --window " + window_ + " " + std::to_string(at.first) + " " + std::to_string(at.second);
    }
};

TEST_F(WindowDesignerTest, AProductIsDraggedWithTheMouseAndTwistedWithShiftAndTheRightButton) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "no X server for the window: Xvfb is not installed (tools/setup.sh)";
    if (kInstrumented)
        GTEST_SKIP() << "the sanitizers' build draws a window's frame too slowly for a drag to span frames; the "
                        "ordinary build runs this test";
    OpenWindow(kRoadWidth, kRoadHeight,
               kToTheDesigner + kTablePlaced + R"(print-screen-point product:SHP-001
design-products scene
step ready: the table is dragged and twisted, then the back key pressed
wait-until-visible InGameUI/ApplicationExitPanel 600
step moved
design-products scene
click InGameUI/ApplicationExitPanel/NoButton
quit
)");
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(WaitForOutput("== ready")) << Output() << "\nlog:\n" << LogText();
    const Pose before = PoseAfter(Output(), "");
    ASSERT_TRUE(before.found) << Output();
    // Where the window shows the table.
    const std::string output = Output();
    const size_t at = output.find("product:SHP-001 at ");
    ASSERT_NE(at, std::string::npos) << output;
    float tx = 0, ty = 0;
    ASSERT_EQ(std::sscanf(output.c_str() + at, "product:SHP-001 at %f %f", &tx, &ty), 2) << output;
    const auto grab = ToX({tx, ty});
    auto first = ReadWindow(x_.display(), window_);
    ASSERT_TRUE(first);
    Picture shown = std::move(*first);

    // A click selects the table (its tint shows); the left button then drags it 200 pixels
    // to the right, into the room.
    AndWaitForANewPicture(MoveTo(grab) + " click 1", shown);
    if (HasFatalFailure()) return;
    X(MoveTo(grab) + " mousedown 1");
    EXPECT_GT(MoveInSteps(grab, 10, 0, 20, shown), 2) << "the table followed the pointer";
    X("mouseup 1");
    // Shift and the right button: the pointer 80 pixels to the right turns two fingers
    // about the press point by 40 degrees.
    const std::pair<int, int> about{grab.first + 200, grab.second + 60};
    X("keydown shift " + MoveTo(about) + " mousedown 3");
    EXPECT_GT(MoveInSteps(about, 5, 0, 16, shown), 2) << "the table turned with the pointer";
    X("mouseup 3 keyup shift");
    X("key Escape");
    ASSERT_TRUE(WaitForOutput("== moved")) << Output() << "\nlog:\n" << LogText();
    ASSERT_EQ(app_.WaitForExit(kStuckSeconds), 0) << Output() << "\nlog:\n" << LogText();
    const Pose after = PoseAfter(Output(), "== moved");
    ASSERT_TRUE(after.found) << Output();
    const double moved = std::hypot(after.x - before.x, after.z - before.z);
    double turned = std::fmod(std::abs(after.yaw - before.yaw), 360.0);
    if (turned > 180) turned = 360 - turned;
    EXPECT_GT(moved, 1.0) << "scene units; before " << before.x << "," << before.z << " after " << after.x << ","
                          << after.z << "\n" << Output();
    // 80 pixels at half a degree each.
    EXPECT_NEAR(turned, 40.0, 3.0) << "degrees; before " << before.yaw << " after " << after.yaw;
}

}  // namespace

namespace {

// Closing the window as its close button does, through the window manager's close
// request, goes the application's own way out: the exit question, whose answers do what
// they do when it comes from the back key. What the window shows is read from the lines the
// script prints as the application reaches each state.
TEST_F(WindowDesignerTest, ClosingTheWindowInTheDesignerAsksFirstAndNoKeepsItOpenAndYesQuits) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "no X server for the window: Xvfb is not installed (tools/setup.sh)";
    // Where the question's buttons are.
    ASSERT_TRUE(RunHeadless(kToTheDesigner, kWidth, kHeight));
    ASSERT_TRUE(Ui().Key("Escape").ok);
    ASSERT_TRUE(Ui().WaitUntilVisible("InGameUI/ApplicationExitPanel/NoButton", 5).ok);
    const auto no = CentreOf("InGameUI/ApplicationExitPanel/NoButton");
    const auto yes = CentreOf("InGameUI/ApplicationExitPanel/YesButton");
    StopApp();

    OpenWindow(kWidth, kHeight, kToTheDesigner + R"(step ready: the window is asked to close
wait-until-visible InGameUI/ApplicationExitPanel 600
print InGameUI/ApplicationExitPanel/ExitText
step asked: the person answers No
wait-until-hidden InGameUI/ApplicationExitPanel 600
expect-visible InGameUI/BottomPanel
step kept: the window is asked to close again
wait-until-visible InGameUI/ApplicationExitPanel 600
step asked again: the person answers Yes
wait-until-hidden InGameUI/BottomPanel 600
step not quit
)");
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(WaitForOutput("== ready")) << Output() << "\nlog:\n" << LogText();
    ASSERT_EQ(testsupport::SendCloseRequest(x_.display(), window_), "");
    ASSERT_TRUE(WaitForOutput("== asked:")) << Output() << "\nlog:\n" << LogText();
    EXPECT_NE(Output().find("InGameUI/ApplicationExitPanel/ExitText: visible, text 'Uygulamadan çıkmak istiyor musunuz?'"),
              std::string::npos)
        << Output();
    // Answered at once, within the frames the close waits for its question to show.
    Click(no);
    ASSERT_TRUE(WaitForOutput("== kept")) << Output() << "\nlog:\n" << LogText();
    ASSERT_TRUE(app_.Running());
    ASSERT_EQ(testsupport::SendCloseRequest(x_.display(), window_), "");
    ASSERT_TRUE(WaitForOutput("== asked again")) << Output() << "\nlog:\n" << LogText();
    Click(yes);
    EXPECT_EQ(app_.WaitForExit(kStuckSeconds), 0) << Output() << "\nlog:\n" << LogText();
    EXPECT_NE(Output().find("the application quit before the script ended"), std::string::npos) << Output();
    EXPECT_EQ(Output().find("== not quit"), std::string::npos) << Output();
}

TEST_F(WindowDesignerTest, ClosingTheWindowAtTheHomeScreenAsksAndASecondCloseQuitsCleanly) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "no X server for the window: Xvfb is not installed (tools/setup.sh)";
    OpenWindow(kWidth, kHeight, kToTheHomeScreen + R"(step ready: the window is asked to close
wait-until-visible LoginPanel/ApplicationExitPanel 600
print LoginPanel/ApplicationExitPanel/Question
step asked: the window is asked to close again
wait-until-hidden RepoCanvas/MvlHomePanel 600
step not quit
)");
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(WaitForOutput("== ready")) << Output() << "\nlog:\n" << LogText();
    ASSERT_EQ(testsupport::SendCloseRequest(x_.display(), window_), "");
    ASSERT_TRUE(WaitForOutput("== asked")) << Output() << "\nlog:\n" << LogText();
    EXPECT_NE(Output().find("LoginPanel/ApplicationExitPanel/Question: visible, text 'Uygulamadan çıkmak istiyor musunuz?'"),
              std::string::npos)
        << Output();
    ASSERT_EQ(testsupport::SendCloseRequest(x_.display(), window_), "");
    EXPECT_EQ(app_.WaitForExit(kStuckSeconds), 0) << Output() << "\nlog:\n" << LogText();
    EXPECT_NE(Output().find("the application quit before the script ended"), std::string::npos) << Output();
    EXPECT_EQ(Output().find("== not quit"), std::string::npos) << Output();
    EXPECT_EQ(LogText().find("error:"), std::string::npos) << LogText();
}

}  // namespace
