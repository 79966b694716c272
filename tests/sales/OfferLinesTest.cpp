// Offer lines from the placed products, counts and discounts, totals in exact decimals,
// currencies per line, selection and removal, the offer mail and the older list, through
// the designer's and the offer screen's controls against the devserver.
#include "tests/sales/OfferTestSupport.h"

#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "products/TouchControl.h"

using platform::Decimal;
using platform::GameObject;
using namespace offertest;

namespace {

// Adds nothing to OfferFixture. It only gives these tests their own suite name.
class OfferLinesTest : public OfferFixture {};

TEST_F(OfferLinesTest, PlacedProductsBecomeLinesCountedByIdOrNameWithGroupsThroughTheirMembers) {
    Start();
    Place("KLT-001", "Koltuk A");
    // Two placed objects with different names share one backend id, so they must end up as one
    // line with count 2.
    Place("KLT-001", "Koltuk B");  // the same backend product: its line counts it
    Place("SHP-001");
    for (int i = 0; i < 2; ++i) {  // guests: no lookup, the name decides
        auto* guest = Place("", "Misafir Lamba");
        guest->GuestUser = true;
        // 150.25 has an exact float value, so two guests give exactly 300.50 with no rounding to
        // hide.
        guest->birimFiyat = 150.25f;
    }
    // Switched out of the offer, so it must have no line and no part in the total.
    Place("PRD-001")->teklifeDahilEdilecekMi = false;
    auto* group = Place("GRP-001");
    group->GroupedObject = true;
    // Members are given by code and may repeat: SND-001 twice becomes one line with count 2. The
    // group itself gets no line, as the five expected lines show.
    group->GroupedObjects = std::vector<std::string>{"SND-001", "SND-001", "MSA-001"};
    Step(2);
    // Five lines: the sofa, the coffee table, the guest lamp, the chair and the dining table.
    OpenOffer(5);

    // The sofa whose reply came first names the line.
    const std::string sofa = Line("Koltuk A") ? "Koltuk A" : "Koltuk B";
    EXPECT_EQ(Line(sofa == "Koltuk A" ? "Koltuk B" : "Koltuk A"), nullptr);
    struct Case {
        std::string line;
        const char* code;
        std::int32_t count;
        std::int32_t productId;
        const char* price;
        const char* total;
        const char* totalText;
    };
    for (const Case& k : {Case{sofa, "KLT-001", 2, 1001, "24999.9", "49999.80", "49.999,80 TRY"},
                          Case{"SHP-001", "SHP-001", 1, 1003, "4750.5", "4750.5", "4.750,50 TRY"},
                          Case{"Misafir Lamba", "", 2, 0, "150.25", "300.50", "300,50 TRY"},
                          Case{"Sandalye", "SND-001", 2, 1008, "2100", "4200", "4.200,00 TRY"},
                          Case{"Yemek Masası", "MSA-001", 1, 1007, "12500", "12500", "12.500,00 TRY"}}) {
        SCOPED_TRACE(k.line);
        OfferSceneItem* item = Item(k.line);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Quantity, k.count);
        EXPECT_EQ(item->ProductId, k.productId);
        // Decimals compare by value, so "4750.5" equals a record holding 4750.50. The fixed two
        // digits belong only to the displayed text.
        EXPECT_EQ(item->Price, Decimal::Parse(k.price));
        EXPECT_EQ(item->TotalPrice, Decimal::Parse(k.total));
        EXPECT_EQ(Text(k.line, "OfferCountyPriceText"), k.totalText);
        EXPECT_EQ(Text(k.line, "OfferObjectCodeText"), k.code);
        EXPECT_EQ(Text(k.line, "OfferObjectCountText"), std::to_string(k.count));
    }
    EXPECT_EQ(Text(sofa, "OfferObjectMeasurement"), "220x85x95");
    EXPECT_EQ(Text(sofa, "OfferObjectAciklamaText"), "Üç kişilik kadife koltuk");
    EXPECT_EQ(Text(sofa, "OfferPriceText"), "24.999,90 TRY");
    EXPECT_EQ(Line("PRD-001"), nullptr);
    // Two placed sofas and the group were each looked up; the guests were not.
    EXPECT_EQ(RequestsTo("/api/catalog/ProductWCodeDetailOnly/"), 7u);
    EXPECT_EQ(TextAt("InGameUI/OfferPanel/OfferFormPanel/OfferTotalPriceText"), "71.750,80 TRY");
    // 49999.80 + 4750.50 + 300.50 + 4200 + 12500 = 71750.80. Without a global discount the sale
    // price is the same sum.
    EXPECT_EQ(Offer()->toplamFiyat, Decimal::Parse("71750.80"));
    EXPECT_EQ(Offer()->discountedSalePrice, Decimal::Parse("71750.80"));

