#include "platform/render/SoftwareRasterizer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <utility>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderState.h"
#include "platform/render/WorldPictures.h"

namespace platform::detail {

namespace {

constexpr Color kAmbient{0.212f, 0.227f, 0.259f, 1.f};
constexpr Color kMissingMaterial{1.f, 0.f, 1.f, 1.f};
constexpr int kSubBits = 4;  // vertices snap to 1/16 pixel, so shared edges meet exactly
constexpr int kSub = 1 << kSubBits;

RenderStats gStats;

struct ClipVertex {
    Vector4 pos;  // clip space
    float u = 0, v = 0;
    float lr = 1, lg = 1, lb = 1;  // light reaching the vertex
};

// Texel coordinates are an affine map of the uv: the material's scale and offset and the
// texture's size folded into one, so a fragment only divides by w.
struct TexMap {
    float su = 0, ou = 0, sv = 0, ov = 0;
};

struct ScreenVertex {
    int64_t x = 0, y = 0;  // fixed point
    float z = 0;           // 0..1
    float iw = 1;          // 1 / w
    float tu = 0, tv = 0;  // texel coordinates over w
    float r = 0, g = 0, b = 0;  // light times tint
};

// A texture as the fragment loop reads it.
struct TexView {
    const Color32* px = nullptr;
    int w = 0, h = 0;
    TextureWrapMode wrap = TextureWrapMode::Repeat;
    bool point = false;
    bool pow2 = false;
};

struct Surface {
    Color tint = Color::white();
    TexView tex;
    bool textured = false;
    TexMap map;
    bool blend = false;
    bool alphaTest = false;
    float cutoff = 0.5f;
};

struct Viewport {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels [x0, x1) x [y0, y1)
    float fx = 0, fy = 0, fw = 0, fh = 0;
};

ClipVertex Mix(const ClipVertex& a, const ClipVertex& b, float t) {
    ClipVertex r;
    r.pos = a.pos + (b.pos - a.pos) * t;
    r.u = a.u + (b.u - a.u) * t;
    r.v = a.v + (b.v - a.v) * t;
    r.lr = a.lr + (b.lr - a.lr) * t;
    r.lg = a.lg + (b.lg - a.lg) * t;
    r.lb = a.lb + (b.lb - a.lb) * t;
    return r;
}

float PlaneDistance(const Vector4& p, int plane) {
    switch (plane) {
        case 0: return p.w + p.x;
        case 1: return p.w - p.x;
        case 2: return p.w + p.y;
        case 3: return p.w - p.y;
        case 4: return p.w + p.z;
        default: return p.w - p.z;
    }
}

inline Vector4 Project(const Matrix4x4& m, const Vector3& p) {
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
            m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
            m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3],
            m.m[3][0] * p.x + m.m[3][1] * p.y + m.m[3][2] * p.z + m.m[3][3]};
}

int OutCode(const Vector4& p) {
    int code = 0;
    for (int i = 0; i < 6; ++i)
        if (PlaneDistance(p, i) < 0.f) code |= 1 << i;
    return code;
}

// Sutherland-Hodgman against the planes in mask; the polygon lives in poly.
int ClipPolygon(ClipVertex* poly, int n, int mask) {
    ClipVertex tmp[12];
    for (int plane = 0; plane < 6 && n > 0; ++plane) {
        if (!(mask & (1 << plane))) continue;
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const ClipVertex& a = poly[i];
            const ClipVertex& b = poly[(i + 1) % n];
            float da = PlaneDistance(a.pos, plane), db = PlaneDistance(b.pos, plane);
            if (da >= 0.f) tmp[m++] = a;
            if ((da >= 0.f) != (db >= 0.f)) tmp[m++] = Mix(a, b, da / (da - db));
        }
        n = m;
        std::copy(tmp, tmp + n, poly);
    }
    return n;
}

// std::lround without a library call: half a unit added in double, where it is exact,
// then truncated. Clipped coordinates are far inside the range; NaN gives 0.
inline int64_t RoundToFixed(float v) {
    const double d = static_cast<double>(v);
    if (!(d > -1e15 && d < 1e15)) return 0;
    return static_cast<int64_t>(d >= 0.0 ? d + 0.5 : d - 0.5);
}

ScreenVertex ToScreen(const ClipVertex& c, const Viewport& vp, const Surface& s) {
    ScreenVertex sv;
    float iw = 1.f / c.pos.w;
    float nx = c.pos.x * iw, ny = c.pos.y * iw, nz = c.pos.z * iw;
    float sx = vp.fx + (nx + 1.f) * 0.5f * vp.fw;
    float sy = vp.fy + (ny + 1.f) * 0.5f * vp.fh;
    sv.x = RoundToFixed(sx * kSub);
    sv.y = RoundToFixed(sy * kSub);
    sv.z = Mathf::Clamp01((nz + 1.f) * 0.5f);
    sv.iw = iw;
    sv.tu = (c.u * s.map.su + s.map.ou) * iw;
    sv.tv = (c.v * s.map.sv + s.map.ov) * iw;
    sv.r = c.lr * s.tint.r;
    sv.g = c.lg * s.tint.g;
    sv.b = c.lb * s.tint.b;
    return sv;
}

