#include "platform/render/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"

namespace platform::detail {

namespace {

constexpr Color kAmbient{0.212f, 0.227f, 0.259f, 1.f};
constexpr Color kMissingMaterial{1.f, 0.f, 1.f, 1.f};
constexpr int kSubBits = 4;  // vertices snap to 1/16 pixel, so shared edges meet exactly
constexpr int kSub = 1 << kSubBits;

struct ClipVertex {
    Vector4 pos;  // clip space
    float u = 0, v = 0;
    float lr = 1, lg = 1, lb = 1;  // light reaching the vertex
};

struct ScreenVertex {
    int64_t x = 0, y = 0;  // fixed point
    float z = 0;           // 0..1
    float iw = 1;          // 1 / w
    float uw = 0, vw = 0, rw = 0, gw = 0, bw = 0;  // attributes over w
};

struct Surface {
    Color tint = Color::white();
    const Texture* texture = nullptr;
    Vector2 scale{1, 1}, offset{0, 0};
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

ScreenVertex ToScreen(const ClipVertex& c, const Viewport& vp) {
    ScreenVertex s;
    float iw = 1.f / c.pos.w;
    float nx = c.pos.x * iw, ny = c.pos.y * iw, nz = c.pos.z * iw;
    float sx = vp.fx + (nx + 1.f) * 0.5f * vp.fw;
    float sy = vp.fy + (ny + 1.f) * 0.5f * vp.fh;
    s.x = static_cast<int64_t>(std::lround(sx * kSub));
    s.y = static_cast<int64_t>(std::lround(sy * kSub));
    s.z = Mathf::Clamp01((nz + 1.f) * 0.5f);
    s.iw = iw;
    s.uw = c.u * iw;
    s.vw = c.v * iw;
    s.rw = c.lr * iw;
    s.gw = c.lg * iw;
    s.bw = c.lb * iw;
    return s;
}

int64_t Area(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

uint8_t ToByte(float v) {
    v = v * 255.f + 0.5f;
    return static_cast<uint8_t>(v <= 0.f ? 0.f : (v >= 255.f ? 255.f : v));
}

// Fills a counter-clockwise (positive area) triangle with the top-left rule.
void FillTriangle(const FrameTarget& t, const Viewport& vp, const ScreenVertex& a, const ScreenVertex& b,
                  const ScreenVertex& c, int64_t area, const Surface& s) {
    int64_t minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    int64_t minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    int64_t i0 = std::max<int64_t>(vp.x0, FloorDiv(minX, kSub)), i1 = std::min<int64_t>(vp.x1 - 1, FloorDiv(maxX, kSub));
    int64_t j0 = std::max<int64_t>(vp.y0, FloorDiv(minY, kSub)), j1 = std::min<int64_t>(vp.y1 - 1, FloorDiv(maxY, kSub));
    if (i0 > i1 || j0 > j1) return;

    struct Edge {
        int64_t stepX, stepY, row;
        int64_t bias;
    };
    auto setup = [&](const ScreenVertex& p, const ScreenVertex& q) {
        Edge e;
        int64_t A = -(q.y - p.y), B = q.x - p.x;
        int64_t px = i0 * kSub + kSub / 2, py = j0 * kSub + kSub / 2;
        e.row = B * (py - p.y) + A * (px - p.x);
        e.stepX = A * kSub;
        e.stepY = B * kSub;
        bool topLeft = (q.y < p.y) || (q.y == p.y && q.x < p.x);
        e.bias = topLeft ? 0 : -1;
        return e;
    };
    Edge e0 = setup(b, c), e1 = setup(c, a), e2 = setup(a, b);
    const float invArea = 1.f / static_cast<float>(area);
    const Color tint = s.tint;
    const bool textured = s.texture && s.texture->width() > 0 && s.texture->height() > 0;

    for (int64_t j = j0; j <= j1; ++j) {
        int64_t w0 = e0.row, w1 = e1.row, w2 = e2.row;
        size_t idx = static_cast<size_t>(j) * t.width + static_cast<size_t>(i0);
        for (int64_t i = i0; i <= i1; ++i, ++idx, w0 += e0.stepX, w1 += e1.stepX, w2 += e2.stepX) {
            if (w0 + e0.bias < 0 || w1 + e1.bias < 0 || w2 + e2.bias < 0) continue;
            float l0 = static_cast<float>(w0) * invArea, l1 = static_cast<float>(w1) * invArea;
            float l2 = 1.f - l0 - l1;
            float z = l0 * a.z + l1 * b.z + l2 * c.z;
            if (!(z < t.depth[idx])) continue;
            float iw = l0 * a.iw + l1 * b.iw + l2 * c.iw;
            float rcp = 1.f / iw;
            float lr = (l0 * a.rw + l1 * b.rw + l2 * c.rw) * rcp;
            float lg = (l0 * a.gw + l1 * b.gw + l2 * c.gw) * rcp;
            float lb = (l0 * a.bw + l1 * b.bw + l2 * c.bw) * rcp;
            float r = tint.r, g = tint.g, bl = tint.b, al = tint.a;
            if (textured) {
                float u = (l0 * a.uw + l1 * b.uw + l2 * c.uw) * rcp;
                float v = (l0 * a.vw + l1 * b.vw + l2 * c.vw) * rcp;
                Color32 tx = s.texture->Sample32(u * s.scale.x + s.offset.x, v * s.scale.y + s.offset.y);
                constexpr float k = 1.f / 255.f;
                r *= tx.r * k;
                g *= tx.g * k;
                bl *= tx.b * k;
                al *= tx.a * k;
            }
            if (s.alphaTest && al < s.cutoff) continue;
            r *= lr;
            g *= lg;
            bl *= lb;
            Color32& dst = t.color[idx];
            if (s.blend) {
                constexpr float k = 1.f / 255.f;
                float ia = 1.f - Mathf::Clamp01(al);
                float a01 = Mathf::Clamp01(al);
                dst = Color32(ToByte(r * a01 + dst.r * k * ia), ToByte(g * a01 + dst.g * k * ia),
                              ToByte(bl * a01 + dst.b * k * ia), ToByte(a01 + dst.a * k * ia));
            } else {
                dst = Color32(ToByte(r), ToByte(g), ToByte(bl), 255);
                t.depth[idx] = z;
            }
        }
        e0.row += e0.stepY;
        e1.row += e1.stepY;
        e2.row += e2.stepY;
    }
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
    if (texProp) {
        s.texture = m->GetTexture(texProp).get();
        s.scale = m->GetTextureScale(texProp);
        s.offset = m->GetTextureOffset(texProp);
    }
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
        Surface s = MakeSurface(material);

        const auto& verts = mesh.vertices();
        const auto& normals = mesh.normals();
        const auto& uvs = mesh.uv();
        const bool smooth = normals.size() == verts.size();
        cache_.resize(verts.size());
        codes_.resize(verts.size());
        for (size_t i = 0; i < verts.size(); ++i) {
            ClipVertex& cv = cache_[i];
            cv.pos = mvp * Vector4(verts[i], 1.f);
            if (i < uvs.size()) {
                cv.u = uvs[i].x;
                cv.v = uvs[i].y;
            } else {
                cv.u = cv.v = 0.f;
            }
            if (lit && smooth) Light(normalMatrix.MultiplyVector(normals[i]), cv);
            else cv.lr = cv.lg = cv.lb = 1.f;
            codes_[i] = OutCode(cv.pos);
        }

        const auto& tris = mesh.GetTriangles(submesh);
        const int count = static_cast<int>(verts.size());
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            int ia = tris[t], ib = tris[t + 1], ic = tris[t + 2];
            if (ia >= count || ib >= count || ic >= count) continue;
            int ca = codes_[ia], cb = codes_[ib], cc = codes_[ic];
            if (ca & cb & cc) continue;  // wholly outside one plane
            ClipVertex poly[12] = {cache_[ia], cache_[ib], cache_[ic]};
            if (lit && !smooth) {
                Vector3 wa = model.MultiplyPoint3x4(verts[ia]), wb = model.MultiplyPoint3x4(verts[ib]),
                        wc = model.MultiplyPoint3x4(verts[ic]);
                Vector3 n = Vector3::Cross(wb - wa, wc - wa);
                if (mirrored) n = -n;
                for (int k = 0; k < 3; ++k) Light(n, poly[k]);
            }
            int n = 3;
            if (ca | cb | cc) n = ClipPolygon(poly, 3, ca | cb | cc);
            if (n < 3) continue;
            ScreenVertex sv[12];
            for (int k = 0; k < n; ++k) sv[k] = ToScreen(poly[k], vp_);
            for (int k = 1; k + 1 < n; ++k) {
                int64_t area = Area(sv[0], sv[k], sv[k + 1]);
                // Front faces wind clockwise on screen (negative area with y up); a
                // mirrored object turns its winding over.
                bool front = mirrored ? area > 0 : area < 0;
                if (!front || area == 0) continue;
                if (area > 0) FillTriangle(target_, vp_, sv[0], sv[k], sv[k + 1], area, s);
                else FillTriangle(target_, vp_, sv[0], sv[k + 1], sv[k], -area, s);
            }
        }
    }

private:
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
};

void Clear(const Camera& cam, const FrameTarget& t, const Viewport& vp) {
    bool color = cam.clearFlags == CameraClearFlags::Skybox || cam.clearFlags == CameraClearFlags::SolidColor;
    bool depth = cam.clearFlags != CameraClearFlags::Nothing;
    Color32 bg = Color32::FromColor(cam.backgroundColor);
    for (int y = vp.y0; y < vp.y1; ++y) {
        size_t row = static_cast<size_t>(y) * t.width;
        if (color) std::fill(t.color + row + vp.x0, t.color + row + vp.x1, bg);
        if (depth) std::fill(t.depth + row + vp.x0, t.depth + row + vp.x1, 1.f);
    }
}

}  // namespace

void RenderCameraInto(const Camera& cam, const FrameTarget& target) {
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
}

}  // namespace platform::detail