    // In the designer a press on a line's picture selects nothing.
    {
        auto r = ui_->Click(std::string(kLines) + "/SHP-001/OfferObjectTexture");
        // The press itself must succeed, otherwise an empty selection would prove nothing.
        ASSERT_TRUE(r.ok) << r.message;
    }
    EXPECT_TRUE(Offer()->OfferSelectedObjects.empty());

    // Opening again rebuilds the lines from the placed products.
    ASSERT_TRUE(ui_->Click("InGameUI/OfferPanel/OfferFormPanel/CloseOfferButton").ok);
    EXPECT_FALSE(Shows("InGameUI/OfferPanel"));
    OpenOffer(5);
    Step(2);
    size_t cards = 0;
    GameObject* content = platform::UiDriver::Resolve(kLines);
    // Cards marked for destruction may still hang under the content, so only the others count.
    // Without this the replaced cards could be added to the new ones.
    for (int i = 0; i < content->transform()->childCount(); ++i)
        cards += !content->transform()->GetChild(i)->gameObject()->IsDestroyRequested();
    EXPECT_EQ(cards, 5u);
}

TEST_F(OfferLinesTest, WithoutOfferedProductsOrWithASelectedProductTheOfferDoesNotOpen) {
    Start();
    Place("PRD-001")->teklifeDahilEdilecekMi = false;
    Step(2);
    ASSERT_TRUE(ui_->Click("InGameUI/InfoTexturesInObjectButton").ok);
    EXPECT_TRUE(Shows("InGameUI/OfferWarningPanel"));
    EXPECT_FALSE(Shows("InGameUI/OfferPanel"));
    // The warning stays for about two seconds: still there after 1.5, gone after 2.2.
    RunFor(1.5);
    EXPECT_TRUE(Shows("InGameUI/OfferWarningPanel"));
    RunFor(0.7);
    EXPECT_FALSE(Shows("InGameUI/OfferWarningPanel"));

    Place("SHP-001");
    // Now there is a product to offer, so only the selection can be what keeps the panel closed.
    GameObject::Find("SceneObjects")->GetComponent<TouchControl>()->IsObjectSelected = true;
    Step(2);
    // The button's own action: a finger on it would also tap the room and end the selection.
    platform::UiDriver::Resolve("InGameUI/InfoTexturesInObjectButton")->GetComponent<platform::Button>()->onClick.Invoke();
    RunFor(0.5);
    EXPECT_FALSE(Shows("InGameUI/OfferPanel"));
    EXPECT_TRUE(Offer()->Lines().empty());
}

