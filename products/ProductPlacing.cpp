// Downloading a catalog product's model package and placing it in the open design
// scene: the room designer's tap, the augmented-reality designer's origin and tap, the
// kiosk's origin; the timed placement check and the trigger contacts while it runs.
#include <algorithm>
#include <cmath>
#include <random>

#include "app/Localization.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/ApplicationHistoryStack.h"
#include "editor/GUIScript.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Projector.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Text.h"
#include "products/ObjectFunctionalities.h"
#include "products/ObjectProperties.h"
#include "products/ProductDragToMove.h"
#include "products/TouchControl.h"
#include "surfaces/MaterialConvertion.h"
#include "surfaces/MeasureLine_WorldCanvas.h"

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

namespace {

constexpr int kProductLayer = 8;
constexpr int kWallLayer = 10;
// A copy from the product layer stays on this layer while CheckForCollision runs and then goes
// back.
constexpr int kCheckLayer = 21;
// Copies on this layer keep the height of the tapped point in the room designer and take no part
// in the product-to-product hand-over outside AR mode.
constexpr int kKeepHeightLayer = 23;
constexpr float kFloor = -3;
// About 0.714; applied to floor products, while wall items keep the size of their model.
constexpr float kRoomScale = 5.f / 7.f;

// The generator is static, so it is seeded once and the sequence goes on from call to call. Both
// ends, 0 and 9999, can come up, and numbers can repeat, so a name built with one is not
// guaranteed to be unique.
int RandomNumber() {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 9999)(generator);
}

::GUIScript* Gui() {
    GameObject* scripts = GameObject::Find("SCRIPTS");
    return scripts ? scripts->GetComponent<::GUIScript>() : nullptr;
}

std::string Language() {
    if (GameObject* g = GameObject::Find("SCRIPTS/TranslationPackage"))
        if (auto* l = g->GetComponent<Localization>()) return l->DefaultLanguage;
    return "TR";
}

// Erases each "(Clone)", which is 7 characters long, so a copy of a copy such as
// "Chair(Clone)(Clone)" ends up as "Chair".
void StripClone(GameObject* g) {
    std::string name = g->name();
    for (size_t at; (at = name.find("(Clone)")) != std::string::npos;) name.erase(at, 7);
    g->SetName(name);
}

void Show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

void SetText(GameObject* g, const std::string& text) {
    if (!g) return;
    if (auto* t = g->GetComponent<platform::Text>()) t->text = text;
}

// In the two named room prefabs products belong under the second child, hence the check for more
// than one child before GetChild(1). In other scenes the tagged object itself is the parent. On
// null the callers leave the copy without a parent.
platform::Transform* RoomRoot() {
    GameObject* scene = GameObject::FindWithTag("Scene");
    if (!scene) return nullptr;
    if ((scene->name() == "KOda(Clone)" || scene->name() == "LOda(Clone)") && scene->transform()->childCount() > 1)
        return scene->transform()->GetChild(1);
    return scene->transform();
}

TouchControl* Touch() {
    GameObject* g = GameObject::Find("SceneObjects");
    return g ? g->GetComponent<TouchControl>() : nullptr;
}

void Select(GameObject* copy) {
    if (auto* t = Touch()) t->selectedObject = copy;
}

// Goes through the direct children alone; renderers on the copy itself or deeper down are not
// touched. Callers pass the GUI's bump value, or -1 when there is no GUI.
void RebuildMaterials(GameObject* copy, float bump, bool keepDetailShader) {
    platform::Transform* t = copy->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        auto* r = child->GetComponent<platform::Renderer>();
        if (!r || !r->sharedMaterial()) continue;
        // With keepDetailShader set, a "Custom/Dursel" child skips ChangeMaterial and keeps its
        // shader, with both probe kinds switched off. The room designer's tap is the one caller
        // here that asks for this.
        if (keepDetailShader && r->sharedMaterial()->shader()->name() == "Custom/Dursel") {
            r->reflectionProbeUsage = platform::ReflectionProbeUsage::Off;
            r->lightProbeUsage = platform::LightProbeUsage::Off;
            r->material()->SetShader(platform::Shader::Find("Custom/Dursel"));
            continue;
        }
        MaterialConvertion::ChangeMaterial(child, r->sharedMaterial(), bump);
    }
}

void OpenSidePanel(::GUIScript* gui, const GameObject& card) {
    if (!gui) return;
    gui->OpenRightPanel();
    if (card.tag().find("Other") != std::string::npos) gui->SetRightPanelToOtherObjects();
    else gui->SetRightPanelToObjects();
}

