/*
 * Draws user interfaces in software: screen-space canvases straight into a texture's pixels,
 * world-space ones as textured quads handed to a camera. Both entry points first update the
 * canvases, then walk each root canvas's tree, parents before children, with a pixel clip that
 * enabled masks narrow. Images are painted by taking pixel centres back into the rect, through a
 * general painter or a cheaper one for unturned rects that must give the same picture. Text has
 * its own layout, and the pictures made of world-space labels are cached between calls.
 */
#include "platform/ui/CanvasCapture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>

#include "platform/render/FontFace.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/render/SoftwareRasterizer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLayout.h"

namespace platform {

namespace {

// When set, PaintGraphic sends unturned images through the general painter too. Text takes no
// notice of it.
bool g_everyRectThroughItsMatrix = false;

struct Clip {
    int x0, y0, x1, y1;  // pixel bounds, end exclusive
};

// Smallest box of whole pixels around the rect's corners, cut to within. Starts round down and
// ends round up, so corners from x 10.2 to 20.1 give 10 to 21. A rect wholly outside gives an end
// at or before its start, which callers must treat as empty. The box of a turned rect also holds
// pixels outside the rect, so painters test each pixel again.
Clip ScreenBounds(const RectTransform& rt, Clip within) {
    float minX = Mathf::Infinity, minY = Mathf::Infinity, maxX = -Mathf::Infinity, maxY = -Mathf::Infinity;
    for (Vector3 c : rt.GetWorldCorners()) {
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
        maxX = std::max(maxX, c.x);
        maxY = std::max(maxY, c.y);
    }
    return {std::max(within.x0, static_cast<int>(std::floor(minX))), std::max(within.y0, static_cast<int>(std::floor(minY))),
            std::min(within.x1, static_cast<int>(std::ceil(maxX))), std::min(within.y1, static_cast<int>(std::ceil(maxY)))};
}

// Whether the fill of a filled image covers the point at normalised (u, v) of its rect.
bool InsideFill(const Image& img, float u, float v) {
    if (img.type != Image::Type::Filled) return true;
    float f = img.fillAmount();
    switch (img.fillMethod) {
    // With an amount of 0.25, origin 0 covers u from 0 to 0.25 and any other origin covers 0.75 to
    // 1.
    case Image::FillMethod::Horizontal: return img.fillOrigin == 0 ? u <= f : u >= 1 - f;
    case Image::FillMethod::Vertical: return img.fillOrigin == 0 ? v <= f : v >= 1 - f;
    case Image::FillMethod::Radial360: {
        // Angle from the origin side, in the fill's turning sense, as a fraction of a turn.
        static const float start[] = {-90, 0, 90, 180};  // bottom, right, top, left
        // For origin 2 (top), the middle of the right edge has angle 0, less 90 is -90; clockwise
        // turns that into 90, so the point is covered from a fill amount of 0.25 on.
        float a = std::atan2(v - 0.5f, u - 0.5f) * Mathf::Rad2Deg - start[std::clamp(img.fillOrigin, 0, 3)];
        if (img.fillClockwise) a = -a;
        // fmod keeps the sign of its argument, so a full turn is added and fmod taken again: -90
        // becomes 270.
        a = std::fmod(std::fmod(a, 360.f) + 360.f, 360.f);
        return a <= f * 360.f;
    }
    default: return true;
    }
}

// Source-over in floats: the colour weighted by its clamped alpha, the old pixel by the rest.
// Colours above 1 saturate, and the result is opaque whatever alpha the pixel had. Each channel
// depends only on its own old value and the alpha, which the tables of PrepareAxisAligned rely on.
void Blend(Color32& dst, Color src) {
    float a = Mathf::Clamp01(src.a);
    auto mix = [a](uint8_t d, float s) {
        return static_cast<uint8_t>(Mathf::Clamp(Mathf::Round((s * a + UnitOfByte(d) * (1 - a)) * 255.f), 0.f, 255.f));
    };
    dst = {mix(dst.r, src.r), mix(dst.g, src.g), mix(dst.b, src.b), 255};
}

// Length of one matrix column: how many world units a local unit spans along that axis, whatever
// the rotation.
float AxisLength(const Matrix4x4& m, int column) {
    return std::sqrt(m.m[0][column] * m.m[0][column] + m.m[1][column] * m.m[1][column] + m.m[2][column] * m.m[2][column]);
}

// The sprite and its texture must exist; the caller checks. The sprite's rect is in texels, so x
// 64 and width 32 in a texture 128 wide become 0.5 and 0.25.
Rect ImageUv(const Image& img) {
    const Texture2D& t = *img.sprite->texture();
    Rect s = img.sprite->rect();
    return {s.x / t.width(), s.y / t.height(), s.width / t.width(), s.height / t.height()};
}

// Blends an RGBA8 colour over the screen by its alpha, in integers.
void BlendOver(Color32& d, Color32 c) {
    if (c.a == 0) return;
    // Adding 127 before the division rounds to nearest: 200 at alpha 100 over 50 is 27750 / 255,
    // about 108.8, and gives 109 where plain division would give 108.
    const int a = c.a, keep = 255 - a;
    d = {static_cast<uint8_t>((c.r * a + d.r * keep + 127) / 255), static_cast<uint8_t>((c.g * a + d.g * keep + 127) / 255),
         static_cast<uint8_t>((c.b * a + d.b * keep + 127) / 255), 255};
}

// The layout is made at the rect's own pixel scale, so glyphs are drawn at screen resolution and
// not stretched afterwards. Empty text, a missing default font or a layout without glyphs leaves
// the target untouched.
void PaintText(const Text& text, const RectTransform& rt, Clip clip, Texture2D& target) {
    FontFace* face = text.text.empty() ? nullptr : FontFace::Default();
    if (!face) return;
    const Matrix4x4& m = rt.localToWorldMatrix();
    const Rect r = rt.rect();
    const Color32 color = Color32::FromColor(text.color);
    const float sx = AxisLength(m, 0), sy = AxisLength(m, 1);
    TextLayout layout = LayoutText(*face, text.text, TextStyle::Of(text), r.width, r.height, sx, sy);
    if (layout.glyphs.empty()) return;
    auto& pixels = target.mutablePixels32();
    const PixelTarget screen{target.width(), target.height(), pixels.data()};
    // The zero tests are exact, so even a slight turn takes the slower path below; so does a
    // negative scale, which would mirror the glyphs.
    const bool upright = m.m[1][0] == 0.f && m.m[0][1] == 0.f && m.m[2][0] == 0.f && m.m[2][1] == 0.f &&
                         m.m[0][0] > 0.f && m.m[1][1] > 0.f;
    if (upright) {
        // Upright, as nearly every label is: glyphs go straight onto the screen's pixels.
        Vector3 corner = m.MultiplyPoint3x4({r.x, r.y, 0});
        // The corner is passed in 64ths of a pixel, so 10.5 becomes 672 and fractional positions
        // survive.
        DrawTextLayout(*face, layout, std::llround(corner.x * 64.f), std::llround(corner.y * 64.f), color, screen,
                       {clip.x0, clip.y0, clip.x1, clip.y1});
        return;
    }
    // Turned or mirrored: the text's picture is drawn through the rect's transform.
    TextPicture pic = RenderTextPicture(*face, layout, color);
    if (!pic.texture) return;
    // The picture's offset and size are in scaled pixels; dividing by the axis scale returns them
    // to local units. A picture 100 pixels wide at scale 2 spans 50 units.
    const float lx = r.x + static_cast<float>(pic.x) / sx, ly = r.y + static_cast<float>(pic.y) / sy;
    const float lw = static_cast<float>(pic.texture->width()) / sx, lh = static_cast<float>(pic.texture->height()) / sy;
    float minX = Mathf::Infinity, minY = Mathf::Infinity, maxX = -Mathf::Infinity, maxY = -Mathf::Infinity;
    for (Vector2 c : {Vector2{lx, ly}, Vector2{lx + lw, ly}, Vector2{lx, ly + lh}, Vector2{lx + lw, ly + lh}}) {
        Vector3 w = m.MultiplyPoint3x4({c.x, c.y, 0});
        minX = std::min(minX, w.x), minY = std::min(minY, w.y), maxX = std::max(maxX, w.x), maxY = std::max(maxY, w.y);
    }
    const int x0 = std::max(clip.x0, static_cast<int>(std::floor(minX))), y0 = std::max(clip.y0, static_cast<int>(std::floor(minY)));
    const int x1 = std::min(clip.x1, static_cast<int>(std::ceil(maxX))), y1 = std::min(clip.y1, static_cast<int>(std::ceil(maxY)));
    // Going from each screen pixel back to the picture leaves no holes, which drawing texels
    // forward through a turn could.
    const Matrix4x4 toLocal = rt.worldToLocalMatrix();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Vector3 l = toLocal.MultiplyPoint3x4({x + 0.5f, y + 0.5f, 0});
            float u = (l.x - lx) / lw, v = (l.y - ly) / lh;
            if (u < 0 || u > 1 || v < 0 || v > 1) continue;
            BlendOver(pixels[static_cast<size_t>(y) * static_cast<size_t>(screen.width) + static_cast<size_t>(x)],
                      pic.texture->Sample32(u, v));
        }
}

// The general painter: every pixel taken back through the rect's matrix.
void PaintRowsThroughMatrix(const Graphic& g, const Image* img, const RawImage* raw, const Matrix4x4& toLocal, Rect r,
                            Clip box, Texture2D& target, int rowsFrom, int rowsTo) {
    // Bands never share a row, so threads running this at once write different pixels.
    auto& pixels = target.mutablePixels32();
    const int w = target.width();
    for (int y = rowsFrom; y < rowsTo; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            Vector3 l = toLocal.MultiplyPoint3x4({x + 0.5f, y + 0.5f, 0});
            // The caller has already turned away rects without width or height, so these divisions
            // are by positive sizes.
            float u = (l.x - r.x) / r.width, v = (l.y - r.y) / r.height;
            if (u < 0 || u > 1 || v < 0 || v > 1) continue;
            Color c = g.color;
            if (img) {
                if (!InsideFill(*img, u, v)) continue;
                if (img->sprite && img->sprite->texture()) {
                    const Texture2D& t = *img->sprite->texture();
                    Rect s = img->sprite->rect();
                    // u runs across the sprite's part of the texture: at u 0.5, a sprite at x 64
                    // and 32 wide in a texture 128 wide samples at 80 / 128 = 0.625.
                    c = c * t.GetPixelBilinear((s.x + u * s.width) / t.width(), (s.y + v * s.height) / t.height());
                }
            } else if (raw->texture) {
                // Without an Image there is a RawImage, as PaintGraphic lets nothing else through.
                c = c * raw->texture->GetPixelBilinear(raw->uvRect.x + u * raw->uvRect.width, raw->uvRect.y + v * raw->uvRect.height);
            }
            Blend(pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)], c);
        }
}

