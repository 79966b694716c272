// The offer screen's product search with previews, ERP prices on offer lines, and the
// demo's offer run through its scripts, against the devserver.
#include "tests/sales/OfferTestSupport.h"

#include "catalog/MorvelaTreeNode.h"
#include "projects/Repository.h"

#include <fstream>
#include <sstream>

#include "platform/core/ScriptRunner.h"
#include "platform/render/ImageCodec.h"
#include "platform/ui/Image.h"
#include "platform/web/WebRequest.h"
#include "products/CatalogProduct.h"
#include "room/Appartment.h"
#include "sales/offer/OfferScriptCommands.h"
#include "sales/offer/SalesPriceRepository.h"

using platform::Decimal;
using platform::GameObject;
using namespace offertest;

namespace {

// Covers product search, prices fetched by stock number and catalog previews on the offer screen.
// The usual path is to type or click, let frames run until the awaited result shows, then read the
// cards, the offer's state and the server's request log. Scripted replies have to be registered
// before the action that sends the request, and the log is cleared where requests are counted
// afterwards. The preview tests at the end need the catalog loaded first, which their fixture does
// by loading the scene a second time.
constexpr const char* kSearch = "InGameUI/OfferSearchPanel";
constexpr const char* kFound = "InGameUI/OfferSearchPanel/FoundObjectsContent";

// Makes a square of one colour as encoded bytes for a reply body. The colour is irrelevant; the
// preview test tells pictures apart by their side length.
std::string Png(int side) {
    std::vector<platform::Color32> pixels(static_cast<size_t>(side * side), platform::Color32(30, 90, 160, 255));
    auto bytes = platform::image::EncodePng(side, side, pixels, false);
    return std::string(bytes.begin(), bytes.end());
}

class OfferSearchTest : public OfferFixture {
protected:
    void OpenSearch() {
        Start(true);
        ASSERT_TRUE(ui_->Click("InGameUI/OfferPanel/OfferFormPanel/SearchProductsButton").ok);
        ASSERT_TRUE(Shows(kSearch));
    }
    // Typing alone starts the search, without the search button. The two frames let the input be
    // handled, but results come later, so callers wait for them with Until.
    void Search(const std::string& term) {
        ASSERT_TRUE(ui_->Type(std::string(kSearch) + "/SearchField", term).ok);
        Step(2);
    }
    // Lists the cards in child order, which the tests index into. A card whose destruction has
    // been requested can still be a child for a while, so it is skipped; otherwise results of the
    // previous search would be counted with the new ones.
    static std::vector<GameObject*> Found() {
        std::vector<GameObject*> out;
        GameObject* content = platform::UiDriver::Resolve(kFound);
        for (int i = 0; i < content->transform()->childCount(); ++i)
            if (GameObject* g = content->transform()->GetChild(i)->gameObject(); !g->IsDestroyRequested())
                out.push_back(g);
        return out;
    }
};

TEST_F(OfferSearchTest, ShortTermsClearWhileLongerOnesListProductsThatAreAddedWhenSelected) {
    OpenSearch();
    Search("Seh");
    // Three letters are too few to search: nothing is sent and the list stays empty.
    EXPECT_EQ(RequestsTo("/api/catalog/search/"), 0u);
    EXPECT_TRUE(Found().empty());

    Search("kadife");
    ASSERT_TRUE(Until([&] { return Found().size() == 2 && !Shows("InGameUI/SearchMessagePanel"); }));
    const auto sent = LastRequestTo("/api/catalog/search/");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->query, "SearchTerm=kadife&lang=TR");
    EXPECT_EQ(sent->Header("Authorization"), "Bearer " + ZAV::Integration::ZAVConnectionPool::AccessToken);
    GameObject* sofa = Found()[0];
    EXPECT_EQ(offercards::TextOf(sofa, "OfferObjectNameText"), "Kadife Koltuk");
    // Search cards write the plain number, without grouping or padded decimals, while the form's
    // total further down reads 32.989,90.
    EXPECT_EQ(offercards::TextOf(sofa, "OfferPriceText"), "24999,9 TRY");
    // The armchair is on a campaign, so its card carries the reduced price and the campaign's
    // label. The same 7990 becomes the line's total once it is added.
    EXPECT_EQ(offercards::TextOf(Found()[1], "OfferObjectIskontoFiyat"), "7990 TRY");
    EXPECT_EQ(offercards::TextOf(Found()[1], "OfferObjectIskontoText"), "Kampanya");
    // Discount and line total belong to offer lines and are hidden on a search card; the count
    // field is still there but cannot be edited.
    EXPECT_FALSE(offercards::ChildOf(sofa, "OfferObjectDiscount")->activeSelf());
    EXPECT_FALSE(offercards::ChildOf(sofa, "OfferCountyPriceText")->activeSelf());
    EXPECT_FALSE(offercards::ChildComponent<platform::InputField>(sofa, "OfferObjectCountText")->interactable);
    EXPECT_FALSE(Shows(std::string(kSearch) + "/AddSelectedButton"));

