#pragma once
// The switch between the floor-plan sketch and the 3D room, on "InGameUI": which screen
// objects show, the two mode buttons' tints, which save-room button the 3D view offers,
// and, while the 3D view is on, the design screen's bottom bar in its 3D look. Also the
// room model's small components.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "room/Appartment.h"

class AppartmentGUIScript : public platform::Component {
    PLATFORM_COMPONENT(AppartmentGUIScript)
public:
    std::vector<platform::Ref<platform::GameObject>> ModeDesignObjects;
    std::vector<platform::Ref<platform::GameObject>> Mode3DObjects;
    platform::Ref<platform::Image> _2DButton;
    platform::Ref<platform::Image> _3DButton;
    // True while the 3D view is on.
    bool DesignMode = false;
    platform::Ref<platform::GameObject> SaveRoom;
    platform::Ref<platform::GameObject> SaveRoomNonProject;

    // true: the 3D view; false: the sketch.
    void ChangeMode(bool to3D);
    void CloseAll();
    void Update() override;
};

// Forwards pointer presses on its rectangle to a room shell.
class Clicks : public platform::Component, public platform::IPointerDownHandler, public platform::IPointerUpHandler {
    PLATFORM_COMPONENT(Clicks)
public:
    platform::Ref<Receiver> rc;
    void OnPointerDown(platform::PointerEventData& data) override {
        if (rc) rc->Down(data);
    }
    void OnPointerUp(platform::PointerEventData& data) override {
        if (rc) rc->Up(data);
    }
};

struct Wall2D {
    float Angle = 0;
    platform::Ref<platform::RectTransform> LineV;
    platform::Ref<platform::Text> AngleTxt;
    platform::Ref<platform::InputField> lg;
    void DistanceChanged(float) {}
};

// An early line builder the screen still carries; its pointer handlers change nothing.
class LB : public platform::Component,
           public platform::IPointerDownHandler,
           public platform::IPointerUpHandler,
           public platform::IDragHandler {
    PLATFORM_COMPONENT(LB)
public:
    std::vector<Wall2D> corners;
    Wall2D wall2D;
    bool finished = false;
    float scale = 100.f;
    void CreateNew() {
        DelWalls();
        finished = false;
    }
    void DelWalls() {
        for (auto& c : corners)
            if (c.LineV) platform::Object::Destroy(c.LineV->gameObject());
        corners.clear();
    }
    void OnPointerDown(platform::PointerEventData&) override {}
    void OnPointerUp(platform::PointerEventData&) override {}
    void OnDrag(platform::PointerEventData&) override {}
};

class Menu : public platform::Component {
    PLATFORM_COMPONENT(Menu)
public:
    platform::Ref<Appartment> app;
    std::string url;
    std::string nameApp = "RoomID";
    platform::Ref<platform::GameObject> SelectionMenu;
    platform::Ref<platform::GameObject> sketcher;
    int currentFlat = 0;
    void SetName(const std::string& text) {
        if (!text.empty()) nameApp = text;
    }
};

class MenuNode : public platform::Component {
    PLATFORM_COMPONENT(MenuNode)
public:
    std::string sceneName;
};