// An unturned rect (the matrix back to the rect keeps x and y apart) paints the same pixels
// as the general painter with the arithmetic per column and per row done once: a pixel's
// local x depends on its column alone and its local y on its row alone.
struct AxisAlignedPaint {
    std::vector<float> u, v;  // normalised rect coordinates per column and per row
    // Sampling positions matching u and v entry for entry; left empty when there is no texture.
    std::vector<Texture::BilinearAxis> tu, tv;
    const Texture* texture = nullptr;  // sampled bilinearly through tu, tv
    bool plain = false;                // one colour: blended through the tables below
    // For red, green and blue, the blended byte indexed by the pixel's old byte.
    std::array<std::array<uint8_t, 256>, 3> table{};
};

// The z column must be finite because it is multiplied by the pixel's z of 0, and zero times
// infinity is NaN, which would spoil both coordinates.
bool Unturned(const Matrix4x4& toLocal) {
    return toLocal.m[0][1] == 0.f && toLocal.m[1][0] == 0.f && std::isfinite(toLocal.m[0][2]) &&
           std::isfinite(toLocal.m[1][2]);
}

// Entries count from the box's own corner, so PaintRowsAxisAligned must get the same box. The
// formulas must stay in step with PaintRowsThroughMatrix, or the two painters' pictures differ.
AxisAlignedPaint PrepareAxisAligned(const Graphic& g, const Image* img, const RawImage* raw, const Matrix4x4& toLocal,
                                    Rect r, Clip box) {
    AxisAlignedPaint p;
    // The other coordinate has no effect on an unturned rect, so one fixed pixel centre serves for
    // the whole row or column.
    const float anyY = box.y0 + 0.5f, anyX = box.x0 + 0.5f;
    for (int x = box.x0; x < box.x1; ++x) p.u.push_back((toLocal.MultiplyPoint3x4({x + 0.5f, anyY, 0}).x - r.x) / r.width);
    for (int y = box.y0; y < box.y1; ++y) p.v.push_back((toLocal.MultiplyPoint3x4({anyX, y + 0.5f, 0}).y - r.y) / r.height);
    const Texture* t = nullptr;
    Rect s{0, 0, 1, 1};
    if (img && img->sprite && img->sprite->texture()) {
        t = img->sprite->texture().get();
        s = img->sprite->rect();
    } else if (raw && raw->texture) {
        t = raw->texture.get();
    }
    if (!t) {
        // A single colour has only 256 outcomes a channel, so they are worked out once; black at
        // half alpha maps an old 200 to 100.
        p.plain = true;
        const Color c = g.color;
        const float channel[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k)
            for (int d = 0; d < 256; ++d) {
                Color32 px{static_cast<uint8_t>(d), static_cast<uint8_t>(d), static_cast<uint8_t>(d), 255};
                // Going through Blend itself gives the tables its exact rounding. All three
                // channels are alike here, so reading red is enough.
                Blend(px, {channel[k], channel[k], channel[k], c.a});
                p.table[static_cast<size_t>(k)][static_cast<size_t>(d)] = px.r;
            }
        return p;
    }
    p.texture = t;
    // An Image maps u into its sprite's rect in texels, a RawImage into its uvRect, which is
    // already normalised.
    for (float u : p.u)
        p.tu.push_back(img ? t->BilinearAxisU((s.x + u * s.width) / t->width())
                           : t->BilinearAxisU(raw->uvRect.x + u * raw->uvRect.width));
    for (float v : p.v)
        p.tv.push_back(img ? t->BilinearAxisV((s.y + v * s.height) / t->height())
                           : t->BilinearAxisV(raw->uvRect.y + v * raw->uvRect.height));
    return p;
}

