#include "app/PanelHandler.h"

#include "app/LoginScript.h"
#include "backend/ZAVConnectionPool.h"
#include "platform/core/Engine.h"
#include "platform/storage/StoredSettings.h"
#include "projects/Repository.h"

namespace {

void Show(const platform::Ref<platform::GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

void DestroyChildren(platform::Transform* content) {
    if (!content) return;
    for (int i = 0; i < content->childCount(); ++i) platform::Object::Destroy(content->GetChild(i)->gameObject());
}

}  // namespace

void PanelHandler::OpenMvlHomePanel() {
    ClearProjectsPanel();
    ClearProjectDetailsPanel();
    Repository* store = Repository::Find();
    bool quickDecoration = store && store->State().SkipScene;
    Show(MvlHomeSkipButton, quickDecoration);
    Show(MvlHomeButton, !quickDecoration);
    // The same two captions in every language.
    if (MvlHomeText) MvlHomeText->text = quickDecoration ? "HIZLI DEKORASYONA BAŞLA" : "YENİ PROJE OLUŞTUR";
    Show(MvlHomePanel, true);
}

void PanelHandler::CloseMvlHomePanel() { Show(MvlHomePanel, false); }

void PanelHandler::ClearProjectsPanel() {
    if (ProjectListPanel) DestroyChildren(ProjectListPanel->transform()->Find("Content"));
}

void PanelHandler::OpenForgetPasswordPanel() { Show(ForgetPasswordPanel, true); }

void PanelHandler::CloseForgetPasswordPanel() { Show(ForgetPasswordPanel, false); }

void PanelHandler::LogOut() {
    if (Repository* store = Repository::Find()) {
        if (platform::GameObject* canvas = store->RepoCanvas()) platform::Object::Destroy(canvas);
        platform::Object::Destroy(store->gameObject());
    }
    if (RepoCanvas) platform::Object::Destroy(RepoCanvas.get());
    if (platform::GameObject* details = platform::GameObject::Find("LoginUserDetails"))
        platform::Object::Destroy(details);
    auto& settings = platform::StoredSettings::Instance();
    settings.SetBool("RememberMe", false);
    settings.Save();
    LoginScript::ForgetRememberedLogin();
    // Every user field, not only the token: a later login whose current-user request
    // fails must not go on as this user.
    ZAV::Integration::ZAVConnectionPool::ClearUser();
    auto& engine = platform::Engine::Current();
    engine.Scenes().LoadScene(engine.ActiveScene().buildIndex());
}
