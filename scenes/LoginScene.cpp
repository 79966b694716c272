#include "scenes/LoginScene.h"

#include <stdexcept>

#include "app/LoadingAndError.h"
#include "app/LoginScript.h"
#include "app/LoginUserDetails.h"
#include "app/PanelHandler.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace scenes {

namespace ui {

using platform::GameObject;

GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* g = GameObject::Create(name);
    auto* canvas = g->AddComponent<platform::Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = g->AddComponent<platform::CanvasScaler>();
    scaler->uiScaleMode = platform::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = kReferenceResolution;
    scaler->matchWidthOrHeight = 0.5f;
    return g;
}

GameObject* MakeRect(GameObject* parent, const std::string& name, platform::Rect r, bool picture) {
    GameObject* g = GameObject::Create(name);
    auto* rt = g->AddComponent<platform::RectTransform>();
    rt->SetParent(parent->transform(), false);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({r.width, r.height});
    rt->SetAnchoredPosition({r.x, r.y});
    if (picture) g->AddComponent<platform::Image>();
    return g;
}

GameObject* MakeFill(GameObject* parent, const std::string& name, bool picture) {
    GameObject* g = MakeRect(parent, name, {0, 0, 0, 0}, picture);
    auto* rt = platform::GetRectTransform(g);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return g;
}

platform::Text* MakeLabel(GameObject* parent, const std::string& name, platform::Rect r, const std::string& text,
                          int fontSize) {
    auto* label = MakeRect(parent, name, r)->AddComponent<platform::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = platform::TextAnchor::MiddleCenter;
    label->raycastTarget = false;
    return label;
}

platform::Button* MakeButton(GameObject* parent, const std::string& name, platform::Rect r,
                             const std::string& caption) {
    GameObject* g = MakeRect(parent, name, r, true);
    auto* button = g->AddComponent<platform::Button>();
    button->targetGraphic = g->GetComponent<platform::Image>();
    MakeLabel(g, "Text", {0, 0, r.width, r.height}, caption);
    return button;
}

platform::InputField* MakeInput(GameObject* parent, const std::string& name, platform::Rect r,
                                const std::string& placeholder) {
    GameObject* g = MakeRect(parent, name, r, true);
    auto* field = g->AddComponent<platform::InputField>();
    field->targetGraphic = g->GetComponent<platform::Image>();
    platform::Text* text = MakeLabel(g, "Text", {10, 0, r.width - 20, r.height}, "");
    text->alignment = platform::TextAnchor::MiddleLeft;
    field->textComponent = text;
    platform::Text* hint = MakeLabel(g, "Placeholder", {10, 0, r.width - 20, r.height}, placeholder);
    hint->alignment = platform::TextAnchor::MiddleLeft;
    field->placeholder = hint;
    return field;
}

platform::Toggle* MakeToggle(GameObject* parent, const std::string& name, platform::Rect r, const std::string& caption,
                             bool on) {
    GameObject* g = MakeRect(parent, name, r, true);
    auto* toggle = g->AddComponent<platform::Toggle>();
    toggle->targetGraphic = g->GetComponent<platform::Image>();
    auto* tick = MakeRect(g, "Checkmark", {5, 5, r.height - 10, r.height - 10}, true)->GetComponent<platform::Image>();
    tick->raycastTarget = false;
    toggle->graphic = tick;
    MakeLabel(g, "Label", {r.height, 0, r.width - r.height, r.height}, caption)->alignment =
        platform::TextAnchor::MiddleLeft;
    toggle->SetIsOnWithoutNotify(on);
    return toggle;
}

GameObject* Child(GameObject* root, const std::string& path) {
    platform::Transform* t = root->transform()->Find(path);
    if (!t) throw std::runtime_error("no object '" + path + "' below '" + root->name() + "'");
    return t->gameObject();
}

}  // namespace ui