int64_t Area(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Texel coordinates stay within this, times 256, so converting them is defined.
constexpr float kTexelLimit = 4.0e6f;

// floor for values that fit an int.
inline int FloorToInt(float f) {
    int i = static_cast<int>(f);
    return f < static_cast<float>(i) ? i - 1 : i;
}

// Both comparisons as minss/maxss: no branch, and NaN ends up in range.
inline float ClampTexel(float f) {
    f = f < kTexelLimit ? f : kTexelLimit;
    return f > -kTexelLimit ? f : -kTexelLimit;
}

inline int WrapIndex(int i, int n, TextureWrapMode mode) {
    switch (mode) {
        case TextureWrapMode::Clamp: return i < 0 ? 0 : (i >= n ? n - 1 : i);
        case TextureWrapMode::Mirror: {
            int period = 2 * n;
            int m = ((i % period) + period) % period;
            return m < n ? m : period - 1 - m;
        }
        case TextureWrapMode::Repeat:
        default: return ((i % n) + n) % n;
    }
}

static_assert(std::endian::native == std::endian::little && sizeof(Color32) == 4,
              "pixels are handled as RGBA bytes in a 32-bit word");

inline uint32_t Bits(Color32 c) { return std::bit_cast<uint32_t>(c); }

// Bilinear blends in integers, all four channels at a time: a texel's channels spread to
// the 16-bit lanes of a 64-bit word, where a channel times a weight of at most 256 never
// carries into the next lane.
inline uint64_t Spread(Color32 c) {
    const uint32_t v = Bits(c);
    return (v & 0x00FF00FFu) | (static_cast<uint64_t>(v & 0xFF00FF00u) << 24);
}
inline uint64_t Lerp64(uint64_t a, uint64_t b, uint64_t w) {
    return ((a * (256 - w) + b * w + 0x0080008000800080ull) >> 8) & 0x00FF00FF00FF00FFull;
}
inline uint32_t Gather(uint64_t v) {
    return static_cast<uint32_t>(v & 0x00FF00FFu) | static_cast<uint32_t>((v >> 24) & 0xFF00FF00u);
}

// One texel at texel coordinates (x, y): for bilinear filtering they are already offset
// by half a texel, so the four neighbours start at floor(x), floor(y). kChecked: the
// coordinates may lie beyond kTexelLimit.
template <bool kChecked>
[[gnu::always_inline]] inline uint32_t Fetch(const TexView& t, float x, float y) {
    if constexpr (kChecked) {
        x = ClampTexel(x);
        y = ClampTexel(y);
    }
    if (t.point) {
        int ix = FloorToInt(x), iy = FloorToInt(y);
        if (t.pow2 && t.wrap == TextureWrapMode::Repeat) {
            ix &= t.w - 1;
            iy &= t.h - 1;
        } else {
            ix = WrapIndex(ix, t.w, t.wrap);
            iy = WrapIndex(iy, t.h, t.wrap);
        }
        return Bits(t.px[static_cast<size_t>(iy) * t.w + ix]);
    }
    int fx = FloorToInt(x * 256.f), fy = FloorToInt(y * 256.f);
    int x0 = fx >> 8, y0 = fy >> 8, x1, y1;
    if (t.pow2 && t.wrap == TextureWrapMode::Repeat) {
        x0 &= t.w - 1;
        y0 &= t.h - 1;
        x1 = (x0 + 1) & (t.w - 1);
        y1 = (y0 + 1) & (t.h - 1);
    } else {
        x1 = WrapIndex(x0 + 1, t.w, t.wrap);
        y1 = WrapIndex(y0 + 1, t.h, t.wrap);
        x0 = WrapIndex(x0, t.w, t.wrap);
        y0 = WrapIndex(y0, t.h, t.wrap);
    }
    const Color32* row0 = t.px + static_cast<size_t>(y0) * t.w;
    const Color32* row1 = t.px + static_cast<size_t>(y1) * t.w;
    const uint64_t wx = static_cast<uint64_t>(fx & 255), wy = static_cast<uint64_t>(fy & 255);
    return Gather(Lerp64(Lerp64(Spread(row0[x0]), Spread(row0[x1]), wx), Lerp64(Spread(row1[x0]), Spread(row1[x1]), wx), wy));
}

inline uint8_t ToByte(float v) {
    v += 0.5f;
    v = v < 255.f ? v : 255.f;  // NaN gives 255
    v = v > 0.f ? v : 0.f;
    return static_cast<uint8_t>(v);
}

// Four lanes of IEEE single precision, each lane computed as the scalar code would: the
// compilers' generic vectors, so no instruction set is assumed.
typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));
typedef uint8_t B4 __attribute__((vector_size(4)));

// ToByte on four channels at once, packed as RGBA bytes.
inline uint32_t ToBytes(F4 v) {
    const F4 top = {255.f, 255.f, 255.f, 255.f}, zero = {0.f, 0.f, 0.f, 0.f};
    v += 0.5f;
    const I4 below = v < top;  // NaN gives 255, as in ToByte
    v = (F4)(((I4)v & below) | ((I4)top & ~below));
    v = (F4)((I4)v & (v > zero));
    const B4 bytes = __builtin_convertvector(__builtin_convertvector(v, I4), B4);
    uint32_t out;
    std::memcpy(&out, &bytes, sizeof out);
    return out;
}

inline F4 Channels(uint32_t texel) {
    B4 bytes;
    std::memcpy(&bytes, &texel, sizeof bytes);
    return __builtin_convertvector(bytes, F4);
}

// One edge of a triangle. Its function e(i, j) + bias >= 0 decides coverage at each pixel
// centre exactly; large triangles also step, per row, the last (or first) covered pixel
// floor(e / |dx|) with its remainder, so that no row divides.
struct Edge {
    int64_t dx = 0, dy = 0;  // change of the edge function per pixel across and up
    int64_t value = 0;       // at the first pixel of the current row, bias included
    int64_t q = 0, r = 0, d = 1, qy = 0, ry = 0;

    void Setup(const ScreenVertex& p, const ScreenVertex& n, int64_t i0, int64_t j0, bool bounds) {
        int64_t a = -(n.y - p.y), b = n.x - p.x;
        int64_t px = i0 * kSub + kSub / 2, py = j0 * kSub + kSub / 2;
        bool topLeft = (n.y < p.y) || (n.y == p.y && n.x < p.x);
        value = b * (py - p.y) + a * (px - p.x) + (topLeft ? 0 : -1);
        dx = a * kSub;
        dy = b * kSub;
        if (bounds && dx != 0) {
            d = dx < 0 ? -dx : dx;
            q = FloorDiv(value, d);
            r = value - q * d;
            qy = FloorDiv(dy, d);
            ry = dy - qy * d;
        }
    }
    // Narrows [lo, hi] (offsets from the first pixel) to what this edge covers in this row.
    void Limit(int64_t& lo, int64_t& hi) const {
        if (dx > 0) lo = std::max(lo, -q);
        else if (dx < 0) hi = std::min(hi, q);
        else if (value < 0) hi = -1;
    }
    void NextRow(bool bounds) {
        value += dy;
        if (bounds && dx != 0) {
            q += qy;
            r += ry;
            if (r >= d) {
                r -= d;
                ++q;
            }
        }
    }
};

