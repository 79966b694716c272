#pragma once
// A 128-bit identifier in the usual text form: 32 hexadecimal digits grouped 8-4-4-4-12
// and joined by "-". Read in either case, always written in lower case. The all-zero
// value is the default (Empty).
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Guid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    constexpr Guid() = default;
    // The bytes in the order their digits appear in the text.
    explicit constexpr Guid(const Bytes& bytes) : bytes_(bytes) {}

    // 00000000-0000-0000-0000-000000000000
    static const Guid Empty;

    // A random (version 4) identifier drawn from the system's cryptographic generator;
    // throws std::runtime_error when the generator cannot deliver.
    static Guid NewGuid();

    // "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" exactly (hexadecimal digits of either case,
    // no blanks, braces or other forms).
    static std::optional<Guid> TryParse(std::string_view text);
    // Throws std::invalid_argument naming the text.
    static Guid Parse(std::string_view text);

    // Lower case, grouped 8-4-4-4-12.
    std::string ToString() const;

    bool IsEmpty() const { return bytes_ == Bytes{}; }
    const Bytes& ToBytes() const { return bytes_; }

    // Ordered as their texts are.
    friend bool operator==(const Guid&, const Guid&) = default;
    friend std::strong_ordering operator<=>(const Guid&, const Guid&) = default;

private:
    Bytes bytes_{};
};

inline constexpr Guid Guid::Empty{};

}  // namespace platform

template <>
struct std::hash<platform::Guid> {
    std::size_t operator()(const platform::Guid& g) const noexcept;
};