void RecordPlacement(GameObject* copy, const std::optional<std::string>& code) {
    if (GameObject* h = GameObject::Find("ApplicationHistory"))
        if (auto* history = h->GetComponent<ApplicationHistoryStack>()) history->AddObject(copy, code.value_or(""));
}

// The copy starts at the origin with the model's own rotation, so the caller must parent, scale
// and place it. Its name is the model's name without the clone suffix, which is why callers rename
// the model first. May return null.
GameObject* Copy(GameObject& model) {
    GameObject* copy = platform::Instantiate(model, Vector3(), model.transform()->rotation());
    if (copy) StripClone(copy);
    return copy;
}

// The first hit of a touch's ray, a wall in front of something else left out.
std::optional<platform::RaycastHit> TapHit(int mask) {
    // Only where a finger comes down: a touch that began on a button and is lifted after
    // the button hid its panel is still the button's, not a place for the product.
    platform::Vector2 point;
    // A touch takes precedence over the mouse; the mouse button is read when no finger is down.
    if (platform::Input::touchCount() > 0) {
        const platform::Touch touch = platform::Input::GetTouch(0);
        if (touch.phase != platform::TouchPhase::Began) return std::nullopt;
        point = touch.position;
    } else if (platform::Input::GetMouseButtonDown(0)) {
        Vector3 m = platform::Input::mousePosition();
        point = {m.x, m.y};
    } else
        return std::nullopt;
    if (TouchControl::OverUserInterface(point)) return std::nullopt;
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return std::nullopt;
    auto hits = platform::Physics::RaycastAll(cam->ScreenPointToRay({point.x, point.y, 0}), platform::Physics::Infinity,
                                              mask);
    if (hits.empty()) return std::nullopt;
    // The wall test below looks at the first hit, so the hits have to be in order of distance.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    // With a wall at distance 2 and the floor at 5 the floor is returned, so a wall between camera
    // and room does not catch the tap. A wall that is the sole hit stays, and no more than one
    // wall is dropped.
    if (hits.size() >= 2 && hits.front().collider && hits.front().collider->gameObject()->layer() == kWallLayer)
        hits.erase(hits.begin());
    return hits.front();
}

// Call this after the copy has been parented and positioned: for a floor product it overwrites
// local z with -100 and keeps x and y, and a later position change would undo that. Wall items get
// a second turn of 180 degrees instead.
void TurnForMarker(GameObject* copy, bool onWall) {
    copy->transform()->Rotate(Vector3::left(), 90.f);
    if (onWall) copy->transform()->Rotate(Vector3::down(), 180.f);
    else {
        Vector3 p = copy->transform()->localPosition();
        copy->transform()->SetLocalPosition({p.x, p.y, -100});
    }
}

// Multiplies the present scale, so factors add up: a floor product scaled by 5/7 and then by 80 in
// AR mode ends at about 57.1 times its model's scale.
void ScaleBy(GameObject* g, float f) { g->transform()->SetLocalScale(g->transform()->localScale() * f); }

}  // namespace

// Returns at once; both ways go on in a routine over later frames.
void ObjectProperties::DownloadObject(ObjectProperties*) {
    if (Assets::ModuleConfiguration::OFFER_Scene) {
        // The offer scene looks the product up and adds it to the offer instead.
        StartRoutine(OfferSceneExternalSystemConnection());
        return;
    }
    StartRoutine(DownloadAndCache());
}

