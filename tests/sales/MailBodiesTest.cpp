// The HTML bodies of the fabric-list and offer mails.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/culture/Culture.h"
#include "sales/MailBodies.h"
#include "sales/MailHtml.h"

namespace {

// The offer screen's line as the offer mail reads it: amounts as single floats.
struct Offer {
    // The offer mail takes a list of this local type directly and reads the fields by these names,
    // so they have to stay in step with it.
    std::string objeninIsmi;
    std::string aciklamasi;
    std::int32_t adet = 0;
    float birimFiyat = 0;
    float tutar = 0;
};

// Moves on by one character after a hit, so overlapping matches count as well: "aa" occurs twice
// in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class MailBodies : public ::testing::Test {
protected:
    // The offer test ends with the Turkish culture set, which would otherwise carry over into the
    // next test.
    void TearDown() override { platform::Culture::SetCurrent(""); }
    // Members are initialised in the order they are declared, so the engine has to stand before
    // the object created in it.
    platform::Engine engine_;
    platform::GameObject* scripts_ = platform::GameObject::Create("SCRIPTS");
};

}  // namespace

TEST_F(MailBodies, FabricListHasOneBlockPerCardInOrderAndEmptyWorkFields) {
    auto* mail = scripts_->AddComponent<myEmailTemplateString>();
    mail->TextureImageServer = "https://gorsel.example.test/";
    // An empty list still gives the whole frame of the mail, greeting and signature included.
    mail->CalculateMailTemp({});
    EXPECT_NE(mail->myMailTemplate.find("Merhaba,<br>Mobil Uygulama"), std::string::npos);
    EXPECT_NE(mail->myMailTemplate.find("Quarlin Styler"), std::string::npos);
    // The folder name is part of each card's picture address, so its absence means that no block
    // was written.
    EXPECT_EQ(mail->myMailTemplate.find("furnitureapptextures"), std::string::npos) << "no cards, no blocks";

    FabricMailEntry a, b;
    a.textureName = "A1";
    a.kodu = "KOD-A";
    b.textureName = "B2";
    b.kodu = "KOD-B";
    b.textureUrl = "https://katalog.example.test/b";
    mail->CalculateMailTemp({a, b});
    const std::string& body = mail->myMailTemplate;
    EXPECT_LT(body.find("KOD-A"), body.find("KOD-B"));
    // Each block carries this label once, even though neither card was given a value for it.
    EXPECT_EQ(Count(body, "<b>Gramaj : </b>"), 2u);
    EXPECT_EQ(Count(body, "Ürün Sayfasına Git"), 1u) << "a card without a page address gets no link";
    // The picture address is put together from the server, the folder and the texture name. The
    // server text brings its own slash at the end.
    EXPECT_NE(body.find("src=\"https://gorsel.example.test/furnitureapptextures/A1.jpg\""), std::string::npos);
    EXPECT_TRUE(mail->textureIcerik.empty());
    EXPECT_TRUE(mail->textureIcerikString.empty());
}

TEST_F(MailBodies, OfferTableRowsFollowTheListAndTheCulture) {
    auto* mail = scripts_->AddComponent<myEmailTemplateStringOffer>();
    OfferMailHeader header{"Ayşe", "T-1", "Ali", "555", "Salon"};
    mail->CalculateMailTemp(header, std::vector<OfferMailLine>{}, "0,00 TRY");
    EXPECT_EQ(Count(mail->myMailTemplate, "<tr>"), 6u) << "five header rows and the heading row";
    EXPECT_NE(mail->myMailTemplate.find("<b>Teklif No : </b>T-1"), std::string::npos);
    EXPECT_NE(mail->myMailTemplate.find("<b>Toplam Fiyat : 0,00 TRY</b>"), std::string::npos);

    // Both fractions are exact in a float, so the expected texts need no rounding.
    const std::vector<Offer> offers = {{"KOLTUK-3", "Üçlü koltuk", 3, 1234.5f, 3703.5f}, {"SEHPA", "Orta sehpa", 1, 99.f, 99.f}};
    struct Case {
        const char* culture;
        const char* row;
    };
    // The culture changes the decimal sign only; no thousands separator appears in a row. The
    // total is handed over as finished text, so it does not follow the culture.
    for (const Case& c : {Case{"en-US", "\t<td>3</td>\n\t<td>1234.5</td>\n\t<td>3703.5</td>"},
                          Case{"tr-TR", "\t<td>3</td>\n\t<td>1234,5</td>\n\t<td>3703,5</td>"}}) {
        platform::Culture::SetCurrent(c.culture);
        mail->CalculateMailTemp(header, offers, "3.802,50 TRY");
        const std::string& body = mail->myMailTemplate;
        EXPECT_NE(body.find(c.row), std::string::npos) << c.culture << "\n" << body;
        EXPECT_LT(body.find("KOLTUK-3"), body.find("SEHPA"));
        EXPECT_LT(body.find("<b>Tutar</b>"), body.find("KOLTUK-3")) << "the heading row comes first";
        EXPECT_TRUE(mail->textureIcerik.empty());
    }
}

TEST(MailHtml, LinkTargetsAreQuotedAndOnlyHttpOrHttps) {
    struct Case {
        const char* address;
        const char* target;  // nullptr: refused
    };
    // Outer spaces are dropped and inner ones become %20. The letter ü is two bytes in UTF-8 and
    // so becomes %C3%BC. The scheme is matched in either case but kept as written. Other schemes,
    // a missing scheme, a missing host and a line break inside the address are refused.
    const Case cases[] = {
        {"https://katalog.example.test/urun?id=5&dil=tr", "\"https://katalog.example.test/urun?id=5&amp;dil=tr\""},
        {" http://a.example.test/x y ", "\"http://a.example.test/x%20y\""},
        {"HTTPS://A.example.test/\"onmouseover=", "\"HTTPS://A.example.test/%22onmouseover=\""},
        {"https://a.example.test/ü", "\"https://a.example.test/%C3%BC\""},
        {"https://a.example.test/<script>", "\"https://a.example.test/%3Cscript%3E\""},
        {"javascript:alert(1)", nullptr},
        {"data:text/html,x", nullptr},
        {"ftp://a.example.test/", nullptr},
        {"//a.example.test/", nullptr},
        {"https://", nullptr},
        {"https:///yol", nullptr},
        {"https://a.example.test/\nSatir", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        // A refused address gives an empty optional, so the caller can leave the link out
        // altogether.
        auto t = HtmlLinkTarget(c.address);
        if (c.target)
            EXPECT_EQ(t.value_or("(refused)"), c.target) << c.address;
        else
            EXPECT_FALSE(t) << c.address << " gave " << *t;
    }
    // Both kinds of quotes are escaped, so the result also fits inside an attribute.
    EXPECT_EQ(HtmlEscape("<a href='x'>&\"</a>"), "&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;");
}
