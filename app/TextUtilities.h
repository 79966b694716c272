#pragma once
// Text operations on UTF-8: casing, namespaces, English plurals, and cleaning a title
// into an address path, with the twelve Turkish letters outside ASCII. A "character" is
// a code point. Casing follows platform::Culture (the current culture unless the
// operation says invariant).
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace JelkUtils {

class Text {
public:
    // Rows in the order ş ğ ü ö ç ı İ Ş Ç Ö Ğ Ü: the letter, then its ASCII letter.
    static const std::vector<std::array<char32_t, 2>>& ReplaceTrEnList();
    // The letter as a text, then its short code ("~s").
    static const std::vector<std::array<std::string, 2>>& ShortCodeList();
    // The letter as a text, then its HTML numeric character reference ("&#351;").
    static const std::vector<std::array<std::string, 2>>& HtmlEncodeList();

    static std::string ToTitleCase(std::string_view s);
    // Lower case, then the first letter a-z of the text and the first character after
    // each full stop and white space in upper case.
    static std::string ToSentenceCase(std::string_view s);
    // "ProjectName" -> "Project Name".
    static std::string PascalCaseToTitleCase(std::string_view s);
    // "ProjectName" -> "Project name".
    static std::string PascalCaseToSentenceCase(std::string_view s);
    // "oda listesi" -> "OdaListesi".
    static std::string ToPascalCase(std::string_view s);
    // "oda listesi" -> "odaListesi".
    static std::string ToCamelCase(std::string_view s);
    // "A.B.C" -> "C".
    static std::string StripNamespace(std::string_view s);
    // "A.B.C" -> "A.B"; "" without a ".".
    static std::string GetNamespace(std::string_view s);
    static std::string Pluralize(std::string_view s);
    static std::string Singularize(std::string_view s);
    // "  Yeni <b>Şube</b> Açılış! " -> "yeni-sube-acilis".
    static std::string MakeVirtualPath(std::string_view source);
    // Drops everything from a "<" to the next ">", and any ">" on its own.
    static std::string RemoveHtmlTags(std::string_view source);
    static std::string RemoveIllegalChars(std::string_view source);
    static std::string RemoveTurkishChars(std::string_view source);
    static std::string EncodeTurkishChars(std::string_view source, bool shortCode);
    static std::string DecodeTurkishChars(std::string_view source, bool shortCode);
    // The texts joined with a blank, trimmed.
    static std::string StringArrayToString(const std::vector<std::string>& array);
};

}  // namespace JelkUtils
