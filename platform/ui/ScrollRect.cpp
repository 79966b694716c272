/*
 * Moves a content rect under a viewport, either by dragging or by setting a normalised position.
 * ViewBounds and ContentBounds give both boxes in the viewport's local space, and offsets found
 * there are added to the content's anchored position. OnBeginDrag must succeed before OnDrag has
 * any effect, as it records the starting points that the drag is measured from. Both ways of
 * moving end in MoveContentTo, which raises the event.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace platform {

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetRectTransform(gameObject());
}

ScrollRect::Box ScrollRect::ViewBounds() const {
    RectTransform* v = View();
    if (!v) return {};
    Rect r = v->rect();
    return {r.position(), r.position() + r.size()};
}

ScrollRect::Box ScrollRect::ContentBounds() const {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return {};
    // Starts inside out, so the first corner sets both ends.
    Box b{{Mathf::Infinity, Mathf::Infinity}, {-Mathf::Infinity, -Mathf::Infinity}};
    for (Vector3 w : c->GetWorldCorners()) {
        Vector3 p = v->InverseTransformPoint(w);
        b.min = {std::fmin(b.min.x, p.x), std::fmin(b.min.y, p.y)};
        b.max = {std::fmax(b.max.x, p.x), std::fmax(b.max.y, p.y)};
    }
    Box view = ViewBounds();
    for (int a = 0; a < 2; ++a) {
        float size = b.max[a] - b.min[a], viewSize = view.max[a] - view.min[a];
        float excess = viewSize - size;
        if (excess > 0) {
            // The pivot decides which side takes the extra room. With an excess of 100, pivot 0.5
            // adds 50 at each end, while pivot 1 gives a shift of 50 and adds all 100 at the lower
            // end.
            float shift = excess * (c->pivot()[a] - 0.5f);
            b.min[a] -= excess * 0.5f + shift;
            b.max[a] += excess * 0.5f - shift;
        }
    }
    return b;
}

float ScrollRect::NormalizedPosition(int a) const {
    Box c = ContentBounds(), v = ViewBounds();
    float hidden = (c.max[a] - c.min[a]) - (v.max[a] - v.min[a]);
    // Nothing is hidden, so there is no range to divide by; the answer is one end or the other.
    if (hidden <= 0) return v.min[a] > c.min[a] ? 1.f : 0.f;
    return (v.min[a] - c.min[a]) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value, int a) {
    RectTransform* ct = content.get();
    if (!ct) return;
    Box c = ContentBounds(), v = ViewBounds();
    float hidden = (c.max[a] - c.min[a]) - (v.max[a] - v.min[a]);
    // Inverts NormalizedPosition. For a view from -100 to 100 and content 400 long, 200 is hidden,
    // so 0.25 wants the content's lower end at -150.
    float wantMin = v.min[a] - Mathf::Clamp01(value) * hidden;
    float shift = wantMin - c.min[a];
    if (std::fabs(shift) < 0.001f) return;
    Vector2 p = ct->anchoredPosition();
    p[a] += shift;
    MoveContentTo(p);
}

void ScrollRect::MoveContentTo(Vector2 p) {
    RectTransform* ct = content.get();
    // An unchanged position raises no event.
    if (!ct || p == ct->anchoredPosition()) return;
    ct->SetAnchoredPosition(p);
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* v = View();
    if (!content || !v || !isActiveAndEnabled()) return;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, data.position, data.pressEventCamera(), pointerStart_)) return;
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* v = View();
    RectTransform* ct = content.get();
    if (!dragging_ || !ct || !v || !isActiveAndEnabled()) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, data.position, data.pressEventCamera(), local)) return;
    // Measured from the start of the drag, not the last event, so after overshooting a limit the
    // pointer has to come back before the content moves again.
    Vector2 offset = local - pointerStart_;
    Vector2 want = contentStart_ + offset;
    // A locked axis keeps its present position, so changes made by code during the drag survive.
    if (!horizontal) want.x = ct->anchoredPosition().x;
    if (!vertical) want.y = ct->anchoredPosition().y;
    if (movementType == MovementType::Clamped) {
        // Where the content would be, then pushed back so it covers the viewport.
        Vector2 delta = want - ct->anchoredPosition();
        Box c = ContentBounds(), view = ViewBounds();
        for (int a = 0; a < 2; ++a) {
            float min = c.min[a] + delta[a], max = c.max[a] + delta[a];
            float maxOffset = view.max[a] - max, minOffset = view.min[a] - min;
            // A negative minOffset is a gap at the lower end: view at -100 and content at -80
            // gives -20, which pulls the content back flush.
            if (minOffset < -0.001f) want[a] += minOffset;
            else if (maxOffset > 0.001f) want[a] += maxOffset;
        }
    }
    MoveContentTo(want);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

}  // namespace platform
