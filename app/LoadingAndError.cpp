/*
 * Fills and switches the login scene's overlay panels, and turns the spinner. Callers set the
 * message before the matching show method, which copies it into the panel's text. DeActiveAll also
 * hides the overlay's own object, which the show methods do not switch back on, so a caller must
 * activate it again.
 */
#include "app/LoadingAndError.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "platform/ui/ChildText.h"

namespace {


}  // namespace

void LoadingAndError::LoadingPanelActive() {
    if (!Loading) return;
    Loading->SetActive(true);
    if (platform::Text* text = platform::OwnChildText(Loading.get(), "LoadingMessage")) text->text = LoadingMessage;
}

void LoadingAndError::ErrorPanelActive() {
    if (!Error) return;
    Error->SetActive(true);
    // The true argument extends the search to inactive children, so a hidden text is found as
    // well.
    if (auto* text = Error->GetComponentInChildren<platform::Text>(true)) text->text = ErrorMessage;
}

void LoadingAndError::DeActiveAll() {
    if (Loading) Loading->SetActive(false);
    if (Error) Error->SetActive(false);
    ErrorMessage.clear();
    gameObject()->SetActive(false);
}

void LoadingAnimation::FixedUpdate() {
    auto now = static_cast<float>(platform::Engine::Current().fixedTime());
    // loadingTime is the moment of the last step, not a running total.
    if (now - loadingTime > 0.25f) {
        loadingTime = now;
        transform()->Rotate(platform::Vector3(0, 0, -30), platform::Space::Self);
    }
}

void LoadingPanelCloser::Start() { platform::Log::Info("Script was started"); }

void LoadingPanelCloser::Update() {
    platform::GameObject* parent = gameObject()->parent();
    if (parent && !parent->activeSelf()) platform::Log::Info("Script was destroyed");
}
