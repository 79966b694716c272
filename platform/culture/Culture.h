#pragma once
// Culture-dependent text: number and date formats and parsing, ordering, casing and
// case-insensitive search, for "tr-TR", "en-US", "de-DE", "ru-RU" and the invariant
// culture. Names, number symbols, collation and case rules come from ICU; the date
// patterns are a fixed table (see Culture.cpp) because stored and typed dates depend
// on them. Formats follow the .NET meaning of their format strings.
//
// Numbers are rounded half away from zero to the places a format asks for, after
// being taken to 15 significant digits (double) or 7 (float); an exact decimal
// (DecimalText) and integers are rounded from their exact digits. A value that rounds
// to zero is written without a minus sign.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

struct DateParts {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool operator==(const DateParts&) const = default;
};

// An exact decimal given by its invariant text: [-]digits[.digits] ("1234.50").
struct DecimalText {
    std::string_view text;
};

enum class NumberStyle {
    // Surrounding white space, a leading sign, the decimal mark and an exponent
    // (whole numbers: white space and a leading sign only). No group separators.
    Plain,
    // Also group separators anywhere in the integer part, a sign before or after
    // the number, parentheses for a negative value and the currency symbol.
    Any,
};

// One argument of FormatComposite.
class FormatArg {
public:
    enum class Kind { Double, Float, Integer, Decimal, Text };
    FormatArg(double v) : kind_(Kind::Double), d_(v) {}  // NOLINT: implicit by design
    FormatArg(float v) : kind_(Kind::Float), f_(v) {}    // NOLINT
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    FormatArg(T v) : kind_(Kind::Integer), i_(static_cast<std::int64_t>(v)) {}  // NOLINT
    FormatArg(DecimalText v) : kind_(Kind::Decimal), text_(v.text) {}           // NOLINT
    FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}              // NOLINT
    FormatArg(const char* v) : kind_(Kind::Text), text_(v) {}                   // NOLINT
    FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}            // NOLINT

    Kind kind() const { return kind_; }
    double AsDouble() const { return d_; }
    float AsFloat() const { return f_; }
    std::int64_t AsInteger() const { return i_; }
    std::string_view AsText() const { return text_; }

private:
    Kind kind_;
    double d_ = 0;
    float f_ = 0;
    std::int64_t i_ = 0;
    std::string_view text_;
};

class Culture {
public:
    // "tr-TR", "en-US", "de-DE", "ru-RU" (any letter case) or "" for the invariant
    // culture; Find gives nullptr and Get throws std::invalid_argument for others.
    static const Culture* Find(std::string_view name);
    static const Culture& Get(std::string_view name);
    static const Culture& Invariant();
    // The device culture; the invariant culture until set.
    static const Culture& Current();
    static void SetCurrent(const Culture& culture);
    static void SetCurrent(std::string_view name);
    // The culture of a POSIX locale name ("tr_TR.UTF-8", "de_DE@euro", "tr-TR"); the
    // invariant culture for "", "C", "POSIX" and every locale without a culture here.
    static const Culture& FromLocaleName(std::string_view locale);
    // The device's culture: the process locale as LC_ALL, else LANG, names it.
    static const Culture& FromDevice();

    ~Culture();
    Culture(const Culture&) = delete;
    Culture& operator=(const Culture&) = delete;

    const std::string& Name() const;
    bool IsInvariant() const { return Name().empty(); }
    const std::string& DecimalSeparator() const;
    const std::string& GroupSeparator() const;
    const std::string& NegativeSign() const;
    const std::string& CurrencySymbol() const;

    // ---- Numbers ----
    // format: "" or "G"/"G<n>" general; "N"/"N<n>" grouped with n decimals (default 2);
    // "F"/"F<n>" fixed; otherwise a custom format of '0', '#', '.', ',', '%', ';'
    // sections, quoted or '\'-escaped literals ("0.00", "#,##0.##", "00.00").
    // Other standard letters throw std::invalid_argument.
    std::string Format(double value, std::string_view format = {}) const;
    // "" is the general text of a single float: 7 significant digits, no grouping,
    // exponent from 1E-05 down and from 1E+07 up ("2.8", "0.3", "1E-05").
    std::string Format(float value, std::string_view format = {}) const;
    std::string Format(DecimalText value, std::string_view format = {}) const;
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    std::string Format(T value, std::string_view format = {}) const {
        return FormatInteger(static_cast<std::int64_t>(value), format);
    }
    // "{index[,width][:format]}" items, "{{" and "}}" for braces: "{0:00.00} m".
    // Throws std::invalid_argument for a malformed text or a missing argument.
    std::string FormatComposite(std::string_view composite, std::initializer_list<FormatArg> args) const;

