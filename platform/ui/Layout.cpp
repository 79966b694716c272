/*
 * Two controllers write sizes and positions into rects: one arranges a parent's active children in
 * a grid, the other resizes its own rect to a ratio. Both work out the wanted values from the
 * current rects and call a RectTransform setter only where a value differs. That matters because
 * each setter reapplies the rect and may pass the change on to children and listeners.
 */
#include "platform/ui/Layout.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace platform {

int GridLayoutGroup::ColumnCount() const {
    if (constraint == Constraint::FixedColumnCount) return std::max(1, constraintCount);
    RectTransform* rt = GetRectTransform(gameObject());
    if (!rt) return 1;
    float width = rt->rect().width - static_cast<float>(padding.left + padding.right);
    float step = cellSize.x + spacing.x;
    if (step <= 0) return 1;
    // n columns need n cells but only n - 1 gaps, so one spacing is added to the width before
    // dividing. With width 320, cells of 100 and spacing 10, 330 / 110 gives 3. The 0.001 keeps a
    // rounding error from dropping an exact fit to 2.
    return std::max(1, static_cast<int>(std::floor((width + spacing.x + 0.001f) / step)));
}

void GridLayoutGroup::ApplyLayout() {
    GameObject* g = gameObject();
    int columns = ColumnCount();
    int index = 0;
    for (size_t i = 0; i < g->children().size(); ++i) {
        GameObject* child = g->children()[i].get();
        if (!child->activeSelf()) continue;
        RectTransform* rt = EnsureRectTransform(child);
        int col = index % columns, row = index / columns;
        // Counts active children only, so an inactive child leaves no empty cell.
        ++index;
        Vector2 pivot = rt->pivot();
        // Measured from the parent's upper-left corner, with y negative because it grows upwards.
        // The pivot terms are needed because the anchored position places the pivot, not a corner.
        // With cells of 100, spacing 10, no padding, centred pivots and 3 columns, index 4 is
        // column 1, row 1 and lands at (160, -160).
        Vector2 pos{static_cast<float>(padding.left) + static_cast<float>(col) * (cellSize.x + spacing.x) + pivot.x * cellSize.x,
                    -(static_cast<float>(padding.top) + static_cast<float>(row) * (cellSize.y + spacing.y) +
                      (1 - pivot.y) * cellSize.y)};
        // Unchanged cells are left alone so a still grid costs nothing downstream.
        if (rt->anchorMin() != Vector2{0, 1} || rt->anchorMax() != Vector2{0, 1}) rt->SetAnchors({0, 1}, {0, 1});
        if (rt->sizeDelta() != cellSize) rt->SetSizeDelta(cellSize);
        if (rt->anchoredPosition() != pos) rt->SetAnchoredPosition(pos);
    }
}

void GridLayoutGroup::OnDisable() {
    if (Engine::TryCurrent()) EventSystem::current()->UnregisterLayoutController(this);
}

void AspectRatioFitter::ApplyLayout() {
    RectTransform* rt = GetRectTransform(gameObject());
    // Also keeps the divisions by the ratio below away from zero.
    if (!rt || aspectRatio <= 0) return;
    Rect r = rt->rect();
    switch (aspectMode) {
    case AspectMode::None:
        return;
    case AspectMode::WidthControlsHeight:
        if (r.height != r.width / aspectRatio) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, r.width / aspectRatio);
        return;
    case AspectMode::HeightControlsWidth:
        if (r.width != r.height * aspectRatio) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, r.height * aspectRatio);
        return;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
        Vector2 p = rt->ParentRect().size();
        bool fit = aspectMode == AspectMode::FitInParent;
        // Fit keeps the whole rect inside the parent; envelope covers the parent.
        bool heightBound = (p.y * aspectRatio < p.x) == fit;
        // For a 200x100 parent and ratio 1, the height-bound size is 100x100 and the width-bound
        // one 200x200; fit takes the first, envelope the second.
        Vector2 size = heightBound ? Vector2{p.y * aspectRatio, p.y} : Vector2{p.x, p.x / aspectRatio};
        if (rt->anchorMin() != Vector2{} || rt->anchorMax() != Vector2::one()) rt->SetAnchors({}, Vector2::one());
        if (rt->anchoredPosition() != Vector2{}) rt->SetAnchoredPosition({});
        // With the anchors spanning the parent, the size delta is the difference from the parent's
        // size: (-100, 0) for 100x100 in 200x100.
        if (rt->sizeDelta() != size - p) rt->SetSizeDelta(size - p);
        return;
    }
    }
}

void AspectRatioFitter::OnDisable() {
    if (Engine::TryCurrent()) EventSystem::current()->UnregisterLayoutController(this);
}

}  // namespace platform
