// The product information routines of a product record against the devserver's product
// lookup in the designer: the fill rules, the detail panel with its link buttons, the
// guest without a login, and the offer screen's messages in both languages.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/Localization.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "projects/Repository.h"
#include "scenes/SceneBuilding.h"
#include "platform/ui/Text.h"
#include "tests/sales/OfferTestSupport.h"

using platform::GameObject;

namespace {

class ProductInformationTest : public offertest::OfferFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        OfferFixture::Configure(o);
        std::ifstream file(o.seedFile);
        nlohmann::json seed = nlohmann::json::parse(file);
        // A product with links, a layer and a code that needs escaping.
        seed["Products"].push_back({{"Id", 1900},
                                    {"Code", "LMB 1/2"},
                                    {"Title", "Lambader"},
                                    {"Description", "Ayaklı lamba"},
                                    {"Price", 1234.5},
                                    {"CurrencyCode", "EUR"},
                                    {"Dimensions", "40.5X160x40"},
                                    {"ShortDescription", "Lamba"},
                                    {"Layer", 3},
                                    {"url1", "https://ornek.test/lambader"},
                                    {"url2", "https://ornek.test/lambader/olculer"},
                                    {"SalesPrice", 999.9},
                                    {"SalesType", "Outlet"}});
        o.seed = seed;
        o.seedFile.clear();
    }

    void SetUp() override {
        OfferFixture::SetUp();
        Start();
    }

    // A catalog card's record with its model's record.
    ObjectProperties* Card(const std::string& code) {
        GameObject* card = GameObject::Create("Card " + code);
        auto* r = card->AddComponent<ObjectProperties>();
        r->kodu = code;
        r->objeninIsmi = "Kart " + code;
        r->model = "Model " + code;
        r->ölçüx = 11;
        r->ölçüy = 22;
        r->ölçüz = 33;
        r->URL1 = "https://eski.test/kart";
        GameObject* model = GameObject::Create("Model " + code);
        model->AddComponent<ObjectProperties>()->kodu = code;
        r->objeninKendisi = model;
        return r;
    }
    static ObjectProperties* ModelOf(ObjectProperties* r) { return r->objeninKendisi->GetComponent<ObjectProperties>(); }
    static std::string TextOf(const char* name) {
        std::string t;
        platform::UiDriver::TextOf(GameObject::Find(name), t);
        return t;
    }
    static bool PanelOpen() {
        GameObject* g = platform::UiDriver::Resolve("InGameUI/ObjectsDetailPanel");
        return g && g->activeInHierarchy();
    }
};

TEST_F(ProductInformationTest, DetailsFillTheRecordTheModelsSalesFieldsAndOpenThePanel) {
    ObjectProperties* r = Card("LMB 1/2");
    r->WallDesignObjectId = "D-77";
    // The selection store with its upload panel, as the login screen leaves it.
    Repository* store = GameObject::Create("Repository")->AddComponent<RoomRepository>();
    GameObject* upload = GameObject::Create("UploadPanel");
    upload->SetActive(false);
    store->State().UploadPanel = upload;
    store->State().UploadMessage = GameObject::Create("UploadMessage")->AddComponent<platform::Text>();
    r->OpenObjectDetailsPanelFromExternalSystem();
    EXPECT_EQ(store->State().UploadMessage->text, "Ürün bilgisi sorgulanıyor.");
    EXPECT_TRUE(upload->activeSelf());
    ASSERT_TRUE(Until(PanelOpen));
    EXPECT_FALSE(upload->activeSelf());
    std::vector<devserver::HttpRequest> asked;
    for (const auto& q : Server().Requests())
        if (q.path.find("ProductWCodeDetailOnly") != std::string::npos) asked.push_back(q);
    ASSERT_EQ(asked.size(), 1u);
    const auto& request = asked.back();
    EXPECT_EQ(request.Param("Id"), "LMB 1/2");
    EXPECT_EQ(request.Param("lang"), "TR");
    EXPECT_EQ(request.query.find("Id=LMB 1/2"), std::string::npos) << "sent escaped: " << request.query;
    EXPECT_EQ(request.Header("Authorization"), "Bearer " + ZAV::Integration::ZAVConnectionPool::AccessToken);

    EXPECT_EQ(r->aciklamasi, "Ayaklı lamba");
    EXPECT_FLOAT_EQ(r->birimFiyat, 1234.5f);
    EXPECT_EQ(r->currencyCode, "EUR");
    EXPECT_EQ(r->ProductId, 1900);
    EXPECT_EQ(r->Layer, "3");
    EXPECT_EQ(r->URL1, "https://ornek.test/lambader");
    EXPECT_EQ(r->kisaAciklama, "Lamba");
    // The dimension text is read in the invariant culture, whatever the device's (tr-TR here).
    EXPECT_EQ((std::array<float, 3>{r->ölçüx, r->ölçüy, r->ölçüz}), (std::array<float, 3>{40.5f, 160, 40}));
    // The backend's link goes to URL1; a wall product's saved design object id stays apart.
    EXPECT_EQ(r->WallDesignObjectId, "D-77");
    EXPECT_FLOAT_EQ(r->fiyat1, 999.9f);
    EXPECT_EQ(r->SalesType, "Outlet");
    // The model's record takes only the sales price and type.
    ObjectProperties* m = ModelOf(r);
    EXPECT_FLOAT_EQ(m->fiyat1, 999.9f);
    EXPECT_EQ(m->SalesType, "Outlet");
    EXPECT_FALSE(m->aciklamasi.has_value());
    EXPECT_EQ(m->ProductId, 0);

    EXPECT_EQ(TextOf("BrandNameObjectText"), "Kart LMB 1/2");
    EXPECT_EQ(TextOf("KoduObjectText"), "LMB 1/2");
    EXPECT_EQ(TextOf("AciklamaObjectText"), "Ayaklı lamba");
    EXPECT_EQ(TextOf("ObjectPrice"), platform::Culture::Current().Format(1234.5f));
    EXPECT_EQ(TextOf("HeightValue"), "160");
}

