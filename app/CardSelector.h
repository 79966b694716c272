#pragma once
// The selection of a list card: its tick and the backend id of its project, room or
// design (also the choice of a language card). A card with a child "Remove" deletes its
// own record after the delete question.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Text.h"

class CardSelector : public platform::Component {
    PLATFORM_COMPONENT(CardSelector)
public:
    bool IsCardSelected = false;
    std::int32_t CardId = 0;
    // The tick control; its image shows Selected or UnSelected.
    platform::Ref<platform::GameObject> Checked;
    std::shared_ptr<platform::Sprite> Selected;
    std::shared_ptr<platform::Sprite> UnSelected;
    // Language cards only.
    platform::Ref<platform::Text> LanguageOptions;
    platform::Ref<platform::Text> ButtonText;
    std::string Language;
    std::string optionText;
    std::string buttonText;

    // Ticks an unticked card (a language card also shows its texts), unticks a ticked one.
    void SelectCard();
    void UnSelectCard();
    // Deletes this card's record on the backend, chosen by "Project", "Room" or
    // "Design" in the card object's name; the card goes when the backend agrees.
    void RemoveSelectedItem();

    void Start() override;
    void Update() override;

private:
    void ShowTick();
};
