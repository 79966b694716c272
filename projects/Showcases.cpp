/*
 * Downloads the list of showcase scenes, opens a chosen one into the repository's state, rebuilds
 * it as a furnished room, and turns a saved room into a new showcase. A scene is opened from a
 * card in the panel or from scanned QR text; both paths go through ReadShowCase and SelectShowCase
 * and then load "Non_AR_Morvela". ShowCaseStart builds from State().SelectedScene, so the
 * selection must be made before it runs. Saving is one chain of walls, design, optional pictures
 * and the create request, and it stops at the first step that fails. The flags opening_,
 * SceneLoading and saving_ turn away a second card click, scan or save while one is under way.
 */
#include "projects/Showcases.h"
#include "projects/DesignAddresses.h"

#include "app/PanelHandler.h"
#include "backend/ReplyEnvelope.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ScriptRunner.h"
#include "platform/device/Camera.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/web/Url.h"
#include "platform/web/WebRequest.h"
#include "products/ObjectProperties.h"
#include "projects/HomeScreen.h"
#include "projects/PreProcessor.h"
#include "projects/Repository.h"
#include "projects/WebCamPhotoCamera.h"
#include "room/AppBuilder.h"
#include "room/Appartment.h"
#include "room/AppartmentGUIScript.h"
#include "room/TBOrbit.h"
#include "surfaces/DirectoryHandler.h"
#include "surfaces/TextureProperties.h"
#include "platform/ui/ChildText.h"

using ZAV::Integration::ZAV_URL;
using ZAV::Integration::ZAVConnectionPool;

namespace showcase {

using platform::GameObject;
using platform::Ref;
using ZAV::Integration::ReplyEnvelope;

namespace {

// A null object is skipped, so callers can pass panel references and lookup results without
// testing them first.
void Show(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}

void SetText(platform::Text* t, const std::string& text) {
    if (t) t->text = text;
}

// Only the exact code "TR" gives the Turkish wording; with another language code the callers fall
// to their English text.
bool Turkish() { return home::Language() == "TR"; }

// The list and open requests replace the shared form with an empty one and carry only
// its headers and "Method".
platform::WebHeaders PlainFormHeaders() {
    // The clear comes before the read because form is dereferenced here without a test. The form
    // is shared, so fields collected in it for another request do not survive this call.
    ZAVConnectionPool::ClearForm();
    platform::WebHeaders headers = ZAVConnectionPool::form->Headers();
    headers["Method"] = "GET";
    return headers;
}

// The id can be raw text from a QR code, so it is escaped to stay one path segment: a slash inside
// it must not open another path level.
std::string ShowCaseAddress(const std::string& id) {
    return ZAV_URL::baseURL() + "/api/scene/get/" + platform::Url::EscapePathSegment(id);
}

}  // namespace

// Puts a copy of the scene in the shared state and leaves ShowCase as the one mode flag switched
// on among the three. The new design, room and project objects drop the earlier selection, so its
// ids cannot leak into this showcase.
void SelectShowCase(const Scene& scene) {
    Repository* store = Repository::Find();
    if (!store) return;
    RepositoryState& s = store->State();
    s.SelectedScene = std::make_shared<Scene>(scene);
    s.ShowCase = true;
    s.Proposal = false;
    s.Project = false;
    s.SelectedDesign = std::make_shared<ZAV::Data::RoomDesignDTO>();
    s.SelectedRoom = std::make_shared<ZAV::Data::CustomerRoomDTO>();
    s.SelectedProject = std::make_shared<ZAV::Data::ProjectVM>();
    // The wall list is present but empty from here on, rather than unset.
    s.SelectedRoom->CustomerRoomWalls.emplace();
}

// Returns a scene only after three gates: the envelope reads, it carries a result, and the parsed
// scene has its required values. Otherwise the result is empty and the reason goes to error, which
// this function tests for null before writing to it.
std::optional<Scene> ReadShowCase(const platform::WebRequest& request, std::string* error) {
    auto reply = ReplyEnvelope::FromRequest(request, error);
    if (!reply) return std::nullopt;
    if (!reply->Result()) {
        if (error) *error = "the reply holds no showcase";
        return std::nullopt;
    }
    std::optional<Scene> scene = reply->ResultAs<Scene>(error);
    if (!scene) return std::nullopt;
    // A scene can parse and still lack values. It is turned away before SelectShowCase sees it, so
    // the selection already in the repository stays as it was.
    if (auto missing = scene->MissingValue()) {
        if (error) *error = "the showcase lacks " + *missing;
        return std::nullopt;
    }
    return scene;
}

// The names are the same in both languages. An unknown id gives no name, and the card then keeps
// its template's text: 2 gives "Oturma Odasi", 5 gives nothing.
std::optional<std::string> RoomTypeName(std::int32_t roomTypeId) {
    switch (roomTypeId) {
        case 1: return "Salon";
        case 2: return "Oturma Odasi";
        case 3: return "Cocuk Odasi";
        case 4: return "Yatak Odasi";
        default: return std::nullopt;
    }
}

}  // namespace showcase

