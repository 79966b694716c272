#pragma once
// Regular expressions on ICU over UTF-8 text. \w, \d and \s cover every script
// (\d is any decimal digit, \w any letter, mark, digit or connector). '.', '^' and
// '$' treat only "\n" as a line end. Positions are byte offsets into the UTF-8 text.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegexOptions : unsigned {
    None = 0,
    IgnoreCase = 1,
    Multiline = 2,        // '^' and '$' at every line
    Singleline = 4,       // '.' also matches "\n"
    ExplicitCapture = 8,  // plain "(...)" groups do not capture; only "(?<name>...)" do
};
constexpr RegexOptions operator|(RegexOptions a, RegexOptions b) {
    return static_cast<RegexOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasOption(RegexOptions set, RegexOptions o) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(o)) != 0;
}

struct RegexMatch {
    bool success = false;
    std::size_t index = 0;   // byte offset of the match
    std::size_t length = 0;  // bytes
    std::string value;
    // groups[0] is the whole match; a group that took no part is nullopt.
    std::vector<std::optional<std::string>> groups;

    // "" for a group that took no part or does not exist.
    std::string Group(std::size_t number) const {
        return number < groups.size() && groups[number] ? *groups[number] : std::string();
    }
};

class Regex {
public:
    // Throws std::invalid_argument naming the fault and its offset.
    explicit Regex(std::string_view pattern, RegexOptions options = RegexOptions::None);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    bool IsMatch(std::string_view text) const;
    // The first match at or after byte `startAt`; success false when there is none.
    RegexMatch Match(std::string_view text, std::size_t startAt = 0) const;
    std::vector<RegexMatch> Matches(std::string_view text) const;
    // replacement: "$1", "${name}", "$0" or "$&" (the match), "$`", "$'", "$_", "$$";
    // a reference to a group that does not exist stays as written.
    std::string Replace(std::string_view text, std::string_view replacement) const;
    std::string Replace(std::string_view text, const std::function<std::string(const RegexMatch&)>& evaluator) const;

    // The number of a named group, or -1.
    int GroupNumber(std::string_view name) const;
    int GroupCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
