#pragma once
// Routines that paint into the pixels of a texture: thick lines with an optional outline,
// soft dabs and soft lines, a line that restores pixels from a second texture, and chains
// of cubic Bezier curves. Each reads only the block of pixels its shape can reach and
// writes it back in one block write. Colours come in as floats 0..1; the pixels stay
// 8-bit, each changed pixel being rounded once (halves to even).
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

// The sub-pixel sample pattern of the sampling routines.
enum class Samples { None = 0, Samples2 = 1, Samples4 = 2, Samples8 = 3, Samples16 = 4, Samples32 = 5, RotatedDisc = 6 };

struct BezierCurve {
    // The sampled curve.
    std::vector<platform::Vector2> points;
    float aproxLength = 0;
    // Bounding box of the four control points.
    platform::Rect rect;

    BezierCurve(platform::Vector2 start, platform::Vector2 control1, platform::Vector2 control2, platform::Vector2 end);
    void Init(platform::Vector2 p0, platform::Vector2 p1, platform::Vector2 p2, platform::Vector2 p3);
    // The sampled point nearest to t (0..1).
    platform::Vector2 Get(float t) const;
    // Whether p lies within distance d of the sampled curve.
    bool Within(platform::Vector2 p, float d) const;

    // The cubic curve point at t.
    static platform::Vector2 Point(platform::Vector2 p0, platform::Vector2 p1, platform::Vector2 p2, platform::Vector2 p3,
                                   float t);
};

struct BezierPoint {
    platform::Vector2 main, control1, control2;
    // The curves before and after the point; set by DrawBezier.
    std::shared_ptr<BezierCurve> curve1, curve2;

    BezierPoint(platform::Vector2 main_, platform::Vector2 control1_, platform::Vector2 control2_)
        : main(main_), control1(control1_), control2(control2_) {}
};

class Drawer {
public:
    using Tex = std::shared_ptr<platform::Texture2D>;

    // The pattern the sampling routines use.
    static inline Samples NumSamples = Samples::Samples4;

    // A block of pixels: lower-left pixel and size.
    struct Block {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Block&) const = default;
    };

    // The line without an outline; applies.
    static Tex DrawLine(platform::Vector2 from, platform::Vector2 to, float w, platform::Color col, Tex tex);
    // The line with an outline of strokeCol on the ring lw - sw/2 .. lw + sw/2; applies.
    static Tex DrawLine(platform::Vector2 from, platform::Vector2 to, float w, platform::Color col, Tex tex, bool stroke,
                        platform::Color strokeCol, float strokeWidth);
    // A soft dab.
    static Tex Paint(platform::Vector2 pos, float rad, platform::Color col, float hardness, Tex tex);
    // A soft line.
    static Tex PaintLine(platform::Vector2 from, platform::Vector2 to, float rad, platform::Color col, float hardness,
                         Tex tex);
    // The block around the segment copied unchanged from tex2; colour and hardness do not matter.
    static Tex PaintLine(platform::Vector2 from, platform::Vector2 to, float rad, platform::Color col, float hardness,
                         Tex tex, const Tex& tex2);
    // A chain of curves between neighbouring points; applies. Fewer than two points: nothing.
    static void DrawBezier(std::vector<BezierPoint>& points, float rad, platform::Color col, const Tex& tex);

    // The sample points of the pixel whose lower-left corner is p, for NumSamples.
    static std::vector<platform::Vector2> Sample(platform::Vector2 p);
    static void AddP(std::vector<platform::Vector2>& list, platform::Vector2 p, float ix, float iy);

    // The block both soft lines visit in a width x height texture: what a caller uploads.
    static Block LineBlock(platform::Vector2 from, platform::Vector2 to, float rad, int width, int height);
    // The falloff of a dab at distance d of radius r.
    static float Falloff(float d, float r);
    // The point of the segment a..b nearest to p.
    static platform::Vector2 NearestPoint(platform::Vector2 a, platform::Vector2 b, platform::Vector2 p);
};
