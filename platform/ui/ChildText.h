#pragma once
// Card and panel labels by the path of their object under a root: the templates put a label
// either on the named object itself or on a child of it, so both are looked at.
#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace platform {

// The label of the object at `path` under `root` (its own, else its first in children,
// inactive ones included); null when there is none.
Text* ChildText(const GameObject* root, std::string_view path);
// The object's own label only, for cards whose children carry labels of their own.
Text* OwnChildText(const GameObject* root, std::string_view path);
// Sets ChildText's text; a missing object or label is left alone.
void SetChildText(const GameObject* root, std::string_view path, const std::string& text);

}  // namespace platform
