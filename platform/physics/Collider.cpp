/*
 * Keeps colliders registered with the current physics world and works out the world boxes and ray
 * hits that its queries ask for. Waking registers a collider; from then on shape and pose changes
 * only queue it there, and the world measures it again before its next query. Destruction, or
 * deletion without it, takes it out. Boxes are tested as oriented boxes in world space, while
 * meshes bring the ray into local space and try their triangles one by one.
 */
#include "platform/physics/Collider.h"

#include <atomic>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshFilter.h"

namespace platform {

namespace {
// Starts at 1 and never hands out a number twice, copies of colliders included, so the number can
// break ties and key contact pairs.
uint64_t NextOrder() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

Bounds Empty(const Component& c) {
    Transform* t = c.transform();
    return Bounds(t ? t->position() : Vector3::zero(), Vector3::zero());
}

// Taking absolute matrix entries adds up the reach of each local axis whatever its sign. A quarter
// turn about z maps extents (1, 3, 0) to (3, 1, 0); without fabs the -1 in the first row would
// give -3.
Bounds TransformedBox(const Matrix4x4& m, const Bounds& local) {
    Bounds b;
    b.center = m.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    for (int i = 0; i < 3; ++i)
        b.extents[i] = std::fabs(m.m[i][0]) * e.x + std::fabs(m.m[i][1]) * e.y + std::fabs(m.m[i][2]) * e.z;
    return b;
}

std::shared_ptr<Mesh> FilterMesh(const Component& c) {
    auto* f = c.gameObject() ? c.gameObject()->GetComponent<MeshFilter>() : nullptr;
    return f ? f->sharedMesh() : nullptr;
}
}  // namespace

// ---- Collider ----

Collider::Collider() : order_(NextOrder()) { TrackPose(); }

Collider::~Collider() {
    if (world_) world_->RemoveCollider(this);  // deleted without being destroyed
}

// A copy is a new collider: it joins the world when it wakes.
Collider::Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), order_(NextOrder()) {}

bool Collider::IsLive() const {
    GameObject* g = gameObject();
    return enabled() && g && g->activeInHierarchy() && !g->IsDetached();
}

Bounds Collider::bounds() const {
    Bounds b;
    if (!IsLive() || !WorldAabb(b)) return Empty(*this);
    return b;
}

Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* g = gameObject(); g; g = g->parent())
        if (auto* rb = g->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

// Asks the shape directly, so neither the physics world nor a layer mask plays a part. The negated
// comparison also turns away a NaN distance.
bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Ray r(ray.origin, ray.direction);
    if (!IsLive() || r.direction.sqrMagnitude() == 0.f || !(maxDistance >= 0.f)) return false;
    return RayTest(r, maxDistance, hit);
}

void Collider::Awake() {
    if (auto* w = PhysicsWorld::Current()) w->AddCollider(this);
}

void Collider::OnDestroy() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::ShapeChanged() {
    if (world_) world_->ColliderMoved(this);
}

void Collider::OnWorldPoseChanged() {
    if (world_) world_->ColliderMoved(this);
}

// ---- BoxCollider ----

void BoxCollider::Awake() {
    // The fit writes the fields directly; no ShapeChanged is needed because the base Awake below
    // queues the collider for measuring.
    if (fitPending_) {
        if (auto mesh = FilterMesh(*this)) {
            size_ = mesh->bounds().size();
            center_ = mesh->bounds().center;
            ++shapeVersion_;
        }
        // Cleared even when no mesh was found: the fit is tried once, and a mesh that arrives
        // later leaves the size alone.
        fitPending_ = false;
    }
    Collider::Awake();
}

OrientedBox BoxCollider::WorldBox() const {
    Transform* t = transform();
    OrientedBox b;
    Quaternion q = t->rotation();
    Vector3 s = t->lossyScale();
    b.center = t->TransformPoint(center_);
    b.axis[0] = q * Vector3::right();
    b.axis[1] = q * Vector3::up();
    b.axis[2] = q * Vector3::forward();
    // fabs keeps the half extents positive under mirroring: size 2 with scale -3 gives 3.
    b.half = {std::fabs(s.x * size_.x) * 0.5f, std::fabs(s.y * size_.y) * 0.5f, std::fabs(s.z * size_.z) * 0.5f};
    return b;
}

bool BoxCollider::WorldAabb(Bounds& out) const {
    if (!transform()) return false;
    OrientedBox b = WorldBox();
    out.center = b.center;
    for (int j = 0; j < 3; ++j)
        out.extents[j] = std::fabs(b.axis[0][j]) * b.half.x + std::fabs(b.axis[1][j]) * b.half.y +
                         std::fabs(b.axis[2][j]) * b.half.z;
    return true;
}

bool BoxCollider::RayTest(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    return RayTestBox(WorldBox(), ray, maxDistance, hit);
}