TEST_F(ProductInformationTest, TheQueryingMessageSpeaksTheLanguageTheRoutineStartedIn) {
    Repository* store = GameObject::Create("Repository")->AddComponent<RoomRepository>();
    store->State().UploadPanel = GameObject::Create("UploadPanel");
    store->State().UploadMessage = GameObject::Create("UploadMessage")->AddComponent<platform::Text>();
    auto* localization = GameObject::Find("SCRIPTS/TranslationPackage")->GetComponent<Localization>();
    const std::pair<const char*, const char*> cases[] = {{"TR", "Ürün bilgisi sorgulanıyor."},
                                                         {"EN", "Querying product information."},
                                                         {"DE", "Querying product information."}};
    for (const auto& [lang, message] : cases) {
        SCOPED_TRACE(lang);
        localization->DefaultLanguage = lang;
        Server().ClearRequests();
        ObjectProperties* r = Card("BRJ-001");
        r->OpenObjectDetailsPanelFromExternalSystem();
        EXPECT_EQ(store->State().UploadMessage->text, message);
        ASSERT_TRUE(Until([r] { return r->ProductId != 0; }));
        bool sent = false;
        for (const auto& q : Server().Requests())
            if (q.path.find("ProductWCodeDetailOnly") != std::string::npos) sent = q.Param("lang") == lang;
        EXPECT_TRUE(sent);
    }
}

// The fill rules for a product without sales price, type, layer or links, and with them.
TEST_F(ProductInformationTest, AbsentFieldsGiveZeroAndEmptyTexts) {
    struct Case {
        const char* code;
        float fiyat1;
        const char* salesType;
        const char* layer;
        float unitPrice;
    };
    const Case cases[] = {
        {"KLT-001", 0, "", "", 24999.9f},
        {"BRJ-001", 7990, "Kampanya", "", 8900},
        {"LMB 1/2", 999.9f, "Outlet", "3", 1234.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ObjectProperties* r = Card(c.code);
        r->SalesType = "eski";
        r->fiyat1 = 5;
        r->FetchDataFromExternalSystem();
        ASSERT_TRUE(Until([r] { return r->ProductId != 0; }));
        Step(1);
        EXPECT_FLOAT_EQ(r->fiyat1, c.fiyat1);
        EXPECT_EQ(r->SalesType, c.salesType);
        EXPECT_EQ(r->Layer, c.layer);
        EXPECT_FLOAT_EQ(r->birimFiyat, c.unitPrice);
        // The data-only routine fills the model's record too.
        EXPECT_FLOAT_EQ(ModelOf(r)->birimFiyat, c.unitPrice);
    }
    // A placed product has no model: its own record is filled all the same.
    GameObject* placed = GameObject::Create("Placed");
    auto* own = placed->AddComponent<ObjectProperties>();
    own->kodu = "BRJ-001";
    own->FetchDataFromExternalSystem();
    ASSERT_TRUE(Until([own] { return own->ProductId != 0; }));
    EXPECT_EQ(own->SalesType, "Kampanya");
}

TEST_F(ProductInformationTest, AGuestSeesTheCatalogDataWithoutARequest) {
    ZAV::Integration::ZAVConnectionPool::AccessToken.clear();
    Server().ClearRequests();
    ObjectProperties* r = Card("LMB 1/2");
    r->OpenObjectDetailsPanelFromExternalSystem();
    Step(2);
    EXPECT_TRUE(PanelOpen());
    EXPECT_TRUE(BackendRequests().empty());
    EXPECT_EQ(TextOf("WidthValue"), "11");
    EXPECT_FALSE(r->aciklamasi.has_value());
    // Nor does the data-only routine ask anything.
    r->FetchDataFromExternalSystem();
    Step(5);
    EXPECT_TRUE(BackendRequests().empty());
}

// The link buttons take the shown product's links; a product without a link leaves its
// button doing nothing, never the previous product's link.
TEST_F(ProductInformationTest, LinkButtonsFollowTheShownProduct) {
    auto click = [](const char* button) {
        const auto before = platform::Device::Current().openedUrls().size();
        GameObject::Find(button)->GetComponent<platform::Button>()->onClick.Invoke();
        const auto& all = platform::Device::Current().openedUrls();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    };
    ObjectProperties* lamp = Card("LMB 1/2");
    lamp->OpenObjectDetailsPanelFromExternalSystem();
    ASSERT_TRUE(Until([lamp] { return lamp->ProductId != 0 && PanelOpen(); }));
    EXPECT_EQ(click("LinkToURLOBJECT"), std::vector<std::string>{"https://ornek.test/lambader"});
    EXPECT_EQ(click("LinkToURLOBJECT2"), std::vector<std::string>{"https://ornek.test/lambader/olculer"});

    ObjectProperties* sofa = Card("KLT-001");
    sofa->OpenObjectDetailsPanelFromExternalSystem();
    ASSERT_TRUE(Until([sofa] { return sofa->ProductId != 0; }));
    Step(2);
    // The backend gives the sofa no links: the card's old link is replaced by none.
    EXPECT_EQ(sofa->URL1.value_or(""), "");
    EXPECT_TRUE(click("LinkToURLOBJECT").empty());
    EXPECT_TRUE(click("LinkToURLOBJECT2").empty());
}

TEST_F(ProductInformationTest, TheOfferScreensUnknownCodeMessageSpeaksTheLanguage) {
    struct Case {
        const char* lang;
        const char* asking;
        const char* missing;
    };
    const Case cases[] = {
        {"TR", "Ürün sorgulanıyor.", "Serverda ürün bilgisi bulunamadı."},
        {"EN", "Requesting product info.", "Product info couldn't be retrieved."},
    };
    OfferSystem* offer = GameObject::Find("SCRIPTS")->GetComponent<OfferSystem>();
    ASSERT_NE(offer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        GameObject* package = GameObject::Find("SCRIPTS/TranslationPackage");
        auto* localization = package ? package->GetComponent<Localization>() : nullptr;
        if (!localization) {
            // Without the translation component the routine speaks Turkish.
            if (std::string(c.lang) != "TR") continue;
        } else {
            localization->DefaultLanguage = c.lang;
        }
        ObjectProperties* r = Card("YOK-999");
        r->StartRoutine(r->OfferSceneExternalSystemConnection());
        EXPECT_EQ(offer->SearchMessage->text, c.asking);
        EXPECT_TRUE(offer->SearchMessagePanel->activeSelf());
        ASSERT_TRUE(Until([&] { return offer->SearchMessage->text == std::string(c.missing); }));
        EXPECT_TRUE(offer->SearchMessagePanel->activeSelf());
        RunFor(1.4);
        EXPECT_TRUE(offer->SearchMessagePanel->activeSelf());
        RunFor(0.2);
        EXPECT_FALSE(offer->SearchMessagePanel->activeSelf());
    }
}

}  // namespace