// Fetches the package frame by frame, picks the model out of it, keeps it on this entry and hands
// over to InstantiateObject. Timeout, cancel, a fetch error and a package without a model each end
// with a short message on a panel, if the GUI is still there.
platform::Routine<> ObjectProperties::DownloadAndCache() {
    // A model from an earlier download is placed directly, with no fetch and no loading session.
    if (objeninKendisi) {
        InstantiateObject(this);
        co_return;
    }
    ::GUIScript* gui = Gui();
    // The GUI can go away during the waits. Closing the session and showing the message panels use
    // this Ref, which is tested again after each timed wait.
    Ref<::GUIScript> guiRef(gui);
    // Without a GUI a token of its own stands in, so the loop can read cancelled in both cases.
    auto session = gui ? gui->OpenLoadingSession() : std::make_shared<::GUIScript::DownloadToken>();
    // Each way out from here on has to call this, or the loading session would stay open; the
    // early returns below do so before they show their message.
    auto close = [&] {
        if (guiRef) guiRef->CloseLoadingSession(session);
    };
    const std::string language = Language();
    const std::string address = PackageAddress();
    if (address.empty()) {
        close();
        platform::Log::Warning("Ürün paketinin adresi kullanılamaz: " + urunSayfaURL.value_or(""));
        co_return;
    }
    auto fetch = platform::AssetCache::Get().Fetch(address, Version);
    float timer = 0;
    bool failed = false;
    while (!fetch->IsDone()) {
        if (gui && gui->LoadingPanel)
            if (platform::Transform* p = gui->LoadingPanel->transform()->Find("LoadingProcess"))
                SetText(p->gameObject(), "%" + std::to_string(static_cast<int>(std::nearbyint(fetch->Progress() * 100))));
        // The timer adds up frame times and is compared before the next one is added. Timeout and
        // cancel both set failed and share the branch after the loop.
        if (timer > timeout) {
            failed = true;
            break;
        }
        timer += platform::Engine::Current().deltaTime();
        if (session->cancelled) {
            failed = true;
            break;
        }
        co_await platform::WaitForNextFrame{};
    }
    if (failed) {
        fetch->Abort();
        fetch.reset();
        close();
        if (!guiRef) co_return;
        Show(guiRef->UploadPanel, true);
        // In a language other than these two the panel opens with the text it already had.
        if (language == "TR") SetText(guiRef->UploadMessage.get(), "Internet bağlantınız yavaş olduğu için ürün indirilemedi.");
        else if (language == "EN") SetText(guiRef->UploadMessage.get(), "Downloading product failed due to slow internet connection.");
        co_await platform::WaitForSeconds{1.5f};
        if (guiRef) Show(guiRef->UploadPanel, false);
        co_return;
    }
    // Taken out of the fetch here because the fetch is reset further down, while the package is
    // still needed.
    std::shared_ptr<platform::AssetPackage> package = fetch->Package();
    // An error text containing "already" does not count as a failure: the routine goes on with
    // whatever package the fetch holds and later leaves that package loaded.
    const bool already = !fetch->Error().empty() && fetch->Error().find("already") != std::string::npos;
    if (!fetch->Error().empty() && !already) {
        close();
        std::string error = fetch->Error();
        fetch.reset();
        if (!guiRef) co_return;
        Show(guiRef->NoInternetConnection, true);
        co_await platform::WaitForSeconds{3};
        if (guiRef) Show(guiRef->NoInternetConnection, false);
        platform::Log::Warning(error);
        co_return;
    }
    bool placed = false;
    std::shared_ptr<GameObject> model;
    if (package) {
        for (const auto& object : package->objects()) {
            const std::string& tag = object->tag();
            // The tag decides the use of an object. Untagged ones are skipped, the three texture
            // tags become cards under textureContentGO, and the first "SceneObject" is the model;
            // further ones are ignored.
            if (tag == "Untagged" || tag.empty()) continue;
            if (tag == "CategoryItemTexture" || tag == "ContentItemTexture" || tag == "SubCategoryItemTexture") {
                if (!textureContentGO) continue;
                GameObject* card = platform::Instantiate(*object, textureContentGO->transform(), false);
                StripClone(card);
            } else if (tag == "SceneObject" && !model) {
                model = object;
            }
        }
    }
    if (model) {
        // modelHold_ shares ownership, so the model outlives this routine's local pointer and the
        // package. objeninKendisi is set from the raw pointer and relies on that hold.
        modelHold_ = model;
        objeninKendisi = model.get();
        // Has to come before InstantiateObject, which copies the model.
        CopyEntryToModel(*model);
        placed = true;
    }
    if (placed) {
        // Marked before placing: the tap may take as long as the user likes.
        for (int i = 0; i < transform()->childCount(); ++i) {
            GameObject* child = transform()->GetChild(i)->gameObject();
            if (child->name() != "Text") continue;
            if (auto* t = child->GetComponent<platform::Text>()) t->color = platform::Color(0.96862745f, 0.57254905f, 0.11372549f, 1);
            // Stored under the product code, once the model is in hand. This sits inside the loop,
            // so an entry without a child named "Text" stores nothing.
            platform::StoredSettings::Instance().SetString(kodu.value_or(""), "cached");
            platform::StoredSettings::Instance().Save();
        }
    }
    if (guiRef) Show(guiRef->NoInternetConnection, false);
    close();
    if (package && !already) package->Unload(false);
    fetch.reset();
    platform::AssetCache::CollectGarbage();
    // objeninKendisi is set by now, so the fallback in the placing methods that starts a download
    // does not lead back here in a circle.
    if (placed) {
        InstantiateObject(this);
    } else {
        platform::Log::Warning("Pakette yerleştirilecek ürün yok: " + address);
        if (guiRef) {
            Show(guiRef->UploadPanel, true);
            SetText(guiRef->UploadMessage.get(), language == "TR" ? "Bu ürünün paketinde yerleştirilecek bir model yok."
                                                                   : "The product's package holds no model to place.");
            co_await platform::WaitForSeconds{1.5f};
            if (guiRef) Show(guiRef->UploadPanel, false);
        }
    }
}