void PaintRowsAxisAligned(const Graphic& g, const Image* img, const AxisAlignedPaint& p, Clip box, Texture2D& target,
                          int rowsFrom, int rowsTo) {
    auto& pixels = target.mutablePixels32();
    const int w = target.width();
    const bool filled = img && img->type == Image::Type::Filled;
    for (int y = rowsFrom; y < rowsTo; ++y) {
        // Tables start at the box, not at the screen's edge or at the band's first row.
        const size_t row = static_cast<size_t>(y - box.y0);
        const float v = p.v[row];
        // Rounding the box outwards can take in a row whose centre lies outside the rect; the
        // whole row is skipped.
        if (v < 0 || v > 1) continue;
        Color32* line = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = box.x0; x < box.x1; ++x) {
            const size_t col = static_cast<size_t>(x - box.x0);
            const float u = p.u[col];
            if (u < 0 || u > 1) continue;
            // A radial fill needs u and v together, so this test cannot be moved into the
            // per-column or per-row tables.
            if (filled && !InsideFill(*img, u, v)) continue;
            Color32& d = line[x];
            if (p.plain) {
                d = {p.table[0][d.r], p.table[1][d.g], p.table[2][d.b], 255};
                continue;
            }
            const Color c = g.color * p.texture->SampleBilinear(p.tu[col], p.tv[row]);
            // Nothing of a clear finite colour shows: the blend gives the pixel back.
            if (c.a <= 0.f && std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b)) {
                // Blend would also make the pixel opaque, so the shortcut has to do it for the
                // painters to agree. Non-finite colours go on to Blend, since zero times infinity
                // is not zero.
                d.a = 255;
                continue;
            }
            Blend(d, c);
        }
    }
}

