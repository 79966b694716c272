// The catalog side panel of the designer against the devserver's content, driven through
// the UI driver: opening and closing, the sub-panel switches and tab tints, the back step,
// the tree searches, the kiosk's full-screen library, the loading overlay's cancel and
// the update notice.
#include <gtest/gtest.h>

#include "catalog/CatalogActivationSystem.h"
#include "catalog/CategoryCards.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/core/Transform.h"
#include "platform/render/ImageCodec.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "products/ObjectProperties.h"
#include "surfaces/ColorPaletteScript.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/CatalogFixture.h"

using platform::GameObject;

namespace {

// Builds a small catalog of products, accessories and textures, opens the design scene on it and
// works the side panel by clicks and typed searches. The catalog files are written in SetUp, and
// Open then stores the language, starts the store and opens the panel, in that order. Most checks
// read the cards left under a list's Content object, the caption texts and the fields of
// GUIScript. The path prefixes end in a slash so that a control's name can be added directly.
const std::string kObjects = "InGameUI/RightPanel/ObjectsPanel/";
const std::string kOthers = "InGameUI/RightPanel/OtherObjectsPanel/";
const std::string kTextures = "InGameUI/RightPanel/TexturesPanel/";

// The 16 pixels fill the 4 by 4 picture, so the three numbers must change together. The string is
// built from the byte range and not from a C string, which keeps the zero bytes of the PNG.
std::string Png(platform::Color32 c) {
    std::vector<platform::Color32> pixels(16, c);
    auto bytes = platform::image::EncodePng(4, 4, pixels, false);
    return std::string(bytes.begin(), bytes.end());
}

std::string TextOf(GameObject* card, const char* child) {
    platform::Transform* t = card->transform()->Find(child);
    return t ? t->gameObject()->GetComponent<platform::Text>()->text : "<none>";
}

class SidePanelTest : public testsupport::CatalogFixture {
protected:
    // The counts in the tests rest on this content: three top categories, one subcategory with
    // twenty sofas, one table, one accessory and two textures. An entry added here changes the
    // expected search hits below.
    void SetUp() override {
        CatalogFixture::SetUp();
        WriteCatalog("standartpaketler/version.txt", "1");
        // Twenty sofas under OTURMA/KOLTUK, an empty category, a table under MASA.
        std::string objects = R"([{"ID": "OTURMA", "ID_EN": "SEATING", "Type": "category", "PreviewURL": "oturma"},
            {"ID": "BOŞ KOLTUK", "ID_EN": "EMPTY", "Type": "category", "PreviewURL": "oturma"},
            {"ID": "MASA", "ID_EN": "TABLES", "Type": "category", "PreviewURL": "oturma"},
            {"ID": "KOLTUK", "ID_EN": "SOFAS", "Type": "subcategory", "parent": "OTURMA", "PreviewURL": "koltuk"},
            {"ID": "SHP", "Name": "Orta Sehpa", "Name_EN": "Coffee Table", "Type": "item", "parent": "MASA",
             "ObjectURL": "sehpa_01", "Version": 1, "Layer": "0"})";
        // Codes run from K00 to K19 while Order falls from 100 to 81, so the order by that field
        // is the reverse of the order in the file.
        for (int i = 0; i < 20; ++i) {
            char id[16];
            std::snprintf(id, sizeof id, "K%02d", i);
            // The raw strings are closed and reopened around the code, which puts it in ID, both
            // names and ObjectURL. A search for a code can therefore match by the code or by the
            // name.
            objects += std::string(R"(, {"ID": ")") + id + R"(", "Name": "Işıklı Koltuk )" + id +
                       R"(", "Name_EN": "Sofa )" + id + R"(", "Type": "item", "parent": "KOLTUK", "Order": )" +
                       std::to_string(100 - i) + R"(, "ObjectURL": "koltuk_)" + id +
                       R"(", "Version": 3, "Layer": "0", "IncludeToProposal": true, "TextureFilter": true,
                       "TextureFilterActivate": true, "Textures": "A;B", "TextureField0": "govde", "PreviewURL": "k"})";
        }
        objects += "]";
        WriteCatalog("standartpaketler/nesneler.txt", objects);
        WriteCatalog("standartpaketler/diger.txt", R"([{"ID": "DUVAR", "ID_EN": "WALL", "Type": "category"},
            {"ID": "TB", "Name": "Işık Tablosu", "Type": "item", "parent": "DUVAR", "Layer": "resim",
             "ObjectURL": "tablo_01", "Version": 2}])");
        // T1 has every field the texture test reads, while T2 has no English name and no
        // ChardCode.
        WriteCatalog("standartpaketler/dokular.txt", R"([{"ID": "KUMAS", "ID_EN": "FABRIC", "Type": "category"},
            {"ID": "T1", "ID_EN": "T1_EN", "Name": "Işıltı Keten", "Name_EN": "Linen", "ChardCode": "K-1",
             "Type": "textureItem", "parent": "KUMAS", "ObjectURL": "keten", "Version": 4, "Textures": 3},
            {"ID": "T2", "Name": "Işıltı Kadife", "Type": "textureItem", "parent": "KUMAS", "ObjectURL": "kadife",
             "Version": 1, "Textures": 3}])");
        // Pictures are written here for two of the preview names; the sofas' own "k" is not among
        // them.
        WritePreview("oturma", Png({200, 40, 40, 255}));
        WritePreview("koltuk", Png({40, 200, 40, 255}));
    }
    // The kiosk flag is static and outlives the test. It is cleared here and not at the end of the
    // test body, because a failed ASSERT would skip that, and the next test would then open the
    // full-screen library.
    void TearDown() override {
        Assets::ModuleConfiguration::KIOSK_Mod = false;
        CatalogFixture::TearDown();
    }
    // The language has to be stored before the store starts. The last click leaves the panel open,
    // which the tests take as their starting point.
    void Open(const char* language) {
        platform::StoredSettings::Instance().SetString("Dil", language);
        platform::StoredSettings::Instance().Save();
        StartStore();
        OpenDesignScene();
        Click("InGameUI/RightPanelButtons/ObjectButton");
    }
    // Two frames are stepped after the click, so the checks that follow see its result. A failed
    // ASSERT returns from this helper only, and the calling test goes on.
    void Click(const std::string& path) {
        auto r = Ui().Click(path);
        ASSERT_TRUE(r.ok) << path << ": " << r.message;
        Step(2);
    }
    void Search(const std::string& list, const std::string& text) {
        auto r = Ui().Type(list + "SearchField", text);
        ASSERT_TRUE(r.ok) << r.message;
        Click(list + "SearchButton");
    }
    // Cards of a list that was just rebuilt can still hang under Content while their destruction
    // is pending, and counting them would mix the old list with the new. Inactive cards are kept,
    // so the size is the number of cards made and not the number shown. A path that does not
    // resolve gives an empty vector.
    static std::vector<GameObject*> Cards(const std::string& list) {
        std::vector<GameObject*> out;
        GameObject* content = platform::UiDriver::Resolve(list + "Content");
        for (int i = 0; content && i < content->transform()->childCount(); ++i) {
            GameObject* g = content->transform()->GetChild(i)->gameObject();
            if (!g->IsDestroyRequested()) out.push_back(g);
        }
        return out;
    }
    static GUIScript* Gui() { return GameObject::Find("SCRIPTS")->GetComponent<GUIScript>(); }
    // A path that does not resolve counts as not active.
    static bool Active(const char* path) {
        GameObject* g = platform::UiDriver::Resolve(path);
        return g && g->activeSelf();
    }
    static std::string Caption(const char* name) {
        return platform::UiDriver::Resolve(name)->GetComponent<platform::Text>()->text;
    }
};

