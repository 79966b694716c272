#pragma once
// The room shell on "InAppartment": an ordered list of floor corners (x, 0, z) in metres
// in its own space and one wall height, built into one box per wall under the walls
// root "Walls", a floor and a ceiling. Wall i runs from corner i to corner (i + 1) mod n.
// A rebuild keeps the look of each wall index, and one physics step later the shell
// raises onWallsRebuilded so wall-mounted products can snap back onto the new walls.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/ui/EventData.h"
#include "products/ObjectProperties.h"

// Base of the room shell: the pointer handlers that the forwarder Clicks calls.
class Receiver : public platform::Component {
public:
    virtual void Up(platform::PointerEventData&) {}
    virtual void Down(platform::PointerEventData&) {}
};

using CornerList = std::vector<platform::Vector3>;
using wallsRebuild = platform::Event<>;

class Appartment : public Receiver, public WallHost {
    PLATFORM_COMPONENT(Appartment)
public:
    // The look of one old wall, kept only while the walls are rebuilt.
    struct OldWallProperties {
        int WallIndex = 0;
        std::optional<std::string> WallMaterialURL;
        std::optional<std::string> WallColorStringRed;
        std::optional<std::string> WallColorStringGreen;
        std::optional<std::string> WallColorStringBlue;
        std::optional<std::vector<std::uint8_t>> WallImage;
    };

    // Shared with whoever handed it over: the shell keeps the very list object.
    std::shared_ptr<CornerList> walls = std::make_shared<CornerList>();
    std::vector<platform::Ref<OnWall>> onWalls;
    platform::Ref<platform::GameObject> wallsGO;
    platform::Ref<platform::GameObject> floor;
    platform::Ref<platform::GameObject> ceiling;
    // Cloned once per wall; its size follows its local scale.
    std::shared_ptr<platform::GameObject> boxPrefab;
    float height = 2.8f;
    int currentItem = 0;
    platform::Ref<platform::GameObject> measuring;
    std::shared_ptr<platform::Material> WallMaterial;
    std::array<platform::Color, 3> colors{platform::Color::blue(), platform::Color::red(), platform::Color::green()};
    int curColor = 0;
    // The wall boxes of the last rebuild by index; absent until the first rebuild.
    std::optional<std::vector<platform::Ref<platform::GameObject>>> walls3D;
    wallsRebuild onWallsRebuilded;
    platform::Ref<platform::Camera> cam;
    // Set by the design screen while single walls are moved.
    bool GridMode = false;

    const std::shared_ptr<CornerList>& wallSet() const { return walls; }
    // Accepted only with more than 2 corners; anything else is ignored.
    void SetWallSet(std::shared_ptr<CornerList> list);
    void buildWalls();
    void Reset();
    platform::GameObject* GetFloor() const { return floor.get(); }
    platform::GameObject* GetWallByIndex(int i);
    platform::Vector3 GetWallWithVector3D(int i) const;
    void SetWallWithVector3D(int i, platform::Vector3 corner);
    // A decimal number in the device's number format; empty or not a number is ignored.
    void SetHeight(const std::optional<std::string>& text);
    platform::Ray findPlace() const;
    platform::Ray findPlace(platform::Vector3 hit) const;
    void AddOnWall(OnWall* product) override { onWalls.emplace_back(product); }
    void RemoveFromWall(OnWall* product) override;
    platform::Ray PlacingRay() const override { return findPlace(); }
    float RoomHeight() const override { return height; }
    platform::Event<>& WallsRebuilt() override { return onWallsRebuilded; }
    std::vector<platform::Ref<OnWall>>& SendOnWall() { return onWalls; }
    void SetColor(int index);
    void SetCurrent(int item) { currentItem = item; }
    platform::Routine<> RecalcWithDelay();

    void Update() override;

private:
    platform::GameObject* MakeWallsRoot();
};
