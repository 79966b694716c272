#pragma once
// Editing of the selected product, on "SCRIPTS": the working list and the toolbar's texts,
// typed sizes, the height above the floor, steps, mirroring, the user's product group,
// the layer filters, and copying, repeating and placing next to a reference product.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/math/Color.h"
#include "platform/physics/LayerMask.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

// Sizes as whole numbers (here centimetres).
class IntVector {
public:
    IntVector(std::int32_t width, std::int32_t height, std::int32_t depth)
        : Width(width), Height(height), Depth(depth) {}
    std::int32_t Width, Height, Depth;
    std::int32_t GetWidth() const { return Width; }
    std::int32_t GetHeight() const { return Height; }
    std::int32_t GetDepth() const { return Depth; }
    void SetWidth(std::int32_t v) { Width = v; }
    void SetHeight(std::int32_t v) { Height = v; }
    void SetDepth(std::int32_t v) { Depth = v; }
    float WidthToFloat() const { return static_cast<float>(Width); }
    float HeightToFloat() const { return static_cast<float>(Height); }
};

namespace ObjecSizeHelper {
// The object's extent along each measure (cm; 0 leaves it) becomes the given size.
void ObjectScaleChange(platform::GameObject* object, float width, float height, float depth);
// World extents of the object's box collider as (width, height, depth) in scene units; a
// product turned by 90 or 270 degrees (yaw truncated) measures its width along z.
platform::Vector3 TurnedExtents(platform::GameObject* object);
}  // namespace ObjecSizeHelper

class ObjectFunctionalities : public platform::Component {
    PLATFORM_COMPONENT(ObjectFunctionalities)
public:
    std::vector<platform::Ref<platform::GameObject>> Grouped;
    // The product a new one was dropped onto, and the new one, for the collision question.
    platform::Ref<platform::GameObject> ColidedObject;
    platform::Ref<platform::GameObject> InstantiatedObj;
    platform::Ref<platform::Text> ObjectCodeText;
    // Puts the products of Grouped at that height above the floor (centimetres).
    void heightChanged(float h);
    // The user's product group is being put together.
    bool GroupingMode = false;
    // The copy sub-buttons are shown; the toolbar's copy button toggles them.
    bool CopyPanelOpen = false;
    void CopyAndPosition(platform::GameObject* button);

    // Outside grouping mode the working list is the touch control's selection alone.
    void Update() override;

    // Copying, repeating and placing next to a reference product.
    platform::Ref<platform::GameObject> CopyPanel, CopyPanelOnWall, TurnOffControl;
    platform::Ref<platform::Text> CopyText, CopyCount;
    platform::Ref<platform::InputField> CopyTextOnWall, CopyCountOnWall;
    platform::Ref<platform::GameObject> copyObject;
    // Copies of the latest direction press that passed their check or fitted on the wall.
    std::vector<platform::Ref<platform::GameObject>> copiedObjects;
    platform::Ref<platform::Text> ErrorTextOnWall, CopyError;
    bool instantiated = false;
    platform::Ref<platform::GameObject> DisableInput;
    platform::Ref<platform::InputField> InstantiateText;
    platform::Ref<platform::Text> InstantiateCountText;
    std::int32_t VerticalIndex = -1;
    std::int32_t HorizontalIndex = -1;
    std::vector<platform::Ref<platform::Button>> XAxisButtons, YAxisButtons, ZAxisButtons;
    platform::LayerMask SceneObjects{~0};
    platform::Ref<platform::GameObject> CopyButtton, PositioningButton, MirrorButton, GroupingButton;
    platform::Vector3 OldPosition;
    bool Alignment = false;
    platform::Ref<platform::Text> CollisionError;
    platform::Ref<platform::GameObject> CollisionChecked;
    platform::Ref<platform::Text> TekrarMiktari, RepeatBackAmount;

    void CopySelectedObject();
    void CopyButtons(int code);
    void CopyButtonsOnWall(int code);
    void CloseCopyPanel();
    void CloseCopyPanelWithOkey();
    void CloseCopyPanelOnWall();
    void RotateCopiedObjects();
    platform::Routine<> CheckForCollision(platform::GameObject* product);
    void PositionObject();
    platform::Routine<> SelectReferenceObject();
    void InstantiatedObject(int code);
    void InstantiateObject(int code);
    void InstantiateObjectYAxis(int code);
    void SimplePositioning(int code);
    void RotateInstantiated();
    void FinishInstantiate();
    void ChangeButtonColorsX(platform::Button* button) { MarkButton(XAxisButtons, button); }
    void ChangeButtonColorsY(platform::Button* button) { MarkButton(YAxisButtons, button); }
    void ChangeButtonColorsZ(platform::Button* button) { MarkButton(ZAxisButtons, button); }
    void repeatObject();
    platform::Vector3 FindLocationRepeatingProcess(platform::GameObject* product, float length);
    void CalculateRepeatingDistanceAndTotalLength(platform::Text*) {}
    // Typed size in centimetres of every product of Grouped; 0 leaves that measure.
    void gameObjectTransformProperty(float width, float height, float depth);

