#pragma once
#include "platform/core/Component.h"

namespace platform {

// Base of the user-interface components: told when the rectangle of their object
// changes size (anchors stretched over a resized parent, a new size delta, a turned screen).
class UIBehaviour : public Component {
public:
    virtual void OnRectTransformDimensionsChange() {}
};

}  // namespace platform