// The active scene's name picks the way of placing: a tap in the room designer, the origin for the
// first AR product and a tap for later ones, the origin in the kiosk. In a scene with another name
// nothing happens.
void ObjectProperties::InstantiateObject(ObjectProperties* objProperty) {
    const std::string scene = platform::Engine::Current().ActiveScene().name();
    ::GUIScript* gui = Gui();
    if (scene == "Non_AR_Morvela") {
        if (gui) gui->CloseRightPanel();
        StartRoutine(InstantiatePoint(objProperty));
        return;
    }
    if (scene == "Qel_Morvela") {
        // The code here raises ObjectCount for floor products but not for wall items. After a
        // single wall item the next product therefore still goes to the origin, not to a tap.
        if (gui && gui->ObjectCount >= 1) {
            gui->CloseRightPanel();
            StartRoutine(InstantiateObjectARMode(objProperty));
            return;
        }
        if (gui) icerdekiLayerlar = gui->icerdekiLayerlar;
        GameObject* model = objProperty ? objProperty->objeninKendisi.get() : nullptr;
        // Three sources in order: the model of the entry passed in, this entry's own, then a
        // download, which calls InstantiateObject again when it is done.
        if (!model) {
            platform::Log::Warning("objProperty.objeninKendisi - Yok!");
            if (!objeninKendisi) {
                StartRoutine(DownloadAndCache());
                return;
            }
            model = objeninKendisi.get();
        }
        // Renaming the model gives the copy its name: entry "Chair" with number 42 makes both
        // "Chair42" once the clone suffix is gone.
        model->SetName(gameObject()->name() + std::to_string(RandomNumber()));
        if (gui) gui->CloseRightPanel();
        GameObject* copy = Copy(*model);
        if (!copy) return;
        const bool onWall = copy->GetComponent<OnWall>() != nullptr;
        if (!onWall) ScaleBy(copy, kRoomScale);
        if (platform::Transform* root = RoomRoot()) {
            copy->transform()->SetParent(root, false);
            copy->transform()->SetLocalPosition({});
        }
        // Comes after parenting and before the factor of 80 below, so the AR enlargement is not
        // yet in the copy's scale.
        if (auto* wall = copy->GetComponent<OnWall>()) wall->TakeShownSize();
        if (Assets::MorvelaConfiguration::ARMode) {
            ScaleBy(copy, 80);
            // A wall item gets a drag component if it has none; a floor product without one stays
            // without.
            if (onWall && !copy->GetComponent<TBDragToMove>()) copy->AddComponent<TBDragToMove>();
            if (auto* drag = copy->GetComponent<TBDragToMove>()) drag->ARMode = true;
        }
        if (auto* r = copy->GetComponent<ObjectProperties>()) {
            // This way runs no timed check, so the flags are set by hand. positioned keeps
            // OnTriggerStay from handing this copy over to a product it touches.
            r->positioned = true;
            r->outsideRoom = false;
            r->collided = true;
            r->MarkerID = gui ? gui->MarkerID : 0;
        }
        RebuildMaterials(copy, gui ? gui->ChangeBumpValue() : -1, false);
        Select(copy);
        if (gui && gui->MarkerID == 2) TurnForMarker(copy, onWall);
        if (gui && !onWall) ++gui->ObjectCount;
        return;
    }
    if (scene == "Non_AR_Morvela_KIOSK" && Assets::ModuleConfiguration::KIOSK_Mod) {
        // Takes out the products directly under StartScene before the new one is placed. Children
        // without an ObjectProperties record, such as fixed scenery, stay.
        if (GameObject* start = GameObject::Find("StartScene")) {
            for (int i = 0; i < start->transform()->childCount(); ++i) {
                GameObject* child = start->transform()->GetChild(i)->gameObject();
                if (child->GetComponent<ObjectProperties>()) platform::Object::Destroy(child);
            }
        }
        // Unlike the other scenes, the kiosk has no fallback to this entry's own model or to a
        // download.
        GameObject* model = objProperty ? objProperty->objeninKendisi.get() : nullptr;
        if (!model) return;
        GameObject* copy = Copy(*model);
        if (platform::Transform* root = RoomRoot()) {
            copy->transform()->SetParent(root, false);
            copy->transform()->SetLocalPosition({});
        }
        // Adds 100 to each axis instead of multiplying, so a scale of 1 becomes 101.
        if (Assets::MorvelaConfiguration::ARMode)
            copy->transform()->SetLocalScale(copy->transform()->localScale() + Vector3(100, 100, 100));
        if (gui) gui->CloseFullScreenLibrary();
    }
}

