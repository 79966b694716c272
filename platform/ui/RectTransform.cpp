/*
 * Resolves anchors, pivot, size delta and anchored position into a rectangle and a local position,
 * and maps screen points onto such rectangles. Each setter stores its values and calls Apply,
 * which writes the local position and, if the rectangle changed, reapplies the child rects before
 * telling the object's UIBehaviours about a new size. Changes made to the local position directly
 * travel the other way, through MarkDirty, which recomputes the anchored position. Both directions
 * share syncedLocal_ to tell their writes apart.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIBehaviour.h"

namespace platform {

Rect RectTransform::ParentRect() const {
    if (Transform* p = parent())
        if (auto* pr = dynamic_cast<RectTransform*>(p)) return pr->rect();
    return {};
}

Rect RectTransform::rect() const {
    Rect pr = ParentRect();
    // In a parent 400 wide, anchors 0.25 to 0.75 span 200, so a size delta of -20 gives a width of
    // 180. When the anchors coincide, the size is the size delta alone.
    Vector2 size = Vector2::Scale(pr.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference(const Rect& pr) const {
    // The pivot picks the point between the two anchors: with anchors 0 and 1 and pivot 0.5 it is
    // the parent's middle. Unclamped, so a pivot outside 0..1 keeps its proportion.
    Vector2 a{Mathf::LerpUnclamped(anchorMin_.x, anchorMax_.x, pivot_.x),
              Mathf::LerpUnclamped(anchorMin_.y, anchorMax_.y, pivot_.y)};
    return pr.position() + Vector2::Scale(pr.size(), a);
}

void RectTransform::Apply() {
    if (!gameObject()) return;
    Vector2 ref = AnchorReference(ParentRect());
    Vector3 lp = localPosition();
    Vector3 want{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z};
    // Must be recorded before the write below: a MarkDirty during that write then sees equal
    // positions and does not take it for an outside move.
    syncedLocal_ = want;
    if (want != lp) SetLocalPosition(want);

    Rect r = rect();
    // The rectangle is relative to its own pivot, so a pure move ends here; child rects depend on
    // it, not on where this object sits.
    if (r == lastRect_) return;
    // A new pivot alone shifts the rectangle without resizing it: the children are reapplied, but
    // the behaviours are not told.
    bool resized = r.size() != lastRect_.size();
    // Stored before the calls below, so an Apply re-entered from a listener compares with the new
    // rectangle.
    lastRect_ = r;
    GameObject* g = gameObject();
    for (size_t i = 0; i < g->children().size(); ++i)
        if (auto* child = dynamic_cast<RectTransform*>(g->children()[i]->transform())) child->Apply();
    if (resized && !g->IsDetached() && g->activeInHierarchy())
        for (size_t i = 0; i < g->components().size(); ++i)
            if (auto* u = dynamic_cast<UIBehaviour*>(g->components()[i].get())) u->OnRectTransformDimensionsChange();
}

void RectTransform::MarkDirty() const {
    Vector3 lp = localPosition();
    if (lp != syncedLocal_ && gameObject()) {
        // Moved through the plain transform interface: keep the anchors, follow the move.
        Vector2 ref = AnchorReference(ParentRect());
        // The inverse of the sum in Apply, so the next Apply reproduces the position set from
        // outside instead of undoing it.
        anchoredPosition_ = {lp.x - ref.x, lp.y - ref.y};
        syncedLocal_ = lp;
    }
    Transform::MarkDirty();
}

void RectTransform::Awake() { Apply(); }
void RectTransform::OnTransformParentChanged() { Apply(); }

void RectTransform::SetAnchorMin(Vector2 v) {
    anchorMin_ = v;
    Apply();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    anchorMax_ = v;
    Apply();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Apply();
}
void RectTransform::SetPivot(Vector2 v) {
    pivot_ = v;
    Apply();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    Apply();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    Apply();
}

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 d = v - offsetMin();
    sizeDelta_ -= d;
    // Moves the lower-left corner by d while the upper-right stays put. With pivot 0.5 and d = 10,
    // the size shrinks by 10 and the pivot moves by 5.
    anchoredPosition_ += Vector2::Scale(d, Vector2::one() - pivot_);
    Apply();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 d = v - offsetMax();
    sizeDelta_ += d;
    // The mirror case: the size grows by d and the pivot moves by its own fraction of d, which
    // holds the lower-left corner still.
    anchoredPosition_ += Vector2::Scale(d, pivot_);
    Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Rect pr = ParentRect();
    // Solves the size formula of rect() for the size delta: a size of 250 over anchors spanning
    // half of a 400 parent needs 50.
    sizeDelta_[i] = size - pr.size()[i] * (anchorMax_[i] - anchorMin_[i]);
    Apply();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    for (auto& p : c) p = TransformPoint(p);
    return c;
}

RectTransform* GetRectTransform(const GameObject* g) {
    return g ? dynamic_cast<RectTransform*>(g->transform()) : nullptr;
}

RectTransform* EnsureRectTransform(GameObject* g) {
    if (!g) return nullptr;
    if (auto* rt = GetRectTransform(g)) return rt;
    return g->AddComponent<RectTransform>();
}

namespace RectTransformUtility {

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 sp, const Camera* cam, Vector3& world) {
    Vector3 n = rect.rotation() * Vector3::back();
    Vector3 p = rect.position();
    if (cam) {
        Ray ray = cam->ScreenPointToRay(Vector3(sp));
        auto t = Plane(n, p).Raycast(ray);
        if (!t) return false;
        world = ray.GetPoint(*t);
        return true;
    }
    // The screen ray runs along +z through (x, y); meet it with the rectangle's plane.
    if (std::fabs(n.z) < 1e-6f) return false;
    // Solves n · (q - p) = 0 for the z of q. A plane seen edge-on has n.z near zero and was turned
    // away above, since the division would blow up.
    float z = p.z - (n.x * (sp.x - p.x) + n.y * (sp.y - p.y)) / n.z;
    world = {sp.x, sp.y, z};
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 sp, const Camera* cam, Vector2& local) {
    Vector3 w;
    // On failure the output is left as it was, so callers must check the result before using it.
    if (!ScreenPointToWorldPointInRectangle(rect, sp, cam, w)) return false;
    Vector3 l = rect.InverseTransformPoint(w);
    local = {l.x, l.y};
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 sp, const Camera* cam) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, sp, cam, local)) return false;
    Rect r = rect.rect();
    // Tested in the rect's own space, so rotation and scale are accounted for. The edges count as
    // inside.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 WorldToScreenPoint(const Camera* cam, Vector3 w) {
    if (!cam) return {w.x, w.y};
    Vector3 s = cam->WorldToScreenPoint(w);
    return {s.x, s.y};
}

}  // namespace RectTransformUtility

}  // namespace platform
