/*
 * Builds a furnished room for tests and turns scene objects into screen points that scripted
 * touches can hit. SetUp starts the devserver, points the process-wide stores and switches at test
 * values, loads the design scene on a new engine and gives it a rectangular room in 3D. Place and
 * TextureCard then go through the application's own cards, waiting on real downloads with Until,
 * while Step and RunFor move only the virtual clock. The lookups find scene objects by name at
 * each call, so they need the scene that SetUp loaded.
 */
#include "tests/support/FurnishedRoomFixture.h"

#include "platform/render/Camera.h"
#include "room/TBOrbit.h"

#include <gtest/gtest.h>

#include "app/PackageTypes.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/culture/Culture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/RectTransform.h"
#include "products/CatalogProduct.h"
#include "products/ObjectProperties.h"
#include "products/TouchControl.h"
#include "room/Appartment.h"
#include "room/AppartmentGUIScript.h"
#include "scenes/DesignScene.h"
#include "scenes/SceneBuilding.h"
#include "scenes/SceneRegistry.h"
#include "surfaces/ColorPaletteScript.h"
#include "surfaces/TextureCardDrag.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/EngineStepping.h"

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

namespace testsupport {

void FurnishedRoomFixture::SetUp() {
    DevServerFixture::SetUp();
    data_ = UseDataFolder();
    // UseDataFolder has already pointed the stored settings at this folder; the preferences need
    // their own call. Both come before the engine exists, so the scene starts on the test's
    // values.
    platform::PreferenceStore::ConfigureInstance(data_);
    platform::StoredSettings::Instance().SetString("Dil", "TR");
    platform::Culture::SetCurrent("tr-TR");
    Assets::ModuleConfiguration::KIOSK_Mod = false;
    Assets::ModuleConfiguration::OFFER_Scene = false;
    Assets::MorvelaConfiguration::ARMode = false;
    app::RegisterPackageComponentTypes();
    // The address comes from the running server, so the base SetUp has to come first.
    Assets::MorvelaConfiguration::SetBaseUrl(Server().ContentUrl() + "pre/Quarlin/furnitureapp_2018/");
    engine_ = std::make_unique<platform::Engine>();
    scenes::RegisterScenes(engine_->Scenes());
    ui_ = std::make_unique<platform::UiDriver>(*engine_);
    engine_->Scenes().LoadScene(scenes::kDesignScene);
    Step(2);
    auto* shell = GameObject::Find("InAppartment")->GetComponent<Appartment>();
    // Four corners in order around the outline, from x 0 to 5 and z 0 to 4, give the 5 by 4 room.
    shell->SetWallSet(std::make_shared<CornerList>(CornerList{{0, 0, 0}, {5, 0, 0}, {5, 0, 4}, {0, 0, 4}}));
    Step(2);
    // The room in 3D, as a salesperson furnishes it: the sketch no longer covers the view.
    if (auto* modes = GameObject::Find("InGameUI")->GetComponent<AppartmentGUIScript>()) modes->ChangeMode(true);
    Step(1);
    // The camera stays where the scene puts it: these tests aim at screen points, and the
    // orbit would follow their drags.
    if (platform::Camera* camera = platform::Camera::main())
        if (auto* orbit = camera->GetComponent<TBOrbit>()) orbit->SetEnabled(false);
}

void FurnishedRoomFixture::TearDown() {
    // The driver was built on the engine, so it goes first; the engine goes before the settings
    // and the server its scene has been using.
    ui_.reset();
    engine_.reset();
    Assets::MorvelaConfiguration::Reset();
    platform::Culture::SetCurrent("");
    platform::StoredSettings::ReplaceInstance(nullptr);
    platform::PreferenceStore::ReplaceInstance(nullptr);
    DevServerFixture::TearDown();
}

void FurnishedRoomFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Step(1.f / 60);
}

void FurnishedRoomFixture::RunFor(double seconds) {
    double end = engine_->unscaledTime() + seconds;
    while (engine_->unscaledTime() + 1e-9 < end) engine_->Step(1.f / 60);
}

bool FurnishedRoomFixture::Until(const std::function<bool()>& pred) {
    return StepUntil(*engine_, pred, 20000, 1.f / 60);
}

// Follows a user's path: press the product card, wait for the panel, tap the floor, wait for the
// product to settle. The expectations do not stop the method, so after a timeout it still returns
// whatever the last lookup finds, which may be null.
GameObject* FurnishedRoomFixture::Place(const std::string& package, const std::string& code, float x, float z,
                                        const std::vector<std::string>& fabrics) {
    Assets::HOQIntegration::DataModel::NodeObject e;
    e.ID = code;
    e.Name = code;
    e.ObjectURL = package;
    e.Version = 1;
    std::optional<std::string>* fields[] = {&e.TextureField0, &e.TextureField1, &e.TextureField2, &e.TextureField3,
                                            &e.TextureField4};
    // Fabrics fill the slots in order: two of them set TextureField0 and TextureField1 and leave
    // the other three unset. Entries past the fifth are ignored.
    for (size_t i = 0; i < fabrics.size() && i < std::size(fields); ++i) *fields[i] = fabrics[i];
    e.TextureFilter = !fabrics.empty();
    GameObject* card = products::MakeProductCard(e, nullptr);
    products::PressProductCard(card);
    EXPECT_TRUE(Until([] { return Shows("InGameUI/InstantiatePanel"); }));
    EXPECT_TRUE(ui_->Press(FloorPoint(x, z)).ok);
    EXPECT_TRUE(Until([&] {
        // Looked up anew on each check, since the product may not exist yet in the first frames
        // after the tap.
        GameObject* p = products::FindPlacedProduct(code);
        auto* r = p ? p->GetComponent<ObjectProperties>() : nullptr;
        return r && r->positioned;
    }));
    return products::FindPlacedProduct(code);
}

