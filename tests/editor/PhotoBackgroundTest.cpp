// The photo-background mode of the designer (lock, grid look, painter button, the photo
// behind the room), the load-position buttons, wall-movement details, room creation and
// the showcase switch.
#include <gtest/gtest.h>

#include <fstream>

#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "products/ObjectProperties.h"
#include "projects/Repository.h"
#include "room/AppBuilder.h"
#include "room/Appartment.h"
#include "room/AppartmentGUIScript.h"
#include "room/TBOrbit.h"
#include "room/WallMovementMainCamera.h"
#include "surfaces/DirectoryHandler.h"
#include "surfaces/Painter.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/DesignSceneFixture.h"

using platform::GameObject;
using platform::Vector3;
using Materials = std::vector<std::shared_ptr<platform::Material>>;

namespace {

bool Near(Vector3 a, Vector3 b, float eps = 1e-3f) { return (a - b).magnitude() < eps; }

class PhotoBackgroundTest : public testsupport::DesignSceneFixture {
protected:
    void SetUp() override {
        DesignSceneFixture::SetUp();
        Assets::MorvelaConfiguration::ARMode = false;
        LoadDesignScene();
        gui = Gui();
        camera = At("Main Camera");
        orbit = camera->GetComponent<TBOrbit>();
        painter = camera->GetComponent<Painter>();
    }
    void TearDown() override {
        Assets::MorvelaConfiguration::ARMode = false;
        DesignSceneFixture::TearDown();
    }
    void BuildRoom(CornerList corners = {{-2, 0, -1.5f}, {2, 0, -1.5f}, {2, 0, 1.5f}, {-2, 0, 1.5f}}) {
        Shell()->SetWallSet(std::make_shared<CornerList>(std::move(corners)));
        Modes()->ChangeMode(true);
        Step();
    }
    static RepositoryState& Store() {
        GameObject* g = GameObject::Create("Repository");
        platform::DontDestroyOnLoad(g);
        return g->AddComponent<RoomRepository>()->State();
    }
    static std::vector<GameObject*> Walls() {
        std::vector<GameObject*> out;
        for (const auto& w : GameObject::Find("Walls")->children())
            if (!w->IsDestroyRequested()) out.push_back(w.get());
        return out;
    }
    static platform::Renderer* R(GameObject* g) { return g->GetComponent<platform::Renderer>(); }
    static Materials Looks(GameObject* g) { return R(g)->sharedMaterials(); }
    bool Shown(const platform::Ref<GameObject>& g) const { return g && g->activeSelf(); }
    // Every surface of the room wears these looks.
    void ExpectRoomLooks(const Materials& walls, const std::shared_ptr<platform::Material>& floorAndCeiling) {
        for (GameObject* wall : Walls()) EXPECT_EQ(Looks(wall), walls) << wall->name();
        EXPECT_EQ(R(gui->Floor.get())->sharedMaterial(), floorAndCeiling);
        EXPECT_EQ(R(gui->Ceilling.get())->sharedMaterial(), floorAndCeiling);
    }
    // What the wall drag leaves: the north wall pushed by metres, the sum on the camera.
    void MoveNorthWall(Vector3 metres) {
        gui->Activate3DWallMovement();
        auto* drag = camera->AddComponent<WallMovementMainCamera>();
        for (int i : {2, 3}) Shell()->SetWallWithVector3D(i, Shell()->GetWallWithVector3D(i) + metres);
        drag->TotalPositionChange = metres;
        gui->Activate3DWallMovement();
    }
    std::shared_ptr<platform::Texture2D> PickPhoto(platform::Color32 colour, int w, int h) {
        std::vector<platform::Color32> pixels(static_cast<size_t>(w) * h, colour);
        auto bytes = platform::image::EncodePng(w, h, pixels, false);
        auto path = DataDir() / "photo.png";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
        platform::Device::Current().SetNextPickedPicture(path);
        { auto r = Ui().Click("InGameUI/BackgroundModeButtons/PickPhotoButton"); EXPECT_TRUE(r.ok) << r.message; }
        Step(2);
        auto* raw = gui->BackgroundImage->GetComponent<platform::RawImage>();
        return raw ? std::dynamic_pointer_cast<platform::Texture2D>(raw->texture) : nullptr;
    }

