#pragma once
// Helpers every scene builder uses: screen-space controls at the reference resolution
// 1920 x 1080, and card templates kept outside the scene by the canvas that uses them.
// Rectangles are given as x, y, width, height in the parent's rectangle from its
// lower-left corner. Under a template (a detached object) the helpers make detached
// children, so one set of helpers builds both screens and templates.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace scenes::ui {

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
// A whole-number slider from min to max on a picture, at value (no listener told).
platform::Slider* MakeSlider(platform::GameObject* parent, const std::string& name, platform::Rect r, float min,
                             float max, float value);
// The object at a path below root, inactive ones included; throws when it is missing.
platform::GameObject* Child(platform::GameObject* root, const std::string& path);
// The button at a path below root with its listeners removed, ready to be bound anew.
platform::Button* ButtonAt(platform::GameObject* root, const std::string& path);
// A list content that stacks its active children one under the other, cells of the
// given size from its upper-left corner.
platform::GameObject* MakeListContent(platform::GameObject* parent, const std::string& name, platform::Rect r,
                                      platform::Vector2 cell);

// Card and panel templates: detached objects that only their holder owns. A holder is
// a component of the canvas whose lists clone them, so they go when the canvas goes.
class SceneTemplates : public platform::Component {
    PLATFORM_COMPONENT(SceneTemplates)
public:
    // A new template of the given size, kept by this holder.
    platform::GameObject* MakeTemplate(const std::string& name, platform::Vector2 size);
    std::vector<std::shared_ptr<platform::GameObject>> templates;
};

}  // namespace scenes::ui
