/*
 * Checks the string helpers of JelkUtils::Text, mostly through tables of input and expected
 * output. Each row names the culture it runs in; RunCases sets that culture, calls the function
 * and compares the result. The current culture is shared state that outlasts a row, so the fixture
 * resets it after each test. The tests for letter codes and for joining strings call the functions
 * directly, without a table.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/TextUtilities.h"
#include "platform/culture/Culture.h"

using JelkUtils::Text;

namespace {

// Casing follows the current culture; every case names the one it runs in.
class TextUtilitiesTest : public ::testing::Test {
protected:
    // Without this the culture of a table's last row would carry over into the next test.
    void TearDown() override { platform::Culture::SetCurrent(""); }
};

// The function is held as a std::function so that one table can mix several operations; the
// operation's name serves only the failure message.
struct Case {
    const char* operation;
    std::function<std::string(std::string_view)> run;
    const char* culture;
    std::string input;
    std::string expected;
};

// The culture is set anew for each row, so rows do not depend on their order. EXPECT lets the
// remaining rows run after a failure.
void RunCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        platform::Culture::SetCurrent(c.culture);
        EXPECT_EQ(c.run(c.input), c.expected) << c.operation << "(\"" << c.input << "\") in \"" << c.culture << "\"";
    }
}

TEST_F(TextUtilitiesTest, Casing) {
    auto title = &Text::ToTitleCase;
    // The rest of each sentence is lowered. A new sentence needs white space after the full stop:
    // "a.b. c.\nd" becomes "A.b. C.\nD", where b stays small and the line break counts as white
    // space.
    auto sentence = &Text::ToSentenceCase;
    auto pascal = &Text::ToPascalCase;
    auto camel = &Text::ToCamelCase;
    // A space goes in where a capital follows a small letter, so "odaListesiTR" gives "oda Listesi
    // TR" and a text all in capitals is not split.
    auto splitTitle = &Text::PascalCaseToTitleCase;
    auto splitSentence = &Text::PascalCaseToSentenceCase;
    RunCases({
        {"ToTitleCase", title, "tr-TR", "", ""},
        {"ToTitleCase", title, "tr-TR", "istanbul ılık", "İstanbul Ilık"},
        {"ToTitleCase", title, "en-US", "istanbul ılık", "Istanbul Ilık"},
        {"ToTitleCase", title, "tr-TR", "KDV oranı", "KDV Oranı"},

        {"ToSentenceCase", sentence, "tr-TR", "", ""},
        {"ToSentenceCase", sentence, "tr-TR", "İYİ GÜNLER. iyi akşamlar", "İyi günler. İyi akşamlar"},
        {"ToSentenceCase", sentence, "", "iyi günler.  yarın", "Iyi günler.  Yarın"},
        // Only a-z counts at the very start; after a full stop any character does.
        {"ToSentenceCase", sentence, "tr-TR", "ışık geldi. çok güzel", "ışık geldi. Çok güzel"},
        {"ToSentenceCase", sentence, "tr-TR", "a.b. c.\nd", "A.b. C.\nD"},

        {"PascalCaseToTitleCase", splitTitle, "tr-TR", "", ""},
        {"PascalCaseToTitleCase", splitTitle, "tr-TR", "ProjectName", "Project Name"},
        {"PascalCaseToTitleCase", splitTitle, "tr-TR", "odaListesiTR", "oda Listesi TR"},
        {"PascalCaseToTitleCase", splitTitle, "tr-TR", "PROJECTNAME", "PROJECTNAME"},
        {"PascalCaseToTitleCase", splitTitle, "tr-TR", "ÖzelŞube", "ÖzelŞube"},  // ASCII letters only
        {"PascalCaseToSentenceCase", splitSentence, "tr-TR", "ProjectName", "Project name"},
        {"PascalCaseToSentenceCase", splitSentence, "tr-TR", "RoomIsim", "Room isim"},  // invariant, not "ısim"

        {"ToPascalCase", pascal, "tr-TR", "", ""},
        {"ToPascalCase", pascal, "tr-TR", "oda listesi", "OdaListesi"},
        {"ToPascalCase", pascal, "tr-TR", "oda", "Oda"},
        {"ToPascalCase", pascal, "tr-TR", "x", "X"},
        {"ToPascalCase", pascal, "tr-TR", "ç", "Ç"},
        // One word: the culture's title casing decides the first letter, the rest stays.
        {"ToPascalCase", pascal, "tr-TR", "istanbulOfisi", "İstanbulOfisi"},
        {"ToPascalCase", pascal, "en-US", "istanbulOfisi", "IstanbulOfisi"},
        // Several words: invariant casing, so "I" lowers to "i", and empty parts vanish.
        {"ToPascalCase", pascal, "tr-TR", "KIRMIZI koltuk", "KirmiziKoltuk"},
        {"ToPascalCase", pascal, "tr-TR", "ılık  şehir ", "IlıkŞehir"},

        {"ToCamelCase", camel, "tr-TR", "", ""},
        {"ToCamelCase", camel, "tr-TR", "oda listesi", "odaListesi"},
        {"ToCamelCase", camel, "tr-TR", "X", "x"},
        {"ToCamelCase", camel, "tr-TR", "Çalışma alanı", "çalışmaAlanı"},
        {"ToCamelCase", camel, "tr-TR", "İzmir", "izmir"},
    });
}

TEST_F(TextUtilitiesTest, NamespacesAndEnglishNumber) {
    // The last dot divides the text. Without a dot the whole text is the name and the namespace is
    // empty; with a dot at the end the name is empty.
    auto strip = &Text::StripNamespace;
    auto ns = &Text::GetNamespace;
    // The ending decides: y becomes ies unless a vowel stands before it, as in day, boy and guy,
    // while bus and match take es. The other words take a plain s, so box gives "boxs".
    auto plural = &Text::Pluralize;
    // Apart from ies, which becomes y, the last character is dropped whatever it is, so "bus"
    // gives "bu". A text of one character is returned unchanged.
    auto singular = &Text::Singularize;
    RunCases({
        {"StripNamespace", strip, "", "A.B.C", "C"},
        {"StripNamespace", strip, "", "Oda", "Oda"},
        {"StripNamespace", strip, "", "ZAV.Data.Müşteri", "Müşteri"},
        {"StripNamespace", strip, "", "Sonu.", ""},
        {"GetNamespace", ns, "", "A.B.C", "A.B"},
        {"GetNamespace", ns, "", "Oda", ""},
        {"GetNamespace", ns, "", "ZAV.Data.Müşteri", "ZAV.Data"},
        {"GetNamespace", ns, "", "", ""},

        {"Pluralize", plural, "", "city", "cities"},
        {"Pluralize", plural, "", "day", "days"},
        {"Pluralize", plural, "", "boy", "boys"},
        {"Pluralize", plural, "", "guy", "guys"},
        {"Pluralize", plural, "", "box", "boxs"},
        {"Pluralize", plural, "", "bus", "buses"},
        {"Pluralize", plural, "", "match", "matches"},
        {"Pluralize", plural, "", "oda", "odas"},
        {"Pluralize", plural, "", "y", "ies"},

        {"Singularize", singular, "", "cities", "city"},
        {"Singularize", singular, "", "cars", "car"},
        {"Singularize", singular, "", "bus", "bu"},
        {"Singularize", singular, "", "a", "a"},
        {"Singularize", singular, "", "", ""},
        // Characters, not bytes.
        {"Singularize", singular, "", "ç", "ç"},
        {"Singularize", singular, "", "ağaç", "ağa"},
    });
}

TEST_F(TextUtilitiesTest, Cleaning) {
    // Tags go, the ends are trimmed, Turkish letters become plain ones, and spaces turn into
    // hyphens. Hyphens are not merged: once the & is gone from "İç Mimarlık & Tasarım", the two
    // spaces around it give "--". The no-break space, \xC2\xA0, is trimmed like a normal one.
    auto path = &Text::MakeVirtualPath;
    // Everything from a < to the next > is dropped, so "1 < 2 ve 3 > 2" keeps only "1 " and " 2".
    // An unclosed < cuts the text to its end, and a > with no < before it is dropped too.
    auto tags = &Text::RemoveHtmlTags;
    // In the first row the literal is split before "100!" because a hex escape takes in every hex
    // digit that follows it.
    auto illegal = &Text::RemoveIllegalChars;
    // Only the twelve Turkish letters are replaced, so the â in "Kâğıt" stays.
    auto turkish = &Text::RemoveTurkishChars;
    RunCases({
        {"MakeVirtualPath", path, "tr-TR", "  Yeni <b>Şube</b> Açılış!  ", "yeni-sube-acilis"},
        {"MakeVirtualPath", path, "tr-TR", "Çocuk Odası (2024)", "cocuk-odasi-2024"},
        {"MakeVirtualPath", path, "tr-TR", "İç Mimarlık & Tasarım", "ic-mimarlik--tasarim"},
        {"MakeVirtualPath", path, "tr-TR", "\xC2\xA0Salon\t", "salon"},
        {"MakeVirtualPath", path, "tr-TR", "Ürün/Kategori?ad=1", "urunkategoriad1"},
        {"MakeVirtualPath", path, "tr-TR", "", ""},

        {"RemoveHtmlTags", tags, "", "a>b<c", "ab"},
        {"RemoveHtmlTags", tags, "", "<p>Merhaba <b>dünya</b></p>", "Merhaba dünya"},
        {"RemoveHtmlTags", tags, "", "1 < 2 ve 3 > 2", "1  2"},
        {"RemoveHtmlTags", tags, "", "açık <etiket", "açık "},

        {"RemoveIllegalChars", illegal, "", "\xE2\x80\x9C" "Özel\xE2\x80\x9D \xE2\x80\x98indirim\xE2\x80\x99 \xE2\x82\xAC" "100!",
         "Özel indirim 100"},
        {"RemoveIllegalChars", illegal, "", "'\"[]{}()%$.,!@#^&*;:~\r\n><\xE2\x80\xA6`/?+=", ""},
        {"RemoveIllegalChars", illegal, "", "a-b_c\\d e", "a-b_c\\d e"},

        {"RemoveTurkishChars", turkish, "", "şğüöçıİŞÇÖĞÜ", "sguociISCOGU"},
        {"RemoveTurkishChars", turkish, "", "Kâğıt", "Kâgit"},
    });
}

TEST_F(TextUtilitiesTest, TurkishLetterCodesRoundTrip) {
    EXPECT_EQ(Text::EncodeTurkishChars("Ağaç", true), "A~ga~c");
    EXPECT_EQ(Text::DecodeTurkishChars("A~ga~c", true), "Ağaç");
    EXPECT_EQ(Text::EncodeTurkishChars("Ağaç", false), "A&#287;a&#231;");
    EXPECT_EQ(Text::DecodeTurkishChars("&#304;stanbul", false), "İstanbul");
    // Each table decodes only its own codes.
    EXPECT_EQ(Text::DecodeTurkishChars("A~ga~c", false), "A~ga~c");

    const std::string all = "şğüöçıİŞÇÖĞÜ";
    EXPECT_EQ(Text::EncodeTurkishChars(all, true), "~s~g~u~o~c~i~I~S~C~O~G~U");
    EXPECT_EQ(Text::EncodeTurkishChars(all, false),
              "&#351;&#287;&#252;&#246;&#231;&#305;&#304;&#350;&#199;&#214;&#286;&#220;");
    for (bool shortCode : {true, false})
        EXPECT_EQ(Text::DecodeTurkishChars(Text::EncodeTurkishChars(all, shortCode), shortCode), all);

    // The lists keep the order of the string above, so index 5 is ı, 6 is İ and 11 is Ü. ASSERT
    // stops the test before it indexes a list that is too short.
    ASSERT_EQ(Text::ReplaceTrEnList().size(), 12u);
    EXPECT_EQ(Text::ReplaceTrEnList()[6], (std::array<char32_t, 2>{U'İ', U'I'}));
    EXPECT_EQ(Text::ShortCodeList()[5], (std::array<std::string, 2>{"ı", "~i"}));
    EXPECT_EQ(Text::HtmlEncodeList()[11], (std::array<std::string, 2>{"Ü", "&#220;"}));
}

// Parts are joined with one space and the ends of the result are trimmed. The empty middle part
// still gets its separators, which leaves two spaces in "a  b".
TEST_F(TextUtilitiesTest, StringArrayToString) {
    EXPECT_EQ(Text::StringArrayToString({"Oda", "Listesi"}), "Oda Listesi");
    EXPECT_EQ(Text::StringArrayToString({}), "");
    EXPECT_EQ(Text::StringArrayToString({" a", "", "b "}), "a  b");
}

}  // namespace