using namespace showcase;
using platform::GameObject;
using platform::Ref;

// ---- the showcase panel ----

void SceneOperations::OpenSceneShowCasePanel() {
    // The panel appears at once and fills as cards arrive; each opening clears the old cards and
    // downloads the list again.
    Show(SceneShowCasePanel.get(), true);
    StartRoutine(ShowCaseList());
}

void SceneOperations::CloseSceneShowCasePanel() { Show(SceneShowCasePanel.get(), false); }

// Clears the cards, fetches the list, then builds the cards one after another, waiting for each
// picture. The loading panel stays up until the last card is in place, or for one second more with
// a message when the list cannot be read.
platform::Routine<> SceneOperations::ShowCaseList() {
    const bool tr = Turkish();
    Show(LoadingPanel.get(), true);
    SetText(LoadingText.get(), tr ? "Vitrin Sahneleri yükleniyor." : "Loading showcase scenes.");
    // Counting down keeps the remaining indexes valid even if a child leaves its parent as soon as
    // it is destroyed: with three children the loop visits 2, 1, 0.
    if (SceneItemContent)
        for (int i = SceneItemContent->transform()->childCount() - 1; i >= 0; --i)
            platform::Object::Destroy(SceneItemContent->transform()->GetChild(i)->gameObject());
    auto request = platform::WebRequest::Get(ZAV_URL::baseURL() + "/api/scene/GetShowCaseList", PlainFormHeaders());
    co_await request;
    std::string error = request->Error();
    std::optional<std::vector<SceneList>> list;
    // After a failed request the body is not parsed; list stays empty and error keeps the
    // request's own message for the log below.
    if (error.empty()) {
        // Read a slice per frame: a long list does not stop the screen.
        auto read = co_await ZAV::Integration::ReplyEnvelope::ResultListOverFrames<SceneList>(request->Text());
        list = std::move(read.list);
        error = read.error;
    }
    if (!list) {
        platform::Log::Warning("showcase list not read: " + error);
        SetText(LoadingText.get(), tr ? "Vitrinler yüklenemedi" : "Showcases could not be loaded");
        // The wait keeps the failure message readable before the panel holding it is hidden.
        co_await platform::WaitForSeconds{1};
        Show(LoadingPanel.get(), false);
        co_return;
    }
    // Cards appear in the opposite order to the reply: entries 4, 7, 9 become cards 9, 7, 4.
    std::vector<SceneList> reversed(list->rbegin(), list->rend());
    SetText(LoadingText.get(), tr ? "Önizlemeler Yükleniyor." : "Loading preview images.");
    for (const SceneList& entry : reversed) {
        // The download must finish before the card is built, because Preview is a single field
        // that GetPreviewImage fills and SceneCardMapper reads. Running these downloads side by
        // side would mix up the pictures.
        if (entry.ImageUrl && !entry.ImageUrl->empty()) co_await GetPreviewImage(entry.ImageUrl);
        SceneCardMapper(entry);
    }
    Show(LoadingPanel.get(), false);
}

// The url is taken by value so that the coroutine holds its own copy while it waits.
platform::Routine<> SceneOperations::GetPreviewImage(std::optional<std::string> url) {
    if (!url || url->empty()) {
        co_await platform::WaitForNextFrame{};
        co_return;
    }
    auto request = platform::WebRequest::Get(ZAV_URL::baseURL() + *url);
    co_await request;
    // Each download gets a new texture instead of loading into the one in Preview, because sprites
    // of earlier cards were created from that one. Preview is replaced on failure too, so a card
    // does not show its predecessor's picture.
    auto picture = std::make_shared<platform::Texture2D>(2, 2);
    // A failed download leaves an empty picture on the card, as the download gives it.
    if (request->Error().empty() && picture->LoadImage(request->Bytes())) Preview = picture;
    else Preview = std::make_shared<platform::Texture2D>(2, 2);
}

