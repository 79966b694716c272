/*
 * Builds a small fixed set of cultures from ICU data and answers ordering, casing and case-blind
 * search with them. The first lookup runs CultureRegistry::All, which makes the whole set and
 * keeps it until the program ends, so references and the atomic current pointer stay valid.
 * Compare and StableOrder try a cheap digit shortcut before ICU's collator. The casing methods
 * share UpperOf and LowerOf, and ContainsIgnoreCase and FoldCase build on the same
 * upper-then-lower fold, which keeps their answers in step.
 */
#include "platform/culture/Culture.h"

#include <cstdlib>

#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/sortkey.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

#include "platform/culture/CultureData.h"

namespace platform {
namespace {

std::string Utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Date and time patterns. ICU's CLDR data would give other forms (tr "d.MM.y", ru
// "HH:mm:ss", en-US "h:mm:ss\u202Fa" with a narrow no-break space) that differ from
// what users type and what earlier texts were written with, so they are fixed here.
struct Patterns {
    const char* name;
    const char* icuLocale;
    const char* shortDate;
    const char* longTime;
    const char* shortTime;
    const char* dateSeparator;
};
// The entry with the empty name has to stay first, because Invariant() takes the front of the list
// built from this table.
constexpr Patterns kCultures[] = {
    {"", "en_US_POSIX", "MM/dd/yyyy", "HH:mm:ss", "HH:mm", "/"},
    {"tr-TR", "tr_TR", "dd.MM.yyyy", "HH:mm:ss", "HH:mm", "."},
    {"en-US", "en_US", "M/d/yyyy", "h:mm:ss tt", "h:mm tt", "/"},
    {"de-DE", "de_DE", "dd.MM.yyyy", "HH:mm:ss", "HH:mm", "."},
    {"ru-RU", "ru_RU", "dd.MM.yyyy", "H:mm:ss", "H:mm", "."},
};

// Folds ASCII letters only, so finding a culture never depends on the casing rules of one.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

void FillFoldTable(Culture::Data& d);

// A static inside a function is ready at its first use, even from another file's static
// initialiser. Null means that no culture was set.
std::atomic<const Culture*>& CurrentSlot() {
    static std::atomic<const Culture*> current{nullptr};
    return current;
}

}  // namespace

struct CultureRegistry {
    static std::unique_ptr<Culture> Make(const Patterns& p) {
        auto d = std::make_unique<Culture::Data>();
        d->name = p.name;
        // Must be set before FillFoldTable, which reads it.
        d->turkishCasing = d->name == "tr-TR";
        d->shortDatePattern = p.shortDate;
        d->longTimePattern = p.longTime;
        d->shortTimePattern = p.shortTime;
        d->dateSeparator = p.dateSeparator;
        d->timeSeparator = ":";

        // ICU calls return at once when handed a failed status, so one variable can serve the
        // later calls as well.
        UErrorCode st = U_ZERO_ERROR;
        icu::Locale locale(p.icuLocale);
        if (d->name.empty()) {
            // The invariant culture's own symbols, not those of any locale.
            d->decimalSeparator = ".";
            d->groupSeparator = ",";
            d->negativeSign = "-";
            d->positiveSign = "+";
            d->currencySymbol = "\u00A4";
            d->percentSymbol = "%";
            d->nanSymbol = "NaN";
            d->positiveInfinity = "Infinity";
            d->negativeInfinity = "-Infinity";
        } else {
            icu::DecimalFormatSymbols sym(locale, st);
            if (U_FAILURE(st)) throw std::runtime_error("ICU has no number symbols for " + d->name);
            using S = icu::DecimalFormatSymbols;
            d->decimalSeparator = Utf8(sym.getSymbol(S::kDecimalSeparatorSymbol));
            d->groupSeparator = Utf8(sym.getSymbol(S::kGroupingSeparatorSymbol));
            d->negativeSign = Utf8(sym.getSymbol(S::kMinusSignSymbol));
            d->positiveSign = Utf8(sym.getSymbol(S::kPlusSignSymbol));
            d->currencySymbol = Utf8(sym.getSymbol(S::kCurrencySymbol));
            d->percentSymbol = Utf8(sym.getSymbol(S::kPercentSymbol));
            d->nanSymbol = Utf8(sym.getSymbol(S::kNaNSymbol));
            d->positiveInfinity = Utf8(sym.getSymbol(S::kInfinitySymbol));
            d->negativeInfinity = d->negativeSign + d->positiveInfinity;
        }

        icu::DateFormatSymbols names(locale, st);
        if (U_FAILURE(st)) throw std::runtime_error("ICU has no date names for " + d->name);
        using D = icu::DateFormatSymbols;
        int32_t count = 0;
        // Copies at most want names, starting at src[first] and staying below n; places ICU has no
        // name for remain as they were. Weekdays arrive with n = 8 and first = 1, so src[1] to
        // src[7] fill places 0 to 6 and Sunday is place 0.
        auto copy = [&](const icu::UnicodeString* src, int32_t n, std::string* dst, int32_t want, int32_t first) {
            for (int32_t i = 0; i < want && first + i < n; ++i) dst[i] = Utf8(src[first + i]);
        };
        const icu::UnicodeString* m = names.getMonths(count, D::FORMAT, D::WIDE);
        copy(m, count, d->months.data(), 12, 0);
        // Some languages inflect the month inside a date: Russian has "марта" in "5 марта" but
        // "март" standing alone, hence two sets.
        m = names.getMonths(count, D::STANDALONE, D::WIDE);
        copy(m, count, d->monthsStandalone.data(), 12, 0);
        m = names.getMonths(count, D::FORMAT, D::ABBREVIATED);
        copy(m, count, d->monthsShort.data(), 12, 0);
        m = names.getMonths(count, D::STANDALONE, D::ABBREVIATED);
        copy(m, count, d->monthsShortStandalone.data(), 12, 0);
        // ICU's weekday arrays start at index 1 (Sunday).
        m = names.getWeekdays(count, D::FORMAT, D::WIDE);
        copy(m, count, d->days.data(), 7, 1);
        m = names.getWeekdays(count, D::FORMAT, D::ABBREVIATED);
        copy(m, count, d->daysShort.data(), 7, 1);
        const icu::UnicodeString* ampm = names.getAmPmStrings(count);
        if (count >= 2) {
            d->am = Utf8(ampm[0]);
            d->pm = Utf8(ampm[1]);
        }

        // The invariant culture sorts by the root collation, since the en_US_POSIX locale from the
        // table would order ASCII by code.
        d->collator.reset(icu::Collator::createInstance(d->name.empty() ? icu::Locale::getRoot() : locale, st));
        if (U_FAILURE(st) || !d->collator) throw std::runtime_error("ICU has no collation for " + d->name);
        FillFoldTable(*d);
        return std::unique_ptr<Culture>(new Culture(std::move(d)));
    }