// Text is handed on whole; of the other graphics only Image and RawImage paint anything. Empty
// rects are dropped before the inverse matrix is taken or a size divided by.
void PaintGraphic(const Graphic& g, const RectTransform& rt, Clip clip, Texture2D& target) {
    if (auto* text = dynamic_cast<const Text*>(&g)) return PaintText(*text, rt, clip, target);
    auto* img = dynamic_cast<const Image*>(&g);
    auto* raw = dynamic_cast<const RawImage*>(&g);
    if (!img && !raw) return;
    Clip box = ScreenBounds(rt, clip);
    Rect r = rt.rect();
    if (r.width <= 0 || r.height <= 0) return;
    if (box.x1 <= box.x0 || box.y1 <= box.y0) return;
    Matrix4x4 toLocal = rt.worldToLocalMatrix();
    const Texture* sampled = img && img->sprite && img->sprite->texture() ? img->sprite->texture().get()
                             : raw && raw->texture                        ? raw->texture.get()
                                                                          : nullptr;
    // Point filtering and empty textures keep the general sampler.
    const bool straight = !g_everyRectThroughItsMatrix && Unturned(toLocal) && (!sampled || (sampled->filterMode != FilterMode::Point &&
                                                             !sampled->pixels32().empty()));
    // Filled before any band starts and only read afterwards, so the render threads share it
    // without a lock.
    AxisAlignedPaint prepared;
    if (straight) prepared = PrepareAxisAligned(g, img, raw, toLocal, r, box);
    // Each pixel is its own: a large graphic's rows go to the render threads in bands, the
    // same picture; a small one's are fewer than waking the threads costs.
    auto paintRows = [&](int rowsFrom, int rowsTo) {
        if (straight)
            PaintRowsAxisAligned(g, img, prepared, box, target, rowsFrom, rowsTo);
        else
            PaintRowsThroughMatrix(g, img, raw, toLocal, r, box, target, rowsFrom, rowsTo);
    };
    // The limit is 65536 pixels: a 300x200 box (60000) stays on this thread, a 300x300 one (90000)
    // is split. The count is 64-bit so that a large box cannot overflow it.
    if (static_cast<int64_t>(box.x1 - box.x0) * (box.y1 - box.y0) >= 256 * 256)
        platform::detail::ForRowsInBands(box.y0, box.y1, paintRows);
    else
        paintRows(box.y0, box.y1);
}

