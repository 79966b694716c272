/*
 * Answers ray queries and raises trigger callbacks for the colliders of the current engine's
 * world. Colliders sit in a flat array with a bounding-box tree over the indices of those that
 * have a box. Moves, shape changes and membership changes are only queued or flagged; Refresh,
 * which has to run before the tree is read, measures the queued colliders and refits or rebuilds
 * the tree. Ray queries walk it and leave exact hits to the shapes. FixedStep moves the bodies
 * first, then compares this step's overlapping pairs with the last step's to choose between enter,
 * stay and exit.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// Bit j of row i set: layers i and j do not meet. Process-wide, as the original engine
// keeps it in the project settings.
std::array<uint32_t, 32>& IgnoreTable() {
    static std::array<uint32_t, 32> table{};
    return table;
}

bool ValidLayer(int l) { return l >= 0 && l < 32; }

// Slab test that intersects the ray's interval [t0, t1] with each axis in turn. Starting t1 at
// maxDistance drops boxes beyond the current limit, and starting t0 at 0 drops boxes behind the
// origin. A zero direction component has no usable inverse, so there the origin itself must lie
// within the slab.
bool RayHitsBox(const Ray& ray, const Vector3& inv, const Vector3& mn, const Vector3& mx, float maxDistance) {
    float t0 = 0.f, t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i];
        if (ray.direction[i] == 0.f) {
            if (o < mn[i] || o > mx[i]) return false;
            continue;
        }
        float a = (mn[i] - o) * inv[i], b = (mx[i] - o) * inv[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

bool BoxesOverlap(const Vector3& amn, const Vector3& amx, const Bounds& b) {
    Vector3 bmn = b.min(), bmx = b.max();
    return amn.x <= bmx.x && amx.x >= bmn.x && amn.y <= bmx.y && amx.y >= bmn.y && amn.z <= bmx.z && amx.z >= bmn.z;
}

// Separating-axis test of two oriented boxes (touching counts as overlapping).
bool Overlap(const OrientedBox& A, const OrientedBox& B) {
    // Parallel axes make an edge cross product vanish, leaving rounding noise on both sides of the
    // comparison; eps tips it towards overlap. It also settles contact: half extents of 1 with
    // centres 2 apart compare 2 with about 2.000003 and count as touching.
    constexpr float eps = 1e-6f;
    float R[3][3], AR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Vector3::Dot(A.axis[i], B.axis[j]);
            AR[i][j] = std::fabs(R[i][j]) + eps;
        }
    Vector3 d = B.center - A.center;
    float t[3] = {Vector3::Dot(d, A.axis[0]), Vector3::Dot(d, A.axis[1]), Vector3::Dot(d, A.axis[2])};
    const Vector3 a = A.half, b = B.half;
    // Fifteen candidate axes: three of A, three of B and the nine cross products of their edges.
    // One gap along any of them proves the boxes apart.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > a[i] + b.x * AR[i][0] + b.y * AR[i][1] + b.z * AR[i][2]) return false;
    for (int j = 0; j < 3; ++j)
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) >
            a.x * AR[0][j] + a.y * AR[1][j] + a.z * AR[2][j] + b[j])
            return false;
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = a[i1] * AR[i2][j] + a[i2] * AR[i1][j];
            float rb = b[j1] * AR[i][j2] + b[j2] * AR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// Triangle against a box centred at the origin along the coordinate axes.
bool TriangleOverlapsBox(const Vector3 v[3], const Vector3& h) {
    auto separated = [&](const Vector3& axis) {
        // A degenerate triangle or an edge parallel to a box axis gives a near-zero cross product,
        // which can separate nothing and is passed over.
        if (axis.sqrMagnitude() < 1e-20f) return false;
        float p0 = Vector3::Dot(v[0], axis), p1 = Vector3::Dot(v[1], axis), p2 = Vector3::Dot(v[2], axis);
        float r = h.x * std::fabs(axis.x) + h.y * std::fabs(axis.y) + h.z * std::fabs(axis.z);
        return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
    };
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (const auto& ax : axes)
        if (separated(ax)) return false;
    Vector3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    if (separated(Vector3::Cross(e[0], e[1]))) return false;
    for (const auto& ax : axes)
        for (const auto& ed : e)
            if (separated(Vector3::Cross(ax, ed))) return false;
    return true;
}

// Brings each triangle into the box's own frame, so that the origin-centred test applies. Only the
// surface counts: a box floating inside a closed mesh meets no triangle and gives false.
bool MeshOverlapsBox(const MeshCollider& mc, const OrientedBox& box) {
    const auto& mesh = mc.sharedMesh();
    if (!mesh) return false;
    const Matrix4x4& m = mc.transform()->localToWorldMatrix();
    const auto& verts = mesh->vertices();
    const int count = mesh->vertexCount();
    auto local = [&](Vector3 p) {
        Vector3 w = m.MultiplyPoint3x4(p) - box.center;
        return Vector3(Vector3::Dot(w, box.axis[0]), Vector3::Dot(w, box.axis[1]), Vector3::Dot(w, box.axis[2]));
    };
    for (int sm = 0; sm < mesh->subMeshCount(); ++sm) {
        const auto& tris = mesh->GetTriangles(sm);
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            if (tris[t] >= count || tris[t + 1] >= count || tris[t + 2] >= count) continue;
            Vector3 v[3] = {local(verts[tris[t]]), local(verts[tris[t + 1]]), local(verts[tris[t + 2]])};
            if (TriangleOverlapsBox(v, box.half)) return true;
        }
    }
    return false;
}

bool ShapesOverlap(const Collider& a, const Collider& b) {
    auto* ba = dynamic_cast<const BoxCollider*>(&a);
    auto* bb = dynamic_cast<const BoxCollider*>(&b);
    if (ba && bb) return Overlap(ba->WorldBox(), bb->WorldBox());
    auto* ma = dynamic_cast<const MeshCollider*>(&a);
    auto* mb = dynamic_cast<const MeshCollider*>(&b);
    if (ba && mb) return MeshOverlapsBox(*mb, ba->WorldBox());
    if (ma && bb) return MeshOverlapsBox(*ma, bb->WorldBox());
    // Two meshes: their boxes, which the caller has found overlapping.
    return true;
}

bool IsAncestor(const GameObject* maybeAncestor, const GameObject* g) {
    for (const GameObject* p = g->parent(); p; p = p->parent())
        if (p == maybeAncestor) return true;
    return false;
}

// Parts of one body (or, without bodies, of one object tree) never meet.
bool SameBody(const Collider& a, const Collider& b) {
    const GameObject* ga = a.gameObject();
    const GameObject* gb = b.gameObject();
    if (ga == gb) return true;
    Rigidbody* ra = a.attachedRigidbody();
    Rigidbody* rb = b.attachedRigidbody();
    // One body against none compares unequal, so a body's collider can meet one without a body;
    // the object tree is looked at only when neither has a body.
    if (ra || rb) return ra == rb;
    return IsAncestor(ga, gb) || IsAncestor(gb, ga);
}

enum class TriggerEvent { Enter, Stay, Exit };

void Notify(Collider* self, const Ref<Collider>& other, TriggerEvent ev) {
    // The body's object hears of its children's triggers too; the comparison avoids telling one
    // object twice when the body sits beside the collider.
    std::vector<GameObject*> targets{self->gameObject()};
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != self->gameObject())
        targets.push_back(rb->gameObject());
    for (GameObject* g : targets) {
        // Callbacks may add or destroy components, so the loop runs over a snapshot of references
        // and looks each one up again just before the call. An exception is logged and the
        // remaining components still get theirs.
        std::vector<Ref<Component>> comps;
        for (auto& c : g->components()) comps.emplace_back(c.get());
        for (auto& ref : comps) {
            Component* c = ref.get();
            Collider* o = other.get();
            if (!c || !o) continue;
            try {
                switch (ev) {
                    case TriggerEvent::Enter: c->OnTriggerEnter(*o); break;
                    case TriggerEvent::Stay: c->OnTriggerStay(*o); break;
                    case TriggerEvent::Exit: c->OnTriggerExit(*o); break;
                }
            } catch (const std::exception& ex) {
                Log::Error(std::string("trigger callback of ") + c->TypeName() + " on '" + g->name() +
                           "' failed: " + ex.what());
            } catch (...) {
                Log::Error(std::string("trigger callback of ") + c->TypeName() + " failed");
            }
        }
    }
}

void NotifyPair(const Ref<Collider>& a, const Ref<Collider>& b, TriggerEvent ev) {
    if (Collider* ca = a.get()) Notify(ca, b, ev);
    // This lookup comes after the first round of callbacks, which may have destroyed b.
    if (Collider* cb = b.get()) Notify(cb, a, ev);
}

}  // namespace

// ---- Physics ----

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    auto* w = PhysicsWorld::Current();
    return w && w->Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    return Raycast(Ray(origin, direction), maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    auto* w = PhysicsWorld::Current();
    return w ? w->RaycastAll(ray, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    return RaycastAll(Ray(origin, direction), maxDistance, layerMask);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("Physics.IgnoreLayerCollision: layers must be 0..31, not " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    // Both rows are written to keep the table symmetric: ignoring 2 against 5 sets bit 5 of row 2
    // and bit 2 of row 5. GetIgnoreLayerCollision can then read a single row.
    auto& t = IgnoreTable();
    if (ignore) {
        t[a] |= 1u << b;
        t[b] |= 1u << a;
    } else {
        t[a] &= ~(1u << b);
        t[b] &= ~(1u << a);
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (IgnoreTable()[a] >> b) & 1u;
}

// ---- PhysicsWorld ----

PhysicsWorld* PhysicsWorld::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->GetSubsystem<PhysicsWorld>() : nullptr;
}

// A collider belongs to one world at most, and adding it again changes nothing. Its stored indices
// let removal find its slots without a search.
void PhysicsWorld::AddCollider(Collider* c) {
    if (c->world_) return;
    Entry e;
    e.collider = c;
    e.order = c->creationOrder();
    e.asBox = dynamic_cast<const BoxCollider*>(c);
    c->world_ = this;
    c->worldIndex_ = static_cast<int>(entries_.size());
    entries_.push_back(e);
    if (c->ShapeNeedsWatching()) {
        c->watchIndex_ = static_cast<int>(watched_.size());
        watched_.push_back(c);
    }
    // Reset first, since ColliderMoved ignores a collider whose flag is set and the new entry
    // would stay unmeasured.
    c->moveQueued_ = false;
    ColliderMoved(c);  // measured before the next query
    membershipChanged_ = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (c->world_ != this) return;
    size_t at = static_cast<size_t>(c->worldIndex_);
    // The last entry fills the gap: with 5 entries, removing index 1 moves entry 4 there, and its
    // collider must learn the new index.
    if (at + 1 != entries_.size()) {
        entries_[at] = entries_.back();
        entries_[at].collider->worldIndex_ = static_cast<int>(at);
    }
    entries_.pop_back();
    if (c->watchIndex_ >= 0) {
        size_t w = static_cast<size_t>(c->watchIndex_);
        if (w + 1 != watched_.size()) {
            watched_[w] = watched_.back();
            watched_[w]->watchIndex_ = static_cast<int>(w);
        }
        watched_.pop_back();
    }
    c->world_ = nullptr;
    c->worldIndex_ = c->watchIndex_ = -1;
    c->moveQueued_ = false;
    membershipChanged_ = true;  // the tree points at entries by index
}

// The flag queues a collider once however often it moves between two refreshes.
void PhysicsWorld::ColliderMoved(Collider* c) {
    if (c->world_ != this || c->moveQueued_) return;
    c->moveQueued_ = true;
    moved_.emplace_back(c);
}

void PhysicsWorld::AddBody(Rigidbody* b) {
    if (b->slot_.index >= 0) return;
    b->slot_.index = static_cast<int>(bodies_.size());
    bodies_.emplace_back(b);
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    size_t at = static_cast<size_t>(b->slot_.index);
    if (b->slot_.index < 0 || at >= bodies_.size() || bodies_[at].get() != b) return;
    if (at + 1 != bodies_.size()) {
        bodies_[at] = bodies_.back();
        if (Rigidbody* moved = bodies_[at].get()) moved->slot_.index = static_cast<int>(at);
    }
    bodies_.pop_back();
    b->slot_.index = -1;
}

namespace {
// Plain comparisons: std::fmin and fmax are library calls here and dominated the rebuild.
inline Vector3 Min3(const Vector3& a, const Vector3& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
inline Vector3 Max3(const Vector3& a, const Vector3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}
// Relative and fixed parts together: a box 10 wide gains 0.0011 on each side, and a flat one still
// gains 0.0001.
inline Vector3 Pad(const Vector3& mn, const Vector3& mx) {
    return (mx - mn) * 1e-4f + Vector3(1e-4f, 1e-4f, 1e-4f);
}
}  // namespace

void PhysicsWorld::Measure(Entry& e) {
    Collider* c = e.collider;
    Transform* t = c->transform();
    if (t) t->localToWorldMatrix();  // read, so that the next move reports itself
    bool had = e.hasBox;
    e.shape = c->ShapeVersion();
    e.hasBox = t && c->WorldAabb(e.box);
    e.min = e.box.min();
    e.max = e.box.max();
    if (e.asBox && e.hasBox) e.obb = e.asBox->WorldBox();
    // Gaining or losing a box changes which entries belong in the tree, which refitting can't
    // handle, so a rebuild is asked for.
    if (had != e.hasBox) membershipChanged_ = true;
}

void PhysicsWorld::Refresh() {
    // Shapes that change unannounced (meshes edited in place) are compared; poses never are.
    for (Collider* c : watched_)
        if (!c->moveQueued_ && c->ShapeVersion() != entries_[static_cast<size_t>(c->worldIndex_)].shape)
            ColliderMoved(c);
    if (moved_.empty() && !membershipChanged_) return;
    size_t moves = 0;
    for (auto& ref : moved_) {
        Collider* c = ref.get();
        // Skips references to colliders that are gone or have left, and second references to one
        // that left and came back, whose flag the first has cleared.
        if (!c || c->world_ != this || !c->moveQueued_) continue;
        c->moveQueued_ = false;
        Measure(entries_[static_cast<size_t>(c->worldIndex_)]);
        ++moves;
    }
    movesSinceBuild_ += moves;
    // Refitting keeps the tree's shape, so boxes that moved far leave it loose: after
    // many moves it is built afresh.
    const size_t kMovesPerBuild = 64 + entries_.size() / 16;
    // With 1600 entries the threshold is 64 + 100 = 164 moves since the last build.
    if (membershipChanged_ || movesSinceBuild_ > kMovesPerBuild) {
        Build();
    } else if (moves > 0) {
        ++treeRefits_;
        // Climbing from every moved leaf repeats work near the root, so many moves refit all nodes
        // in one pass: with 100 nodes, 13 moves (104 > 100) do, while 12 (96) climb.
        if (moves * 8 > nodes_.size()) {
            Refit();
        } else {
            for (auto& ref : moved_) {
                // A climb may read a sibling box that is still old; that sibling's own climb
                // corrects the shared ancestors afterwards.
                Collider* c = ref.get();
                if (!c || c->world_ != this) continue;
                // From the leaf up: only boxes above what moved can change.
                for (int k = entries_[static_cast<size_t>(c->worldIndex_)].leaf; k >= 0; k = nodes_[static_cast<size_t>(k)].parent)
                    FitNode(nodes_[static_cast<size_t>(k)]);
            }
        }
    }
    moved_.clear();
    membershipChanged_ = false;
}

void PhysicsWorld::Build() {
    ++treeBuilds_;
    movesSinceBuild_ = 0;
    nodes_.clear();
    items_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        entries_[i].leaf = -1;
        if (entries_[i].hasBox) items_.push_back(static_cast<int>(i));
    }
    if (!items_.empty()) BuildNode(0, static_cast<int>(items_.size()), -1);
}

// Builds the subtree over items_[first, first + count) and returns its index. Parents are appended
// before their children, which Refit depends on and which puts the root at 0.
int PhysicsWorld::BuildNode(int first, int count, int parent) {
    int index = static_cast<int>(nodes_.size());
    nodes_.push_back({});
    nodes_[static_cast<size_t>(index)].parent = parent;
    constexpr int kLeafSize = 4;
    if (count <= kLeafSize) {
        Node& n = nodes_[static_cast<size_t>(index)];
        n.first = first;
        n.count = count;
        for (int i = first; i < first + count; ++i) entries_[static_cast<size_t>(items_[static_cast<size_t>(i)])].leaf = index;
        FitNode(n);
        return index;
    }
    Vector3 cmn(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity), cmx = -cmn;
    for (int i = first; i < first + count; ++i) {
        const Entry& e = entries_[static_cast<size_t>(items_[static_cast<size_t>(i)])];
        cmn = Min3(cmn, e.box.center);
        cmx = Max3(cmx, e.box.center);
    }
    Vector3 extent = cmx - cmn;
    int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    int half = count / 2;
    auto begin = items_.begin() + first;
    // Partitions around the median of the widest axis, so the halves differ by one at most: 9
    // items split into 4 and 5. The index breaks ties between equal centres, giving nth_element a
    // strict order.
    std::nth_element(begin, begin + half, begin + count, [&](int a, int b) {
        float ca = entries_[static_cast<size_t>(a)].box.center[axis], cb = entries_[static_cast<size_t>(b)].box.center[axis];
        return ca < cb || (ca == cb && a < b);
    });
    int left = BuildNode(first, half, index);
    int right = BuildNode(first + half, count - half, index);
    // Fetched only now: the recursive calls append to nodes_ and may move its storage, which would
    // invalidate an earlier reference.
    Node& n = nodes_[static_cast<size_t>(index)];
    n.left = left;
    n.right = right;
    FitNode(n);
    return index;
}

// The node's box from its items or children.
void PhysicsWorld::FitNode(Node& n) {
    Vector3 mn(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity), mx = -mn;
    if (n.left < 0) {
        for (int i = n.first; i < n.first + n.count; ++i) {
            const Entry& e = entries_[static_cast<size_t>(items_[static_cast<size_t>(i)])];
            mn = Min3(mn, e.min);
            mx = Max3(mx, e.max);
        }
        // A little slack, so rays grazing a face still reach the exact test.
        Vector3 pad = Pad(mn, mx);
        mn -= pad;
        mx += pad;
    } else {
        const Node& l = nodes_[static_cast<size_t>(n.left)];
        const Node& r = nodes_[static_cast<size_t>(n.right)];
        mn = Min3(l.min, r.min);
        mx = Max3(l.max, r.max);
    }
    n.min = mn;
    n.max = mx;
}

void PhysicsWorld::Refit() {
    // Children come after their parent, so a backward pass sees them first.
    for (size_t k = nodes_.size(); k-- > 0;) FitNode(nodes_[k]);
}

// Visits the items of the leaves whose boxes the ray reaches. visit receives maxDistance by
// reference and may lower it, which prunes the nodes still on the stack.
template <class Visit>
void PhysicsWorld::QueryRay(const Ray& ray, float maxDistance, Visit&& visit) {
    if (nodes_.empty()) return;
    Vector3 inv(ray.direction.x != 0.f ? 1.f / ray.direction.x : 0.f, ray.direction.y != 0.f ? 1.f / ray.direction.y : 0.f,
                ray.direction.z != 0.f ? 1.f / ray.direction.z : 0.f);
    // Median splits keep the depth near log2 of the count; 64 levels is far beyond it.
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = nodes_[static_cast<size_t>(stack[--top])];
        if (!RayHitsBox(ray, inv, n.min, n.max, maxDistance)) continue;
        if (n.left < 0) {
            for (int i = n.first; i < n.first + n.count; ++i) visit(items_[i], maxDistance);
        } else {
            // Pushed second, the left child is popped first; the order is not by distance, so
            // callers can't take the first hit for the nearest.
            stack[top++] = n.right;
            stack[top++] = n.left;
        }
    }
}

template <class Visit>
void PhysicsWorld::QueryBox(const Bounds& box, Visit&& visit) {
    if (nodes_.empty()) return;
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = nodes_[static_cast<size_t>(stack[--top])];
        if (!BoxesOverlap(n.min, n.max, box)) continue;
        if (n.left < 0) {
            // Node boxes are padded and cover several items, so each item's own box is checked
            // again.
            for (int i = n.first; i < n.first + n.count; ++i)
                if (entries_[items_[i]].box.Intersects(box)) visit(items_[i]);
        } else {
            stack[top++] = n.right;
            stack[top++] = n.left;
        }
    }
}

namespace {
bool Usable(const Ray& ray, float maxDistance) {
    return ray.direction.sqrMagnitude() > 0.f && maxDistance >= 0.f;  // also refuses NaN
}
// Mask 48 shifted right by layer 4 gives 3, whose lowest bit is set; layer 3 gives 6 and is
// refused.
bool OnMask(const Collider* c, int mask) { return (mask >> c->gameObject()->layer()) & 1; }
}  // namespace

bool PhysicsWorld::Raycast(const Ray& in, RaycastHit& out, float maxDistance, int layerMask) {
    Ray ray(in.origin, in.direction);
    if (!Usable(ray, maxDistance)) return false;
    Refresh();
    bool found = false;
    uint64_t foundOrder = 0;
    QueryRay(ray, maxDistance, [&](int idx, float& limit) {
        const Entry& e = entries_[static_cast<size_t>(idx)];
        if (!e.collider->IsLive() || !OnMask(e.collider, layerMask)) return;
        RaycastHit h;
        if (!e.RayTest(ray, limit, h)) return;
        // Equal distances go to the older collider, whatever the tree's order.
        if (found && h.distance == out.distance && e.order > foundOrder) return;
        out = h;
        found = true;
        foundOrder = e.order;
        // Later nodes and shapes are now tested only up to this hit; one at exactly the same
        // distance still passes and goes to the tie rule above.
        limit = h.distance;
    });
    return found;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& in, float maxDistance, int layerMask) {
    Ray ray(in.origin, in.direction);
    std::vector<std::pair<uint64_t, RaycastHit>> hits;
    if (!Usable(ray, maxDistance)) return {};
    Refresh();
    // limit is left alone here, so a near hit hides nothing behind it. Each collider gives one hit
    // at most.
    QueryRay(ray, maxDistance, [&](int idx, float& limit) {
        const Entry& e = entries_[static_cast<size_t>(idx)];
        if (!e.collider->IsLive() || !OnMask(e.collider, layerMask)) return;
        RaycastHit h;
        if (e.RayTest(ray, limit, h)) hits.emplace_back(e.order, std::move(h));
    });
    // Sorted by collider creation, not by distance, so the result doesn't depend on the tree's
    // layout.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(std::move(h.second));
    return out;
}

void PhysicsWorld::FixedStep() {
    const float dt = Engine::Current().fixedDeltaTime();
    // A copy, so that bodies added or removed during Integrate do not disturb the loop.
    auto bodies = bodies_;
    for (auto& ref : bodies) {
        Rigidbody* b = ref.get();
        if (!b || !b->gameObject() || !b->gameObject()->activeInHierarchy() || b->gameObject()->IsDetached()) continue;
        b->Integrate(dt);
    }
    size_t w = 0;
    // Drops references whose body is gone and closes the gaps in order, renumbering the survivors
    // so RemoveBody still finds them.
    for (size_t r = 0; r < bodies_.size(); ++r)
        if (Rigidbody* b = bodies_[r].get()) {
            b->slot_.index = static_cast<int>(w);
            bodies_[w++] = bodies_[r];
        }
    bodies_.resize(w);
    StepTriggers();
}

void PhysicsWorld::StepTriggers() {
    Refresh();
    std::map<std::pair<uint64_t, uint64_t>, Contact> now;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& t = entries_[i];
        // Only triggers start a search, and that is enough: a pair without one raises no events.
        if (!t.hasBox || !t.collider->isTrigger || !t.collider->IsLive()) continue;
        QueryBox(t.box, [&](int j) {
            if (static_cast<size_t>(j) == i) return;
            const Entry& o = entries_[static_cast<size_t>(j)];
            if (!o.collider->IsLive()) return;
            // Lower order first, so two triggers that find each other share one key: orders 7 and
            // 3 give (3, 7) from either side, and the pair is recorded once.
            auto key = std::minmax(t.order, o.order);
            if (now.count(key)) return;
            if (Physics::GetIgnoreLayerCollision(t.collider->gameObject()->layer(), o.collider->gameObject()->layer()))
                return;
            if (SameBody(*t.collider, *o.collider) || !ShapesOverlap(*t.collider, *o.collider)) return;
            Contact c;
            bool tFirst = t.order < o.order;
            c.a = tFirst ? t.collider : o.collider;
            c.b = tFirst ? o.collider : t.collider;
            now.emplace(key, std::move(c));
        });
    }
    auto before = std::move(contacts_);
    // contacts_ is replaced before any callback runs, so the record for the next step is complete
    // even if callbacks alter the world.
    contacts_ = now;
    // Callbacks may change the world; they run on these copies.
    for (auto& [key, c] : before) {
        if (now.count(key)) continue;
        Collider* a = c.a.get();
        Collider* b = c.b.get();
        // A pair that ended because one side was destroyed, disabled or deactivated is dropped
        // without an exit call.
        if (a && b && a->IsLive() && b->IsLive()) NotifyPair(c.a, c.b, TriggerEvent::Exit);
    }
    // Exits have gone out by now. A pair also in before was touching in the last step and gets
    // stay; a new one gets enter.
    for (auto& [key, c] : now) NotifyPair(c.a, c.b, before.count(key) ? TriggerEvent::Stay : TriggerEvent::Enter);
}

}  // namespace platform