    for (const char* name : {"Kadife Koltuk", "Berjer"}) {
        ASSERT_TRUE(ui_->Click(std::string(kFound) + "/" + name + "/OfferObjectTexture").ok);
        Step(2);
    }
    // The selection keeps the order of the clicks.
    EXPECT_EQ(Offer()->SearchSelectedObjects, (std::vector<std::string>{"Kadife Koltuk", "Berjer"}));
    EXPECT_EQ(Found()[0]->GetComponent<platform::Image>()->color, platform::Color32(255, 180, 180, 255).ToColor());
    ASSERT_TRUE(Shows(std::string(kSearch) + "/AddSelectedButton"));
    ASSERT_TRUE(ui_->Click(std::string(kSearch) + "/AddSelectedButton").ok);
    Step(2);
    EXPECT_FALSE(Shows(kSearch));
    ASSERT_EQ(Offer()->Lines().size(), 2u);
    EXPECT_EQ(Item("Kadife Koltuk")->ProductId, 1001);
    EXPECT_EQ(Item("Berjer")->TotalPrice, Decimal(7990));
    // 24999.90 for the sofa plus 7990 for the armchair makes 32989.90.
    EXPECT_EQ(TextAt("InGameUI/OfferPanel/OfferFormPanel/OfferTotalPriceText"), "32.989,90 TRY");
}

TEST_F(OfferSearchTest, NoResultsAndTransportErrorsAreReportedForASecond) {
    OpenSearch();
    struct Case {
        const char* name;
        bool fault;
        const char* message;
    };
    for (const Case& k : {Case{"nothing found", false, "Herhangi bir ürün bulunamadı."},
                          Case{"server error", true, "Bir hata ile karşılaşıldı."}}) {
        SCOPED_TRACE(k.name);
        // Limited to one reply, so just this search fails. The first case gets the server's
        // ordinary empty answer.
        if (k.fault) Server().ScriptFault("/api/catalog/search/", {.status = 500, .body = "{}", .times = 1});
        Search("zzzzzz");
        ASSERT_TRUE(Until([&] { return Message() == k.message; }));
        // The two waits bracket the one second of display: still there after 0.8, gone after 1.2.
        RunFor(0.8);
        EXPECT_EQ(Message(), k.message);
        RunFor(0.4);
        EXPECT_FALSE(Shows("InGameUI/SearchMessagePanel"));
        EXPECT_TRUE(Found().empty());
    }
}