    // Whole text in this culture's symbols; nullopt when it is not a number of the
    // style or does not fit. Whole-number parses accept a fraction of zeros only.
    std::optional<double> ParseDouble(std::string_view text, NumberStyle style = NumberStyle::Plain) const;
    std::optional<float> ParseFloat(std::string_view text, NumberStyle style = NumberStyle::Plain) const;
    std::optional<std::int32_t> ParseInt(std::string_view text, NumberStyle style = NumberStyle::Plain) const;
    std::optional<std::int64_t> ParseLong(std::string_view text, NumberStyle style = NumberStyle::Plain) const;
    // The exact value as invariant decimal text keeping the typed places
    // ("1.234,50" -> "1234.50"), ready for the decimal type.
    std::optional<std::string> ParseDecimal(std::string_view text, NumberStyle style = NumberStyle::Plain) const;

    // ---- Dates ----
    // tr-TR "dd.MM.yyyy", en-US "M/d/yyyy", de-DE "dd.MM.yyyy", ru-RU "dd.MM.yyyy",
    // invariant "MM/dd/yyyy".
    const std::string& ShortDatePattern() const;
    // tr-TR "HH:mm:ss", en-US "h:mm:ss tt", de-DE "HH:mm:ss", ru-RU "H:mm:ss", invariant "HH:mm:ss".
    const std::string& LongTimePattern() const;
    const std::string& ShortTimePattern() const;
    // Short date, a blank, long time: the "G" form.
    std::string GeneralPattern() const;

    // pattern: a .NET custom date pattern (d dd ddd dddd M MM MMM MMMM y yy yyyy h hh
    // H HH m mm s ss f.. F.. t tt, ':' '/' the culture's separators, quotes and '\'
    // for literals) or one of the standard letters d, t, T, g, G.
    std::string FormatDate(const DateParts& date, std::string_view pattern) const;
    std::string ToGeneralString(const DateParts& date) const { return FormatDate(date, "G"); }
    std::string ToShortDateString(const DateParts& date) const { return FormatDate(date, "d"); }
    // The text must match the pattern exactly and name a real moment; "dd" takes
    // exactly two digits, "d" one or two. Numeric fields and tt only (names throw
    // std::invalid_argument). Fields the pattern lacks are those of 0001-01-01 00:00.
    std::optional<DateParts> ParseExactDate(std::string_view text, std::string_view pattern) const;
    std::optional<DateParts> ParseGeneral(std::string_view text) const { return ParseExactDate(text, "G"); }

    // ---- Text ----
    // Collation order of the culture: negative, 0 or positive.
    int Compare(std::string_view a, std::string_view b) const;
    // A missing value first, then the empty text, then collation order.
    int CompareOptional(std::optional<std::string_view> a, std::optional<std::string_view> b) const;
    // Stable order of items by a key that may be missing (nullopt).
    std::vector<std::size_t> StableOrder(const std::vector<std::optional<std::string_view>>& keys) const;
    template <class T, class KeyFn>
    void StableSort(std::vector<T>& items, KeyFn key) const;

    // Whether `part` occurs in `text` with letter case ignored by this culture's rules
    // (Turkish: "I" and "ı", "İ" and "i" are the pairs). The empty part occurs everywhere.
    bool ContainsIgnoreCase(std::string_view text, std::string_view part) const;
    // The text as ContainsIgnoreCase compares it, in UTF-8: composed, then each character
    // to upper and back to lower case by this culture's rules. `part` occurs in `text`
    // case-blind exactly when FoldCase(part) occurs in FoldCase(text), so a list of texts
    // can be folded once and searched many times.
    std::string FoldCase(std::string_view text) const;
    std::string ToUpper(std::string_view text) const;
    std::string ToLower(std::string_view text) const;
    // Each word's first letter upper case and the rest lower case; words all in
    // capitals (acronyms) are kept.
    std::string ToTitleCase(std::string_view text) const;
    static std::string ToUpperInvariant(std::string_view text) { return Invariant().ToUpper(text); }
    static std::string ToLowerInvariant(std::string_view text) { return Invariant().ToLower(text); }

    struct Data;

private:
    friend struct CultureRegistry;
    explicit Culture(std::unique_ptr<Data> data);
    std::string FormatInteger(std::int64_t value, std::string_view format) const;

    std::unique_ptr<Data> data_;
};

template <class T, class KeyFn>
void Culture::StableSort(std::vector<T>& items, KeyFn key) const {
    // Copies: the key function may build its text.
    std::vector<std::optional<std::string>> owned;
    owned.reserve(items.size());
    for (const auto& item : items) {
        auto&& raw = key(item);
        std::optional<std::string_view> k = raw;
        owned.emplace_back(k ? std::optional<std::string>(std::string(*k)) : std::nullopt);
    }
    std::vector<std::optional<std::string_view>> keys(owned.begin(), owned.end());
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (std::size_t i : StableOrder(keys)) sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

}  // namespace platform
