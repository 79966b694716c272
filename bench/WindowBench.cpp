// The furnished demo room as the road leaves it for its edit.png picture, drawn and shown in
// a desktop window on a virtual X server (Xvfb), against the same frame's capture without a
// window and against writing a colour and a depth once for each fragment that frame shades.
// The room is furnished by the road's own scripts, in this process, against the devserver
// with the demo seed and content and the local SMTP server the road mails through. The
// window rows are skipped, with the reason, where no X server can start.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backend/AppConfiguration.h"
#include "platform/core/Engine.h"
#include "platform/core/ScriptRunner.h"
#include "platform/culture/Culture.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/SoftwareRasterizer.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Resources.h"
#include "platform/storage/StoredSettings.h"
#include "platform/window/Window.h"
#include "app/PackageTypes.h"
#include "sales/MailRecords.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/DevServerFixture.h"
#include "tests/support/EngineStepping.h"
#include "tests/support/SmtpServerFixture.h"
#include "tests/support/VirtualDisplay.h"
#include "tools/devserver/DevServer.h"

namespace {

constexpr int kThreads = 4;

using testsupport::VirtualDisplay;

// The road's parts (tools/demo/road.txt) up to the furnishing, which stops at its edit.png
// capture.
std::string RoadToTheEditView() {
    const std::filesystem::path demo = std::filesystem::path(MORVELA_SOURCE_DIR) / "tools/demo";
    std::ifstream road(demo / "road.txt");
    std::stringstream script;
    for (std::string name; std::getline(road, name);) {
        if (name.empty() || name[0] == '#') continue;
        std::ifstream part(demo / (name + ".script"));
        for (std::string line; std::getline(part, line);) {
            if (line == "quit") continue;
            script << line << "\n";
            if (name == "furnish" && line.find("$OUT/edit.png") != std::string::npos) return script.str();
        }
    }
    return "";
}

struct Room {
    testsupport::TempDir temp;
    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<testsupport::LocalSmtpServer> smtp;
    std::unique_ptr<platform::Engine> engine;
    std::string error;  // why the room is not there
    VirtualDisplay x;
    std::string displayError;  // why no window can open
    std::unique_ptr<platform::Window> window;

    Room() {
        const std::filesystem::path data = temp.Path() / "data";
        std::filesystem::create_directories(data);
        platform::DataFolder::SetPath(data);
        platform::StoredSettings::ConfigureInstance(data);
        app::RegisterPackageComponentTypes();
        devserver::DevServerOptions o;
        o.seedFile = std::filesystem::path(MORVELA_SOURCE_DIR) / "tools/devserver/demo-seed.json";
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
        o.captureRequests = false;
        server = std::make_unique<devserver::DevServer>(o);
        server->Start();
        smtp = std::make_unique<testsupport::LocalSmtpServer>();
        app::AppConfiguration config = app::AppConfiguration::Defaults();
        config.ApplyOption("--backend", server->BaseUrl(), &error);
        config.ApplyOption("--content", server->BaseUrl() + "/content", &error);
        config.smtp.host = "127.0.0.1";
        config.smtp.port = smtp->Port();
        config.smtp.enableSSL = true;
        config.smtp.user = smtp->Settings().user;
        config.smtp.caFile = testsupport::ThrowawayCertificate().cert.string();
        app::AppConfiguration::Install(config);
        platform::Resources::SetFolder(std::filesystem::path(MORVELA_BINARY_DIR) / "app/main/resources");
        platform::Culture::SetCurrent("tr-TR");

        engine = std::make_unique<platform::Engine>();
        platform::CredentialStore::ReplaceInstance(std::make_shared<platform::CredentialStore>(data / "smtp.txt"));
        platform::CredentialStore::Instance().Set(SMTPServer::PasswordKey, smtp->Settings().password);
        scenes::RegisterScenes(engine->Scenes());
        scenes::RegisterScriptCommands();
        engine->Scenes().LoadScene(scenes::kLanguageScreen);
        testsupport::StepFrame(*engine);
        const std::string script = RoadToTheEditView();
        if (script.empty()) {
            error = "the road's scripts were not found";
            return;
        }
        setenv("OUT", (temp.Path() / "run-output").c_str(), 1);
        std::ostringstream printed;
        platform::Engine& e = *engine;
        platform::ScriptRunner runner(e, [&e] { testsupport::StepFrame(e); }, printed);
        if (!runner.RunText(script, "road.script")) error = "the road did not reach its edit view: " + runner.error();
        displayError = x.Start();
        if (displayError.empty()) setenv("DISPLAY", x.display().c_str(), 1);
    }
    ~Room() {
        window.reset();
        engine.reset();
        platform::CredentialStore::ReplaceInstance(nullptr);
        platform::StoredSettings::ReplaceInstance(nullptr);
    }

