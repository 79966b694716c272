#pragma once
// Scene 1 "ZAVLoginScene": the login form with its forgot-password panel and the
// loading and error overlay on "LoginPanel", the user-details object, and the store's
// canvas "RepoCanvas" with the home panel (built once; later loads wire to the kept one).
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace scenes {

void BuildLoginScene(platform::Scene& scene);

// Screen-space controls at the reference resolution 1920 x 1080. Rectangles are given
// as x, y, width, height in the parent's rectangle from its lower-left corner.
namespace ui {

inline const platform::Vector2 kReferenceResolution{1920, 1080};

// A root canvas that scales with the screen.
platform::GameObject* MakeCanvas(const std::string& name, int sortingOrder);
// A rectangle under parent; with a picture it also takes the pointer (a covering panel).
platform::GameObject* MakeRect(platform::GameObject* parent, const std::string& name, platform::Rect r,
                               bool picture = false);
// A rectangle filling its parent.
platform::GameObject* MakeFill(platform::GameObject* parent, const std::string& name, bool picture = true);
platform::Text* MakeLabel(platform::GameObject* parent, const std::string& name, platform::Rect r,
                          const std::string& text, int fontSize = 28);
// A button with a picture and its caption in the child "Text".
platform::Button* MakeButton(platform::GameObject* parent, const std::string& name, platform::Rect r,
                             const std::string& caption);
// An input field with its children "Text" and "Placeholder".
platform::InputField* MakeInput(platform::GameObject* parent, const std::string& name, platform::Rect r,
                                const std::string& placeholder);
// A toggle with its tick "Checkmark" and caption "Label".
platform::Toggle* MakeToggle(platform::GameObject* parent, const std::string& name, platform::Rect r,
                             const std::string& caption, bool on);
// The object at a path below root, inactive ones included; throws when it is missing.
platform::GameObject* Child(platform::GameObject* root, const std::string& path);

}  // namespace ui
}  // namespace scenes