TEST_F(OfferSearchTest, PreviewsTooSmallOrFailedShowTheFallbackAndClosingStopsTheCards) {
    OpenSearch();
    // One picture on each side of the size limit: 32 pixels is accepted as a preview, 8 is
    // replaced by the fallback.
    const std::string big = Png(32), tiny = Png(8);
    Server().Api().Get("/pics/big.png", [big](devserver::ApiCall&) { return devserver::Reply{200, big, "image/png", {}}; },
                       devserver::Access::Anonymous);
    Server().Api().Get("/pics/tiny.png", [tiny](devserver::ApiCall&) { return devserver::Reply{200, tiny, "image/png", {}}; },
                       devserver::Access::Anonymous);
    nlohmann::json products = nlohmann::json::array();
    // The products differ in what their picture address yields: a usable image, one that is too
    // small, and a path for which no picture is registered. The first also has another currency,
    // to show that the card takes it from the product.
    for (auto [id, title, pic, currency] : {std::tuple{1, "Büyük", "/pics/big.png", "EUR"}, {2, "Küçük", "/pics/tiny.png", "TRY"},
                                            {3, "Kayıp", "/pics/none.png", "TRY"}})
        products.push_back({{"Id", id}, {"Title", title}, {"Code", title}, {"Price", 10}, {"CurrencyCode", currency},
                            {"PreviewUrl", Url(pic)}});
    const std::string reply = devserver::Envelope(products).dump();
    // Despite its name, the fault call here supplies a successful reply, replacing the server's
    // search result with the three products above.
    Server().ScriptFault("/api/catalog/search/", {.status = 200, .body = reply});
    Search("resimli");
    ASSERT_TRUE(Until([&] { return Found().size() == 3; }));
    // Gives null when the card's texture is not a Texture2D, hence the null check before the width
    // is read.
    auto picture = [&](size_t i) {
        auto* raw = offercards::ChildComponent<platform::RawImage>(Found()[i], "OfferObjectTexture");
        return std::dynamic_pointer_cast<platform::Texture2D>(raw->texture);
    };
    ASSERT_NE(picture(0), nullptr);
    EXPECT_EQ(picture(0)->width(), 32);
    // Compares the pointers, so the card must hold the very fallback texture of the offer system
    // and not merely one of similar size.
    EXPECT_EQ(picture(1), Offer()->PreviewImage);
    EXPECT_EQ(picture(2), Offer()->PreviewImage);
    EXPECT_EQ(offercards::TextOf(Found()[0], "OfferPriceText"), "10 EUR");
    EXPECT_EQ(offercards::TextOf(Found()[1], "OfferPriceText"), "10 TRY");

    // A slow preview: the panel closes before its card is made, and no card follows.
    Server().ScriptFault("/pics/big.png", {.delayMs = 400});
    Search("resimli yine");
    // A few frames let the search get under way, so that the close interrupts work in progress.
    Step(3);
    ASSERT_TRUE(ui_->Click(std::string(kSearch) + "/CloseSearchButton").ok);
    // Long enough in real time for the slow preview to arrive.
    testsupport::RunUntil([] { return false; }, 700);
    // The 700 ms wait outlasts the 400 ms delay; these frames then give a late card the chance to
    // appear if the closed panel had not stopped it.
    Step(10);
    EXPECT_TRUE(Found().empty());
    EXPECT_TRUE(Offer()->FoundObjectList.empty());
    EXPECT_FALSE(Shows(kSearch));
}

class OfferErpTest : public OfferFixture {};