// Fills a clone of CardTemplate from one list entry and hangs it in the list; without a template
// it returns null. The picture must already be in Preview when this is called.
GameObject* SceneOperations::SceneCardMapper(const SceneList& ShowCase) {
    if (!CardTemplate) return nullptr;
    GameObject* card = platform::Instantiate(*CardTemplate);
    home::StripClone(card);
    platform::SetChildText(card, "SceneType", std::to_string(ShowCase.SceneType));
    if (auto name = RoomTypeName(ShowCase.RoomTypeId)) platform::SetChildText(card, "RoomType", *name);
    platform::SetChildText(card, "Title", ShowCase.Title.value_or(""));
    if (platform::Transform* bg = card->transform()->Find("BackGround")) {
        // The entry's own address is tested again because Preview may still hold an earlier
        // entry's picture: an entry without an address skips the download and must not borrow it.
        if (ShowCase.ImageUrl && !ShowCase.ImageUrl->empty() && Preview)
            if (auto* image = bg->gameObject()->GetComponent<platform::Image>())
                image->sprite = platform::Sprite::Create(
                    Preview, {0, 0, float(Preview->width()), float(Preview->height())}, {0.5f, 0.5f});
        if (auto* button = bg->gameObject()->GetComponent<platform::Button>()) {
            // The click comes long after this call. The id is copied because ShowCase refers to an
            // entry in a list that ends with ShowCaseList, and the Ref lets the handler do nothing
            // once this object is gone.
            Ref<SceneOperations> self(this);
            const std::int32_t id = ShowCase.Id;
            button->onClick.AddListener([self, id] {
                if (self) self->GetScene(id);
            });
        }
    }
    if (SceneItemContent) card->transform()->SetParent(SceneItemContent->transform(), false);
    // Set after the parent, so that joining the list cannot alter the card's final local scale.
    card->transform()->SetLocalScale({0.93f, 0.93f, 0.93f});
    return card;
}

// Clicks during an opening are ignored. OpenShowCase clears opening_ on its failure path only;
// after a success it stays set while the next scene loads.
void SceneOperations::GetScene(std::int32_t sceneID) {
    if (opening_) return;
    opening_ = true;
    StartRoutine(OpenShowCase(std::to_string(sceneID)));
}

// The repository is changed only after the reply has been read in full, so a failed opening leaves
// the current selection alone and the panel open for another choice.
platform::Routine<> SceneOperations::OpenShowCase(std::string id) {
    const bool tr = Turkish();
    Show(LoadingPanel.get(), true);
    SetText(LoadingText.get(), tr ? "Sahne Yükleniyor." : "Loading Scene.");
    auto request = platform::WebRequest::Get(ShowCaseAddress(id), PlainFormHeaders());
    co_await request;
    std::string error;
    std::optional<Scene> scene = ReadShowCase(*request, &error);
    if (!scene) {
        platform::Log::Warning("showcase " + id + " not opened: " + error);
        SetText(LoadingText.get(), tr ? "Sahne bulunamadı." : "Loading scene failed.");
        co_await platform::WaitForSeconds{1};
        Show(LoadingPanel.get(), false);
        opening_ = false;
        co_return;
    }
    // The selection must be stored before the load starts, since the builder in the next scene
    // takes everything from the repository.
    SelectShowCase(*scene);
    Show(LoadingPanel.get(), false);
    CloseSceneShowCasePanel();
    Repository* store = Repository::Find();
    // A PreProcessor on the repository's object carries out the load when there is one; otherwise
    // the engine's scene loader is asked for the same scene.
    PreProcessor* pre = store ? store->GetComponent<PreProcessor>() : nullptr;
    if (pre) pre->LoadLevelAsync("Non_AR_Morvela");
    else platform::Engine::Current().Scenes().LoadSceneAsync("Non_AR_Morvela");
}

// ---- the QR reader ----

void QRDecodeTest::Start() {
    // A controller that is already assigned is kept; the device camera is searched only when none
    // is set.
    if (!e_qrController)
        if (PanelHandler* panels = home::Panels(); panels && panels->DeviceCamera)
            e_qrController = panels->DeviceCamera->GetComponent<platform::QRCodeDecodeController>();
    if (e_qrController) {
        Ref<QRDecodeTest> self(this);
        // The returned handle is kept because OnDestroy needs it to remove exactly this handler.
        // The Ref covers a scan that is reported after this object has gone.
        handler_ = e_qrController->AddScanFinished([self](const std::string& text) {
            if (self) self->qrScanFinished(text);
        });
    }
    // The canvas is hidden only when it is looked up here; a reference assigned beforehand is left
    // as it is. OpenShowCase shows it again after a successful scan.
    if (!RepoCanvas) {
        if (Repository* store = Repository::Find()) RepoCanvas = store->RepoCanvas();
        Show(RepoCanvas.get(), false);
    }
}

void QRDecodeTest::OnDestroy() {
    // Both tests matter: Start may have found no controller, and then no handler was registered.
    if (e_qrController && handler_) e_qrController->RemoveHandler(handler_);
}

// Holds the screen in LandscapeLeft for as long as the reader is active. The orientation is set
// only when it differs, while the autorotate switches are written again on each update.
void QRDecodeTest::Update() {
    namespace S = platform::Screen;
    if (S::requestedOrientation() != platform::ScreenOrientation::LandscapeLeft)
        S::SetOrientation(platform::ScreenOrientation::LandscapeLeft);
    S::SetAutorotateToPortrait(false);
    S::SetAutorotateToPortraitUpsideDown(false);
    S::SetAutorotateToLandscapeRight(false);
    S::SetAutorotateToLandscapeLeft(true);
}

