#pragma once
// Colliders are what rays and triggers meet. A collider joins the physics world of the
// running engine when it wakes and leaves it when destroyed; colliders of templates
// outside every scene take no part.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

namespace platform {

class Rigidbody;
class PhysicsWorld;
struct RaycastHit;

// World-space box: centre, unit axes and half extents.
struct OrientedBox {
    Vector3 center;
    Vector3 axis[3];
    Vector3 half;
};

class Collider : public Component {
public:
    Collider();
    Collider(const Collider& o);
    ~Collider() override;

    // Rays hit triggers too; triggers report overlaps instead of blocking.
    bool isTrigger = false;

    // World axis-aligned box around the collider; empty (zero size at the object's
    // position) while the collider is disabled, its object inactive or outside a scene.
    Bounds bounds() const;
    // The rigid body on this object or the nearest ancestor.
    Rigidbody* attachedRigidbody() const;
    // This collider alone, with the same rules as Physics::Raycast.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    // Position among all colliders ever made: the order of RaycastAll's hits.
    uint64_t creationOrder() const { return order_; }
    // Takes part in queries: enabled, on an active object of a scene.
    bool IsLive() const;

    // ---- used by the physics world ----
    // The shape's world box, whatever the enabled state; false when it has none.
    virtual bool WorldAabb(Bounds& out) const = 0;
    // Nearest front hit within maxDistance (ray direction normalised).
    virtual bool RayTest(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
    // Changes whenever the shape (not the pose) changes.
    virtual uint64_t ShapeVersion() const { return shapeVersion_; }
    // Whether the shape can change without the collider hearing of it (a mesh edited in
    // place): the world then compares ShapeVersion before each query.
    virtual bool ShapeNeedsWatching() const { return false; }

    void Awake() override;
    void OnDestroy() override;

protected:
    // Tells the world that the shape changed; the pose reports itself.
    void ShapeChanged();
    void OnWorldPoseChanged() override;
    uint64_t shapeVersion_ = 1;

private:
    friend class PhysicsWorld;
    uint64_t order_;
    // Kept by the physics world.
    PhysicsWorld* world_ = nullptr;
    int worldIndex_ = -1;
    int watchIndex_ = -1;
    bool moveQueued_ = false;
};

class BoxCollider : public Collider {
    PLATFORM_COMPONENT(BoxCollider)
public:
    BoxCollider() = default;
    // A copy keeps the size it was given.
    BoxCollider(const BoxCollider& o) : Collider(o), size_(o.size_), center_(o.center_), fitPending_(false) {}

    // Local size and centre. A box added to an object with a mesh fits the mesh's bounds
    // when it wakes, unless a size or centre was set first.
    Vector3 size() const { return size_; }
    void SetSize(Vector3 s) {
        size_ = s;
        fitPending_ = false;
        ++shapeVersion_;
        ShapeChanged();
    }
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c) {
        center_ = c;
        fitPending_ = false;
        ++shapeVersion_;
        ShapeChanged();
    }

    OrientedBox WorldBox() const;
    bool WorldAabb(Bounds& out) const override;
    bool RayTest(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    // The same test against a box already in world space (the physics world keeps them).
    bool RayTestBox(const OrientedBox& box, const Ray& ray, float maxDistance, RaycastHit& hit) const;
    void Awake() override;

private:
    Vector3 size_{1, 1, 1};
    Vector3 center_;
    bool fitPending_ = true;
};

// Rays meet the mesh's triangles from their front side; the convex flag is kept but
// changes nothing.
class MeshCollider : public Collider {
    PLATFORM_COMPONENT(MeshCollider)
public:
    MeshCollider() = default;
    MeshCollider(const MeshCollider& o) : Collider(o), convex(o.convex), mesh_(o.mesh_), fitPending_(false) {}

    bool convex = false;

    // Takes the object's MeshFilter mesh when it wakes, unless one was given first.
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        fitPending_ = false;
        ++shapeVersion_;
        ShapeChanged();
    }

    bool WorldAabb(Bounds& out) const override;
    bool RayTest(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    uint64_t ShapeVersion() const override;
    bool ShapeNeedsWatching() const override { return true; }
    void Awake() override;

private:
    std::shared_ptr<Mesh> mesh_;
    bool fitPending_ = true;
};

}  // namespace platform