TEST_F(SidePanelTest, OpeningAndClosingSlideThePanelSwapTheBarsAndAlternateTheSwitch) {
    Open("TR");
    GUIScript* g = Gui();
    auto* slide = g->rightPanelGO->GetComponent<platform::Animator>();
    EXPECT_TRUE(slide->GetBool("Open"));
    EXPECT_FALSE(g->maskPanelGO->activeSelf());
    EXPECT_TRUE(g->CatalogButtons->activeSelf());
    EXPECT_FALSE(g->RightPanelButtons->activeSelf());
    // The corner is read anew on each call, because the panel moves between the two checks.
    auto left = [&] { return platform::GetRectTransform(g->rightPanelGO.get())->GetWorldCorners()[0].x; };
    EXPECT_LT(left(), 1920.f) << "open, on the screen";
    Click("InGameUI/CatalogButtons/CloseRightPanelButton");
    EXPECT_FALSE(slide->GetBool("Open"));
    EXPECT_GE(left(), 1920.f) << "closed, past the screen's edge";
    EXPECT_TRUE(g->maskPanelGO->activeSelf());
    EXPECT_FALSE(g->CatalogButtons->activeSelf());
    EXPECT_TRUE(g->RightPanelButtons->activeSelf());
    // Closing leaves these four panels active together, while a switch between tabs leaves one.
    for (auto* p : {&g->objectsPanelGO, &g->otherObjectsPanelGO, &g->texturesPanelGO, &g->scenesPanelGO})
        EXPECT_TRUE((*p)->activeSelf()) << (*p)->name();
    EXPECT_FALSE(g->colorPalettePanelGO->activeSelf()) << "the palette keeps its state";
    // With the flag clear a close puts the switch in its texture role; the next close
    // only clears the flag again.
    platform::Transform* icon = g->TextureButton->transform()->GetChild(0);
    // The scale is moved away from 1 beforehand, so the 1 found after the close can only have been
    // written by it.
    icon->SetLocalScale({0.75f, 0.75f, 0.75f});
    g->TextureOpen = false;
    // Called directly, since the panel is already closed and only the switch is of interest. The
    // flag goes from false to true and back to false, and the scale goes from 0.75 to 1 and stays
    // there.
    g->CloseRightPanel();
    EXPECT_TRUE(g->TextureOpen);
    EXPECT_EQ(icon->localScale().x, 1);
    g->CloseRightPanel();
    EXPECT_FALSE(g->TextureOpen);
    EXPECT_EQ(icon->localScale().x, 1);
    // A switch with the flag set borrows the product button's triggers and icon.
    g->TextureOpen = true;
    // Starting again from a set flag, the switch clears it and takes the icon from 1 back to 0.75.
    g->SwitchButtons();
    EXPECT_FALSE(g->TextureOpen);
    EXPECT_FLOAT_EQ(icon->localScale().x, 0.75f);
    EXPECT_EQ(icon->gameObject()->GetComponent<platform::Image>()->sprite, g->ObjectSprite);
}

