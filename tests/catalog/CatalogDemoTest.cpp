#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/ScriptRunner.h"
#include "platform/render/ImageCodec.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/UiDriver.h"
#include "platform/web/WebRequest.h"
#include "catalog/MorvelaTreeNode.h"
#include "projects/Repository.h"
#include "tests/support/CatalogFixture.h"

namespace {

// The demo's content as the build makes it, served as the main job serves it.
class CatalogDemoTest : public testsupport::CatalogFixture {
protected:
    void Configure(devserver::DevServerOptions& options) override {
        options.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
};

}  // namespace

// The demo's catalog part in the designer, with the store's catalog read first.
TEST_F(CatalogDemoTest, TheDesignScreenShowsTheDemoCatalogWithItsPreviews) {
    // The language the demo's first part chose on the language screen.
    platform::StoredSettings::Instance().SetString("Dil", "TR");
    platform::StoredSettings::Instance().Save();
    StartStore();
    EXPECT_EQ(Store().MorvelaObjectLibraryTree->Count(), 3u);
    EXPECT_EQ(Store().MorvelaTextureLibraryTree->Count(), 2u);
    EXPECT_EQ(Store().MorvelaOtherObjectLibraryTree->Count(), 1u);

    platform::RegisterUiDriverCommands();
    std::ifstream file(std::string(MORVELA_SOURCE_DIR) + "/tools/demo/catalog.script");
    ASSERT_TRUE(file);
    std::stringstream script;
    OpenDesignScene();
    script << file.rdbuf();
    std::filesystem::path out = DataDir() / "run-output";
    ASSERT_EQ(setenv("OUT", out.c_str(), 1), 0);
    std::ostringstream printed;
    platform::ScriptRunner runner(Engine(), [this] { Step(); }, printed);
    const bool ran = runner.RunText(script.str(), "catalog.script");
    unsetenv("OUT");
    ASSERT_TRUE(ran) << runner.error() << printed.str();
    EXPECT_NE(printed.str().find("ObjectCategoryCard(Clone)/Text: visible, text 'OTURMA'"), std::string::npos)
        << printed.str();

    auto bytes = platform::DataFolder::ReadBytes(out / "catalog.png");
    ASSERT_TRUE(bytes.has_value());
    auto picture = platform::image::Decode(*bytes);
    ASSERT_TRUE(picture.has_value());
    // The three category cards' previews (red, green and blue bands) in the side panel.
    int red = 0, green = 0, blue = 0;
    for (int y = 0; y < picture->height; ++y)
        for (int x = 1480; x < 1920; ++x) {
            const auto& p = picture->pixels[static_cast<size_t>(y) * static_cast<size_t>(picture->width) + x];
            red += p.r > 150 && p.g < 100 && p.b < 100;
            green += p.g > 150 && p.r < 170 && p.b < 110;
            blue += p.b > 150 && p.r < 100 && p.g < 150;
        }
    EXPECT_GT(red, 3000);
    EXPECT_GT(green, 3000);
    EXPECT_GT(blue, 3000);
    // Each preview was asked for once and is kept on the device.
    for (const char* id : {"oturma", "masa", "depolama"})
        EXPECT_TRUE(platform::DataFolder::FileExists(DataDir() / "onizleme" / id)) << id;
}