// Wall items go straight to the room's origin and into the history. Floor products wait for a tap,
// stand through the timed check and are recorded afterwards, depending on how it ended.
platform::Routine<> ObjectProperties::InstantiatePoint(ObjectProperties* objProperty) {
    ::GUIScript* gui = Gui();
    Ref<::GUIScript> guiRef(gui);
    // The scene object layer is added to the GUI's mask in each case, so the tap ray has a layer
    // to hit even without a GUI.
    icerdekiLayerlar = (gui ? gui->icerdekiLayerlar.value : 0) | (1 << platform::LayerMask::kSceneObjectLayer);
    GameObject* modelObject = objProperty ? objProperty->objeninKendisi.get() : nullptr;
    if (!modelObject) {
        platform::Log::Warning("objProperty.objeninKendisi - Yok!");
        if (!objeninKendisi) {
            StartRoutine(DownloadAndCache());
            co_return;
        }
        modelObject = objeninKendisi.get();
    }
    // The wait for a tap has no time limit, and the model may be destroyed meanwhile; the Ref is
    // tested after it.
    Ref<GameObject> model(modelObject);
    // The same number goes into the model's name and, after the tap, into the record of the copy.
    UniqueID = std::to_string(RandomNumber());
    model->SetName(gameObject()->name() + *UniqueID);
    const float bump = gui ? gui->ChangeBumpValue() : -1;

    if (model->GetComponent<OnWall>()) {
        selectable = true;
        GameObject* copy = Copy(*model);
        // Closed before the null test, so the panel does not stay open when copying fails.
        if (gui) gui->CloseInstantiatePanel();
        if (!copy) {
            platform::Log::Warning("Obje oluşturulamadı");
            co_return;
        }
        if (platform::Transform* root = RoomRoot()) {
            copy->transform()->SetParent(root, false);
            copy->transform()->SetLocalPosition({});
        }
        if (auto* wall = copy->GetComponent<OnWall>()) wall->TakeShownSize();
        RebuildMaterials(copy, bump, false);
        Select(copy);
        OpenSidePanel(gui, *gameObject());
        // CheckForCollision takes its object from gameobj, so this must be set before the routine
        // starts.
        gameobj = copy;
        StartRoutine(CheckForCollision());
        if (auto* r = copy->GetComponent<ObjectProperties>()) r->ObjectID = ObjectID;
        RecordPlacement(copy, kodu);
        co_return;
    }

    if (gui) gui->OpenInstantiatePanel();
    if (GameObject* errorText = GameObject::Find("ErrorText")) {
        // Stays empty when there is no error, which clears a message left from an earlier product.
        std::string message;
        if (error) {
            const std::string dil = platform::StoredSettings::Instance().GetString("Dil");
            if (dil == "TR") message = "Serverdan ürün bilgisi çağırılamadı.";
            else if (dil == "EN") message = "The product information couldn't be received from the server.";
        }
        SetText(errorText, message);
    }
    // Filled by the loop condition, which asks TapHit once a frame. A press that hits nothing, or
    // lies over the user interface, just keeps the loop waiting.
    std::optional<platform::RaycastHit> hit;
    while (!(hit = TapHit(icerdekiLayerlar))) co_await platform::WaitForNextFrame{};
    if (!model) co_return;

    GameObject* copy = Copy(*model);
    if (guiRef) guiRef->CloseInstantiatePanel();
    if (!copy) {
        platform::Log::Warning("Obje oluşturulamadı");
        co_return;
    }
    auto* record = copy->GetComponent<ObjectProperties>();
    // Not selectable while it settles; CheckForCollision sets it back to true after 0.1 seconds.
    if (record) record->selectable = false;
    ScaleBy(copy, kRoomScale);
    if (platform::Transform* root = RoomRoot()) copy->transform()->SetParent(root, true);
    Vector3 at = hit->point;
    // Whatever height the ray hit, the product stands on the floor: a hit at (1.2, -1.8, 4) gives
    // (1.2, -3, 4). Layer 23 and PlaceToPoint keep the -1.8.
    if (copy->layer() != kKeepHeightLayer && !PlaceToPoint) at.y = kFloor;
    copy->transform()->SetPosition(at);
    RebuildMaterials(copy, bump, true);
    if (auto* drag = copy->GetComponent<TBDragToMove>()) drag->MovementSpeed = guiRef ? guiRef->MovementSpeed : 0;
    auto* lines = copy->AddComponent<MeasureLine_WorldCanvas>();
    if (auto* t = Touch()) lines->layerMask = t->MeasureLayers;
    lines->SetEnabled(false);
    // As a trigger the box reports contacts to OnTriggerStay during the check; CheckForCollision
    // makes it solid again at the end.
    if (auto* box = copy->GetComponent<platform::BoxCollider>()) box->isTrigger = true;
    gameobj = copy;
    if (record) record->UniqueID = UniqueID;
    Select(copy);
    OpenSidePanel(guiRef.get(), *gameObject());

    // The copy can be removed during the check, so it is held by a Ref and tested before use.
    Ref<GameObject> placed(copy);
    // Awaited here, while the wall branch just starts it, because the history entry below depends
    // on the outcome.
    co_await CheckForCollision();
    if (!placed) co_return;
    if (auto* r = placed->GetComponent<ObjectProperties>()) r->ObjectID = ObjectID;
    // An open collision panel means the placement is still undecided, so it is not recorded.
    // Without a GUI or that panel it is recorded.
    if (!(guiRef && guiRef->ColidedObjectPanel && guiRef->ColidedObjectPanel->activeSelf()))
        RecordPlacement(placed.get(), kodu);
}

