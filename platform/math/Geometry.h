/*
 * Gives the shapes used for spatial tests, each with its own rule for points on the edge: boxes
 * include their faces, rectangles leave out their far edges, and a plane's own points are not on
 * its positive side. Ray and Plane normalise in their constructors, and the distances they give
 * hold only while those vectors keep unit length.
 */
#pragma once
// Rays, axis-aligned boxes, planes and 2D rectangles.
#include <algorithm>
#include <optional>

#include "platform/math/Vector.h"

namespace platform {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // normalised
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Bounds {
    Vector3 center;
    Vector3 extents;
    Bounds() = default;
    // Takes the full size but stores half of it; assigning extents directly needs the half size.
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.f; }
    void SetSize(Vector3 s) { extents = s * 0.5f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(Vector3 mn, Vector3 mx) {
        extents = (mx - mn) * 0.5f;
        center = mn + extents;
    }
    void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.min());
        Encapsulate(b.max());
    }
    // The amount is added to the full size, half on each side: Expand(2) turns a size of 4 into 6.
    void Expand(float amount) { extents += Vector3::one() * (amount * 0.5f); }
    bool Contains(Vector3 p) const {
        Vector3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
    bool Intersects(const Bounds& o) const {
        Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    // Distance along the ray to the box entry (0 when the origin is inside), or none.
    std::optional<float> IntersectRay(const Ray& ray) const;
    Vector3 ClosestPoint(Vector3 p) const { return Vector3::Max(min(), Vector3::Min(max(), p)); }
    bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
};

struct Plane {
    Vector3 normal{0, 1, 0};
    float distance = 0;
    Plane() = default;
    // Relies on normal being declared before distance, so the dot product uses the unit normal.
    // Normal (0, 2, 0) through (0, 3, 0) gives distance -3, and a point at height 5 then measures
    // 2.
    Plane(Vector3 inNormal, Vector3 point) : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, point)) {}
    float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0; }
    // Ray hit distance; none when parallel or behind.
    std::optional<float> Raycast(const Ray& ray) const {
        float vd = Vector3::Dot(ray.direction, normal);
        if (std::fabs(vd) < 1e-7f) return std::nullopt;
        // From height 5 straight down onto the plane at height 3, vd is -1 and t is -(5 - 3) / -1
        // = 2.
        float t = -(Vector3::Dot(ray.origin, normal) + distance) / vd;
        if (t < 0) return std::nullopt;
        return t;
    }
    Vector3 ClosestPointOnPlane(Vector3 p) const { return p - normal * GetDistanceToPoint(p); }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Rect() = default;
    Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open, so of two rectangles spanning 0 to 10 and 10 to 20, only the second holds x = 10.
    bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    bool operator==(const Rect& o) const = default;
};

}  // namespace platform
