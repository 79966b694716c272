// Catalog card packages laid out in the screen's language: the cards' names, a package's
// own translation table, and ready-made scene cards in the scene panel.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "app/ListWidgets.h"
#include "app/Translation.h"
#include "catalog/CatalogActivationSystem.h"
#include "catalog/CategoryCards.h"
#include "editor/GUIScript.h"
#include "platform/assets/PackageBuilder.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "products/ObjectProperties.h"
#include "projects/SceneProperties.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/CatalogFixture.h"

using nlohmann::json;
using platform::GameObject;

namespace {

// Accepts a path as well as a plain child name, and returns null both when the child is missing
// and when it has no Text.
platform::Text* ChildText(GameObject* card, const char* child) {
    platform::Transform* t = card->transform()->Find(child);
    return t ? t->gameObject()->GetComponent<platform::Text>() : nullptr;
}

// Fixture for card packages. The three standard lists are empty arrays, so the catalog start-up
// can finish without adding entries of its own. A test first writes its package to the server and
// then calls OpenDesign, which stores the settings, starts the store, opens the scene and waits
// for the cards.
class CatalogPackageCardsTest : public testsupport::CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        WriteCatalog("standartpaketler/version.txt", "1");
        WriteCatalog("standartpaketler/nesneler.txt", "[]");
        WriteCatalog("standartpaketler/dokular.txt", "[]");
        WriteCatalog("standartpaketler/diger.txt", "[]");
    }
    // A card package of these objects under "standartpaketler/", as the catalog lists it.
    void MakePackage(const std::string& name, const json& objects) {
        // Each package gets its own source folder, so the files of one do not end up in another.
        const auto folder = DataDir() / ("source-" + name);
        std::filesystem::create_directories(folder);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // BuildPackage reads the folder.
        std::ofstream(folder / "package.json") << json{{"objects", objects}}.dump();
        auto bytes = platform::BuildPackage(folder);
        // Built from iterators, so zero bytes inside the package do not cut the string short.
        WriteCatalog("standartpaketler/" + name + ".mpk", std::string(bytes.begin(), bytes.end()));
    }
    void UseDemoPackage() {
        const auto demo = std::filesystem::path(MORVELA_BINARY_DIR) / "content/pre/Quarlin/furnitureapp_2018";
        auto bytes = platform::DataFolder::ReadBytes(demo / "standartpaketler/standart_kartlar.mpk");
        // A failed ASSERT in a helper leaves the helper only; the calling test goes on and fails
        // at its own checks.
        ASSERT_TRUE(bytes);
        WriteCatalog("standartpaketler/standart_kartlar.mpk", std::string(bytes->begin(), bytes->end()));
    }
    // The design screen in that language, with these downloaded packages laid out again
    // at its start, as after a standard catalog download.
    void OpenDesign(const std::string& language, const std::string& packages) {
        // The settings are written before StartStore and OpenDesignScene, because the language and
        // the package list take effect while the store and the screen start.
        auto& settings = platform::StoredSettings::Instance();
        settings.SetString("Dil", language);
        settings.SetInt("katalogAktiveEdildiMi", 1);
        // An entry begins with the package's file name without its extension: "kartlar-1-1" goes
        // with kartlar.mpk.
        settings.SetString("wwwTextLocal", packages);
        settings.Save();
        StartStore();
        OpenDesignScene();
        // Looked up again at each call, since opening the scene anew brings a new panel; pointers
        // taken from the earlier one must not be used any more.
        panel_ = CatalogActivationSystem::Find();
        ASSERT_TRUE(panel_);
        // Cards are laid out over several frames, so looking at the lists before this flag is set
        // could miss some of them.
        ASSERT_TRUE(WaitFor([&] { return panel_->KatalogDownloadIsFinished; }));
        Step(2);
    }
    // Looks at direct children only and passes over cards already marked for destruction, which
    // can stay in the list for a while after a new layout. A null list gives null, so callers can
    // assert on the card alone.
    static GameObject* Card(GameObject* content, const std::string& name) {
        if (!content) return nullptr;
        for (int i = 0; i < content->transform()->childCount(); ++i) {
            GameObject* g = content->transform()->GetChild(i)->gameObject();
            if (g->name() == name && !g->IsDestroyRequested()) return g;
        }
        return nullptr;
    }

    CatalogActivationSystem* panel_ = nullptr;
};