// One line typed into step by step: the record stays exact (a million and more keeps its
// kuruş), bad input keeps the previous value with a message, percents stay within 0-100.
TEST_F(OfferLinesTest, CountsAndDiscountsAreCheckedAndTotalsStayExact) {
    Start();
    Place("LKS-001", "Köşe");
    Step(2);
    OpenOffer(1);
    EXPECT_EQ(Text("Köşe", "OfferCountyPriceText"), "1.234.567,89 TRY");
    // This local type hides the fixture's Step function for the rest of the test, which is why
    // only RunFor and TypeInto advance it from here on.
    struct Step {
        const char* field;
        const char* typed;
        std::int32_t count;
        const char* discount;
        const char* total;
        const char* totalText;
        const char* shown;  // the field afterwards
        // True when the input is rejected with a message. A percent outside the range is not
        // rejected but moved to the nearest limit, without one.
        bool refused;
    };
    const char* count = "OfferObjectCountText";
    const char* disc = "OfferObjectDiscount";
    // The rows build on each other, so their order matters: a refused input is checked against the
    // value the row before left. The unit price is rounded before it is multiplied: 1234567.89
    // less 12.5 percent is 1080246.90375, so 1080246.90, and three of those are 3240740.70.
    // Discounting the sum of three instead would give 3240740.71.
    for (const Step& k : {Step{count, "3", 3, "0", "3703703.67", "3.703.703,67 TRY", "3", false},
                          Step{disc, "12,5", 3, "12.5", "3240740.70", "3.240.740,70 TRY", "12,5", false},
                          Step{count, "0", 3, "12.5", "3240740.70", "3.240.740,70 TRY", "3", true},
                          Step{count, "iki", 3, "12.5", "3240740.70", "3.240.740,70 TRY", "3", true},
                          Step{count, "2,5", 3, "12.5", "3240740.70", "3.240.740,70 TRY", "3", true},
                          Step{count, "-1", 3, "12.5", "3240740.70", "3.240.740,70 TRY", "3", true},
                          Step{disc, "150", 3, "100", "0", "0,00 TRY", "100", false},
                          Step{disc, "abc", 3, "100", "0", "0,00 TRY", "100", true},
                          Step{disc, "-5", 3, "0", "3703703.67", "3.703.703,67 TRY", "0", false},
                          Step{disc, "", 3, "0", "3703703.67", "3.703.703,67 TRY", "", false},
                          Step{count, "1", 1, "0", "1234567.89", "1.234.567,89 TRY", "1", false}}) {
        SCOPED_TRACE(std::string(k.field) + " " + k.typed);
        // A message stays for about two seconds. Without the wait a refusal would still be showing
        // in the next row, which expects none.
        RunFor(2.1);  // the last message has gone
        TypeInto("Köşe", k.field, k.typed);
        OfferSceneItem* item = Item("Köşe");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Quantity, k.count);
        EXPECT_EQ(item->DiscountPercent, Decimal::Parse(k.discount));
        EXPECT_EQ(item->TotalPrice, Decimal::Parse(k.total));
        EXPECT_EQ(Text("Köşe", "OfferCountyPriceText"), k.totalText);
        // After a refusal the field goes back to the last valid value, and after a limit it shows
        // the limit. Cleared text stays empty while the record counts it as 0.
        EXPECT_EQ(Text("Köşe", k.field), k.shown);
        EXPECT_EQ(Message(), k.refused ? "Geçersiz değer" : "");
        // With a single line the grand total must be the same text as the line total.
        EXPECT_EQ(TextAt("InGameUI/OfferPanel/OfferFormPanel/OfferTotalPriceText"), k.totalText);
    }
    // The discounted unit price follows the discount.
    TypeInto("Köşe", disc, "12,5");
    // The unit price after discount, rounded to two digits, is what the line multiplies by its
    // count.
    EXPECT_EQ(Item("Köşe")->SalesPrice, Decimal::Parse("1080246.90"));
    EXPECT_EQ(Text("Köşe", "OfferObjectIskontoFiyat"), "1.080.246,90 TRY");
    EXPECT_TRUE(Shows(std::string(kLines) + "/Köşe/OfferPriceText/DiscountMark"));
}

