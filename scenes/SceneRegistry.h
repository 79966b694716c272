#pragma once
#include "app/AppStartup.h"
#include "platform/core/Scene.h"

namespace scenes {

// Build numbers and names of every scene of the application.
inline constexpr int kLanguageScreen = app::kLanguageScreen;
inline constexpr int kLoginScene = app::kLoginScene;

// Registers one builder per named scene.
void RegisterScenes(platform::SceneManager& scenes);

// Registers every script command the application's scripts can use (the UI driver's and
// each subsystem's own), once per process.
void RegisterScriptCommands();

}  // namespace scenes
