#pragma once
// What the application is, for the screens that show it.

namespace app {

// Shown on the login screen as "V " and this text.
inline constexpr const char* ApplicationVersion = "1.0.0";

// Build numbers of the language screen and the login scene, which the shell loads by number.
inline constexpr int kLanguageScreen = 0;
inline constexpr int kLoginScene = 1;

}  // namespace app