TEST_F(OfferLinesTest, SubtotalsSplitByOwnDiscountAndTheGlobalDiscountWorksInPercentOrAmount) {
    Start();
    Place("SHP-001");
    Place("MSA-001");
    // This product comes with a sales price, 7.990 against a list price of 8.900. The line is
    // charged at that price, and its discount field is locked so that no second discount can be
    // added.
    Place("BRJ-001");  // priced at its own sales price
    Step(2);
    OpenOffer(3);
    EXPECT_EQ(Text("BRJ-001", "OfferPriceText"), "8.900,00 TRY");
    EXPECT_EQ(Text("BRJ-001", "OfferObjectIskontoFiyat"), "7.990,00 TRY");
    EXPECT_EQ(Text("BRJ-001", "OfferCountyPriceText"), "7.990,00 TRY");
    auto* brjDiscount = offercards::ChildComponent<platform::InputField>(Line("BRJ-001"), "OfferObjectDiscount");
    EXPECT_FALSE(brjDiscount->interactable);
    EXPECT_EQ(dynamic_cast<platform::Text*>(brjDiscount->placeholder.get())->text, "İndirimli");
    TypeInto("BRJ-001", "OfferObjectCountText", "2");
    EXPECT_EQ(Item("BRJ-001")->TotalPrice, Decimal(15980));
    TypeInto("SHP-001", "OfferObjectDiscount", "10");

    // Lines without a discount typed into them: 12500 + 2 times 7990 = 28480. The product with its
    // own sales price belongs here, not with the discounted ones.
    EXPECT_EQ(Offer()->toplamFiyat, Decimal(28480));
    // Only the coffee table has a discount of its own: 4750.50 less 10 percent is 4275.45.
    EXPECT_EQ(Offer()->discountedToplamFiyat, Decimal::Parse("4275.45"));
    const std::string form = "InGameUI/OfferPanel/OfferFormPanel/";
    EXPECT_EQ(TextAt(form + "OfferTotalPriceText"), "32.755,45 TRY");
    // The global discount field stays hidden until its button is pressed, so the press has to come
    // before any typing.
    EXPECT_FALSE(Shows(form + "DiscountAmountText"));
    {
        auto r = ui_->Click(form + "DiscountButton");
        ASSERT_TRUE(r.ok) << r.message;
    }
    ASSERT_TRUE(Shows(form + "DiscountAmountText"));

    struct Case {
        bool switchMode;
        // Null means nothing is typed and the row only switches the mode. Empty text is different:
        // it clears the field.
        const char* typed;
        const char* grand;
        const char* grandText;
        const char* shown;
        const char* message;
    };
    // The global discount touches only the 28480 and leaves the 4275.45 alone. Ten percent gives
    // 25632 + 4275.45 = 29907.45, and an amount of 10 gives 28470 + 4275.45 = 32745.45. An amount
    // of 30000 is more than the first part, which then stops at 0 and leaves 4275.45. Each row
    // starts from the mode and text the previous one left.
    for (const Case& k : {Case{false, "10", "29907.45", "29.907,45 TRY", "10", ""},
                          // The switch alone recomputes: the typed 10 is an amount now.
                          Case{true, nullptr, "32745.45", "32.745,45 TRY", "10", ""},
                          Case{false, "10", "32745.45", "32.745,45 TRY", "10", ""},
                          Case{false, "30000", "4275.45", "4.275,45 TRY", "30000", ""},
                          Case{false, "-3", "4275.45", "4.275,45 TRY", "30000", "Geçersiz değer"},
                          Case{true, "150", "4275.45", "4.275,45 TRY", "100", ""},
                          Case{false, "yüzde", "4275.45", "4.275,45 TRY", "100", "Geçersiz değer"},
                          Case{false, "", "32755.45", "32.755,45 TRY", "", ""}}) {
        SCOPED_TRACE(k.typed ? k.typed : "(switch)");
        RunFor(2.1);
        if (k.switchMode) {
            ASSERT_TRUE(ui_->Click(form + "ChangeDiscountType").ok);
        }
        if (k.typed) {
            auto typed = ui_->Type(form + "DiscountAmountText", k.typed);
            // The driver reports a failure when the field ends up holding something other than
            // what was typed. That is expected here after a limit or a refusal, so only other
            // failures count.
            ASSERT_TRUE(typed.ok || typed.message.find("but the field holds") != std::string::npos) << typed.message;
        }
        Step(2);
        EXPECT_EQ(Offer()->discountedSalePrice, Decimal::Parse(k.grand));
        EXPECT_EQ(TextAt(form + "DiscountedPriceText"), k.grandText);
        EXPECT_EQ(TextAt(form + "DiscountAmountText"), k.shown);
        EXPECT_EQ(Message(), k.message);
    }
    // The table switches twice, which leads back to percent.
    EXPECT_EQ(TextAt(form + "DiscountType"), "%");
}

