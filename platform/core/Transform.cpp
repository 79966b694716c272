/*
 * Stores position, rotation and scale relative to the parent and derives world values on demand.
 * Each local setter ends in MarkDirty, which flags this transform and its descendants and tells
 * pose trackers; the next localToWorldMatrix call rebuilds the cached matrix, parents first. World
 * setters convert their argument into the parent's space and then use the local setters, so they
 * share the same invalidation. Parent and child lookups go through the owning GameObject.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace platform {

// The early return relies on a rule: a dirty transform has no clean descendant. localToWorldMatrix
// keeps it by cleaning the parents before the child.
void Transform::MarkDirty() const {
    if (worldDirty_) return;  // descendants are dirty already, and their trackers told
    worldDirty_ = true;
    if (auto* g = gameObject()) {
        if (g->poseTrackers_) g->PoseChanged();
        for (auto& ch : g->children()) ch->transform()->MarkDirty();
    }
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    // Clearing the flag first gets past MarkDirty's early return, so PoseChanged is reached on
    // every set, even when nobody read the matrix in between.
    worldDirty_ = false;
    MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    worldDirty_ = false;
    MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    worldDirty_ = false;
    MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        Transform* p = parent();
        // The parent's matrix goes on the left, so a point takes the local scale, rotation and
        // offset first and the parent's afterwards.
        world_ = p ? p->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Vector3 Transform::position() const { return localToWorldMatrix().GetPosition(); }

void Transform::SetPosition(Vector3 p) {
    Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quaternion q) {
    Transform* par = parent();
    SetLocalRotation(par ? Quaternion::Inverse(par->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    // Strip the world rotation from the world matrix; the diagonal that remains is the scale.
    Matrix4x4 m = Matrix4x4::Rotate(Quaternion::Inverse(rotation())) * localToWorldMatrix();
    return {m.m[0][0], m.m[1][1], m.m[2][2]};
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    // Undo translation, rotation and scale of each level, so no matrix inverse is needed.
    Transform* par = parent();
    Vector3 local = par ? par->InverseTransformPoint(p) : p;
    Vector3 v = Quaternion::Inverse(localRotation_) * (local - localPosition_);
    // An axis scaled to zero yields 0 instead of a division by zero. With localPosition x 1 and
    // scale x 2, no rotation and no parent, x 5 becomes (5 - 1) / 2 = 2.
    auto div = [](float a, float s) { return s != 0.f ? a / s : 0.f; };
    return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

void Transform::Translate(Vector3 d, Space space) {
    if (space == Space::Self) SetPosition(position() + TransformDirection(d));
    else SetPosition(position() + d);
}

void Transform::Translate(Vector3 d, const Transform* relativeTo) {
    if (relativeTo) SetPosition(position() + relativeTo->TransformDirection(d));
    else SetPosition(position() + d);
}

void Transform::Rotate(Vector3 e, Space space) {
    Quaternion q = Quaternion::Euler(e);
    // A factor on the right turns about the object's own axes, one on the left about world axes.
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float angle, Space space) {
    if (space == Space::Self) SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
    else SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 f = target - position();
    // Within a millionth of a unit there is no usable direction, so the rotation is kept.
    if (f.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(f, up));
}

Transform* Transform::parent() const {
    auto* g = gameObject();
    return g && g->parent() ? g->parent()->transform() : nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return const_cast<Transform*>(t);
}

int Transform::childCount() const { return static_cast<int>(gameObject()->children().size()); }

Transform* Transform::GetChild(int index) const {
    auto& ch = gameObject()->children();
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return ch[index]->transform();
}

bool Transform::IsChildOf(const Transform* other) const {
    // Starts at this transform, so it counts as a child of itself; a null argument gives false.
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}

namespace {
Transform* FindPath(const Transform* t, std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return const_cast<Transform*>(t);
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (int i = 0; i < t->childCount(); ++i) {
        Transform* c = t->GetChild(i);
        if (c->gameObject()->name() != head) continue;
        if (rest.empty()) return c;
        // A dead end goes on to the next sibling: with two children named A, "A/B" is found even
        // if only the second has a B.
        if (Transform* r = FindPath(c, rest)) return r;
    }
    return nullptr;
}
}  // namespace

Transform* Transform::Find(std::string_view path) const {
    // Without this check FindPath would answer an empty path with the transform itself, as it does
    // for "/".
    if (path.empty()) return nullptr;
    return FindPath(this, path);
}

}  // namespace platform