// Narrows the ray's interval [tmin, tmax] slab by slab. For a box at (5, 0, 0) with half size 1
// and a ray from the origin along +x, e = 5 and f = 1 give t1 = 4 and t2 = 6, so the hit is at
// distance 4 with normal -x.
bool BoxCollider::RayTestBox(const OrientedBox& b, const Ray& ray, float maxDistance, RaycastHit& hit) const {
    float tmin = -Mathf::Infinity, tmax = Mathf::Infinity;
    int entryAxis = -1;
    float entrySign = 0.f;
    const Vector3 toCenter = b.center - ray.origin;
    for (int i = 0; i < 3; ++i) {
        float e = Vector3::Dot(b.axis[i], toCenter);
        float f = Vector3::Dot(b.axis[i], ray.direction);
        float h = b.half[i];
        if (std::fabs(f) > 1e-9f) {
            float t1 = (e - h) / f, t2 = (e + h) / f;
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > tmin) {
                tmin = t1;
                entryAxis = i;
                entrySign = f > 0.f ? -1.f : 1.f;
            }
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return false;
        } else if (-e - h > 0.f || -e + h < 0.f) {
            return false;  // parallel to this slab and outside it
        }
    }
    // Starting inside (or leaving behind the origin) is no hit.
    if (entryAxis < 0 || tmin < 0.f || tmin > maxDistance) return false;
    hit.distance = tmin;
    hit.point = ray.GetPoint(tmin);
    hit.normal = b.axis[entryAxis] * entrySign;
    hit.collider = const_cast<BoxCollider*>(this);
    hit.transform = transform();
    hit.triangleIndex = -1;
    return true;
}

// ---- MeshCollider ----

void MeshCollider::Awake() {
    if (fitPending_) {
        if (auto mesh = FilterMesh(*this)) {
            mesh_ = std::move(mesh);
            ++shapeVersion_;
        }
        fitPending_ = false;
    }
    Collider::Awake();
}

// The multiplier keeps the two counters apart. With a plain sum, replacing a mesh of version 5 by
// one of version 4 would go from 1 + 5 to 2 + 4 and look unchanged.
uint64_t MeshCollider::ShapeVersion() const {
    // A mesh edited in place must refresh the world's boxes too.
    return shapeVersion_ * 0x9E3779B97F4A7C15ull + (mesh_ ? mesh_->version() : 0);
}

bool MeshCollider::WorldAabb(Bounds& out) const {
    if (!mesh_ || mesh_->vertexCount() == 0 || !transform()) return false;
    out = TransformedBox(transform()->localToWorldMatrix(), mesh_->bounds());
    return true;
}

bool MeshCollider::RayTest(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    if (!mesh_ || !transform()) return false;
    const Matrix4x4& m = transform()->localToWorldMatrix();
    Matrix4x4 inv = m.inverse();
    // The local direction is not normalised, so the ray parameter stays a world distance.
    Vector3 o = inv.MultiplyPoint3x4(ray.origin), d = inv.MultiplyVector(ray.direction);
    const auto& v = mesh_->vertices();
    const int count = mesh_->vertexCount();
    float best = maxDistance;
    int bestTri = -1;
    Vector3 bestNormal;
    int triBase = 0;
    for (int sm = 0; sm < mesh_->subMeshCount(); ++sm) {
        const auto& tris = mesh_->GetTriangles(sm);
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            int ia = tris[t], ib = tris[t + 1], ic = tris[t + 2];
            if (ia >= count || ib >= count || ic >= count) continue;
            Vector3 a = v[ia], e1 = v[ib] - a, e2 = v[ic] - a;
            Vector3 n = Vector3::Cross(e1, e2);
            if (!(Vector3::Dot(d, n) < 0.f)) continue;  // back face, parallel or degenerate
            Vector3 p = Vector3::Cross(d, e2);
            float det = Vector3::Dot(e1, p);
            if (det == 0.f) continue;
            float invDet = 1.f / det;
            Vector3 s = o - a;
            float u = Vector3::Dot(s, p) * invDet;
            if (u < 0.f || u > 1.f) continue;
            Vector3 q = Vector3::Cross(s, e1);
            float w = Vector3::Dot(d, q) * invDet;
            if (w < 0.f || u + w > 1.f) continue;
            float dist = Vector3::Dot(e2, q) * invDet;
            if (dist < 0.f || dist > best) continue;
            // Of triangles at the same distance the first one stays; the bestTri check still
            // admits a first hit exactly at maxDistance.
            if (dist == best && bestTri >= 0) continue;
            best = dist;
            // Numbered across submeshes: after a submesh of 10 triangles, t = 6 in the next gives
            // 10 + 2 = 12.
            bestTri = triBase + static_cast<int>(t / 3);
            bestNormal = n;
        }
        triBase += static_cast<int>(tris.size() / 3);
    }
    if (bestTri < 0) return false;
    hit.distance = best;
    hit.point = ray.GetPoint(best);
    // The inverse transpose keeps the normal perpendicular under uneven scale: with scale (2, 1,
    // 1) the local normal (1, -1, 0) becomes (0.5, -1, 0), still at right angles to the stretched
    // edge (2, 1, 0).
    hit.normal = inv.transpose().MultiplyVector(bestNormal).normalized();
    hit.collider = const_cast<MeshCollider*>(this);
    hit.transform = transform();
    hit.triangleIndex = bestTri;
    return true;
}

}  // namespace platform