// Further scans are dropped while a code is being opened. A failed opening clears SceneLoading so
// that another code can be tried; after a success it stays set.
void QRDecodeTest::qrScanFinished(const std::string& dataText) {
    if (SceneLoading) return;
    SceneLoading = true;
    StartRoutine(OpenShowCase(dataText));
}

void QRDecodeTest::GetScene(const std::string& sceneID) { StartRoutine(OpenShowCase(sceneID)); }

// Scanning is stopped before the scene is replaced, so no further code is reported during the
// change.
void QRDecodeTest::GotoNextScene(const std::string& scenename) {
    if (e_qrController) e_qrController->StopWork();
    platform::Engine::Current().Scenes().LoadScene(scenename);
}

platform::Routine<> QRDecodeTest::OpenShowCase(std::string id) {
    const bool tr = Turkish();
    Show(LoadingPanel.get(), true);
    SetText(LoadingText.get(), tr ? "Sahne yukleniyor." : "Loading scene.");
    // Unlike the card path, this request leaves the shared form as it is and borrows its headers
    // if a form exists. Content type and bearer token are written afterwards and so replace
    // entries of the same name.
    platform::WebHeaders headers = ZAVConnectionPool::form ? ZAVConnectionPool::form->Headers() : platform::WebHeaders{};
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    headers["Authorization"] = "Bearer " + ZAVConnectionPool::AccessToken;
    auto request = platform::WebRequest::Get(ShowCaseAddress(id), headers);
    co_await request;
    std::string error;
    std::optional<Scene> scene = ReadShowCase(*request, &error);
    if (!scene) {
        platform::Log::Warning("showcase " + id + " not opened: " + error);
        SceneLoading = false;
        SetText(LoadingText.get(), tr ? "Sahne bulunamadı." : "Loading scene failed.");
        co_await platform::WaitForSeconds{1};
        Show(LoadingPanel.get(), false);
        co_return;
    }
    // The selection and the panel changes come before GotoNextScene, which may take this object's
    // scene away.
    SelectShowCase(*scene);
    Show(LoadingPanel.get(), false);
    Show(QRCodePanel.get(), false);
    Show(RepoCanvas.get(), true);
    GotoNextScene("Non_AR_Morvela");
}

// ---- the showcase in the design screen ----

namespace {

// The pointer is borrowed from the shared state and holds only until SelectedScene is replaced, so
// fetch it again after a wait instead of keeping it.
Scene* SelectedScene() {
    Repository* store = Repository::Find();
    return store ? store->State().SelectedScene.get() : nullptr;
}

// Looked up by path on each call, so it gives null while the room's scene is not loaded, and
// callers test for that.
Appartment* RoomShell() {
    GameObject* g = GameObject::Find("SceneObjects/StartScene/Room/InAppartment");
    return g ? g->GetComponent<Appartment>() : nullptr;
}

::GUIScript* Gui() {
    GameObject* g = GameObject::Find("SCRIPTS");
    return g ? g->GetComponent<::GUIScript>() : nullptr;
}

// The code "Yatak04" counts as no texture, just like an unset or empty one; such a wall or floor
// keeps the surface it already has.
bool NoTexture(const std::optional<std::string>& code) { return !code || code->empty() || *code == "Yatak04"; }

// A texture holder for the code, applied to the target; the holder goes afterwards.
void ApplyTexture(const std::string& code, GameObject* target, std::optional<std::string> materialUrl = {}) {
    // Returns as soon as the download is started; a null target or empty code does nothing. Of
    // materialUrl only its presence matters: if set, it is overwritten with the holder's own
    // address and recorded on the target. Walls and floor pass none and so get no MaterialChanged
    // record.
    if (!target || code.empty()) return;
    GameObject* holder = designio::MakeTextureHolder(code);
    auto* t = holder->GetComponent<TextureProperties>();
    // The part keeps the one code the drop stores: the package name the code resolved to.
    if (materialUrl) materialUrl = t->MaterialAddress;
    // The download can span many frames in which either object may be destroyed, so both are held
    // as Refs and tested again after the wait.
    Ref<GameObject> targetRef(target);
    Ref<GameObject> holderRef(holder);
    struct Done {
        // Everything comes in as a parameter because a coroutine copies its parameters into its
        // own frame. Captures of a temporary lambda would be gone once this function returned.
        static platform::Routine<> Run(TextureProperties* t, Ref<GameObject> target, Ref<GameObject> holder,
                                       std::optional<std::string> url) {
            if (target) co_await t->DownloadApplySelectedTextureToObjectCoroutine(target.get());
            if (url && target) {
                // An existing record is reused, so texturing a part again updates it instead of
                // adding a second one.
                auto* changed = target->GetComponent<MaterialChanged>();
                if (!changed) changed = target->AddComponent<MaterialChanged>();
                changed->materialURL = url;
                changed->Changed = true;
            }
            if (holder) holder->SetActive(false);
        }
    };
    t->StartRoutine(Done::Run(t, targetRef, holderRef, std::move(materialUrl)));
}

}  // namespace

