/*
 * Builds the save options panel, which stays hidden until its button opens it, and the mask handed
 * to the offer editor. Only opening and closing the panel are bound here; the two save buttons and
 * the room name field are just laid out.
 */
#include "scenes/SaveParts.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "sales/OfferSystem.h"
#include "scenes/SceneBuilding.h"

using platform::GameObject;

namespace scenes {

using namespace ui;

void AddSaveParts(GameObject* ui, GameObject* buttonParent, GameObject* scripts) {
    GameObject* options = MakeRect(ui, "SaveOptionSelectionPanel", {610, 290, 700, 500}, true);
    options->SetActive(false);
    MakeButton(options, "SaveAndCloseButton", {40, 380, 620, 90}, "Kaydet ve Kapat");
    MakeButton(options, "CloseSaveOptions", {40, 30, 620, 80}, "Vazgeç")->onClick.AddListener(
        [o = platform::Ref<GameObject>(options)] {
            if (o) o->SetActive(false);
        });
    GameObject* special = MakeRect(options, "SpecialSavePanel", {40, 130, 620, 230});
    MakeInput(special, "AddNewRoomDescription", {0, 120, 620, 90}, "Yeni oda adı");
    MakeButton(special, "SpecialSaveOnay", {0, 10, 620, 90}, "Başka Odaya Kaydet");

    MakeButton(buttonParent, "SaveOptionsButton", {1640, 620, 160, 80}, "Kayıt Seçenekleri")
        ->onClick.AddListener([o = platform::Ref<GameObject>(options)] {
            if (o) o->SetActive(true);
        });

    // Made after the options panel, so as a later sibling it lies over it and takes the presses
    // meant for it while shown.
    GameObject* mask = MakeFill(ui, "SaveMaskPanel");
    mask->SetActive(false);
    scripts->AddComponent<OfferSystem>()->SaveMaskPanel = mask;
}

}  // namespace scenes