TEST_F(OfferErpTest, StockNumberPriceBecomesTheLinesPriceWithCountAndDiscountKept) {
    Start();
    Place("KLT-001", "Koltuk");
    Step(2);
    OpenOffer(1);
    TypeInto("Koltuk", "OfferObjectCountText", "2");
    TypeInto("Koltuk", "OfferObjectDiscount", "10");
    // Two at 24999.90 make 49999.80, less ten percent.
    EXPECT_EQ(Item("Koltuk")->TotalPrice, Decimal::Parse("44999.82"));
    // Empties the log so that the single request expected below is the price query.
    Server().ClearRequests();
    // The blanks around the number are deliberate: the query below must carry 5001 without them.
    TypeInto("Koltuk", "AlternativeCode", " 5001 ");
    ASSERT_TRUE(Until([&] { return Item("Koltuk")->Price == Decimal::Parse("27499.90"); }));
    OfferSceneItem* item = Item("Koltuk");
    // The new unit price goes through the existing discount and count: 27499.90 less ten percent
    // is 24749.91, and twice that is 49499.82.
    EXPECT_EQ(item->SalesPrice, Decimal::Parse("24749.91"));
    EXPECT_EQ(item->TotalPrice, Decimal::Parse("49499.82"));
    EXPECT_EQ(Text("Koltuk", "OfferPriceText"), "27.499,90 TRY");
    EXPECT_EQ(Text("Koltuk", "OfferObjectIskontoFiyat"), "24.749,91 TRY");
    EXPECT_EQ(Text("Koltuk", "OfferCountyPriceText"), "49.499,82 TRY");
    EXPECT_EQ(TextAt("InGameUI/OfferPanel/OfferFormPanel/OfferTotalPriceText"), "49.499,82 TRY");
    EXPECT_EQ(Offer()->discountedToplamFiyat, Decimal::Parse("49499.82"));

    auto requests = Server().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/ErpSalesPrices/GetSalesPriceList/");
    EXPECT_EQ(requests[0].query, "StokNoList=5001");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].Header("Authorization"), "Bearer " + ZAV::Integration::ZAVConnectionPool::AccessToken);
    // The stock number travels in the query alone; the form post has an empty body.
    EXPECT_EQ(requests[0].body, "");

    // Several rows: the first one's price.
    TypeInto("Koltuk", "AlternativeCode", "5003");
    ASSERT_TRUE(Until([&] { return Item("Koltuk")->Price == Decimal(4999); }));
    // 4999 less ten percent is 4499.10, times two is 8998.20, so count and discount survive a
    // second price change as well.
    EXPECT_EQ(Item("Koltuk")->TotalPrice, Decimal::Parse("8998.20"));
}

// A card of the older list takes its ERP price too; its line and the list total follow.
TEST_F(OfferErpTest, OlderListCardTakesTheErpPriceAndKeepsTheListTotal) {
    Start();
    // Two equal tables share one card in the older list: 2 times 4750.5 gives the 9501 checked
    // below, and offerList holds a single entry.
    for (int i = 0; i < 2; ++i) Place("SHP-001", "Sehpa")->birimFiyat = 4750.5f;
    Step(2);
    Offer()->LegacyShowOffer();
    Step(1);
    const std::string total = "InGameUI/OfferPanel/OfferFormPanel/OfferTotalPriceText";
    ASSERT_EQ(TextAt(total), "9501 TL");
    TypeInto("OfferItem", "AlternativeCode", "5001");
    ASSERT_TRUE(Until([&] { return Text("OfferItem", "OfferPriceText") == "27499,9 TL"; }));
    EXPECT_EQ(Text("OfferItem", "OfferObjectIskontoFiyat"), "27499,9 TL");
    EXPECT_EQ(Text("OfferItem", "OfferCountyPriceText"), "54999,8 TL");
    ASSERT_EQ(Offer()->offerList.size(), 1u);
    // The older list keeps its prices as float, so they are compared with a tolerance instead of
    // exactly as the Decimal lines are.
    EXPECT_FLOAT_EQ(Offer()->offerList[0].birimFiyat, 27499.9f);
    EXPECT_FLOAT_EQ(Offer()->offerList[0].tutar, 54999.8f);
    EXPECT_EQ(TextAt(total), "54999,8 TL");
}

