// Texts folded once must answer as the case-blind search compares them.
#include <gtest/gtest.h>

#include <string>

#include "platform/culture/Culture.h"

using platform::Culture;

namespace {

std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool FoldedContains(const Culture& c, std::string_view text, std::string_view part) {
    return c.FoldCase(text).find(c.FoldCase(part)) != std::string::npos;
}

}  // namespace

TEST(CultureFoldTest, EveryLetterBelowTheCombiningMarksFoldsAsTheSearchComparesIt) {
    // Each character against its own capital and small forms and those of its neighbours,
    // inside other text, under each culture.
    for (const char* name : {"", "tr-TR", "en-US", "de-DE", "ru-RU"}) {
        const Culture& culture = Culture::Get(name);
        for (char32_t c = 1; c < 0x300; ++c) {
            const std::string one = Utf8(c);
            const std::string text = "x" + one + "Y";
            for (const std::string& part : {one, culture.ToUpper(one), culture.ToLower(one), "X" + culture.ToUpper(one),
                                            culture.ToLower(one) + "y", Utf8(c + 1), "x" + Utf8(c - 1 ? c - 1 : 1)}) {
                ASSERT_EQ(FoldedContains(culture, text, part), culture.ContainsIgnoreCase(text, part))
                    << "culture [" << name << "] character U+" << std::hex << static_cast<unsigned>(c) << " part ["
                    << part << "]";
            }
        }
    }
}

TEST(CultureFoldTest, TextsToComposeAndBrokenBytesFoldAsTheSearchComparesThem) {
    struct Case {
        const char* text;
        const char* part;
    } cases[] = {
        {"CAFE\u0301", "café"},            // a combining acute composes
        {"café", "CAFE\u0301"},
        {"I\u0307STANBUL", "istanbul"},    // I and a combining dot: İ
        {"i\u0307stanbul", "İSTANBUL"},
        {"ΟΔΟΣ", "οδος"},                  // final sigma
        {"ΟΔΟΣ", "οδοσ"},
        {"ПРИВЕТ мир", "привет МИР"},
        {"Stra\u00dfe", "STRASSE"},        // one character for one: ß stays
        {"\xff\xfeKoltuk", "\xef\xbf\xbdkoltuk"},  // broken bytes read as U+FFFD
        {"Kolt\xc3", "kolt\xef\xbf\xbd"},
        {"ŞEZLONG", "şez"},
        {"", ""},
        {"a", ""},
    };
    for (const char* name : {"", "tr-TR"}) {
        const Culture& culture = Culture::Get(name);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("culture [") + name + "] [" + c.text + "] [" + c.part + "]");
            EXPECT_EQ(FoldedContains(culture, c.text, c.part), culture.ContainsIgnoreCase(c.text, c.part));
        }
    }
    // What the table above relies on, so that it compares more than two failures.
    EXPECT_TRUE(Culture::Get("tr-TR").ContainsIgnoreCase("I\u0307STANBUL", "istanbul"));
    EXPECT_TRUE(Culture::Invariant().ContainsIgnoreCase("CAFE\u0301", "café"));
    EXPECT_EQ(Culture::Get("tr-TR").FoldCase("IŞIK İz"), "ışık iz");
    EXPECT_EQ(Culture::Invariant().FoldCase("IŞIK İz"), "işik iz");
}
