// Texture cards reached by browsing the catalog's texture categories, against the demo
// content served by the devserver: their names, preview pictures and cached mark, the
// press that loads the package (its time limit, cancel, failure and reuse) and the drag
// that puts the texture on the floor or a wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "catalog/CategoryCards.h"
#include "editor/GUIScript.h"
#include "platform/assets/AssetCache.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "room/Appartment.h"
#include "room/AppartmentGUIScript.h"
#include "room/TBOrbit.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/CatalogFixture.h"

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

namespace {

const std::string kTextureList = "InGameUI/RightPanel/TexturesPanel/Content";
const std::string kDoku = "standartpaketler/url/doku/";

class CatalogTextureCardsTest : public testsupport::CatalogFixture {
protected:
    void Configure(devserver::DevServerOptions& options) override {
        options.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    void OpenTextures(const char* language, bool room = false) {
        platform::StoredSettings::Instance().SetString("Dil", language);
        platform::StoredSettings::Instance().Save();
        StartStore();
        OpenDesignScene();
        if (room) {
            auto* shell = GameObject::Find("InAppartment")->GetComponent<Appartment>();
            shell->SetWallSet(std::make_shared<CornerList>(CornerList{{0, 0, 0}, {5, 0, 0}, {5, 0, 4}, {0, 0, 4}}));
            Step(2);
            GameObject::Find("InGameUI")->GetComponent<AppartmentGUIScript>()->ChangeMode(true);
            Step(1);
            // The camera stays put: the drags aim at screen points.
            if (auto* orbit = platform::Camera::main()->GetComponent<TBOrbit>()) orbit->SetEnabled(false);
        }
        auto open = Ui().Click("InGameUI/RightPanelButtons/TextureButton");
        ASSERT_TRUE(open.ok) << open.message;
        Step(2);
    }
    static GameObject* Card(const std::string& caption) {
        GameObject* list = platform::UiDriver::Resolve(kTextureList);
        if (!list) return nullptr;
        for (int i = 0; i < list->transform()->childCount(); ++i) {
            GameObject* card = list->transform()->GetChild(i)->gameObject();
            std::string text;
            if (card->IsDestroyRequested()) continue;
            if (platform::Transform* t = card->transform()->Find("Text");
                t && platform::UiDriver::TextOf(t->gameObject(), text) && text == caption)
                return card;
        }
        return nullptr;
    }
    static GameObject* Face(GameObject* card) { return card->transform()->Find("Texture")->gameObject(); }
    // Opens the category captioned `category` and gives the card captioned `item` of it.
    GameObject* Browse(const std::string& category, const std::string& item) {
        GameObject* c = Card(category);
        EXPECT_NE(c, nullptr) << category;
        if (!c) return nullptr;
        auto r = Ui().ClickObject(Face(c));
        EXPECT_TRUE(r.ok) << r.message;
        Step(2);
        GameObject* card = Card(item);
        EXPECT_NE(card, nullptr) << item;
        return card;
    }
    static bool Shows(const std::string& path) {
        GameObject* g = platform::UiDriver::Resolve(path);
        return g && g->activeInHierarchy();
    }
    static GUIScript* Gui() { return GameObject::Find("SCRIPTS")->GetComponent<GUIScript>(); }
    static Vector2 ScreenOf(Vector3 world) {
        Vector3 p = platform::Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    static Vector2 UiPoint(GameObject* element) {
        platform::Canvas::ForceUpdateCanvases();
        platform::RectTransform* rt = platform::GetRectTransform(element);
        return platform::RectTransformUtility::WorldToScreenPoint(nullptr, rt->TransformPoint(Vector3(rt->rect().center())));
    }
    size_t Fetches(const std::string& package) {
        auto requests = TakeContentRequests();
        return static_cast<size_t>(std::count(requests.begin(), requests.end(), kDoku + package + ".mpk"));
    }
    static std::string ShownMaterial(GameObject* g) {
        auto m = g->GetComponent<platform::Renderer>()->sharedMaterial();
        return m ? m->name.substr(0, m->name.find(' ')) : "";
    }
};

}  // namespace

TEST_F(CatalogTextureCardsTest, ABrowsedCardShowsItsNameInTheLanguageItsPreviewAndItsCachedMark) {
    const auto orange = catalog::kCachedColour.ToColor();
    struct Case {
        const char* language;
        const char* name;
        int asked;  // the second start reads the kept picture from the device
    } cases[] = {{"TR", "Keten Bej", 1}, {"EN", "Beige Linen", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Downloaded on this device before: the mark is kept under the texture's code.
        platform::StoredSettings::Instance().SetString("KTN-BEJ", "cached");
        OpenTextures(c.language);
        TakeContentRequests();
        GameObject* card = Browse(std::string(c.language) == "TR" ? "KUMAS" : "FABRICS", "Keten Bej");
        ASSERT_NE(card, nullptr);
        auto* name = card->transform()->Find("textureName")->gameObject()->GetComponent<platform::Text>();
        EXPECT_EQ(name->text, c.name);
        EXPECT_EQ(name->color, orange);
        auto* record = card->GetComponent<TextureProperties>();
        EXPECT_EQ(record->kodu, "KTN-BEJ");
        EXPECT_EQ(record->MaterialAddress, "keten_bej");

        // Its preview comes once the card has stayed on screen a moment.
        ASSERT_TRUE(WaitFor([&] { return record->kumas != nullptr; }));
        EXPECT_FALSE(record->DownloadPreview);
        auto* raw = Face(card)->GetComponent<platform::RawImage>();
        EXPECT_EQ(raw->texture, record->kumas);
        EXPECT_EQ(record->kumas->width(), 64);
        auto requests = TakeContentRequests();
        EXPECT_EQ(std::count(requests.begin(), requests.end(), "onizleme/ktn-bej.jpg"), c.asked);
        platform::StoredSettings::Instance().DeleteKey("KTN-BEJ");
    }
}

TEST_F(CatalogTextureCardsTest, APressLoadsThePackageAndADragPutsItOnTheFloorAndAWall) {
    OpenTextures("TR", true);
    GameObject* floor = GameObject::Find("InAppartment")->GetComponent<Appartment>()->floor.get();
    const Vector3 centre = floor->GetComponent<platform::Renderer>()->bounds().center;
    struct Case {
        const char* category;
        const char* item;
        const char* package;
        const char* code;
        std::function<GameObject*()> target;
        std::function<Vector2(GameObject*)> at;
    } cases[] = {
        {"AHSAP", "Ceviz", "ceviz", "CEVIZ", [&] { return floor; },
         [&](GameObject*) { return ScreenOf({centre.x + 1, -3, centre.z - 1}); }},
        {"BOYA", "Boya Mavi", "boya_mavi", "DVR-MAVI",
         [&] {
             // The wall the camera faces across the room.
             GameObject* best = nullptr;
             float far = 0;
             Vector3 eye = platform::Camera::main()->transform()->position();
             for (const auto& w : GameObject::Find("Walls")->children())
                 if (w->CompareTag("Wall") && Vector3::Distance(w->transform()->position(), eye) > far) {
                     far = Vector3::Distance(w->transform()->position(), eye);
                     best = w.get();
                 }
             return best;
         },
         [&](GameObject* wall) { return ScreenOf(wall->GetComponent<platform::Renderer>()->bounds().center); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Back to the top level, where every category card stands.
        OpenTextures("TR", true);
        floor = GameObject::Find("InAppartment")->GetComponent<Appartment>()->floor.get();
        GameObject* card = Browse(c.category, c.item);
        ASSERT_NE(card, nullptr);
        auto* record = card->GetComponent<TextureProperties>();
        TakeContentRequests();

        // The press: the loading panel while the package comes, then the material is carried.
        ASSERT_TRUE(Ui().Press(UiPoint(Face(card))).ok);
        ASSERT_TRUE(WaitFor([&] { return record->material != nullptr && !Shows("InGameUI/LoadingPanel"); }));
        EXPECT_EQ(Gui()->tasiyici, record->material);
        EXPECT_EQ(Fetches(c.package), 1u);
        EXPECT_EQ(platform::StoredSettings::Instance().GetString(c.code), "cached");
        EXPECT_EQ(card->transform()->Find("textureName")->gameObject()->GetComponent<platform::Text>()->color,
                  catalog::kCachedColour.ToColor());

        // The drag from the card onto the surface: the package is not asked for again.
        GameObject* target = c.target();
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(Ui().Drag(UiPoint(Face(card)), c.at(target), 1.5f).ok);
        Step(2);
        EXPECT_EQ(ShownMaterial(target), c.code);
        EXPECT_EQ(Fetches(c.package), 0u);
        EXPECT_EQ(Gui()->tasiyici, nullptr);
        EXPECT_FALSE(Shows("InGameUI/LoadingPanel"));
    }
}

TEST_F(CatalogTextureCardsTest, ADownloadThatCannotEndHidesThePanelAndHandsNothingOver) {
    const std::string path = "/content/pre/Quarlin/furnitureapp_2018/" + kDoku + "kadife_lacivert.mpk";
    struct Case {
        const char* what;
        devserver::Fault fault;
        bool cancel;
        bool noConnection;
    } cases[] = {
        {"time limit", {.delayMs = 4000, .times = 1}, false, false},
        {"cancel", {.delayMs = 4000, .times = 1}, true, false},
        {"no connection", {.status = 404, .body = "yok", .contentType = "text/plain", .times = 1}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenTextures("TR");
        GameObject* sub = Browse("KUMAS", "KADIFE");
        ASSERT_NE(sub, nullptr);
        ASSERT_TRUE(Ui().ClickObject(Face(sub)).ok);
        Step(2);
        GameObject* card = Card("Kadife Lacivert");
        ASSERT_NE(card, nullptr);
        auto* record = card->GetComponent<TextureProperties>();
        // A second of the virtual clock: the delayed answer comes long after it.
        record->timeout = 1;
        Server().ScriptFault(path, c.fault);
        const double start = Engine().unscaledTime();
        ASSERT_TRUE(Ui().ClickObject(Face(card)).ok);
        // A refusal may be back within the tap; the delayed answers keep the panel up.
        if (!c.noConnection) {
            EXPECT_TRUE(Shows("InGameUI/LoadingPanel"));
        }
        if (c.cancel) {
            // A few frames while the answer is held back, then the finger on cancel.
            for (int frame = 0; frame < 3; ++frame) Engine().Step(1.f / 60);
            auto r = Ui().Click("InGameUI/LoadingPanel/CancelButton");
            ASSERT_TRUE(r.ok) << r.message;
        }
        if (c.noConnection) {
            ASSERT_TRUE(WaitFor([] { return Shows("InGameUI/NoInternetConnection"); }));
            EXPECT_FALSE(Shows("InGameUI/LoadingPanel"));
            const double shown = Engine().unscaledTime();
            ASSERT_TRUE(WaitFor([] { return !Shows("InGameUI/NoInternetConnection"); }));
            EXPECT_NEAR(Engine().unscaledTime() - shown, 3.0, 0.1);
        } else if (c.cancel) {
            ASSERT_TRUE(WaitFor([] { return !Shows("InGameUI/LoadingPanel"); }));
        } else {
            // The limit is the routine's own, on the virtual clock: frames run on while the
            // answer is held back, as they do on a device whose server does not answer.
            for (int frame = 0; frame < 600 && Shows("InGameUI/LoadingPanel"); ++frame) Engine().Step(1.f / 60);
            EXPECT_FALSE(Shows("InGameUI/LoadingPanel"));
        }
        if (!c.noConnection) {
            const double took = Engine().unscaledTime() - start;
            if (c.cancel) {
                EXPECT_LT(took, 0.5);
            } else {
                EXPECT_NEAR(took, 1.0, 0.1);
            }
            Step(5);
            EXPECT_FALSE(Shows("InGameUI/NoInternetConnection"));
        }
        EXPECT_EQ(record->material, nullptr);
        EXPECT_EQ(Gui()->tasiyici, nullptr);
        EXPECT_NE(platform::StoredSettings::Instance().GetString("KDF-LACIVERT"), "cached");
        Server().ClearFaults();
    }
}

TEST_F(CatalogTextureCardsTest, APackageAlreadyLoadedIsReusedWithoutAnotherDownload) {
    OpenTextures("TR");
    GameObject* card = Browse("AHSAP", "Ceviz");
    ASSERT_NE(card, nullptr);
    auto* record = card->GetComponent<TextureProperties>();
    // Loaded and held by another part of the designer, as the design load holds packages.
    auto held = platform::AssetCache::Get().Fetch(record->PackageAddress(), record->Version);
    ASSERT_TRUE(WaitFor([&] { return held->IsDone(); }));
    ASSERT_TRUE(held->Error().empty()) << held->Error();
    TakeContentRequests();

    // The press is told "already": the loaded package's own material is taken (the
    // release that ends the tap lets go of it again, as after any press).
    ASSERT_TRUE(Ui().ClickObject(Face(card)).ok);
    ASSERT_TRUE(WaitFor([&] { return record->material != nullptr && !Shows("InGameUI/LoadingPanel"); }));
    ASSERT_TRUE(held->Package());
    EXPECT_EQ(record->material, held->Package()->materials().back());
    EXPECT_EQ(record->material->name, "CEVIZ");
    EXPECT_EQ(Fetches("ceviz"), 0u);
    EXPECT_FALSE(Shows("InGameUI/NoInternetConnection"));
    if (held->Package()) held->Package()->Unload(false);
}

TEST_F(CatalogTextureCardsTest, DownloadTextureLoadsWithoutTheLoadingPanel) {
    OpenTextures("TR");
    GameObject* card = Browse("AHSAP", "Ceviz");
    ASSERT_NE(card, nullptr);
    auto* record = card->GetComponent<TextureProperties>();
    record->DownloadTexture();
    ASSERT_TRUE(WaitFor([&] {
        EXPECT_FALSE(Shows("InGameUI/LoadingPanel"));
        return record->material != nullptr;
    }));
    EXPECT_EQ(Gui()->tasiyici, record->material);
}