json Rect() {
    return {{"type", "RectTransform"},
            {"fields", {{"anchorMin", {0, 1}}, {"anchorMax", {0, 1}}, {"pivot", {0, 1}}, {"sizeDelta", {400, 96}}}}};
}

// The child must be called "Text", because the tests read the caption through ChildText with that
// name.
json CaptionChild(const std::string& text) {
    return {{"name", "Text"}, {"components", {Rect(), {{"type", "Text"}, {"fields", {{"text", text}}}}}}};
}

// Puts the rectangle in front of the given components, which therefore have to be a JSON array,
// possibly an empty one. The array is taken by value, so the caller's copy stays as it was and can
// be used for further cards.
json CardObject(const std::string& name, const std::string& tag, json components, const std::string& caption) {
    components.insert(components.begin(), Rect());
    return {{"name", name}, {"tag", tag}, {"components", components}, {"children", {CaptionChild(caption)}}};
}

// One component entry as package.json lists it: the type's name and its field values.
json Holder(const std::string& type, json fields) { return {{"type", type}, {"fields", fields}}; }

}  // namespace

// Each tag's card takes its names from its holders by its own rule (a texture entry's
// record by the texture's, every other card by the object's) and lands in its list.
TEST_F(CatalogPackageCardsTest, CardsTakeTheNamesOfTheLanguageByTagAndLandInTheirList) {
    // Each card also carries the holders of the other rule, which must stay unused.
    const json productTexts = {Holder("ObjectProperties", {{"objeninIsmi", "Üçlü Koltuk"}}),
                               Holder("ObjectPropertiesEN", {{"objeninIsmi", "Three-seat sofa"}})};
    // Joined to the product cards as well, where a name taken from these holders would show that
    // the wrong rule was applied.
    const json textureTexts = {Holder("TextureProperties", {{"dokuAdi", "Bordo Kadife"}}),
                               Holder("TexturePropertiesEN", {{"dokuAdi", "Burgundy velvet"}})};
    // Takes the first array by value and appends to that copy, so productTexts and textureTexts
    // can be combined again and again without growing.
    auto with = [](json a, const json& b) {
        for (const auto& c : b) a.push_back(c);
        return a;
    };
    using Read = std::function<std::string(GameObject*)>;
    // Three places where a card's name can end up: the visible caption, the product record and the
    // texture record. Each case picks the one to check. The record readers use the component
    // without testing for it, so a case may choose them only if its card carries that holder.
    const Read caption = [](GameObject* c) { return ChildText(c, "Text")->text; };
    const Read product = [](GameObject* c) { return c->GetComponent<ObjectProperties>()->objeninIsmi.value_or(""); };
    const Read texture = [](GameObject* c) { return c->GetComponent<TextureProperties>()->dokuAdi.value_or(""); };
    struct Case {
        const char* name;
        const char* tag;
        json components;
        // Index into the lists array built in the loop below; the two orders must agree.
        int list;  // 0 textures, 1 objects, 2 other objects, 3 scenes
        Read read;
        const char* turkish;
        const char* english;
    };
    // Where both expected names are Turkish, the language must leave the record alone.
    // KumasKategoriKaydi is a category, so its texture record is not translated. KDF-002 is a
    // texture entry whose product record stays, and KLT-002 is a product whose texture record
    // stays. Oturma has only a German holder, so English falls back to the Turkish name. The other
    // cases switch to their English holder.
    const std::vector<Case> cases = {
        {"KumasKategori", "CategoryItemTexture",
         with({Holder("CategoryProperties", {{"KategorininIsmi", "Kumaşlar"}}),
               Holder("CategoryProperitesEN", {{"KategorininIsmi", "Fabrics"}})},
              textureTexts),
         0, caption, "Kumaşlar", "Fabrics"},
        {"KumasKategoriKaydi", "CategoryItemTexture", textureTexts, 0, texture, "Bordo Kadife", "Bordo Kadife"},
        {"Kadife", "SubCategoryItemTexture",
         {Holder("SubCategoryProperties", {{"AltKategorininIsmi", "Kadife"}}),
          Holder("SubCategoryPropertiesEN", {{"AltKategorininIsmi", "Velvet"}})},
         0, caption, "Kadife", "Velvet"},
        {"KDF-001", "ContentItemTexture", with(textureTexts, productTexts), 0, texture, "Bordo Kadife", "Burgundy velvet"},
        {"KDF-002", "ContentItemTexture", with(textureTexts, productTexts), 0, product, "Üçlü Koltuk", "Üçlü Koltuk"},
        {"Salon", "CategoryItemObject",
         {Holder("SubCategoryProperties", {{"AltKategorininIsmi", "Salon"}, {"altKategorisiVarMi", true}}),
          Holder("SubCategoryPropertiesEN", {{"AltKategorininIsmi", "Living room"}})},
         1, caption, "Salon", "Living room"},
        {"Oturma", "SubCategoryItemObject",
         {Holder("SubCategoryProperties", {{"AltKategorininIsmi", "Oturma Grubu"}}),
          Holder("SubCategoryPropertiesDE", {{"AltKategorininIsmi", "Sitzgruppe"}})},
         1, caption, "Oturma Grubu", "Oturma Grubu"},
        {"KLT-001", "ContentItemObject", with(productTexts, textureTexts), 1, product, "Üçlü Koltuk", "Three-seat sofa"},
        {"KLT-002", "ContentItemObject", with(productTexts, textureTexts), 1, texture, "Bordo Kadife", "Bordo Kadife"},
        {"Aksesuar", "CategoryOtherItemObject",
         {Holder("CategoryProperties", {{"KategorininIsmi", "Aksesuar"}}),
          Holder("CategoryProperitesEN", {{"KategorininIsmi", "Accessories"}})},
         2, caption, "Aksesuar", "Accessories"},
        {"Vazo", "ContentOtherItemObject",
         {Holder("ObjectProperties", {{"objeninIsmi", "Vazo"}}), Holder("ObjectPropertiesEN", {{"objeninIsmi", "Vase"}})},
         2, product, "Vazo", "Vase"},
        {"Sahne", "ContentItemScene", productTexts, 3, product, "Üçlü Koltuk", "Three-seat sofa"},
    };
    json objects = json::array();
    // A caption read as a name starts as the Turkish one, as packages deliver it.
    for (const auto& c : cases) objects.push_back(CardObject(c.name, c.tag, c.components, c.turkish));
    MakePackage("kartlar", objects);

    // The same package is laid out twice, first in Turkish and then in English, so the second
    // round also shows that nothing of the first remains.
    for (const char* language : {"TR", "EN"}) {
        SCOPED_TRACE(language);
        OpenDesign(language, "kartlar-1-1");
        // Fetched inside the loop because OpenDesign has just replaced panel_ and its lists.
        GameObject* lists[] = {panel_->textureContentGO.get(), panel_->objectContentGO.get(),
                               panel_->otherObjectContentGO.get(), panel_->sceneContentGO.get()};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            GameObject* card = Card(lists[c.list], c.name);
            ASSERT_TRUE(card) << "not in its list";
            // A card must be in its own list and in none of the other three; a copy in a second
            // list would pass the check above.
            for (int other = 0; other < 4; ++other) {
                if (other != c.list) {
                    EXPECT_FALSE(Card(lists[other], c.name));
                }
            }
            // In Turkish this also proves that the English holder on the same card is ignored.
            EXPECT_EQ(c.read(card), std::string(language) == "TR" ? c.turkish : c.english);
        }
        // Each list's cards are kept by tag, the other objects' and the scenes' too.
        EXPECT_EQ(panel_->categoryItemsTexture.size(), 2u);
        // KDF-001 and KDF-002. The sub-category Kadife is in the same scroll list but counts
        // neither here nor among the categories.
        EXPECT_EQ(panel_->contentItemsTexture.size(), 2u);
        EXPECT_EQ(panel_->categoryOtherItemsObject.size(), 1u);
        EXPECT_EQ(panel_->contentOtherItemsObject.size(), 1u);
        // Sahne alone: the built-in scene card is not kept in this collection.
        EXPECT_EQ(panel_->sceneItems.size(), 1u);
    }
}

