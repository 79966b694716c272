#pragma once
// Ray casts, the trigger step and the layer collision table.
//
// Rules callers rely on:
// - rays hit trigger colliders; a ray starting inside a box does not hit that box; mesh
//   colliders are met from the front side of their triangles only;
// - RaycastAll returns its hits in collider creation order (sort a copy when nearer
//   first is wanted);
// - the default mask leaves out the "Ignore Raycast" layer;
// - each physics step, every trigger overlapping another collider on a layer the table
//   lets it meet gets OnTriggerEnter, then OnTriggerStay in later steps, and
//   OnTriggerExit when they part. Both objects hear it (and the object of an attached
//   rigid body), on every component, enabled or not. No rigid body is needed; colliders
//   of one body, or of one object and its descendants, never meet. A pair that ends
//   because a collider was disabled, deactivated or destroyed ends without an exit.
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.f;
    Ref<Collider> collider;
    Ref<Transform> transform;
    int triangleIndex = -1;  // mesh colliders only
    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = -1;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Nearest hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    // Every hit, one per collider, in collider creation order.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers);

    // The process-wide table of layer pairs that do not meet (all meet at first).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

// The physics world of one engine: its colliders and bodies, a bounding-volume tree over
// the colliders, and the trigger contacts of the last step. Colliders report their moves
// (and shape changes); before the next query the world refits the tree above what moved,
// and rebuilds it when colliders came or went, or after many moves.
class PhysicsWorld final : public Subsystem {
public:
    static PhysicsWorld* Current();

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    // The collider's pose or shape changed.
    void ColliderMoved(Collider* c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask);

    // Moves the bodies, then reports trigger contacts.
    void FixedStep() override;

    // How often the tree was rebuilt, and refitted after moves (for tests and benchmarks).
    long long treeBuilds() const { return treeBuilds_; }
    long long treeRefits() const { return treeRefits_; }
    size_t colliderCount() const { return entries_.size(); }

private:
    struct Entry {
        Collider* collider = nullptr;
        uint64_t order = 0;
        uint64_t shape = 0;
        bool hasBox = false;
        int leaf = -1;  // tree node holding it
        Bounds box;
        Vector3 min, max;  // of box, kept for the tree
        const BoxCollider* asBox = nullptr;
        OrientedBox obb;  // boxes only
        bool RayTest(const Ray& ray, float maxDistance, RaycastHit& hit) const {
            return asBox ? asBox->RayTestBox(obb, ray, maxDistance, hit) : collider->RayTest(ray, maxDistance, hit);
        }
    };
    struct Node {
        Vector3 min, max;
        int parent = -1;
        int left = -1, right = -1;  // children, or -1 for a leaf
        int first = 0, count = 0;   // leaf range in items_
    };
    struct Contact {
        Ref<Collider> a, b;
    };

    void Refresh();
    void Measure(Entry& e);
    void Build();
    int BuildNode(int first, int count, int parent);
    void FitNode(Node& n);
    void Refit();
    template <class Visit>
    void QueryRay(const Ray& ray, float maxDistance, Visit&& visit);
    template <class Visit>
    void QueryBox(const Bounds& box, Visit&& visit);
    void StepTriggers();

    std::vector<Entry> entries_;  // unordered; queries order by creation
    std::vector<Ref<Collider>> moved_;
    std::vector<Collider*> watched_;  // colliders whose shape can change unannounced
    std::vector<Ref<Rigidbody>> bodies_;
    bool membershipChanged_ = true;
    std::vector<Node> nodes_;
    std::vector<int> items_;  // entry indexes, leaves point into it
    long long treeBuilds_ = 0;
    long long treeRefits_ = 0;
    size_t movesSinceBuild_ = 0;
    std::map<std::pair<uint64_t, uint64_t>, Contact> contacts_;
};

}  // namespace platform