// The covered run of a small triangle's row, found by testing every pixel of the box: cheaper
// than the divisions that set up the stepped bounds. Either way gives the same pixels.
inline void ScanRow(const Edge& e0, const Edge& e1, const Edge& e2, int64_t width, int64_t& lo, int64_t& hi) {
    int64_t v0 = e0.value, v1 = e1.value, v2 = e2.value;
    lo = 0;
    hi = -1;
    int64_t k = 0;
    for (; k < width && (v0 | v1 | v2) < 0; ++k, v0 += e0.dx, v1 += e1.dx, v2 += e2.dx) {}
    lo = k;
    for (; k < width && (v0 | v1 | v2) >= 0; ++k, v0 += e0.dx, v1 += e1.dx, v2 += e2.dx) {}
    hi = k - 1;
}

enum class Shading { Flat, Textured, General };

// Rows are dealt to the threads of a pass in bands of 16: a row belongs to one thread,
// which draws every triangle into it in order, so the picture does not depend on how
// many threads there are.
constexpr int kBandShift = 4;
struct Bands {
    int threads = 1, self = 0;
    bool Owns(int64_t row) const { return threads == 1 || (row >> kBandShift) % threads == self; }
    bool OwnsAny(int64_t first, int64_t last) const {
        if (threads == 1) return true;
        first >>= kBandShift;
        last >>= kBandShift;
        if (last - first + 1 >= threads) return true;
        for (int64_t band = first; band <= last; ++band)
            if (band % threads == self) return true;
        return false;
    }
};

// Fills a counter-clockwise (positive area) triangle with the top-left rule, in runs of
// covered pixels per row. Attributes are planes in screen space evaluated at each pixel
// centre; texels are sampled inline.
template <Shading kMode>
void FillTriangle(const FrameTarget& t, const Viewport& vp, const ScreenVertex& a, const ScreenVertex& b,
                  const ScreenVertex& c, int64_t area, const Surface& s, const Bands& bands, int64_t& fragments) {
    int64_t minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    int64_t j0 = std::max<int64_t>(vp.y0, FloorDiv(minY, kSub)), j1 = std::min<int64_t>(vp.y1 - 1, FloorDiv(maxY, kSub));
    if (j0 > j1 || !bands.OwnsAny(j0, j1)) return;
    int64_t minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    int64_t i0 = std::max<int64_t>(vp.x0, FloorDiv(minX, kSub)), i1 = std::min<int64_t>(vp.x1 - 1, FloorDiv(maxX, kSub));
    if (i0 > i1) return;

    const int64_t width = i1 - i0 + 1;
    const bool stepped = width > 8 && width * (j1 - j0 + 1) > 256;
    Edge e0, e1, e2;  // opposite a, b and c: their functions weigh those vertices
    e0.Setup(b, c, i0, j0, stepped);
    e1.Setup(c, a, i0, j0, stepped);
    e2.Setup(a, b, i0, j0, stepped);

    // Plane of an attribute: its value at the first pixel centre and its change per pixel.
    const float invArea = 1.f / static_cast<float>(area);
    const float ax = static_cast<float>(e0.dx), bx = static_cast<float>(e1.dx), cx = static_cast<float>(e2.dx);
    const float ay = static_cast<float>(e0.dy), by = static_cast<float>(e1.dy), cy = static_cast<float>(e2.dy);
    const float ox = static_cast<float>(i0 * kSub + kSub / 2 - a.x) / kSub;
    const float oy = static_cast<float>(j0 * kSub + kSub / 2 - a.y) / kSub;
    struct Plane {
        float base, gx, gy;
    };
    auto plane = [&](float va, float vb, float vc) {
        Plane p;
        p.gx = (ax * va + bx * vb + cx * vc) * invArea;
        p.gy = (ay * va + by * vb + cy * vc) * invArea;
        p.base = va + p.gx * ox + p.gy * oy;
        return p;
    };
    const Plane pz = plane(a.z, b.z, c.z), pw = plane(a.iw, b.iw, c.iw);
    // Faces of one normal have one light: then it needs no interpolation, and an untextured
    // face one colour.
    const bool evenLight = a.r == b.r && a.r == c.r && a.g == b.g && a.g == c.g && a.b == b.b && a.b == c.b;
    Plane pr{}, pg{}, pb{};
    if (!evenLight || kMode == Shading::General) {
        pr = plane(a.r * a.iw, b.r * b.iw, c.r * c.iw);
        pg = plane(a.g * a.iw, b.g * b.iw, c.g * c.iw);
        pb = plane(a.b * a.iw, b.b * b.iw, c.b * c.iw);
    }
    const F4 even = {a.r, a.g, a.b, 0.f};
    const uint32_t evenColour = ToBytes(even * 255.f) | 0xFF000000u;
    Plane pu{}, pv{};
    if (kMode != Shading::Flat && s.textured) {
        pu = plane(a.tu, b.tu, c.tu);
        pv = plane(a.tv, b.tv, c.tv);
    }
    const float tintA = s.tint.a;
    const TexView tex = s.tex;  // a local copy stays in registers across the pixel stores
    int64_t shaded = 0;

    // Depth, w and texel coordinates in one vector, the light in another; evaluated per row
    // and then per pixel, as the scalar planes are.
    const F4 atBase = {pz.base, pw.base, pu.base, pv.base}, atY = {pz.gy, pw.gy, pu.gy, pv.gy};
    const F4 atX = {pz.gx, pw.gx, pu.gx, pv.gx};
    const F4 lightBase = {pr.base, pg.base, pb.base, 0.f}, lightY = {pr.gy, pg.gy, pb.gy, 0.f};
    const F4 lightX = {pr.gx, pg.gx, pb.gx, 0.f};
    struct Pending {
        size_t index;
        float fk, fj;
    };
    constexpr int kBatch = 256;
    Pending pending[kBatch];
    int waiting = 0;
    auto shade = [&] {
        for (int n = 0; n < waiting; ++n) {
            const Pending& p = pending[n];
            const F4 at = (atBase + atY * p.fj) + atX * p.fk;
            const float rcp = 1.f / at[1];
            const F4 light = evenLight ? even : ((lightBase + lightY * p.fj) + lightX * p.fk) * rcp;
            uint32_t rgba;
            if constexpr (kMode == Shading::Textured) {
                const uint32_t texel = Fetch<false>(tex, at[2] * rcp, at[3] * rcp);
                rgba = ToBytes(Channels(texel) * light);
            } else {
                rgba = ToBytes(light * 255.f);
            }
            rgba |= 0xFF000000u;  // light's fourth lane is 0
            t.color[p.index] = std::bit_cast<Color32>(rgba);
        }
        shaded += waiting;
        waiting = 0;
    };

    for (int64_t j = j0; j <= j1; ++j) {
        int64_t lo = 0, hi = width - 1;
        if (stepped) {
            e0.Limit(lo, hi);
            e1.Limit(lo, hi);
            e2.Limit(lo, hi);
        } else {
            ScanRow(e0, e1, e2, width, lo, hi);
        }
        e0.NextRow(stepped);
        e1.NextRow(stepped);
        e2.NextRow(stepped);
        if (lo > hi || !bands.Owns(j)) continue;
        const float fj = static_cast<float>(j - j0);
        const float z0 = pz.base + pz.gy * fj, w0 = pw.base + pw.gy * fj;
        const float r0 = pr.base + pr.gy * fj, g0 = pg.base + pg.gy * fj, b0 = pb.base + pb.gy * fj;
        const float u0 = pu.base + pu.gy * fj, v0 = pv.base + pv.gy * fj;
        const size_t rowStart = static_cast<size_t>(j) * t.width + static_cast<size_t>(i0);
        Color32* color = t.color + rowStart;
        float* depth = t.depth + rowStart;
        float fk = static_cast<float>(lo);
        if constexpr (kMode != Shading::General) {
            if (kMode == Shading::Flat && evenLight) {
                for (int64_t k = lo; k <= hi; ++k, fk += 1.f) {
                    const float z = z0 + pz.gx * fk;
                    if (!(z < depth[k])) continue;
                    color[k] = std::bit_cast<Color32>(evenColour);
                    depth[k] = z;
                    ++shaded;
                }
                continue;
            }
            // Depth first; the pixels that pass are shaded in batches that span rows, in
            // a loop without branches, so that the work of neighbouring pixels overlaps.
            for (int64_t k = lo; k <= hi; ++k, fk += 1.f) {
                const float z = z0 + pz.gx * fk;
                const float old = depth[k];
                const bool pass = z < old;
                depth[k] = pass ? z : old;
                pending[waiting] = {rowStart + static_cast<size_t>(k), fk, fj};
                waiting += pass;
                if (waiting == kBatch) shade();
            }
            continue;
        }
        for (int64_t k = lo; k <= hi; ++k, fk += 1.f) {
            const float z = z0 + pz.gx * fk;
            if (!(z < depth[k])) continue;
            const float rcp = 1.f / (w0 + pw.gx * fk);
            const float lr = (r0 + pr.gx * fk) * rcp, lg = (g0 + pg.gx * fk) * rcp, lb = (b0 + pb.gx * fk) * rcp;
            uint32_t texel = 0xFFFFFFFFu;
            if (s.textured) texel = Fetch<true>(tex, (u0 + pu.gx * fk) * rcp, (v0 + pv.gx * fk) * rcp);
            const float tr = static_cast<float>(texel & 255), tg = static_cast<float>((texel >> 8) & 255),
                        tb = static_cast<float>((texel >> 16) & 255);
            const float al = tintA * static_cast<float>(texel >> 24) * (1.f / 255.f);
            if (s.alphaTest && al < s.cutoff) continue;
            ++shaded;
            Color32& dst = color[k];
            if (s.blend) {
                const float a01 = Mathf::Clamp01(al), ia = 1.f - a01;
                dst = Color32(ToByte(tr * lr * a01 + dst.r * ia), ToByte(tg * lg * a01 + dst.g * ia),
                              ToByte(tb * lb * a01 + dst.b * ia), ToByte((a01 + dst.a * (1.f / 255.f) * ia) * 255.f));
            } else {
                dst = Color32(ToByte(tr * lr), ToByte(tg * lg), ToByte(tb * lb), 255);
                depth[k] = z;
            }
        }
    }
    if constexpr (kMode != Shading::General) shade();
    fragments += shaded;
}