TEST_F(SidePanelTest, EachSwitchShowsOneSubPanelAndTintsItsTab) {
    Open("TR");
    GUIScript* g = Gui();
    auto* palette = GameObject::Find("SCRIPTS")->GetComponent<ColorPaletteScript>();
    struct Case {
        const char* tab;
        const char* shown;
        int textureOpen;  // -1 unchanged
        bool paletteOpen;
        bool tiling;
    };
    // Each row is a tab, the one panel it must show, and the state it must leave behind. Only the
    // texture tab shows the tiling sliders, and only the palette tab marks the palette as open.
    const Case cases[] = {
        {"TextureCatButton", "TexturesPanel", 1, false, true},
        {"ObjectsCatButton", "ObjectsPanel", 0, false, false},
        {"OtherObjectsCatButton", "OtherObjectsPanel", 0, false, false},
        {"ScenesButton", "ScenesPanel", -1, false, false},
        {"ColorPaletteButton", "ColorPalettePanel", -1, true, false},
    };
    for (const Case& c : cases) {
        // The flag starts true, so a tab that has to clear it shows a change, and the rows with -1
        // have a known value to keep.
        g->TextureOpen = true;
        // Set to the opposite of what is expected, so a tab that does not write the palette's
        // state fails.
        palette->isPanelOpen = !c.paletteOpen;
        Click(std::string("InGameUI/CatalogButtons/") + c.tab);
        // All five panels are read after each click, so a panel left open from the row before is
        // found as well.
        for (const char* panel : {"ObjectsPanel", "OtherObjectsPanel", "TexturesPanel", "ScenesPanel", "ColorPalettePanel"})
            EXPECT_EQ(Active(("InGameUI/RightPanel/" + std::string(panel)).c_str()), std::string(panel) == c.shown)
                << c.tab << " " << panel;
        if (c.textureOpen >= 0) EXPECT_EQ(g->TextureOpen, c.textureOpen == 1) << c.tab;
        else EXPECT_TRUE(g->TextureOpen) << c.tab;
        EXPECT_EQ(palette->isPanelOpen, c.paletteOpen) << c.tab;
        EXPECT_EQ(g->tilingSliderPanelGO->activeSelf(), c.tiling) << c.tab;
        // The tab of a shown catalog is the darker one.
        for (const char* tab : {"ObjectsCatButton", "OtherObjectsCatButton", "TextureCatButton", "ColorPaletteButton"}) {
            const float alpha = platform::UiDriver::Resolve("InGameUI/CatalogButtons/" + std::string(tab))
                                    ->GetComponent<platform::Image>()->color.a;
            // The tints after a click on the scenes tab are not checked; that tab is not among the
            // four in this loop.
            if (std::string(c.tab) == "ScenesButton") continue;
            // The chosen tab has an alpha of 160/255, about 0.63, and the others 72/255, about
            // 0.28. The tolerance takes up the rounding of the stored float.
            EXPECT_NEAR(alpha, std::string(tab) == c.tab ? 160 / 255.f : 72 / 255.f, 1e-3f) << c.tab << " " << tab;
        }
    }
    // The palette for the light colour hides the pickers and shows the light swatch.
    g->SetRightPanelToColorPalette(true);
    EXPECT_TRUE(g->ChangeLightColor);
    for (auto& b : g->ColorPickerButtons) EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(g->LightColorRawImg->gameObject()->activeSelf());
    g->SetRightPanelToColorPalette(false);
    for (auto& b : g->ColorPickerButtons) EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(g->LightColorRawImg->gameObject()->activeSelf());
    // ChangeCategory swaps the two product catalogs.
    g->SetRightPanelToObjects();
    // Starts from the objects panel, set just above because the palette was shown last. Two calls
    // lead to the accessories and back.
    g->ChangeCategory();
    EXPECT_TRUE(g->otherObjectsPanelGO->activeSelf());
    g->ChangeCategory();
    EXPECT_TRUE(g->objectsPanelGO->activeSelf());
}

