/*
 * Intersects a ray with a box by narrowing one distance interval, axis by axis, until it is empty
 * or all three are done.
 */
#include "platform/math/Geometry.h"

#include <cmath>

namespace platform {

std::optional<float> Bounds::IntersectRay(const Ray& ray) const {
    Vector3 mn = min(), mx = max();
    float tmin = -Mathf::Infinity, tmax = Mathf::Infinity;
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        // Parallel to this pair of faces: dividing would blow up, so the origin must already lie
        // between them.
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[i] || o > mx[i]) return std::nullopt;
            continue;
        }
        float t1 = (mn[i] - o) / d, t2 = (mx[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return std::nullopt;
    }
    if (tmax < 0) return std::nullopt;
    return tmin < 0 ? 0.f : tmin;
}

}  // namespace platform