TEST_F(OfferErpTest, UnreadablePricesAndBadStockNumbersKeepTheOldPricesWithAMessage) {
    Start();
    Place("SHP-001", "Sehpa");
    Step(2);
    OpenOffer(1);
    struct Case {
        const char* name;
        const char* stock;
        bool fault;
        bool asked;
        const char* message;
    };
    // The first three texts are refused before anything is sent, which asked = false records. The
    // other three reach the server and fail on its answer: no row, a price that is not a number,
    // or a 503. The price fields must be untouched in each case.
    for (const Case& k : {Case{"not a number", "12a", false, false, "Geçersiz stok numarası"},
                          Case{"blank", "   ", false, false, "Geçersiz stok numarası"},
                          Case{"too large", "99999999999", false, false, "Geçersiz stok numarası"},
                          Case{"no row", "4242", false, true, "ERP fiyatı alınamadı"},
                          Case{"price not a number", "5099", false, true, "ERP fiyatı alınamadı"},
                          Case{"transport error", "5001", true, true, "ERP fiyatı alınamadı"}}) {
        SCOPED_TRACE(k.name);
        // Outlasts a message's display time, so the case cannot match a message left from before
        // it.
        RunFor(2.1);
        Server().ClearRequests();
        if (k.fault) Server().ScriptFault("/ErpSalesPrices/GetSalesPriceList/", {.status = 503, .body = "", .times = 1});
        TypeInto("Sehpa", "AlternativeCode", k.stock);
        ASSERT_TRUE(Until([&] { return Message() == k.message; }));
        EXPECT_EQ(RequestsTo("/ErpSalesPrices/GetSalesPriceList/") > 0, k.asked);
        EXPECT_EQ(Item("Sehpa")->Price, Decimal::Parse("4750.5"));
        EXPECT_EQ(Item("Sehpa")->TotalPrice, Decimal::Parse("4750.5"));
        EXPECT_EQ(Text("Sehpa", "OfferPriceText"), "4.750,50 TRY");
        EXPECT_EQ(Text("Sehpa", "OfferCountyPriceText"), "4.750,50 TRY");
        // Brackets the two seconds this message stays: present after 1.8, gone after 2.2. The
        // search messages above last half as long.
        RunFor(1.8);
        EXPECT_EQ(Message(), k.message);
        RunFor(0.4);
        EXPECT_EQ(Message(), "");
    }
}

TEST(SalesPriceRepositoryTest, StockNumberTextIsAWholeNumberWithBlanksAround) {
    platform::Engine engine;
    GameObject* card = GameObject::Create("card");
    // The smallest card the parser accepts: it is handed the card alone and reads the text from
    // the child of this name.
    GameObject* field = GameObject::Create("AlternativeCode");
    field->transform()->SetParent(card->transform(), false);
    auto* input = field->AddComponent<platform::InputField>();
    struct Case {
        const char* text;
        std::optional<std::int32_t> stock;
    };
    // Covers the edges of a signed 32-bit number: 2147483647 is accepted, and one more gives no
    // value instead of wrapping round. A sign needs digits after it, and blanks are allowed around
    // the number but not inside it.
    for (const Case& k : {Case{" 42 ", 42}, Case{"-7", -7}, Case{"+8", 8}, Case{"2147483647", 2147483647},
                          Case{"2147483648", std::nullopt}, Case{"12a", std::nullopt}, Case{"4 2", std::nullopt},
                          Case{"", std::nullopt}, Case{"-", std::nullopt}, Case{"1,5", std::nullopt}}) {
        SCOPED_TRACE(k.text);
        // Sets the text without raising the field's change event, so the parser is tested by
        // itself.
        input->SetTextWithoutNotify(k.text);
        auto dto = SalesPriceRepository::StockCardToStockDto(card);
        EXPECT_EQ(dto.has_value(), k.stock.has_value());
        // Both sides must hold a value before they are dereferenced; the refused texts end with
        // the comparison above.
        if (dto && k.stock) {
            EXPECT_EQ(dto->StokNo, *k.stock);
        }
    }
}

}  // namespace