// A mesh under a canvas, drawn flat through its transform: each sub-mesh in the colour
// of its renderer's material (white without one), both windings, as the UI draws.
void PaintMesh(const MeshFilter& filter, Clip clip, Texture2D& target) {
    const std::shared_ptr<Mesh>& mesh = filter.sharedMesh();
    if (!mesh || mesh->vertexCount() == 0 || mesh->subMeshCount() == 0) return;
    auto* renderer = filter.gameObject()->GetComponent<Renderer>();
    // A disabled renderer hides the mesh, while a missing one still lets it draw in white.
    if (renderer && !renderer->enabled()) return;
    struct Part {
        int submesh;
        Color colour;
    };
    std::vector<Part> parts;
    if (renderer && !renderer->sharedMaterials().empty()) {
        // More materials than sub-meshes draw the last sub-mesh again, as in the 3D view.
        const auto& mats = renderer->sharedMaterials();
        for (size_t i = 0; i < mats.size(); ++i) {
            const Material* m = mats[i].get();
            // With three materials on two sub-meshes, the third draws sub-mesh 1 again. With fewer
            // materials than sub-meshes, the sub-meshes left over are not drawn.
            parts.push_back({std::min(static_cast<int>(i), mesh->subMeshCount() - 1),
                             m && m->HasProperty("_Color") ? m->color() : Color::white()});
        }
    } else {
        for (int i = 0; i < mesh->subMeshCount(); ++i) parts.push_back({i, Color::white()});
    }
    const Matrix4x4& m = filter.transform()->localToWorldMatrix();
    std::vector<Vector2> screen;
    screen.reserve(mesh->vertices().size());
    for (const Vector3& v : mesh->vertices()) {
        Vector3 w = m.MultiplyPoint3x4(v);
        // On a screen-space canvas world x and y are already pixels. Depth is dropped, so
        // triangles are drawn in list order.
        screen.push_back({w.x, w.y});
    }
    detail::FlatTarget flat{target.width(), target.height(), target.mutablePixels32().data(), clip.x0, clip.y0, clip.x1,
                            clip.y1};
    const int count = static_cast<int>(screen.size());
    for (const Part& part : parts) {
        const Color32 colour = Color32::FromColor(part.colour);
        const auto& tris = mesh->GetTriangles(part.submesh);
        // An incomplete last triple is left out: 7 indices draw two triangles.
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            const int a = tris[t], b = tris[t + 1], c = tris[t + 2];
            // A triangle with an index outside the vertex list is skipped, since it would read
            // past the end of screen.
            if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
            detail::FillFlatTriangle(flat, screen[static_cast<size_t>(a)], screen[static_cast<size_t>(b)],
                                     screen[static_cast<size_t>(c)], colour);
        }
    }
}

