/*
 * Builds the two HTML mail documents as plain strings from a fixed head, one block or table row
 * per item, and closing markup. Each CalculateMailTemp gathers its blocks in textureIcerik, joins
 * them with the fixed parts into myMailTemplate and then empties the working strings, which the
 * next call relies on because it appends without resetting. Outside text enters through HtmlEscape
 * and addresses through HtmlLinkTarget, while the head constants leave tags open that later pieces
 * must close.
 */
#include "sales/MailBodies.h"

#include <utility>

#include "backend/AppConfiguration.h"
#include "sales/MailHtml.h"

namespace {

// The text ends inside the open grey column table, so whatever follows must be whole table rows.
// Widths belong together: the 602px table holds a 600px column plus 1px of border on each side,
// and the narrow-screen rule keeps the same sum with 318 + 2 = 320.
constexpr const char* kFabricHead = R"html(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">
<html xmlns="http://www.w3.org/1999/xhtml">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8" />
<meta name="viewport" content="width=device-width, initial-scale=1.0" />
<title></title>
<style type="text/css">
body { margin: 0; padding: 0; background: #fbfbfb; }
table { border-collapse: collapse; }
td { font-family: Georgia, serif; color: #565656; }
h1, h2, h3 { font-family: Avenir, "Helvetica Neue", Arial, sans-serif; }
a { color: #41637e; }
a:hover { color: #30495c; }
.wrapper { width: 100%; min-width: 620px; background: #fbfbfb; }
.border { width: 602px; border: 1px solid #e9e9e9; }
.column { width: 600px; }
.white { background: #ffffff; }
.grey { background: #f7f7f7; }
.frame { padding: 8px; background: #dadada; }
.picture { display: block; background: #f7f7f7; width: 362px; max-width: 362px; height: 392px; }
.underline { height: 1px; background: #c8c8c8; line-height: 1px; font-size: 1px; }
.text p { font-family: Georgia, serif; font-size: 16px; line-height: 25px; color: #565656; margin: 0 0 10px 0; }
.footer td { font-size: 12px; line-height: 20px; color: #999999; font-family: Georgia, serif; }
@media only screen and (max-width: 620px) {
  .wrapper { min-width: 0 !important; }
  .border { width: 320px !important; }
  .column { width: 318px !important; }
  .picture { width: 100% !important; height: auto !important; }
}
</style>
</head>
<body>
<div style="display:none;font-size:1px;line-height:1px;max-height:0;overflow:hidden;"></div>
<table class="wrapper" cellpadding="0" cellspacing="0" border="0"><tr><td align="center">
<table class="border" cellpadding="0" cellspacing="0" border="0"><tr><td>
<table class="column white" cellpadding="0" cellspacing="0" border="0"><tr><td style="padding: 32px;">
<p style="font-family: Georgia, serif; font-size: 16px; line-height: 25px; color: #565656; margin: 0;">Merhaba,<br>Mobil Uygulama İçerisinde Hazırladığınız Kumaş Kombinasyonunu Aşağıdaki Listede Bulabilirsiniz.</p>
</td></tr></table>
<table class="column grey" cellpadding="0" cellspacing="0" border="0">
)html";

// Closes in reverse order what kFabricHead left open: the grey column, the bordered table and,
// after the footer, the wrapper, body and document. A table added to or dropped from the head
// needs the matching change here.
constexpr const char* kFabricFoot = R"html(</table>
</td></tr></table>
<div style="height: 32px; line-height: 32px; font-size: 32px;">&nbsp;</div>
<table class="footer" width="602" cellpadding="0" cellspacing="0" border="0">
<tr><td align="center"></td></tr>
<tr><td style="height: 1px; background: #e9e9e9; line-height: 1px; font-size: 1px;">&nbsp;</td></tr>
<tr><td><table width="602" cellpadding="0" cellspacing="0" border="0"><tr>
<td width="250" style="font-size: 12px; line-height: 20px; color: #999999; font-family: Georgia, serif;">Quarlin Styler</td>
<td width="350" align="right"></td>
</tr></table></td></tr>
</table>
</td></tr></table>
</body>
</html>
)html";

// Ends inside the open container div, which CalculateMailTemp closes together with body and html.
// The first-child and last-child rules style rows by position, so the heading row has to come
// first in the alttablo table.
constexpr const char* kOfferHead = R"html(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">
<html xmlns="http://www.w3.org/1999/xhtml">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8" />
<title></title>
<style type="text/css">
html, body { margin: 0; padding: 0; }
.container { width: 750px; margin: 0 auto; }
.usttablo { padding-top: 20px; width: 50%; display: inline-block; }
.usttablo td { padding: 10px; }
.alttablo { width: 100%; padding-top: 10px; background: #4d4d4d; border-collapse: collapse; }
.alttablo td { padding: 20px; background: #828282; }
.alttablo tr:first-child td { background: #4d4d4d; color: #ffffff; }
.alttablo tr:last-child td { border-top: 2px solid #ffffff; color: #222222; }
.sagkolon { float: right; width: 50%; text-align: center; }
.sagkolon p { text-align: left; }
.toplam { text-align: right; }
</style>
</head>
<body>
<p>Merhaba</p>
<p>Seçtiğiniz ürünlerle ilgili fiyat teklifimiz ektedir.</p>
<p><b>FİYAT TEKLİFİ</b></p>
<div class="container">
)html";

// The name is encoded before joining, so a space or slash in it cannot change the path: "Kadife
// 01/A" ends as "Kadife%2001%2FA.jpg". HtmlLinkTarget leaves those escapes alone and adds the
// quotes, which is why src= has none. A server text that is not http or https gives an empty
// string, and the card keeps its texts without a picture.
std::string Picture(const std::string& server, const std::string& textureName) {
    auto target = HtmlLinkTarget(server + "furnitureapptextures/" + PercentEncodeSegment(textureName) + ".jpg");
    return target ? "<img class=\"picture\" src=" + *target + " width=\"362\" height=\"392\" alt=\"\" />" : "";
}

// Returns two table rows, picture and texts, to stand inside the table that kFabricHead leaves
// open.
std::string FabricBlock(const std::string& server, const FabricMailEntry& e) {
    std::string b;
    b += "<tr><td align=\"center\" style=\"padding: 32px 32px 0 32px;\">\n";
    b += "<table cellpadding=\"0\" cellspacing=\"0\" border=\"0\" align=\"center\"><tr><td class=\"frame\">";
    b += Picture(server, e.textureName);
    b += "</td></tr><tr><td class=\"underline\">&nbsp;</td></tr></table>\n";
    b += "</td></tr>\n";
    b += "<tr><td class=\"text\" style=\"padding: 24px 32px 32px 110px;\">\n";
    // Pairs each label with a pointer to the entry's text, so the texts are not copied. Array
    // order is the order in the mail, and an empty text still prints its label.
    const std::pair<const char*, const std::string*> rows[] = {
        {"Kumaş Adı :", &e.marka}, {"Seri : ", &e.seri},   {"Doku Adı : ", &e.dokuAdi},      {"Kodu : ", &e.kodu},
        {"Rengi : ", &e.renk},     {"kKompozisyon : ", &e.tur}, {"Gramaj : ", &e.aciklama},
    };
    for (const auto& [label, text] : rows)
        b += "<p><b>" + HtmlEscape(label) + "</b>" + HtmlEscape(*text) + "</p>\n";
    // A card with an empty or refused product address gets no link paragraph.
    if (auto link = HtmlLinkTarget(e.textureUrl))
        b += "<p style=\"margin-top: 24px;\"><a href=" + *link +
             " style=\"color: #41637e; text-decoration: underline;\">Ürün Sayfasına Git</a></p>\n";
    b += "</td></tr>\n";
    return b;
}

}  // namespace

void myEmailTemplateString::CalculateMailTemp(const std::vector<FabricMailEntry>& textureObjects) {
    std::string server = TextureImageServer.empty() ? app::AppConfiguration::Current().textureImageUrl : TextureImageServer;
    for (const auto& entry : textureObjects) {
        textureIcerikString = FabricBlock(server, entry);
        textureIcerik += textureIcerikString;
    }
    myMailTemplate = kFabricHead + textureIcerik + kFabricFoot;
    textureIcerikString.clear();
    textureIcerik.clear();
}

void myEmailTemplateStringOffer::CalculateMailTemp(const OfferMailHeader& header,
                                                   const std::vector<OfferMailLine>& offerList,
                                                   const std::string& totalPriceText) {
    for (const auto& o : offerList) {
        // adet needs no escaping because to_string yields only digits and possibly a minus sign.
        textureIcerikString = "<br />\n<tr>\n\t<td>" + HtmlEscape(o.objeninIsmi) + "</td>\n\t<td>" +
                              HtmlEscape(o.aciklamasi) + "</td>\n\t<td>" + std::to_string(o.adet) + "</td>\n\t<td>" +
                              HtmlEscape(o.birimFiyat) + "</td>\n\t<td>" + HtmlEscape(o.tutar) + "</td>\n</tr>\n";
        textureIcerik += textureIcerikString;
    }
    std::string d = kOfferHead;
    d += "<table class=\"usttablo\">\n";
    // Appends straight to d, so the order of the calls below is the row order. labelHtml goes in
    // as markup because it carries the bold tags; pass only fixed text there, and outside text as
    // the second argument.
    auto row = [&](const std::string& labelHtml, const std::string& text) {
        d += "<tr><td>" + labelHtml + HtmlEscape(text) + "</td><td></td></tr>\n";
    };
    row("<b>Hazırlayan : </b>", header.hazirlayan);
    row("<b>Teklif No : </b>", header.teklifNo);
    row("<b>Müşteri Adı </b>: ", header.musteriAdi);
    row("<b>Telefon : </b>", header.telefon);
    row("<b>Açıklama : </b>", header.aciklama);
    d += "</table>\n<br />\n<table class=\"alttablo\" cellspacing=\"5\">\n";
    d += "<tr><td><b>Ürün</b></td><td><b>Açıklama</b></td><td><b>Adet</b></td><td><b>Birim Fiyat</b></td>"
         "<td><b>Tutar</b></td></tr>\n";
    d += textureIcerik;
    d += "</table>\n";
    d += "<p class=\"toplam\"><b>Toplam Fiyat : " + HtmlEscape(totalPriceText) + "</b></p>\n";
    d += "<div><p><strong>Quarlin Styler</strong></p><p> </p><p> </p></div>\n";
    d += "</div>\n</body>\n</html>\n";
    // The document grows in a local string, so the previous myMailTemplate stays whole until this
    // move.
    myMailTemplate = std::move(d);
    textureIcerikString.clear();
    textureIcerik.clear();
}