namespace {

// Offer lines and search cards show the catalog's preview of their code: the object
// catalog tree's node names it under the preview address.
class OfferPreviewTest : public OfferFixture {
protected:
    // The screen loaded again over a selection store, which downloads the demo catalog.
    void StartWithCatalog(bool offerScreen) {
        Start(offerScreen);
        GameObject* g = GameObject::Create("Repository");
        // Keeps the repositories alive through the LoadScene below, which would otherwise destroy
        // them with the old scene.
        platform::DontDestroyOnLoad(g);
        g->AddComponent<RoomRepository>();
        g->AddComponent<WallRepository>();
        g->AddComponent<MorvelaObjectRepository>();
        g->AddComponent<RoomDesignRepository>();
        app::AppConfiguration c = app::AppConfiguration::Current();
        c.previewUrl = Server().ContentUrl() + "pre/Quarlin/onizleme/";
        app::AppConfiguration::Install(c);
        // Has to follow Install, which resets the content addresses.
        Assets::MorvelaConfiguration::SetBaseUrl(Server().ContentUrl() + "pre/Quarlin/furnitureapp_2018/");
        engine_->Scenes().LoadScene(offerScreen ? "OfferScene" : "Non_AR_Morvela");
        Step(3);
        // The address stays empty until the downloaded catalog knows the code, so a non-empty one
        // means the tree is ready.
        ASSERT_TRUE(Until([] { return !OfferSystem::CatalogPreviewURL(std::string("SHP-001")).empty(); }));
        // The file name comes from the catalog's node and is in lower case, unlike the code that
        // was asked for.
        EXPECT_EQ(OfferSystem::CatalogPreviewURL(std::string("SHP-001")), Server().ContentUrl() + "pre/Quarlin/onizleme/shp-001.jpg");
        Server().ClearRequests();
    }
    static std::shared_ptr<platform::Texture> Picture(GameObject* card) {
        auto* image = offercards::ChildComponent<platform::RawImage>(card, "OfferObjectTexture");
        return image ? image->texture : nullptr;
    }
};

TEST_F(OfferPreviewTest, OfferLinesShowTheCatalogPreviewOfTheirCode) {
    ASSERT_NO_FATAL_FAILURE(StartWithCatalog(false));
    Place("SHP-001", "Sehpa");
    Place("MSA-001", "Masa");  // not in the catalog and without a backend preview
    Step(2);
    // The picture on the line template, which a new line starts with. It serves as the mark for
    // "no preview arrived".
    const auto before = Picture(Offer()->offerSceneItem.get());
    OpenOffer(2);
    // A real preview differs from both the template's picture and the fallback and is wider than
    // 10 pixels; checking for a non-null texture would pass at once.
    ASSERT_TRUE(Until([&] {
        auto p = Picture(Line("Sehpa"));
        return p && p != before && p != Offer()->PreviewImage && p->width() > 10;
    }));
    // Read after the other line's preview has arrived, so the unknown code had its chance too and
    // still shows the template's picture.
    EXPECT_EQ(Picture(Line("Masa")), before);
}

TEST_F(OfferPreviewTest, SearchCardsShowTheCatalogPreviewOfTheirCode) {
    ASSERT_NO_FATAL_FAILURE(StartWithCatalog(true));
    ASSERT_TRUE(ui_->Click("InGameUI/OfferPanel/OfferFormPanel/SearchProductsButton").ok);
    ASSERT_TRUE(ui_->Type(std::string(kSearch) + "/SearchField", "Sehpa").ok);
    // Looks the card up afresh on each call, since cards are created and destroyed while the
    // search runs and a kept pointer could go stale. Null means that no live card has the code
    // yet, and the wait below simply goes on.
    auto card = [&]() -> GameObject* {
        GameObject* content = platform::UiDriver::Resolve(kFound);
        for (int i = 0; content && i < content->transform()->childCount(); ++i)
            if (GameObject* g = content->transform()->GetChild(i)->gameObject();
                !g->IsDestroyRequested() && offercards::TextOf(g, "OfferObjectCodeText") == "SHP-001")
                return g;
        return nullptr;
    };
    ASSERT_TRUE(Until([&] {
        auto p = card() ? Picture(card()) : nullptr;
        return p && p != Offer()->PreviewImage && p->width() > 10;
    }));
}

}  // namespace