TEST_F(SidePanelTest, TheBackStepClimbsOneLevelAndStopsAtTheTop) {
    Open("TR");
    // The two levels use different card names: ObjectCategoryCard at the top and ObjectCategory
    // below it. A click on such a path takes a card by its name, here OTURMA and then KOLTUK.
    Click(kObjects + "Content/ObjectCategoryCard(Clone)/Texture");
    Click(kObjects + "Content/ObjectCategory(Clone)/Texture");
    ASSERT_EQ(Cards(kObjects).size(), 20u);
    ASSERT_EQ(Caption("ObjectNavigationText"), "KOLTUK");
    Click(kObjects + "BackButton");
    auto level = Cards(kObjects);
    // One level up is the content of OTURMA, a single card for KOLTUK, whose number 20 counts the
    // sofas beneath it.
    ASSERT_EQ(level.size(), 1u);
    EXPECT_EQ(TextOf(level[0], "Text"), "KOLTUK");
    EXPECT_EQ(TextOf(level[0], "txtNumberOfItem"), "20");
    EXPECT_EQ(Caption("ObjectNavigationText"), "OTURMA");
    Click(kObjects + "BackButton");
    auto top = Cards(kObjects);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0]->GetComponent<CategoryProperties>()->KategorininIsmi, "OTURMA");
    // OTURMA has a subcategory beneath it, so its card says "Kategori". Neither of the other two
    // top categories has one, so the second card says "Ürün".
    EXPECT_EQ(TextOf(top[0], "lblNumberOfItem"), "Kategori");
    EXPECT_EQ(TextOf(top[1], "lblNumberOfItem"), "Ürün");
    EXPECT_EQ(Caption("ObjectNavigationText"), "") << "the root's ID";
    // At the top a back step changes nothing.
    Click(kObjects + "BackButton");
    auto again = Cards(kObjects);
    ASSERT_EQ(again.size(), 3u);
    // The same pointer as before shows that the list was left alone and not rebuilt with equal
    // cards.
    EXPECT_EQ(again[0], top[0]);
    // Back to the top level from anywhere: the product caption names the categories. The
    // back step made the cards from the nodes' own templates.
    Click(kObjects + "Content/ObjectCategory(Clone)/Texture");
    ASSERT_EQ(Caption("ObjectNavigationText"), "OTURMA");
    Click("InGameUI/CatalogButtons/DefaultsButton");
    EXPECT_EQ(Cards(kObjects).size(), 3u);
    EXPECT_EQ(Caption("ObjectNavigationText"), "Obje Kategorileri");
}