TEST_F(OfferLinesTest, EachLineKeepsItsCurrencyAndMixedOffersAreTotalledPerCurrency) {
    Start();
    Place("KLT-001");
    Place("KTP-001");
    Place("ABJ-001");
    Step(2);
    OpenOffer(3);
    EXPECT_EQ(Text("KLT-001", "OfferCountyPriceText"), "24.999,90 TRY");
    EXPECT_EQ(Text("KTP-001", "OfferCountyPriceText"), "320,00 EUR");
    EXPECT_EQ(Text("ABJ-001", "OfferPriceText"), "89,99 EUR");
    const std::string form = "InGameUI/OfferPanel/OfferFormPanel/";
    // One sum per currency, joined by a plus sign: the euro part is 320 + 89.99 = 409.99.
    EXPECT_EQ(TextAt(form + "OfferTotalPriceText"), "24.999,90 TRY + 409,99 EUR");
    EXPECT_EQ(Offer()->toplamFiyat, Decimal());  // no single sum of two currencies

    ASSERT_TRUE(ui_->Click(form + "DiscountButton").ok);
    ASSERT_TRUE(ui_->Type(form + "DiscountAmountText", "10").ok);
    Step(2);
    // A percentage works on each currency by itself: 24999.90 becomes 22499.91, and 409.99 becomes
    // 368.991, shown as 368,99.
    EXPECT_EQ(TextAt(form + "DiscountedPriceText"), "22.499,91 TRY + 368,99 EUR");
    ASSERT_TRUE(ui_->Click(form + "ChangeDiscountType").ok);
    // The switch turns the typed 10 into an amount, which belongs to no single currency here. It
    // is refused with a message and the totals return to their undiscounted values.
    Step(2);
    EXPECT_EQ(Message(), "Tutar indirimi tek para biriminde yapılır");
    EXPECT_EQ(TextAt(form + "DiscountedPriceText"), "24.999,90 TRY + 409,99 EUR");

    // Lets the previous message go, so that the next one is certain to come from
    // CheckSingleCurrency.
    RunFor(2.1);
    EXPECT_FALSE(Offer()->CheckSingleCurrency());
    EXPECT_EQ(Message(), "Teklifte birden fazla para birimi var");
    // A mixed offer has no single total to write into the mail, so none is made.
    EXPECT_FALSE(Offer()->CalculateOfferMail({}));
    // The line totals in their own currency, whatever was added last.
    TypeInto("KLT-001", "OfferObjectCountText", "2");
    EXPECT_EQ(Text("KLT-001", "OfferCountyPriceText"), "49.999,80 TRY");
}

