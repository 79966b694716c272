#pragma once
// The home screen's panel switching, on "LoginPanel" beside LoginScript. The panels live
// on the store's persistent canvas "RepoCanvas"; this component is made anew with each
// login scene and refers to them.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

class PanelHandler : public platform::Component {
    PLATFORM_COMPONENT(PanelHandler)
public:
    // The home panel's new-project and quick-decoration buttons.
    platform::Ref<platform::GameObject> MvlHomeButton;
    platform::Ref<platform::GameObject> MvlHomeSkipButton;
    // Shown by a successful login.
    platform::Ref<platform::GameObject> TopMask;
    // The login form "LoginPanel/LoginScreen".
    platform::Ref<platform::GameObject> LoginScreen;
    // Its child "Content" holds the project cards.
    platform::Ref<platform::GameObject> ProjectListPanel;
    platform::Ref<platform::GameObject> ForgetPasswordPanel;
    platform::Ref<platform::GameObject> RepoCanvas;
    platform::Ref<platform::Text> MvlHomeText;
    platform::Ref<platform::GameObject> MvlHomePanel;

    // Clears the project lists, sets the home buttons and caption for quick decoration
    // or a project, and shows the home panel.
    void OpenMvlHomePanel();
    void CloseMvlHomePanel();
    // Destroys every card under the project list's "Content".
    void ClearProjectsPanel();
    // Destroys the all-projects table's cards; that table is not built yet, so there is
    // no list root and nothing to clear.
    void ClearProjectDetailsPanel() {}
    void OpenForgetPasswordPanel();
    void CloseForgetPasswordPanel();
    // Destroys the store, its canvas and "LoginUserDetails", stores "RememberMe" as false,
    // deletes the remembered password and token, forgets the signed-in user and loads
    // the current scene again.
    void LogOut();
};
