/*
 * Builds the design scene in code: camera, light, room shell, the 2D wall sketch, the bars and
 * panels of the 3D view and the controller object "SCRIPTS". The interface comes first and the
 * controller after it, so early buttons either look the controller up when pressed or get their
 * listeners near the end, when GUIScript exists. The sketch is linked to the Appartment shell that
 * BuildRoom returns, and other builders add their parts to the same canvas and controller. Two
 * script commands read the shell's corners back as text, to print or to compare them.
 */
#include "scenes/DesignScene.h"

#include "app/Localization.h"
#include "catalog/CatalogActivationSystem.h"
#include "editor/ApplicationHistoryStack.h"
#include "editor/GUIScript.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "products/ObjectFunctionalities.h"
#include "scenes/CopyParts.h"
#include "products/ObjectProperties.h"
#include "products/TouchControl.h"
#include "platform/core/ScriptRunner.h"
#include "projects/WebCamPhotoCamera.h"
#include "projects/Repository.h"
#include "projects/Screenshots.h"
#include "projects/Showcases.h"
#include "room/AppBuilder.h"
#include "room/Appartment.h"
#include "room/AppartmentGUIScript.h"
#include "room/FlyCamera.h"
#include "room/ObjectGestures.h"
#include "room/ScaleChange.h"
#include "room/TBOrbit.h"
#include "scenes/BuildHelpers.h"
#include "scenes/InfoPanels.h"
#include "projects/SceneProperties.h"
#include "sales/offer/OfferSystem.h"
#include "scenes/OfferPanels.h"
#include "scenes/PlacingParts.h"
#include "scenes/CatalogPanel.h"
#include "scenes/SelectionParts.h"
#include "scenes/SidePanelParts.h"
#include "scenes/ViewControls.h"
#include "scenes/TextureDetailPanel.h"
#include "scenes/LoginScene.h"
#include "surfaces/ColorPaletteScript.h"
#include "surfaces/DirectoryHandler.h"
#include "surfaces/Painter.h"
#include "scenes/PainterParts.h"
#include "scenes/PhotoBackdrop.h"

