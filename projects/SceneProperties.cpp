#include "projects/SceneProperties.h"

#include "editor/GUIScript.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using platform::GameObject;

void SceneProperties::Start() {
    GameObject* card = gameObject();
    if (auto* trigger = card->GetComponentInChildren<platform::EventTrigger>(true)) {
        trigger->AddEntry(platform::EventTriggerType::PointerClick,
                          [scene = sahneninKendisi](platform::BaseEventData&) {
                              GameObject* scripts = GameObject::Find("SCRIPTS");
                              if (auto* gui = scripts ? scripts->GetComponent<GUIScript>() : nullptr)
                                  gui->OpenAreYouSurePanel(scene.get());
                          });
    }
    if (auto* picture = card->GetComponentInChildren<platform::Image>(true)) picture->sprite = onizlemesi;
    if (auto* text = card->GetComponentInChildren<platform::Text>(true)) text->text = sahneninIsmi;
}