    GUIScript* gui = nullptr;
    GameObject* camera = nullptr;
    TBOrbit* orbit = nullptr;
    Painter* painter = nullptr;
};

// The mode's button enters it at the present view with the photo locked; the lock button
// then toggles between the transparent room with the painter and the grid look, leaving
// the orbit camera's own lock to the callers.
TEST_F(PhotoBackgroundTest, TheModeStartsLockedAtThePresentViewAndTheLockTogglesTheLooks) {
    BuildRoom();
    Step(30);
    const Vector3 view = camera->transform()->position();
    const float idealDistance = orbit->IdealDistance();
    gui->LoadPosition->SetActive(true);

    { auto r = Ui().Click("InGameUI/BottomPanel/BackgroundModeButtonHorizontal"); ASSERT_TRUE(r.ok) << r.message; }
    EXPECT_TRUE(gui->BackgroundMode);
    EXPECT_TRUE(orbit->backgroundActive);
    EXPECT_TRUE(gui->Locked);
    EXPECT_TRUE(orbit->Locked);
    EXPECT_FLOAT_EQ(orbit->maxDistance, idealDistance);
    EXPECT_TRUE(Near(camera->transform()->position(), view)) << "no background view";
    ExpectRoomLooks({gui->Transparent}, gui->Transparent);
    EXPECT_EQ(gui->WallsMatName, std::vector<std::string>(4, "WallMaterial")) << "looks saved before going transparent";
    EXPECT_TRUE(Shown(gui->PainterModeButton));
    EXPECT_FALSE(Shown(gui->TopViewButton));
    EXPECT_FALSE(Shown(gui->ResetViewButton));
    EXPECT_FALSE(Shown(gui->LoadPosition));
    EXPECT_FALSE(Shown(gui->FrontImage)) << "the painter never started";
    EXPECT_TRUE(Shown(gui->BackgroundModeButtons[0]));
    EXPECT_FALSE(gui->SwitchTo2DButton->GetComponent<platform::EventTrigger>()->enabled());

    { auto r = Ui().Click("InGameUI/BackgroundModeButtons/LockImageButton"); ASSERT_TRUE(r.ok) << r.message; }
    EXPECT_FALSE(gui->Locked);
    EXPECT_TRUE(orbit->Locked) << "the image lock leaves the camera's";
    ExpectRoomLooks({gui->WallsGrid, gui->OutlineMat}, gui->FloorGrid);
    EXPECT_FALSE(Shown(gui->PainterModeButton));
    EXPECT_TRUE(Shown(gui->TopViewButton));
    EXPECT_TRUE(Shown(gui->ResetViewButton));

    { auto r = Ui().Click("InGameUI/BackgroundModeButtons/LockImageButton"); ASSERT_TRUE(r.ok) << r.message; }
    EXPECT_TRUE(gui->Locked);
    ExpectRoomLooks({gui->Transparent}, gui->Transparent);

    // Pressed again in the mode: nothing changes, the camera's lock included.
    { auto r = Ui().Click("InGameUI/BottomPanel/BackgroundModeButtonHorizontal"); ASSERT_TRUE(r.ok) << r.message; }
    EXPECT_TRUE(gui->Locked);
    EXPECT_TRUE(orbit->Locked);
    ExpectRoomLooks({gui->Transparent}, gui->Transparent);

    // Leaving unlocks the camera and gives the room its own looks back.
    { auto r = Ui().Click("InGameUI/BackgroundModeButtons/ExitBackgroundButton"); ASSERT_TRUE(r.ok) << r.message; }
    EXPECT_FALSE(gui->BackgroundMode);
    EXPECT_FALSE(gui->Locked);
    EXPECT_FALSE(orbit->Locked);
    EXPECT_FLOAT_EQ(orbit->maxDistance, 100);
    EXPECT_TRUE(Shown(gui->TopViewButton));
    EXPECT_FALSE(Shown(gui->PainterModeButton));
    for (GameObject* wall : Walls()) EXPECT_EQ(Looks(wall), Materials{Shell()->WallMaterial});
    EXPECT_EQ(R(gui->Ceilling.get())->sharedMaterial(), gui->CeillingMat);
}

// Entered with the background view (a saved design's photo): the grid look while
// unlocked; a lock taken before is given up with the camera's.
TEST_F(PhotoBackgroundTest, TheBackgroundViewGivesUpAnEarlierLockAndShowsTheGrid) {
    BuildRoom();
    gui->ChangePosition();
    gui->DeactivateBackground();
    gui->Locked = true;
    orbit->LockUnlockView();
    gui->ActivateBackground();
    EXPECT_FALSE(gui->Locked);
    EXPECT_FALSE(orbit->Locked);
    EXPECT_FLOAT_EQ(orbit->Distance(), 17);
    EXPECT_FLOAT_EQ(orbit->Yaw(), -57);
    EXPECT_FLOAT_EQ(orbit->Pitch(), 0.7f);
    EXPECT_EQ(orbit->IdealPanOffset(), Vector3(-3.5f, 7, 0));
    ExpectRoomLooks({gui->WallsGrid, gui->OutlineMat}, gui->FloorGrid);
    EXPECT_TRUE(Shown(gui->PainterModeButton)) << "offered for the lock that follows";
    gui->LockUnlockImage();
    ExpectRoomLooks({gui->Transparent}, gui->Transparent);
}

// The painter button opens the painter only while the photo is locked; unlocking and
// leaving close it, and the mask shows on a lock once the painter has started.
TEST_F(PhotoBackgroundTest, ThePainterButtonOpensThePainterWhichUnlockingAndLeavingClose) {
    BuildRoom();
    // The painter opens only on a photo shown behind the room.
    ShownPhoto()->texture = platform::Texture2D::Create(8, 6);
    gui->ChangePosition();
    { auto r = Ui().Click("InGameUI/PainterModeButton"); ASSERT_TRUE(r.ok) << r.message; }
    EXPECT_TRUE(painter->PainterMode);
    gui->LockUnlockImage();
    EXPECT_FALSE(painter->PainterMode);
    EXPECT_FALSE(Shown(gui->FrontImage));
    EXPECT_FALSE(Ui().Click("InGameUI/PainterModeButton").ok) << "hidden while unlocked";

    painter->Activated = true;
    gui->LockUnlockImage();
    EXPECT_TRUE(Shown(gui->FrontImage)) << "the earlier mask comes back";
    { auto r = Ui().Click("InGameUI/PainterModeButton"); ASSERT_TRUE(r.ok) << r.message; }
    EXPECT_TRUE(painter->PainterMode);
    gui->DeactivateBackground();
    EXPECT_FALSE(painter->PainterMode);
    EXPECT_FALSE(Shown(gui->PainterModeButton));
}

// The saved looks drop " (Instance)" from their names; a second grid look in the mode
// keeps the first save. The restore gives the looks back and leaves the walls' stored
// codes as the user left them (a material's name is no code to store).
TEST_F(PhotoBackgroundTest, TheGridLookSavesTheWallsLooksByNameOnceAndTheRestoreKeepsTheirCodes) {
    BuildRoom();
    const std::vector<std::pair<std::string, std::string>> names = {
        {"DVR-MAVI (Instance)", "DVR-MAVI"},
        {"DVR-MAVI (Instance) (Instance)", "DVR-MAVI"},
        {"Boya (Instance)Mat", "BoyaMat"},
        {"WallTexture", "WallTexture"},
    };
    std::vector<GameObject*> walls = Walls();
    ASSERT_EQ(walls.size(), names.size());
    Materials looks;
    for (size_t i = 0; i < walls.size(); ++i) {
        looks.push_back(std::make_shared<platform::Material>(R(walls[i])->sharedMaterial()->shader()));
        looks.back()->name = names[i].first;
        R(walls[i])->SetSharedMaterial(looks.back());
    }
    auto floorLook = R(gui->Floor.get())->sharedMaterial();
    // Loaded from a save under its package name.
    walls[0]->AddComponent<MaterialChanged>()->materialURL = "boya_mavi";

    gui->ActivateBackground();
    gui->Convert2Dto3DBackgroundMode();
    RunFor(0.2);
    EXPECT_EQ(gui->WallsMat, looks) << "the delayed grid look must not save the grids";
    std::vector<std::string> expected;
    for (const auto& n : names) expected.push_back(n.second);
    EXPECT_EQ(gui->WallsMatName, expected);
    ExpectRoomLooks({gui->WallsGrid, gui->OutlineMat}, gui->FloorGrid);

    gui->DeactivateBackground();
    for (size_t i = 0; i < walls.size(); ++i) {
        EXPECT_EQ(Looks(walls[i]), Materials{looks[i]});
        auto* look = walls[i]->GetComponent<MaterialChanged>();
        if (i == 0) {
            EXPECT_EQ(look->materialURL, "boya_mavi");
        } else {
            EXPECT_FALSE(look && look->materialURL) << i;
        }
    }
    EXPECT_EQ(R(gui->Floor.get())->sharedMaterial(), floorLook);
    EXPECT_FALSE(gui->WallMaterialsSaved);
}

// A design that opens in the photo mode gets its paints and floor while the mode is on (their
// packages arrive later than the photo): leaving the mode keeps them rather than the plain
// looks saved at the entry; walls still on the grid get their saved looks.
TEST_F(PhotoBackgroundTest, LooksThatArriveDuringTheModeStayWhenItIsLeft) {
    BuildRoom();
    std::vector<GameObject*> walls = Walls();
    ASSERT_GE(walls.size(), 2u);
    const Materials before = Looks(walls[1]);
    auto floorBefore = R(gui->Floor.get())->sharedMaterial();
    gui->ActivateBackground();
    ExpectRoomLooks({gui->WallsGrid, gui->OutlineMat}, gui->FloorGrid);
    auto paint = std::make_shared<platform::Material>(R(walls[0])->sharedMaterial()->shader());
    paint->name = "DVR-MAVI";
    R(walls[0])->SetSharedMaterial(paint);
    auto parquet = std::make_shared<platform::Material>(paint->shader());
    parquet->name = "ceviz";
    R(gui->Floor.get())->SetSharedMaterial(parquet);
    gui->DeactivateBackground();
    EXPECT_EQ(Looks(walls[0]), Materials{paint});
    EXPECT_EQ(Looks(walls[1]), before);
    EXPECT_EQ(R(gui->Floor.get())->sharedMaterial(), parquet);
    EXPECT_NE(parquet, floorBefore);
}

// A design's door that arrives while the mode is on cuts its wall into pieces copied from
// the wall in the mode's look: leaving the mode gives each piece its wall's own look, not
// the transparency (the reopened design showed a door in an invisible wall).
TEST_F(PhotoBackgroundTest, WallPiecesCutDuringTheModeTakeTheirWallsLookWhenItIsLeft) {
    BuildRoom();
    std::vector<GameObject*> walls = Walls();
    ASSERT_EQ(walls.size(), 4u);
    auto paint = std::make_shared<platform::Material>(R(walls[0])->sharedMaterial()->shader());
    paint->name = "DVR-MAVI";
    R(walls[0])->SetSharedMaterial(paint);
    const Materials plain = Looks(walls[1]);
    { auto r = Ui().Click("InGameUI/BottomPanel/BackgroundModeButtonHorizontal"); ASSERT_TRUE(r.ok) << r.message; }
    ExpectRoomLooks({gui->Transparent}, gui->Transparent);

    GameObject* g = GameObject::Create("Kapı");
    g->SetLayer(8);
    auto* door = g->AddComponent<OnWall>();
    door->size = {1, 2, 0.05f};
    door->needHole = true;
    door->fromBot = true;
    door->wallLayer.value = 1 << walls[0]->layer();
    door->ObjectRepeatingMode = true;
    g->AddComponent<platform::BoxCollider>()->SetSize(door->size);
    platform::Transform* root = walls[0]->transform()->parent();
    const Vector3 from = root->TransformPoint({0, 0, 0});
    door->Move(platform::Ray(from, walls[0]->transform()->position() - from));
    door->Placed();
    Step();
    std::vector<GameObject*> pieces;
    for (GameObject* wall : Walls())
        if (wall->name() == walls[0]->name()) pieces.push_back(wall);
    ASSERT_GE(pieces.size(), 2u) << "the door cut the wall";
    for (GameObject* piece : pieces) EXPECT_EQ(Looks(piece), Materials{gui->Transparent});

    { auto r = Ui().Click("InGameUI/BackgroundModeButtons/ExitBackgroundButton"); ASSERT_TRUE(r.ok) << r.message; }
    for (GameObject* piece : pieces) EXPECT_EQ(Looks(piece), Materials{paint}) << "a piece of the painted wall";
    for (GameObject* wall : Walls())
        if (wall->name() != walls[0]->name()) {
            EXPECT_EQ(Looks(wall), plain) << wall->name();
        }
}

// The orbit camera is back at its snapshot after the movement, whatever it did meanwhile;
// a re-centring waits 0.01 s; leaving once more without a new move re-centres by the same
// total, so the room stays where it is.
TEST_F(PhotoBackgroundTest, WallMovementReturnsTheViewAndRecentresByTheUnchangedTotalAgain) {
    BuildRoom();
    Step(30);
    const float distance = orbit->Distance(), yaw = orbit->Yaw(), pitch = orbit->Pitch();
    gui->Activate3DWallMovement();
    orbit->TopView();
    auto* drag = camera->AddComponent<WallMovementMainCamera>();
    for (int i : {2, 3}) Shell()->SetWallWithVector3D(i, Shell()->GetWallWithVector3D(i) + Vector3(0, 0, 2));
    drag->TotalPositionChange = {0, 0, 2};
    gui->Activate3DWallMovement();
    EXPECT_FLOAT_EQ(orbit->Distance(), distance);
    EXPECT_FLOAT_EQ(orbit->Yaw(), yaw);
    EXPECT_FLOAT_EQ(orbit->Pitch(), pitch);
    EXPECT_TRUE(orbit->enabled());
    const Vector3 rebuilt = Shell()->wallsGO->transform()->localPosition();
    EXPECT_TRUE(Near(rebuilt, {0, 1.4f, -1})) << "the corner mean over the shell, not yet shifted: " << rebuilt.z;
    RunFor(0.05);
    const Vector3 placed = GameObject::Find("Walls")->transform()->localPosition();
    EXPECT_TRUE(Near(placed, {0, 1.4f, 0}));

    gui->Activate3DWallMovement();
    gui->Activate3DWallMovement();
    RunFor(0.1);
    EXPECT_EQ(gui->TotalPositionChange, Vector3(0, 0, 2));
    EXPECT_TRUE(Near(GameObject::Find("Walls")->transform()->localPosition(), placed));
    EXPECT_TRUE(Near(gui->Floor->transform()->localPosition(), {0, 0, 0}));
}

// Walls without a saved look keep the one they have: the sketch grew a wall while the
// looks of four were saved.
TEST_F(PhotoBackgroundTest, ARecentringRestoresOnlyTheWallsThatHaveASavedLook) {
    BuildRoom();
    auto painted = std::make_shared<platform::Material>(R(Walls()[0])->sharedMaterial()->shader());
    painted->name = "DVR-MAVI";
    R(Walls()[0])->SetSharedMaterial(painted);
    gui->ActivateBackground();
    ASSERT_EQ(gui->WallsMat.size(), 4u);
    BuildRoom({{-2, 0, -1.5f}, {2, 0, -1.5f}, {2, 0, 1.5f}, {0, 0, 2.5f}, {-2, 0, 1.5f}});
    MoveNorthWall({0, 0, 1});
    RunFor(0.1);
    std::vector<GameObject*> walls = Walls();
    ASSERT_EQ(walls.size(), 5u);
    EXPECT_EQ(Looks(walls[0]), Materials{painted});
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(Looks(walls[i]), Materials{Shell()->WallMaterial});
    EXPECT_FALSE(Looks(walls[4]).empty());
    EXPECT_EQ(Looks(walls[4]), Materials{Shell()->WallMaterial}) << "the fifth keeps the look the rebuild gave it";
}

// The way back to a saved viewpoint hides in top view and shows again out of it, only
// outside the mode and once viewpoints were saved.
TEST_F(PhotoBackgroundTest, TheLoadPositionButtonFollowsTheTopViewOutsideTheMode) {
    struct Case {
        bool mode, saved, top;
        bool hiddenByDeactivate, shownByActivate;
    };
    const Case cases[] = {
        {false, true, true, true, false}, {false, true, false, false, true}, {false, false, true, false, false},
        {false, false, false, false, false}, {true, true, true, false, false}, {true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " saved " << c.saved << " top " << c.top);
        gui->BackgroundMode = c.mode;
        orbit->SavedPositions.reset();
        if (c.saved) orbit->SavedPositions.emplace();
        orbit->isTopView = c.top;
        gui->LoadPosition->SetActive(true);
        gui->deactivateLoadPositionButton();
        EXPECT_EQ(!Shown(gui->LoadPosition), c.hiddenByDeactivate);
        gui->LoadPosition->SetActive(false);
        gui->activateLoadPositionButton();
        EXPECT_EQ(Shown(gui->LoadPosition), c.shownByActivate);
    }
    gui->BackgroundMode = false;
    BuildRoom();
    Step(30);
    orbit->SavedPositions.emplace();
    gui->LoadPosition->SetActive(true);
    { auto r = Ui().Click("InGameUI/BottomPanel/TopViewButton"); ASSERT_TRUE(r.ok) << r.message; }
    EXPECT_TRUE(orbit->isTopView);
    EXPECT_TRUE(orbit->SavedPositions.has_value());
    EXPECT_FALSE(gui->BackgroundMode);
    EXPECT_FALSE(Shown(gui->LoadPosition));
    { auto r = Ui().Click("InGameUI/BottomPanel/ResetViewButton"); ASSERT_TRUE(r.ok) << r.message; }
    EXPECT_TRUE(Shown(gui->LoadPosition));
}

// The photo is drawn behind the room: it shows around the room and through the grid
// walls, not through the floor and ceiling; and it never takes a touch meant for the room.
TEST_F(PhotoBackgroundTest, ThePickedPhotoIsDrawnBehindTheRoomAndTakesNoTouch) {
    BuildRoom();
    gui->ActivateBackground();
    auto photo = PickPhoto({200, 40, 160, 255}, 1600, 900);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->width(), 1024) << "at most 1024 pixels a side";
    EXPECT_EQ(photo->height(), 576);
    gui->LockUnlockImage();
    gui->LockUnlockImage();
    Step(2);
    auto screen = platform::ScreenCapture::CaptureScreenshotAsTexture();
    const int w = screen->width(), h = screen->height();
    auto at = [&](int x, int y) { return screen->pixels32()[static_cast<size_t>(y) * w + x]; };
    auto isPhoto = [](platform::Color32 p) { return p.r > 150 && p.g < 90 && p.b > 110; };
    int photoPixels = 0, total = 0;
    for (int y = 0; y < h; y += 8)
        for (int x = 0; x < w; x += 8, ++total) photoPixels += isPhoto(at(x, y));
    EXPECT_GT(photoPixels, total / 10) << "the photo around the room";
    EXPECT_LT(photoPixels, total * 9 / 10) << "the grid floor and ceiling over the photo";

