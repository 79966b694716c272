/*
 * Checks how the side panel turns the three JSON lists of the standard catalog into cards for
 * objects, other objects and textures. SetUp writes the lists and preview pictures to the content
 * server, opening the scene builds the top level, and opening a card replaces the list's content
 * with the next level, copying each record onto the new cards. Further tests cover the preview
 * store on the device, the scroll window that keeps few rows on, and the stored catalog choice.
 * The last test works on hand-made cards without a scene. Cards are replaced at every level, so
 * they have to be looked up again after each step.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "catalog/CatalogActivationSystem.h"
#include "catalog/CategoryCards.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/core/ScriptRunner.h"
#include "platform/core/Transform.h"
#include "platform/render/ImageCodec.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/web/WebRequest.h"
#include "products/ObjectProperties.h"
#include "projects/Repository.h"
#include "scenes/DesignScene.h"
#include "scenes/SceneRegistry.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/CatalogFixture.h"

using platform::GameObject;

namespace {

// Each path names the object whose direct children are the cards; it also serves as the prefix of
// the click paths.
const std::string kObjectList = "InGameUI/RightPanel/ObjectsPanel/Content";
const std::string kOtherList = "InGameUI/RightPanel/OtherObjectsPanel/Content";
const std::string kTextureList = "InGameUI/RightPanel/TexturesPanel/Content";

// 16 pixels make the 4 by 4 picture; the preview test recognises it by its width of 4.
std::string Png(platform::Color32 c) {
    std::vector<platform::Color32> pixels(16, c);
    auto bytes = platform::image::EncodePng(4, 4, pixels, false);
    return std::string(bytes.begin(), bytes.end());
}

std::string TextOf(GameObject* card, const char* child) {
    platform::Transform* t = card->transform()->Find(child);
    // A missing child gives a marker text, so the comparison fails with a readable value and no
    // null pointer is followed.
    return t ? t->gameObject()->GetComponent<platform::Text>()->text : "<none>";
}

class CatalogPanelTest : public testsupport::CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        WriteCatalog("standartpaketler/version.txt", "1");
        // OTURMA owns one sub-category and BOS none, which gives the counts 1 and 0. Both name the
        // same preview id, so one stored picture can serve two cards.
        std::string objects = R"([{"ID": "OTURMA", "ID_EN": "SEATING", "Type": "category", "PreviewURL": "oturma"},
            {"ID": "BOS", "ID_EN": "EMPTY", "Type": "category", "PreviewURL": "oturma"},
            {"ID": "KOLTUK", "ID_EN": "SOFAS", "Type": "subcategory", "parent": "OTURMA", "PreviewURL": "koltuk"})";
        // Twenty items are more than the fifteen rows the panel keeps on, so some have to start
        // switched off.
        for (int i = 0; i < 20; ++i) {
            char id[16];
            std::snprintf(id, sizeof id, "K%02d", i);
            // Order falls from 100 for K00 to 81 for K19, so an ascending sort by it would put K19
            // first, while the tests expect K00 there. Only K00 has its texture filter on, yet all
            // items carry the same fabric fields; that shows whether the filter decides about
            // copying them.
            objects += std::string(R"(, {"ID": ")") + id + R"(", "Name": "Koltuk )" + id + R"(", "Name_EN": "Sofa )" + id +
                       R"(", "Type": "item", "parent": "KOLTUK", "Order": )" + std::to_string(100 - i) +
                       R"(, "ObjectURL": "koltuk_)" + id + R"(", "Version": 3, "Layer": "0", "PlaceToPoint": true,
                       "IncludeToProposal": true, "TextureFilter": )" + (i == 0 ? "true" : "false") +
                       R"(, "TextureFilterActivate": true, "Textures": "A;B", "TextureField0": "govde",
                       "TextureField9": "ayak", "GroupedObject": true, "PreviewURL": "k"})";
        }
        objects += "]";
        WriteCatalog("standartpaketler/nesneler.txt", objects);
        // TB sets its placing, proposal and filter values to true, so a false on its card means
        // that the value was not taken over. It has no English name, which exercises the fallback.
        WriteCatalog("standartpaketler/diger.txt", R"([{"ID": "DUVAR", "ID_EN": "WALL", "Type": "category"},
            {"ID": "TB", "Name": "Tablo", "Type": "item", "parent": "DUVAR", "PlaceToPoint": true,
             "IncludeToProposal": true, "TextureFilter": true, "Layer": "resim", "ObjectURL": "tablo_01"}])");
        // Textures is a number here, whereas the products above use it for a text such as "A;B".
        WriteCatalog("standartpaketler/dokular.txt", R"([{"ID": "KUMAS", "ID_EN": "FABRIC", "Type": "category"},
            {"ID": "T1", "ID_EN": "T1_EN", "Name": "Keten", "Name_EN": "Linen", "ChardCode": "K-1", "Type": "textureItem",
             "parent": "KUMAS", "ObjectURL": "keten", "Version": 4, "Textures": 3, "PreviewURL": "t1"}])");
        WritePreview("oturma", Png({200, 40, 40, 255}));
        WritePreview("koltuk", Png({40, 200, 40, 255}));
    }

    // Each call is a new start of the store. A null language leaves the stored one as it is, so a
    // test for a missing language must delete the key itself.
    void OpenDesign(const char* language) {
        if (language) {
            platform::StoredSettings::Instance().SetString("Dil", language);
            platform::StoredSettings::Instance().Save();
        }
        StartStore();
        OpenDesignScene();
    }
    static std::vector<GameObject*> Cards(const std::string& list) {
        std::vector<GameObject*> out;
        // Resolved anew on every call, since the scene may have been opened again in between.
        // Switched-off cards are included and cards about to be destroyed are not; a list that
        // cannot be found counts as empty.
        GameObject* content = platform::UiDriver::Resolve(list);
        if (!content) return out;
        for (int i = 0; i < content->transform()->childCount(); ++i) {
            GameObject* g = content->transform()->GetChild(i)->gameObject();
            if (!g->IsDestroyRequested()) out.push_back(g);
        }
        return out;
    }
    static CatalogActivationSystem* Panel() { return CatalogActivationSystem::Find(); }
    void OpenObjects() {
        auto r = Ui().Click("InGameUI/RightPanelButtons/ObjectButton");
        ASSERT_TRUE(r.ok) << r.message;
    }
};

}  // namespace

// The missing language is the odd case: the labels are Turkish as for TR, but the English name is
// filled in as for EN.
TEST_F(CatalogPanelTest, TopLevelCardsFollowTheStoredLanguage) {
    struct Case {
        const char* language;
        const char* seatingLabel;
        const char* emptyLabel;
        std::optional<std::string> english;
    } cases[] = {
        {"TR", "Kategori", "Ürün", std::nullopt},
        {"EN", "Category", "Product", "SEATING"},
        {nullptr, "Kategori", "Ürün", "SEATING"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language ? c.language : "missing");
        // The round before has saved its language, so the key is removed each time; otherwise the
        // last case would run with EN.
        platform::StoredSettings::Instance().DeleteKey("Dil");
        platform::StoredSettings::Instance().Save();
        OpenDesign(c.language);
        OpenObjects();
        auto cards = Cards(kObjectList);
        ASSERT_EQ(cards.size(), 2u);
        auto* seating = cards[0]->GetComponent<CategoryProperties>();
        EXPECT_EQ(seating->KategorininIsmi, "OTURMA");
        EXPECT_EQ(seating->KategorininIsmiEN, c.english);
        EXPECT_EQ(seating->PreviewURL, "oturma");
        EXPECT_EQ(TextOf(cards[0], "txtNumberOfItem"), "1");
        EXPECT_EQ(TextOf(cards[0], "lblNumberOfItem"), c.seatingLabel);
        EXPECT_EQ(TextOf(cards[1], "txtNumberOfItem"), "0");
        // A category without sub-categories is labelled with the word for products, not the one
        // for categories.
        EXPECT_EQ(TextOf(cards[1], "lblNumberOfItem"), c.emptyLabel);
        // The caption is the English key once the card starts, when there is one.
        EXPECT_EQ(TextOf(cards[0], "Text"), c.english.value_or("OTURMA"));
        EXPECT_EQ(Cards(kOtherList).size(), 1u);
        EXPECT_EQ(Cards(kTextureList).size(), 1u);
    }
}

TEST_F(CatalogPanelTest, TheOfferScreenShowsOnlyTheObjectList) {
    StartStore();
    // The flag is static and has to be set before the scene opens, because the lists are filled at
    // that point.
    Assets::ModuleConfiguration::OFFER_Scene = true;
    OpenDesignScene();
    EXPECT_EQ(Cards(kObjectList).size(), 2u);
    EXPECT_TRUE(Cards(kOtherList).empty());
    EXPECT_TRUE(Cards(kTextureList).empty());
}

TEST_F(CatalogPanelTest, OpeningALevelBuildsItsCardsWithTheirRecords) {
    OpenDesign("TR");
    // Marks K01 as cached before its card is built; K02 stays unmarked as the counterpart in the
    // colour check.
    platform::StoredSettings::Instance().SetString("K01", "cached");
    OpenObjects();
    // Two cards share this name; the caption checked below shows that the path reaches the first
    // one, OTURMA.
    auto click = Ui().Click(kObjectList + "/ObjectCategoryCard(Clone)/Texture");
    ASSERT_TRUE(click.ok) << click.message;
    Step(2);
    auto level = Cards(kObjectList);
    ASSERT_EQ(level.size(), 1u);  // KOLTUK
    EXPECT_EQ(TextOf(level[0], "Text"), "KOLTUK");
    EXPECT_EQ(platform::UiDriver::Resolve("ObjectNavigationText")->GetComponent<platform::Text>()->text, "OTURMA");
    // The sub-category card, from the store's template, opens its items.
    click = Ui().Click(kObjectList + "/ObjectCategory(Clone)/Texture");
    ASSERT_TRUE(click.ok) << click.message;
    Step(2);

    auto items = Cards(kObjectList);
    ASSERT_EQ(items.size(), 20u);
    // All twenty cards exist, but only 0 to 14 are on. The scroll window switches the others on
    // when they come into reach.
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->activeSelf(), i < 15) << i;
    EXPECT_EQ(platform::UiDriver::Resolve("ObjectNavigationText")->GetComponent<platform::Text>()->text, "KOLTUK");

    auto* first = items[0]->GetComponent<ObjectProperties>();
    EXPECT_EQ(first->kodu, "K00");
    EXPECT_EQ(first->objeninIsmi, "Koltuk K00");
    EXPECT_EQ(TextOf(items[0], "Text"), "Koltuk K00");
    EXPECT_EQ(first->urunSayfaURL, "koltuk_K00");
    EXPECT_EQ(first->Version, 3);
    EXPECT_EQ(first->Layer, "0");
    EXPECT_TRUE(first->PlaceToPoint);
    EXPECT_TRUE(first->teklifeDahilEdilecekMi);
    EXPECT_TRUE(first->GroupedObject);
    // The optional is set although the list in it is empty, so a group without members differs
    // from a product that has no group at all.
    ASSERT_TRUE(first->GroupedObjects.has_value());
    EXPECT_TRUE(first->GroupedObjects->empty());
    EXPECT_TRUE(first->objeyeAitKumaslarFiltresi);
    // Copied as "A;B"; the record's own start step has turned it into a comma list since.
    EXPECT_EQ(first->objeyeAitKumaslarVirgul, "A,B");
    // TextureField0 goes to the field without a number and TextureField9 to the one numbered 9.
    EXPECT_EQ(first->kumasAtilabilir_KumasIsımleri, "govde");
    EXPECT_EQ(first->kumasAtilabilir9_KumasIsımleri, "ayak");
    // Without its fabric filter a product keeps the template's fabric fields.
    auto* second = items[1]->GetComponent<ObjectProperties>();
    // The record of K01 holds the same fabric fields as K00. With its filter off they are not
    // copied, and the optional stays unset.
    EXPECT_FALSE(second->objeyeAitKumaslarFiltresi);
    EXPECT_FALSE(second->kumasAtilabilir_KumasIsımleri.has_value());
    // Its package is on the device: the name is orange.
    auto orange = catalog::kCachedColour.ToColor();
    auto colourOf = [](GameObject* card) { return card->transform()->Find("Text")->gameObject()->GetComponent<platform::Text>()->color; };
    EXPECT_EQ(colourOf(items[1]), orange);
    EXPECT_NE(colourOf(items[2]), orange);

    // A press on an item card goes to the hook with its node.
    MorvelaTreeNode* pressed = nullptr;
    // The hook is static and this lambda refers to a local variable, so it is cleared right after
    // the click; a later press would otherwise write to a variable that is gone.
    CatalogActivationSystem::OnItemCardPressed = [&](GameObject*, MorvelaTreeNode* node) { pressed = node; };
    ASSERT_TRUE(Ui().Click(kObjectList + "/ObjectItem(Clone)/Texture").ok);
    CatalogActivationSystem::OnItemCardPressed = nullptr;
    ASSERT_NE(pressed, nullptr);
    // Every item card has the same name, so the node's ID is what shows that the first one was
    // pressed.
    EXPECT_EQ(pressed->ID, "K00");
}

TEST_F(CatalogPanelTest, EnglishNamesAndTheOtherObjectListCopiesLess) {
    OpenDesign("EN");
    auto* panel = Panel();
    // The other-object list: its category card carries a tag holding "Other".
    auto other = Cards(kOtherList);
    ASSERT_EQ(other.size(), 1u);
    // Called on the script directly, as this list's panel has not been opened for a click.
    other[0]->GetComponent<ObjectCategoryScript>()->OpenSubCategories();
    Step();
    auto items = Cards(kOtherList);
    ASSERT_EQ(items.size(), 1u);
    auto* p = items[0]->GetComponent<ObjectProperties>();
    EXPECT_EQ(p->objeninIsmi, "Tablo");  // no English name: the Turkish one
    EXPECT_EQ(p->Layer, "resim");
    // The record says true for placing, proposal and filter; cards of this list do not take these
    // three over, while Layer and the name are copied.
    EXPECT_FALSE(p->PlaceToPoint);
    EXPECT_FALSE(p->teklifeDahilEdilecekMi);
    EXPECT_FALSE(p->objeyeAitKumaslarFiltresi);
    // The other objects have a navigation text of their own, and under EN it shows the English
    // key.
    EXPECT_EQ(platform::UiDriver::Resolve("OtherObjectNavigationText")->GetComponent<platform::Text>()->text, "WALL");

    auto textures = Cards(kTextureList);
    ASSERT_EQ(textures.size(), 1u);
    textures[0]->GetComponent<TextureCategoryScript>()->OpenSubCategories();
    Step();
    auto swatches = Cards(kTextureList);
    ASSERT_EQ(swatches.size(), 1u);
    auto* t = swatches[0]->GetComponent<TextureProperties>();
    EXPECT_EQ(t->kodu, "T1");
    // The record also has the English name "Linen", but a texture card shows Name under EN too.
    EXPECT_EQ(t->dokuAdi, "Keten");
    EXPECT_EQ(t->MaterialAddress, "keten");
    EXPECT_EQ(t->KartelaKodu, "K-1");
    EXPECT_EQ(t->Version, 4);
    EXPECT_EQ(static_cast<int>(t->Dokular), 3);
    EXPECT_EQ(TextOf(swatches[0], "Text"), "Keten");
    EXPECT_EQ(panel->LastIndexOfTopObject, 0);
}

TEST_F(CatalogPanelTest, PreviewsAreFetchedOnceThenReadFromTheDevice) {
    OpenDesign("TR");
    OpenObjects();
    auto texture = [](GameObject* card) {
        return card->transform()->Find("Texture")->gameObject()->GetComponent<platform::RawImage>()->texture;
    };
    // Until the previews' requests have answered and the first card shows its picture.
    ASSERT_TRUE(WaitFor([&] {
        // All four conditions are needed: the stored flag shows that the picture was kept, no
        // active request means that the second card has its answer too, and the texture shows that
        // the first card has put it on.
        auto cards = Cards(kObjectList);
        return cards.size() == 2 && platform::StoredSettings::Instance().GetBool("Previewoturma") &&
               platform::WebRequests::ActiveCount() == 0 && texture(cards[0]);
    }));
    std::vector<std::string> previews;
    // Comparing rfind from position 0 with 0 means "starts with", so only preview requests are
    // collected. Taking the log also empties it for the second start.
    for (const auto& r : TakeContentRequests())
        if (r.rfind("onizleme/", 0) == 0) previews.push_back(r);
    // Both top-level cards share one id; the first card's picture serves the second once kept.
    EXPECT_GE(previews.size(), 1u);
    // The second card may ask before the first one's picture is stored, so two requests are as
    // valid as one.
    EXPECT_LE(previews.size(), 2u);
    EXPECT_EQ(previews[0], "onizleme/oturma.jpg");
    // The server's file ends in .jpg, the one on the device has the bare id as its name.
    EXPECT_TRUE(platform::DataFolder::FileExists(DataDir() / "onizleme" / "oturma"));
    auto* raw = Cards(kObjectList)[0]->transform()->Find("Texture")->gameObject()->GetComponent<platform::RawImage>();
    ASSERT_TRUE(raw->texture);
    EXPECT_EQ(raw->texture->width(), 4);

    // A new start shows it from the device without asking.
    OpenDesign("TR");
    OpenObjects();
    ASSERT_TRUE(WaitFor([&] {
        auto cards = Cards(kObjectList);
        return cards.size() == 2 && platform::WebRequests::ActiveCount() == 0 && texture(cards[0]);
    }));
    for (const auto& r : TakeContentRequests()) EXPECT_NE(r.rfind("onizleme/", 0), 0u) << r;
    // Looked up again, because the earlier pointer belonged to a card of the closed scene.
    raw = Cards(kObjectList)[0]->transform()->Find("Texture")->gameObject()->GetComponent<platform::RawImage>();
    EXPECT_EQ(raw->texture->width(), 4);
}

TEST_F(CatalogPanelTest, APreviewIsKeptOnlyWhenItIsAPictureUnderAPlainName) {
    OpenDesign("TR");
    OpenObjects();
    // The server delivers this one normally, but it cannot be decoded, while "yok" has no file at
    // all. Both are asked for and neither is kept.
    WritePreview("bozuk", "not a picture");
    struct Case {
        const char* id;
        // Whether a request may go out. The id becomes part of a path on the server and of a file
        // name on the device, so empty ids and ids with a slash or backslash end before any
        // request.
        bool asked;
    } cases[] = {{"bozuk", true}, {"yok", true}, {"../settings", false}, {"a/b", false}, {"a\\b", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        TakeContentRequests();
        GameObject* card = Cards(kObjectList)[0];
        auto* raw = card->transform()->Find("Texture")->gameObject()->GetComponent<platform::RawImage>();
        auto before = raw->texture;
        auto* props = card->GetComponent<CategoryProperties>();
        // A new id together with DownloadPreview makes an existing card load again. The card
        // clears the flag itself, for refused ids as well, so it does not try again in every
        // frame.
        props->PreviewURL = c.id;
        props->DownloadPreview = true;
        // Gives the card time to send its request; without these frames the active count would be
        // 0 at once and the wait would prove nothing.
        Step(30);
        ASSERT_TRUE(WaitFor([&] { return platform::WebRequests::ActiveCount() == 0; }));
        Step(2);
        EXPECT_EQ(!TakeContentRequests().empty(), c.asked);
        EXPECT_FALSE(platform::StoredSettings::Instance().GetBool(std::string("Preview") + c.id));
        EXPECT_FALSE(props->DownloadPreview);
    }
    // Only the top-level cards' own picture was kept.
    std::vector<std::string> kept;
    for (const auto& f : platform::DataFolder::ListFiles(DataDir() / "onizleme")) kept.push_back(f.filename().string());
    // koltuk is absent because its level was never opened, so no card has asked for it.
    EXPECT_EQ(kept, (std::vector<std::string>{"oturma"}));
}

TEST_F(CatalogPanelTest, TheWindowKeepsFifteenRowsOn) {
    OpenDesign("TR");
    auto* panel = Panel();
    // A list made by hand, so row count and position are free of what the catalog holds.
    GameObject* content = GameObject::Create("Content");
    auto* rect = content->AddComponent<platform::RectTransform>();
    for (int i = 0; i < 40; ++i) GameObject::Create("row" + std::to_string(i))->transform()->SetParent(content->transform(), false);
    auto at = [&](float y) {
        rect->SetAnchoredPosition({0, y});
        // ActivateObject returns early when the position equals LastPosition; an impossible value
        // forces it to work each time.
        panel->LastPosition = -12345;
        panel->ActivateObject(content);
    };
    // The expected rows fit the position divided by 40 with halves rounded to the even number: 20
    // gives 0.5 and row 0, 60 gives 1.5 and row 2, 100 gives 2.5 and also row 2, 600 gives 15. A
    // negative position is held at row 0.
    struct Row {
        float y;
        int top;
    } rows[] = {{20, 0}, {60, 2}, {100, 2}, {600, 15}, {-100, 0}};
    for (const auto& r : rows) {
        at(r.y);
        EXPECT_EQ(panel->IndexOfTopObject, r.top) << r.y;
        // The bottom index is one past the last row that is switched on: with top 0 the rows 0 to
        // 14 are on and the index is 15.
        EXPECT_EQ(panel->IndexOfBottomObject, r.top + 15) << r.y;
    }
    auto active = [&] {
        std::vector<int> on;
        for (int i = 0; i < 40; ++i)
            if (content->transform()->GetChild(i)->gameObject()->activeSelf()) on.push_back(i);
        return on;
    };
    auto range = [](int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i) v.push_back(i);
        return v;
    };
    // Rows and remembered indices are set by hand to agree with each other, because only the
    // difference between the old and the new window is switched.
    for (int i = 0; i < 40; ++i) content->transform()->GetChild(i)->gameObject()->SetActive(i >= 10 && i <= 25);
    panel->LastIndexOfTopObject = 10;
    panel->LastIndexOfBottomObject = 25;
    at(200);  // first row 5
    EXPECT_EQ(active(), range(5, 20));  // 5 to 19 on, 21 to 25 off, 20 as it was
    at(400);  // first row 10
    // Moving down from 5 to 10 turns rows 5 to 9 off and 20 to 24 on. Row 25 is the new bottom
    // index and stays off, as the step before left it.
    EXPECT_EQ(active(), range(10, 24));
    // The same position again does nothing.
    content->transform()->GetChild(30)->gameObject()->SetActive(true);
    // Called directly and not through at, which would reset LastPosition. Row 30 lies outside the
    // window and stays on only because the call returns early.
    panel->ActivateObject(content);
    EXPECT_TRUE(content->transform()->GetChild(30)->gameObject()->activeSelf());

    GameObject* shortList = GameObject::Create("Short");
    auto* shortRect = shortList->AddComponent<platform::RectTransform>();
    for (int i = 0; i < 10; ++i) GameObject::Create("r")->transform()->SetParent(shortList->transform(), false);
    shortRect->SetAnchoredPosition({0, 0});
    // Differs from the list's position 0, so the call does not return early.
    panel->LastPosition = -1;
    panel->ActivateObject(shortList);
    EXPECT_EQ(panel->IndexOfTopObject, 0);
    // With ten rows the bottom index stops at the child count; 0 + 15 would reach past the last
    // child.
    EXPECT_EQ(panel->IndexOfBottomObject, 10);
}

TEST_F(CatalogPanelTest, TheStandardCatalogIsChosenOnlyWhenNoChoiceIsStored) {
    OpenDesign("TR");
    EXPECT_EQ(platform::StoredSettings::Instance().GetInt("katalogAktiveEdildiMi"), 1);
    // A stored choice of 2 must survive the next start, which would replace only a missing one.
    platform::StoredSettings::Instance().SetInt("katalogAktiveEdildiMi", 2);
    platform::StoredSettings::Instance().Save();
    OpenDesign("TR");
    EXPECT_EQ(platform::StoredSettings::Instance().GetInt("katalogAktiveEdildiMi"), 2);
}

TEST(CategoryLocalizationTest, CardsTakeTheirNameFromTheHolderOfTheLanguage) {
    // There is no fixture here, so the test brings its own engine, declared first so that it
    // outlives every use of the cards.
    platform::Engine engine;
    // Each language reads its name from its own component on the card. EN also fills the English
    // field, DE and RU change the caption only. FR has no component and TR needs none, so both
    // keep "Oturma".
    struct Case {
        const char* language;
        bool sub;
        const char* text;
        std::optional<std::string> english;
    } cases[] = {
        {"EN", false, "Seating", "Seating"}, {"DE", false, "Sitzen", std::nullopt}, {"RU", false, "Sidenya", std::nullopt},
        {"TR", false, "Oturma", std::nullopt}, {"FR", false, "Oturma", std::nullopt},
        {"EN", true, "Sofas", "Sofas"}, {"DE", true, "Sofas DE", std::nullopt}, {"TR", true, "Oturma", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.sub ? " sub" : ""));
        GameObject* card = GameObject::Create("Card");
        // Added before the caption, so a search that ignored the active switch would find this
        // text first and rename it.
        GameObject* hidden = GameObject::Create("Hidden");
        hidden->transform()->SetParent(card->transform(), false);
        hidden->AddComponent<platform::Text>()->text = "hidden";
        hidden->SetActive(false);
        GameObject* text = GameObject::Create("Text");
        text->transform()->SetParent(card->transform(), false);
        auto* caption = text->AddComponent<platform::Text>();
        caption->text = "Oturma";
        if (c.sub) {
            auto* props = card->AddComponent<SubCategoryProperties>();
            // The sub-category variant uses other component types and a function of its own, so it
            // is set up separately; the components must be on the card before the call.
            card->AddComponent<SubCategoryPropertiesEN>()->AltKategorininIsmi = "Sofas";
            card->AddComponent<SubCategoryPropertiesDE>()->AltKategorininIsmi = "Sofas DE";
            catalog::LocalizeSubCategory(card, c.language);
            EXPECT_EQ(props->AltKategorininIsmiEN, c.english);
        } else {
            auto* props = card->AddComponent<CategoryProperties>();
            card->AddComponent<CategoryProperitesEN>()->KategorininIsmi = "Seating";
            card->AddComponent<CategoryPropertiesDE>()->KategorininIsmi = "Sitzen";
            card->AddComponent<CategoryPropertiesRU>()->KategorininIsmi = "Sidenya";
            catalog::LocalizeCategory(card, c.language);
            EXPECT_EQ(props->KategorininIsmiEN, c.english);
        }
        // The first active text takes the name; the hidden one before it stays.
        EXPECT_EQ(caption->text, c.text);
        EXPECT_EQ(hidden->GetComponent<platform::Text>()->text, "hidden");
    }
}
