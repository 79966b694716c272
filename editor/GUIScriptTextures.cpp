// Texture cards dragged over the room: the floating preview that follows the finger.
#include "editor/GUIScript.h"

using platform::GameObject;

void GUIScript::TexturePreview(GameObject* card) {
    if (!card) return;
    selectedTextureGO = card;
    platform::Transform* source = card->transform();
    GameObject* preview = platform::Instantiate(*card, source->position(), source->rotation());
    std::string name = preview->name();
    for (size_t at; (at = name.find("(Clone)")) != std::string::npos;) name.erase(at, 7);
    preview->SetName(name);
    if (InGameGUIGO) preview->transform()->SetParent(InGameGUIGO->transform(), true);
    preview->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    InstantiatedPreviewImg = preview;
    // A gesture that makes more previews than there are slots reuses the oldest one.
    if (index >= kPreviewSlots) index = 0;
    auto& slot = InstantiatedPreviewImgArray[static_cast<size_t>(index)];
    if (slot) platform::Object::Destroy(slot.get());
    slot = preview;
    ++index;
}

// The drop onto walls, floor and product parts comes with the texture drop rules; until
// then a released card applies nothing.
void GUIScript::DropTexture(platform::Vector2) {}

// Re-tiling a resized wall product's texture comes with the texture drop rules.
void GUIScript::ChangeObjectTailingProperties(GameObject*) {}
