#pragma once
// The home screen's panel switching and list operations, on "LoginPanel" beside
// LoginScript. The panels live on the store's persistent canvas "RepoCanvas"; this
// component is made anew with each login scene and refers to them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/culture/Culture.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

class PanelHandler : public platform::Component {
    PLATFORM_COMPONENT(PanelHandler)
public:
    // The objects of the design panel: the first carries the design card generator, the
    // second holds "SelectedRoom" with "SelectedRoomName" and "SelectedRoomType".
    std::vector<platform::Ref<platform::GameObject>> RoomDesignObjects;
    std::vector<platform::Ref<platform::GameObject>> ProjectRelatedObjects;
    std::vector<platform::Ref<platform::GameObject>> RoomRelatedObjects;
    // The home panel's new-project and quick-decoration buttons.
    platform::Ref<platform::GameObject> MvlHomeButton;
    platform::Ref<platform::GameObject> MvlHomeSkipButton;
    platform::Ref<platform::GameObject> ApplicationExitPanel;
    // Shown by a successful login.
    platform::Ref<platform::GameObject> TopMask;
    // The login form "LoginPanel/LoginScreen".
    platform::Ref<platform::GameObject> LoginScreen;
    platform::Ref<platform::GameObject> ProjectsPanel;
    // Each holds its cards under the child "Content".
    platform::Ref<platform::GameObject> ProjectListPanel;
    platform::Ref<platform::GameObject> RoomListPanel;
    platform::Ref<platform::GameObject> DesignListPanel;
    platform::Ref<platform::GameObject> DesignPanelAR;
    platform::Ref<platform::GameObject> CatalogPanel;
    platform::Ref<platform::GameObject> ARandNormalModePanel;
    platform::Ref<platform::GameObject> RegisterPanel;
    platform::Ref<platform::GameObject> RegPanel;
    platform::Ref<platform::GameObject> CreateProjectPanel;
    platform::Ref<platform::GameObject> NewProjectButton;
    platform::Ref<platform::GameObject> QRProjectButton;
    platform::Ref<platform::GameObject> ProjectsButton;
    // Carries the project-detail card generator.
    platform::Ref<platform::GameObject> AllProjectsPanel;
    // Its visibility chooses the project list's bottom bar.
    platform::Ref<platform::GameObject> AllProjectsButton;
    platform::Ref<platform::GameObject> ForgetPasswordPanel;
    platform::Ref<platform::GameObject> DesignPanelWarning;
    platform::Ref<platform::GameObject> RoomPanelWarning;
    platform::Ref<platform::GameObject> ProjectPanelWarning;
    platform::Ref<platform::GameObject> ProjectBottomPanel;
    platform::Ref<platform::GameObject> ProjectBottomPanel_2;
    // The new-project form's e-mail field; its visibility chooses the button pair.
    platform::Ref<platform::GameObject> MailField;
    platform::Ref<platform::GameObject> CreateProjectButton;
    platform::Ref<platform::GameObject> BactToProjectList;
    platform::Ref<platform::GameObject> CreateProjectButton_2;
    platform::Ref<platform::GameObject> BactToProjectList_2;
    // The delete question; its child "AreYouSureDeleteYes" confirms.
    platform::Ref<platform::GameObject> AreYouSureDeleteCard;
    platform::Ref<platform::GameObject> OfferButton;
    platform::Ref<platform::GameObject> QuickOfferButton;
    platform::Ref<platform::GameObject> TaskListButton;
    // Carries the offer card generator.
    platform::Ref<platform::GameObject> OfferPanel;
    platform::Ref<platform::GameObject> RepoCanvas;
    platform::Ref<platform::GameObject> QRCodeCanvasPrefab;
    platform::Ref<platform::GameObject> DeviceCameraPrefab;
    platform::Ref<platform::GameObject> QRCodeCanvas;
    platform::Ref<platform::GameObject> DeviceCamera;
    platform::Ref<platform::GameObject> MainCamera;
    // Its child "ProjectLoadingText" tells how a project opening goes.
    platform::Ref<platform::GameObject> ProjectLoadingPanel;
    // Shown for staff accounts only.
    platform::Ref<platform::GameObject> BackgroundLayer;
    platform::Ref<platform::Text> ProjectsAndProposal;
    platform::Ref<platform::Text> MvlHomeText;
    std::string Lang;
    platform::Ref<platform::GameObject> AddNewRoomPanel;
    platform::Ref<platform::GameObject> AddNewDesignPanel;
    platform::Ref<platform::GameObject> MvlHomePanel;
    // The result line of the list searches.
    platform::Ref<platform::Text> searchMessages;