    for (const auto& hit : platform::EventSystem::current()->RaycastAll({static_cast<float>(w) / 2, 200}))
        EXPECT_NE(hit.gameObject, gui->BackgroundImage.get());

    gui->DeactivateBackground();
    Step(2);
    screen = platform::ScreenCapture::CaptureScreenshotAsTexture();
    photoPixels = 0;
    for (int y = 0; y < h; y += 8)
        for (int x = 0; x < w; x += 8) photoPixels += isPhoto(at(x, y));
    EXPECT_EQ(photoPixels, 0) << "the photo left with the mode";
}

TEST_F(PhotoBackgroundTest, BackToRoomCreateStartsANewSketchOnTheCreationPanel) {
    BuildRoom();
    GameObject* walls = Shell()->wallsGO.get();
    Builder()->building = false;
    gui->roomCreatePanel->SetActive(false);
    gui->firstPanel->SetActive(false);
    gui->BackToRoomCreate();
    EXPECT_TRUE(Builder()->building);
    EXPECT_TRUE(walls->IsDestroyRequested()) << "the old room goes";
    EXPECT_TRUE(Shown(gui->roomCreatePanel));
    EXPECT_TRUE(Shown(gui->firstPanel));
    gui->roomCreatePanel->SetActive(false);
    gui->OpenRoomCreatePanel();
    EXPECT_TRUE(Shown(gui->roomCreatePanel));
}

