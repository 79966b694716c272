#pragma once
// Walks the shown controls of a screen: which buttons, toggles and sliders nothing is
// bound to (no click listener, no pointer entry, no value listener).
#include <set>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiDriver.h"

namespace testsupport {

inline std::string ObjectPath(platform::GameObject* g) {
    std::string path;
    for (platform::Transform* t = g->transform(); t; t = t->parent())
        path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
    return path;
}

inline bool ControlIsBound(platform::GameObject* g) {
    for (auto* trigger : g->GetComponents<platform::EventTrigger>())
        if (!trigger->triggers.empty()) return true;
    if (auto* b = g->GetComponent<platform::Button>(); b && b->onClick.HasSubscribers()) return true;
    if (auto* t = g->GetComponent<platform::Toggle>(); t && t->onValueChanged.HasSubscribers()) return true;
    if (auto* s = g->GetComponent<platform::Slider>(); s && s->onValueChanged.HasSubscribers()) return true;
    return false;
}

// The paths of the shown controls under root that are bound to nothing; shown counts
// the shown controls.
inline std::vector<std::string> UnboundControls(platform::GameObject* root, int* shown = nullptr) {
    std::vector<std::string> out;
    if (!root) return {"no screen"};
    auto check = [&](platform::GameObject* g) {
        if (!platform::UiDriver::IsVisible(g)) return;
        if (shown) ++*shown;
        if (!ControlIsBound(g)) out.push_back(ObjectPath(g));
    };
    for (auto* b : root->GetComponentsInChildren<platform::Button>()) check(b->gameObject());
    for (auto* t : root->GetComponentsInChildren<platform::Toggle>()) check(t->gameObject());
    for (auto* s : root->GetComponentsInChildren<platform::Slider>()) check(s->gameObject());
    return out;
}

// The paths below root of the controls a finger can use there: every interactable
// button, toggle, slider and input field that shows, or with hidden also those of its
// hidden panels.
inline std::set<std::string> ControlsUnder(platform::GameObject* root, bool hidden = false) {
    std::set<std::string> out;
    if (!root) return out;
    for (auto* s : root->GetComponentsInChildren<platform::Selectable>(true)) {
        if (!s->interactable || (!hidden && !platform::UiDriver::IsVisible(s->gameObject()))) continue;
        std::string path;
        for (platform::Transform* t = s->transform(); t && t != root->transform(); t = t->parent())
            path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
        out.insert(path);
    }
    return out;
}

// Whether a finger at the element's centre reaches it: on the screen, nothing else on top.
inline bool Reachable(platform::GameObject* g) {
    platform::Canvas::ForceUpdateCanvases();
    auto* rt = g ? platform::GetRectTransform(g) : nullptr;
    auto* events = platform::EventSystem::current();
    if (!rt || !events) return false;
    const auto corners = rt->GetWorldCorners();
    const platform::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    if (centre.x < 0 || centre.y < 0 || centre.x >= static_cast<float>(platform::Screen::width()) ||
        centre.y >= static_cast<float>(platform::Screen::height()))
        return false;
    const auto hits = events->RaycastAll(centre);
    if (hits.empty()) return false;
    platform::GameObject* top = hits.front().gameObject.get();
    return top == g || top->transform()->IsChildOf(g->transform());
}

// The shown, interactable input fields under root that a finger reaches (paths from root).
inline std::set<std::string> InputFieldsUnder(platform::GameObject* root) {
    std::set<std::string> out;
    if (!root) return out;
    for (auto* f : root->GetComponentsInChildren<platform::InputField>()) {
        if (!f->interactable || !platform::UiDriver::IsVisible(f->gameObject()) || !Reachable(f->gameObject())) continue;
        std::string path;
        for (platform::Transform* t = f->transform(); t && t != root->transform(); t = t->parent())
            path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
        out.insert(path);
    }
    return out;
}

}  // namespace testsupport