TEST_F(OfferLinesTest, OfferScreenSelectsAndRemovesLinesByPressAndAddsByCode) {
    Start(true);
    EXPECT_TRUE(Shows("InGameUI/OfferPanel/OfferTitle"));
    // The three lookups are started together without waiting, so the lines may arrive in any
    // order.
    for (const char* code : {"MSA-001", "SND-001", "YOK-999"}) Offer()->StartRoutine(Offer()->AddObjectWithCode(code));
    // Waits for the lines as well as the requests, because a request is counted before its reply
    // has become a line. The extra time after it would let a wrong third line appear.
    ASSERT_TRUE(Until([&] { return RequestsTo("/api/catalog/ProductWCodeDetailOnly/") == 3 && Offer()->Lines().size() == 2; }));
    RunFor(0.3);
    EXPECT_EQ(Offer()->Lines().size(), 2u);  // an unknown code adds nothing
    EXPECT_FALSE(Shows("InGameUI/SearchMessagePanel"));
    const std::string form = "InGameUI/OfferPanel/OfferFormPanel/";
    EXPECT_FALSE(Shows(form + "RemoveSelectedButton"));

    // Looks the line up on every call, so the colour is read from the card that exists at that
    // moment.
    auto colour = [&](const char* line) { return Line(line)->GetComponent<platform::Image>()->color; };
    const std::string masa = std::string(kLines) + "/Yemek Masası/OfferObjectTexture";
    ASSERT_TRUE(ui_->Click(masa).ok);
    Step(2);
    // The selection is kept by line name, not by code.
    EXPECT_EQ(Offer()->OfferSelectedObjects, std::vector<std::string>{"Yemek Masası"});
    EXPECT_EQ(colour("Yemek Masası"), platform::Color32(255, 180, 180, 255).ToColor());
    EXPECT_TRUE(Shows(form + "RemoveSelectedButton"));
    ASSERT_TRUE(ui_->Click(masa).ok);  // a second press deselects
    Step(2);
    EXPECT_TRUE(Offer()->OfferSelectedObjects.empty());
    EXPECT_EQ(colour("Yemek Masası"), platform::Color::white());
    EXPECT_FALSE(Shows(form + "RemoveSelectedButton"));

    ASSERT_TRUE(ui_->Click(masa).ok);
    Step(2);
    ASSERT_TRUE(ui_->Click(form + "RemoveSelectedButton").ok);
    Step(2);
    EXPECT_EQ(Line("Yemek Masası"), nullptr);
    EXPECT_EQ(TextAt(form + "OfferTotalPriceText"), "2.100,00 TRY");
    // Works without a selection: the only line left was never pressed.
    ASSERT_TRUE(ui_->Click(form + "RemoveAllButton").ok);
    Step(2);
    EXPECT_TRUE(Offer()->Lines().empty());
    EXPECT_EQ(Offer()->toplamFiyat, Decimal());
    EXPECT_EQ(Offer()->discountedSalePrice, Decimal());
    // An empty offer has no line to take a currency from, and still shows a zero amount in TRY.
    EXPECT_EQ(TextAt(form + "OfferTotalPriceText"), "0,00 TRY");
}

TEST_F(OfferLinesTest, OfferMailTableComesFromTheCurrentLinesWithTheDiscountedTotalAfterThePanelClosed) {
    Start();
    Place("KLT-001", "Koltuk");
    // The name contains markup on purpose. On screen and for lookup it is plain text, and only the
    // mail has to escape it.
    Place("SHP-001", "Sehpa <b>");
    Step(2);
    OpenOffer(2);
    TypeInto("Sehpa <b>", "OfferObjectDiscount", "10");
    const std::string form = "InGameUI/OfferPanel/OfferFormPanel/";
    ASSERT_TRUE(ui_->Click(form + "DiscountButton").ok);
    ASSERT_TRUE(ui_->Type(form + "DiscountAmountText", "10").ok);
    Step(2);
    // The panel is closed before the mail is made, so the lines and both discounts must outlive
    // it.
    ASSERT_TRUE(ui_->Click(form + "CloseOfferButton").ok);
    Step(2);
    ASSERT_TRUE(Offer()->CalculateOfferMail({"Satış", "T-1", "Ayşe", "555", ""}));
    const std::string& mail = GameObject::Find("SCRIPTS")->GetComponent<myEmailTemplateStringOffer>()->myMailTemplate;
    // Each row: the name, the description, the count, the unit price and the line total.
    for (const char* part : {"<td>Koltuk</td>\n\t<td>Üç kişilik kadife koltuk</td>\n\t<td>1</td>\n\t<td>24.999,90 TRY</td>"
                             "\n\t<td>24.999,90 TRY</td>",
                             "<td>Sehpa &lt;b&gt;</td>\n\t<td>Cam tablalı ceviz sehpa</td>\n\t<td>1</td>\n\t<td>4.275,45 TRY</td>"
                             "\n\t<td>4.275,45 TRY</td>",
                             "26.775,36 TRY"})
        EXPECT_NE(mail.find(part), std::string::npos) << part;
    // The product code must not reach the customer's mail. Rows carry the name instead.
    EXPECT_EQ(mail.find("KLT-001"), std::string::npos);
    EXPECT_EQ(mail.find("Sehpa <b>"), std::string::npos);
    EXPECT_EQ(mail.find("29.275,35"), std::string::npos);  // not the total before the global discount
}