// Places the later AR products. It differs from InstantiatePoint in that the tap ray meets all
// layers, floor products go to floor height without exception, and nothing is written to the
// history.
platform::Routine<> ObjectProperties::InstantiateObjectARMode(ObjectProperties* objProperty) {
    ::GUIScript* gui = Gui();
    Ref<::GUIScript> guiRef(gui);
    icerdekiLayerlar = gui ? gui->icerdekiLayerlar : platform::LayerMask();
    GameObject* modelObject = objProperty ? objProperty->objeninKendisi.get() : nullptr;
    if (!modelObject) {
        platform::Log::Warning("objProperty.objeninKendisi - Yok!");
        if (!objeninKendisi) {
            StartRoutine(DownloadAndCache());
            co_return;
        }
        modelObject = objeninKendisi.get();
    }
    Ref<GameObject> model(modelObject);
    model->SetName(gameObject()->name() + std::to_string(RandomNumber()));
    const float bump = gui ? gui->ChangeBumpValue() : -1;
    // Read before the wait, so the copy belongs to the marker that was current when placing began,
    // even if it changes before the tap.
    const int marker = gui ? gui->MarkerID : 0;

    if (model->GetComponent<OnWall>()) {
        if (gui) gui->CloseRightPanel();
        GameObject* copy = Copy(*model);
        if (!copy) co_return;
        if (platform::Transform* root = RoomRoot()) {
            copy->transform()->SetParent(root, false);
            copy->transform()->SetLocalPosition({});
        }
        // Applied here without asking ARMode, in contrast to the floor branch below.
        ScaleBy(copy, 80);
        auto* drag = copy->GetComponent<TBDragToMove>();
        if (!drag) drag = copy->AddComponent<TBDragToMove>();
        drag->ARMode = true;
        if (auto* r = copy->GetComponent<ObjectProperties>()) {
            // No timed check follows for wall items, so the copy counts as positioned from the
            // start.
            r->positioned = true;
            r->outsideRoom = false;
            r->collided = true;
            r->MarkerID = marker;
        }
        RebuildMaterials(copy, bump, false);
        Select(copy);
        if (marker == 2) TurnForMarker(copy, true);
        co_return;
    }

    if (gui) gui->OpenInstantiatePanel();
    if (error)
        if (GameObject* errorText = GameObject::Find("ErrorText")) {
            const std::string dil = platform::StoredSettings::Instance().GetString("Dil");
            if (dil == "TR") SetText(errorText, "Serverdan ürün bilgisi çağırılamadı.");
            else if (dil == "EN") SetText(errorText, "The product information couldn't be received from the server.");
        }
    std::optional<platform::RaycastHit> hit;
    while (!(hit = TapHit(platform::Physics::AllLayers))) co_await platform::WaitForNextFrame{};
    if (!model) co_return;
    GameObject* copy = Copy(*model);
    if (guiRef) guiRef->CloseInstantiatePanel();
    if (!copy) {
        platform::Log::Warning("Obje oluşturulamadı");
        co_return;
    }
    auto* record = copy->GetComponent<ObjectProperties>();
    if (record) record->selectable = false;
    ScaleBy(copy, kRoomScale);
    if (platform::Transform* root = RoomRoot()) copy->transform()->SetParent(root, true);
    Vector3 at = hit->point;
    at.y = kFloor;
    copy->transform()->SetPosition(at);
    if (Assets::MorvelaConfiguration::ARMode) {
        ScaleBy(copy, 80);
        if (auto* drag = copy->GetComponent<TBDragToMove>()) drag->ARMode = true;
    }
    RebuildMaterials(copy, bump, false);
    Select(copy);
    if (record) record->MarkerID = marker;
    // Has to follow SetPosition, because it replaces the local z that the tap gave.
    if (marker == 2) TurnForMarker(copy, false);
    if (auto* box = copy->GetComponent<platform::BoxCollider>()) box->isTrigger = true;
    gameobj = copy;
    StartRoutine(CheckForCollision());
    OpenSidePanel(guiRef.get(), *gameObject());
    if (guiRef) ++guiRef->ObjectCount;
}