    static const std::vector<std::unique_ptr<Culture>>& All() {
        // Built once, even with several threads at the first call; if Make throws, the next call
        // tries again. The unique_ptr elements keep a Culture's address fixed while the vector
        // grows.
        static const std::vector<std::unique_ptr<Culture>> all = [] {
            std::vector<std::unique_ptr<Culture>> v;
            for (const auto& p : kCultures) v.push_back(Make(p));
            return v;
        }();
        return all;
    }
};

Culture::Culture(std::unique_ptr<Data> data) : data_(std::move(data)) {}
// Defined here because unique_ptr needs the complete Data, which the header only declares.
Culture::~Culture() = default;

const Culture* Culture::Find(std::string_view name) {
    for (const auto& c : CultureRegistry::All())
        if (SameName(c->Name(), name)) return c.get();
    return nullptr;
}

const Culture& Culture::Get(std::string_view name) {
    if (const Culture* c = Find(name)) return *c;
    throw std::invalid_argument("unknown culture \"" + std::string(name) + "\"");
}

const Culture& Culture::Invariant() { return *CultureRegistry::All().front(); }

const Culture& Culture::Current() {
    const Culture* c = CurrentSlot().load();
    return c ? *c : Invariant();
}

const Culture& Culture::FromLocaleName(std::string_view locale) {
    // language_TERRITORY, then the codeset after "." and the modifier after "@".
    locale = locale.substr(0, locale.find_first_of(".@"));
    // After the cut "tr_TR.UTF-8" is "tr_TR": five characters with a separator at index 2, which
    // becomes "tr-TR". "C" fails the length test, and "en_GB" passes it but has no culture; both
    // end as invariant.
    if (locale.size() != 5 || (locale[2] != '_' && locale[2] != '-')) return Invariant();
    std::string name(locale);
    name[2] = '-';
    const Culture* c = Find(name);
    return c ? *c : Invariant();
}

const Culture& Culture::FromDevice() {
    // The first variable that is set and not empty decides: LC_ALL=C gives the invariant culture
    // even when LANG names Turkish. An empty one counts as unset.
    for (const char* variable : {"LC_ALL", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return FromLocaleName(value);
    return Invariant();
}

// Only the address is kept, which holds because cultures live in the registry and cannot be
// copied.
void Culture::SetCurrent(const Culture& culture) { CurrentSlot().store(&culture); }
void Culture::SetCurrent(std::string_view name) { SetCurrent(Get(name)); }

const std::string& Culture::Name() const { return data_->name; }
const std::string& Culture::DecimalSeparator() const { return data_->decimalSeparator; }
const std::string& Culture::GroupSeparator() const { return data_->groupSeparator; }
const std::string& Culture::NegativeSign() const { return data_->negativeSign; }
const std::string& Culture::CurrencySymbol() const { return data_->currencySymbol; }
const std::string& Culture::ShortDatePattern() const { return data_->shortDatePattern; }
const std::string& Culture::LongTimePattern() const { return data_->longTimePattern; }
const std::string& Culture::ShortTimePattern() const { return data_->shortTimePattern; }
std::string Culture::GeneralPattern() const { return data_->shortDatePattern + " " + data_->longTimePattern; }

// ---- Ordering ----

namespace {

// The order of two texts that are the same up to two different digits after a character
// below U+0080 (as "Koltuk 12" and "Koltuk 3"): the digits' primary weights decide, in
// their own order, and no contraction of these cultures joins a digit to its neighbour.
// Identical texts are equal. Nothing for any other pair.
std::optional<int> QuickOrder(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    // When one text is the start of the other the collator decides, as the extra characters may
    // carry no weight.
    if (i == n) return a.size() == b.size() ? std::optional<int>(0) : std::nullopt;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(a[i]) || !digit(b[i]) || (i > 0 && static_cast<unsigned char>(a[i - 1]) >= 0x80)) return std::nullopt;
    // "Koltuk 12" and "Koltuk 3" part at index 7, and '1' < '3' gives -1: the order is by digit,
    // not by number.
    return a[i] < b[i] ? -1 : 1;
}

}  // namespace

int Culture::Compare(std::string_view a, std::string_view b) const {
    if (auto quick = QuickOrder(a, b)) return *quick;
    UErrorCode st = U_ZERO_ERROR;
    UCollationResult r = data_->collator->compareUTF8(
        icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), st);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

int Culture::CompareOptional(std::optional<std::string_view> a, std::optional<std::string_view> b) const {
    if (!a || !b) return a ? 1 : b ? -1 : 0;
    return Compare(*a, *b);
}

std::vector<std::size_t> Culture::StableOrder(const std::vector<std::optional<std::string_view>>& keys) const {
    // Collating two texts skips their common start, which sorted catalog names mostly
    // share, so comparing costs less than making a sort key for every text; both give the
    // same order.
    std::vector<std::size_t> order(keys.size());
    // order[k] ends up as the index of the key for place k: keys b, missing, a give 1, 2, 0.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const icu::Collator& collator = *data_->collator;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        // Two missing keys compare as equal, so they keep their input order.
        if (!keys[x] || !keys[y]) return !keys[x] && keys[y];
        // The shortcut has to agree with the collator, as a sort mixing two orders would break the
        // strict weak ordering std::stable_sort needs.
        if (auto quick = QuickOrder(*keys[x], *keys[y])) return *quick < 0;
        UErrorCode st = U_ZERO_ERROR;
        return collator.compareUTF8(icu::StringPiece(keys[x]->data(), static_cast<int32_t>(keys[x]->size())),
                                    icu::StringPiece(keys[y]->data(), static_cast<int32_t>(keys[y]->size())),
                                    st) == UCOL_LESS;
    });
    return order;
}