TEST_F(OfferLinesTest, OlderListGroupsPlacedProductsByCodeAndExportLogsThem) {
    Start();
    for (int i = 0; i < 3; ++i) {
        auto* r = Place("SHP-001", "Sehpa");
        r->birimFiyat = 4750.5f;
    }
    auto* b = Place("BRJ-001", "Berjer");
    b->birimFiyat = 8900;
    // The second price wins over the first where it is set, so this product enters the list at
    // 7990 and not at 8900.
    b->fiyat1 = 7990;
    Step(2);
    Offer()->LegacyShowOffer();
    Step(1);
    ASSERT_EQ(Offer()->offerList.size(), 2u);
    const ::Offer& sehpa = Offer()->offerList[0];
    // In this list objeninIsmi holds the product code that the grouping goes by, and markaAdi
    // holds the placed object's name.
    EXPECT_EQ(sehpa.objeninIsmi, "SHP-001");
    EXPECT_EQ(sehpa.markaAdi, "Sehpa");
    EXPECT_EQ(sehpa.adet, 3);
    EXPECT_FLOAT_EQ(sehpa.birimFiyat, 4750.5f);
    EXPECT_FLOAT_EQ(sehpa.tutar, 14251.5f);
    EXPECT_FLOAT_EQ(Offer()->offerList[1].birimFiyat, 7990);
    // This list formats differently from the exact one: no thousands separator, no padding to two
    // digits, and always "TL".
    EXPECT_EQ(Text("OfferItem", "OfferObjectIskontoFiyat"), "4750,5 TL");
    EXPECT_EQ(Text("OfferItem", "OfferPriceText"), "4750,5 TL");
    EXPECT_EQ(Text("OfferItem", "OfferCountyPriceText"), "14251,5 TL");
    // 14251.5 + 7990 = 22241.5.
    EXPECT_EQ(TextAt("InGameUI/OfferPanel/OfferFormPanel/OfferTotalPriceText"), "22241,5 TL");
    EXPECT_EQ(OfferSystem::FindMalzemeAdi("YOK"), "");

    platform::LogCapture log;
    Offer()->ExportOffer();
    // In the exported text objeninIsmi is the placed object's name, unlike in offerList, where it
    // is the code.
    EXPECT_TRUE(log.Contains("\"objeninIsmi\":\"Sehpa\"")) << log.Joined();
    EXPECT_TRUE(log.Contains("\"renkKodlari\":[]")) << log.Joined();
    // Exporting empties both lists, so the reference to the first entry taken above must not be
    // used after it.
    EXPECT_TRUE(Offer()->offerList.empty());
    EXPECT_TRUE(Offer()->offerSceneObjectList.empty());
}

}  // namespace