    // ---- navigation ----
    void OpenMvlHomePanel();
    void CloseMvlHomePanel();
    void OpenARandNormalModePanel();
    void BackToARandNormalModePanel();
    void CloseARandNormalModePanel();
    void OpenCreateProjectPanel();
    void CloseCreateProjectPanel();
    void OpenOfferPanel();
    void CloseOfferPanel();
    void OpenQrCodePanel();
    void CloseQrCodePanel();
    void OpenAllProjectsPanel();
    void CloseAllProjectsPanel();
    void CloseProjectPanel();
    void OpenRoomsPanel();
    void CloseRoomsPanel();
    void OpenRoomDesignPanel();
    void CloseRoomDesignPanel();
    void OpenProjectPanelWarning();
    void CloseProjectPanelWarning();
    void CloseRoomPanelWarning();
    void CloseDesignPanelWarning();
    void OpenAreYouSureDeleteCard();
    void CloseAreYouSureDeleteCard();
    void OpenForgetPasswordPanel();
    void CloseForgetPasswordPanel();
    void OpenRegPanel();
    void CloseRegPanel();
    void OpenRegisterPanel();
    void CloseRegisterPanel();
    void OpenLoginScreenPanel();
    void CloseLoginScreenPanel();
    void OpenCatalogPanel();
    void CloseCatalogPanel();
    void OpenDesignCreatePanel();
    void CloseDesignCreatePanel();
    void closeAddRoomPanel();
    void CloseApplicationExitPanel();
    void ApplicationQuit();
    void OpenDesignSceneDirectly();
    void OpenOfferSceneDirectly();
    void OpenARSceneDirectly();
    void BackToDesignScene();
    void OpenLanguageScreen();
    // Destroys the store, its canvas and "LoginUserDetails", stores "RememberMe" as false,
    // deletes the remembered password and token, forgets the signed-in user and loads
    // the current scene again.
    void LogOut();
    // Finds "Main Camera" and makes the QR reader's canvas and camera view anew.
    void GetQRCodeObjects();

    // ---- lists ----
    // Opens and loads the project list; fromHome: opened from the home panel.
    void OpenProjectPanel(bool fromHome);
    void ClearProjectsPanel();
    void ClearRoomsPanel();
    void ClearRoomDesigns();
    void ClearProjectDetailsPanel();
    void ClearCatalogPanel();
    void MakeProjectsUnselected();
    void MakeRoomsUnselected();
    void MakeDesignsUnselected();
    // Delete every ticked card of their list on the backend.
    void ProjectDelete();
    void RoomDelete();
    void RoomDesignDelete();
    void SearchProjectsByProjectCode(const platform::InputField& search);
    void SearchDetailedProjectsByProjectCode(const platform::InputField& search);
    // Both present and source contains text under the culture's case rules.
    static bool ContainsCaseInsensitive(const std::optional<std::string>& source,
                                        const std::optional<std::string>& text, const platform::Culture& comparison);
    void RoomCreate();
    // False when a room card has that description and that type caption.
    bool CheckRoomDescriptionBeforeCreateRoom(const std::string& description, const std::string& roomType) const;
    // A design numbered after the last design card.
    void RoomDesignCreate();
    void RoomDesignCreate(const std::string& title);
    void SpecialSaveRoomDesignCreate(const std::string& title) { RoomDesignCreate(title); }

    // ---- deleting one record ----
    enum class DeleteKind { Project, Room, Design };
    // Shows the loading overlay, asks the backend to delete the record and destroys the
    // card when it agrees; a failure takes the overlay down and shows why.
    void DeleteCardRecord(DeleteKind kind, std::int32_t id, platform::GameObject* card);

    void Start() override;
    void Update() override;

private:
    platform::Routine<> OpenProjectPanelFirst(bool fromHome);
    platform::Routine<> OpenProjectPanelSecond(bool fromHome);
    platform::Routine<> DeleteRequest(DeleteKind kind, std::int32_t id, platform::Ref<platform::GameObject> card);
    void DeleteTicked(platform::GameObject* listPanel, DeleteKind kind);
};