namespace {

// A catalog card's preview is asked for once, when its lower corner, read as a screen
// point in its own space, lies strictly inside the band below the top (local y between
// -650 and 0); later cards of the same id come from the device cache.
TEST_F(ProductInformationTest, APreviewIsFetchedOnceInsideTheBandAndThenComesFromTheDevice) {
    app::AppConfiguration c = app::AppConfiguration::Current();
    c.previewUrl = Server().ContentUrl() + "pre/Quarlin/onizleme/";
    app::AppConfiguration::Install(c);
    Assets::MorvelaConfiguration::SetBaseUrl(Server().ContentUrl() + "pre/Quarlin/furnitureapp_2018/");
    GameObject* canvas = GameObject::Find("InGameUI");
    auto card = [&](float bottom) {
        GameObject* g = scenes::ui::MakeRect(canvas, "PreviewCard", {100, bottom, 100, 100});
        scenes::ui::MakeRect(g, "Texture", {0, 0, 100, 100})->AddComponent<platform::RawImage>();
        auto* r = g->AddComponent<ObjectProperties>();
        r->PreviewURL = "klt-001";
        r->DownloadPreview = true;
        return r;
    };
    struct Case {
        float bottom;  // the card's lower edge on the screen; its own corner is at (0, 0)
        bool fetched;
    };
    const Case cases[] = {{0, false}, {650, false}, {649.5f, true}, {0.5f, true}};
    bool first = true;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bottom);
        Server().ClearRequests();
        ObjectProperties* r = card(k.bottom);
        if (!k.fetched) {
            RunFor(0.2);
            EXPECT_TRUE(r->DownloadPreview);
            EXPECT_EQ(r->onizlemesi, nullptr);
            continue;
        }
        ASSERT_TRUE(Until([r] { return r->onizlemesi != nullptr; }));
        EXPECT_FALSE(r->DownloadPreview);
        size_t asked = 0;
        for (const auto& q : Server().Requests()) asked += q.path.find("klt-001.jpg") != std::string::npos;
        // The first card fetches the picture; the next one reads the device's copy.
        EXPECT_EQ(asked, first ? 1u : 0u);
        if (first) {
            EXPECT_TRUE(platform::StoredSettings::Instance().HasKey("Previewklt-001"));
            EXPECT_TRUE(std::filesystem::exists(platform::DataFolder::Path() / "onizleme" / "klt-001"));
        }
        first = false;
    }
}

}  // namespace
