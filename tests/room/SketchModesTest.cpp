/*
 * Checks the switch between the 2D sketch and the 3D view in the loaded design scene.
 * ChangeMode(true) must hide the sketch, show the bottom panel and choose a save button from the
 * state of the repository object, if there is one; ChangeMode(false) reverses the panels. A last
 * test covers a menu's default name and the forwarding of pointer presses, which do not depend on
 * the mode.
 */
#include <gtest/gtest.h>

#include "editor/GUIScript.h"
#include "projects/Repository.h"
#include "room/AppartmentGUIScript.h"
#include "tests/support/DesignSceneFixture.h"

namespace {

class SketchModesTest : public testsupport::DesignSceneFixture {
protected:
    void SetUp() override {
        DesignSceneFixture::SetUp();
        LoadDesignScene();
        modes = Modes();
        ASSERT_NE(modes, nullptr);
    }
    RepositoryState& Store() {
        platform::GameObject* g = platform::GameObject::Create("Repository");
        return g->AddComponent<RoomRepository>()->State();
    }
    bool Active(const char* path) const { return At(path)->activeSelf(); }
    AppartmentGUIScript* modes = nullptr;
};

}  // namespace

TEST_F(SketchModesTest, TheThreeDViewOffersTheSaveButtonOfTheWayTheUserWorks) {
    struct Case {
        const char* name;
        bool store, project, skipScene;
        bool saveRoom, saveNonProject;
    };
    // Without a store the view offers the same button as in a project. With one, Project gives
    // SaveRoom, SkipScene alone hides both buttons, and neither flag gives SaveRoomNonProject.
    const Case cases[] = {
        {"no store", false, false, false, true, false},
        {"in a project", true, true, false, true, false},
        {"quick decoration", true, false, true, false, false},
        {"no project", true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Ref<platform::GameObject> storeObject;
        if (c.store) {
            RepositoryState& s = Store();
            s.Project = c.project;
            s.SkipScene = c.skipScene;
            storeObject = platform::GameObject::Find("Repository");
        }
        modes->ChangeMode(true);
        EXPECT_TRUE(modes->DesignMode);
        EXPECT_EQ(Active("InGameUI/BottomPanel/SaveRoom"), c.saveRoom);
        EXPECT_EQ(Active("InGameUI/BottomPanel/SaveRoomNonProject"), c.saveNonProject);
        // The button of the inactive mode is dimmed to 130 / 255, about 0.51, while the active one
        // is opaque.
        EXPECT_FLOAT_EQ(modes->_2DButton->color.a, 130.f / 255.f);
        EXPECT_FLOAT_EQ(modes->_3DButton->color.a, 1.f);
        EXPECT_TRUE(Active("InGameUI/BottomPanel"));
        EXPECT_FALSE(Active("InGameUI/SketchAppartment"));
        EXPECT_FALSE(Active("InGameUI/GridnWalls"));
        // Destroyed at once because no frame passes between cases; a store still in the scene
        // could be found in the next one.
        if (storeObject) platform::Object::DestroyImmediate(storeObject.get());
    }
}

TEST_F(SketchModesTest, OnlyTheThreeDViewKeepsTheBottomBarInItsThreeDLook) {
    GUIScript* gui = Gui();
    auto* bar = At("InGameUI/BottomPanel")->GetComponent<platform::Image>();
    modes->ChangeMode(true);
    // Puts the wrong sprite in on purpose: one frame in the 3D view restores homeBottom, while
    // further down three frames in the sketch leave sketchBottom alone.
    bar->sprite = gui->sketchBottom;
    Step();
    EXPECT_EQ(bar->sprite, gui->homeBottom);

    modes->ChangeMode(false);
    EXPECT_FALSE(modes->DesignMode);
    EXPECT_FALSE(Active("InGameUI/BottomPanel"));
    EXPECT_TRUE(Active("InGameUI/SketchAppartment"));
    EXPECT_TRUE(Active("InGameUI/GridnWalls"));
    EXPECT_FLOAT_EQ(modes->_2DButton->color.a, 1.f);
    EXPECT_FLOAT_EQ(modes->_3DButton->color.a, 130.f / 255.f);
    bar->sprite = gui->sketchBottom;
    Step(3);
    EXPECT_EQ(bar->sprite, gui->sketchBottom);
}

TEST_F(SketchModesTest, TheSmallComponentsKeepTheirDefaults) {
    platform::GameObject* g = platform::GameObject::Create("Menu");
    auto* menu = g->AddComponent<Menu>();
    menu->SetName("");
    EXPECT_EQ(menu->nameApp, "RoomID");
    menu->SetName("Salon");
    EXPECT_EQ(menu->nameApp, "Salon");

    // The pointer forwarder hands presses to the room shell's handlers.
    struct Counter : Receiver {
        PLATFORM_COMPONENT(Counter)
    public:
        int downs = 0, ups = 0;
        void Down(platform::PointerEventData&) override { ++downs; }
        void Up(platform::PointerEventData&) override { ++ups; }
    };
    auto* counter = g->AddComponent<Counter>();
    auto* clicks = g->AddComponent<Clicks>();
    platform::PointerEventData data;
    clicks->OnPointerDown(data);
    clicks->rc = counter;
    clicks->OnPointerDown(data);
    clicks->OnPointerUp(data);
    // One and not two, because the first press came before rc was set and was dropped without an
    // error.
    EXPECT_EQ(counter->downs, 1);
    EXPECT_EQ(counter->ups, 1);
}