Vector2 FurnishedRoomFixture::PointOf(GameObject* object) {
    Vector3 centre = object->transform()->position();
    // The collider's box wins over the renderer's, and the bare transform position serves only
    // when the object has neither, as an origin need not lie in the middle of the shape.
    if (auto* c = object->GetComponent<platform::Collider>()) centre = c->bounds().center;
    else if (auto* r = object->GetComponent<platform::Renderer>()) centre = r->bounds().center;
    Vector3 p = platform::Camera::main()->WorldToScreenPoint(centre);
    return {p.x, p.y};
}

Vector2 FurnishedRoomFixture::FloorPoint(float x, float z) {
    Vector3 p = platform::Camera::main()->WorldToScreenPoint({x, -3, z});
    return {p.x, p.y};
}

namespace {
// No button, field or trigger of the interface under the point.
bool NothingToTouch(Vector2 at) {
    for (const auto& r : platform::EventSystem::current()->RaycastAll(at))
        for (platform::Transform* t = r.gameObject ? r.gameObject->transform() : nullptr; t; t = t->parent())
            if (t->gameObject()->GetComponent<platform::Selectable>() || t->gameObject()->GetComponent<platform::EventTrigger>())
                return false;
    return true;
}
}  // namespace

Vector2 FurnishedRoomFixture::SkyPoint() {
    platform::Camera* cam = platform::Camera::main();
    // Scans a 30 pixel grid from y 1070 downwards, each row from x 10 to the right, and returns
    // the first point clear of both colliders and touchable interface: (10, 1070) is tried first,
    // then (40, 1070). The upper left is therefore preferred.
    for (float y = 1070; y > 0; y -= 30)
        for (float x = 10; x < 1900; x += 30)
            if (!platform::Physics::Raycast(cam->ScreenPointToRay({x, y, 0}), platform::Physics::Infinity,
                                            platform::Physics::AllLayers) &&
                NothingToTouch({x, y}))
                return {x, y};
    ADD_FAILURE() << "no empty screen point";
    return {0, 0};
}

Vector3 FurnishedRoomFixture::FloorCentre() {
    return GameObject::Find("InAppartment")->GetComponent<Appartment>()->floor->GetComponent<platform::Renderer>()->bounds().center;
}

std::vector<GameObject*> FurnishedRoomFixture::Walls() {
    std::vector<GameObject*> walls;
    GameObject* root = GameObject::Find("Walls");
    // Only direct children of the root count, and the tag leaves out anything else kept there.
    for (const auto& c : root->children())
        if (c->CompareTag("Wall")) walls.push_back(c.get());
    return walls;
}

GameObject* FurnishedRoomFixture::TextureCard(const std::string& package, const std::string& code,
                                              const std::string& swatchCard, int kind) {
    GameObject* ui = GameObject::Find("InGameUI");
    // The running number gives each card of a test its own name, Card1, then Card2, so that one
    // can be told from another.
    GameObject* card = scenes::ui::MakeRect(ui, "Card" + std::to_string(++cards_), {20, 420, 140, 140}, true);
    auto* r = card->AddComponent<TextureProperties>();
    r->MaterialAddress = package;
    r->kodu = code;
    // An empty swatch code leaves the component's own starting value in place.
    if (!swatchCard.empty()) r->KartelaKodu = swatchCard;
    // kind must be the number of a DokuEnum value, since the cast does not check it.
    r->Dokular = static_cast<DokuEnum>(kind);
    r->Version = 1;
    surfaces::MakeTextureCardDraggable(card);
    // Its package loaded first, as a card already in the cache: the drags of the tests
    // run on the virtual clock, the devserver on the real one.
    r->DownloadTexture();
    EXPECT_TRUE(Until([r] { return r->material != nullptr; })) << package;
    Step(1);
    // Sets the carrier field and the touch control to the same state for each new card, whatever
    // earlier steps did to them.
    Gui()->tasiyici = nullptr;
    Touch()->SetEnabled(true);
    return card;
}

Vector2 FurnishedRoomFixture::UiPoint(GameObject* element) {
    // A card made or moved in this frame may not be laid out yet, so the layout is brought up to
    // date before its rectangle is read.
    platform::Canvas::ForceUpdateCanvases();
    platform::RectTransform* rt = platform::GetRectTransform(element);
    return platform::RectTransformUtility::WorldToScreenPoint(nullptr, rt->TransformPoint(Vector3(rt->rect().center())));
}

void FurnishedRoomFixture::DragCardTo(GameObject* card, Vector2 to, float seconds) {
    ASSERT_TRUE(ui_->Drag(UiPoint(card), to, seconds).ok);
    Step(1);
}

GUIScript* FurnishedRoomFixture::Gui() { return GameObject::Find("SCRIPTS")->GetComponent<GUIScript>(); }
TouchControl* FurnishedRoomFixture::Touch() { return GameObject::Find("SceneObjects")->GetComponent<TouchControl>(); }
ColorPaletteScript* FurnishedRoomFixture::Palette() {
    return GameObject::Find("SCRIPTS")->GetComponent<ColorPaletteScript>();
}

// Tells whether the object exists and is active along with its parents; it does not look at
// whether something covers it.
bool FurnishedRoomFixture::Shows(const char* path) {
    GameObject* g = platform::UiDriver::Resolve(path);
    return g && g->activeInHierarchy();
}

}  // namespace testsupport