// Calls visit(graphic, rect, clip) for every graphic shown under the canvas and
// visitMesh(filter, clip) for every mesh holder, in drawing order; masks narrow the clip
// of what lies below them.
template <class Visit, class VisitMesh>
void WalkCanvas(const Canvas& canvas, Clip screen, const Visit& visit, const VisitMesh& visitMesh) {
    // Held in a std::function so that it can call itself. The clip is passed by value, so what a
    // mask narrows never reaches its siblings.
    std::function<void(const GameObject*, Clip)> walk = [&](const GameObject* g, Clip clip) {
        if (!g->activeInHierarchy()) return;
        // A disabled nested canvas hides its whole subtree, as IsShownOnCanvas also has it.
        if (auto* c = g->GetComponent<Canvas>(); c && !c->enabled()) return;
        auto* filter = g->GetComponent<MeshFilter>();
        const RectTransform* rt = GetRectTransform(g);
        if (!rt) {
            // A plain transform may hold a mesh; what lies below it is no UI.
            if (filter) visitMesh(*filter, clip);
            return;
        }
        auto* gr = g->GetComponent<Graphic>();
        auto* mask = g->GetComponent<Mask>();
        bool masking = mask && mask->enabled();
        // A mask with showMaskGraphic off hides its own graphic but still clips its children; a
        // disabled mask does neither.
        if (gr && gr->isActiveAndEnabled() && (!masking || mask->showMaskGraphic)) visit(*gr, *rt, clip);
        if (filter) visitMesh(*filter, clip);
        // Narrowed only after the mask's own graphic is visited, so that one is cut by the masks
        // above alone. A turned mask clips to its upright bounding box.
        if (masking) clip = ScreenBounds(*rt, clip);
        for (auto& ch : g->children()) walk(ch.get(), clip);
    };
    walk(canvas.gameObject(), screen);
}

// Pixels per world unit at a point in front of the camera; 0 behind it.
float PixelsPerWorldUnit(const Camera& cam, Vector3 world) {
    float height = cam.pixelRect().height;
    // orthographicSize is half the visible height: 600 pixels at size 5 give 300 / 5 = 60 pixels a
    // unit.
    if (cam.orthographic) return cam.orthographicSize > 0 ? height * 0.5f / cam.orthographicSize : 0.f;
    float depth = cam.worldToCameraMatrix().MultiplyPoint3x4(world).z;
    // Depth grows away from the camera, so this also drops points between the camera and its near
    // plane.
    if (depth < cam.nearClipPlane) return 0.f;
    float t = std::tan(cam.fieldOfView * Mathf::Deg2Rad * 0.5f);
    // Half the view's height at this depth is depth * t: with a 90 degree field of view, 600
    // pixels and depth 10, that is 300 / 10 = 30 pixels a unit.
    return t > 0 ? height * 0.5f / (depth * t) : 0.f;
}