    // ---- Editing the selected product ----
    platform::Ref<platform::GameObject> selectedObject;
    std::string LastUniqueID;
    platform::Ref<platform::GameObject> GroupedObjects;
    // Template of the group container: one child of its own, a drag and a twist component.
    std::shared_ptr<platform::GameObject> GroupedPrefab;
    // Step amount and typed size or height, in centimetres, as typed.
    std::string DegisimMiktari, DegisimMiktariBoyut;
    // What the step buttons change: "W", "H", "D" (sizes), "H1" (height above the floor),
    // "D1" (along the room's z axis).
    std::string FunctionalityMode = "W";
    // Sizes before and after the latest typed resize of a product, in centimetres.
    std::optional<IntVector> ObjectFirstSize, ObjectLastSize;
    platform::Ref<platform::Text> GUIDepth, GUIHeight, GUIWidth, GUIDepthTop, GUIHeightTop, GUIWidthTop;
    platform::Ref<platform::Text> DistanceToLeft, DistanceToRight, DistanceToUp, DistanceToDown;
    // The size summary text.
    platform::Ref<platform::Text> ObjectPropertiesText;
    platform::Ref<platform::GameObject> OperationPanel, MovementPanel;

    // Centimetres from the floor to the product's bottom: a wall product's measured
    // distance down, else where its bottom stands.
    static float HeightAboveFloor(platform::GameObject* product);
    void WidthMode();
    void HeightMode();
    void DepthMode();
    void GroundHeightMode();
    void GroundHeightMode(platform::InputField* field);
    void DistanceMode() { FunctionalityMode = "D1"; }
    void selfWidthChanged(platform::GameObject* withText);
    void selfHeightChanged(platform::GameObject* withText);
    void selfDepthChanged(platform::GameObject* withText);
    void Increment();
    void Decrement();
    void Forward();
    void Back();
    void Left();
    void Right();
    void OpenObjectOperationPanel();
    void OpenObjectMovementPanel();
    void MirrorSelectedObject();
    void MirrorGivenObject(platform::GameObject* object);
    void ShowDoorAndWindow(platform::GameObject* button) { Filter(button, "0"); }
    void ShowStor(platform::GameObject* button) { Filter(button, "1"); }
    void ShowTul(platform::GameObject* button) { Filter(button, "2"); }
    void ShowFon(platform::GameObject* button) { Filter(button, "3"); }
    void ShowUst(platform::GameObject* button) { Filter(button, "4"); }
    void ShowOthers(platform::GameObject* button) { Filter(button, "5"); }
    void ShowAll(platform::GameObject* button = nullptr);
    void ScreenRayCastDisable();
    void ScreenRayCastEnable();
    // Toggles grouping mode; the button takes the mode's tint.
    void GroupMode(platform::GameObject* button);
    // Ends grouping mode whatever is selected.
    void RemoveGrouping();
    void ClearGroupedObjects();
    // Wall products of Grouped: sizes in cm, 0 keeps that measure.
    void ChangeScale(float width, float height, float depth);
    void DistanceChanged(float d);
    // 1 re-tiles the width, 0 the height, of every product of Grouped.
    void ChangeObjectTailingProperties(int widthAxis);

    // Wall checks still waiting; the input blocker shows while any is.
    int RunningChecks() const { return runningChecks_; }

private:
    void Filter(platform::GameObject* button, const std::string& code);
    void RebuildGroupContainer();
    void LeaveGrouping(platform::GameObject* button);
    void ResizeOne(platform::GameObject* product, float width, float height, float depth);
    void HeightOne(platform::GameObject* product, float h);
    void RetileOne(platform::GameObject* product, int widthAxis, const IntVector& first, const IntVector& last);
    void Step(int sign);
    static void Move(std::vector<platform::Ref<platform::GameObject>>& list, platform::Vector3 by);
    float MoveStep() const;
    static void MarkButton(std::vector<platform::Ref<platform::Button>>& list, platform::Button* button);
    void ClearCopies();
    void CopyGroup(int code);
    platform::GameObject* CopyOf(platform::GameObject* source);
    void PlaceBeside(platform::GameObject* product, int code, float g);
    struct Placing {
        float g = 0;
        int count = 1;
    };
    bool ReadPlacing(Placing& p);
    platform::GameObject* NextPlaced(platform::GameObject* previous, int index);
    void MoveReferenceOn(platform::GameObject* product, int count);
    void Record(platform::GameObject* product);
    int runningChecks_ = 0;
    // Each floor direction press has a number; copies of a press confirmed by OK before
    // their check ends are recorded when it ends.
    int press_ = 0;
    int confirmedPress_ = -1;
};
