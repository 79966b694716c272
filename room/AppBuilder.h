#pragma once
// The floor-plan sketch editor on "SketchAppartment" (under "InGameUI"). One finger draws
// wall after wall on a drawing surface whose units are centimetres and whose scale is
// the zoom: corners fall on a 5 cm grid, the last corner snaps onto the first, a
// perpendicular mode keeps walls horizontal or vertical and a right-angle guide offers
// the closing wall. A closed plan is filled and its floor area shown; its walls can be
// dragged sideways, their ends moved and their lengths and angles typed. Leaving the
// sketch hands the corners to the room shell in metres.
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "room/Appartment.h"
#include "room/Wall.h"

class AppBuilder : public platform::Component, public platform::IPointerDownHandler, public platform::IPointerUpHandler {
    PLATFORM_COMPONENT(AppBuilder)
public:
    platform::Ref<Appartment> app;
    bool building = false;
    std::vector<platform::Ref<Wall>> blocks;
    platform::Ref<Wall> currentWall;
    std::shared_ptr<platform::GameObject> wwPrefab;
    std::shared_ptr<platform::GameObject> Ref90DegreePrefab;
    platform::Ref<Wall> ref90DegreeObject;
    platform::Ref<platform::GameObject> Snap;
    platform::Ref<platform::Canvas> can;
    platform::Ref<platform::GameObject> draging;
    platform::Ref<platform::RectTransform> insider;
    platform::Ref<platform::MeshFilter> insideFilter;
    float ZoomSpeed = 0.2f;
    float scaler = 0.6f;
    bool PerpendicularMode = false;
    bool DrawMode = true;
    bool SnapActivated = false;
    platform::Ref<platform::Text> RoomAreaText;
    platform::Ref<platform::Button> ThreeDButton;
    bool ref90degreex = false;
    bool ref90degreey = false;
    bool ref90degreeJustOncex = false;
    bool ref90degreeJustOncey = false;

    Appartment* Apartment() const { return app.get(); }
    void SetNewAppartment(platform::GameObject* g) { app = g ? g->GetComponent<Appartment>() : nullptr; }
    void StartNew();
    void DeleteAllWalls();
    void DeleteLastWall();
    void SetPerpendicularMode(platform::GameObject* button);
    void SetDrawMode(platform::GameObject* button);
    void EditAppartment();
    void CreateApp();
    void UpdateWallsOn3DScene();
    void ChangeWallPosition(platform::GameObject* g);
    void CornerMove(Wall* w);
    void DragStart(Wall* w);
    void OnDrag(Wall* w, platform::Vector2 screenPoint);
    void DragEnd();
    void generate(bool zoom);
    void CalculateArea(const std::vector<platform::Vector2>& points);
    void ChangeInputfieldScale();
    void buildingFinished();

    void OnPointerDown(platform::PointerEventData& data) override;
    void OnPointerUp(platform::PointerEventData& data) override;

    void Start() override;
    void Update() override;

    // A screen point in pixels as a point of the drawing surface.
    platform::Vector3 ToPlan(platform::Vector2 screenPoint) const;

private:
    int IndexOf(const Wall* w) const;
    Wall* NewWall();
    void Pinch();
    void Draw();
    void GridCase(platform::Vector3 p, float grid);
    void TogglePerpendicularByButton();
    void HideGuide();
    void SetThreeDButton(bool on);
    // The polygon the fill was last made from, so an unchanged plan keeps its mesh.
    std::vector<platform::Vector2> filledPolygon_;
};