// Whether a vertex's texel coordinates are small enough for the unchecked fetch; inside
// the triangle they lie between the vertices' values.
bool TexelsInRange(const ScreenVertex& v) {
    const float limit = kTexelLimit * v.iw;  // tu and tv are over w, and w > 0
    return std::fabs(v.tu) < limit && std::fabs(v.tv) < limit;
}

// A triangle waiting to be filled: counter-clockwise, with its surface and shading.
struct QueuedTriangle {
    ScreenVertex a, b, c;
    int64_t area;
    const Surface* surface;  // stays put: surfaces live in a deque
    Shading mode;
};

Shading ChooseShading(const Surface& s, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
    if (s.blend || s.alphaTest || (s.textured && !(TexelsInRange(a) && TexelsInRange(b) && TexelsInRange(c))))
        return Shading::General;
    return s.textured ? Shading::Textured : Shading::Flat;
}

void Fill(const FrameTarget& t, const Viewport& vp, const QueuedTriangle& q, const Surface& s, const Bands& bands,
          int64_t& fragments) {
    switch (q.mode) {
        case Shading::General: return FillTriangle<Shading::General>(t, vp, q.a, q.b, q.c, q.area, s, bands, fragments);
        case Shading::Textured: return FillTriangle<Shading::Textured>(t, vp, q.a, q.b, q.c, q.area, s, bands, fragments);
        case Shading::Flat: return FillTriangle<Shading::Flat>(t, vp, q.a, q.b, q.c, q.area, s, bands, fragments);
    }
}

std::atomic<int> gThreads{0};