namespace {

using namespace ui;
using platform::GameObject;
using platform::Ref;

// The home screen the login opens; kept by the store from its first start until logout.
GameObject* BuildRepoCanvas() {
    GameObject* canvas = MakeCanvas("RepoCanvas", 0);

    GameObject* home = MakeFill(canvas, "MvlHomePanel");
    MakeLabel(home, "MvlHomeText", {560, 720, 800, 80}, "YENİ PROJE OLUŞTUR", 40);
    MakeButton(home, "MvlHomeButton", {760, 520, 400, 140}, "+");
    MakeButton(home, "MvlHomeSkipButton", {760, 340, 400, 140}, "+")->gameObject()->SetActive(false);
    MakeButton(home, "OpenProjectDetailsButton", {540, 160, 400, 90}, "Tüm Projeler")->gameObject()->SetActive(false);
    MakeButton(home, "OpenProposalButton", {980, 160, 400, 90}, "Teklifler")->gameObject()->SetActive(false);
    home->SetActive(false);

    GameObject* projects = MakeFill(canvas, "ProjectsPanel");
    MakeLabel(projects, "ProjectPanelText", {100, 900, 800, 80}, "Projelerim", 36);
    MakeButton(projects, "SwitchProjectProposalButton", {1420, 900, 400, 80}, "Teklif Listesi");
    GameObject* list = MakeRect(projects, "ProjectListPanel", {100, 100, 1720, 760}, true);
    MakeFill(list, "Content", false);
    projects->SetActive(false);

    GameObject* top = MakeRect(canvas, "TopMask", {0, 1000, 1920, 80}, true);
    MakeButton(top, "LogOutButton", {1700, 10, 200, 60}, "Çıkış");
    top->SetActive(false);
    return canvas;
}

struct LoginPanelParts {
    GameObject* panel;
    GameObject* overlay;
};

LoginPanelParts BuildLoginPanel() {
    GameObject* panel = MakeCanvas("LoginPanel", 1);

    GameObject* form = MakeFill(panel, "LoginScreen");
    MakeLabel(form, "Title", {660, 760, 600, 100}, "MORVELA", 56);
    MakeInput(form, "UserNameInput", {710, 620, 500, 70}, "Kullanıcı adı");
    MakeInput(form, "PasswordInput", {710, 520, 500, 70}, "Şifre")->contentType =
        platform::InputField::ContentType::Password;
    MakeToggle(form, "RememberMeToggle", {710, 440, 360, 50}, "Beni hatırla", false);
    MakeButton(form, "LoginButton", {710, 320, 500, 80}, "GİRİŞ");
    MakeButton(form, "ForgetPasswordButton", {710, 230, 500, 60}, "Şifremi unuttum");
    MakeLabel(form, "VersionText", {20, 20, 300, 40}, "V", 22);

    GameObject* forgot = MakeFill(panel, "ForgetPasswordPanel");
    MakeLabel(forgot, "Title", {660, 680, 600, 80}, "Şifremi unuttum", 40);
    MakeInput(forgot, "EmailField", {710, 560, 500, 70}, "E-posta");
    MakeLabel(forgot, "ErrorPasswordRecovery", {560, 470, 800, 70}, "", 24);
    MakeButton(forgot, "SendButton", {710, 360, 240, 80}, "Gönder");
    MakeButton(forgot, "CloseButton", {970, 360, 240, 80}, "Kapat");
    forgot->SetActive(false);

    GameObject* overlay = MakeFill(panel, "LoadingAndError");
    GameObject* loading = MakeRect(overlay, "Loading", {660, 390, 600, 300}, true);
    MakeRect(loading, "LoadingSpinner", {250, 160, 100, 100}, true)->AddComponent<LoadingAnimation>();
    MakeLabel(loading, "LoadingMessage", {20, 40, 560, 90}, "");
    MakeRect(loading, "LoadingPanelCloser", {0, 0, 10, 10})->AddComponent<LoadingPanelCloser>();
    loading->SetActive(false);
    GameObject* error = MakeRect(overlay, "Error", {660, 390, 600, 300}, true);
    // The message is the panel's first text; the header comes after it.
    MakeLabel(error, "ErrorMessage", {20, 30, 560, 170}, "", 26);
    MakeLabel(error, "ErrorHeader", {20, 210, 560, 70}, "Uyarı", 34);
    error->SetActive(false);
    auto* component = overlay->AddComponent<LoadingAndError>();
    component->Loading = loading;
    component->Error = error;
    overlay->SetActive(false);
    return {panel, overlay};
}

platform::Button* ButtonAt(GameObject* root, const std::string& path) {
    auto* button = Child(root, path)->GetComponent<platform::Button>();
    button->onClick.RemoveAllListeners();
    return button;
}

}  // namespace

