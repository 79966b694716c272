#pragma once
// What the project, room and design operations reach of the login scene's home screen:
// its controllers on "LoginPanel", the loading and error overlay, texts and inputs by name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

class LoginScript;
class PanelHandler;
class LoadingAndError;
class Repository;

namespace home {

LoginScript* Login();
PanelHandler* Panels();
// The overlay component of LoginScript::LoadingAndError, or null.
LoadingAndError* Overlay();
// Resets the overlay, shows it with its error panel and the message.
void ShowError(const std::string& message);
// The stored language "Dil".
std::string Language();
// The text of an input field on the object or under it; "" when there is none.
std::string InputText(const platform::GameObject* g);
// The same for the active object of that name.
std::string InputTextOf(std::string_view objectName);
void SetInputText(platform::GameObject* g, const std::string& text);
// The first text of the active object of that name, or of its children.
platform::Text* TextNamed(std::string_view objectName);
void SetTextOf(std::string_view objectName, const std::string& text);
// The first text of a child (by path) of g, or of the child's children.
// A clone's name without the "(Clone)" that cloning added.
void StripClone(platform::GameObject* g);
// The colour of an opened card, (230, 242, 249, 255).
void Tint(platform::GameObject* g);
// A decimal whole number (surrounding blanks and a sign allowed); nullopt otherwise.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text);

}  // namespace home