platform::Routine<> ObjectProperties::CheckForCollision() {
    // A local Ref, because gameobj can be set to the next product while this routine waits.
    Ref<GameObject> copy = gameobj;
    if (!copy) co_return;
    ::GUIScript* gui = Gui();
    bool moved = false;
    if (copy->layer() == kProductLayer) {
        copy->SetLayer(kCheckLayer);
        // Remembers that the layer was changed here, so a copy that came on another layer is not
        // put on the product layer at the end.
        moved = true;
    }
    // Gives a projector a material of its own, so that changing one product's shadow leaves the
    // others alone. The shader comes from the GUI's shadow material, the values and the name from
    // the projector's present one. Does nothing in AR mode or without a GUI.
    auto shadow = [&](GameObject* child, ObjectProperties* owner, int index) {
        auto* projector = child->GetComponent<platform::Projector>();
        if (!projector || Assets::MorvelaConfiguration::ARMode || !gui || !gui->ShadowMaterial) return;
        auto current = projector->material;
        auto m = platform::Material::Create(gui->ShadowMaterial->shader());
        if (current) {
            m->CopyPropertiesFromMaterial(*current);
            m->name = current->name + std::to_string(RandomNumber());
        }
        projector->material = m;
        if (owner) {
            owner->ShadowedObject = true;
            // With several projectors under one owner the index of the last one remains.
            owner->ChildIndex = index;
        }
        if (gui->ShadowToggle && !gui->ShadowToggle->isOn()) child->SetActive(false);
    };
    auto* record = copy->GetComponent<ObjectProperties>();
    platform::Transform* t = copy->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        if (auto* r = child->GetComponent<platform::MeshRenderer>()) {
            if (r->sharedMaterial() && r->sharedMaterial()->name.find("cam") != std::string::npos)
                MaterialConvertion::ChangeMaterial(child, r->sharedMaterial(), -1);
            r->reflectionProbeUsage = platform::ReflectionProbeUsage::Off;
            r->receiveShadows = false;
        }
        shadow(child, record, i);
        // A child with a record of its own owns the shadows below it, so the index counts among
        // its children, not the copy's.
        if (auto* member = child->GetComponent<ObjectProperties>())
            for (int j = 0; j < child->transform()->childCount(); ++j)
                shadow(child->transform()->GetChild(j)->gameObject(), member, j);
    }
    co_await platform::WaitForSeconds{0.1f};
    if (!copy) co_return;
    if (auto* r = copy->GetComponent<ObjectProperties>()) r->selectable = true;
    co_await platform::WaitForSeconds{1};
    // Tested after both waits, as the user may delete the product in between.
    if (!copy) co_return;
    if (auto* box = copy->GetComponent<platform::BoxCollider>()) box->isTrigger = false;
    if (auto* r = copy->GetComponent<ObjectProperties>()) r->positioned = true;
    // The layer goes back only if it is still the check layer, so a change made by other code
    // during the wait is kept.
    if (copy->layer() == kCheckLayer && moved) copy->SetLayer(kProductLayer);
}

