#pragma once
// Editing of the selected product, on "SCRIPTS". Only what the design screen and the
// placing use so far; the editing itself is not built yet.
#include <vector>

#include "platform/core/GameObject.h"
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
    // The copy sub-toolbar is open; its button toggles it.
    bool CopyPanelOpen = false;
    void CopyAndPosition(platform::GameObject*) { CopyPanelOpen = !CopyPanelOpen; }
};
