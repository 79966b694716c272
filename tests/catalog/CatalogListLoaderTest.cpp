#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "backend/records/RoomRecords.h"
#include "catalog/CatalogActivationSystem.h"
#include "catalog/CategoryCards.h"
#include "editor/GUIScript.h"
#include "platform/core/Transform.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/web/WebRequest.h"
#include "projects/Repository.h"
#include "room/AppBuilder.h"
#include "room/Appartment.h"
#include "tests/support/CatalogFixture.h"

using platform::GameObject;

namespace {

const std::string kLists = "/content/pre/Quarlin/furnitureapp_2018/standartpaketler/";
const std::string kObjects = "InGameUI/RightPanel/ObjectsPanel/";
const std::string kTextures = "InGameUI/RightPanel/TexturesPanel/";

devserver::Fault Down(int times) {
    devserver::Fault f;
    f.status = 503;
    f.body = "busy";
    f.times = times;
    return f;
}

devserver::Fault Answer(std::string body, int delayMs = 0) {
    devserver::Fault f;
    f.status = 200;
    f.body = std::move(body);
    f.delayMs = delayMs;
    f.times = 1;
    return f;
}

// The demo's content as the build makes it, served as the main job serves it.
class CatalogListLoaderTest : public testsupport::CatalogFixture {
protected:
    void Configure(devserver::DevServerOptions& options) override {
        options.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    // The next case of a table starts from a fresh device, server and scene.
    void Afresh() {
        TearDown();
        SetUp();
    }
    void SetUp() override {
        CatalogFixture::SetUp();
        platform::StoredSettings::Instance().SetString("Dil", "TR");
        platform::StoredSettings::Instance().Save();
    }
    CatalogActivationSystem* Open() {
        OpenDesignScene();
        return CatalogActivationSystem::Find();
    }
    void Click(const std::string& path) {
        auto r = Ui().Click(path);
        ASSERT_TRUE(r.ok) << path << ": " << r.message;
        Step(2);
    }
    void Press(GameObject* card) {
        ASSERT_TRUE(card);
        auto r = Ui().ClickObject(card->transform()->Find("Texture")->gameObject());
        ASSERT_TRUE(r.ok) << r.message;
        Step(2);
    }
    static std::vector<GameObject*> Cards(const std::string& list) {
        std::vector<GameObject*> out;
        GameObject* content = platform::UiDriver::Resolve(list + "Content");
        for (int i = 0; content && i < content->transform()->childCount(); ++i) {
            GameObject* g = content->transform()->GetChild(i)->gameObject();
            if (!g->IsDestroyRequested()) out.push_back(g);
        }
        return out;
    }
    static std::vector<std::string> Names(const std::string& list) {
        std::vector<std::string> out;
        for (GameObject* g : Cards(list))
            if (platform::Transform* t = g->transform()->Find("Text")) out.push_back(t->gameObject()->GetComponent<platform::Text>()->text);
        return out;
    }
    static bool Missing(const char* kind) {
        const auto& m = Repository::Find()->State().CatalogListsNotLoaded;
        return std::find(m.begin(), m.end(), kind) != m.end();
    }
    int ListRequests(const std::string& file) {
        int n = 0;
        for (const auto& r : Server().Requests()) n += r.path == kLists + file;
        return n;
    }
    // The panel's fetch of the list has been answered and read.
    bool WaitForPanelFetch(const std::string& file, int before) {
        return WaitFor([&] { return ListRequests(file) > before && platform::WebRequests::ActiveCount() == 0; }) &&
               (Step(3), true);
    }
};

}  // namespace

// The salesperson logged in while the content server was away: the design screen gets the
// lists itself and they are browsed as usual, in the side panel's own order.
TEST_F(CatalogListLoaderTest, ListsTheLoginCouldNotGetComeWithTheDesignScreenAndAreBrowsedAsUsual) {
    Server().ScriptFault(kLists + "nesneler.txt", Down(1));
    Server().ScriptFault(kLists + "dokular.txt", Down(1));
    StartStore();
    ASSERT_EQ(Store().MorvelaObjectLibraryTree->Count(), 0u);
    ASSERT_EQ(Store().MorvelaTextureLibraryTree->Count(), 0u);
    EXPECT_TRUE(Missing("Object") && Missing("Texture") && !Missing("OtherObject"));

    CatalogActivationSystem* panel = Open();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(WaitFor([&] {
        return Cards(kObjects).size() == 3 && Cards(kTextures).size() == 3 && Store().CatalogListsNotLoaded.empty();
    }));
    ASSERT_TRUE(WaitFor([&] { return panel->KatalogDownloadIsFinished; }));
    // The accessories came at login and are not asked again.
    EXPECT_EQ(ListRequests("diger.txt"), 1);

    Click("InGameUI/RightPanelButtons/ObjectButton");
    EXPECT_EQ(Names(kObjects), (std::vector<std::string>{"OTURMA", "MASA", "DEPOLAMA"}));
    for (GameObject* card : Cards(kObjects)) EXPECT_TRUE(card->activeSelf());
    // A category card opens its level from the shared tree.
    Press(Cards(kObjects)[0]);
    EXPECT_EQ(Names(kObjects), (std::vector<std::string>{"KOLTUK"}));

    // Texture cards open their level too; the items come by their codes' length, then
    // the codes (the login's order would be by name: Ceviz, Parke Ceviz, Parke Meşe).
    Click("InGameUI/CatalogButtons/TextureCatButton");
    ASSERT_TRUE(platform::UiDriver::Resolve(kTextures + "Content")->activeInHierarchy());
    EXPECT_EQ(Names(kTextures), (std::vector<std::string>{"KUMAS", "AHSAP", "BOYA"}));
    Press(Cards(kTextures)[1]);
    EXPECT_EQ(Names(kTextures), (std::vector<std::string>{"Ceviz", "Parke Meşe", "Parke Ceviz"}));

    // Kept on the device, as the login keeps its lists; the store knows them now.
    auto& settings = platform::StoredSettings::Instance();
    for (const char* file : {"nesneler.txt", "dokular.txt"})
        EXPECT_TRUE(platform::DataFolder::FileExists(DataDir() / file)) << file;
    EXPECT_EQ(settings.GetInt("ObjectCatalogDownloaded"), 1);
    EXPECT_EQ(settings.GetInt("TextureCatalogDownloaded"), 1);
    EXPECT_TRUE(Store().CatalogListsNotLoaded.empty());

    // The next design screen asks nothing and shows each category once.
    const int objects = ListRequests("nesneler.txt"), textures = ListRequests("dokular.txt");
    Open();
    Step(5);
    EXPECT_EQ(ListRequests("nesneler.txt"), objects);
    EXPECT_EQ(ListRequests("dokular.txt"), textures);
    EXPECT_EQ(Store().MorvelaObjectLibraryTree->Count(), 3u);
    EXPECT_EQ(Names(kObjects), (std::vector<std::string>{"OTURMA", "MASA", "DEPOLAMA"}));
}

// A fetch that fails again, or a list that does not read, changes nothing and is not kept;
// the next design screen tries again.
TEST_F(CatalogListLoaderTest, AListThatFailsAgainOrDoesNotReadChangesNothingAndIsTriedAtTheNextScreen) {
    struct Case {
        const char* name;
        devserver::Fault second;
    };
    const Case cases[] = {{"the server fails again", Down(1)},
                          {"the reply is not a list", Answer("<html>Bakımdayız</html>")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) Afresh();
        // The device holds no list from an earlier case.
        std::filesystem::remove(DataDir() / "nesneler.txt");
        platform::StoredSettings::Instance().SetInt("ObjectCatalogDownloaded", 0);
        platform::StoredSettings::Instance().Save();
        Server().ScriptFault(kLists + "nesneler.txt", Down(1));
        StartStore();
        Server().ScriptFault(kLists + "nesneler.txt", c.second);
        const int before = ListRequests("nesneler.txt");
        CatalogActivationSystem* panel = Open();
        ASSERT_TRUE(WaitForPanelFetch("nesneler.txt", before));
        EXPECT_TRUE(Cards(kObjects).empty());
        EXPECT_EQ(Store().MorvelaObjectLibraryTree->Count(), 0u);
        EXPECT_FALSE(panel->KatalogDownloadIsFinished);
        EXPECT_FALSE(platform::DataFolder::FileExists(DataDir() / "nesneler.txt"));
        EXPECT_NE(platform::StoredSettings::Instance().GetInt("ObjectCatalogDownloaded"), 1);
        EXPECT_TRUE(Missing("Object"));
        // Nothing is left over the screen, and the lists that came stay.
        EXPECT_FALSE(panel->FirstLoadingPanel->activeSelf());
        EXPECT_EQ(Cards(kTextures).size(), 3u);

        // The server is back: the next design screen gets the list.
        Server().ClearFaults();
        Open();
        ASSERT_TRUE(WaitFor([&] { return Cards(kObjects).size() == 3; }));
        EXPECT_FALSE(Missing("Object"));
    }
}

// Entries whose parent is missing are left out, whatever their kind; an item's card
// template joins the orphans.
TEST_F(CatalogListLoaderTest, EntriesWithoutTheirParentAreLeftOut) {
    Server().ScriptFault(kLists + "diger.txt", Down(1));
    StartStore();
    const std::size_t orphans = Store().MorvelaLibraryTreeOrphan.size();
    Server().ScriptFault(kLists + "diger.txt", Answer(R"([
        {"ID": "DUVAR", "Type": "category"},
        {"ID": "YOK-ALT", "Type": "subcategory", "parent": "YOK"},
        {"ID": "TBL-009", "Type": "item", "parent": "YOK-ALT"},
        {"ID": "TBL-001", "Type": "item", "parent": "DUVAR"},
        {"ID": "TBL-002", "Type": "item", "parent": "BASKA"}])"));
    const int before = ListRequests("diger.txt");
    Open();
    ASSERT_TRUE(WaitForPanelFetch("diger.txt", before));
    ASSERT_TRUE(WaitFor([&] { return Store().MorvelaOtherObjectLibraryTree->Count() == 1; }));
    const MorvelaTreeNode& wall = *Store().MorvelaOtherObjectLibraryTree->Children().front().second;
    ASSERT_EQ(wall.Count(), 1u);
    EXPECT_EQ(wall.Children().front().second->ID, std::optional<std::string>("TBL-001"));
    EXPECT_EQ(Store().MorvelaLibraryTreeOrphan.size(), orphans + 2);
    EXPECT_EQ(Names("InGameUI/RightPanel/OtherObjectsPanel/"), (std::vector<std::string>{"DUVAR"}));
}

// Cards that arrive while the list is on screen are switched off below its 15 rows, as
// scrolling would have them; the first rows stay on.
TEST_F(CatalogListLoaderTest, CardsThatArriveBelowTheWindowAreSwitchedOff) {
    Server().ScriptFault(kLists + "nesneler.txt", Down(1));
    StartStore();
    std::string list = "[";
    for (int i = 0; i < 20; ++i)
        list += std::string(i ? "," : "") + R"({"ID": "K)" + std::to_string(100 + i) + R"(", "Type": "category"})";
    list += "]";
    // The screen's own fetch fails too; the list is then fetched while it is on screen.
    Server().ScriptFault(kLists + "nesneler.txt", Down(1));
    int before = ListRequests("nesneler.txt");
    CatalogActivationSystem* panel = Open();
    ASSERT_TRUE(WaitForPanelFetch("nesneler.txt", before));
    Click("InGameUI/RightPanelButtons/ObjectButton");
    ASSERT_TRUE(Cards(kObjects).empty());
    Server().ScriptFault(kLists + "nesneler.txt", Answer(list));
    before = ListRequests("nesneler.txt");
    panel->StartRoutine(panel->DownloadObjectCatalog(CatalogBase() + "standartpaketler/nesneler.txt",
                                                     (DataDir() / "nesneler.txt").string()));
    ASSERT_TRUE(WaitForPanelFetch("nesneler.txt", before));
    ASSERT_TRUE(WaitFor([&] { return Cards(kObjects).size() == 20; }));
    Step(10);
    const auto cards = Cards(kObjects);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(cards[i]->activeSelf(), i < 15) << i;
}

namespace {

// The restore of a downloaded catalog as the design screen starts, with its package slow
// to come so the screen is seen while it works.
class CatalogRestoreTest : public CatalogListLoaderTest {
protected:
    std::array<platform::Button*, 3> Tabs() {
        auto* gui = GameObject::Find("SCRIPTS")->GetComponent<GUIScript>();
        platform::Transform* scenes = gui->CatalogButtons->transform()->Find("ScenesButton");
        return {gui->ObjectsCatButton.get(), gui->TextureCatButton.get(),
                scenes ? scenes->gameObject()->GetComponent<platform::Button>() : nullptr};
    }
};

}  // namespace

TEST_F(CatalogRestoreTest, TheTabsAreOffWhileARestoreRunsAndTheRoomTakesTheLoadingPanelAway) {
    struct Case {
        const char* name;
        int choice;
        const char* package;
        bool objectsShownAfter;
    };
    const Case cases[] = {{"standard", 1, "standartpaketler/standart_kartlar.mpk", true},
                          {"numbered", 2, "1001/katalog_kartlar.mpk", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) Afresh();
        StartStore();
        auto& settings = platform::StoredSettings::Instance();
        settings.SetInt("katalogAktiveEdildiMi", c.choice);
        settings.SetString("wwwTextLocal", "standart_kartlar-1-2");
        settings.SetString("wwwTextLocalCatalog", "katalog_kartlar-1-3");
        settings.SetString("katalogNumaram", "1001");
        // A saved room of four walls is opened.
        RepositoryState& s = Store();
        s.SelectedRoom = std::make_shared<ZAV::Data::CustomerRoomDTO>();
        s.SelectedRoom->Id = 7;
        std::vector<ZAV::Data::RoomWallDTO> walls(4);
        const std::int32_t corners[4][2] = {{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}};
        for (int i = 0; i < 4; ++i) walls[i].PositionX = corners[i][0], walls[i].PositionZ = corners[i][1];
        s.SelectedRoom->CustomerRoomWalls = walls;
        s.SelectedDesign = std::make_shared<ZAV::Data::RoomDesignDTO>();
        devserver::Fault slow;
        slow.delayMs = 300;
        slow.times = 1;
        Server().ScriptFault("/content/pre/Quarlin/furnitureapp_2018/" + std::string(c.package), slow);

        Engine().Scenes().LoadScene("Non_AR_Morvela");
        Step();
        CatalogActivationSystem* panel = CatalogActivationSystem::Find();
        ASSERT_TRUE(panel);
        const auto tabs = Tabs();
        for (auto* b : tabs) ASSERT_TRUE(b);
        // What the screen shows at each frame while the cards are laid out: the tabs off,
        // and the room, rebuilt meanwhile, takes the loading panel away with it.
        auto* shell = GameObject::Find("InAppartment")->GetComponent<Appartment>();
        bool tabsOff = false, roomTookThePanel = false;
        ASSERT_TRUE(WaitFor([&] {
            if (panel->KatalogDownloadIsFinished) return true;
            if (!tabsOff && std::none_of(tabs.begin(), tabs.end(), [](platform::Button* b) { return b->interactable; })) {
                tabsOff = true;
                // The texture list was the one open (a press takes frames, in which the
                // package may come).
                panel->GetComponent<GUIScript>()->SetRightPanelToTextures();
            }
            if (shell->wallSet() && shell->wallSet()->size() == 4 && !panel->FirstLoadingPanel->activeSelf())
                roomTookThePanel = true;
            return false;
        }));
        EXPECT_TRUE(tabsOff);
        EXPECT_TRUE(roomTookThePanel);
        for (auto* b : tabs) EXPECT_TRUE(b->interactable);
        EXPECT_FALSE(panel->FirstLoadingPanel->activeSelf());
        // The standard restore ends on the products; the numbered one leaves the list open.
        EXPECT_EQ(panel->ObjectsPanel->activeSelf(), c.objectsShownAfter);
        EXPECT_EQ(panel->TexturesPanel->activeSelf(), !c.objectsShownAfter);
        // The scene cards are collected again: each laid-out one, once, though the scene
        // list is hidden now.
        if (c.choice == 1) {
            std::vector<GameObject*> shown;
            for (int i = 0; i < panel->sceneContentGO->transform()->childCount(); ++i)
                if (GameObject* g = panel->sceneContentGO->transform()->GetChild(i)->gameObject();
                    g->tag() == "ContentItemScene")
                    shown.push_back(g);
            std::vector<GameObject*> kept;
            for (const auto& g : panel->sceneItems) kept.push_back(g.get());
            EXPECT_FALSE(shown.empty());
            std::sort(shown.begin(), shown.end());
            std::sort(kept.begin(), kept.end());
            EXPECT_EQ(kept, shown);
        }
        // The tabs are pressed as usual now.
        Click("InGameUI/RightPanelButtons/ObjectButton");
        Click("InGameUI/CatalogButtons/TextureCatButton");
        EXPECT_TRUE(panel->TexturesPanel->activeSelf());
        Click("InGameUI/CatalogButtons/ObjectsCatButton");
        EXPECT_TRUE(panel->ObjectsPanel->activeSelf());
    }
}