// Rebuilds the selected showcase: walls first, then products, wall textures, background picture
// and floor. Products, textures and picture load in routines, so the room is still filling up when
// this returns.
void ShowCaseBuilder::ShowCaseStart() {
    Scene* scene = SelectedScene();
    if (!scene) return;
    // The count and the scene id are reset together because the wait-showcase command reads both
    // to tell when this showcase is built.
    placedProducts = 0;
    builtScene = scene->Id;
    if (GameObject* ui = GameObject::Find("InGameUI"))
        if (auto* modes = ui->GetComponent<AppartmentGUIScript>()) modes->ChangeMode(true);
    // The corners must be set before the textures, which ask the shell for its walls by index.
    LoadShowCaseRoom();
    // The showcase's own products come whichever catalog is active.
    StartRoutine(LoadShowCaseObjects());
    // Texture i belongs to wall i of the shell. An index with no wall behind it gives a null
    // target, which ApplyTexture ignores.
    Appartment* shell = RoomShell();
    if (shell && scene->SceneWalls)
        for (std::size_t i = 0; i < scene->SceneWalls->size(); ++i)
            if (!NoTexture((*scene->SceneWalls)[i].TextureCode))
                ApplyTexture(*(*scene->SceneWalls)[i].TextureCode, shell->GetWallByIndex(static_cast<int>(i)));
    if (scene->SceneImages && !scene->SceneImages->empty()) StartRoutine(DownloadBackgroundImage());
    if (shell && !NoTexture(scene->FloorTextureCode)) ApplyTexture(*scene->FloorTextureCode, shell->GetFloor());
}

// Without a selected scene the corner list is empty, which clears the room instead of leaving the
// previous one standing.
void ShowCaseBuilder::LoadShowCaseRoom() {
    Scene* scene = SelectedScene();
    LoadShowCaseRoom(scene ? scene->WallsToVector() : std::vector<platform::Vector3>{});
}

// Sketched walls and the old shell are cleared before the new corners go in, so nothing of an
// earlier room is mixed with this one. The sketch is hidden even if it has no AppBuilder.
void ShowCaseBuilder::LoadShowCaseRoom(const std::vector<platform::Vector3>& corners) {
    GameObject* sketch = GameObject::Find("InGameUI/SketchAppartment");
    if (auto* builder = sketch ? sketch->GetComponent<AppBuilder>() : nullptr) builder->DeleteAllWalls();
    if (Appartment* shell = RoomShell()) {
        shell->Reset();
        // The shell receives its own copy of the corners, so the caller's list may end with the
        // call.
        shell->SetWallSet(std::make_shared<CornerList>(corners));
    }
    Show(sketch, false);
    if (::GUIScript* gui = Gui()) Show(gui->LoadingPanel.get(), false);
}

platform::Routine<> ShowCaseBuilder::LoadShowCaseObjects() {
    Repository* store = Repository::Find();
    // Gives a room that is not selected yet two seconds to appear. The scene is read after this
    // wait, so a selection made meanwhile is the one used.
    if (store && !store->State().SelectedRoom) co_await platform::WaitForSeconds{2};
    Ref<ShowCaseBuilder> self(this);
    Scene* scene = SelectedScene();
    if (scene && scene->SceneProducts)
        for (SceneProduct& product : *scene->SceneProducts) {
            // Products load strictly one after another. Each is passed as a reference into the
            // selected scene, so the placed object is recorded there, and that scene must stay in
            // the repository until the loop ends. The Ref is tested after each wait because the
            // builder may have been destroyed.
            co_await DownloadAndCache(product);
            if (!self) co_return;
        }
}

