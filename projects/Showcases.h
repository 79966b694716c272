#pragma once
// Showcases in the app: the showcase panel of the home screen (the list and opening a
// card), the QR reader of the QR panel, the showcase start in the design screen (room,
// wall and floor textures, products, background picture) and save as showcase.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/render/Texture.h"
#include "platform/ui/Text.h"
#include "platform/web/WebRequest.h"
#include "projects/ShowcaseRecords.h"

namespace platform {
class QRCodeDecodeController;
}

namespace showcase {

using Assets::HOQIntegration::DataModel::Scene;
using Assets::HOQIntegration::DataModel::SceneList;
using Assets::HOQIntegration::DataModel::SceneProduct;

// The store changes of an opened showcase: the showcase selected, ShowCase on, Proposal
// and Project off, and an empty design, room (with an empty wall list) and project.
void SelectShowCase(const Scene& scene);

// The showcase reply of a finished request: the showcase, or nullopt with `error` set on a
// transport error, a reply that is no envelope, a null or unreadable "Result", or a
// showcase missing a corner or camera value.
std::optional<Scene> ReadShowCase(const platform::WebRequest& request, std::string* error);

// "Salon", "Oturma Odasi", "Cocuk Odasi", "Yatak Odasi" for 1 to 4; nullopt otherwise.
std::optional<std::string> RoomTypeName(std::int32_t roomTypeId);

// Script commands: "stored-int KEY VALUE" stores a whole-number setting; "wait-showcase
// ID PRODUCTS" waits until showcase ID's room stands with that many products placed
// and prints it.
void RegisterShowCaseScriptCommands();

}  // namespace showcase

// The showcase panel.
class SceneOperations : public platform::Component {
    PLATFORM_COMPONENT(SceneOperations)
public:
    platform::Ref<platform::GameObject> SceneShowCasePanel;
    platform::Ref<platform::GameObject> SceneItemContent;
    platform::Ref<platform::GameObject> CardTemplate;
    platform::Ref<platform::GameObject> LoadingPanel;
    platform::Ref<platform::Text> LoadingText;
    std::shared_ptr<platform::Texture2D> Preview;

    void OpenSceneShowCasePanel();
    void CloseSceneShowCasePanel();
    platform::GameObject* SceneCardMapper(const showcase::SceneList& ShowCase);
    // Ignored while a showcase is being opened.
    void GetScene(std::int32_t sceneID);
    platform::Routine<> GetPreviewImage(std::optional<std::string> url);
    bool opening() const { return opening_; }

private:
    platform::Routine<> ShowCaseList();
    platform::Routine<> OpenShowCase(std::string id);
    bool opening_ = false;
};

// The QR panel's reader: a decoded text is taken as a showcase id and opened.
class QRDecodeTest : public platform::Component {
    PLATFORM_COMPONENT(QRDecodeTest)
public:
    platform::Ref<platform::QRCodeDecodeController> e_qrController;
    platform::Ref<platform::GameObject> LoadingPanel;
    platform::Ref<platform::GameObject> QRCodePanel;
    platform::Ref<platform::GameObject> RepoCanvas;
    platform::Ref<platform::Text> LoadingText;

    void qrScanFinished(const std::string& dataText);
    // Opens the showcase without the guard against a second scan.
    void GetScene(const std::string& sceneID);
    void GotoNextScene(const std::string& scenename);
    bool sceneLoading() const { return SceneLoading; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    platform::Routine<> OpenShowCase(std::string id);
    bool SceneLoading = false;
    int handler_ = 0;
};

// The showcase start of the design screen and save as showcase; runs on the store object.
class ShowCaseBuilder : public platform::Component {
    PLATFORM_COMPONENT(ShowCaseBuilder)
public:
    // Starts the showcase start when the store holds a showcase; called once the design
    // screen has been built.
    void ShowCaseStart();
    void LoadShowCaseRoom();
    void LoadShowCaseRoom(const std::vector<platform::Vector3>& corners);
    platform::Routine<> LoadShowCaseObjects();
    platform::Routine<> DownloadAndCache(showcase::SceneProduct& product);
    // Places the package's main object for the product; null when it was skipped.
    platform::GameObject* InstantiateShowCaseRoomObj(showcase::SceneProduct& product, const platform::GameObject& model);
    platform::Routine<> DownloadBackgroundImage();
    void SaveShowCase();
    platform::Routine<> SaveRoomAsShowCase();
    // True when the backend accepted the showcase.
    platform::Routine<bool> CreateShowCase();

    // What the last showcase start placed, for checks.
    int placedProducts = 0;
    std::int32_t builtScene = 0;
    bool saving() const { return saving_; }

private:
    bool saving_ = false;
};