// A label standing in the room is drawn into its picture again only when what it shows
// changes: the picture is a pure function of these inputs, and the cameras only read it.
struct TextPictureKey {
    const FontFace* face;
    std::string text;
    TextStyle style;
    float width, height, sx, sy;
    Color32 color;
    // Style fields are compared one by one, so a field added to TextStyle that changes the picture
    // must be added here, or old pictures would be returned.
    bool operator==(const TextPictureKey& o) const {
        return face == o.face && text == o.text && style.fontSize == o.style.fontSize &&
               style.alignment == o.style.alignment && style.horizontalOverflow == o.style.horizontalOverflow &&
               style.verticalOverflow == o.style.verticalOverflow && width == o.width && height == o.height &&
               sx == o.sx && sy == o.sy && color == o.color;
    }
};

// Returns the label's kept picture for these inputs or makes and keeps a new one. Results without
// a texture and those marked too large are kept as well, so they are not laid out again. The cache
// is shared between calls without a lock, so calls must come one at a time.
TextPicture CachedTextPicture(const Text& text, FontFace& face, Rect r, float sx, float sy, Color32 color) {
    struct Entry {
        TextPictureKey key;
        TextPicture picture;
    };
    // A few per label: each camera draws it at its own scale.
    static std::unordered_map<const Text*, std::vector<Entry>> cache;
    TextPictureKey key{&face, text.text, TextStyle::Of(text), r.width, r.height, sx, sy, color};
    // The address only finds the list; an entry must match in its full key, so a later label at
    // the same address cannot get a wrong picture.
    std::vector<Entry>& kept = cache[&text];
    for (const Entry& e : kept)
        if (e.key == key) return e.picture;
    TextLayout layout = LayoutText(face, text.text, key.style, r.width, r.height, sx, sy);
    TextPicture pic = RenderTextPicture(face, layout, color);
    // At most four are kept, and the one added first goes first, however recently it was used.
    if (kept.size() >= 4) kept.erase(kept.begin());
    kept.push_back({std::move(key), pic});
    // Clearing destroys the list kept refers to, so kept must not be used after this; the return
    // takes the local copy.
    if (cache.size() >= 4096) cache.clear();  // labels gone long ago
    return pic;
}

void CollectText(const Text& text, const RectTransform& rt, const Camera& cam, std::vector<WorldPicture>& out) {
    FontFace* face = text.text.empty() ? nullptr : FontFace::Default();
    if (!face || text.fontSize <= 0) return;
    const Matrix4x4& m = rt.localToWorldMatrix();
    const Rect r = rt.rect();
    const float ax = AxisLength(m, 0), ay = AxisLength(m, 1);
    // One scale serves the whole label, measured at the centre of its rect, even where perspective
    // makes one end nearer.
    float ppu = PixelsPerWorldUnit(cam, m.MultiplyPoint3x4({r.center().x, r.center().y, 0}));
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // values.
    if (!(ppu > 0.f) || !(ax > 0.f) || !(ay > 0.f)) return;
    // Drawn at about one texel a screen pixel, no larger than a 512-pixel letter.
    float scale = std::min(ppu, 512.f / (static_cast<float>(text.fontSize) * std::max(ax, ay)));
    const Color32 color = Color32::FromColor(text.color);
    // At font size 32 and axis scale 1 the cap is 512 / 32 = 16, so 60 pixels a unit start at 16.
    // Each picture that is too large halves the scale, 16, 8, 4 and so on; after eight tries the
    // label is left out.
    for (int attempt = 0; attempt < 8; ++attempt, scale *= 0.5f) {
        const float sx = scale * ax, sy = scale * ay;
        TextPicture pic = CachedTextPicture(text, *face, r, sx, sy, color);
        if (pic.tooLarge) continue;
        if (!pic.texture) return;
        // Dividing by the scale used for this try keeps the label's size in the room the same at
        // any resolution: 200 texels at scale 50 span 4 local units.
        const float x0 = r.x + static_cast<float>(pic.x) / sx, y0 = r.y + static_cast<float>(pic.y) / sy;
        const float x1 = x0 + static_cast<float>(pic.texture->width()) / sx;
        const float y1 = y0 + static_cast<float>(pic.texture->height()) / sy;
        WorldPicture p;
        // In the rect's own axes the corners run lower left, upper left, upper right, lower right.
        p.corners = {m.MultiplyPoint3x4({x0, y0, 0}), m.MultiplyPoint3x4({x0, y1, 0}), m.MultiplyPoint3x4({x1, y1, 0}),
                     m.MultiplyPoint3x4({x1, y0, 0})};
        // pic is this call's own copy, so moving from it leaves the cached entry intact. The text
        // colour is already in the picture, so the tint is not set.
        p.texture = std::move(pic.texture);
        p.layer = text.gameObject()->layer();
        out.push_back(std::move(p));
        return;
    }
}

}  // namespace

