// Texts folded once must answer as the case-blind search compares them, and texts ordered
// by a quick look must stand in the culture's collation order.
#include <gtest/gtest.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/culture/Culture.h"

using platform::Culture;

namespace {

// Checks that a plain byte search in folded text agrees with Culture::ContainsIgnoreCase, and that
// Culture::Compare and StableOrder agree with ICU sort keys. Both halves mostly compare two routes
// to one answer instead of listing results: FoldedContains is the fold-then-find route, and
// SortKeyOrder is the reference for order. Utf8 encodes the code points that the first test walks
// through, and the last test builds its texts from random pieces. The sweeps use ASSERT, which
// ends the test at the first mismatch, so their messages carry the culture and the texts.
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

// Text and part are folded separately and then compared byte for byte, so the fold must not depend
// on what surrounds a character. An empty part is found at position 0 and gives true.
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
            // The "X" and "y" parts check that a match can run across the border between the
            // character and its surroundings. At c = 1 the lower neighbour would be U+0000, so
            // U+0001 is used again. At c = 0x2FF the upper neighbour is U+0300, a combining mark.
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

namespace {

// The culture's order as ICU's sort keys give it.
int SortKeyOrder(const icu::Collator& collator, const std::string& a, const std::string& b) {
    auto key = [&](const std::string& s) {
        icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
        // The first call, with no buffer, returns the key's length, and the second fills a string
        // of that size. The length counts the key's closing zero byte, which is harmless as both
        // keys end with it.
        std::string k(static_cast<std::size_t>(collator.getSortKey(u, nullptr, 0)), '\0');
        collator.getSortKey(u, reinterpret_cast<uint8_t*>(k.data()), static_cast<int32_t>(k.size()));
        return k;
    };
    // std::string compares its bytes as unsigned values, which is the order sort keys are made
    // for. The result is cut down to -1, 0 or 1 so that it can be tested for equality with
    // Compare.
    const int c = key(a).compare(key(b));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

TEST(CultureFoldTest, OrderOfTextsThatDifferInDigitsIsTheCollationOrder) {
    // Names and codes that share a start and part at digits, and others around them.
    const char* bits[] = {"0", "1", "2", "9", "10", " ", "-", "a", "B", "ü", "Ü", "ı", "I", "i", "İ", "ş",
                            "\u0301", "ch", "\u00a0", "\u0e40", ".", "Ürün "};
    // With a fixed seed, and plain remainders instead of a library distribution, the same texts
    // come up on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const char* name : {"", "tr-TR", "en-US", "de-DE", "ru-RU"}) {
        const Culture& culture = Culture::Get(name);
        UErrorCode status = U_ZERO_ERROR;
        // ICU gets "tr_TR" for "tr-TR". The empty name must take the root branch, since replace at
        // position 2 would throw on an empty string.
        std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(
            *name ? icu::Locale(std::string(name).replace(2, 1, "_").c_str()) : icu::Locale::getRoot(), status));
        ASSERT_TRUE(U_SUCCESS(status));
        for (int round = 0; round < 3000; ++round) {
            std::string start;
            for (int k = static_cast<int>(random() % 4); k > 0; --k) start += bits[random() % std::size(bits)];
            // Both texts grow from the same start, by zero to three pieces. A tail may begin with
            // the combining acute, which then belongs to the last character of the shared start,
            // so the first differing byte need not be a safe place to begin comparing.
            std::string a = start, b = start;
            for (int k = static_cast<int>(random() % 4); k > 0; --k) a += bits[random() % std::size(bits)];
            for (int k = static_cast<int>(random() % 4); k > 0; --k) b += bits[random() % std::size(bits)];
            ASSERT_EQ(culture.Compare(a, b), SortKeyOrder(*collator, a, b))
                << "culture [" << name << "] [" << a << "] [" << b << "]";
        }
        // Entries 1 and 4 are the same text, so they show whether ties keep their input order.
        // Digits collate one by one here, which puts "Koltuk 12" before "Koltuk 3".
        const std::vector<std::optional<std::string_view>> keys{"Koltuk 12", "Koltuk 3", std::nullopt, "koltuk 3",
                                                                "Koltuk 3", "Koltuk\u00a02", "IT10", "IT9"};
        std::vector<std::size_t> expected(keys.size());
        for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
        std::stable_sort(expected.begin(), expected.end(), [&](std::size_t x, std::size_t y) {
            // A missing key is less than a present one, and two missing keys are equal, which
            // keeps the comparison a valid strict order.
            if (!keys[x] || !keys[y]) return !keys[x] && keys[y];
            return SortKeyOrder(*collator, std::string(*keys[x]), std::string(*keys[y])) < 0;
        });
        EXPECT_EQ(culture.StableOrder(keys), expected) << name;
    }
}
