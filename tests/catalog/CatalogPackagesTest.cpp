/*
 * Drives the catalog choice screen against a content server that serves the package lists and
 * archives written in SetUp. Each test seeds the stored settings, opens the design scene through
 * OpenDesign, then calls the panel's click handlers and reads back its texts, flags and stored
 * settings. Answers arrive over later frames, so checks come after WaitFor or Step. A finished
 * download replaces the panel object, and panel_ must be taken again through WaitForReload before
 * further use. The stored katalogAktiveEdildiMi value links one screen to the next: 1 for the
 * standard catalog, 2 for a numbered one, 0 for none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "catalog/CatalogActivationSystem.h"
#include "catalog/CategoryCards.h"
#include "editor/GUIScript.h"
#include "platform/ui/UiDriver.h"
#include "platform/core/Transform.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/web/WebRequest.h"
#include "projects/Repository.h"
#include "scenes/DesignScene.h"
#include "tests/support/CatalogFixture.h"

using catalog::PackageEntry;
using platform::GameObject;

TEST(CatalogPackageListTest, EntriesAreNameVersionAndSize) {
    // Blanks around a number are accepted: "b-2- 20 " still gives the size 20 and "c- 3-5" the
    // version 3.
    auto list = catalog::ParsePackageList("a-1-10,b-2- 20 ,c- 3-5");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->name, "a");
    EXPECT_EQ(list[1]->version, 2);
    EXPECT_EQ(list[1]->sizeMb, 20);
    EXPECT_EQ(list[2]->version, 3);
    EXPECT_TRUE(catalog::ParsePackageList("").empty());
    // A bad entry keeps its place in the result as an empty optional, so at(0) exists and has no
    // value. The dash is always the separator, which is why "b-1--1" is an entry with an empty
    // field and not one with the size -1.
    for (const char* bad : {"a", "a-1", "a-x-1", "a-1-1.5", "a--1", "-0-2", " -0-2", "b-1--1", "b--1-1"})
        EXPECT_FALSE(catalog::ParsePackageList(bad).at(0).has_value()) << bad;
    // Stricter than the numbers inside a list: "12 " is refused here although " 20 " passes there.
    // The number becomes a folder of the requested path, as in 1001/katalog.txt, so slashes and
    // dots must not get through.
    struct Case {
        const char* text;
        bool number;
    } numbers[] = {{"1001", true}, {"0", true}, {"", false}, {"10a1", false}, {"../1", false}, {"12 ", false},
                   {"1/2", false}, {"-1", false}};
    for (const auto& c : numbers) EXPECT_EQ(catalog::IsCatalogNumber(c.text), c.number) << c.text;
}

namespace {

class CatalogPackagesTest : public testsupport::CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        WriteCatalog("standartpaketler/version.txt", "1");
        // The tree holds a single category, which gives exactly one ObjectCategoryCard(Clone)
        // beside the cards that come out of a package.
        WriteCatalog("standartpaketler/nesneler.txt", R"([{"ID": "OTURMA", "Type": "category"}])");
        WriteCatalog("standartpaketler/dokular.txt", "[]");
        WriteCatalog("standartpaketler/diger.txt", "[]");
        const auto demo = std::filesystem::path(MORVELA_BINARY_DIR) / "content/pre/Quarlin/furnitureapp_2018";
        for (const char* p : {"standartpaketler/standart_kartlar.mpk", "1001/katalog_kartlar.mpk"}) {
            auto bytes = platform::DataFolder::ReadBytes(demo / p);
            // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a
            // half-written catalog.
            ASSERT_TRUE(bytes) << p;
            // Built from the iterator pair so that zero bytes inside the archive survive; a plain
            // character pointer would end the string at the first one.
            WriteCatalog(p, std::string(bytes->begin(), bytes->end()));
        }
        // The declared sizes differ, 2 here and 3 for the numbered catalog, so the size question
        // tells which list was read.
        WriteCatalog("standartpaketler/standart.txt", "standart_kartlar-1-2");
        WriteCatalog("1001/katalog.txt", "katalog_kartlar-1-3");
    }
    // An empty optional removes the key, which is not the same as storing 0: without the key the
    // start picks the standard catalog itself, with 0 it leaves the choice open. Everything is
    // saved before StartStore because the start reads the settings afresh.
    void OpenDesign(std::optional<int> active) {
        auto& settings = platform::StoredSettings::Instance();
        if (active) settings.SetInt("katalogAktiveEdildiMi", *active);
        else settings.DeleteKey("katalogAktiveEdildiMi");
        settings.SetString("Dil", language_);
        settings.Save();
        StartStore();
        OpenDesignScene();
        panel_ = CatalogActivationSystem::Find();
        ASSERT_TRUE(panel_);
    }
    // An empty reference counts as hidden, so a check that something is not shown also passes when
    // the object does not exist.
    static bool Shown(const platform::Ref<GameObject>& g) { return g && g->activeSelf(); }
    // The side panel's objects, textures and scenes tabs.
    std::array<platform::Button*, 3> Tabs() {
        // Two tabs come from the script's own references, the scenes tab is looked up by name and
        // may be null. Callers test the pointers before they use them.
        auto* gui = panel_->GetComponent<GUIScript>();
        platform::Transform* scenes = gui->CatalogButtons->transform()->Find("ScenesButton");
        return {gui->ObjectsCatButton.get(), gui->TextureCatButton.get(),
                scenes ? scenes->gameObject()->GetComponent<platform::Button>() : nullptr};
    }
    bool WaitShown(const platform::Ref<GameObject>& g) { return WaitFor([&] { return Shown(g); }); }
    // Matches the whole name, so cloned cards need their "(Clone)" ending. Objects already marked
    // for destruction can still hang under the content and would spoil the counts.
    std::vector<GameObject*> ObjectCards(const std::string& name) {
        std::vector<GameObject*> out;
        GameObject* content = panel_->objectContentGO.get();
        for (int i = 0; i < content->transform()->childCount(); ++i) {
            GameObject* g = content->transform()->GetChild(i)->gameObject();
            if (g->name() == name && !g->IsDestroyRequested()) out.push_back(g);
        }
        return out;
    }
    // Waits until Find returns a panel other than the one held in panel_. It also works when the
    // change has already happened, as panel_ still holds the earlier address. On a timeout panel_
    // is taken again all the same and may be null, so callers assert the result first.
    bool WaitForReload() {
        CatalogActivationSystem* old = panel_;
        bool ok = WaitFor([&] { return CatalogActivationSystem::Find() && CatalogActivationSystem::Find() != old; });
        Step(3);
        panel_ = CatalogActivationSystem::Find();
        return ok;
    }

    // OpenDesign stores this as "Dil", so a test has to change it before that call.
    std::string language_ = "TR";
    // Borrowed from the scene; it goes stale when a download reloads the screen.
    CatalogActivationSystem* panel_ = nullptr;
};

}  // namespace

TEST_F(CatalogPackagesTest, TheStandardCatalogIsAskedSizedDownloadedAndRestored) {
    OpenDesign(0);
    // A list whose first package is missing: the size question, then a server error.
    WriteCatalog("standartpaketler/standart.txt", "yok-1-10,standart_kartlar-1-20,c-1-5");
    panel_->OpenFirstPanel();
    EXPECT_TRUE(Shown(panel_->firstStartPanel));
    panel_->StandartModeClick();
    ASSERT_TRUE(WaitShown(panel_->AreYouSureToDownloadPanel));
    EXPECT_FALSE(Shown(panel_->firstStartPanel));
    // The sum of the third fields, 10 + 20 + 5. The missing package counts too, because the
    // question is worked out from the list before any package is fetched.
    EXPECT_EQ(panel_->downloadSizeText->text, "35 MB");
    EXPECT_EQ(panel_->updateinfotext->text, "Katalog İndirilecek. Emin Misiniz ?");
    panel_->DownloadIzin(1);
    ASSERT_TRUE(WaitShown(panel_->SunucuHatasiText));
    // A failed download leads back to the choice with the stored value still 0, so the second
    // attempt below can start from the same panel.
    EXPECT_TRUE(Shown(panel_->firstStartPanel));
    EXPECT_FALSE(Shown(panel_->progressPanel));
    EXPECT_EQ(platform::StoredSettings::Instance().GetInt("katalogAktiveEdildiMi"), 0);

    WriteCatalog("standartpaketler/standart.txt", "standart_kartlar-1-2");
    // An entry under the product's code marks it as cached. It is set before the reload so that
    // the new screen finds it when it colours the card's name.
    platform::StoredSettings::Instance().SetString("KLT-001", "cached");
    panel_->StandartModeClick();
    // The text still says "35 MB" from the first attempt, so waiting for the new size proves that
    // the new list has been read.
    ASSERT_TRUE(WaitFor([&] { return panel_->downloadSizeText->text == "2 MB"; }));
    panel_->DownloadIzin(1);
    EXPECT_FALSE(panel_->update);
    ASSERT_TRUE(WaitForReload());
    auto& settings = platform::StoredSettings::Instance();
    EXPECT_EQ(settings.GetInt("katalogAktiveEdildiMi"), 1);
    EXPECT_EQ(settings.GetString("katalogNumaram"), "Standart Katalog");
    // The list is kept word for word; a later start restores the catalog's packages from it.
    EXPECT_EQ(settings.GetString("wwwTextLocal"), "standart_kartlar-1-2");

    // The new screen lays the downloaded cards out again from the package cache; the
    // untagged object stays out, a cached card's name is orange.
    ASSERT_TRUE(WaitFor([&] { return panel_->KatalogDownloadIsFinished; }));
    auto cards = ObjectCards("KLT-001");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(ObjectCards("SHP-001").size(), 1u);
    EXPECT_TRUE(ObjectCards("Notlar").empty());
    EXPECT_EQ(cards[0]->transform()->Find("Text")->gameObject()->GetComponent<platform::Text>()->color,
              catalog::kCachedColour.ToColor());
    EXPECT_EQ(panel_->katalogIsmiText->text, "Standart Katalog");
    // Nothing is left over the room once the cards are in; the objects list is open.
    EXPECT_FALSE(Shown(panel_->FirstLoadingPanel));
    EXPECT_TRUE(Tabs()[0] && Tabs()[0]->interactable);
    EXPECT_TRUE(Shown(panel_->ObjectsPanel));
    // The tree's category cards stay beside them.
    EXPECT_EQ(ObjectCards("ObjectCategoryCard(Clone)").size(), 1u);

    // With the standard catalog active its choice does nothing.
    TakeContentRequests();
    // The request log was emptied just before, so whatever it holds afterwards comes from this
    // click. There is no event to wait for when nothing should happen, hence the fixed number of
    // frames.
    panel_->StandartModeClick();
    Step(5);
    EXPECT_TRUE(TakeContentRequests().empty());
}

TEST_F(CatalogPackagesTest, ACatalogNumberIsDigitsAndAFailureIsNotAWrongNumber) {
    OpenDesign(0);
    panel_->OpenFirstPanel();
    panel_->CatalogModeClick();
    EXPECT_TRUE(Shown(panel_->catalogEntryPanel));
    EXPECT_FALSE(Shown(panel_->firstStartPanel));
    // Both messages are switched off first, so one left from an earlier number cannot satisfy a
    // check. The frames before the wait let a request begin; otherwise the active count could be 0
    // at once and the wait would end too early. The frames after it let the panel act on the
    // answer.
    auto enter = [&](const std::string& number) {
        panel_->checkInternetText->SetActive(false);
        panel_->chectCatalogText->SetActive(false);
        panel_->catalogNumberInput->SetText(number);
        panel_->CatalogNumberInputClick();
        Step(2);
        WaitFor([] { return platform::WebRequests::ActiveCount() == 0; });
        Step(2);
    };
    // Not a number: refused before anything is asked.
    TakeContentRequests();
    // The path leads to a folder that does exist, so the empty request log shows that the input
    // was turned down on the device and not by the server.
    enter("../standartpaketler");
    EXPECT_TRUE(TakeContentRequests().empty());
    EXPECT_TRUE(Shown(panel_->chectCatalogText));
    EXPECT_FALSE(panel_->catalogNumberIsTrue);

    // The right number: the size question.
    enter("1001");
    EXPECT_TRUE(panel_->catalogNumberIsTrue);
    EXPECT_TRUE(Shown(panel_->AreYouSureToDownloadPanel));
    EXPECT_EQ(panel_->downloadSizeText->text, "3 MB");
    // The number is stored as soon as its list has been accepted, before the download is agreed
    // to.
    EXPECT_EQ(platform::StoredSettings::Instance().GetString("katalogNumaram"), "1001");
    // 0 declines the question and brings the choice panel back.
    panel_->DownloadIzin(0);
    EXPECT_TRUE(Shown(panel_->firstStartPanel));

    // A number the server does not know; the earlier result does not stand for it.
    enter("9999");
    EXPECT_FALSE(panel_->catalogNumberIsTrue);
    EXPECT_TRUE(Shown(panel_->chectCatalogText));
    // Still the list of 1001: an unknown number does not overwrite the last accepted one.
    EXPECT_EQ(platform::StoredSettings::Instance().GetString("wwwTextLocalCatalog"), "katalog_kartlar-1-3");

    // The server failing is said as such.
    Server().ScriptFault("/content/pre/Quarlin/furnitureapp_2018/1001/katalog.txt", {.status = 503, .body = "busy"});
    enter("1001");
    EXPECT_FALSE(panel_->catalogNumberIsTrue);
    EXPECT_TRUE(Shown(panel_->checkInternetText));
    EXPECT_FALSE(Shown(panel_->chectCatalogText));
    // The pending list keeps its raw entries and is untouched by the failed request.
    EXPECT_EQ(panel_->toDownloadFiles, (std::vector<std::string>{"katalog_kartlar-1-3"}));
    Server().ClearFaults();

    // An entry holding "404" marks the number wrong.
    WriteCatalog("1002/katalog.txt", "a-1-7,404 Not Found");
    // The first entry is well formed and the server answers normally, so the refusal has to come
    // from looking at the later entry as well.
    enter("1002");
    EXPECT_FALSE(panel_->catalogNumberIsTrue);
    EXPECT_TRUE(Shown(panel_->chectCatalogText));

    // Downloaded: the numbered catalog is the active one. The package trickles in, so
    // its progress shows on the way.
    enter("1001");
    // Throttled only after the number's list has arrived, so the slow part is the package itself.
    Server().SetContentThrottle(3000);
    panel_->DownloadIzin(1);
    ASSERT_TRUE(WaitFor([&] {
        float v = panel_->percentageSlider->value();
        return v > 0 && v < 100;
    }));
    EXPECT_TRUE(Shown(panel_->progressPanel));
    EXPECT_EQ(panel_->totalPackageText->text, "1");
    EXPECT_EQ(panel_->currentPackageText->text, "1");
    // Text and slider are read with no frame between them, otherwise progress could move on and
    // they would differ. The percent sign stands in front and the value is rounded: 41.6 would
    // read "%42".
    const std::string shown = panel_->percentageText->text;
    EXPECT_EQ(shown, "%" + std::to_string(std::lround(panel_->percentageSlider->value()))) << shown;
    // Full speed again, so that the rest of the package does not hold up the reload.
    Server().SetContentThrottle(0);
    ASSERT_TRUE(WaitForReload());
    EXPECT_EQ(platform::StoredSettings::Instance().GetInt("katalogAktiveEdildiMi"), 2);
    EXPECT_EQ(platform::StoredSettings::Instance().GetString("katalogNumaram"), "1001");
    ASSERT_TRUE(WaitFor([&] { return panel_->KatalogDownloadIsFinished; }));
    EXPECT_EQ(ObjectCards("KTP-001").size(), 1u);
}

TEST_F(CatalogPackagesTest, TheQuestionFollowsTheLanguage) {
    struct Case {
        const char* language;
        // Only EN has its own wording among these cases; DE ends with the Turkish sentence.
        const char* question;
    } cases[] = {{"EN", "Catalog will be downloaded. Are You Sure?"}, {"DE", "Katalog İndirilecek. Emin Misiniz ?"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        language_ = c.language;
        OpenDesign(0);
        // Both languages begin with the same sentence, so for EN the check proves that the text
        // was replaced.
        panel_->updateinfotext->text = "Katalog İndirilecek. Emin Misiniz ?";
        panel_->StandartModeClick();
        ASSERT_TRUE(WaitShown(panel_->AreYouSureToDownloadPanel));
        EXPECT_EQ(panel_->updateinfotext->text, c.question);
    }
}

TEST_F(CatalogPackagesTest, AFirstStartChoosesTheStandardCatalogWithNothingToRestore) {
    // No stored choice and no stored package list: the start settles on the standard catalog and
    // has nothing to fetch for it.
    OpenDesign(std::nullopt);
    EXPECT_EQ(platform::StoredSettings::Instance().GetInt("katalogAktiveEdildiMi"), 1);
    EXPECT_FALSE(Shown(panel_->FirstLoadingPanel));
    TakeContentRequests();
    panel_->StandartModeClick();  // the standard catalog counts as chosen
    Step(3);
    EXPECT_TRUE(TakeContentRequests().empty());
}

TEST_F(CatalogPackagesTest, ARestoredNumberedCatalogLeavesTheScreenUsableAndItsChoiceOpen) {
    {
        // Stored before the start; the start reads the settings afresh.
        auto& settings = platform::StoredSettings::Instance();
        // Not saved here, as OpenDesign saves the same settings object before it starts the store.
        settings.SetString("wwwTextLocalCatalog", "katalog_kartlar-1-3");
        settings.SetString("katalogNumaram", "1001");
    }
    // The package comes slowly, so the restore is seen under way.
    devserver::Fault slow;
    slow.delayMs = 300;
    // Only the first request is delayed; a repeated one would be answered at normal speed.
    slow.times = 1;
    Server().ScriptFault("/content/pre/Quarlin/furnitureapp_2018/1001/katalog_kartlar.mpk", slow);
    OpenDesign(2);
    const auto tabs = Tabs();
    for (auto* b : tabs) ASSERT_TRUE(b);
    // Latched during the wait, because the loading state is gone by the time
    // KatalogDownloadIsFinished turns true. It needs one frame in which the loading panel is up
    // and all three tabs are off together.
    bool offWhileLoading = false;
    ASSERT_TRUE(WaitFor([&] {
        if (Shown(panel_->FirstLoadingPanel) &&
            std::none_of(tabs.begin(), tabs.end(), [](platform::Button* b) { return b->interactable; }))
            offWhileLoading = true;
        return panel_->KatalogDownloadIsFinished;
    }));
    EXPECT_TRUE(offWhileLoading);
    EXPECT_FALSE(Shown(panel_->FirstLoadingPanel));
    for (auto* b : tabs) EXPECT_TRUE(b->interactable);
    EXPECT_EQ(platform::StoredSettings::Instance().GetInt("katalogAktiveEdildiMi"), 2);

    // Another number can be chosen while a numbered catalog is active.
    panel_->OpenFirstPanel();
    // Pressed through the interface and not by calling CatalogModeClick, so the button's
    // connection to the handler is covered too.
    auto pressed = Ui().Click("InGameUI/TurnOffControlsPanel/FirstStartPanel/NumberedCatalogButton");
    ASSERT_TRUE(pressed.ok) << pressed.message;
    EXPECT_TRUE(Shown(panel_->catalogEntryPanel));
    EXPECT_FALSE(Shown(panel_->firstStartPanel));
    EXPECT_FALSE(panel_->selectionModeIsStandartParam);
}

TEST_F(CatalogPackagesTest, PackageSubCategoryCardsOpenTheirLevelAndCountWhatIsTheirs) {
    // With this list stored and the choice at 1, the start restores the package without a click.
    platform::StoredSettings::Instance().SetString("wwwTextLocal", "standart_kartlar-1-2");
    OpenDesign(1);
    ASSERT_TRUE(WaitFor([&] { return panel_->KatalogDownloadIsFinished; }));
    // Gives null for several cards as well as for none, so the assertion below also catches a card
    // laid out twice.
    auto one = [&](const char* name) -> GameObject* {
        auto cards = ObjectCards(name);
        return cards.size() == 1 ? cards[0] : nullptr;
    };
    GameObject* salon = one("Salon");
    GameObject* seating = one("Oturma Grubu");
    GameObject* sofa = one("KLT-001");
    GameObject* table = one("SHP-001");
    ASSERT_TRUE(salon && seating && sofa && table);
    // One category, one sub-category and two items, matching the four cards found above.
    EXPECT_EQ(panel_->categoryItemsObject.size(), 1u);
    EXPECT_EQ(panel_->subCategoryItemsObject.size(), 1u);
    EXPECT_EQ(panel_->contentItemsObject.size(), 2u);
    // The package's records came through: the card knows its place in the package's tree.
    auto* sub = seating->GetComponent<SubCategoryProperties>();
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->hangiKategoriyeAit, std::optional<std::string>("Salon"));
    EXPECT_FALSE(sub->altKategorisiVarMi);
    ASSERT_TRUE(seating->GetComponent<SubCategoryHierarchy>());
    EXPECT_EQ(seating->GetComponent<SubCategoryHierarchy>()->Order, 1);

    // Returns a reference, which the explicit return type is needed for: the last step of the test
    // writes through it.
    auto text = [](GameObject* card, const char* child) -> std::string& {
        return card->transform()->Find(child)->gameObject()->GetComponent<platform::Text>()->text;
    };
    auto open = [&](GameObject* card) {
        auto r = Ui().ClickObject(card->transform()->Find("Texture")->gameObject());
        ASSERT_TRUE(r.ok) << r.message;
        Step(2);
    };
    auto caption = [] {
        GameObject* g = GameObject::Find("ObjectNavigationText");
        return g ? g->GetComponent<platform::Text>()->text : std::string("(none)");
    };
    auto ui = Ui().Click("InGameUI/RightPanelButtons/ObjectButton");
    ASSERT_TRUE(ui.ok) << ui.message;
    Step(2);
    // The list's scroll window switches its first rows on as the panel opens.
    panel_->AlignAllCatalogCards();

    // The expected switch of each card after one step. A null caption means that the caption is
    // not checked.
    struct Level {
        const char* step;
        bool salonOn, seatingOn, sofaOn, tableOn;
        const char* caption;
    };
    // The category level first; the category opens its sub-category, the sub-category
    // its own items only.
    const Level start{"laid out", true, false, false, false, nullptr};
    const Level subs{"category opened", false, true, false, false, "Salon"};
    const Level items{"sub-category opened", false, false, true, false, "Oturma Grubu"};
    auto check = [&](const Level& l) {
        SCOPED_TRACE(l.step);
        EXPECT_EQ(salon->activeSelf(), l.salonOn);
        EXPECT_EQ(seating->activeSelf(), l.seatingOn);
        EXPECT_EQ(sofa->activeSelf(), l.sofaOn);
        EXPECT_EQ(table->activeSelf(), l.tableOn);
        if (l.caption) {
            EXPECT_EQ(caption(), l.caption);
        }
    };
    check(start);
    // Each card counts what is its own once: the category its sub-category, the
    // sub-category its one item.
    EXPECT_EQ(text(salon, "txtNumberOfItem"), "1");
    EXPECT_EQ(text(salon, "lblNumberOfItem"), "Kategori");
    // A press on a card's picture area opens its level: sub-categories for the category,
    // items for the sub-category.
    open(salon);
    EXPECT_EQ(caption(), "Salon");
    EXPECT_EQ(text(seating, "txtNumberOfItem"), "1");
    EXPECT_EQ(text(seating, "lblNumberOfItem"), "Ürün");
    open(seating);
    EXPECT_EQ(caption(), "Oturma Grubu");
    // What each opening switches, within its frame (the list's scroll window switches its
    // first rows on again at later frames).
    auto allOn = [&] {
        // Everything is switched on first, so the start state that follows is the work of
        // AlignAllCatalogCards and not left over from before.
        for (GameObject* g : {salon, seating, sofa, table}) g->SetActive(true);
        panel_->AlignAllCatalogCards();
    };
    allOn();
    check(start);
    // Called directly and checked without a Step, so the scroll window has no frame in which to
    // change the rows. SHP-001 stays off at every level, as it does not belong to this
    // sub-category.
    salon->GetComponent<ObjectSubCategoryScript>()->OpenSubCategories();
    check(subs);
    seating->GetComponent<ObjectSubCategoryScript>()->OpenTextureItems();
    check(items);
    // A card counts only once.
    allOn();
    // The text is emptied by hand; a second count in the next frames would fill it again.
    text(salon, "txtNumberOfItem") = "";
    Step(2);
    EXPECT_EQ(text(salon, "txtNumberOfItem"), "");
}