    // The screen at that size, headless, its layout settled.
    void ScreenAt(int width, int height) {
        window.reset();
        platform::ApplyWindowSize(width, height);
        for (int i = 0; i < 3; ++i) testsupport::StepFrame(*engine);
    }
    // A window of that drawable size showing the room; empty, else why not.
    std::string WindowAt(int width, int height) {
        if (!displayError.empty()) return "no X server for the window: " + displayError;
        if (!window || window->drawableWidth() != width || window->drawableHeight() != height) {
            window.reset();
            platform::Window::Options o;
            o.width = width;
            o.height = height;
            std::string why;
            window = platform::Window::Open(o, &why);
            if (!window) return "no window: " + why;
        }
        if (window->drawableWidth() != width || window->drawableHeight() != height)
            return "the window's drawable is " + std::to_string(window->drawableWidth()) + "x" +
                   std::to_string(window->drawableHeight());
        platform::ApplyWindowSize(width, height);
        for (int i = 0; i < 3; ++i) {
            window->PumpEvents(0);
            testsupport::StepFrame(*engine);
        }
        return "";
    }
};

Room& TheRoom() {
    static Room room;
    return room;
}

int Width(const benchmark::State& s) { return static_cast<int>(s.range(0)); }
int Height(const benchmark::State& s) { return static_cast<int>(s.range(1)); }

// The frame a window shows: every camera and the interface drawn at the window's size, the
// picture uploaded and presented.
void BM_EditViewWindowFrame(benchmark::State& state) {
    Room& room = TheRoom();
    if (!room.error.empty()) return state.SkipWithError(room.error.c_str());
    const std::string why = room.WindowAt(Width(state), Height(state));
    if (!why.empty()) return state.SkipWithError(why.c_str());
    platform::detail::SetRenderThreads(kThreads);
    for (auto _ : state) room.window->Present();
    platform::detail::SetRenderThreads(0);
    state.counters["fragments"] = static_cast<double>(platform::detail::LastRenderStats().fragments);
}

// Showing alone: the same frame's picture, drawn once, copied into the window and shown.
void BM_EditViewWindowShowOnly(benchmark::State& state) {
    Room& room = TheRoom();
    if (!room.error.empty()) return state.SkipWithError(room.error.c_str());
    const std::string why = room.WindowAt(Width(state), Height(state));
    if (!why.empty()) return state.SkipWithError(why.c_str());
    auto picture = platform::ScreenCapture::RenderScreen();
    for (auto _ : state) room.window->Show(*picture);
}

// The same frame's capture, without a window.
void BM_EditViewCapture(benchmark::State& state) {
    Room& room = TheRoom();
    if (!room.error.empty()) return state.SkipWithError(room.error.c_str());
    room.ScreenAt(Width(state), Height(state));
    platform::detail::SetRenderThreads(kThreads);
    for (auto _ : state) benchmark::DoNotOptimize(platform::ScreenCapture::RenderScreen());
    platform::detail::SetRenderThreads(0);
    state.counters["fragments"] = static_cast<double>(platform::detail::LastRenderStats().fragments);
}

// The goal's ratio, frame by frame: the machine's speed drifts within seconds, more than the
// goal's tenth, so the window's frames and the captures take turns, two of each, and the
// second of each pair is timed (the first settles what the other kind left: the server's copy
// of the last window frame runs on while the next frame is drawn). The iteration's time is
// the window frame's.
void BM_EditViewWindowFrameAgainstCapture(benchmark::State& state) {
    Room& room = TheRoom();
    if (!room.error.empty()) return state.SkipWithError(room.error.c_str());
    const std::string why = room.WindowAt(Width(state), Height(state));
    if (!why.empty()) return state.SkipWithError(why.c_str());
    platform::detail::SetRenderThreads(kThreads);
    using Clock = std::chrono::steady_clock;
    double frames = 0, captures = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::ScreenCapture::RenderScreen());
        auto start = Clock::now();
        benchmark::DoNotOptimize(platform::ScreenCapture::RenderScreen());
        const double capture = std::chrono::duration<double>(Clock::now() - start).count();
        room.window->Present();
        start = Clock::now();
        room.window->Present();
        const double frame = std::chrono::duration<double>(Clock::now() - start).count();
        captures += capture;
        frames += frame;
        state.SetIterationTime(frame);
    }
    platform::detail::SetRenderThreads(0);
    state.counters["capture_ms"] = captures * 1000 / static_cast<double>(state.iterations());
    state.counters["frame_over_capture"] = captures > 0 ? frames / captures : 0;
}

// Reference: a colour and a depth written once for every fragment that frame shades, into
// buffers of the frame's size, and nothing else.
void BM_EditViewColourAndDepthWriteFloor(benchmark::State& state) {
    Room& room = TheRoom();
    if (!room.error.empty()) return state.SkipWithError(room.error.c_str());
    room.ScreenAt(Width(state), Height(state));
    platform::ScreenCapture::RenderScreen();
    const int64_t fragments = platform::detail::LastRenderStats().fragments;
    const size_t pixels = static_cast<size_t>(Width(state)) * static_cast<size_t>(Height(state));
    std::vector<platform::Color32> colour(pixels);
    std::vector<float> depth(pixels);
    uint8_t pass = 0;
    for (auto _ : state) {
        const platform::Color32 c(pass, 100, 50, 255);
        const float z = static_cast<float>(pass) / 256.f;
        ++pass;
        for (int64_t done = 0; done < fragments;) {
            const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(pixels), fragments - done));
            for (size_t i = 0; i < n; ++i) {
                colour[i] = c;
                depth[i] = z;
            }
            done += static_cast<int64_t>(n);
        }
        benchmark::DoNotOptimize(colour.data());
        benchmark::DoNotOptimize(depth.data());
        benchmark::ClobberMemory();
    }
    state.counters["fragments"] = static_cast<double>(fragments);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1280, 800})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_EditViewWindowFrame)->Apply(Sizes);
BENCHMARK(BM_EditViewWindowShowOnly)->Apply(Sizes);
BENCHMARK(BM_EditViewWindowFrameAgainstCapture)
    ->Args({1280, 800})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_EditViewCapture)->Apply(Sizes);
BENCHMARK(BM_EditViewColourAndDepthWriteFloor)->Apply(Sizes);

}  // namespace
