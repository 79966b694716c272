// The controller's side of placing products and handing textures over: the loading
// overlay's sessions and cancel, the placement and collision panels.
#include <algorithm>

#include "editor/GUIScript.h"
#include "products/ObjectProperties.h"
#include "products/TouchControl.h"
#include "platform/ui/Animator.h"

using platform::GameObject;

std::shared_ptr<GUIScript::DownloadToken> GUIScript::OpenLoadingSession() {
    auto token = std::make_shared<DownloadToken>();
    loadingSessions_.push_back(token);
    if (LoadingPanel) LoadingPanel->SetActive(true);
    return token;
}

void GUIScript::CloseLoadingSession(const std::shared_ptr<DownloadToken>& token) {
    std::erase(loadingSessions_, token);
    if (loadingSessions_.empty() && LoadingPanel) LoadingPanel->SetActive(false);
}

void GUIScript::CancelDownloadPressed() {
    if (!loadingSessions_.empty()) loadingSessions_.back()->cancelled = true;
}

void GUIScript::OpenInstantiatePanel() {
    if (InstantiatePanel) InstantiatePanel->SetActive(true);
}

void GUIScript::CloseInstantiatePanel() {
    if (InstantiatePanel) InstantiatePanel->SetActive(false);
}
