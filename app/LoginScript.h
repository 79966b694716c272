#pragma once
// The login scene's controller on "LoginPanel": the login form, the automatic login of
// a remembered user, the token request and the current-user and customer-detail
// requests that fill the login state, the store's creation, the forgot-password
// request and the brand choice.
#include <optional>
#include <string>
#include <vector>

#include "backend/records/PeopleRecords.h"
#include "sales/ProposalRecords.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

class LoginScript : public platform::Component {
    PLATFORM_COMPONENT(LoginScript)
public:
    // The user-name and password inputs (the object or its child holds the field).
    platform::Ref<platform::GameObject> UserName;
    platform::Ref<platform::GameObject> Password;
    // The loading and error overlay; other screens reach it through this field.
    platform::Ref<platform::GameObject> LoadingAndError;
    // The container of the project and proposal cards.
    platform::Ref<platform::GameObject> ProjectPanelContent;
    // The proposal card.
    platform::Ref<platform::GameObject> ProposalPrefab;
    // Home buttons for staff accounts only.
    platform::Ref<platform::GameObject> OpenProjectDetailsButton;
    platform::Ref<platform::GameObject> OpenProposalButton;
    // The customer fields of the new-project form.
    platform::Ref<platform::GameObject> CustomerMailInputField;
    platform::Ref<platform::GameObject> CustomerPhoneInputField;
    platform::Ref<platform::GameObject> CustomerNameInputField;
    platform::Ref<platform::GameObject> CustomerAddressField;
    platform::Ref<platform::Toggle> RememberMe;
    platform::Ref<platform::Text> VersionText;
    // Captions of the list panel and of its switch button.
    platform::Ref<platform::Text> ProjectPanelText;
    platform::Ref<platform::Text> SwitchProjectProposalText;
    // The list panel shows projects (else proposals), and the cards of each.
    bool Projects = true;
    std::vector<platform::Ref<platform::GameObject>> ProjectList;
    std::vector<platform::Ref<platform::GameObject>> ProposalList;

    std::int32_t SelectedBrandId = 0;
    std::string BrandLogoUrl;
    // The signed-in employee's role, record and store; the login road does not fill them.
    ZAV::Data::EmployeeType EmployeeType{};
    std::shared_ptr<ZAV::Data::EmployeeDTO> Employee;
    std::shared_ptr<ZAV::Data::StoreDTO> Store;

    // The login button: logs in with the two typed texts, unchecked.
    void Login();
    // The forgot-password form's send button.
    void ForgetPassword();

    // The list panel's switch between the projects and the proposals.
    void SwitchProjectProposal();
    // Loads the project list afresh (also the switch back to projects without cards).
    void RefreshProjects();
    // Forgets both recorded card lists and goes back to the projects.
    void RefreshProjectContent();
    // Shows exactly these cards in the list panel.
    void UpdateContent(const std::vector<platform::Ref<platform::GameObject>>& content);
    // The proposals of the signed-in user, the last of the reply first.
    platform::Routine<> GetProposalListCoroutine();
    void ProposalCardMapper(const Assets::HOQIntegration::DataModel::ProposalShortList& proposal);
    // The rooms panel's refresh: the selected project's rooms again.
    void RefreshRooms();
    platform::Routine<> RefreshRoomBySelectedProject();
    // A brand card: any brand record with Id, LogoUrl and CatalogUrl.
    template <class Brand>
    void SetSelectedBrand(const Brand& brand);
    // Takes catalog content from catalogUrl. A new address (letter case aside) first
    // deletes every stored setting, the remembered credentials included, and the
    // package cache.
    void SetCatalogUrl(const std::string& catalogUrl);
    // Makes the store object "Repository" unless one exists.
    void InitiateRepository();
    // The password and token stay in the credential store only while the remember-me
    // switch is on: a login without it, switching it off and logging out delete both
    // (the running session keeps its own in memory).
    static void ForgetRememberedLogin();

    platform::Routine<> LoginToZAVSystem(std::string username, std::string password);
    platform::Routine<> GetUserInfo();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static std::string TextOf(const std::optional<std::string>& s) { return s.value_or(std::string()); }
    static std::string TextOf(const std::string& s) { return s; }
    // Opens the offer screen on a saved proposal.
    static void OpenProposal(std::int32_t id);
    void SetListCaptions(bool projects);
    void ShowLoadingIfHidden();
    void ShowStaffButtons(bool on);
    void OnSceneLoaded(int buildIndex);

    int sceneLoadedSubscription_ = 0;
};

template <class Brand>
void LoginScript::SetSelectedBrand(const Brand& brand) {
    SelectedBrandId = brand.Id;
    BrandLogoUrl = TextOf(brand.LogoUrl);
    SetCatalogUrl(TextOf(brand.CatalogUrl));
}
