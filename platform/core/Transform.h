/*
 * Declares the local values as the only stored pose besides a lazily rebuilt world matrix.
 * position() and TransformPoint read that matrix, while rotation and directions are composed from
 * the quaternions along the parent chain. The inline setters for Euler angles and directions build
 * a quaternion and hand it to SetLocalRotation or SetRotation, so their changes end in MarkDirty
 * too.
 */
#pragma once
// Position, rotation and scale relative to the parent. The hierarchy itself is kept
// by GameObject; Transform gives it the usual names.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

enum class Space { World, Self };

class Transform : public Component {
    PLATFORM_COMPONENT(Transform)
public:
    Transform() = default;
    // The cached matrix and its flag are copied with the local values.
    Transform(const Transform&) = default;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    // World scale, exact when no rotated parent is scaled unevenly.
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }
    // Measured from the world up axis, not from the current one, so any earlier heading is
    // replaced.
    void SetUp(Vector3 u) { SetRotation(Quaternion::FromToRotation(Vector3::up(), u)); }

    const Matrix4x4& localToWorldMatrix() const;
    // Inverted anew on each call, so keep the result when converting many vectors.
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const;
    // Rotation only: the length of d is kept, and scale and position play no part.
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    // Unlike TransformDirection this applies the scale of the whole parent chain, but no
    // translation.
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

    void Translate(Vector3 delta, Space relativeTo = Space::Self);
    // Moves in the space of another transform (null means world).
    void Translate(Vector3 delta, const Transform* relativeTo);
    void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

    // Hierarchy.
    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();
    bool IsChildOf(const Transform* other) const;
    // A child by name or by a relative path "A/B", inactive children included.
    Transform* Find(std::string_view path) const;

    // Called when this or an ancestor moved; subclasses extend it.
    virtual void MarkDirty() const;

private:
    friend class GameObject;
    Vector3 localPosition_;
    Quaternion localRotation_;
    // Starts at one, since a zero scale would collapse everything below it.
    Vector3 localScale_{1, 1, 1};
    // Mutable because const reads rebuild it, so two threads reading a dirty transform both write
    // here. Valid only while worldDirty_ is false.
    mutable Matrix4x4 world_;
    // Starts true so that the first read computes world_.
    mutable bool worldDirty_ = true;
};

}  // namespace platform
