#pragma once
// A built-in scene card of the designer's scene panel: its tap asks the designer whether to
// replace the placed scene with the ready-made one the card stands for.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"

class SceneProperties : public platform::Component {
    PLATFORM_COMPONENT(SceneProperties)
public:
    std::shared_ptr<platform::Sprite> onizlemesi;
    std::string sahneninIsmi;
    platform::Ref<platform::GameObject> sahneninKendisi;

    void Start() override;
};
