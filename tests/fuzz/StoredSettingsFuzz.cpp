// The stored-settings reader: any text it takes is written back by the writer to a text
// that reads as the same entries, and whatever key or text value is stored reads back
// exactly. A refused text says why.
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/storage/KeyValueFile.h"
#include "tests/fuzz/FuzzCheck.h"

using platform::KeyValueFile;
using platform::StoredValue;

namespace {

bool SameValue(const StoredValue& a, const StoredValue& b) {
    if (a.index() != b.index()) return false;
    if (a.index() == 3) {
        float x = std::get<float>(a), y = std::get<float>(b);
        if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y) && std::signbit(x) == std::signbit(y);
        return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
    }
    return a == b;
}

bool SameEntries(const KeyValueFile::Map& a, const KeyValueFile::Map& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !SameValue(i->second, j->second)) return false;
    return true;
}

void WrittenReadsBack(const KeyValueFile::Map& entries) {
    const std::string text = KeyValueFile::Encode(entries);
    std::string error;
    auto again = KeyValueFile::Decode(text, &error);
    FUZZ_CHECK(again.has_value(), "the writer's text is refused: " + error);
    FUZZ_CHECK(SameEntries(entries, *again), "an entry changed on its way through the file");
    FUZZ_CHECK(KeyValueFile::Encode(*again) == text, "writing what was read gives another text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    std::string error;
    if (auto decoded = KeyValueFile::Decode(text, &error)) {
        WrittenReadsBack(*decoded);
    } else {
        FUZZ_CHECK(!error.empty(), "a damaged file without a reason");
    }

    // The raw bytes as a key and as a text value, beside values of every other kind
    // made from the same bytes.
    KeyValueFile::Map entries;
    entries.emplace(std::string(text), StoredValue(std::string(text)));
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, std::min(size, sizeof bits));
    entries.emplace("i", StoredValue(static_cast<std::int32_t>(bits)));
    entries.emplace("l", StoredValue(static_cast<std::int64_t>(bits)));
    entries.emplace("f", StoredValue(std::bit_cast<float>(static_cast<std::uint32_t>(bits >> 16))));
    entries.emplace("b", StoredValue((bits & 1) != 0));
    WrittenReadsBack(entries);
    return 0;
}