void BuildLoginScene(platform::Scene&) {
    GameObject* repoCanvas = platform::Scene::FindKept("RepoCanvas");
    if (!repoCanvas) repoCanvas = BuildRepoCanvas();
    if (!platform::Scene::FindKept("LoginUserDetails"))
        GameObject::Create("LoginUserDetails")->AddComponent<LoginUserDetails>();

    auto [panel, overlay] = BuildLoginPanel();
    auto* login = panel->AddComponent<LoginScript>();
    auto* panels = panel->AddComponent<PanelHandler>();

    login->UserName = Child(panel, "LoginScreen/UserNameInput");
    login->Password = Child(panel, "LoginScreen/PasswordInput");
    login->LoadingAndError = overlay;
    login->ProjectPanelContent = Child(repoCanvas, "ProjectsPanel/ProjectListPanel/Content");
    login->OpenProjectDetailsButton = Child(repoCanvas, "MvlHomePanel/OpenProjectDetailsButton");
    login->OpenProposalButton = Child(repoCanvas, "MvlHomePanel/OpenProposalButton");
    login->RememberMe = Child(panel, "LoginScreen/RememberMeToggle")->GetComponent<platform::Toggle>();
    login->VersionText = Child(panel, "LoginScreen/VersionText")->GetComponent<platform::Text>();
    login->ProjectPanelText = Child(repoCanvas, "ProjectsPanel/ProjectPanelText")->GetComponent<platform::Text>();
    login->SwitchProjectProposalText =
        Child(repoCanvas, "ProjectsPanel/SwitchProjectProposalButton/Text")->GetComponent<platform::Text>();

    panels->MvlHomePanel = Child(repoCanvas, "MvlHomePanel");
    panels->MvlHomeButton = Child(repoCanvas, "MvlHomePanel/MvlHomeButton");
    panels->MvlHomeSkipButton = Child(repoCanvas, "MvlHomePanel/MvlHomeSkipButton");
    panels->MvlHomeText = Child(repoCanvas, "MvlHomePanel/MvlHomeText")->GetComponent<platform::Text>();
    panels->TopMask = Child(repoCanvas, "TopMask");
    panels->ProjectListPanel = Child(repoCanvas, "ProjectsPanel/ProjectListPanel");
    panels->RepoCanvas = repoCanvas;
    panels->LoginScreen = Child(panel, "LoginScreen");
    panels->ForgetPasswordPanel = Child(panel, "ForgetPasswordPanel");

    // Listeners hold handles, so a kept canvas is bound to this scene's components anew.
    Ref<LoginScript> script(login);
    Ref<PanelHandler> handler(panels);
    ButtonAt(panel, "LoginScreen/LoginButton")->onClick.AddListener([script] {
        if (script) script->Login();
    });
    ButtonAt(panel, "LoginScreen/ForgetPasswordButton")->onClick.AddListener([handler] {
        if (handler) handler->OpenForgetPasswordPanel();
    });
    ButtonAt(panel, "ForgetPasswordPanel/SendButton")->onClick.AddListener([script] {
        if (script) script->ForgetPassword();
    });
    ButtonAt(panel, "ForgetPasswordPanel/CloseButton")->onClick.AddListener([handler] {
        if (handler) handler->CloseForgetPasswordPanel();
    });
    ButtonAt(repoCanvas, "TopMask/LogOutButton")->onClick.AddListener([handler] {
        if (handler) handler->LogOut();
    });
}

}  // namespace scenes
