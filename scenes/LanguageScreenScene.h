#pragma once
// Scene 0 "LanguageScreen": the language cards, skipped when a language is stored; and
// the splash screen and settings screen of the same road.
#include "platform/core/Scene.h"

namespace scenes {

void BuildLanguageScreen(platform::Scene& scene);
// A picture for two seconds, then the designer.
void BuildSplashScreen(platform::Scene& scene);
// The current language and a close button that opens "MorvelaLogin".
void BuildSettingsScreen(platform::Scene& scene);

}  // namespace scenes