TEST_F(SidePanelTest, SearchesFindLeavesOfEachTreeInTurkishAndActivateTheFirstFifteen) {
    Open("TR");
    // Stored before the search, because the search makes the cards and the caption's colour is
    // read from them afterwards. The key is the product's code.
    platform::StoredSettings::Instance().SetString("K03", "cached");
    // Upper-case dotted İ and dotless I match their Turkish lower-case letters.
    Search(kObjects, "IŞIKLI");
    auto hits = Cards(kObjects);
    ASSERT_EQ(hits.size(), 20u);
    // All twenty hits get a card, but those from index 15 on are left inactive.
    for (size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i]->activeSelf(), i < 15) << i;
    // The stack walk visits the last child first.
    auto* first = hits[0]->GetComponent<ObjectProperties>();
    ASSERT_NE(first, nullptr);
    // The children go on the stack from K00 to K19 and come off in reverse, so K19 is the first
    // hit.
    EXPECT_EQ(first->kodu, "K19");
    EXPECT_EQ(TextOf(hits[0], "Text"), "Işıklı Koltuk K19");
    EXPECT_EQ(first->urunSayfaURL, "koltuk_K19");
    EXPECT_EQ(first->Version, 3);
    EXPECT_TRUE(first->teklifeDahilEdilecekMi);
    EXPECT_TRUE(first->objeyeAitKumaslarFiltresi);
    EXPECT_EQ(first->kumasAtilabilir_KumasIsımleri, "govde");
    const auto orange = catalog::kCachedColour.ToColor();
    for (GameObject* card : hits) {
        // Exactly one caption may have the colour. By the reverse walk K03 is hit number 16
        // counted from 0, one of the inactive cards, so the colour must be set on those too.
        const bool cached = card->GetComponent<ObjectProperties>()->kodu == "K03";
        EXPECT_EQ(card->transform()->Find("Text")->gameObject()->GetComponent<platform::Text>()->color == orange, cached);
    }
    // An empty category is a leaf and a hit; a category with children is never one.
    Search(kObjects, "koltuk");
    auto withEmpty = Cards(kObjects);
    // The twenty sofas and the empty category BOŞ KOLTUK. The subcategory KOLTUK matches by name
    // too but has children, so it is left out.
    ASSERT_EQ(withEmpty.size(), 21u);
    int categories = 0;
    for (GameObject* card : withEmpty)
        if (auto* c = card->GetComponent<CategoryProperties>()) {
            ++categories;
            EXPECT_EQ(c->KategorininIsmi, "BOŞ KOLTUK");
        }
    EXPECT_EQ(categories, 1);
    // A blank is searched for; the empty text rebuilds the top level.
    Search(kObjects, " ");
    // The count is the twenty sofas, "BOŞ KOLTUK" and "Orta Sehpa". If the blank were trimmed
    // away, the search would rebuild the top level with its 3 cards.
    EXPECT_EQ(Cards(kObjects).size(), 22u) << "every name with a blank, the table's too";
    Search(kObjects, "yok böyle");
    EXPECT_TRUE(Cards(kObjects).empty());
    Search(kObjects, "");
    EXPECT_EQ(Cards(kObjects).size(), 3u);

    // The accessory and texture trees.
    Click("InGameUI/CatalogButtons/OtherObjectsCatButton");
    Search(kOthers, "ışık");
    auto others = Cards(kOthers);
    // The name begins with a capital I, which the Turkish rules lower to the dotless ı of the
    // search text. Plain lower-casing would give "işık" and find nothing.
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0]->GetComponent<ObjectProperties>()->Layer, "resim");
    Click("InGameUI/CatalogButtons/TextureCatButton");
    Search(kTextures, "IŞILTI");
    auto textures = Cards(kTextures);
    ASSERT_EQ(textures.size(), 2u);
    for (GameObject* card : textures) {
        auto* t = card->GetComponent<TextureProperties>();
        ASSERT_NE(t, nullptr);
        // The caption is the Turkish name; the record is filled from the entry.
        EXPECT_EQ(TextOf(card, "Text"), t->kodu == "T1" ? "Işıltı Keten" : "Işıltı Kadife");
        EXPECT_EQ(t->MaterialAddress, t->kodu == "T1" ? "keten" : "kadife");
        EXPECT_EQ(t->Version, t->kodu == "T1" ? 4 : 1);
        EXPECT_TRUE(t->DownloadPreview || t->kodu.has_value());
        // Only T1 has a ChardCode in the catalog file, and that is the value expected here.
        if (t->kodu == "T1") {
            EXPECT_EQ(t->KartelaKodu, "K-1");
        }
        EXPECT_TRUE(card->activeSelf());
    }
}