// A package's translation table is copied under the screen's translation package in the
// screen's language, where it translates the screen like the others.
TEST_F(CatalogPackageCardsTest, APackagesTranslationTableJoinsTheScreensTablesInItsLanguage) {
    // Entries with the same index belong together: the header "DownloadAllButton" at index 0 goes
    // with the first text of each language. The unusual position is there to be found again on the
    // copy.
    const json table = {
        {"name", "Translation"},
        {"tag", "Language"},
        {"transform", {{"position", {3, 4, 5}}}},
        {"components",
         {Holder("Translation", {{"UniqueHeaders", {"DownloadAllButton"}},
                                 {"Turkish", {"Hepsini İndir"}},
                                 {"English", {"Download all"}},
                                 {"German", {"Alle laden"}},
                                 {"Russian", {"Скачать всё"}}})}}};
    // The table comes first and an ordinary card follows, so the test also shows that the layout
    // carries on after a table.
    MakePackage("ceviri_kartlar", json::array({table, CardObject("KLT-001", "ContentItemObject", json::array(), "Koltuk")}));
    struct Case {
        const char* language;
        const char* shown;
    } cases[] = {{"EN", "Download all"}, {"DE", "Alle laden"}};
    // Each round opens the screen anew and expects a different column of the same table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        OpenDesign(c.language, "ceviri_kartlar-1-1");
        GameObject* holder = GameObject::Find("SCRIPTS/TranslationPackage");
        ASSERT_TRUE(holder);
        // The search covers the holder's direct children and goes by the exact name, so the copy
        // has to keep the name "Translation" without any suffix.
        GameObject* copy = nullptr;
        for (int i = 0; i < holder->transform()->childCount(); ++i)
            if (holder->transform()->GetChild(i)->gameObject()->name() == "Translation")
                copy = holder->transform()->GetChild(i)->gameObject();
        ASSERT_TRUE(copy) << "no table under the translation package";
        // The table itself names no target language; the copy receives the screen's.
        EXPECT_EQ(copy->GetComponent<Translation>()->TargetLanguage, c.language);
        // Compared in world space: placing the copy under the holder must not move it away from
        // (3, 4, 5).
        EXPECT_LT((copy->transform()->position() - platform::Vector3(3, 4, 5)).magnitude(), 1e-4f);
        // This button's name equals the header in the table, which is what ties the translated
        // text to it.
        platform::Transform* button = GameObject::Find("InGameUI")->transform()->Find("RightPanel/DownloadAllButton");
        ASSERT_TRUE(button);
        EXPECT_EQ(ChildText(button->gameObject(), "Text")->text, c.shown);
        // It went on to the tag tests: not a card of any list.
        EXPECT_FALSE(Card(panel_->objectContentGO.get(), "Translation"));
        // The product card after the table still reaches its list.
        EXPECT_TRUE(Card(panel_->objectContentGO.get(), "KLT-001"));
    }
}

