#pragma once
// What the application is, for the screens that show it.

namespace app {

// Shown on the login screen as "V " and this text.
inline constexpr const char* ApplicationVersion = "1.0.0";

}  // namespace app
