#pragma once
// The red tint of a selected product and its twin for members of the user's group: the
// marker keeps each material's colour (renderers in the engine's order, each renderer's
// materials in order) and restores them on request before it goes.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/math/Color.h"

class ObjectSelectionTint : public platform::Component {
public:
    // 221, 54, 54 with full alpha.
    static constexpr platform::Color kTint{0.8666667f, 0.21176471f, 0.21176471f, 1};
    std::vector<platform::Color> defaultColor;
    void Start() override;
    // Puts the kept colours back (materials beyond the kept list are left) and destroys
    // the marker.
    void RestoreAndRemove();
};

class ObjectSelected : public ObjectSelectionTint {
    PLATFORM_COMPONENT(ObjectSelected)
};

class ObjectGrouped : public ObjectSelectionTint {
    PLATFORM_COMPONENT(ObjectGrouped)
};