// The demo's scene card: in the scene panel beside the built-in one, with its name and
// picture; its tap asks, and the answer "Evet" puts its furnished room in place of the
// placed scene.
TEST_F(CatalogPackageCardsTest, AScenePackageCardAsksAndSwapsInItsReadyMadeRoom) {
    // Has to come before OpenDesign, which fetches the package while the screen starts.
    UseDemoPackage();
    OpenDesign("TR", "standart_kartlar-2-2");
    GameObject* list = panel_->sceneContentGO.get();
    ASSERT_TRUE(list);
    GameObject* card = Card(list, "HazirSalonKarti");
    ASSERT_TRUE(card);
    EXPECT_TRUE(Card(list, "SceneCard"));
    // The list shows two known scene cards, but only the one from the package is kept in
    // sceneItems.
    ASSERT_EQ(panel_->sceneItems.size(), 1u);
    EXPECT_EQ(panel_->sceneItems[0].get(), card);

    auto* gui = GameObject::Find("SCRIPTS")->GetComponent<GUIScript>();
    // The right panel is opened by a real click and then switched to the scenes, so that the card
    // is on screen when it is tapped further down.
    auto open = Ui().Click("InGameUI/RightPanelButtons/ObjectButton");
    ASSERT_TRUE(open.ok) << open.message;
    gui->SetRightPanelToScenes();
    Step(2);
    // The list is laid out again from the top when it is a tagged container: its active
    // cards first, at the rows of the layout.
    list->SetTag("SceneContentContainer");
    // Added for this check only, together with the tag, and removed again below.
    auto* layout = list->AddComponent<ResizeScrollRectContent>();
    // An inactive child placed first is the hardest case for the layout: it has to move behind all
    // the active cards.
    GameObject* hidden = GameObject::Create("Gizli");
    hidden->transform()->SetParent(list->transform(), false);
    hidden->transform()->SetAsFirstSibling();
    hidden->SetActive(false);
    panel_->AlignAllCatalogCards();
    EXPECT_EQ(hidden->transform()->GetSiblingIndex(), list->transform()->childCount() - 1);
    // The height is 45 for each active card, and the hidden one does not count: three children
    // with one hidden give 45 * 2 = 90.
    EXPECT_EQ(platform::GetRectTransform(list)->sizeDelta().y, 45.f * static_cast<float>(list->transform()->childCount() - 1));
    // The counter is back at zero after the pass, so a further layout does not start from the old
    // count.
    EXPECT_EQ(layout->activeItemCountInContent, 0);
    // Removed at once rather than at the end of the frame, so the tap below meets the list as it
    // was before this check.
    platform::Object::DestroyImmediate(layout);
    platform::Object::DestroyImmediate(hidden);
    list->SetTag("Untagged");

    EXPECT_EQ(card->GetComponentInChildren<platform::Text>()->text, "Hazır Salon");
    auto* picture = card->GetComponent<platform::Image>();
    ASSERT_TRUE(picture->sprite);
    // The card shows the very sprite its scene record holds as preview.
    EXPECT_EQ(picture->sprite, card->GetComponent<SceneProperties>()->onizlemesi);
    // The room the card stands for is its own part, out of sight.
    GameObject* room = card->GetComponent<SceneProperties>()->sahneninKendisi.get();
    ASSERT_TRUE(room);
    EXPECT_TRUE(room->transform()->IsChildOf(card->transform()));
    // The room is inactive in the hierarchy, so it does not appear in the scene while it waits
    // inside the card.
    EXPECT_FALSE(room->activeInHierarchy());

    GameObject* placed = GameObject::FindWithTag("Scene");
    ASSERT_TRUE(placed);
    // A Ref turns false once its object is destroyed. The bare pointer cannot show that, so the
    // old scene is followed through this one.
    platform::Ref<GameObject> before(placed);
    auto tap = Ui().ClickObject(card);
    ASSERT_TRUE(tap.ok) << tap.message;
    Step();
    // The tap by itself only opens the question; the swap waits for the answer.
    EXPECT_TRUE(GameObject::Find("InGameUI/AreYouSurePanel")->activeInHierarchy());
    EXPECT_EQ(ChildText(GameObject::Find("InGameUI"), "AreYouSurePanel/AreYouSureText")->text, "Sahne değiştirilsin mi?");
    auto yes = Ui().Click("InGameUI/AreYouSurePanel/YesButton");
    ASSERT_TRUE(yes.ok) << yes.message;
    // Leaves time for the old scene to be destroyed and the new one to be put in place.
    Step(2);
    // The former scene is really gone, not just hidden, so the search by tag below can only find
    // the new one.
    EXPECT_FALSE(before);
    GameObject* swapped = GameObject::FindWithTag("Scene");
    ASSERT_TRUE(swapped);
    // The placed room carries its own plain name and hangs under SceneObjects, where a lookup by
    // name or parent expects a scene.
    EXPECT_EQ(swapped->name(), "HazirSalon");
    EXPECT_EQ(swapped->transform()->parent()->gameObject()->name(), "SceneObjects");
    EXPECT_TRUE(swapped->activeInHierarchy());
    // Its furnished room came along; the floor is where placed products stand.
    for (const char* part : {"Oda/Zemin", "Oda/KuzeyDuvar", "Oda/DoguDuvar", "Oda/Koltuk", "Oda/Sehpa"}) {
        platform::Transform* t = swapped->transform()->Find(part);
        ASSERT_TRUE(t) << part;
        EXPECT_TRUE(t->gameObject()->GetComponent<platform::MeshFilter>()->sharedMesh()) << part;
    }
    // Checked in world space, so it covers the offsets of every parent, not just the room's own.
    EXPECT_NEAR(swapped->transform()->Find("Oda")->position().y, -3.f, 1e-4f);
    // The card keeps its template for another tap.
    EXPECT_TRUE(card->GetComponent<SceneProperties>()->sahneninKendisi);
}