// ---- Casing ----
// One-to-one mappings as the platform's string casing does ("ß" stays), with the
// Turkish pairs for tr-TR.

namespace {

char32_t UpperOf(char32_t c, bool turkish) {
    if (turkish && c == U'i') return U'\u0130';
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

char32_t LowerOf(char32_t c, bool turkish) {
    if (turkish) {
        if (c == U'I') return U'\u0131';
        if (c == U'\u0130') return U'i';
    }
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

std::u32string Nfc(std::string_view s) {
    UErrorCode st = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(st);
    auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    // Composing makes "e" plus U+0301 equal to the single character é. Already composed text skips
    // the copy, and if ICU fails the text is used as it came.
    if (U_SUCCESS(st) && !nfc->isNormalized(u, st)) {
        UErrorCode st2 = U_ZERO_ERROR;
        icu::UnicodeString n = nfc->normalize(u, st2);
        if (U_SUCCESS(st2)) return text::Decode(Utf8(n));
    }
    return text::Decode(s);
}

// Lower of upper folds pairs that differ only one way (final sigma, dotless i).
std::u32string Fold(std::string_view s, bool turkish) {
    std::u32string u = Nfc(s);
    for (char32_t& c : u) c = LowerOf(UpperOf(c, turkish), turkish);
    return u;
}

void FillFoldTable(Culture::Data& d) {
    // The same expression as in Fold, so the table route and the full route of FoldCase give equal
    // results.
    for (char32_t c = 0; c < d.fold.size(); ++c) d.fold[c] = LowerOf(UpperOf(c, d.turkishCasing), d.turkishCasing);
}

bool IsLetter(int8_t type) {
    return type == U_UPPERCASE_LETTER || type == U_LOWERCASE_LETTER || type == U_TITLECASE_LETTER ||
           type == U_MODIFIER_LETTER || type == U_OTHER_LETTER;
}

// Digits and combining marks are not listed, so they stay inside a word. The apostrophe is other
// punctuation, which is why ToTitleCase tests for it first.
bool IsWordSeparator(int8_t type) {
    switch (type) {
        case U_SPACE_SEPARATOR: case U_LINE_SEPARATOR: case U_PARAGRAPH_SEPARATOR:
        case U_CONTROL_CHAR: case U_FORMAT_CHAR:
        case U_CONNECTOR_PUNCTUATION: case U_DASH_PUNCTUATION: case U_START_PUNCTUATION:
        case U_END_PUNCTUATION: case U_INITIAL_PUNCTUATION: case U_FINAL_PUNCTUATION:
        case U_OTHER_PUNCTUATION: case U_MATH_SYMBOL: case U_CURRENCY_SYMBOL:
        case U_MODIFIER_SYMBOL: case U_OTHER_SYMBOL:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string Culture::ToUpper(std::string_view s) const {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : text::Decode(s)) text::Append(out, UpperOf(c, data_->turkishCasing));
    return out;
}

std::string Culture::ToLower(std::string_view s) const {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : text::Decode(s)) text::Append(out, LowerOf(c, data_->turkishCasing));
    return out;
}

bool Culture::ContainsIgnoreCase(std::string_view haystack, std::string_view part) const {
    if (part.empty()) return true;
    return Fold(haystack, data_->turkishCasing).find(Fold(part, data_->turkishCasing)) != std::u32string::npos;
}

std::string Culture::FoldCase(std::string_view s) const {
    // UTF-8 is self-synchronising: one fold holds another as bytes exactly when it does
    // as characters.
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    const int32_t n = static_cast<int32_t>(s.size());
    int32_t i = 0;
    // The quick loop is given up at the first character outside the table and the whole of s is
    // folded again, dropping what out holds. That is needed because a later mark can change an
    // earlier letter: in "e" plus U+0301 the e has been written already when the mark turns up.
    while (i < n) {
        UChar32 c = p[i];
        if (c < 0x80) {
            ++i;
        } else {
            // Moves i past the whole sequence; a malformed one gives a negative c, replaced by
            // U+FFFD.
            U8_NEXT(p, i, n, c);
            if (c < 0) c = 0xFFFD;
        }
        // Text below U+0300 is composed already (no combining marks there); other text
        // takes the full way.
        if (c >= static_cast<UChar32>(data_->fold.size())) return text::Encode(Fold(s, data_->turkishCasing));
        text::Append(out, data_->fold[static_cast<std::size_t>(c)]);
    }
    return out;
}

std::string Culture::ToTitleCase(std::string_view s) const {
    const bool tr = data_->turkishCasing;
    const std::u32string in = text::Decode(s);
    std::u32string out;
    out.reserve(in.size());
    // Copies in[from, to), lowered or as is. A word's tail is held back like this because a
    // lower-case letter near its end still decides how the earlier ones are written.
    auto lowerRange = [&](std::size_t from, std::size_t to, bool lower) {
        for (std::size_t k = from; k < to; ++k) out.push_back(lower ? LowerOf(in[k], tr) : in[k]);
    };
    std::size_t i = 0;
    while (i < in.size()) {
        int8_t type = u_charType(static_cast<UChar32>(in[i]));
        if (!IsLetter(type)) {
            out.push_back(in[i++]);
            continue;
        }
        // First letter: digraphs such as "ǆ" have a title form of their own.
        char32_t title = static_cast<char32_t>(u_totitle(static_cast<UChar32>(in[i])));
        char32_t upper = UpperOf(in[i], tr);
        // Where title and upper forms agree the culture's own upper is used, so that Turkish i
        // becomes İ.
        out.push_back(title != static_cast<char32_t>(u_toupper(static_cast<UChar32>(in[i]))) ? title : upper);
        ++i;
        // The rest of the word goes to lower case unless the word has no lower-case
        // letter at all (an acronym such as "USA").
        std::size_t start = i;
        // The first letter counts too: outside Turkish "iPHONE" becomes "Iphone", while "USA"
        // stays.
        bool hasLower = type == U_LOWERCASE_LETTER;
        while (i < in.size()) {
            int8_t t = u_charType(static_cast<UChar32>(in[i]));
            if (IsLetter(t)) {
                if (t == U_LOWERCASE_LETTER) hasLower = true;
                ++i;
            } else if (in[i] == U'\'') {
                ++i;
                // The part up to the apostrophe is settled on its own and the suffix is lowered
                // regardless: Turkish "USA'NIN" gives "USA'nın".
                lowerRange(start, i, hasLower);
                start = i;
                hasLower = true;
            } else if (!IsWordSeparator(t)) {
                // A digit or mark does not end the word, so "a1B" gives "A1b".
                ++i;
            } else {
                break;
            }
        }
        lowerRange(start, i, hasLower);
    }
    return text::Encode(out);
}

}  // namespace platform
