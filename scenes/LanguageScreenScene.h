#pragma once
// Scene 0 "LanguageScreen": the language buttons, skipped when a language is stored.
#include "platform/core/Scene.h"

namespace scenes {

void BuildLanguageScreen(platform::Scene& scene);

}  // namespace scenes