// The question warns of a lost design only outside a project and outside the
// augmented-reality designer.
TEST_F(PhotoBackgroundTest, TheShowcaseQuestionWarnsOnlyWithoutAProject) {
    struct Case {
        bool project, ar, warned;
    };
    RepositoryState& store = Store();
    for (const Case& c : {Case{true, false, false}, Case{false, false, true}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << "project " << c.project << " ar " << c.ar);
        store.Project = c.project;
        Assets::MorvelaConfiguration::ARMode = c.ar;
        gui->NonProjectPanel->SetActive(false);
        gui->OpenAreYouSurePanel(nullptr);
        EXPECT_TRUE(Shown(gui->areYouSurePanelGO));
        EXPECT_EQ(Shown(gui->NonProjectPanel), c.warned);
        { auto r = Ui().Click("InGameUI/AreYouSurePanel/NoButton"); ASSERT_TRUE(r.ok) << r.message; }
        EXPECT_FALSE(Shown(gui->areYouSurePanelGO));
    }
}

// The start scene goes to its own place, any other showcase to the other one; the shown
// scene gives way and the camera orbits the new one.
TEST_F(PhotoBackgroundTest, TheShowcaseSwitchPlacesTheStartSceneAndOtherShowcasesApart) {
    struct Case {
        const char* name;
        Vector3 at;
        bool first;
    };
    for (const Case& c : {Case{"Vitrin_Salon", {17.5f, -12, 15.6f}, false}, Case{"StartScene", {7.2f, -8.5f, 8.1f}, true}}) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<GameObject> scene(GameObject::CreateDetached(c.name));
        scene->SetTag("Scene");
        GameObject::Create("Oda")->transform()->SetParent(scene->transform(), false);
        GameObject* shown = GameObject::FindWithTag("Scene");
        ASSERT_NE(shown, nullptr);
        gui->rightPanelGO->SetActive(true);
        gui->OpenAreYouSurePanel(scene);
        { auto r = Ui().Click("InGameUI/AreYouSurePanel/YesButton"); ASSERT_TRUE(r.ok) << r.message; }
        Step();
        EXPECT_FALSE(Shown(gui->areYouSurePanelGO));
        EXPECT_EQ(gui->isFirstScene, c.first);
        std::vector<GameObject*> scenes = GameObject::FindGameObjectsWithTag("Scene");
        ASSERT_EQ(scenes.size(), 1u) << "the shown scene gives way";
        GameObject* copy = scenes[0];
        EXPECT_EQ(copy->name(), c.name);
        EXPECT_EQ(copy->transform()->parent(), At("SceneObjects")->transform());
        EXPECT_TRUE(Near(copy->transform()->localPosition(), c.at));
        EXPECT_EQ(copy->transform()->localRotation(), platform::Quaternion::identity());
        EXPECT_NE(copy->transform()->Find("Oda"), nullptr);
        EXPECT_EQ(orbit->target.get(), copy->transform());
    }
}

}  // namespace