// Puts this product exactly where the touched one stands, hides it and opens the collision panel.
// ObjectFunctionalities receives both objects, the standing one as ColidedObject and the new one
// as InstantiatedObj.
void ObjectProperties::HandOver(GameObject& other) {
    platform::Transform* self = transform();
    // On a repeated contact the positions are already equal, so the product is not moved or hidden
    // a second time.
    if (self->position() != other.transform()->position()) {
        self->SetPositionAndRotation(other.transform()->position(), other.transform()->rotation());
        gameObject()->SetActive(false);
    }
    if (::GUIScript* gui = Gui()) gui->OpenColidedObjectPanel();
    if (GameObject* scripts = GameObject::Find("SCRIPTS"))
        if (auto* f = scripts->GetComponent<ObjectFunctionalities>()) {
            f->ColidedObject = &other;
            f->InstantiatedObj = gameObject();
        }
}

// The first contact is handled like a lasting one, so the reaction does not wait for the next stay
// event.
void ObjectProperties::OnTriggerEnter(platform::Collider& otherCollider) { OnTriggerStay(otherCollider); }

void ObjectProperties::OnTriggerStay(platform::Collider& otherCollider) {
    GameObject& other = *otherCollider.gameObject();
    GameObject& self = *gameObject();
    // AR mode has no push away from walls and no outsideRoom mark; what remains is the hand-over.
    if (Assets::MorvelaConfiguration::ARMode) {
        collided = true;
        if (other.CompareTag("SceneObject") && !self.CompareTag("Wall") && !positioned) HandOver(other);
        return;
    }
    if (GetComponent<OnWall>()) return;
    if (other.CompareTag("Wall") && !positioned) {
        // The wall's yaw turned half round, in radians. A wall at 90 degrees gives 270, with sine
        // -1 and cosine 0, so the product moves along negative x and keeps its z.
        float yaw = (other.transform()->localEulerAngles().y + 180.f) * 0.017453292f;
        Vector3 size;
        if (auto* box = GetComponent<platform::BoxCollider>()) size = box->bounds().size();
        Vector3 p = transform()->position();
        p.x += size.x / colSize * std::sin(yaw);
        p.z += size.z / colSize * std::cos(yaw);
        if (self.layer() == kKeepHeightLayer) p.y = kFloor;
        transform()->SetPosition(p);
        // Each push is 1.2 times smaller than the one before, so the product comes to rest instead
        // of jumping back and forth. With a width of 1.2 and colSize at 1 the steps are 1.2, 1.0
        // and about 0.83.
        colSize *= 1.2f;
    }
    // The product still being placed is the one that gives way. Wall items and layer 23 on either
    // side are left out, so those may overlap.
    if (other.CompareTag("SceneObject") && !self.CompareTag("Wall") && !positioned && !other.GetComponent<OnWall>() &&
        self.layer() != kKeepHeightLayer && other.layer() != kKeepHeightLayer) {
        HandOver(other);
        if (GameObject* scripts = GameObject::Find("SCRIPTS"))
            if (auto* f = scripts->GetComponent<ObjectFunctionalities>())
                if (f->ObjectCodeText)
                    if (auto* r = other.GetComponent<ObjectProperties>()) f->ObjectCodeText->text = r->objeninIsmi.value_or("");
    }
    // Here the record sits on the wall itself and marks the product touching it, whether or not
    // that product is already positioned.
    if (self.CompareTag("Wall"))
        if (auto* r = other.GetComponent<ObjectProperties>()) r->outsideRoom = true;
    collided = true;
}

// Switches a "Standard" material to the GUI's glass shader. Other shaders are kept, and without a
// GUI or a glass material set there the renderer stays unchanged.
void GlassEffectScript::Start() {
    auto* r = GetComponent<platform::Renderer>();
    if (!r || !r->sharedMaterial() || r->sharedMaterial()->shader()->name() != "Standard") return;
    GameObject* scripts = GameObject::Find("SCRIPTS");
    auto* gui = scripts ? scripts->GetComponent<::GUIScript>() : nullptr;
    if (!gui || !gui->GlassMaterial) return;
    // Values stay with the material across a shader switch: name, picture, colour, tiling.
    r->material()->SetShader(gui->GlassMaterial);
}
