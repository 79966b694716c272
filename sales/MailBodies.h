#pragma once
// The HTML bodies of the two mails sent from the design screen, kept on "SCRIPTS" for
// the mail sender: the fabric list of the selected product and the price offer. Every
// text taken from the catalog, the cards or the typed fields is HTML-escaped; link and
// picture targets are quoted and only http or https.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/culture/Culture.h"

// One fabric card of the selected product, as its mail block shows it.
struct FabricMailEntry {
    // The name of the texture the card's "TexturePreviewRawImg" shows: the picture's file name.
    std::string textureName;
    // The texts of the card's children "TextrDetailMarkaText", "TextrDetailSeriText",
    // "TextrDetailDokuAdiText", "TextrDetailKoduText", "TextrDetailRenkText",
    // "TextrDetailTurText" and "TextrDetailAciklamaText".
    std::string marka, seri, dokuAdi, kodu, renk, tur, aciklama;
    // TextureDetailItemURL::TextureURL of the card: the product page.
    std::string textureUrl;
};

class myEmailTemplateString : public platform::Component {
    PLATFORM_COMPONENT(myEmailTemplateString)
public:
    // The finished document, kept until the next build.
    std::string myMailTemplate;
    // The block built last and the blocks so far; empty between builds.
    std::string textureIcerikString;
    std::string textureIcerik;
    // The picture server ("/"-terminated); the configuration's when empty.
    std::string TextureImageServer;

    // Rebuilds myMailTemplate from the fabric cards, in order: one block each between
    // the fixed head (greeting) and foot.
    void CalculateMailTemp(const std::vector<FabricMailEntry>& textureObjects);
};

// The offer screen's header inputs "IFHazirlayan", "IFTeklifNo", "IFMusteriAdi",
// "IFTelefon" and "IFAciklama".
struct OfferMailHeader {
    std::string hazirlayan, teklifNo, musteriAdi, telefon, aciklama;
};

// One row of the offer table, with its amounts as the offer screen shows them.
struct OfferMailLine {
    std::string objeninIsmi;  // the product's name
    std::string aciklamasi;   // its description
    std::int32_t adet = 0;
    std::string birimFiyat;  // unit price text
    std::string tutar;       // line total text

    // From an offer line with the same member names; amounts held as numbers are
    // written in the general form of the device culture ("1234.5", "1234,5").
    template <class Offer>
    static OfferMailLine From(const Offer& o) {
        return {o.objeninIsmi, o.aciklamasi, static_cast<std::int32_t>(o.adet), Amount(o.birimFiyat), Amount(o.tutar)};
    }

private:
    static std::string Amount(const std::string& text) { return text; }
    template <class T>
        requires std::is_arithmetic_v<T>
    static std::string Amount(T value) {
        return platform::Culture::Current().Format(static_cast<float>(value));
    }
};

class myEmailTemplateStringOffer : public platform::Component {
    PLATFORM_COMPONENT(myEmailTemplateStringOffer)
public:
    std::string myMailTemplate;
    std::string textureIcerikString;
    std::string textureIcerik;

    // Rebuilds myMailTemplate: the greeting, the header fields, the table of offer
    // lines in order under its heading row, and the total text of the offer screen.
    void CalculateMailTemp(const OfferMailHeader& header, const std::vector<OfferMailLine>& offerList,
                           const std::string& totalPriceText);
    template <class Offer>
        requires(!std::is_same_v<Offer, OfferMailLine>)
    void CalculateMailTemp(const OfferMailHeader& header, const std::vector<Offer>& offerList,
                           const std::string& totalPriceText) {
        std::vector<OfferMailLine> lines;
        for (const auto& o : offerList) lines.push_back(OfferMailLine::From(o));
        CalculateMailTemp(header, lines, totalPriceText);
    }
};