int RenderThreads() {
    int n = gThreads.load();
    if (n > 0) return n;
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

// The helpers that fill rows while the rendering thread prepares the next triangles;
// started on first use. One job at a time.
class Workers {
public:
    static Workers& Instance() {
        static Workers workers;
        return workers;
    }

    // Starts job(k) for every k in [0, n), each on a helper of its own.
    void Start(int n, std::function<void(int)> job) {
        Wait();
        while (static_cast<int>(threads_.size()) < n) {
            int id = static_cast<int>(threads_.size());
            uint64_t seen = generation_;  // only the rendering thread changes it
            threads_.emplace_back([this, id, seen] { Loop(id, seen); });
        }
        {
            std::lock_guard<std::mutex> lock(m_);
            job_ = std::move(job);
            count_ = n;
            pending_ = n;
            ++generation_;
        }
        wake_.notify_all();
    }

    // Returns once the job last started is done.
    void Wait() {
        std::unique_lock<std::mutex> lock(m_);
        done_.wait(lock, [&] { return pending_ == 0; });
    }

    ~Workers() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

private:
    Workers() = default;

    void Loop(int id, uint64_t seen) {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            if (id >= count_) continue;
            lock.unlock();
            job_(id);  // left alone by Start until every part is done
            lock.lock();
            if (--pending_ == 0) done_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    std::function<void(int)> job_;
    int count_ = 0, pending_ = 0;
    uint64_t generation_ = 0;
    bool stop_ = false;
};

void UseTexture(Surface& s, const Texture* tex, Vector2 scale, Vector2 offset) {
    if (!tex || tex->width() <= 0 || tex->height() <= 0 || tex->pixels32().empty()) return;
    s.textured = true;
    s.tex.px = tex->pixels32().data();
    s.tex.w = tex->width();
    s.tex.h = tex->height();
    s.tex.wrap = tex->wrapMode;
    s.tex.point = tex->filterMode == FilterMode::Point;
    s.tex.pow2 = (s.tex.w & (s.tex.w - 1)) == 0 && (s.tex.h & (s.tex.h - 1)) == 0;
    const float w = static_cast<float>(s.tex.w), h = static_cast<float>(s.tex.h);
    const float half = s.tex.point ? 0.f : 0.5f;  // bilinear taps start half a texel down-left
    s.map = {scale.x * w, offset.x * w - half, scale.y * h, offset.y * h - half};
}

Surface MakeSurface(const Material* m) {
    Surface s;
    if (!m || m->shader()->name() == "Hidden/InternalErrorShader") {
        s.tint = kMissingMaterial;
        return s;
    }
    if (m->HasProperty("_Color")) s.tint = m->color();
    const char* texProp = nullptr;
    if (m->HasProperty("_MainTex") && m->GetTexture("_MainTex")) texProp = "_MainTex";
    // The fabric shader carries its picture as the detail layer.
    else if (m->HasProperty("_DetailAlbedoMap") && m->GetTexture("_DetailAlbedoMap")) texProp = "_DetailAlbedoMap";
    if (texProp)
        UseTexture(s, m->GetTexture(texProp).get(), m->GetTextureScale(texProp), m->GetTextureOffset(texProp));
    int queue = m->renderQueue();
    s.blend = queue >= 2500;
    s.alphaTest = !s.blend && (queue >= 2450 || (m->HasProperty("_Mode") && m->GetFloat("_Mode") == 1.f));
    if (s.alphaTest) s.cutoff = m->HasProperty("_Cutoff") ? m->GetFloat("_Cutoff") : 0.5f;
    return s;
}

struct DirLight {
    Vector3 towardLight;
    Color color;
};

struct Draw {
    Renderer* renderer;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    int submesh;
    int queue;
    float distance;
    size_t order;
};

class Pass {
public:
    Pass(const Camera& cam, const FrameTarget& target, const Viewport& vp, std::vector<DirLight> lights)
        : target_(target), vp_(vp), lights_(std::move(lights)) {
        viewProj_ = cam.projectionMatrix() * cam.worldToCameraMatrix();
        // Small pictures (the tests' 64-pixel views) are not worth waking helpers for.
        const int64_t pixels = static_cast<int64_t>(vp.x1 - vp.x0) * (vp.y1 - vp.y0);
        threads_ = pixels >= 256 * 256 ? RenderThreads() : 1;
        threads_ = std::min(threads_, std::max(1, (vp.y1 - vp.y0) >> kBandShift));
        fragments_.assign(static_cast<size_t>(threads_), 0);
    }

    const RenderStats& stats() const { return stats_; }

    ~Pass() {
        if (threads_ > 1) Workers::Instance().Wait();  // helpers may still read this pass
    }

    // Fills the queued triangles. With helpers, each fills its own rows of them while this
    // thread goes on queueing the next ones; last waits until everything is filled.
    void Flush(bool last = false) {
        if (threads_ <= 1) {
            const Bands all;
            for (const QueuedTriangle& q : queue_) Fill(target_, vp_, q, *q.surface, all, stats_.fragments);
            queue_.clear();
            return;
        }
        Workers& workers = Workers::Instance();
        workers.Wait();
        for (int64_t& f : fragments_) stats_.fragments += std::exchange(f, 0);
        if (!queue_.empty()) {
            filling_.swap(queue_);
            queue_.clear();
            workers.Start(threads_, [this](int self) {
                const Bands bands{threads_, self};
                int64_t shaded = 0;
                for (const QueuedTriangle& q : filling_) Fill(target_, vp_, q, *q.surface, bands, shaded);
                fragments_[static_cast<size_t>(self)] = shaded;
            });
        }
        if (last) {
            workers.Wait();
            for (int64_t& f : fragments_) stats_.fragments += std::exchange(f, 0);
        }
    }

    void DrawMesh(const Renderer& r, const Mesh& mesh, int submesh, const Material* material) {
        Transform* tr = r.transform();
        const Matrix4x4& model = tr->localToWorldMatrix();
        Matrix4x4 mvp = viewProj_ * model;
        // Normals go through the inverse transpose, so non-uniform scale keeps them normal.
        Matrix4x4 normalMatrix = model.inverse().transpose();
        float det = model.m[0][0] * (model.m[1][1] * model.m[2][2] - model.m[1][2] * model.m[2][1]) -
                    model.m[0][1] * (model.m[1][0] * model.m[2][2] - model.m[1][2] * model.m[2][0]) +
                    model.m[0][2] * (model.m[1][0] * model.m[2][1] - model.m[1][1] * model.m[2][0]);
        const bool mirrored = det < 0.f;
        const bool lit = lights_.size() > 0 && material && material->shader()->lit();
        surfaces_.push_back(MakeSurface(material));
        const int32_t si = static_cast<int32_t>(surfaces_.size() - 1);
        const Surface& s = surfaces_.back();

        const auto& verts = mesh.vertices();
        const auto& normals = mesh.normals();
        const auto& uvs = mesh.uv();
        const bool smooth = normals.size() == verts.size();
        const bool flatLit = lit && !smooth;
        cache_.resize(verts.size());
        codes_.resize(verts.size());
        screen_.resize(verts.size());
        for (size_t i = 0; i < verts.size(); ++i) {
            ClipVertex& cv = cache_[i];
            cv.pos = Project(mvp, verts[i]);
            if (i < uvs.size()) {
                cv.u = uvs[i].x;
                cv.v = uvs[i].y;
            } else {
                cv.u = cv.v = 0.f;
            }
            if (lit && smooth) Light(normalMatrix.MultiplyVector(normals[i]), cv);
            else cv.lr = cv.lg = cv.lb = 1.f;
            codes_[i] = OutCode(cv.pos);
            // Vertices inside the view are projected once and shared by their triangles.
            if (codes_[i] == 0) screen_[i] = ToScreen(cv, vp_, s);
        }

        const auto& tris = mesh.GetTriangles(submesh);
        const int count = static_cast<int>(verts.size());
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            int ia = tris[t], ib = tris[t + 1], ic = tris[t + 2];
            if (ia < 0 || ib < 0 || ic < 0 || ia >= count || ib >= count || ic >= count) continue;
            int ca = codes_[ia], cb = codes_[ib], cc = codes_[ic];
            if (ca & cb & cc) continue;  // wholly outside one plane
            if ((ca | cb | cc) == 0 && !flatLit) {
                const ScreenVertex &a = screen_[ia], &b = screen_[ib], &c = screen_[ic];
                int64_t area = Area(a, b, c);
                // Front faces wind clockwise on screen (negative area with y up); a
                // mirrored object turns its winding over.
                bool front = mirrored ? area > 0 : area < 0;
                if (!front) continue;
                if (area > 0) Queue(a, b, c, area, si);
                else Queue(a, c, b, -area, si);
                continue;
            }
            ClipVertex poly[12];
            poly[0] = cache_[ia];
            poly[1] = cache_[ib];
            poly[2] = cache_[ic];
            if (flatLit) {
                Vector3 wa = model.MultiplyPoint3x4(verts[ia]), wb = model.MultiplyPoint3x4(verts[ib]),
                        wc = model.MultiplyPoint3x4(verts[ic]);
                Vector3 n = Vector3::Cross(wb - wa, wc - wa);
                if (mirrored) n = -n;
                for (int k = 0; k < 3; ++k) Light(n, poly[k]);
            }
            int n = 3;
            if (ca | cb | cc) n = ClipPolygon(poly, 3, ca | cb | cc);
            if (n < 3) continue;
            DrawPolygon(poly, n, si, mirrored ? 1 : -1);
        }
    }

    void DrawPicture(const WorldPicture& p) {
        Surface s;
        s.tint = p.tint;
        s.blend = true;
        if (p.texture) UseTexture(s, p.texture.get(), {1, 1}, {0, 0});
        surfaces_.push_back(s);
        const int32_t si = static_cast<int32_t>(surfaces_.size() - 1);
        const float u0 = p.uv.x, v0 = p.uv.y, u1 = p.uv.x + p.uv.width, v1 = p.uv.y + p.uv.height;
        const float us[4] = {u0, u0, u1, u1}, vs[4] = {v0, v1, v1, v0};
        ClipVertex corners[4];
        int all = 63, any = 0;
        for (int k = 0; k < 4; ++k) {
            corners[k].pos = Project(viewProj_, p.corners[k]);
            corners[k].u = us[k];
            corners[k].v = vs[k];
            int code = OutCode(corners[k].pos);
            all &= code;
            any |= code;
        }
        if (all) return;
        for (int tri = 0; tri < 2; ++tri) {
            ClipVertex poly[12];
            poly[0] = corners[0];
            poly[1] = corners[tri + 1];
            poly[2] = corners[tri + 2];
            int n = any ? ClipPolygon(poly, 3, any) : 3;
            if (n >= 3) DrawPolygon(poly, n, si, 0);
        }
    }

    // A world-space line of `width` target pixels, depth-tested a hair in front of the
    // surfaces it lies on, so the edges of a box show on the box.
    void DrawLine(Vector3 start, Vector3 end, Color colour, float width) {
        ClipVertex ends[2];
        ends[0].pos = Project(viewProj_, start);
        ends[1].pos = Project(viewProj_, end);
        float t0 = 0, t1 = 1;
        for (int plane = 0; plane < 6; ++plane) {
            const float d0 = PlaneDistance(ends[0].pos, plane), d1 = PlaneDistance(ends[1].pos, plane);
            if (d0 < 0 && d1 < 0) return;
            if (d0 < 0) t0 = std::max(t0, d0 / (d0 - d1));
            else if (d1 < 0) t1 = std::min(t1, d0 / (d0 - d1));
        }
        if (t0 >= t1) return;
        const ClipVertex a = Mix(ends[0], ends[1], t0), b = Mix(ends[0], ends[1], t1);
        Surface s;
        s.tint = colour;
        surfaces_.push_back(s);
        const int32_t si = static_cast<int32_t>(surfaces_.size() - 1);
        ScreenVertex sa = ToScreen(a, vp_, surfaces_.back()), sb = ToScreen(b, vp_, surfaces_.back());
        for (ScreenVertex* v : {&sa, &sb}) {
            v->r = colour.r;
            v->g = colour.g;
            v->b = colour.b;
            v->z = std::max(0.f, v->z - 1e-4f);
        }
        const double dx = static_cast<double>(sb.x - sa.x), dy = static_cast<double>(sb.y - sa.y);
        const double length = std::sqrt(dx * dx + dy * dy);
        // Half the width across the line, in fixed point; a dot for a line seen end-on.
        const double half = 0.5 * width * kSub;
        const int64_t nx = length > 0 ? RoundToFixed(static_cast<float>(-dy / length * half)) : RoundToFixed(static_cast<float>(half));
        const int64_t ny = length > 0 ? RoundToFixed(static_cast<float>(dx / length * half)) : 0;
        ScreenVertex q[4] = {sa, sb, sb, sa};
        q[0].x += nx, q[0].y += ny;
        q[1].x += nx, q[1].y += ny;
        q[2].x -= nx, q[2].y -= ny;
        q[3].x -= nx, q[3].y -= ny;
        if (length == 0) {
            q[1].y += static_cast<int64_t>(half), q[2].y += static_cast<int64_t>(half);
            q[0].y -= static_cast<int64_t>(half), q[3].y -= static_cast<int64_t>(half);
        }
        for (int k = 1; k + 1 < 4; ++k) {
            const int64_t area = Area(q[0], q[k], q[k + 1]);
            if (area > 0) Queue(q[0], q[k], q[k + 1], area, si);
            else if (area < 0) Queue(q[0], q[k + 1], q[k], -area, si);
        }
    }

private:
    // A convex polygon as a fan; facing: -1 keeps clockwise (front) faces, 1
    // counter-clockwise ones, 0 both.
    void DrawPolygon(const ClipVertex* poly, int n, int32_t surface, int facing) {
        ScreenVertex sv[12];
        for (int k = 0; k < n; ++k) sv[k] = ToScreen(poly[k], vp_, surfaces_[static_cast<size_t>(surface)]);
        for (int k = 1; k + 1 < n; ++k) {
            int64_t area = Area(sv[0], sv[k], sv[k + 1]);
            if (area == 0 || (facing < 0 && area > 0) || (facing > 0 && area < 0)) continue;
            if (area > 0) Queue(sv[0], sv[k], sv[k + 1], area, surface);
            else Queue(sv[0], sv[k + 1], sv[k], -area, surface);
        }
    }

    void Queue(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, int64_t area, int32_t surface) {
        ++stats_.triangles;
        const Surface& s = surfaces_[static_cast<size_t>(surface)];
        queue_.push_back({a, b, c, area, &s, ChooseShading(s, a, b, c)});
        if (queue_.size() >= kQueueLimit) Flush();
    }

    // Small enough that helpers start early, large enough that waking them is cheap.
    static constexpr size_t kQueueLimit = 2048;

    void Light(Vector3 worldNormal, ClipVertex& cv) const {
        Vector3 n = worldNormal.normalized();
        float r = kAmbient.r, g = kAmbient.g, b = kAmbient.b;
        for (const DirLight& l : lights_) {
            float d = Vector3::Dot(n, l.towardLight);
            if (d <= 0.f) continue;
            r += l.color.r * d;
            g += l.color.g * d;
            b += l.color.b * d;
        }
        cv.lr = r;
        cv.lg = g;
        cv.lb = b;
    }

    FrameTarget target_;
    Viewport vp_;
    std::vector<DirLight> lights_;
    Matrix4x4 viewProj_;
    std::vector<ClipVertex> cache_;
    std::vector<int> codes_;
    std::vector<ScreenVertex> screen_;
    // Surfaces of this pass, in a deque so that queued triangles' references stay put.
    std::deque<Surface> surfaces_;
    std::vector<QueuedTriangle> queue_, filling_;
    std::vector<int64_t> fragments_;  // per helper, for the chunk being filled
    int threads_ = 1;
    RenderStats stats_;
};

void Clear(const Camera& cam, const FrameTarget& t, const Viewport& vp) {
    bool color = cam.clearFlags == CameraClearFlags::Skybox || cam.clearFlags == CameraClearFlags::SolidColor;
    bool depth = cam.clearFlags != CameraClearFlags::Nothing;
    if (!color && !depth) return;
    Color32 bg = Color32::FromColor(cam.backgroundColor);
    // A screen-sized fill is plain memory bandwidth, which one thread does not reach alone.
    ForRowsInBands(vp.y0, vp.y1, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            size_t row = static_cast<size_t>(y) * t.width;
            if (color) std::fill(t.color + row + vp.x0, t.color + row + vp.x1, bg);
            if (depth) std::fill(t.depth + row + vp.x0, t.depth + row + vp.x1, 1.f);
        }
    });
}

}  // namespace

