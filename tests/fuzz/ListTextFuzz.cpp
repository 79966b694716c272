// The catalog's list texts ("standart.txt", "katalog.txt": "name-version-size,..."): one
// result per entry; a kept entry has a name and whole numbers that the entry holds, and
// the catalog numbers are plain digits.
#include <string>

#include "catalog/CatalogActivationSystem.h"
#include "tests/fuzz/FuzzCheck.h"

// Parses the input as a package list, compares the number of results with the number of commas,
// then writes each kept entry out and parses it again on its own. The same input is finally tried
// as a catalog number, independently of the list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    const auto entries = catalog::ParsePackageList(text);
    // Empty text has no pieces, other text one more than its commas: "a-1-2,,b" counts 3, so a
    // refused or blank piece must still keep its slot as an empty result.
    std::size_t pieces = text.empty() ? 0 : 1;
    for (char c : text) pieces += c == ',';
    FUZZ_CHECK(entries.size() == pieces, "not one result per entry");
    for (const auto& entry : entries) {
        if (!entry) continue;
        FUZZ_CHECK(entry->name.find_first_not_of(" \t\r\n") != std::string::npos, "an entry kept without a name");
        // With no comma or dash in the name and no minus sign in the numbers, the text rebuilt
        // below is a single piece with exactly two dashes.
        FUZZ_CHECK(entry->name.find(',') == std::string::npos && entry->name.find('-') == std::string::npos,
                   "a kept name runs over its entry: " + entry->name);
        FUZZ_CHECK(entry->version >= 0 && entry->sizeMb >= 0, "a negative version or size");
        const std::string again = entry->name + "-" + std::to_string(entry->version) + "-" + std::to_string(entry->sizeMb);
        const auto reread = catalog::ParsePackageList(again);
        FUZZ_CHECK(reread.size() == 1 && reread[0] && reread[0]->name == entry->name &&
                       reread[0]->version == entry->version && reread[0]->sizeMb == entry->sizeMb,
                   "an entry written back reads differently: " + again);
    }
    if (catalog::IsCatalogNumber(text))
        FUZZ_CHECK(text.find_first_not_of("0123456789") == std::string_view::npos, "a catalog number with other signs");
    return 0;
}