// Fetches the product's package, places its model, then starts the textures of its parts. A failed
// download is logged and ends this product only; the caller goes on with the next.
platform::Routine<> ShowCaseBuilder::DownloadAndCache(SceneProduct& product) {
    ::GUIScript* gui = Gui();
    Ref<::GUIScript> guiRef(gui);
    if (gui) Show(gui->LoadingPanel.get(), true);
    // An address containing "http" is used unchanged. Anything else is taken as a package name:
    // "chair" becomes the download location, then "chair", then the package suffix.
    const std::string url = product.ProductUrl.value_or("");
    const std::string address = url.find("http") != std::string::npos
                                    ? url
                                    : Assets::MorvelaConfiguration::ASSETBUNDLE_OBJECT_DOWNLOAD_LOCATION() + url +
                                          Assets::MorvelaConfiguration::PackageSuffix;
    auto fetch = platform::AssetCache::Get().Fetch(address, 1);
    co_await fetch;
    const std::string error = fetch->Error();
    // An error containing "already" does not end the load; the package is still asked for and
    // tested for null below.
    if (!error.empty() && error.find("already") == std::string::npos) {
        if (guiRef) Show(guiRef->LoadingPanel.get(), false);
        platform::Log::Warning(error);
        co_return;
    }
    std::shared_ptr<platform::AssetPackage> package = fetch->Package();
    GameObject* placed = nullptr;
    // Only the first object tagged "SceneObject" is placed; others in the same package are
    // ignored.
    if (package)
        for (const auto& object : package->objects())
            if (object->tag() == "SceneObject") {
                placed = InstantiateShowCaseRoomObj(product, *object);
                break;
            }
    // The model belongs to the package, so unloading has to wait until the copy has been made.
    if (package) package->Unload(false);
    fetch.reset();
    platform::AssetCache::Get().UnloadUnusedAssets();
    if (guiRef) Show(guiRef->LoadingPanel.get(), false);
    if (!placed || !product.SceneProductTextures) co_return;
    for (const auto& texture : *product.SceneProductTextures) {
        const std::string code = texture.TextureCode();
        if (code.empty()) continue;
        // The part is found by its element name. A name the model does not have gives null, and
        // ApplyTexture then skips that texture.
        platform::Transform* part = placed->transform()->Find(texture.ElementName.value_or(""));
        ApplyTexture(code, part ? part->gameObject() : nullptr, texture.MaterialAddress);
        if (Assets::MorvelaConfiguration::ARMode) placed->SetActive(false);
    }
}

// Places a copy of the model with the stored position, rotation and scale, and links it to the
// product. Wall products carry the showcase product's id in ElementId, others in turu. Returns
// null, with the copy destroyed, when the catalog gives a non-wall product no properties.
GameObject* ShowCaseBuilder::InstantiateShowCaseRoomObj(SceneProduct& product, const GameObject& model) {
    GameObject* copy = platform::Instantiate(model);
    home::StripClone(copy);
    if (auto* wallProduct = copy->GetComponent<OnWall>()) {
        // The wall product's own id field carries the showcase product's id.
        wallProduct->ElementId = product.Id;
        wallProduct->ObjectRepeatingMode = true;
    } else {
        Repository::FindObjectInCatalogAssignProperties(copy, product.ProductUrl.value_or(""));
        // The catalog lookup is expected to attach ObjectProperties; its absence means that the
        // product was not matched, and the code below could not dereference it.
        if (!copy->GetComponent<ObjectProperties>()) {
            platform::Object::Destroy(copy);
            return nullptr;
        }
        copy->GetComponent<ObjectProperties>()->turu = std::to_string(product.Id);
    }
    copy->transform()->SetPositionAndRotation(product.PositionToVector(), product.GetLocalRotaion());
    if (GameObject* root = GameObject::Find("SceneObjects/StartScene")) copy->transform()->SetParent(root->transform(), true);
    // The scale is local, so it is set after the parent for the stored values to count relative to
    // that parent.
    copy->transform()->SetLocalScale(product.GetLocalScale());
    if (auto* record = copy->GetComponent<ObjectProperties>()) record->positioned = true;
    product.SceneInstance = copy;
    Repository::PrepareProductParts(copy);
    // Counted only once the object is fully set up; a rejected product never raises the number
    // that wait-showcase compares.
    ++placedProducts;
    return copy;
}

// Uses the first scene image only. If the picture fails, the background and the camera stay
// untouched, because the stored view makes sense only together with its picture.
platform::Routine<> ShowCaseBuilder::DownloadBackgroundImage() {
    Scene* scene = SelectedScene();
    if (!scene || !scene->SceneImages || scene->SceneImages->empty()) co_return;
    // Copied rather than referenced, since the selected scene may be replaced while the request
    // runs.
    const auto image = scene->SceneImages->front();
    auto request = platform::WebRequest::Get(ZAV_URL::baseURL() + image.ImageUrl.value_or(""));
    co_await request;
    auto picture = std::make_shared<platform::Texture2D>(2, 2);
    if (!request->Error().empty() || !picture->LoadImage(request->Bytes())) {
        platform::Log::Warning("showcase picture not loaded: " + request->Error());
        co_return;
    }
    GameObject* background = GameObject::Find("BackgroundImage");
    if (background) {
        auto* raw = background->GetComponent<platform::RawImage>();
        if (!raw) raw = background->AddComponent<platform::RawImage>();
        raw->texture = picture;
        raw->SetEnabled(true);
    }
    if (::GUIScript* gui = Gui()) {
        gui->ActivateBackground();
        gui->LockUnlockImage();
    }
    if (GameObject* camera = GameObject::Find("Main Camera")) {
        // The orbit control is switched off before the stored pose is set, so it cannot go on to
        // move the camera away from the view that belongs to the picture.
        if (auto* orbit = camera->GetComponent<TBOrbit>()) {
            orbit->LockUnlockView();
            orbit->SetEnabled(false);
        }
        camera->transform()->SetLocalPosition(
            {float(*image.PositionX), float(*image.PositionY), float(*image.PositionZ)});
        camera->transform()->SetLocalEulerAngles({float(*image.RotateX), float(*image.RotateY), float(*image.RotateZ)});
    }
}