RenderStats LastRenderStats() { return gStats; }

void FillFlatTriangle(const FlatTarget& t, Vector2 pa, Vector2 pb, Vector2 pc, Color32 colour) {
    if (!t.color || colour.a == 0) return;
    constexpr float kLimit = 16777216.f;
    for (Vector2 p : {pa, pb, pc})
        if (!(std::fabs(p.x) <= kLimit && std::fabs(p.y) <= kLimit)) return;
    auto fixed = [](Vector2 p) {
        ScreenVertex v;
        v.x = RoundToFixed(p.x * kSub);
        v.y = RoundToFixed(p.y * kSub);
        return v;
    };
    ScreenVertex a = fixed(pa), b = fixed(pb), c = fixed(pc);
    int64_t area = Area(a, b, c);
    if (area == 0) return;
    if (area < 0) std::swap(b, c);  // the edge functions want counter-clockwise corners
    const int64_t x0 = std::max(0, t.x0), y0 = std::max(0, t.y0);
    const int64_t x1 = std::min(t.width, t.x1), y1 = std::min(t.height, t.y1);
    const int64_t j0 = std::max(y0, FloorDiv(std::min({a.y, b.y, c.y}), kSub));
    const int64_t j1 = std::min(y1 - 1, FloorDiv(std::max({a.y, b.y, c.y}), kSub));
    const int64_t i0 = std::max(x0, FloorDiv(std::min({a.x, b.x, c.x}), kSub));
    const int64_t i1 = std::min(x1 - 1, FloorDiv(std::max({a.x, b.x, c.x}), kSub));
    if (j0 > j1 || i0 > i1) return;
    Edge e0, e1, e2;
    e0.Setup(b, c, i0, j0, false);
    e1.Setup(c, a, i0, j0, false);
    e2.Setup(a, b, i0, j0, false);
    const int alpha = colour.a, keep = 255 - alpha;
    const int64_t width = i1 - i0 + 1;
    for (int64_t j = j0; j <= j1; ++j, e0.NextRow(false), e1.NextRow(false), e2.NextRow(false)) {
        int64_t lo = 0, hi = -1;
        ScanRow(e0, e1, e2, width, lo, hi);
        Color32* row = t.color + j * t.width + i0;
        for (int64_t k = lo; k <= hi; ++k) {
            Color32& d = row[k];
            if (alpha == 255) {
                d = colour;
                continue;
            }
            d = {static_cast<uint8_t>((colour.r * alpha + d.r * keep + 127) / 255),
                 static_cast<uint8_t>((colour.g * alpha + d.g * keep + 127) / 255),
                 static_cast<uint8_t>((colour.b * alpha + d.b * keep + 127) / 255), 255};
        }
    }
}

