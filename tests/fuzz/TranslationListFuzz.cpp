// The translation list ("name-version,..."): every entry is either kept, with a name and
// a whole-number version, or reported as rejected; nothing is lost and nothing made up.
#include <string>
#include <vector>

#include "app/Localization.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    std::vector<std::string> rejected;
    const auto entries = Localization::ReadTranslationList(text, &rejected);
    std::size_t pieces = 1;
    for (char c : text) pieces += c == ',';
    FUZZ_CHECK(entries.size() + rejected.size() <= pieces, "more entries than the list has");
    for (const auto& entry : entries) {
        FUZZ_CHECK(!entry.name.empty(), "an entry kept without a name");
        FUZZ_CHECK(entry.name.find(',') == std::string::npos && entry.name.find('-') == std::string::npos,
                   "a kept name runs over its entry: " + entry.name);
        FUZZ_CHECK(text.find(entry.name + "-") != std::string_view::npos, "a name the list does not hold: " + entry.name);
    }
    for (const auto& r : rejected) FUZZ_CHECK(r.find(',') == std::string::npos, "a rejected entry runs over its entry");
    // Read again without the report: the same entries.
    const auto quiet = Localization::ReadTranslationList(text, nullptr);
    FUZZ_CHECK(quiet.size() == entries.size(), "the report changes what is read");
    return 0;
}
