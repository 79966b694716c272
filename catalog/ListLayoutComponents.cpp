/*
 * Resizes a list's rectangle every frame to fit its children. Both Update methods share the
 * horizontal path, which sums the widths and keeps the height. The vertical paths differ: one
 * keeps the width and sums heights, the other works with a fixed row size.
 */
#include "catalog/ListLayoutComponents.h"

#include "catalog/MorvelaConfiguration.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace {

// A child counts by its own active flag, whatever its parents' state.
float SumOfActiveChildren(platform::Transform& content, bool widths, int count) {
    float sum = 0.f;
    for (int i = 0; i < count; ++i) {
        platform::Transform* child = content.GetChild(i);
        if (!child->gameObject()->activeSelf()) continue;
        // A child without a rectangle adds nothing to the sum.
        if (auto* rect = platform::GetRectTransform(child->gameObject()))
            sum += widths ? rect->sizeDelta().x : rect->sizeDelta().y;
    }
    return sum;
}

void SizeHorizontally(platform::RectTransform& rect) {
    float width = SumOfActiveChildren(rect, true, rect.childCount());
    rect.SetSizeDelta({width, rect.sizeDelta().y});
}

}  // namespace

void ContentHelper::Update() {
    auto* rect = platform::EnsureRectTransform(gameObject());
    if (Horizontal) {
        SizeHorizontally(*rect);
        return;
    }
    int count = rect->childCount();
    // The third is taken of all children, inactive ones included, and rounds down: of 10 children
    // the first 3 are looked at.
    if (Assets::ModuleConfiguration::KIOSK_Mod) count /= 3;
    rect->SetSizeDelta({rect->sizeDelta().x, SumOfActiveChildren(*rect, false, count)});
}

void OnlineCatalogContentHelper::Update() {
    auto* rect = platform::EnsureRectTransform(gameObject());
    if (Horizontal) {
        SizeHorizontally(*rect);
        return;
    }
    int count = rect->childCount();
    // Inactive children still take a row: 5 children make 200 units, placed at -20, -60 and so on
    // to -180.
    rect->SetSizeDelta({164.f, 40.f * static_cast<float>(count)});
    for (int i = 0; i < count; ++i) {
        platform::Transform* child = rect->GetChild(i);
        child->SetParent(rect, true);
        if (auto* childRect = platform::EnsureRectTransform(child->gameObject()))
            childRect->SetAnchoredPosition({0.f, -20.f - 40.f * static_cast<float>(i)});
    }
}