// Holds for all later painting in the process until it is switched back.
void detail::PaintEveryRectThroughItsMatrix(bool on) { g_everyRectThroughItsMatrix = on; }

// The target is not cleared first, so canvases blend over what it already holds.
void CanvasCapture::Paint(Texture2D& target) {
    // Rects and matrices are read during the walk, so scalers and layouts must have been applied
    // before it.
    system_.UpdateCanvases();
    Clip screen{0, 0, target.width(), target.height()};
    for (Canvas* canvas : system_.RootCanvasesInDrawOrder()) {
        // The mode is asked of root canvases only; a nested canvas is painted in its place within
        // its root's tree.
        if (canvas->renderMode != RenderMode::ScreenSpaceOverlay) continue;
        WalkCanvas(
            *canvas, screen,
            [&](const Graphic& g, const RectTransform& rt, Clip clip) { PaintGraphic(g, rt, clip, target); },
            [&](const MeshFilter& filter, Clip clip) { PaintMesh(filter, clip, target); });
    }
}

// Appends to out without clearing it, in the order the pictures are to be blended.
void CanvasCapture::CollectPictures(const Camera& camera, std::vector<WorldPicture>& out) {
    if (!camera.transform()) return;
    system_.UpdateCanvases();
    const Vector3 eye = camera.transform()->position();
    struct Entry {
        Canvas* canvas;
        // Squared, which orders canvases just as well without a square root.
        float distance;
    };
    std::vector<Entry> canvases;
    for (Canvas* canvas : system_.RootCanvasesInDrawOrder())
        if (canvas->renderMode == RenderMode::WorldSpace)
            canvases.push_back({canvas, (canvas->transform()->position() - eye).sqrMagnitude()});
    // Sorting order first, then the farther canvas first, so nearer ones blend over it.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
        // Canvases equal in order and distance keep the event system's drawing order, because the
        // sort is stable.
        return a.distance > b.distance;
    });
    // The walk needs a starting clip, but both visitors below ignore it, so pictures go out whole.
    const Clip anywhere{std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                        std::numeric_limits<int>::max()};
    for (const Entry& e : canvases)
        WalkCanvas(*e.canvas, anywhere, [&](const Graphic& g, const RectTransform& rt, Clip) {
            if (auto* text = dynamic_cast<const Text*>(&g)) return CollectText(*text, rt, camera, out);
            WorldPicture p;
            auto corners = rt.GetWorldCorners();
            p.corners = {corners[0], corners[1], corners[2], corners[3]};
            p.tint = g.color;
            p.layer = g.gameObject()->layer();
            if (auto* img = dynamic_cast<const Image*>(&g)) {
                // An Image without a sprite or texture still gives a picture, a quad with its tint
                // alone.
                if (img->sprite && img->sprite->texture()) {
                    p.texture = img->sprite->texture();
                    p.uv = ImageUv(*img);
                }
            } else if (auto* raw = dynamic_cast<const RawImage*>(&g)) {
                p.texture = raw->texture;
                p.uv = raw->uvRect;
            } else {
                // A graphic of any other kind adds nothing; the half-filled picture is dropped.
                return;
            }
            out.push_back(std::move(p));
        },
        // The cameras draw a world-space canvas's meshes through their renderers.
        [](const MeshFilter&, Clip) {});
}

}  // namespace platform
