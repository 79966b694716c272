/*
 * Draws lines, soft dabs, soft strokes and Bezier chains into a texture's pixels on the CPU. Apart
 * from the PaintLine that copies from a second texture, the routines clamp the shape's bounding
 * box to the texture, read that block, recolour pixels by their distance to the shape and write
 * the block back once. Distances to segments follow NearestPoint, and curves are first broken into
 * short segments to suit it. DrawLine, Paint and DrawBezier average the sample points chosen by
 * NumSamples. DrawLine and DrawBezier call Apply themselves; Paint and PaintLine leave that to the
 * caller.
 */
#include "surfaces/Drawer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "platform/core/Log.h"

using platform::Color;
using platform::Color32;
using platform::Vector2;

namespace {

// Sample positions are measured from the pixel's corner in pixel widths, so (0.5, 0.5) is the
// centre. With this single sample a line's pixel is either fully covered or not at all, without
// soft edges.
constexpr Vector2 kNone[] = {{0.5f, 0.5f}};
constexpr Vector2 kTwo[] = {{0.25f, 0.5f}, {0.75f, 0.5f}};
constexpr Vector2 kFour[] = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.25f}, {0.5f, 0.75f}};
constexpr Vector2 kEight[] = {{0.25f, 0.5f},  {0.75f, 0.5f},  {0.5f, 0.25f},  {0.5f, 0.75f},
                              {0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
// The grid includes both borders, so neighbours share positions: offset 1 in column 3 is the same
// spot as offset 0 in column 4.
constexpr Vector2 kSixteen[] = {{0, 0},      {0.3f, 0},    {0.7f, 0},    {1, 0},    {0, 0.3f},    {0.3f, 0.3f},
                                {0.7f, 0.3f}, {1, 0.3f},    {0, 0.7f},    {0.3f, 0.7f}, {0.7f, 0.7f}, {1, 0.7f},
                                {0, 1},      {0.3f, 1},    {0.7f, 1},    {1, 1}};
// Twenty-five, whatever the name says.
constexpr Vector2 kThirtyTwo[] = {{0, 0},       {1, 0},       {0, 1},       {1, 1},       {0.2f, 0.2f},
                                  {0.4f, 0.2f}, {0.6f, 0.2f}, {0.8f, 0.2f}, {0.2f, 0.4f}, {0.4f, 0.4f},
                                  {0.6f, 0.4f}, {0.8f, 0.4f}, {0.2f, 0.6f}, {0.4f, 0.6f}, {0.6f, 0.6f},
                                  {0.8f, 0.6f}, {0.2f, 0.8f}, {0.4f, 0.8f}, {0.6f, 0.8f}, {0.8f, 0.8f},
                                  {0.5f, 0},    {0.5f, 1},    {0, 0.5f},    {1, 0.5f},    {0.5f, 0.5f}};
// The last four points lie outside the pixel, about 1 from its centre: sqrt(0.258² + 0.965²) is
// 0.999. The skip margins in the drawing loops have to allow for that reach.
constexpr Vector2 kDisc[] = {{0, 0},
                             {1, 0},
                             {0, 1},
                             {1, 1},
                             {0.5f + 0.258f, 0.5f + 0.965f},
                             {0.5f - 0.965f, 0.5f - 0.258f},
                             {0.5f + 0.965f, 0.5f + 0.258f},
                             {0.5f + 0.258f, 0.5f - 0.965f}};

std::span<const Vector2> Offsets(Samples s) {
    switch (s) {
        case Samples::None: return kNone;
        case Samples::Samples2: return kTwo;
        case Samples::Samples4: return kFour;
        case Samples::Samples8: return kEight;
        case Samples::Samples16: return kSixteen;
        case Samples::Samples32: return kThirtyTwo;
        case Samples::RotatedDisc: return kDisc;
    }
    // A value outside the named ones falls back to four samples, so the span is not empty and Mean
    // does not divide by zero.
    return kFour;
}

// Squared length; comparing it with squared radii saves a square root per sample.
float Sqr(Vector2 v) { return v.x * v.x + v.y * v.y; }

// Cuts toward zero, which equals rounding down for the clamped, non-negative coordinates passed
// in: 3.7 gives 3.
int Trunc(float v) { return static_cast<int>(v); }

// Clamping t keeps a hardness above 1 from pushing the colour past c1. Alpha is mixed like the
// other channels.
Color Blend(Color c0, Color c1, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {c0.r + (c1.r - c0.r) * t, c0.g + (c1.g - c0.g) * t, c0.b + (c1.b - c0.b) * t, c0.a + (c1.a - c0.a) * t};
}

// The bounding box x0..x1, y0..y1 (already clamped to the texture) as a block.
Drawer::Block BoxBlock(float x0, float x1, float y0, float y1) { return {Trunc(x0), Trunc(y0), Trunc(x1 - x0), Trunc(y1 - y0)}; }

// Keeps a block inside a width x height texture, whatever rounding made it.
Drawer::Block Clip(Drawer::Block b, int width, int height) {
    // Both corners are clamped and the size is taken from them, so it cannot turn negative. In a
    // texture 10 wide, x = -2 with width 5 has corners 0 and 3 and keeps width 3.
    const int x0 = std::clamp(b.x, 0, width), y0 = std::clamp(b.y, 0, height);
    const int x1 = std::clamp(b.x + std::max(b.width, 0), 0, width), y1 = std::clamp(b.y + std::max(b.height, 0), 0, height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The block's pixels, read once and written once.
struct BlockPixels {
    Drawer::Block block;
    std::vector<Color32> pixels;
    BlockPixels(platform::Texture2D& tex, Drawer::Block b) : block(Clip(b, tex.width(), tex.height())) {
        // A block without area reads nothing and leaves the vector empty; the drawing loops then
        // run zero times and Write does nothing.
        if (block.width > 0 && block.height > 0) pixels = tex.GetPixels32(block.x, block.y, block.width, block.height);
    }
    bool empty() const { return pixels.empty(); }
    // i and j count from the block's own corner, row by row: in a block 4 wide, (2, 1) is element
    // 6. There is no range check.
    Color32& at(int i, int j) { return pixels[static_cast<size_t>(j) * block.width + i]; }
    void Write(platform::Texture2D& tex) const {
        if (!pixels.empty()) tex.SetPixels32(block.x, block.y, block.width, block.height, pixels);
    }
};

// A byte as Color32::ToColor reads it, and a 0..1 value back as FromColor writes it
// (rounded half to even, clamped), without a division or a library call per channel.
struct ByteValues {
    float v[256];
    constexpr ByteValues() : v() {
        for (int i = 0; i < 256; ++i) v[i] = static_cast<float>(i) / 255.f;
    }
    float operator[](std::uint8_t i) const { return v[i]; }
};
constexpr ByteValues kByteValue;

inline std::uint8_t ToByte(float v) {
    // Adding and taking away 1.5 * 2^23 rounds to a whole number, halves to even, as
    // nearbyint does in the default rounding mode (for |x| < 2^22; larger ones clamp anyway).
    float x = std::clamp(v * 255.f, -1.f, 256.f);
    // Floats between 2^23 and 2^24 are whole numbers, so the addition itself does the rounding:
    // 126.5 becomes 126 and 127.5 becomes 128. The brackets must stay, and a build that reorders
    // float arithmetic would cancel the two constants.
    x = (x + 12582912.f) - 12582912.f;
    return static_cast<std::uint8_t>(std::clamp(x, 0.f, 255.f));
}

Color Mean(const Color& sum, size_t n) {
    const float k = static_cast<float>(n);
    return {sum.r / k, sum.g / k, sum.b / k, sum.a / k};
}

}  // namespace

// ---- Common rules ----

float Drawer::Falloff(float d, float r) {
    // 360^x as e^(x ln 360) and q^2.5 as q * q * sqrt(q): the eraser takes this for every
    // pixel it reaches. NaN (a zero radius at the centre) stays NaN, and callers paint
    // only where f > 0.
    constexpr float kLn360 = 5.8861040f;
    // With q the distance as a share of the radius, the result is about 0.94 at the centre, 0.33
    // at half the radius and 0.003 at the edge. The 0.01 keeps the centre just below 1, so one dab
    // at hardness 1 does not fully cover.
    const float q = d / r;
    return std::clamp(std::exp((-(q * q * std::sqrt(q)) - 0.01f) * kLn360), 0.f, 1.f);
}

// Projects p onto the segment and clamps the distance along it, so points beyond an end get that
// end, which makes line ends round. From (0, 0) to (10, 0), the point (4, 3) gives (4, 0) and (12,
// 5) gives (10, 0). Equal ends return a, which avoids dividing by zero.
Vector2 Drawer::NearestPoint(Vector2 a, Vector2 b, Vector2 p) {
    const Vector2 d = b - a;
    const float length = std::sqrt(Sqr(d));
    if (length == 0) return a;
    const Vector2 u = d / length;
    const Vector2 ap = p - a;
    const float along = std::clamp(ap.x * u.x + ap.y * u.y, 0.f, length);
    return a + u * along;
}

// Gives the sample positions for a pixel with corner p. The loops below walk Offsets directly and
// so build no vector per pixel.
std::vector<Vector2> Drawer::Sample(Vector2 p) {
    std::vector<Vector2> out;
    for (Vector2 o : Offsets(NumSamples)) AddP(out, p, o.x, o.y);
    return out;
}

void Drawer::AddP(std::vector<Vector2>& list, Vector2 p, float ix, float iy) { list.push_back({p.x + ix, p.y + iy}); }

// The segment's box grown by rad and cut to the texture. From (10, 10) to (20, 10) with rad 3 in a
// 100 x 100 texture gives x 7, y 7, width 16, height 6. A segment far outside has both sides
// clamped to the same border and so no area.
Drawer::Block Drawer::LineBlock(Vector2 from, Vector2 to, float rad, int width, int height) {
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const float x0 = std::clamp(std::min(from.x, to.x) - rad, 0.f, W), x1 = std::clamp(std::max(from.x, to.x) + rad, 0.f, W);
    const float y0 = std::clamp(std::min(from.y, to.y) - rad, 0.f, H), y1 = std::clamp(std::max(from.y, to.y) + rad, 0.f, H);
    return BoxBlock(x0, x1, y0, y1);
}

// ---- Lines ----

Drawer::Tex Drawer::DrawLine(Vector2 from, Vector2 to, float w, Color col, Tex tex) {
    // With stroke off the stroke colour is not used, and a stroke width of 0 adds nothing to the
    // box.
    return DrawLine(from, to, w, col, std::move(tex), false, Color(0, 0, 0, 1), 0);
}

Drawer::Tex Drawer::DrawLine(Vector2 from, Vector2 to, float w, Color col, Tex tex, bool stroke, Color strokeCol,
                             float strokeWidth) {
    if (!tex) return tex;
    // w works as a half width, since samples closer than lw to the segment are covered: w = 3
    // makes a band 6 across.
    const float lw = platform::Mathf::Round(w), sw = platform::Mathf::Round(strokeWidth), e = lw + sw;
    const float W = static_cast<float>(tex->width()), H = static_cast<float>(tex->height());
    const float x0 = std::clamp(std::min(from.x, to.x) - e, 0.f, W), x1 = std::clamp(std::max(from.x, to.x) + e, 0.f, W);
    const float y0 = std::clamp(std::min(from.y, to.y) - e, 0.f, H), y1 = std::clamp(std::max(from.y, to.y) + e, 0.f, H);
    BlockPixels block(*tex, BoxBlock(x0, x1, y0, y1));
    // Squared limits, with the stroke centred on the line's edge. For lw = 4 and sw = 2 the fill
    // limit A is 16, the stroke runs from S1 = 9 to S2 = 25 (distances 3 to 5), and C = 36 is the
    // skip limit.
    const float A = lw * lw, S1 = (lw - sw / 2) * (lw - sw / 2), S2 = (lw + sw / 2) * (lw + sw / 2);
    const float C = (lw + sw / 2 + 1) * (lw + sw / 2 + 1);
    const auto offsets = Offsets(NumSamples);
    for (int j = 0; j < block.block.height; ++j)
        for (int i = 0; i < block.block.width; ++i) {
            const Vector2 p{x0 + static_cast<float>(i), y0 + static_cast<float>(j)};
            const Vector2 c = p + Vector2{0.5f, 0.5f};
            // The extra 1 in C covers the sample farthest from the centre, so no pixel with a
            // covered sample is skipped. Skipped pixels keep their exact bytes.
            if (Sqr(c - NearestPoint(from, to, c)) > C) continue;
            Color32& pixel = block.at(i, j);
            const Color present = pixel.ToColor();
            Color sum(0, 0, 0, 0);
            for (Vector2 o : offsets) {
                const Vector2 s = p + o;
                const float d2 = Sqr(s - NearestPoint(from, to, s));
                // Tested before the fill, so the stroke wins where the two overlap.
                if (stroke && S1 <= d2 && d2 <= S2) sum = sum + strokeCol;
                else if (d2 < A) sum = sum + col;
                else sum = sum + present;
            }
            // Uncovered samples add the present colour, which softens the edge: with one of four
            // samples covered, a channel going from 0 to 1 ends at 0.25. The line colour's alpha
            // is averaged like the rest and does not act as a blend weight.
            pixel = Color32::FromColor(Mean(sum, offsets.size()));
        }
    block.Write(*tex);
    tex->Apply();
    return tex;
}

// ---- Soft shapes ----

Drawer::Tex Drawer::Paint(Vector2 pos, float rad, Color col, float hardness, Tex tex) {
    if (!tex) return tex;
    const float W = static_cast<float>(tex->width()), H = static_cast<float>(tex->height());
    const float x0 = std::clamp(pos.x - rad, 0.f, W), x1 = std::clamp(pos.x + rad, 0.f, W);
    const float y0 = std::clamp(pos.y - rad, 0.f, H), y1 = std::clamp(pos.y + rad, 0.f, H);
    // The size is rounded here, where LineBlock cuts it: a dab clamped to x 0 to 4.7 gets 5
    // columns, not 4.
    BlockPixels block(*tex, {Trunc(x0), Trunc(y0), platform::Mathf::RoundToInt(x1 - x0), platform::Mathf::RoundToInt(y1 - y0)});
    const float reach = (rad + 1) * (rad + 1);
    const auto offsets = Offsets(NumSamples);
    for (int j = 0; j < block.block.height; ++j)
        for (int i = 0; i < block.block.width; ++i) {
            const Vector2 p{x0 + static_cast<float>(i), y0 + static_cast<float>(j)};
            if (Sqr(p + Vector2{0.5f, 0.5f} - pos) > reach) continue;
            Color32& pixel = block.at(i, j);
            const Color present = pixel.ToColor();
            Color sum(0, 0, 0, 0);
            for (Vector2 o : offsets) {
                const Vector2 s = p + o;
                // The test is false for NaN as well, so with a zero radius a sample exactly at pos
                // keeps the present colour. Hardness may lift f above 1; Blend clamps it.
                const float f = Falloff(std::sqrt(Sqr(s - pos)), rad) * hardness;
                sum = sum + (f > 0 ? Blend(present, col, f) : present);
            }
            pixel = Color32::FromColor(Mean(sum, offsets.size()));
        }
    block.Write(*tex);
    return tex;
}

Drawer::Tex Drawer::PaintLine(Vector2 from, Vector2 to, float rad, Color col, float hardness, Tex tex) {
    if (!tex) return tex;
    const float W = static_cast<float>(tex->width()), H = static_cast<float>(tex->height());
    const float x0 = std::clamp(std::min(from.x, to.x) - rad, 0.f, W);
    const float y0 = std::clamp(std::min(from.y, to.y) - rad, 0.f, H);
    BlockPixels block(*tex, LineBlock(from, to, rad, tex->width(), tex->height()));
    const float reach = (rad + 1) * (rad + 1);
    // The segment's direction once, not per pixel (the same steps as NearestPoint).
    const Vector2 d = to - from;
    const float length = std::sqrt(Sqr(d));
    // Equal ends leave the direction at zero, and the loop then uses from itself as the nearest
    // point, which gives a round dab.
    const Vector2 u = length == 0 ? Vector2{} : d / length;
    const float target[4] = {col.r, col.g, col.b, col.a};
    for (int j = 0; j < block.block.height; ++j)
        for (int i = 0; i < block.block.width; ++i) {
            // One sample at the pixel's centre is enough here, as the falloff already softens the
            // edge; NumSamples has no effect.
            const Vector2 c{x0 + static_cast<float>(i) + 0.5f, y0 + static_cast<float>(j) + 0.5f};
            Vector2 n = from;
            if (length != 0) {
                const Vector2 ap = c - from;
                n = from + u * std::clamp(ap.x * u.x + ap.y * u.y, 0.f, length);
            }
            const float d2 = Sqr(c - n);
            if (d2 > reach) continue;
            const float f = std::clamp(Falloff(std::sqrt(d2), rad) * hardness, 0.f, 1.f);
            // Written as a negated test so that NaN is skipped too; f <= 0 would let it through to
            // the byte conversion.
            if (!(f > 0)) continue;
            Color32& pixel = block.at(i, j);
            std::uint8_t* channel[4] = {&pixel.r, &pixel.g, &pixel.b, &pixel.a};
            // Moves each channel toward its target by the share f: a byte of 200 with target 0 and
            // f = 0.25 becomes 150. Repeated strokes build up, but a step below half a byte rounds
            // back to no change.
            for (int k = 0; k < 4; ++k) {
                const float c0 = kByteValue[*channel[k]];
                *channel[k] = ToByte(c0 + (target[k] - c0) * f);
            }
        }
    block.Write(*tex);
    return tex;
}

// Copies the line's whole bounding box, not a round stroke, from tex2 into the same place in tex.
// Colour and hardness are unnamed because they are not used. If either texture is missing, tex
// comes back unchanged.
Drawer::Tex Drawer::PaintLine(Vector2 from, Vector2 to, float rad, Color, float, Tex tex, const Tex& tex2) {
    if (!tex || !tex2) return tex;
    // A smaller source gives only what it has.
    const Block b = Clip(LineBlock(from, to, rad, tex->width(), tex->height()), tex2->width(), tex2->height());
    if (b.width <= 0 || b.height <= 0) return tex;
    tex->SetPixels32(b.x, b.y, b.width, b.height, tex2->GetPixels32(b.x, b.y, b.width, b.height));
    return tex;
}

// ---- Bezier chains ----

Vector2 BezierCurve::Point(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float t) {
    // The four weights add up to 1. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8; at t = 0 only p0
    // counts.
    const float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

BezierCurve::BezierCurve(Vector2 start, Vector2 control1, Vector2 control2, Vector2 end) {
    Init(start, control1, control2, end);
}

void BezierCurve::Init(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3) {
    const float inf = std::numeric_limits<float>::infinity();
    Vector2 lo{inf, inf}, hi{-inf, -inf};
    // A cubic curve stays inside the hull of its four points, so their box holds the curve, though
    // it may be larger than needed.
    for (Vector2 p : {p0, p1, p2, p3}) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    rect = platform::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    auto at = [&](float t) { return Point(p0, p1, p2, p3, t); };
    auto dist = [](Vector2 a, Vector2 b) { return std::sqrt(Sqr(b - a)); };
    const float d1 = dist(at(0), at(0.05f)), d2 = dist(at(0.05f), at(0.1f)), d3 = dist(at(0.1f), at(0.15f));
    const float d4 = dist(at(0.5f), at(0.55f)), d5 = dist(at(0.55f), at(0.6f));
    // The five chords span 0.05 of t each, a quarter in all, hence the factor 4. A straight,
    // evenly paced curve 100 long has chords of 5, and 25 * 4 gives 100.
    aproxLength = (d1 + d2 + d3 + d4 + d5) * 4;
    platform::Log::Info(std::to_string(d1) + " " + std::to_string(d2) + " " + std::to_string(d3));
    points.clear();
    // Spaces the points about half a pixel apart: length 100 gives a step of 0.005 and about 200
    // points. When all four points coincide the step is infinite and the loop stops after one
    // point.
    const float step = 0.5f / aproxLength;
    for (float t = 0; t < 1;) {
        points.push_back(at(t));
        // A curve so long that the step is lost in t's precision ends here.
        const float next = t + step;
        // Also ends the loop when the step is NaN, since that comparison is false.
        if (!(next > t)) break;
        t = next;
    }
}

Vector2 BezierCurve::Get(float t) const {
    if (points.empty()) return {};
    const int last = static_cast<int>(points.size()) - 1;
    // Picks the nearest stored point without interpolating: with 201 points, t = 0.25 gives index
    // 50. Values of t outside 0 to 1 end up at the first or last point.
    const int i = std::clamp(platform::Mathf::RoundToInt(static_cast<float>(last) * t), 0, last);
    return points[static_cast<size_t>(i)];
}

bool BezierCurve::Within(Vector2 p, float d) const {
    const float d2 = d * d;
    // A curve of no length has a single point and so no segment for the loop below to test.
    if (points.size() == 1) return Sqr(p - points[0]) <= d2;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        if (Sqr(p - Drawer::NearestPoint(points[i], points[i + 1], p)) <= d2) return true;
    return false;
}

void Drawer::DrawBezier(std::vector<BezierPoint>& points, float rad, Color col, const Tex& tex) {
    if (!tex || points.size() < 2) return;
    const float r = platform::Mathf::Round(rad);
    const float inf = std::numeric_limits<float>::infinity();
    Vector2 lo{inf, inf}, hi{0, 0};
    std::vector<std::shared_ptr<BezierCurve>> curves;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // Neighbouring points define one curve, so n points give n - 1. Each end's main point is
        // paired with the control facing the other end.
        auto curve = std::make_shared<BezierCurve>(points[i].main, points[i].control2, points[i + 1].control1,
                                                   points[i + 1].main);
        // Both neighbours hold the same curve: curve2 leads out of a point and curve1 leads into
        // it. The first point's curve1 and the last point's curve2 are not written.
        points[i].curve2 = curve;
        points[i + 1].curve1 = curve;
        lo = {std::min(lo.x, curve->rect.xMin()), std::min(lo.y, curve->rect.yMin())};
        hi = {std::max(hi.x, curve->rect.xMax()), std::max(hi.y, curve->rect.yMax())};
        curves.push_back(std::move(curve));
    }
    lo = lo - Vector2{r, r};
    hi = hi + Vector2{r, r};
    const float W = static_cast<float>(tex->width()), H = static_cast<float>(tex->height());
    const Vector2 start{std::clamp(lo.x, 0.f, W), std::clamp(lo.y, 0.f, H)};
    // The size is taken from the unclamped corners, so a chain starting left of the texture gets a
    // wider block: lo -20 and hi 30 give 50 columns from 0. The extra pixels fail the distance
    // test and keep their colour.
    const Vector2 size{std::clamp(hi.x - lo.x, 0.f, W - start.x), std::clamp(hi.y - lo.y, 0.f, H - start.y)};
    BlockPixels block(*tex, {Trunc(start.x), Trunc(start.y), Trunc(size.x), Trunc(size.y)});
    auto within = [&](Vector2 p, float d) {
        // A sample counts once however many curves reach it, so joints and crossings are not
        // painted twice.
        return std::any_of(curves.begin(), curves.end(), [&](const auto& c) { return c->Within(p, d); });
    };
    const auto offsets = Offsets(NumSamples);
    for (int j = 0; j < block.block.height; ++j)
        for (int i = 0; i < block.block.width; ++i) {
            const Vector2 p = start + Vector2{static_cast<float>(i), static_cast<float>(j)};
            // The test is made from the pixel's corner, and the farthest sample offset lies about
            // 1.65 from it, so a margin of 2 misses no covered sample.
            if (!within(p, r + 2)) continue;
            Color32& pixel = block.at(i, j);
            const Color present = pixel.ToColor();
            Color sum(0, 0, 0, 0);
            // A sample is either fully col or fully the present colour, so softness at the edge
            // comes from the averaging alone.
            for (Vector2 o : offsets) sum = sum + (within(p + o, r) ? col : present);
            pixel = Color32::FromColor(Mean(sum, offsets.size()));
        }
    block.Write(*tex);
    tex->Apply();
}
