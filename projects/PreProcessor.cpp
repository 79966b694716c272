#include "projects/PreProcessor.h"

#include "app/LoadingAndError.h"
#include "app/LoginScript.h"
#include "platform/core/Engine.h"

void PreProcessor::LoadLevelAsync(const std::string& sceneName) { StartRoutine(LoadLevel(sceneName)); }

platform::Routine<> PreProcessor::LoadLevel(std::string sceneName) {
    platform::Ref<platform::GameObject> overlay;
    if (platform::GameObject* panel = platform::GameObject::Find("LoginPanel"))
        if (auto* login = panel->GetComponent<LoginScript>()) overlay = login->LoadingAndError;

    auto operation = platform::Engine::Current().Scenes().LoadSceneAsync(sceneName);
    loading = true;
    // Every frame of the load: whatever hid the overlay meanwhile, it comes back.
    while (!operation->IsDone()) {
        if (overlay && !overlay->activeSelf()) {
            overlay->SetActive(true);
            if (auto* component = overlay->GetComponent<LoadingAndError>()) component->LoadingPanelActive();
        }
        co_await platform::WaitForNextFrame{};
    }
    // The overlay belongs to the scene the load replaced; it is usually gone by now.
    if (overlay) overlay->SetActive(false);
    loading = false;
}
