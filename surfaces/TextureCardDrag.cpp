/*
 * Connects catalog objects to the controllers on the scene object SCRIPTS through pointer-down and
 * begin-drag handlers. Each handler holds only a Ref to its own object and looks SCRIPTS up again
 * at every event, so a card can be laid out before the controllers exist. A missing controller or
 * a destroyed object turns that call into nothing.
 */
#include "surfaces/TextureCardDrag.h"

#include "editor/GUIScript.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "surfaces/ColorPaletteScript.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;
using platform::Ref;

namespace surfaces {

namespace {

// Reuses the object's trigger when it has one. Nothing here looks for earlier entries, so each
// object should be made draggable once.
platform::EventTrigger* Trigger(GameObject* g) {
    auto* t = g->GetComponent<platform::EventTrigger>();
    return t ? t : g->AddComponent<platform::EventTrigger>();
}

GameObject* Scripts() { return GameObject::Find("SCRIPTS"); }

}  // namespace

void MakeTextureCardDraggable(GameObject* card) {
    if (!card) return;
    Ref<GameObject> ref(card);
    auto* trigger = Trigger(card);
    trigger->AddEntry(platform::EventTriggerType::PointerDown, [ref](platform::BaseEventData&) {
        auto* record = ref ? ref->GetComponent<TextureProperties>() : nullptr;
        if (!record) return;
        GameObject* scripts = Scripts();
        auto* gui = scripts ? scripts->GetComponent<GUIScript>() : nullptr;
        // A record that has its material, or is marked as in-game, is handed over at once.
        // Otherwise the press starts the download, which calls ClickTexture itself at its end.
        if (record->InGameTexture || record->material) {
            if (gui) gui->ClickTexture(record->material);
        } else {
            record->DownloadTexture();
        }
    });
    trigger->AddEntry(platform::EventTriggerType::BeginDrag, [ref](platform::BaseEventData&) {
        GameObject* scripts = Scripts();
        if (auto* gui = scripts ? scripts->GetComponent<GUIScript>() : nullptr; gui && ref) gui->TexturePreview(ref.get());
    });
}

void MakeColourSwatchDraggable(GameObject* swatch) {
    if (!swatch) return;
    Ref<GameObject> ref(swatch);
    auto* trigger = Trigger(swatch);
    trigger->AddEntry(platform::EventTriggerType::PointerDown, [ref](platform::BaseEventData&) {
        GameObject* scripts = Scripts();
        auto* palette = scripts ? scripts->GetComponent<ColorPaletteScript>() : nullptr;
        auto* picture = ref ? ref->GetComponent<platform::Graphic>() : nullptr;
        if (palette && picture) palette->ClickTexture(picture);
    });
    trigger->AddEntry(platform::EventTriggerType::BeginDrag, [ref](platform::BaseEventData&) {
        GameObject* scripts = Scripts();
        auto* palette = scripts ? scripts->GetComponent<ColorPaletteScript>() : nullptr;
        if (palette && ref) palette->TexturePreview(ref.get());
    });
}

}  // namespace surfaces