// ---- script commands ----

namespace showcase {

void RegisterShowCaseScriptCommands() {
    using platform::ScriptContext;
    using platform::ScriptResult;
    using Args = std::vector<std::string>;
    platform::ScriptRunner::RegisterGlobalCommand("stored-int", [](ScriptContext&, const Args& a) {
        int value = 0;
        // The key must not be empty and the value must pass ParseFrameCount; otherwise nothing is
        // written.
        if (a.size() != 2 || a[0].empty() || !platform::ScriptRunner::ParseFrameCount(a[1], value))
            return ScriptResult::Fail("usage: stored-int KEY VALUE");
        platform::StoredSettings::Instance().SetInt(a[0], value);
        platform::StoredSettings::Instance().Save();
        return ScriptResult::Ok();
    });
    platform::ScriptRunner::RegisterGlobalCommand("wait-showcase", [](ScriptContext& c, const Args& a) {
        int id = 0, products = 0;
        if (a.size() != 2 || !platform::ScriptRunner::ParseFrameCount(a[0], id) ||
            !platform::ScriptRunner::ParseFrameCount(a[1], products))
            return ScriptResult::Fail("usage: wait-showcase ID PRODUCTS");
        // The builder is looked up afresh at each check, because scene loads during the wait can
        // replace the objects.
        auto builder = [] {
            Repository* store = Repository::Find();
            return store ? store->GetComponent<ShowCaseBuilder>() : nullptr;
        };
        // For "wait-showcase 12 3", scene 12 must be both selected and the one last built, at
        // least three products must be placed, and the shell must have corners. Checking the two
        // ids separately rules out a scene that is selected but not built yet.
        auto built = [&] {
            ShowCaseBuilder* b = builder();
            Scene* scene = SelectedScene();
            return b && scene && scene->Id == id && b->builtScene == id && b->placedProducts >= products &&
                   RoomShell() && !RoomShell()->wallSet()->empty();
        };
        if (!c.RunUntil(built, 30)) return ScriptResult::Fail("showcase " + a[0] + " was not built");
        // The condition has just held, so scene, shell and builder are used here without further
        // null tests.
        Scene* scene = SelectedScene();
        c.out << "showcase " << scene->Id << " \"" << scene->Title.value_or("") << "\": "
              << RoomShell()->wallSet()->size() << " corners, " << builder()->placedProducts << " products\n";
        // Products that have not been placed have no instance and get no line.
        for (const SceneProduct& product : scene->SceneProducts.value_or(std::vector<SceneProduct>{}))
            if (product.SceneInstance) {
                const platform::Vector3 at = product.SceneInstance->transform()->position();
                c.out << "  " << product.SceneInstance->name() << " at " << at.x << " " << at.y << " " << at.z << "\n";
            }
        return ScriptResult::Ok();
    });
}

}  // namespace showcase

// ---- save as showcase ----

// The store's wall and design saves, which the showcase save runs in turn; each reports
// its outcome in the store's flag.
namespace designsave {

// The flag is cleared first, so a missing WallRepository reads as a failed save to the caller,
// which looks at nothing else.
platform::Routine<> SaveWallsCoroutine(RepositoryState& s) {
    s.SavingWalls = false;
    Repository* store = Repository::Find();
    if (auto* walls = store ? store->GetComponent<WallRepository>() : nullptr) co_await walls->SaveWallsCoroutine();
}

platform::Routine<> SaveRoomDesignCoroutine(RepositoryState& s) {
    s.SavingDesign = false;
    Repository* store = Repository::Find();
    auto* designs = store ? store->GetComponent<RoomDesignRepository>() : nullptr;
    if (!designs || !s.SelectedDesign) co_return;
    // The refresh comes before the save so that the design sent reflects the current room.
    store->RefreshSelectedRoomAndDesign();
    co_await designs->SaveRoomDesignCoroutine(s.SelectedDesign);
}

}  // namespace designsave

void ShowCaseBuilder::SaveShowCase() {
    if (saving_) return;
    saving_ = true;
    StartRoutine(SaveRoomAsShowCase());
}