TEST_F(SidePanelTest, TheKioskLibraryCopiesTheCardsOnceLaysThemOutAndFilters) {
    Open("TR");
    Click(kObjects + "Content/ObjectCategoryCard(Clone)/Texture");
    Click(kObjects + "Content/ObjectCategory(Clone)/Texture");
    ASSERT_EQ(Cards(kObjects).size(), 20u);
    // Set only after the sofas are listed: opening the library copies the product cards the side
    // list holds at that moment, here twenty.
    Assets::ModuleConfiguration::KIOSK_Mod = true;
    GUIScript* g = Gui();
    g->OpenRightPanel();
    Step(1);
    ASSERT_TRUE(g->FullScreenLibrary->activeSelf());
    EXPECT_TRUE(g->FullScreenProductCatalog->activeSelf());
    EXPECT_FALSE(g->FullScreenTextureCatalog->activeSelf());
    GameObject* content = g->FullScreenProductCatalog->transform()->Find("Content")->gameObject();
    ASSERT_EQ(content->transform()->childCount(), 20);
    // This is whole-number arithmetic: 20 times 75 is 1500, and a quarter of that is 375. The
    // height follows the number of cards.
    EXPECT_EQ(platform::GetRectTransform(content)->sizeDelta().y, 20 * 75 / 4);
    GameObject* copy = content->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(copy->name(), Cards(kObjects)[0]->name());
    auto* picture = platform::GetRectTransform(copy->transform()->Find("Texture")->gameObject());
    EXPECT_EQ(picture->anchorMax().x, 0.8f);
    EXPECT_EQ(picture->anchoredPosition().x, 18);
    // The caption must be the last child of the copy, after the picture.
    EXPECT_EQ(copy->transform()->GetChild(copy->transform()->childCount() - 1)->gameObject()->name(), "Text");
    EXPECT_EQ(copy->transform()->Find("Text")->gameObject()->GetComponent<platform::Text>()->fontSize, 12);
    // A second opening shows the same cards.
    g->CloseFullScreenLibrary();
    g->OpenRightPanel();
    Step(1);
    // Copying again on the second opening would give 40 cards.
    EXPECT_EQ(content->transform()->childCount(), 20);
    // The search shows the cards whose code or name holds the text.
    ASSERT_TRUE(Ui().Type("InGameUI/FullScreenLibrary/SearchFullLib", "k07").ok);
    Click("InGameUI/FullScreenLibrary/SearchButton");
    int shown = 0;
    // The filter hides cards and does not remove them, so the active ones are counted by adding up
    // their flags.
    for (int i = 0; i < content->transform()->childCount(); ++i) shown += content->transform()->GetChild(i)->gameObject()->activeSelf();
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(Ui().Type("InGameUI/FullScreenLibrary/SearchFullLib", "").ok);
    Click("InGameUI/FullScreenLibrary/SearchButton");
    shown = 0;
    for (int i = 0; i < content->transform()->childCount(); ++i) shown += content->transform()->GetChild(i)->gameObject()->activeSelf();
    // With the text cleared, the hidden cards must come back from the same set, without a new
    // copy.
    EXPECT_EQ(shown, 20);
    // The texture list holds no texture card at its top level: its catalog stays empty.
    Click("InGameUI/FullScreenLibrary/TexturesButton");
    EXPECT_TRUE(g->FullScreenTextureCatalog->activeSelf());
    EXPECT_EQ(g->FullScreenTextureCatalog->transform()->Find("Content")->childCount(), 0);
}

TEST_F(SidePanelTest, TheCancelButtonStopsTheShownDownloadAndTheUpdateNoticeFollowsTheFlag) {
    Open("TR");
    GUIScript* g = Gui();
    // The session is held through its token: the cancel button marks the token, and whoever opened
    // the session reads the mark from it.
    auto token = g->OpenLoadingSession();
    Step(1);
    Click("InGameUI/LoadingPanel/CancelButton");
    EXPECT_TRUE(token->cancelled);
    EXPECT_FALSE(g->LoadingPanel->activeSelf());
    // The cancel has already hidden the panel, yet the session is still closed by its owner, so
    // that none is open for the step that follows.
    g->CloseLoadingSession(token);
    // Without a download the cancel fails no later one.
    g->CancelDownloading();
    // A cancel made while no session was open must not be kept for later: the next token has to
    // start uncancelled.
    auto next = g->OpenLoadingSession();
    EXPECT_FALSE(next->cancelled);
    g->CloseLoadingSession(next);

    // The same button is pressed twice, and only the flag differs: with it clear the notice stays
    // hidden, with it set the notice opens.
    Click("InGameUI/CatalogButtons/CheckForUpdateButton");
    EXPECT_FALSE(Active("InGameUI/UpdatePanel"));
    CatalogActivationSystem::Find()->update = true;
    Click("InGameUI/CatalogButtons/CheckForUpdateButton");
    EXPECT_TRUE(Active("InGameUI/UpdatePanel"));
}

}  // namespace