void SetRenderThreads(int threads) { gThreads.store(std::max(threads, 0)); }

void ForRowsInBands(int first, int last, const std::function<void(int, int)>& rows) {
    constexpr int kBand = 16;
    const int n = std::min(RenderThreads(), (last - first) / kBand);
    if (n <= 1) {
        if (last > first) rows(first, last);
        return;
    }
    Workers& workers = Workers::Instance();
    workers.Start(n, [&](int self) {
        for (int y = first + self * kBand; y < last; y += n * kBand) rows(y, std::min(y + kBand, last));
    });
    workers.Wait();
}

namespace {

// One drawing of the camera into the viewport of target, which may be a grid of samples;
// scale is target pixels per output pixel, for lines that keep their width.
void DrawCamera(const Camera& cam, const FrameTarget& target, const Viewport& vp, float scale) {
    Clear(cam, target, vp);

    std::vector<DirLight> lights;
    for (Light* l : FindObjectsOfType<Light>())
        if (l->isActiveAndEnabled() && l->type == LightType::Directional && l->intensity > 0.f)
            lights.push_back({-(l->transform()->forward()), l->color * l->intensity});

    const Vector3 eye = cam.transform()->position();
    std::vector<Draw> draws;
    size_t order = 0;
    for (Renderer* r : FindObjectsOfType<Renderer>()) {
        if (!r->isActiveAndEnabled() || r->shadowCastingMode == ShadowCastingMode::ShadowsOnly) continue;
        if (!(cam.cullingMask & (1 << r->gameObject()->layer()))) continue;
        auto mesh = r->drawnMesh();
        if (!mesh || mesh->vertexCount() == 0) continue;
        const auto& mats = r->sharedMaterials();
        if (mats.empty()) continue;
        float dist = (r->bounds().center - eye).sqrMagnitude();
        int subCount = mesh->subMeshCount();
        // More materials than sub-meshes draw the last sub-mesh again with each of them.
        for (size_t i = 0; i < mats.size(); ++i) {
            int sub = std::min(static_cast<int>(i), subCount - 1);
            int queue = mats[i] ? mats[i]->renderQueue() : 2000;
            draws.push_back({r, mesh, mats[i], sub, queue, dist, order++});
        }
    }
    // Opaque geometry near to far, so hidden pixels fail the depth test before they are
    // shaded; transparent geometry far to near, so it blends over what lies behind.
    std::stable_sort(draws.begin(), draws.end(), [](const Draw& a, const Draw& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.queue >= 2500 ? a.distance > b.distance : a.distance < b.distance;
        return a.order < b.order;
    });
    Pass pass(cam, target, vp, std::move(lights));
    for (const Draw& d : draws) pass.DrawMesh(*d.renderer, *d.mesh, d.submesh, d.material.get());

    std::vector<WorldPicture> pictures;
    for (WorldPictureSource* source : WorldPictureSource::Registered())
        source->CollectPictures(cam, pictures);
    for (const WorldPicture& p : pictures)
        if (cam.cullingMask & (1 << (p.layer & 31))) pass.DrawPicture(p);
    if (RenderState* state = RenderState::Get(); state && state->linesShown) {
        const long long frame = Time::frameCount();
        const double now = Time::timeAsDouble();
        for (const RenderState::Line& l : state->lines)
            if (l.Shown(frame, now)) pass.DrawLine(l.start, l.end, l.colour, scale);
    }
    pass.Flush(true);
    gStats = pass.stats();
}

// Columns and rows of the sample grid of a pixel.
void SampleGrid(int samples, int& across, int& up) {
    across = samples >= 4 ? (samples >= 8 ? 4 : 2) : (samples >= 2 ? 2 : 1);
    up = samples >= 4 ? 2 : 1;
}

}  // namespace

