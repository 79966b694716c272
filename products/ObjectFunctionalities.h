#pragma once
// Editing of the selected product, on "SCRIPTS". Only what the design screen calls so
// far; the editing itself is not built yet.
#include <vector>

#include "platform/core/GameObject.h"

class ObjectFunctionalities : public platform::Component {
    PLATFORM_COMPONENT(ObjectFunctionalities)
public:
    std::vector<platform::Ref<platform::GameObject>> Grouped;
    // Puts the products of Grouped at that height above the floor (centimetres).
    void heightChanged(float) {}
};
