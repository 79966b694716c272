/*
 * Holds a colour either as four floats for arithmetic or as four bytes for storage, and converts
 * between the two. Float arithmetic does not clamp its results, so sums may pass 1; the range is
 * enforced only when FromColor makes bytes.
 */
#pragma once
#include <cstdint>
#include <string>

#include "platform/math/Mathf.h"

namespace platform {

struct Color32;

// Linear 0..1 colour with alpha.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // Green is 235/255 and blue 4/255, so this is not the pure 1, 1, 0.
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scales alpha too, so halving a colour also halves its opacity.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static Color Lerp(const Color& x, const Color& y, float t) {
        // With t held to 0..1 the result never runs past either end colour.
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // "#RRGGBB" or "#RRGGBBAA" (leading '#' optional).
    static bool TryParseHtml(const std::string& text, Color& out);
    std::string ToHtmlRGBA() const;
};

// 8-bit colour, as stored in textures.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color32&) const = default;
    Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
    static Color32 FromColor(const Color& c) {
        // Rounds to the nearest byte, ties to even, then clamps before the cast: 0.5 gives 127.5
        // and so 128, while 1.2 gives 306 and so 255.
        auto q = [](float v) { return static_cast<uint8_t>(Mathf::Clamp(Mathf::Round(v * 255.f), 0.f, 255.f)); };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
};

}  // namespace platform
