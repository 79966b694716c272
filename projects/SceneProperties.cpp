/*
 * Wires a card when it starts: the preview and the name go into the first picture and text found
 * below it, and a click handler is added to its event trigger. A card without one of these parts
 * simply goes without that step. The click hands the scene template to the confirmation panel.
 */
#include "projects/SceneProperties.h"

#include "editor/GUIScript.h"
#include "platform/assets/AssetFields.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using platform::GameObject;

const platform::json::RecordTable<SceneProperties>& SceneProperties::JsonFields() {
    using T = SceneProperties;
    static const auto table = platform::json::RecordTable<T>()
                                  .Add("onizlemesi", &T::onizlemesi)
                                  .Add("sahneninIsmi", &T::sahneninIsmi)
                                  .Add("sahneninKendisi", &T::sahneninKendisi);
    return table;
}

void SceneProperties::Start() {
    GameObject* card = gameObject();
    if (auto* trigger = card->GetComponentInChildren<platform::EventTrigger>(true)) {
        trigger->AddEntry(platform::EventTriggerType::PointerClick,
                          [scene = sahneninKendisi](platform::BaseEventData&) {
                              GameObject* scripts = GameObject::Find("SCRIPTS");
                              auto* gui = scripts ? scripts->GetComponent<GUIScript>() : nullptr;
                              if (!gui || !scene) return;
                              // The template stays with the design screen, which outlives the
                              // question; the switch only copies it.
                              gui->OpenAreYouSurePanel(std::shared_ptr<GameObject>(scene.get(), [](GameObject*) {}));
                          });
    }
    if (auto* picture = card->GetComponentInChildren<platform::Image>(true)) picture->sprite = onizlemesi;
    if (auto* text = card->GetComponentInChildren<platform::Text>(true)) text->text = sahneninIsmi;
}