// A wall move after the photo mode was left gives back nothing of that earlier entry: a
// paint put on since stays, and so do the floor's and ceiling's own looks; the pick's
// white and red tints go when the move ends.
TEST_F(PhotoBackgroundTest, WallMovementAfterThePhotoModeKeepsTheLooksPutOnSince) {
    BuildRoom();
    auto floorLook = R(gui->Floor.get())->sharedMaterial();
    auto ceilingLook = R(gui->Ceilling.get())->sharedMaterial();
    gui->ActivateBackground();
    gui->DeactivateBackground();
    Step();
    auto painted = std::make_shared<platform::Material>(R(Walls()[1])->sharedMaterial()->shader());
    painted->name = "DVR-MAVI";
    painted->SetColor(platform::Color(0.2f, 0.4f, 0.6f, 1));
    R(Walls()[1])->SetSharedMaterial(painted);
    auto parquet = std::make_shared<platform::Material>(floorLook->shader());
    parquet->name = "PRK-MESE";
    R(gui->Floor.get())->SetSharedMaterial(parquet);

    struct Case {
        const char* what;
        Vector3 move;
    } cases[] = {{"without a move", {0, 0, 0}}, {"with a move", {0, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gui->Activate3DWallMovement();
        // The pick's tints, as a press on a wall leaves them.
        for (GameObject* wall : Walls()) R(wall)->material()->SetColor(platform::Color::white());
        R(Walls()[1])->material()->SetColor(platform::Color::red());
        auto* drag = camera->AddComponent<WallMovementMainCamera>();
        if (c.move != Vector3::zero())
            for (int i : {2, 3}) Shell()->SetWallWithVector3D(i, Shell()->GetWallWithVector3D(i) + c.move);
        drag->TotalPositionChange = c.move;
        gui->Activate3DWallMovement();
        RunFor(0.1);
        EXPECT_EQ(R(gui->Floor.get())->sharedMaterial(), parquet);
        EXPECT_EQ(R(gui->Ceilling.get())->sharedMaterial(), ceilingLook);
        GameObject* wall = Walls()[1];
        EXPECT_EQ(R(wall)->sharedMaterial()->name.substr(0, 8), "DVR-MAVI");
        EXPECT_EQ(R(wall)->sharedMaterial()->color(), platform::Color(0.2f, 0.4f, 0.6f, 1));
        EXPECT_NE(R(Walls()[0])->sharedMaterial()->color(), platform::Color::red());
    }
}
