/*
 * Keeps the pointer state of a control, selects it on a left press and finds its neighbour for
 * navigation. Enabled controls are registered with the current event system, and FindSelectable
 * searches that list, so a disabled control drops out of navigation. PointerFraction gives derived
 * controls a pointer's place along their rect.
 */
#include "platform/ui/Selectable.h"

#include <limits>

#include "platform/core/GameObject.h"
#include "platform/ui/EventSystem.h"

namespace platform {

void Selectable::OnEnable() { EventSystem::current()->RegisterSelectable(this); }

void Selectable::OnDisable() {
    // Reset here so that neither flag carries over to the next enable.
    pointerInside_ = pointerDown_ = false;
    if (Engine::TryCurrent()) EventSystem::current()->UnregisterSelectable(this);
}

void Selectable::Select() {
    if (Engine::TryCurrent()) EventSystem::current()->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable() && navigation.mode != Navigation::Mode::None) Select();
    // Set even when the control is not interactable or its navigation mode is None; those
    // conditions only hold back the selection.
    pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData& data) {
    if (data.button == PointerEventData::InputButton::Left) pointerDown_ = false;
}

void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }

bool Selectable::PointerFraction(const PointerEventData& data, Direction dir, float& fraction) const {
    RectTransform* rt = GetRectTransform(gameObject());
    Vector2 local;
    if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, data.position, data.pressEventCamera(), local))
        return false;
    Rect r = rt->rect();
    bool vertical = dir == Direction::BottomToTop || dir == Direction::TopToBottom;
    float span = vertical ? r.height : r.width;
    if (span <= 0) return false;
    float t = vertical ? (local.y - r.yMin()) / span : (local.x - r.xMin()) / span;
    // Flips the fraction for reversed directions: a point 50 into a width of 200 is 0.25 left to
    // right and 0.75 right to left.
    if (dir == Direction::RightToLeft || dir == Direction::TopToBottom) t = 1 - t;
    fraction = Mathf::Clamp01(t);
    return true;
}

namespace {
// The point where a ray from the rect's centre along dir leaves the rect.
Vector3 PointOnRectEdge(const RectTransform& rt, Vector2 dir) {
    Rect r = rt.rect();
    if (dir != Vector2{}) {
        // Scaling the larger component to 1 puts the point on an edge, whatever the length of dir:
        // (0.6, 0) becomes (1, 0), the middle of the right edge.
        float m = std::max(std::fabs(dir.x), std::fabs(dir.y));
        dir = dir / m;
    }
    Vector2 p = r.center() + Vector2::Scale(r.size(), dir * 0.5f);
    return {p.x, p.y, 0};
}
}  // namespace

Selectable* Selectable::FindSelectable(Vector3 dir) const {
    dir = dir.normalized();
    RectTransform* rt = GetRectTransform(gameObject());
    if (!rt || !Engine::TryCurrent()) return nullptr;
    // The edge point is found in the rect's own space, so the world direction is rotated into it
    // and the point transformed back.
    Vector3 localDir = Quaternion::Inverse(rt->rotation()) * dir;
    Vector3 from = rt->TransformPoint(PointOnRectEdge(*rt, {localDir.x, localDir.y}));
    float best = -std::numeric_limits<float>::infinity();
    Selectable* bestSel = nullptr;
    for (Selectable* s : EventSystem::current()->selectables()) {
        if (s == this || !s->IsInteractable() || s->navigation.mode == Navigation::Mode::None) continue;
        RectTransform* srt = GetRectTransform(s->gameObject());
        if (!srt) continue;
        Rect sr = srt->rect();
        Vector3 v = srt->TransformPoint(Vector3(sr.center())) - from;
        float dot = Vector3::Dot(dir, v);
        // Drops controls behind or exactly sideways, and also a zero v, which would make the
        // division below 0 / 0.
        if (dot <= 0) continue;
        // Favours nearness along the direction over sideways offset.
        float score = dot / v.sqrMagnitude();
        // A control 100 straight ahead scores 0.01; one 100 ahead and 100 aside scores 100 / 20000
        // = 0.005. On a tie the earlier one in the list stays.
        if (score > best) {
            best = score;
            bestSel = s;
        }
    }
    return bestSel;
}

Selectable* Selectable::FindSelectableOnDown() const {
    // The explicit link is returned as it is, without the interactable and mode checks of the
    // search.
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnDown.get();
    if (navigation.mode == Navigation::Mode::None) return nullptr;
    return FindSelectable(Vector3::down());
}

}  // namespace platform
