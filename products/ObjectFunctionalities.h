#pragma once
// Editing of the selected product, on "SCRIPTS": the working list, copying, repeating and
// placing next to a reference product. The rest of the editing is not built yet.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/math/Color.h"
#include "platform/physics/LayerMask.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

class ObjectFunctionalities : public platform::Component {
    PLATFORM_COMPONENT(ObjectFunctionalities)
public:
    std::vector<platform::Ref<platform::GameObject>> Grouped;
    // The product a new one was dropped onto, and the new one, for the collision question.
    platform::Ref<platform::GameObject> ColidedObject;
    platform::Ref<platform::GameObject> InstantiatedObj;
    platform::Ref<platform::Text> ObjectCodeText;
    // Puts the products of Grouped at that height above the floor (centimetres).
    void heightChanged(float) {}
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

    // Wall checks still waiting; the input blocker shows while any is.
    int RunningChecks() const { return runningChecks_; }

private:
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
