/*
 * Makes, reads and writes 128-bit identifiers and hashes them for unordered containers. Parse is
 * TryParse with an exception in place of the empty result, and ToString gives text that TryParse
 * accepts again. Text and bytes run in the same order, the first digit pair being byte 0.
 */
#include "platform/data/Guid.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace platform {
namespace {

// Offsets of the dashes in the text form.
constexpr bool IsDashAt(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Guid Guid::NewGuid() {
    Bytes bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("Guid: the random generator failed");
    // Only the high half of the byte is fixed, so a random 0xB7 becomes 0x47.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Guid(bytes);
}

std::optional<Guid> Guid::TryParse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Bytes bytes{};
    std::size_t digit = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsDashAt(i)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        const int v = HexValue(text[i]);
        if (v < 0) return std::nullopt;
        // Two digits make a byte, high half first: "a7" stores 0x0A, then (0x0A << 4) | 7 = 0xA7.
        // The length check leaves 36 - 4 = 32 digits, so digit / 2 stays within 0 to 15.
        bytes[digit / 2] = static_cast<std::uint8_t>((bytes[digit / 2] << 4) | v);
        ++digit;
    }
    return Guid(bytes);
}

Guid Guid::Parse(std::string_view text) {
    if (auto g = TryParse(text)) return *g;
    // At most 60 characters of the rejected text go into the message, so long input cannot swell
    // it.
    throw std::invalid_argument("Guid: not a GUID: \"" + std::string(text.substr(0, 60)) + "\"");
}

std::string Guid::ToString() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // A dash goes before these bytes, which puts it at text offsets 8, 13, 18 and 23, where
        // IsDashAt expects it.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kDigits[bytes_[i] >> 4];
        out += kDigits[bytes_[i] & 0x0F];
    }
    return out;
}

}  // namespace platform

std::size_t std::hash<platform::Guid>::operator()(const platform::Guid& g) const noexcept {
    // The halves of a random GUID are already well mixed; fold them with an odd multiplier
    // so that GUIDs differing in one half only still spread.
    std::uint64_t hi = 0, lo = 0;
    const auto& b = g.ToBytes();
    for (std::size_t i = 0; i < 8; ++i) hi = (hi << 8) | b[i];
    for (std::size_t i = 8; i < 16; ++i) lo = (lo << 8) | b[i];
    return static_cast<std::size_t>((hi * 0x9E3779B97F4A7C15ULL) ^ lo);
}
