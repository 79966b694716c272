#pragma once
// A scene card of the designer's scene panel (built in, or laid out from a catalog card
// package): its tap asks the designer whether to replace the placed scene with the
// ready-made one the card stands for.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/json/RecordTable.h"
#include "platform/render/Sprite.h"

class SceneProperties : public platform::Component {
    PLATFORM_COMPONENT(SceneProperties)
public:
    std::shared_ptr<platform::Sprite> onizlemesi;
    std::string sahneninIsmi;
    // In a package: an object below the card itself (kept under a switched-off holder), so
    // that every laid-out copy of the card has a template of its own.
    platform::Ref<platform::GameObject> sahneninKendisi;

    static const platform::json::RecordTable<SceneProperties>& JsonFields();
    void Start() override;
};
