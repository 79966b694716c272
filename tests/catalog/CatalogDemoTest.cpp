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
#include "catalog/CatalogActivationSystem.h"
#include "catalog/MorvelaTreeNode.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "products/ObjectProperties.h"
#include "projects/SceneProperties.h"
#include "projects/Repository.h"
#include "tests/support/CatalogFixture.h"

using platform::GameObject;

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
    EXPECT_EQ(Store().MorvelaTextureLibraryTree->Count(), 3u);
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

// The demo's standard catalog downloaded from the package dialog: its cards come back at
// the next start named in the stored language, the scene card beside the built-in one.
TEST_F(CatalogDemoTest, TheDemoCardPackageIsNamedInTheStoredLanguage) {
    struct Case {
        const char* language;
        const char* category;
        const char* subCategory;
        const char* product;
    } cases[] = {{"TR", "Salon", "Oturma Grubu", "Üçlü Koltuk"}, {"EN", "Living room", "Seating", "Three-seat sofa"}};
    platform::RegisterUiDriverCommands();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        auto& settings = platform::StoredSettings::Instance();
        settings.SetString("Dil", c.language);
        // No catalog chosen yet, so the standard choice is open.
        settings.SetInt("katalogAktiveEdildiMi", 0);
        settings.Save();
        StartStore();
        OpenDesignScene();
        auto click = [&](const std::string& path) {
            ASSERT_TRUE(WaitFor([&] { return platform::UiDriver::Resolve(path) &&
                                             platform::UiDriver::Resolve(path)->activeInHierarchy(); }))
                << path;
            auto r = Ui().Click(path);
            ASSERT_TRUE(r.ok) << path << ": " << r.message;
            Step(2);
        };
        click("InGameUI/RightPanelButtons/ObjectButton");
        click("InGameUI/RightPanel/CatalogPackagesButton");
        click("InGameUI/TurnOffControlsPanel/FirstStartPanel/StandardCatalogButton");
        CatalogActivationSystem* first = CatalogActivationSystem::Find();
        click("InGameUI/TurnOffControlsPanel/AreYouSureToDownloadPanel/YesButton");
        // The screen starts again and lays the downloaded cards out.
        ASSERT_TRUE(WaitFor([&] {
            CatalogActivationSystem* p = CatalogActivationSystem::Find();
            return p && p != first && p->KatalogDownloadIsFinished;
        }));
        Step(2);
        CatalogActivationSystem* panel = CatalogActivationSystem::Find();
        auto card = [](GameObject* content, const char* name) -> GameObject* {
            platform::Transform* t = content ? content->transform()->Find(name) : nullptr;
            return t ? t->gameObject() : nullptr;
        };
        auto caption = [](GameObject* g) { return g->transform()->Find("Text")->gameObject()->GetComponent<platform::Text>()->text; };
        GameObject* category = card(panel->objectContentGO.get(), "Salon");
        GameObject* sub = card(panel->objectContentGO.get(), "Oturma Grubu");
        GameObject* sofa = card(panel->objectContentGO.get(), "KLT-001");
        ASSERT_TRUE(category && sub && sofa);
        EXPECT_EQ(caption(category), c.category);
        EXPECT_EQ(caption(sub), c.subCategory);
        EXPECT_EQ(sofa->GetComponent<ObjectProperties>()->objeninIsmi, std::optional<std::string>(c.product));
        GameObject* scene = card(panel->sceneContentGO.get(), "HazirSalonKarti");
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->GetComponent<SceneProperties>()->sahneninIsmi, "Hazır Salon");
    }
}