void RenderCameraInto(const Camera& cam, const FrameTarget& target) {
    gStats = {};
    if (!cam.transform() || target.width <= 0 || target.height <= 0 || !target.color || !target.depth) return;
    Rect pr = cam.pixelRect();
    Viewport vp;
    vp.x0 = std::clamp(static_cast<int>(std::lround(pr.x)), 0, target.width);
    vp.y0 = std::clamp(static_cast<int>(std::lround(pr.y)), 0, target.height);
    vp.x1 = std::clamp(static_cast<int>(std::lround(pr.x + pr.width)), 0, target.width);
    vp.y1 = std::clamp(static_cast<int>(std::lround(pr.y + pr.height)), 0, target.height);
    vp.fx = pr.x;
    vp.fy = pr.y;
    vp.fw = pr.width;
    vp.fh = pr.height;
    if (vp.x0 >= vp.x1 || vp.y0 >= vp.y1) return;
    RenderState* state = RenderState::Get();
    const int samples = state && cam.allowMSAA ? state->antiAliasing : 0;
    if (samples < 2) {
        DrawCamera(cam, target, vp, 1);
        return;
    }

    // Several samples a pixel: the viewport drawn on a finer grid that starts as the
    // target's pixels, each pixel then the mean of its samples, nearest depth kept.
    int across = 1, up = 1;
    SampleGrid(samples, across, up);
    const int w = vp.x1 - vp.x0, h = vp.y1 - vp.y0;
    const int sw = w * across, sh = h * up;
    std::vector<Color32> colour(static_cast<size_t>(sw) * sh);
    std::vector<float> depth(colour.size());
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            const size_t from = static_cast<size_t>(vp.y0 + y / up) * target.width + (vp.x0 + x / across);
            colour[static_cast<size_t>(y) * sw + x] = target.color[from];
            depth[static_cast<size_t>(y) * sw + x] = target.depth[from];
        }
    Viewport fine;
    fine.x0 = fine.y0 = 0;
    fine.x1 = sw;
    fine.y1 = sh;
    fine.fx = (pr.x - static_cast<float>(vp.x0)) * static_cast<float>(across);
    fine.fy = (pr.y - static_cast<float>(vp.y0)) * static_cast<float>(up);
    fine.fw = pr.width * static_cast<float>(across);
    fine.fh = pr.height * static_cast<float>(up);
    DrawCamera(cam, {sw, sh, colour.data(), depth.data()}, fine, static_cast<float>(std::max(across, up)));
    const int n = across * up;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0, a = 0;
            float nearest = 1.f;
            for (int j = 0; j < up; ++j)
                for (int i = 0; i < across; ++i) {
                    const size_t at = static_cast<size_t>(y * up + j) * sw + (x * across + i);
                    const Color32 c = colour[at];
                    r += c.r, g += c.g, b += c.b, a += c.a;
                    nearest = std::min(nearest, depth[at]);
                }
            const size_t to = static_cast<size_t>(vp.y0 + y) * target.width + (vp.x0 + x);
            target.color[to] = Color32(static_cast<uint8_t>((r + n / 2) / n), static_cast<uint8_t>((g + n / 2) / n),
                                       static_cast<uint8_t>((b + n / 2) / n), static_cast<uint8_t>((a + n / 2) / n));
            target.depth[to] = nearest;
        }
}

}  // namespace platform::detail