// Each stage depends on the one before: the design is saved after the walls, and the showcase is
// created from the saved design. Once finish is defined, every exit goes through it.
platform::Routine<> ShowCaseBuilder::SaveRoomAsShowCase() {
    Repository* store = Repository::Find();
    ::GUIScript* gui = Gui();
    Ref<::GUIScript> guiRef(gui);
    if (!store) {
        saving_ = false;
        co_return;
    }
    RepositoryState& s = store->State();
    const std::string language = home::Language();
    // A language other than "TR" or "EN" leaves the message text as it is.
    auto say = [&](const char* tr, const char* en) {
        if (guiRef && guiRef->UploadMessage)
            if (auto* t = guiRef->UploadMessage->GetComponent<platform::Text>())
                t->text = language == "TR" ? tr : language == "EN" ? en : t->text;
    };
    // Hides the upload panel, reports the outcome and frees saving_; an exit that skipped it would
    // block later saves.
    auto finish = [&](bool ok) {
        if (guiRef) {
            Show(guiRef->UploadPanel.get(), false);
            ok ? guiRef->SavedSuccessfully() : guiRef->SavedUnSuccessfully();
        }
        saving_ = false;
    };
    s.SavingWalls = false;
    s.SavingDesign = false;
    if (gui) Show(gui->UploadPanel.get(), true);
    if (s.SelectedDesign && s.SelectedRoom) s.SelectedDesign->CustomerRoomId = s.SelectedRoom->Id;
    say("Oda kaydediliyor.", "Saving room.");
    co_await designsave::SaveWallsCoroutine(s);
    // The save coroutine returns no value, so its outcome is read from the flag.
    if (!s.SavingWalls) {
        finish(false);
        co_return;
    }
    if (s.SelectedDesign && s.SelectedProject) s.SelectedDesign->ProjectId = s.SelectedProject->Id;
    // The floor code is taken from the material now on the floor, just before the design is saved,
    // so the design stores the floor the user sees.
    if (Appartment* shell = RoomShell(); shell && shell->GetFloor() && s.SelectedDesign)
        if (auto* r = shell->GetFloor()->GetComponent<platform::MeshRenderer>(); r && r->sharedMaterial()) {
            std::string name = r->sharedMaterial()->name;
            // Removes the ten characters of "(Instance)" and then the outer spaces: "Oak
            // (Instance)" becomes "Oak " and is stored as "Oak".
            if (auto at = name.find("(Instance)"); at != std::string::npos) name.erase(at, 10);
            while (!name.empty() && name.back() == ' ') name.pop_back();
            while (!name.empty() && name.front() == ' ') name.erase(0, 1);
            s.SelectedDesign->FloorTextureCode = name;
        }
    co_await designsave::SaveRoomDesignCoroutine(s);
    if (!s.SavingDesign) {
        finish(false);
        co_return;
    }
    GameObject* directory = GameObject::Find("DirectoryPanel");
    auto* import = directory ? directory->GetComponent<DirectoryHandler>() : nullptr;
    GameObject* scripts = GameObject::Find("SCRIPTS");
    Ref<WebCamPhotoCamera> camera(scripts ? scripts->GetComponent<WebCamPhotoCamera>() : nullptr);
    // Pictures are sent only when a background has been chosen and the camera component exists;
    // otherwise the save goes straight on to creating the showcase.
    if (import && import->Background && !import->Background->empty() && camera) {
        // The showcase list's picture (a render of the room), then the background photo.
        say("Önizleme resmi yükleniyor", "Saving preview image.");
        co_await camera->UploadProjectPhotoToTheServer((platform::DataFolder::Path() / "photo.png").string());
        // Both uploads are judged by the same FileServerId, so the first result is noted before
        // the second upload starts. The camera is tested again because it may have gone during the
        // wait.
        const bool previewSent = camera && !camera->FileServerId.empty();
        say("Arkaplan resmi yükleniyor", "Saving background image.");
        if (camera) co_await camera->UploadDesignPhotoToTheServer(s.ImagePath);
        if (!previewSent || !camera || camera->FileServerId.empty()) {
            finish(false);
            co_return;
        }
    }
    const bool created = co_await CreateShowCase();
    finish(created);
}

// Sends the saved design's id with a fixed title, and answers true only if the reply carries a
// result. With no design selected the id sent is 0.
platform::Routine<bool> ShowCaseBuilder::CreateShowCase() {
    Repository* store = Repository::Find();
    Assets::HOQIntegration::DataModel::SceneCreate create;
    create.RoomDesignId = store && store->State().SelectedDesign ? store->State().SelectedDesign->Id : 0;
    create.Title = "Vitrin";
    auto request = ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + "/api/scene/CreateShowCaseFromRoom/",
                                                          create.ToJSON(), "POST");
    co_await request;
    std::string error;
    auto reply = ReplyEnvelope::FromRequest(*request, &error);
    // A readable reply without a result also counts as failure; error is then empty, so the log
    // gets its own wording.
    if (!reply || !reply->Result()) {
        platform::Log::Warning("showcase not created: " + (error.empty() ? std::string("no showcase in the reply") : error));
        co_return false;
    }
    co_return true;
}
