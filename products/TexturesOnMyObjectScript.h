#pragma once
// The fabric information of the selected product on "SCRIPTS": one item per fabric lying
// on the product's parts, with its picture, texts and product page, the product's own
// texts, and the fabric mail body rebuilt from the items. Without a selected product the
// information button opens the offer instead.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

// On each fabric item: the address of the fabric's product page.
class TextureDetailItemURL : public platform::Component {
    PLATFORM_COMPONENT(TextureDetailItemURL)
public:
    std::string TextureURL;
};

class TexturesOnMyObjectScript : public platform::Component {
    PLATFORM_COMPONENT(TexturesOnMyObjectScript)
public:
    // The fabric items made, in order; emptied by the panel's close.
    std::vector<platform::Ref<platform::GameObject>> textureObjects;
    // The template of a fabric item (set by the scene).
    std::shared_ptr<platform::GameObject> textureDetailItem;
    bool zatenVar = false;

    void ShowSelectedObjectTextures();
    void Start() override;
};
