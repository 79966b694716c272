// The build's layers, checked on the sources: a file may include headers of its own layer
// and of the layers below it, never of one above (cmake/Libraries.cmake links them so).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The layer of a repository path, lowest first; none for what sits outside the layers
// (tests, benchmarks), which may include anything.
std::optional<int> LayerOf(const std::string& path) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    auto under = [&](const char* folder) { return path.rfind(folder, 0) == 0; };
    if (under("platform/")) return 0;
    if (under("backend/")) return 1;
    // Must come before the loop: "app/" also matches these paths and would put them in layer 2.
    if (under("app/main/")) return 4;
    // These folders share one layer, so they may include each other in both directions.
    for (const char* f : {"app/", "catalog/", "room/", "products/", "surfaces/", "editor/", "projects/", "sales/"})
        if (under(f)) return 2;
    if (under("scenes/")) return 3;
    if (under("tools/")) return 4;
    return std::nullopt;
}

// "file:line: includes header" for an include of a higher layer's header, else empty.
std::string Violation(const std::string& file, int line, const std::string& header) {
    // The header is taken as written between the quotes. One without a known folder in front has
    // no layer and is let through.
    auto from = LayerOf(file);
    auto to = LayerOf(header);
    // An equal layer is allowed. A backend file (1) including "app/LoginScript.h" (2) is reported;
    // the other way round is fine.
    if (!from || !to || *to <= *from) return {};
    return file + ":" + std::to_string(line) + ": includes " + header;
}

std::vector<std::string> ViolationsIn(const fs::path& root, const fs::path& file) {
    std::vector<std::string> found;
    // Static, so it is compiled once for all files. Headers in angle brackets are not looked at.
    // The backslash before the last quote is needed: a bracket directly followed by a quote would
    // end the raw string early.
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::ifstream in(file);
    std::string text;
    // Forward slashes on every platform, as the prefixes in LayerOf expect.
    const std::string relative = fs::relative(file, root).generic_string();
    for (int n = 1; std::getline(in, text); ++n) {
        std::smatch m;
        if (std::regex_search(text, m, include)) {
            std::string v = Violation(relative, n, m[1].str());
            if (!v.empty()) found.push_back(v);
        }
    }
    return found;
}

// Tests the rule on made-up pairs, without reading files, so a mistake in LayerOf shows up even
// while the sources keep to the layers.
TEST(LayerCheckTest, LayersOrderTheFolders) {
    struct Case {
        const char* file;
        const char* header;
        bool allowed;
    };
    const Case cases[] = {
        {"platform/web/WebRequest.cpp", "platform/core/Log.h", true},
        {"platform/web/WebRequest.cpp", "backend/ZAV_URL.h", false},
        {"backend/ZAV_URL.cpp", "backend/AppConfiguration.h", true},
        {"backend/ZAV_URL.cpp", "app/LoginScript.h", false},
        {"backend/records/RoomObjectRecords.cpp", "products/ObjectProperties.h", false},
        {"projects/DesignSave.cpp", "products/ObjectProperties.h", true},
        {"products/ObjectProperties.cpp", "projects/Repository.h", true},  // subsystems meet both ways
        {"app/LoginScript.cpp", "scenes/SceneRegistry.h", false},
        {"editor/GUIScript.cpp", "app/main/anything.h", false},
        {"scenes/DesignScene.cpp", "editor/GUIScript.h", true},
        {"app/main/morvela.cpp", "scenes/SceneRegistry.h", true},
        {"tools/devserver/Api.cpp", "backend/records/ProjectRecords.h", true},
        {"tests/app/LoginTest.cpp", "scenes/LoginScene.h", true},
        {"sales/offer/OfferSystem.cpp", "tests/support/AppFixture.h", true},  // outside the layers
    };
    for (const Case& c : cases)
        EXPECT_EQ(Violation(c.file, 1, c.header).empty(), c.allowed) << c.file << " including " << c.header;
}

TEST(LayerCheckTest, NoSourceIncludesAHigherLayer) {
    const fs::path root = MORVELA_SOURCE_DIR;
    std::vector<std::string> found;
    int files = 0;
    for (const char* folder : {"platform", "backend", "app", "catalog", "room", "products", "surfaces", "editor",
                               "projects", "sales", "scenes", "tools"}) {
        // A folder that does not exist throws here and so fails the test.
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            ++files;
            auto v = ViolationsIn(root, entry.path());
            found.insert(found.end(), v.begin(), v.end());
        }
    }
    // Without this a wrong root with few or no sources would pass, as nothing could be found in
    // it.
    EXPECT_GT(files, 100) << "the source folders were not found under " << root;
    // Joined into one text, so that a failure names every offending line at once.
    std::string all;
    for (const auto& v : found) all += v + "\n";
    EXPECT_TRUE(found.empty()) << all;
}

}  // namespace
