/*
 * Builds interface controls out of a few nested steps: NewChild makes a child with a rect,
 * MakeRect places it, and the label, button, input, slider and toggle makers put their components
 * and child objects on such a rect. NewChild alone decides between scene objects and detached
 * ones, so the same makers serve screens and templates. Child and ButtonAt find controls again by
 * path, which makes the object names keys that other code depends on.
 */
#include "scenes/SceneBuilding.h"

#include <stdexcept>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace scenes::ui {

using platform::GameObject;

namespace {

// A child with a rect: in the scene under a scene object, detached under a template.
GameObject* NewChild(GameObject* parent, const std::string& name) {
    // The rect is added before the child is moved into its detached parent, as the local handle is
    // no longer usable afterwards.
    if (parent->IsDetached()) {
        auto child = GameObject::CreateDetached(name);
        child->AddComponent<platform::RectTransform>();
        return parent->AddDetachedChild(std::move(child));
    }
    GameObject* g = GameObject::Create(name);
    g->AddComponent<platform::RectTransform>()->SetParent(parent->transform(), false);
    return g;
}

}  // namespace

GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* g = GameObject::Create(name);
    auto* canvas = g->AddComponent<platform::Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = g->AddComponent<platform::CanvasScaler>();
    scaler->uiScaleMode = platform::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = kReferenceResolution;
    // Weighs width and height equally, so a screen that is not 16:9 is scaled by a mix of both
    // ratios.
    scaler->matchWidthOrHeight = 0.5f;
    return g;
}

GameObject* MakeRect(GameObject* parent, const std::string& name, platform::Rect r, bool picture) {
    GameObject* g = NewChild(parent, name);
    auto* rt = platform::GetRectTransform(g);
    // With anchors and pivot all in the lower-left corner, size delta and anchored position can
    // take the rectangle's numbers directly.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({r.width, r.height});
    rt->SetAnchoredPosition({r.x, r.y});
    if (picture) g->AddComponent<platform::Image>();
    return g;
}

GameObject* MakeFill(GameObject* parent, const std::string& name, bool picture) {
    GameObject* g = MakeRect(parent, name, {0, 0, 0, 0}, picture);
    auto* rt = platform::GetRectTransform(g);
    // Once the anchors span the parent, size delta means the difference from the parent's size, so
    // 0 fills it exactly and keeps filling it when the parent is resized.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return g;
}

platform::Text* MakeLabel(GameObject* parent, const std::string& name, platform::Rect r, const std::string& text,
                          int fontSize) {
    auto* label = MakeRect(parent, name, r)->AddComponent<platform::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = platform::TextAnchor::MiddleCenter;
    // Lets the pointer through, so a caption does not take the press meant for the button under
    // it.
    label->raycastTarget = false;
    return label;
}

platform::Button* MakeButton(GameObject* parent, const std::string& name, platform::Rect r,
                             const std::string& caption) {
    GameObject* g = MakeRect(parent, name, r, true);
    auto* button = g->AddComponent<platform::Button>();
    button->targetGraphic = g->GetComponent<platform::Image>();
    MakeLabel(g, "Text", {0, 0, r.width, r.height}, caption);
    return button;
}

platform::InputField* MakeInput(GameObject* parent, const std::string& name, platform::Rect r,
                                const std::string& placeholder) {
    GameObject* g = MakeRect(parent, name, r, true);
    auto* field = g->AddComponent<platform::InputField>();
    field->targetGraphic = g->GetComponent<platform::Image>();
    // Leaves a margin of 10 on each side: a field 620 wide gets a text 600 wide. The placeholder
    // below uses the same rectangle so that both start at the same place.
    platform::Text* text = MakeLabel(g, "Text", {10, 0, r.width - 20, r.height}, "");
    text->alignment = platform::TextAnchor::MiddleLeft;
    field->textComponent = text;
    platform::Text* hint = MakeLabel(g, "Placeholder", {10, 0, r.width - 20, r.height}, placeholder);
    hint->alignment = platform::TextAnchor::MiddleLeft;
    field->placeholder = hint;
    return field;
}

platform::Slider* MakeSlider(GameObject* parent, const std::string& name, platform::Rect r, float min, float max,
                             float value) {
    GameObject* g = MakeRect(parent, name, r, true);
    auto* s = g->AddComponent<platform::Slider>();
    s->SetMinValue(min);
    s->SetMaxValue(max);
    // Whole steps are the default here, so a 0..1 slider has only its two ends until the caller
    // turns this off.
    s->SetWholeNumbers(true);
    s->SetValueWithoutNotify(value);
    return s;
}

platform::Toggle* MakeToggle(GameObject* parent, const std::string& name, platform::Rect r, const std::string& caption,
                             bool on) {
    GameObject* g = MakeRect(parent, name, r, true);
    auto* toggle = g->AddComponent<platform::Toggle>();
    toggle->targetGraphic = g->GetComponent<platform::Image>();
    // The tick is a square fitted to the row's height: at height 60 it is 50 x 50 with a margin of
    // 5, and the caption starts at x = 60.
    auto* tick = MakeRect(g, "Checkmark", {5, 5, r.height - 10, r.height - 10}, true)->GetComponent<platform::Image>();
    tick->raycastTarget = false;
    toggle->graphic = tick;
    MakeLabel(g, "Label", {r.height, 0, r.width - r.height, r.height}, caption)->alignment =
        platform::TextAnchor::MiddleLeft;
    toggle->SetIsOnWithoutNotify(on);
    return toggle;
}

GameObject* Child(GameObject* root, const std::string& path) {
    platform::Transform* t = root->transform()->Find(path);
    if (!t) throw std::runtime_error("no object '" + path + "' below '" + root->name() + "'");
    return t->gameObject();
}

// Throws like Child instead of returning null. Looking a button up also unbinds it, so this is not
// for merely reading one; binding the same button twice through it leaves just the later listener.
platform::Button* ButtonAt(GameObject* root, const std::string& path) {
    auto* button = Child(root, path)->GetComponent<platform::Button>();
    if (!button) throw std::runtime_error("'" + path + "' below '" + root->name() + "' is no button");
    button->onClick.RemoveAllListeners();
    return button;
}

GameObject* MakeListContent(GameObject* parent, const std::string& name, platform::Rect r, platform::Vector2 cell) {
    GameObject* g = MakeRect(parent, name, r);
    auto* grid = g->AddComponent<platform::GridLayoutGroup>();
    grid->cellSize = cell;
    // With the single column set below, the grid is a plain vertical list; cells 96 high start 96
    // + 6 = 102 apart.
    grid->spacing = {0, 6};
    grid->constraint = platform::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 1;
    return g;
}

// The list shares ownership of the template, so the plain pointer returned stays valid while this
// holder keeps it, even when the list grows. Anchors and pivot are in the upper-left corner,
// unlike MakeRect's, so clones are placed from the top down.
GameObject* SceneTemplates::MakeTemplate(const std::string& name, platform::Vector2 size) {
    std::shared_ptr<GameObject> root = GameObject::CreateDetached(name);
    auto* rt = root->AddComponent<platform::RectTransform>();
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta(size);
    root->AddComponent<platform::Image>();
    templates.push_back(root);
    return root.get();
}

}  // namespace scenes::ui
