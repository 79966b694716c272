#pragma once
// PNG (libpng) and JPEG (libjpeg-turbo) in and out of RGBA8 pixels stored bottom row first.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace platform::image {

struct Image {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;  // PNG with an alpha channel or transparency
    bool isJpeg = false;
    std::vector<Color32> pixels;  // row 0 at the bottom
};

// Pictures larger than this are refused rather than allocated (a hostile or damaged
// header can claim any size).
inline constexpr int kMaxSide = 16384;
inline constexpr int64_t kMaxPixels = 64ll * 1024 * 1024;

enum class Kind { Unknown, Png, Jpeg };
Kind Sniff(std::span<const uint8_t> bytes);

// Decodes PNG or JPEG by their signatures. On failure returns nothing and, when given,
// fills error with the reason.
std::optional<Image> Decode(std::span<const uint8_t> bytes, std::string* error = nullptr);

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<Color32>& pixels, bool withAlpha);
// quality 1..100 (clamped).
std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<Color32>& pixels, int quality);

}  // namespace platform::image