namespace scenes {

namespace {

using namespace ui;
using namespace build;
using platform::Color;
using platform::Color32;
using platform::GameObject;
using platform::Ref;
using platform::Vector2;
using platform::Vector3;

// The two layers are set on the wall template and the floor, and they enter the layer mask given
// to the GUIScript further down. Both uses go through these constants, so a new number stays
// consistent.
constexpr int kWallLayer = 10;
constexpr int kFloorLayer = 29;
// Enters the place and the scale of a sketch wall's length field in WallTemplate.
constexpr float kSketchZoom = 0.6f;

// Returns its argument, so a part can be made, switched off and stored in one expression.
GameObject* Hidden(GameObject* g) {
    g->SetActive(false);
    return g;
}

GameObject* Picture(GameObject* parent, const std::string& name, platform::Rect r, Color32 colour) {
    GameObject* g = MakeRect(parent, name, r, true);
    // The Image is used without a test; it is there because MakeRect was asked for one with its
    // last argument.
    g->GetComponent<platform::Image>()->color = colour.ToColor();
    return g;
}

platform::Button* Tinted(platform::Button* button, Color32 colour) {
    button->GetComponent<platform::Image>()->color = colour.ToColor();
    return button;
}

// A button whose action runs from its pointer trigger, so switching the trigger off
// stops it as the screen's mode switches expect.
GameObject* TriggerButton(GameObject* parent, const std::string& name, platform::Rect r, const std::string& caption,
                          std::function<void()> action) {
    // The button's own onClick stays empty. The Button component still serves as a handle, for
    // example for the sketch's ThreeDButton.
    platform::Button* button = Tinted(MakeButton(parent, name, r, caption), {70, 110, 160, 255});
    auto* trigger = button->gameObject()->AddComponent<platform::EventTrigger>();
    trigger->AddEntry(platform::EventTriggerType::PointerClick, [action](platform::BaseEventData&) { action(); });
    return button->gameObject();
}

// An input field inside a template, with its text in the child "Text".
platform::InputField* TemplateInput(GameObject* parent, const std::string& name, Vector2 position, Vector2 size) {
    GameObject* g = TemplateChildRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* image = g->AddComponent<platform::Image>();
    image->color = Color(1, 1, 1, 0.85f);
    auto* field = g->AddComponent<platform::InputField>();
    field->targetGraphic = image;
    // The text has the same size as the field and lets pointer events through, so a press anywhere
    // on it reaches the field's picture and starts the editing.
    GameObject* textObject = TemplateChildRect(g, "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    auto* text = textObject->AddComponent<platform::Text>();
    text->fontSize = 26;
    text->alignment = platform::TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    field->textComponent = text;
    return field;
}

// The sketch's wall: its rectangle (pivot on the start edge), the angle display at its
// start (the first child, which the closing corner hands to the first wall), the length
// field above its middle and the end handle.
std::shared_ptr<GameObject> WallTemplate(AppBuilder* builder, platform::RectTransform* surface) {
    // The pivot is the middle of the left edge, so a change of width moves just the far end and a
    // rotation swings the wall about its start point. The template has length 0 and a thickness of
    // 12.
    auto wallObject = TemplateRect("Wall", {0, 0}, {0, 0.5f}, {0, 0}, {0, 12});
    auto* line = wallObject->AddComponent<platform::Image>();
    line->color = Color32(55, 58, 70, 255).ToColor();
    auto* wall = wallObject->AddComponent<Wall>();
    wall->Box = platform::GetRectTransform(wallObject.get());
    wall->ApB = builder;

    // TemplateChildRect appends, so this must remain the first child made on the wall; a call
    // placed above it would take the first position away from the angle display.
    GameObject* corner = TemplateChildRect(wallObject.get(), "AngleDisplay", {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {70, 70});
    GameObject* arc = TemplateChildRect(corner, "AngleArc", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {70, 70});
    auto* arcImage = arc->AddComponent<platform::Image>();
    // A radial fill that runs counter-clockwise from nothing: at amount 0 no arc is drawn, at 0.25
    // a quarter of the circle.
    arcImage->type = platform::Image::Type::Filled;
    arcImage->fillMethod = platform::Image::FillMethod::Radial360;
    arcImage->fillClockwise = false;
    arcImage->SetFillAmount(0);
    arcImage->raycastTarget = false;
    arcImage->color = Color32(240, 150, 40, 150).ToColor();
    wall->angleImage = arcImage;
    wall->Angle = TemplateInput(corner, "Angle", {0, 0}, {90, 40});

    // The offset comes to 29 - 8 * 0.6 = 24.2 above the middle of the wall. The anchor lies at the
    // wall's centre, so the field stays there as the wall grows.
    wall->Length = TemplateInput(wallObject.get(), "Length", {0, 29 - 8 * kSketchZoom}, {120, 40});
    // With a zoom of 0.6 this is 1 / 1.2, about 0.83, which shows the 120 x 40 field at 100 x 33.
    float s = 1.f / (2.f * kSketchZoom);
    platform::GetRectTransform(wall->Length->gameObject())->SetLocalScale({s, s, s});

    // Anchored to the middle of the right edge, so the handle follows the far end whenever the
    // wall's width changes.
    GameObject* handle = TemplateChildRect(wallObject.get(), "Corner", {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {24, 24});
    handle->AddComponent<platform::Image>()->color = Color32(240, 150, 40, 255).ToColor();
    auto* cornerHandle = handle->AddComponent<Corner>();
    cornerHandle->canv = wall;
    // The plane in which the handle is dragged is the same rectangle the sketch uses as its
    // drawing surface.
    cornerHandle->m_DraggingPlane = surface;

    // Listeners hold handles, so each clone's fields talk to that clone.
    Ref<Wall> self(wall);
    wall->Length->onEndEdit.AddListener([self](const std::string& text) {
        if (self) self->SetSize(text);
    });
    wall->Angle->onEndEdit.AddListener([self](const std::string& text) {
        if (self) self->SetAngle(text);
    });
    // Every pointer stored above leads to a part of this object or to the sketch, so the caller
    // has to keep the returned template alive for as long as it is cloned.
    return wallObject;
}

// The guide line is a Wall with nothing but its Box set: it has no builder, no length or angle
// field and no corner handle, so code that walks over Wall components must allow for these being
// null. It ignores the pointer, so it does not get in the way of drawing.
std::shared_ptr<GameObject> GuideTemplate() {
    auto guide = TemplateRect("Ref90Degree", {0, 0}, {0, 0.5f}, {0, 0}, {0, 8});
    auto* line = guide->AddComponent<platform::Image>();
    line->color = Color32(40, 140, 240, 140).ToColor();
    line->raycastTarget = false;
    guide->AddComponent<Wall>()->Box = platform::GetRectTransform(guide.get());
    return guide;
}

// The screenshot button and its choice panel, and the panel that tells the outcome.
void BuildScreenshotPanel(GameObject* ui, GameObject* scripts) {
    // The component sits on the controller object, so that object must exist before this function
    // is called.
    auto* shots = scripts->AddComponent<DemoScript>();
    platform::Button* open = MakeButton(ui, "ScreenshotButton", {1640, 620, 160, 80}, "Ekran Görüntüsü");
    GameObject* choice = Hidden(Picture(ui, "SavePicturePanel", {660, 390, 600, 300}, {255, 255, 255, 240}));
    platform::Button* save = MakeButton(choice, "SaveToGallery", {40, 160, 520, 100}, "Galeriye Kaydet");
    platform::Button* share = MakeButton(choice, "Share", {40, 40, 520, 100}, "Paylaş");
    // Above the choice panel, which a next screenshot may open while it shows.
    GameObject* done = Hidden(Picture(ui, "FinishedSavingPanel", {710, 720, 500, 120}, {255, 255, 255, 240}));
    MakeLabel(done, "Text", {20, 10, 460, 100}, "", 30);
    // The camera preview, off until the screen shows it.
    GameObject* preview = Hidden(MakeRect(ui, "CameraPreview", {660, 290, 600, 500}));
    GameObject* previewImage = MakeRect(preview, "CameraImage", {0, 0, 600, 500});
    auto* camera = preview->AddComponent<DeviceCameraController>();
    camera->image = previewImage->AddComponent<platform::RawImage>();
    // The frame is the preview itself and the picture is its child. The aspect fitter sits on the
    // picture, so fitting the camera's proportions resizes the picture and leaves the 600 x 500
    // frame as it is.
    camera->imageParent = platform::GetRectTransform(preview);
    camera->imageFitter = previewImage->AddComponent<platform::AspectRatioFitter>();
    shots->SavePicturePanel = choice;
    shots->finishedSavingPanel = done;
    // The names are looked up among the canvas's direct children at this moment. One that is not
    // found is left out without a message, so this must run after these parts are made, and a
    // renamed part has to be renamed here too.
    for (const char* name : {"GridnWalls", "BottomPanel", "SideButtons", "ModeButtons", "CloseButton", "Logo",
                             "VersionText", "ObjectCode", "RightPanelButtons", "ScreenshotButton"})
        if (platform::Transform* t = ui->transform()->Find(name)) shots->UI.emplace_back(t->gameObject());
    Ref<DemoScript> self(shots);
    open->onClick.AddListener([self] {
        if (self) self->OpenScreenshotSelections();
    });
    save->onClick.AddListener([self] {
        if (self) self->TakeScreenshot();
    });
    share->onClick.AddListener([self] {
        if (self) self->TakeScreenShotAndShare();
    });
}

// Plain pointers to the parts of one room that the caller has to link further; the struct owns
// none of them.
struct Room {
    GameObject* start;
    Appartment* shell;
    GameObject* floor;
    GameObject* ceiling;
};

// The room root tagged "Scene" and the shell in it: 5 scene units to the metre, the
// floor at height -3 where placed products stand.
Room BuildRoom(GameObject* sceneObjects) {
    // The root is put under its parent before any component of the shell is added, so a room built
    // under an inactive holder is inactive from the start.
    GameObject* start = GameObject::Create("StartScene");
    start->SetTag("Scene");
    start->transform()->SetParent(sceneObjects->transform(), false);
    start->transform()->SetLocalPosition({7.2f, -8.5f, 8.1f});
    GameObject* placement = GameObject::Create("Room");
    placement->transform()->SetParent(start->transform(), false);
    // With the parent at the origin the two offsets add up to -8.5 + 5.5 = -3, the height of the
    // floor. Changing one of them alone moves the floor away from the plane on which products
    // stand.
    placement->transform()->SetLocalPosition({0, 5.5f, 0});
    GameObject* shellObject = GameObject::Create("InAppartment");
    shellObject->transform()->SetParent(placement->transform(), false);
    // The scale turns the shell's metres into scene units, so a wall of 4 m becomes 20 units long.
    // StartScene and "Room" above it keep scale 1, so their offsets are in scene units.
    shellObject->transform()->SetLocalScale({5, 5, 5});
    auto* shell = shellObject->AddComponent<Appartment>();

    // The floor mesh lies in its own x-y plane facing -z: a quarter turn about x lays it on
    // the floor facing up; the ceiling is the same surface mirrored, seen from below.
    GameObject* floor = GameObject::Create("floor");
    floor->SetLayer(kFloorLayer);
    floor->transform()->SetParent(shellObject->transform(), false);
    floor->transform()->SetLocalEulerAngles({90, 0, 0});
    // The filter gets no mesh here, and neither does the ceiling's; the shell receives both
    // objects at the end of this function.
    floor->AddComponent<platform::MeshFilter>();
    auto floorMaterial = MakeMaterial("Yatak04", Color::white());
    floorMaterial->SetMainTexture(CheckerTexture({214, 190, 150, 255}, {196, 170, 128, 255}, 2, 16));
    floor->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(floorMaterial);

    GameObject* ceiling = GameObject::Create("ceiling");
    ceiling->transform()->SetParent(shellObject->transform(), false);
    ceiling->transform()->SetLocalEulerAngles({90, 0, 0});
    ceiling->transform()->SetLocalScale({1, 1, -1});
    ceiling->AddComponent<platform::MeshFilter>();
    ceiling->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(
        MakeMaterial("Ceilling", Color32(245, 245, 240, 255).ToColor()));

    // A wall is a quad facing into the room, so from outside the near walls let the view
    // in; its box reaches 10 cm outward for taps and rays.
    std::shared_ptr<GameObject> box(GameObject::CreateDetached("Wall"));
    box->SetTag("Wall");
    box->SetLayer(kWallLayer);
    box->AddComponent<platform::MeshFilter>()->SetSharedMesh(platform::Mesh::CreateQuad());
    // One material object serves both the shell's WallMaterial and the template's renderer, so a
    // change to it shows on whatever still uses it.
    shell->WallMaterial = MakeMaterial("WallMaterial", Color32(236, 231, 222, 255).ToColor());
    box->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(shell->WallMaterial);
    auto* collider = box->AddComponent<platform::BoxCollider>();
    // Depth 0.1 around a centre at 0.05 covers z from 0 to 0.1. The inner face of the box
    // therefore lies in the plane of the quad, and a ray from inside the room hits where the wall
    // is seen.
    collider->SetSize({1, 1, 0.1f});
    collider->SetCenter({0, 0, 0.05f});
    // Gives the wall the same component that marks an object's properties elsewhere in the design,
    // so code that asks a hit object for its ObjectProperties finds one on a wall too.
    box->AddComponent<ObjectProperties>();

    shell->boxPrefab = box;
    shell->floor = floor;
    shell->ceiling = ceiling;
    return {start, shell, floor, ceiling};
}

// The scene panel's built-in scene: a card for the empty room, whose template is a room
// shell kept under an inactive holder; the question before it replaces the placed scene
// is the showcase switch's.
void AddBuiltInScenes(GameObject* scenesPanel) {
    GameObject* holder = GameObject::Create("BuiltInScenes");
    // Switched off before the room goes in, so this second room with the tag "Scene" and the same
    // object names is not active beside the placed one.
    holder->SetActive(false);
    Room empty = BuildRoom(holder);

    GameObject* list = MakeListContent(scenesPanel, "Content", {20, 20, 400, 800}, {400, 130});
    GameObject* card = Picture(list, "SceneCard", {0, 0, 400, 120}, {255, 255, 255, 255});
    card->AddComponent<platform::EventTrigger>();
    MakeLabel(card, "SceneName", {130, 30, 260, 60}, "", 26);
    auto* scene = card->AddComponent<SceneProperties>();
    scene->onizlemesi = platform::Sprite::Create(CheckerTexture({214, 190, 150, 255}, {196, 170, 128, 255}, 2, 16),
                                                 {0, 0, 16, 16}, {0.5f, 0.5f});
    scene->sahneninIsmi = "Boş Oda";
    // The card refers to the room's root and not to the holder. The root's own active flag is
    // still on, so a copy of it placed under an active parent is shown, while the template stays
    // hidden by its holder.
    scene->sahneninKendisi = empty.start;
}

}  // namespace

void BuildDesignScene(platform::Scene&) {
    // The camera looks down on the room from the south-west.
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<platform::Camera>();
    camera->clearFlags = platform::CameraClearFlags::SolidColor;
    // Set before the photo backdrop is built below, which takes this colour as an argument.
    camera->backgroundColor = Color32(205, 210, 218, 255).ToColor();
    auto* orbit = cameraObject->AddComponent<TBOrbit>();
    // The room is 25 scene units wide and more; the camera starts 44 units away.
    orbit->initialDistance = 44.f;
    orbit->maxDistance = 60.f;
    orbit->allowPanning = true;
    cameraObject->AddComponent<ObjectGestures>();
    auto* fly = cameraObject->AddComponent<FlyCamera>();
    // The fly camera shares the camera object with the orbit. It is switched off right away, so at
    // the start the orbit alone steers the view.
    fly->defaultCam = cameraObject;
    fly->SetEnabled(false);
    cameraObject->AddComponent<Painter>();
    // The room photo is drawn behind the room by a camera of its own.
    GameObject* background = BuildPhotoBackdrop(camera, camera->backgroundColor);

    GameObject* light = GameObject::Create("Directional Light");
    auto* sun = light->AddComponent<platform::Light>();
    sun->type = platform::LightType::Directional;
    sun->intensity = 0.8f;
    // From behind the camera, so the walls it sees inside the room are lit.
    light->transform()->SetLocalEulerAngles({50, 40, 0});

    GameObject* sceneObjects = GameObject::Create("SceneObjects");
    // The copy panels and the controller fetch this TouchControl later, the former by the object's
    // name, so it has to be added before they are built.
    sceneObjects->AddComponent<TouchControl>();
    Room room = BuildRoom(sceneObjects);
    GameObject* focus = GameObject::Create("CameraTarget");
    focus->transform()->SetParent(room.start->transform(), false);
    // The target sits at height -8.5 + 9.5 = 1, which is 4 units above the floor at -3, or 0.8 m
    // at 5 units to the metre. The orbit thus turns about a point inside the room and not on its
    // floor.
    focus->transform()->SetLocalPosition({0, 5.5f + 4, 0});
    orbit->target = focus->transform();
    Vector3 target = focus->transform()->position();
    platform::Quaternion view = platform::Quaternion::Euler(50, 35, 0);
    // Starts at the target and goes 44 units back along the view direction. With the target at
    // (7.2, 1, 8.1) the camera stands at about (-9, 34.7, -15.1). The distance must equal
    // initialDistance above, or the first view and the orbit would disagree.
    cameraObject->transform()->SetPositionAndRotation(target - (view * Vector3::forward()) * 44.f, view);

    // ---- The in-game interface. The sketch is built before the controller, so it starts
    // first and a kiosk's default room is not reset by a new sketch.
    GameObject* ui = MakeCanvas("InGameUI", 0);
    auto* modes = ui->AddComponent<AppartmentGUIScript>();

    GameObject* sketch = MakeFill(ui, "SketchAppartment");
    sketch->GetComponent<platform::Image>()->color = Color32(238, 238, 232, 255).ToColor();
    auto* builder = sketch->AddComponent<AppBuilder>();
    GameObject* surface = MakeRect(sketch, "Insider", {kSketchOriginX, kSketchOriginY, 1000, 600});
    sketch->transform()->Find("Insider")->SetAsFirstSibling();
    // This rectangle is given both to the builder as its inside and to the wall template as the
    // plane for dragging, so corners are drawn and dragged in the same coordinates.
    auto* surfaceRect = platform::GetRectTransform(surface);
    GameObject* fill = Hidden(MakeRect(surface, "InsideFilter", {0, 0, 0, 0}));
    fill->AddComponent<platform::MeshFilter>();
    // A light floor under the walls.
    fill->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(
        MakeMaterial("SketchFloor", Color32(214, 196, 160, 255).ToColor(), "Unlit/ColorML"));
    GameObject* snap = Hidden(Picture(surface, "Snap", {0, 0, 40, 40}, {40, 140, 240, 200}));
    // With the pivot in the centre, the position set on the snap mark is the middle of the mark
    // and not its lower left corner.
    platform::GetRectTransform(snap)->SetPivot({0.5f, 0.5f});
    GameObject* dragMarker = Hidden(Picture(sketch, "Dragging", {0, 0, 30, 30}, {240, 150, 40, 200}));
    platform::Text* area = MakeLabel(sketch, "RoomAreaText", {1500, 880, 380, 70}, "", 36);

    // Links the sketch to the shell of the placed room. The empty room of the scene panel is built
    // later and has a shell of its own that the sketch does not know.
    builder->app = room.shell;
    // The builder keeps both templates; they belong to no scene, so its fields are what holds
    // them.
    builder->wwPrefab = WallTemplate(builder, surfaceRect);
    builder->Ref90DegreePrefab = GuideTemplate();
    builder->Snap = snap;
    builder->can = ui->GetComponent<platform::Canvas>();
    builder->draging = dragMarker;
    builder->insider = surfaceRect;
    builder->insideFilter = fill->GetComponent<platform::MeshFilter>();
    builder->RoomAreaText = area;
    // The tool buttons capture this handle and test it before each call.
    Ref<AppBuilder> sketcher(builder);

    // The sketch's tools.
    GameObject* tools = Picture(ui, "GridnWalls", {0, 980, 1920, 100}, {60, 62, 70, 255});
    auto toolButton = [&](const std::string& name, float x, const std::string& caption) {
        return Tinted(MakeButton(tools, name, {x, 12, 260, 76}, caption), {95, 98, 110, 255});
    };
    platform::Button* perpendicular = toolButton("PerpendicularMode", 20, "Dik Açı");
    // The listener gives SetPerpendicularMode the pressed button itself, held as a handle; the
    // draw-mode button below does the same.
    perpendicular->onClick.AddListener([sketcher, g = Ref<GameObject>(perpendicular->gameObject())] {
        if (sketcher) sketcher->SetPerpendicularMode(g.get());
    });
    platform::Button* drawMode = toolButton("DrawMode", 300, "Çizim");
    drawMode->onClick.AddListener([sketcher, g = Ref<GameObject>(drawMode->gameObject())] {
        if (sketcher) sketcher->SetDrawMode(g.get());
    });
    toolButton("DeleteLastWall", 580, "Son Duvarı Sil")->onClick.AddListener([sketcher] {
        if (sketcher) sketcher->DeleteLastWall();
    });
    toolButton("NewSketch", 860, "Yeni Çizim")->onClick.AddListener([sketcher] {
        if (sketcher) sketcher->StartNew();
    });
    // Has no listener yet, because its action is on the GUIScript, which is created much further
    // down; it is wired there.
    platform::Button* shapes = toolButton("RoomShapeButton", 1140, "Hazır Oda");

    // ---- The 3D view's bars.
    GameObject* bottom = Hidden(MakeRect(ui, "BottomPanel", {0, 0, 1920, 140}, true));
    auto barButton = [&](GameObject* parent, const std::string& name, platform::Rect r, const std::string& caption) {
        return Tinted(MakeButton(parent, name, r, caption), {95, 98, 110, 255});
    };
    GameObject* saveRoom = barButton(bottom, "SaveRoom", {20, 20, 160, 100}, "Kaydet")->gameObject();
    // Lies exactly on top of SaveRoom and starts hidden. The mode script gets both, and just one
    // of them should be active at a time.
    GameObject* saveNonProject = Hidden(barButton(bottom, "SaveRoomNonProject", {20, 20, 160, 100}, "Kaydet")->gameObject());
    platform::Button* wallMovement = barButton(bottom, "WallMovementButton", {200, 20, 160, 100}, "Duvar Taşı");
    platform::Button* hideWalls = barButton(bottom, "HideWallsButtons", {380, 20, 160, 100}, "Duvarları Gizle");
    GameObject* topView = barButton(bottom, "TopViewButton", {560, 20, 160, 100}, "Üstten")->gameObject();
    platform::Button* resetView = barButton(bottom, "ResetViewButton", {740, 20, 160, 100}, "Sıfırla");
    platform::Button* freeCamera = barButton(bottom, "FreeCameraButton", {920, 20, 160, 100}, "Serbest Kamera");
    GameObject* photoHorizontal = barButton(bottom, "PhotoButtonHorizontal", {1100, 20, 160, 100}, "Fotoğraf")->gameObject();
    GameObject* backgroundHorizontal =
        barButton(bottom, "BackgroundModeButtonHorizontal", {1280, 20, 160, 100}, "Arka Plan")->gameObject();

    GameObject* side = Hidden(MakeRect(ui, "SideButtons", {20, 160, 140, 760}));
    GameObject* photoVertical = barButton(side, "PhotoButtonVertical", {0, 600, 140, 140}, "Fotoğraf")->gameObject();
    GameObject* offer = barButton(side, "OfferButton", {0, 440, 140, 140}, "Teklif")->gameObject();
    GameObject* backgroundVertical =
        barButton(side, "BackgroundModeButtonVertical", {0, 280, 140, 140}, "Arka Plan")->gameObject();
    GameObject* showCase = barButton(side, "ShowCaseButton", {0, 120, 140, 140}, "Vitrin")->gameObject();
    GameObject* detailedInfo = MakeRect(side, "DetailedInfo", {0, 0, 140, 100});
    GameObject* objectInfoPanel = MakeRect(side, "ObjectInfoPanel", {0, 0, 140, 100});

    // The mode switches show in both views.
    GameObject* modeBar = MakeRect(ui, "ModeButtons", {1460, 20, 340, 100});
    // The controller is made after the interface; the switches look it up when pressed.
    auto controller = [] {
        GameObject* scripts = GameObject::Find("SCRIPTS");
        return scripts ? scripts->GetComponent<GUIScript>() : nullptr;
    };
    Ref<AppartmentGUIScript> modeSwitch(modes);
    // The view changes first and the background mode follows. If no controller is found, the view
    // still changes.
    GameObject* to2D = TriggerButton(modeBar, "SwitchTo2DButton", {0, 0, 160, 100}, "2D", [modeSwitch, controller] {
        if (modeSwitch) modeSwitch->ChangeMode(false);
        if (GUIScript* g = controller()) g->Convert3Dto2DBackgroundMode();
    });
    GameObject* to3D =
        TriggerButton(modeBar, "SwitchTo3DButton", {180, 0, 160, 100}, "3D", [modeSwitch, sketcher, controller] {
            // CreateApp runs before the mode changes, so the shell is brought up to date from the
            // sketch before the 3D objects are switched on. The way back to 2D has no such step.
            if (sketcher) sketcher->CreateApp();
            if (modeSwitch) modeSwitch->ChangeMode(true);
            if (GUIScript* g = controller()) g->Convert2Dto3DBackgroundMode();
        });
    builder->ThreeDButton = to3D->GetComponent<platform::Button>();
    Tinted(MakeButton(ui, "CloseButton", {1780, 992, 120, 76}, "Kapat"), {160, 70, 70, 255})->onClick.AddListener(
        [controller] {
            if (GUIScript* g = controller()) g->CloseApplication();
        });

    modes->ModeDesignObjects = {sketch, tools};
    modes->Mode3DObjects = {bottom, side};
    modes->_2DButton = to2D->GetComponent<platform::Image>();
    modes->_3DButton = to3D->GetComponent<platform::Image>();
    // About half transparent (130 / 255 = 0.51), to match the start in the 2D mode; the 2D switch
    // keeps its full colour.
    modes->_3DButton->color.a = 130.f / 255.f;
    modes->SaveRoom = saveRoom;
    modes->SaveRoomNonProject = saveNonProject;

    // Labels and pictures the layout switches.
    GameObject* logo = Picture(ui, "Logo", {20, 900, 200, 60}, {70, 110, 160, 255});
    platform::Text* version = MakeLabel(ui, "VersionText", {1560, 140, 340, 40}, "", 22);
    GameObject* objectCode = MakeLabel(ui, "ObjectCode", {240, 900, 400, 60}, "", 26)->gameObject();
    GameObject* objectInfo = Hidden(Picture(ui, "ObjectInfo", {660, 880, 600, 80}, {255, 255, 255, 220}));

    // The catalog side panel, off until first opened; "Open" puts it at the screen's right
    // edge and takes it past the edge again, at once, so a press right after lands.
    GameObject* rightPanel = Hidden(Picture(ui, "RightPanel", {1480, 140, 440, 840}, {250, 250, 250, 240}));
    // The panel is 440 wide, so at x = 1480 it ends exactly at 1920, and at x = 1920 it lies just
    // outside the screen. A different width needs a different open position.
    rightPanel->AddComponent<platform::Animator>()->SetSlide("Open", {1920, 140}, {1480, 140}, 0.f);
    // The list, scene and palette panels fill the same area of the right panel. Just this one
    // starts active, so opening the panel shows the products first.
    GameObject* objectsPanel = MakeFill(rightPanel, "ObjectsPanel");
    GameObject* otherObjectsPanel = Hidden(MakeFill(rightPanel, "OtherObjectsPanel"));
    GameObject* texturesPanel = Hidden(MakeFill(rightPanel, "TexturesPanel"));
    GameObject* scenesPanel = Hidden(MakeFill(rightPanel, "ScenesPanel"));
    GameObject* palettePanel = Hidden(MakeFill(rightPanel, "ColorPalettePanel"));
    GameObject* tilingPanel = Hidden(MakeRect(rightPanel, "TilingSliderPanel", {0, 0, 440, 120}, true));
    GameObject* mask = MakeRect(ui, "MaskPanel", {1900, 140, 20, 840});
    GameObject* catalogButtons = Hidden(MakeRect(ui, "CatalogButtons", {1380, 860, 100, 120}));
    GameObject* rightButtons = MakeRect(ui, "RightPanelButtons", {1800, 520, 100, 220});
    platform::Button* textureButton = barButton(rightButtons, "TextureButton", {0, 120, 100, 100}, "");
    // The switch button's first child is its icon.
    GameObject* textureIcon = MakeRect(textureButton->gameObject(), "Icon", {10, 10, 80, 80}, true);
    textureIcon->transform()->SetAsFirstSibling();
    // Without this the icon, which covers most of the button, would be the first thing a press
    // meets.
    textureIcon->GetComponent<platform::Image>()->raycastTarget = false;
    // The trigger is added empty. The catalog panel puts its own action on the button's onClick
    // instead, so entries added to this trigger are not mixed with it.
    textureButton->gameObject()->AddComponent<platform::EventTrigger>();
    platform::Button* objectButton = barButton(rightButtons, "ObjectButton", {0, 0, 100, 100}, "");
    objectButton->gameObject()->AddComponent<platform::EventTrigger>();

    // Panels that other screens' work shows.
    GameObject* loading = Hidden(Picture(ui, "LoadingPanel", {660, 390, 600, 300}, {255, 255, 255, 235}));
    GameObject* noInternet = Hidden(Picture(ui, "NoInternetConnection", {660, 390, 600, 300}, {255, 255, 255, 235}));
    GameObject* upload = Hidden(Picture(ui, "UploadPanel", {660, 390, 600, 300}, {255, 255, 255, 235}));
    GameObject* uploadMessage = MakeLabel(upload, "UploadMessage", {20, 40, 560, 220}, "")->gameObject();
    GameObject* collided = Hidden(Picture(ui, "ColidedObjectPanel", {560, 340, 800, 400}, {255, 255, 255, 235}));
    GameObject* instantiate = Hidden(Picture(ui, "InstantiatePanel", {660, 860, 600, 100}, {255, 255, 255, 235}));
    GameObject* instantiateImage = MakeRect(instantiate, "InstantiatePanelImage", {10, 10, 80, 80}, true);
    // Takes the loading and the instantiate panel, so both must be made before; the link to the
    // controller follows later in ConnectPlacing.
    AddPlacingParts(ui, loading, instantiate);
    GameObject* marker = Hidden(MakeRect(ui, "Marker", {0, 0, 10, 10}));
    GameObject* firstStart = Hidden(MakeFill(ui, "FirstStartPanel"));
    GameObject* details = Hidden(Picture(ui, "ObjectsDetailPanel", {560, 140, 800, 800}, {255, 255, 255, 235}));
    GameObject* detailsMask = Hidden(MakeFill(ui, "ObjectsDetailPanelMask", false));
    GameObject* create = Hidden(MakeFill(ui, "RoomCreatePanel"));
    GameObject* firstPage = MakeRect(create, "FirstPanel", {460, 240, 1000, 600}, true);
    GameObject* createVertical = MakeRect(create, "RoomCreateVertical", {660, 140, 600, 100}, true);
    GameObject* createHorizontal = MakeRect(create, "RoomCreateHorizontal", {1460, 140, 400, 100}, true);
    GameObject* rectangle = Hidden(Picture(ui, "RectengularPanel", {560, 240, 800, 600}, {255, 255, 255, 240}));
    platform::Button* closeRectangle = barButton(rectangle, "CloseButton", {620, 20, 160, 80}, "Kapat");
    GameObject* lShape = Hidden(Picture(ui, "LPanel", {560, 240, 800, 600}, {255, 255, 255, 240}));
    platform::Button* closeL = barButton(lShape, "CloseButton", {620, 20, 160, 80}, "Kapat");
    // The save choices the store wires to its saves.
    GameObject* saveOptions = Hidden(Picture(ui, "SaveOptionSelectionPanel", {20, 160, 360, 740}, {255, 255, 255, 240}));
    barButton(saveOptions, "NormalSave", {20, 620, 320, 100}, "Kaydet");
    platform::Button* saveAndClose = barButton(saveOptions, "SaveAndCloseButton", {20, 500, 320, 100}, "Kaydet ve Kapat");
    barButton(saveOptions, "ShowCase", {20, 380, 320, 100}, "Vitrin Olarak Kaydet");
    platform::Button* otherRoom = barButton(saveOptions, "SpecialSaveButton", {20, 260, 320, 100}, "Başka Odaya Kaydet");
    GameObject* specialSave = Hidden(MakeRect(saveOptions, "SpecialSavePanel", {20, 20, 320, 220}, true));
    MakeInput(specialSave, "AddNewRoomDescription", {10, 120, 300, 90}, "Yeni oda adı");
    barButton(specialSave, "SpecialSaveOnay", {10, 10, 300, 100}, "Onay");
    // Each press flips the panel's own active flag, so the same button opens and closes it.
    otherRoom->onClick.AddListener([p = Ref<GameObject>(specialSave)] {
        if (p) p->SetActive(!p->activeSelf());
    });
    // An end-user account saves at once; staff choose among the save options.
    saveRoom->GetComponent<platform::Button>()->onClick.AddListener([controller] {
        // The controller is looked up at the press, since it does not exist yet at this point. The
        // hidden twin of this button is wired near the end and can use a handle.
        if (GUIScript* g = controller()) g->OpenSaveOptionPanel();
    });
    GameObject* saved = Hidden(Picture(ui, "SavedSuccessFullyPanel", {710, 440, 500, 200}, {255, 255, 255, 240}));
    MakeLabel(saved, "SavedText", {20, 40, 460, 120}, "", 30);
    // Made hidden here with the other panels, but moved to the end of the canvas's children at the
    // end of this function so that it is drawn last.
    GameObject* exitPanel = Hidden(Picture(ui, "ApplicationExitPanel", {660, 390, 600, 300}, {255, 255, 255, 240}));
    MakeLabel(exitPanel, "ExitText", {20, 150, 560, 120}, "Uygulamadan çıkmak istiyor musunuz?", 30);
    platform::Button* quitYes = barButton(exitPanel, "YesButton", {60, 30, 200, 90}, "Evet");
    platform::Button* quitNo = barButton(exitPanel, "NoButton", {340, 30, 200, 90}, "Hayır");
    GameObject* stick = Hidden(Picture(ui, "CardBoardMovementStick", {1620, 180, 260, 260}, {90, 90, 90, 160}));
    GameObject* frontImage = Hidden(MakeFill(ui, "FrontImage", false));
    frontImage->AddComponent<platform::RawImage>();
    GameObject* fileTexture = scenes::MakeWallPicturePreview(ui);
    GameObject* loadPosition = Hidden(barButton(ui, "LoadPosition", {1640, 300, 160, 80}, "Konum")->gameObject());
    GameObject* painterButton = Hidden(barButton(ui, "PainterModeButton", {1640, 400, 160, 80}, "Boya")->gameObject());
    GameObject* backgroundButtons = Hidden(MakeRect(ui, "BackgroundModeButtons", {1300, 500, 500, 100}));
    // These three buttons stay without listeners until the controller and the picture import are
    // there; their group starts hidden.
    platform::Button* leaveBackground = barButton(backgroundButtons, "ExitBackgroundButton", {340, 0, 160, 100}, "Çık");
    platform::Button* lockPhoto = barButton(backgroundButtons, "LockImageButton", {170, 0, 160, 100}, "Kilit");
    platform::Button* pickPhoto = barButton(backgroundButtons, "PickPhotoButton", {0, 0, 160, 100}, "Fotoğraf Seç");
    // The question before another showcase replaces the shown one.
    GameObject* areYouSure = Hidden(Picture(ui, "AreYouSurePanel", {660, 390, 600, 300}, {255, 255, 255, 240}));
    MakeLabel(areYouSure, "AreYouSureText", {20, 180, 560, 100}, "Sahne değiştirilsin mi?", 30);
    GameObject* nonProject = Hidden(MakeLabel(areYouSure, "NonProjectPanel", {20, 120, 560, 60},
                                              "Kaydedilmemiş değişiklikler kaybolur.", 24)->gameObject());
    platform::Button* confirmScene = barButton(areYouSure, "YesButton", {60, 20, 200, 80}, "Evet");
    platform::Button* keepScene = barButton(areYouSure, "NoButton", {340, 20, 200, 80}, "Hayır");

    // The preset shapes: the choice on the room-creation panel, then the typed edges.
    platform::Button* chooseRectangle = barButton(firstPage, "RectangleRoomButton", {100, 250, 360, 120}, "Dikdörtgen Oda");
    platform::Button* chooseL = barButton(firstPage, "LRoomButton", {540, 250, 360, 120}, "L Oda");
    // Makes an input field for one edge of a preset room and returns its text component, which is
    // what ScaleChange stores. The placeholder names the unit: lengths are typed in centimetres.
    auto edge = [&](GameObject* panel, const std::string& name, float y, const std::string& placeholder) {
        return MakeInput(panel, name, {60, y, 400, 70}, placeholder)->textComponent.get();
    };
    platform::Text* rectangleA = edge(rectangle, "EdgeA", 440, "A (cm)");
    platform::Text* rectangleB = edge(rectangle, "EdgeB", 350, "B (cm)");
    platform::Text* rectangleError = MakeLabel(rectangle, "RoomError", {60, 130, 680, 60}, "", 24);
    platform::Button* applyRectangle = barButton(rectangle, "ApplyButton", {440, 20, 160, 80}, "Uygula");
    // Four fields 70 high at steps of 80, from y = 470 down to 230; the error line ends at 130 +
    // 60 = 190 and so stays clear of the lowest field.
    platform::Text* lA = edge(lShape, "EdgeA", 470, "A (cm)");
    platform::Text* lB = edge(lShape, "EdgeB", 390, "B (cm)");
    platform::Text* lC = edge(lShape, "EdgeC", 310, "C (cm)");
    platform::Text* lD = edge(lShape, "EdgeD", 230, "D (cm)");
    platform::Text* lError = MakeLabel(lShape, "RoomError", {60, 130, 680, 60}, "", 24);
    platform::Button* applyL = barButton(lShape, "ApplyButton", {440, 20, 160, 80}, "Uygula");

    GameObject* directory = GameObject::Create("DirectoryPanel");
    // Receives the wall picture preview and the backdrop object made earlier, so it has to come
    // after both.
    scenes::AddPictureImport(directory, ui, fileTexture, background);
    scenes::AddPainterParts(ui, cameraObject, frontImage, painterButton);

    // ---- The controller and its neighbours.
    GameObject* scripts = GameObject::Create("SCRIPTS");
    auto* g = scripts->AddComponent<GUIScript>();
    scripts->AddComponent<WebCamPhotoCamera>();
    auto* shapesPanel = scripts->AddComponent<ScaleChange>();
    shapesPanel->RoomCreatePanel = create;
    shapesPanel->FirstPanel = firstPage;
    shapesPanel->RectengularEdgeA = rectangleA;
    shapesPanel->RectengularEdgeB = rectangleB;
    shapesPanel->RectengularRoomError = rectangleError;
    shapesPanel->LEdgeA = lA;
    shapesPanel->LEdgeB = lB;
    shapesPanel->LEdgeC = lC;
    shapesPanel->LEdgeD = lD;
    shapesPanel->LRoomError = lError;
    // The handles below let the shape buttons outlive the panels: a listener tests what it uses
    // and otherwise does nothing.
    Ref<ScaleChange> shaper(shapesPanel);
    Ref<GameObject> rectanglePanel(rectangle), lPanel(lShape);
    chooseRectangle->onClick.AddListener([shaper, rectanglePanel] {
        if (!shaper) return;
        // The shape component acts first and the panel is shown after it, so the panel's own
        // visibility is decided here last. The L shape below follows the same order.
        shaper->OpenKareOdaPanel();
        if (rectanglePanel) rectanglePanel->SetActive(true);
    });
    chooseL->onClick.AddListener([shaper, lPanel] {
        if (!shaper) return;
        shaper->OpenLOdaPanel();
        if (lPanel) lPanel->SetActive(true);
    });
    applyRectangle->onClick.AddListener([shaper] {
        if (shaper) shaper->ChangeKareOdaPanel();
    });
    applyL->onClick.AddListener([shaper] {
        if (shaper) shaper->ChangeLOdaPanel();
    });
    scripts->AddComponent<ColorPaletteScript>();
    // AddCopyParts looks for this component further down and makes no copy panels if it is not
    // there.
    scripts->AddComponent<ObjectFunctionalities>();
    GameObject* translation = GameObject::Create("TranslationPackage");
    translation->transform()->SetParent(scripts->transform(), false);
    // The object is its own TranslationPackage, and as a child of the controller object it goes
    // away together with it.
    translation->AddComponent<Localization>()->TranslationPackage = translation;
    auto* history = GameObject::Create("ApplicationHistory")->AddComponent<ApplicationHistoryStack>();
    {
        // Undo and redo beside the view buttons; the history greys them while it waits.
        Ref<ApplicationHistoryStack> h(history);
        // The two buttons are stacked at the right end of the bottom bar, undo from y = 66 to 120
        // and redo from 6 to 60. As children of the bar they are visible only when the 3D view's
        // bar is.
        platform::Button* undo = barButton(bottom, "UndoButton", {1810, 66, 100, 54}, "Geri Al");
        platform::Button* redo = barButton(bottom, "RedoButton", {1810, 6, 100, 54}, "Yinele");
        undo->onClick.AddListener([h] {
            if (h) h->Undo();
        });
        redo->onClick.AddListener([h] {
            if (h) h->Redo();
        });
        // The history gets the button objects and not the Button components.
        history->UndoButton = undo->gameObject();
        history->RedoButton = redo->gameObject();
    }

    // From here on the controller's fields are filled. Several builders called after this block
    // read them, so a new field that one of them needs must be set before that call.
    g->LoadingPanel = loading;
    g->NoInternetConnection = noInternet;
    g->UploadPanel = upload;
    g->UploadMessage = uploadMessage;
    g->ColidedObjectPanel = collided;
    g->InstantiatePanel = instantiate;
    g->InstantiatePanelImage = instantiateImage;
    g->Marker = marker;
    g->touchControlScript = sceneObjects->GetComponent<TouchControl>();
    // Sets one bit per layer: 9, then 10 for the walls, then 1023 shifted by 11 for the ten layers
    // 11 to 20, then 29 for the floor. Together that is layers 9 to 20 and 29; an object on
    // another layer is not in this mask.
    g->icerdekiLayerlar = (1 << 9) | (1 << kWallLayer) | (((1 << 10) - 1) << 11) | (1 << kFloorLayer);
    g->roomCreatePanel = create;
    g->TextureButton = textureButton;
    g->ApplicationExitPanel = exitPanel;
    g->ShowCaseButton = showCase;
    g->DetailedInfo = detailedInfo;
    g->ObjectInfoPanel = objectInfoPanel;
    g->ObjectInfo = objectInfo;
    g->ObjectCode = objectCode;
    g->PhotoButtonVertical = photoVertical;
    g->PhotoButtonHorizontal = photoHorizontal;
    g->OfferButton = offer;
    g->BackgroundModeButtonHorizontal = backgroundHorizontal;
    g->BackgroundModeButtonVertical = backgroundVertical;
    g->RoomCreateVertical = createVertical;
    g->RoomCreateHorizontal = createHorizontal;
    g->FirstStartPanel = firstStart;
    g->ObjectsDetailPanel = details;
    g->ObjectsDetailPanelMask = detailsMask;
    g->Logo = logo;
    g->VersionText = version;
    g->BottomPanel = bottom;
    g->backgroundPortrait = SolidSprite({236, 236, 240, 255}, "backgroundPortrait");
    g->backgroundLandscape = SolidSprite({236, 236, 240, 255}, "backgroundLandscape");
    g->backgroundPortraitLoading = SolidSprite({250, 250, 250, 255}, "backgroundPortraitLoading");
    g->backgroundLandscapeLoading = SolidSprite({250, 250, 250, 255}, "backgroundLandscapeLoading");
    g->sketchBottom = SolidSprite({90, 92, 110, 255}, "sketchBottom");
    g->homeBottom = SolidSprite({52, 55, 64, 255}, "homeBottom");
    // The bar starts with the home look; the sketch look is kept beside it in the controller.
    bottom->GetComponent<platform::Image>()->sprite = g->homeBottom;
    g->InGameGUIGO = ui;
    g->rightPanelGO = rightPanel;
    g->maskPanelGO = mask;
    g->objectsPanelGO = objectsPanel;
    g->otherObjectsPanelGO = otherObjectsPanel;
    g->texturesPanelGO = texturesPanel;
    g->scenesPanelGO = scenesPanel;
    g->colorPalettePanelGO = palettePanel;
    g->tilingSliderPanelGO = tilingPanel;
    g->CatalogButtons = catalogButtons;
    g->RightPanelButtons = rightButtons;
    g->ObjectButton = objectButton;
    g->ObjectSprite = SolidSprite({90, 140, 200, 255}, "ObjectSprite");
    g->TextureSprite = SolidSprite({200, 140, 90, 255}, "TextureSprite");
    textureIcon->GetComponent<platform::Image>()->sprite = g->TextureSprite;
    g->BackgroundImage = background;
    // A list with a single entry: the group object that holds the three background buttons, so
    // switching it covers all of them.
    g->BackgroundModeButtons = {backgroundButtons};
    g->LoadPosition = loadPosition;
    g->SwitchTo2DButton = to2D;
    g->SwitchTo3DButton = to3D;
    g->HideWallsButtons = hideWalls->gameObject();
    g->TopViewButton = topView;
    g->ResetViewButton = resetView->gameObject();
    g->PainterModeButton = painterButton;
    g->FrontImage = frontImage;
    g->MainCamera = cameraObject;
    g->Ceilling = room.ceiling;
    g->Floor = room.floor;
    // Two squares of 8 pixels a side give a 16 x 16 texture.
    g->FloorGrid = MakeMaterial("FloorGrid", Color::white());
    g->FloorGrid->SetMainTexture(CheckerTexture({250, 250, 250, 255}, {190, 195, 205, 255}, 2, 8));
    // Over the photo a wall is a faint grid with its outline drawn: both see-through.
    g->WallsGrid = MakeMaterial("WallsGrid", Color::white(), "Legacy Shaders/Transparent/Diffuse");
    g->WallsGrid->SetMainTexture(GridLineTexture({255, 255, 255, 150}, {255, 255, 255, 25}, 64, 16, 1));
    g->OutlineMat = MakeMaterial("OutlineMat", Color::white(), "Legacy Shaders/Transparent/Diffuse");
    g->OutlineMat->SetMainTexture(GridLineTexture({40, 140, 240, 255}, {40, 140, 240, 0}, 64, 64, 2));
    // White with alpha 0 under a transparent shader draws nothing, while the object that wears it
    // and its renderer stay switched on.
    g->Transparent = MakeMaterial("Transparent", Color(1, 1, 1, 0), "Legacy Shaders/Transparent/Diffuse");
    // Keeps the very material the ceiling has now, so it can be put back after the ceiling has
    // worn another one. It must be read before anything changes the ceiling's material.
    g->CeillingMat = room.ceiling->GetComponent<platform::Renderer>()->sharedMaterial();
    g->WallMovementButton = wallMovement->gameObject();
    g->CardBoardMovementStick = stick;
    g->RectengularPanel = rectangle;
    g->LPanel = lShape;
    g->GridnWalls = tools;
    g->firstPanel = firstPage;
    g->SketchPanel = sketch;
    g->areYouSurePanelGO = areYouSure;
    g->NonProjectPanel = nonProject;

    // Second half of the placing set-up: the parts came with AddPlacingParts above, and the
    // controller they work with exists only now.
    ConnectPlacing(g, loading);
    AddSelectionParts(ui, sceneObjects, g, orbit);
    // Needs the ObjectFunctionalities already on the controller object and the bottom bar already
    // on the canvas, because it also gives the top-view button its first listener.
    AddCopyParts(ui, scripts, orbit);
    // Makes the "Content" list in the scene panel, which is looked up by that name further down
    // for the scenes of catalog packages, so it must run before that lookup.
    AddBuiltInScenes(scenesPanel);

    // The offer of the placed products; its SaveMaskPanel covers the screen while a design saves.
    AddOfferPanels(ui, scripts, false);
    AddInfoPanels(ui, scripts, g);
    // The button was made with the save panel, long before the controller, and is handed over
    // here.
    g->SaveAndCloseButton = saveAndClose;
    // The save choices open over the offer's info button.
    saveOptions->transform()->SetAsLastSibling();

    // The remaining listeners share this handle to the controller and test it before each call.
    Ref<GUIScript> screen(g);
    wallMovement->onClick.AddListener([screen] {
        if (screen) screen->Activate3DWallMovement();
    });
    hideWalls->onClick.AddListener([screen, b = Ref<GameObject>(hideWalls->gameObject())] {
        if (screen) screen->HideWalls(b.get());
    });
    freeCamera->onClick.AddListener([screen] {
        if (screen) screen->FreeCameraModeActivate();
    });
    // The first of two listeners on this button: this one moves the camera, and another one below
    // deals with the button for the saved viewpoint.
    resetView->onClick.AddListener([o = Ref<TBOrbit>(orbit)] {
        if (o) o->ResetView();
    });
    shapes->onClick.AddListener([screen] {
        if (screen) screen->ChangeRoomPanels();
    });
    closeRectangle->onClick.AddListener([screen] {
        if (screen) screen->CloseRectengularRoomPanel();
    });
    closeL->onClick.AddListener([screen] {
        if (screen) screen->CloseLRoomPanel();
    });
    leaveBackground->onClick.AddListener([screen] {
        if (screen) screen->DeactivateBackground();
    });
    // The horizontal and the vertical button stand for the same action in two layouts, so both get
    // the same listener.
    for (GameObject* enter : {backgroundHorizontal, backgroundVertical})
        enter->GetComponent<platform::Button>()->onClick.AddListener([screen] {
            if (screen) screen->ChangePosition();
        });
    lockPhoto->onClick.AddListener([screen] {
        if (screen) screen->LockUnlockImage();
    });
    // The handler is fetched once, at this point and not at the press. It must already be on the
    // directory object here, otherwise the button does nothing.
    pickPhoto->onClick.AddListener([d = Ref<DirectoryHandler>(directory->GetComponent<DirectoryHandler>())] {
        if (d) d->OpenDirectoryPanel(true);
    });
    loadPosition->GetComponent<platform::Button>()->onClick.AddListener([o = Ref<TBOrbit>(orbit)] {
        if (o) o->ChangePosition(true);
    });
    // Top view hides the way back to a saved viewpoint; the reset view offers it again.
    topView->GetComponent<platform::Button>()->onClick.AddListener([screen] {
        // A further listener on the top-view button; the one that moves the camera was added by
        // AddCopyParts, so both run on one press.
        if (screen) screen->deactivateLoadPositionButton();
    });
    resetView->onClick.AddListener([screen] {
        if (screen) screen->activateLoadPositionButton();
    });
    // The design photo from both photo buttons; the offer from the side button and from
    // the toolbar's info button, which shows while nothing is selected.
    for (GameObject* photo : {photoVertical, photoHorizontal})
        photo->GetComponent<platform::Button>()->onClick.AddListener(
            [camera = Ref<WebCamPhotoCamera>(scripts->GetComponent<WebCamPhotoCamera>())] {
                // The camera component is found while wiring and held as a handle, so it has to be
                // on the controller object before this loop.
                if (camera) camera->TakeDesignPhoto();
            });
    // The info button is searched by name and used without a test, so the call that makes it must
    // come before this loop. The OfferSystem is also fetched here, after AddOfferPanels has run.
    for (GameObject* opener : {offer, Child(ui, "infoButton")})
        opener->GetComponent<platform::Button>()->onClick.AddListener(
            [o = Ref<OfferSystem>(scripts->GetComponent<OfferSystem>())] {
                if (o) o->ShowOffer();
            });
    saveNonProject->GetComponent<platform::Button>()->onClick.AddListener([screen] {
        // Opens the same save choices as SaveRoom, the button it shares its place with.
        if (screen) screen->OpenSaveOptionPanel();
    });
    quitYes->onClick.AddListener([screen] {
        if (screen) screen->ApplicationQuit();
    });
    quitNo->onClick.AddListener([screen] {
        if (screen) screen->CloseApplicationExitPanel();
    });
    confirmScene->onClick.AddListener([screen] {
        if (screen) screen->ChangeScene();
    });
    keepScene->onClick.AddListener([screen] {
        if (screen) screen->CloseAreYouSurePanel();
    });

    // Reads the list panels, the right panel, the loading panel and the two switch buttons from
    // the controller's fields, so it comes after they are filled. It also adds the
    // CatalogActivationSystem that the next lines fetch.
    BuildCatalogPanel(scripts, g, ui);
    // Scene cards of catalog packages join the built-in one in the scene panel's list.
    if (auto* catalogPanel = scripts->GetComponent<CatalogActivationSystem>())
        catalogPanel->sceneContentGO = scenesPanel->transform()->Find("Content")->gameObject();
    // The side panel's controls, the selected product's action and editing panels.
    AddSidePanelParts(ui, scripts, g);
    // Collects parts of the canvas by name, so it must come after the bars, the labels and the
    // side buttons it lists.
    BuildScreenshotPanel(ui, scripts);
    AddCameraConfiguration(ui, g);
    AddViewControls(ui, g, orbit, modes);
    // The room-creation button is the catalog panel's; beneath the panels, the creation
    // panel it opens too, as the show-and-hide icon beside it.
    if (auto* catalogPanel = scripts->GetComponent<CatalogActivationSystem>()) {
        // Both names searched here must have been made by the calls above, since the results are
        // used without a test.
        platform::Transform* roomCreate = ui->transform()->Find("roomcreateButton");
        catalogPanel->roomcreateButton = roomCreate->gameObject();
        // The first child is drawn beneath all others. The icon is moved to the front of the list
        // after this button, so in the end the icon is the lowest and the button comes directly
        // above it.
        roomCreate->SetAsFirstSibling();
        ui->transform()->Find("ShowAndHideicon")->SetAsFirstSibling();
    }
    // Over the screen's buttons, beneath the offer's panels.
    AddTextureDetailPanel(ui, g);
    // The offer's panels open over every button of the screen, the screenshot button too.
    for (const char* name : {"OfferPanel", "OfferSearchPanel", "OfferWarningPanel"})
        if (platform::Transform* t = ui->transform()->Find(name)) t->SetAsLastSibling();
    // The back key's question covers everything, the offer's panels too.
    exitPanel->transform()->SetAsLastSibling();
    // Save as showcase, on the store so that it outlives a closing design screen.
    ButtonAt(ui, "SideButtons/ShowCaseButton")->onClick.AddListener([] {
        // The store is looked up at the press and nothing of this screen is captured, so the
        // action does not depend on the controller. Without a store, or without a ShowCaseBuilder
        // on it, the press has no effect.
        Repository* store = Repository::Find();
        if (auto* builder = store ? store->GetComponent<ShowCaseBuilder>() : nullptr) builder->SaveShowCase();
    });
}

namespace {

// The shell's corners as "(x, z) ..." in whole centimetres; nullopt without a shell.
std::optional<std::string> CornersText(float* height) {
    // Returns nullopt if the object or its Appartment is not found. A shell that has no wall set
    // yet gives an empty text instead, so the two cases can be told apart.
    GameObject* g = GameObject::Find("InAppartment");
    auto* shell = g ? g->GetComponent<Appartment>() : nullptr;
    if (!shell) return std::nullopt;
    // Rounds to the nearest centimetre rather than cutting off: 3.996 m becomes 400. Corners at
    // (0, 0) and (4, 2.5) metres thus read "(0, 0) (400, 250)".
    auto cm = [](float metres) { return std::to_string(static_cast<int>(std::lround(metres * 100.f))); };
    std::string text;
    if (shell->wallSet())
        for (const Vector3& corner : *shell->wallSet())
            text += (text.empty() ? "(" : " (") + cm(corner.x) + ", " + cm(corner.z) + ")";
    // The height is optional and stays in metres; with nullopt the caller's variable is left
    // untouched.
    if (height) *height = shell->height;
    return text;
}

}  // namespace

// Registers two global commands for scripts. Both go through CornersText, so what "print-walls"
// writes after the colon is exactly the text "expect-walls" accepts.
void RegisterDesignCommands() {
    using platform::ScriptResult;
    platform::ScriptRunner::RegisterGlobalCommand(
        "print-walls", [](platform::ScriptContext& c, const std::vector<std::string>&) -> ScriptResult {
            float height = 0;
            auto corners = CornersText(&height);
            if (!corners) return ScriptResult::Fail("no room shell");
            // The height is turned into whole centimetres here, so 2.6 m is printed as 260.
            c.out << "walls (cm), height " << std::lround(height * 100.f) << ": " << *corners << "\n";
            return ScriptResult::Ok();
        });
    platform::ScriptRunner::RegisterGlobalCommand(
        "expect-walls", [](platform::ScriptContext&, const std::vector<std::string>& a) -> ScriptResult {
            // The whole list of corners is a single argument, so a script has to put it in quotes;
            // unquoted it would fall apart at the spaces and fail here.
            if (a.size() != 1) return ScriptResult::Fail("usage: expect-walls \"(X, Z) ...\"");
            auto corners = CornersText(nullptr);
            if (!corners) return ScriptResult::Fail("no room shell");
            // Compares the texts character by character, so the order of the corners, the corner
            // it starts with and the spaces all count: "(400, 0) (0, 0)" does not match "(0, 0)
            // (400, 0)". The failure message carries the text that was found.
            if (*corners != a[0]) return ScriptResult::Fail("found '" + *corners + "'");
            return ScriptResult::Ok();
        });
}

}  // namespace scenes