namespace {

TEST_F(OfferLinesTest, EnglishScreensNameTheDiscountFieldAndTheRefusalsInEnglish) {
    Start(false, "EN");
    Place("SHP-001", "Table");
    Step(2);
    OpenOffer(1);
    auto* discount = offercards::ChildComponent<platform::InputField>(Line("Table"), "OfferObjectDiscount");
    EXPECT_EQ(dynamic_cast<platform::Text*>(discount->placeholder.get())->text, "Discount");
    struct Case {
        const char* field;
        const char* typed;
        const char* message;
    };
    // The last two rows fail in different places: "12a" is rejected as input, while "4242" is well
    // formed and fails only when its price is read.
    for (const Case& k : {Case{"OfferObjectCountText", "two", "Invalid value"},
                          Case{"AlternativeCode", "12a", "Invalid stock number"},
                          Case{"AlternativeCode", "4242", "The ERP price could not be read"}}) {
        SCOPED_TRACE(k.typed);
        RunFor(2.1);
        TypeInto("Table", k.field, k.typed);
        // Polled and not checked at once, since the price answer comes some frames after the
        // typing.
        ASSERT_TRUE(Until([&] { return Message() == k.message; }));
    }
    EXPECT_EQ(Item("Table")->Quantity, 1);
    // None of the refusals may change the line: the count stays 1 and the price stays the
    // backend's.
    EXPECT_EQ(Item("Table")->Price, Decimal::Parse("4750.5"));
}

}  // namespace

namespace {

// The placed product's refresh that the offer waits for.
TEST_F(OfferLinesTest, ProductRefreshTakesTheBackendsExactPricesAndLeavesTheRecordOnFailures) {
    Start();
    struct Case {
        const char* name;
        const char* code;
        bool loggedIn;
        bool fault;
        // Whether the backend's values are expected on the product. Otherwise the values it was
        // placed with must remain.
        bool refreshed;
    };
    for (const Case& k : {Case{"found", "LKS-001", true, false, true}, Case{"no login", "LKS-001", false, false, false},
                          Case{"unknown code", "YOK-1", true, false, false},
                          Case{"server error", "LKS-001", true, true, false}}) {
        SCOPED_TRACE(k.name);
        ObjectProperties* r = Place(k.code, "Adı kalır");
        // A value the backend would not return, so an untouched price can be told from a refreshed
        // one.
        r->birimFiyat = 5;
        std::string token = ZAV::Integration::ZAVConnectionPool::AccessToken;
        // The token is shared by the whole process, so it is saved before and restored after the
        // routine. Otherwise the later cases would run without a login too.
        if (!k.loggedIn) ZAV::Integration::ZAVConnectionPool::AccessToken.clear();
        // Fails a single request and then clears itself, so no later lookup meets the fault.
        if (k.fault) Server().ScriptFault("/api/catalog/ProductWCodeDetailOnly/", {.status = 500, .body = "{}", .times = 1});
        platform::LogCapture log;
        auto handle = engine_->StartRoutine(r->ExternalSystemConnectionGameObject());
        ASSERT_TRUE(Until([&] { return handle.IsDone(); }));
        ZAV::Integration::ZAVConnectionPool::AccessToken = token;
        EXPECT_EQ(r->objeninIsmi, "Adı kalır");
        // Only the server error is logged. A missing login and an unknown code both end quietly.
        EXPECT_EQ(log.Contains("request error: "), k.fault);
        if (k.refreshed) {
            EXPECT_EQ(r->Price, Decimal::Parse("1234567.89"));
            // The float can only come near the price, as neighbouring values are 0.125 apart at
            // this size. That is why the exact amount is kept in Price.
            EXPECT_FLOAT_EQ(r->birimFiyat, 1234567.89f);
            // This product has no sales price of its own, which is stored as zero.
            EXPECT_EQ(r->SalesPrice, Decimal());
            EXPECT_EQ(r->ProductId, 1011);
            EXPECT_EQ(r->currencyCode, "TRY");
            EXPECT_FLOAT_EQ(r->ölçüz, 220);
            EXPECT_EQ(r->aciklamasi, "Deri köşe takımı");
        } else {
            // No value at all, which differs from a price of zero: the offer can tell that no
            // refresh has succeeded.
            EXPECT_FALSE(r->Price.has_value());
            EXPECT_FLOAT_EQ(r->birimFiyat, 5);
            EXPECT_EQ(r->ProductId, 0);
        }
    }
}

}  // namespace
