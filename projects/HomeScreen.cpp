/*
 * Gives other code access to the login scene's controllers, overlay, texts and inputs by object
 * name. Objects are looked up again on each call and nothing is kept, so a scene change leaves no
 * stale pointer here. The lookups answer a missing object with null or empty text, and the setters
 * built on them then do nothing. Errors take the longest path: from the panel to its login script,
 * and from there to the overlay.
 */
#include "projects/HomeScreen.h"

#include "app/LoadingAndError.h"
#include "app/LoginScript.h"
#include "app/PanelHandler.h"
#include "platform/culture/Culture.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ChildText.h"

namespace home {

LoginScript* Login() {
    platform::GameObject* panel = platform::GameObject::Find("LoginPanel");
    return panel ? panel->GetComponent<LoginScript>() : nullptr;
}

PanelHandler* Panels() {
    platform::GameObject* panel = platform::GameObject::Find("LoginPanel");
    return panel ? panel->GetComponent<PanelHandler>() : nullptr;
}

LoadingAndError* Overlay() {
    LoginScript* login = Login();
    return login && login->LoadingAndError ? login->LoadingAndError->GetComponent<LoadingAndError>() : nullptr;
}

// Without an overlay the message is dropped silently. Other panels are switched off first so that
// only the error shows, and the message is set before its panel is switched on.
void ShowError(const std::string& message) {
    LoadingAndError* overlay = Overlay();
    if (!overlay) return;
    overlay->DeActiveAll();
    overlay->gameObject()->SetActive(true);
    overlay->ErrorMessage = message;
    overlay->ErrorPanelActive();
}

std::string Language() { return platform::StoredSettings::Instance().GetString("Dil"); }

// The object's own field wins over one below it, and hidden children are searched too. Empty text
// can mean no object, no field or an empty field; callers cannot tell these apart.
std::string InputText(const platform::GameObject* g) {
    if (!g) return {};
    auto* field = g->GetComponent<platform::InputField>();
    if (!field) field = g->GetComponentInChildren<platform::InputField>(true);
    return field ? field->text() : std::string();
}

std::string InputTextOf(std::string_view objectName) { return InputText(platform::GameObject::Find(objectName)); }

// Searches in the same order as InputText, so the text written here is the text read back there.
void SetInputText(platform::GameObject* g, const std::string& text) {
    if (!g) return;
    auto* field = g->GetComponent<platform::InputField>();
    if (!field) field = g->GetComponentInChildren<platform::InputField>(true);
    if (field) field->SetText(text);
}

platform::Text* TextNamed(std::string_view objectName) {
    platform::GameObject* g = platform::GameObject::Find(objectName);
    return g ? g->GetComponentInChildren<platform::Text>(true) : nullptr;
}

void SetTextOf(std::string_view objectName, const std::string& text) {
    if (platform::Text* t = TextNamed(objectName)) t->text = text;
}


// Removes each marker, 7 characters long, so "Card(Clone)(Clone)" becomes "Card". Unlike its
// neighbours it needs a non-null object.
void StripClone(platform::GameObject* g) {
    std::string name = g->name();
    for (auto at = name.find("(Clone)"); at != std::string::npos; at = name.find("(Clone)")) name.erase(at, 7);
    g->SetName(name);
}

// Scales 8-bit channels to the range 0 to 1, so 230 becomes about 0.902. The float divisor
// matters: whole-number division would give 0. Only an image on the object itself is coloured.
void Tint(platform::GameObject* g) {
    if (auto* image = g ? g->GetComponent<platform::Image>() : nullptr)
        image->color = platform::Color(230 / 255.f, 242 / 255.f, 249 / 255.f, 1.f);
}

// Parses with the invariant culture, so the result does not depend on the user's language or
// region.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text) {
    return platform::Culture::Invariant().ParseInt(text);
}

}  // namespace home
