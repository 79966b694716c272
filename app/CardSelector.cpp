/*
 * Keeps a card's tick image and its "Remove" child in step with IsCardSelected, and routes a
 * delete through the login panel's question. Selecting or unselecting changes the flag and, on
 * language cards, the texts; the pictures follow when Update next runs. Pressing "Remove" binds
 * the question's yes button to this card and opens the question, and a yes runs
 * RemoveSelectedItem, which hands the record to PanelHandler.
 */
#include "app/CardSelector.h"

#include "app/PanelHandler.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace {

PanelHandler* FindPanels() {
    platform::GameObject* panel = platform::GameObject::Find("LoginPanel");
    return panel ? panel->GetComponent<PanelHandler>() : nullptr;
}

}  // namespace

void CardSelector::ShowTick() {
    if (!Checked) return;
    if (auto* image = Checked->GetComponent<platform::Image>()) image->sprite = IsCardSelected ? Selected : UnSelected;
}

void CardSelector::Start() {
    if (Checked)
        if (auto* image = Checked->GetComponent<platform::Image>()) image->sprite = UnSelected;
    platform::Transform* remove = transform()->Find("Remove");
    if (!remove) return;
    auto* button = remove->gameObject()->GetComponent<platform::Button>();
    if (!button) return;
    // The callbacks run long after Start, so they hold a Ref and test it before use rather than
    // relying on the card still being there.
    platform::Ref<CardSelector> self(this);
    button->onClick.AddListener([self] {
        // Looked up at each press, so the panel need not exist yet when the card starts.
        PanelHandler* panels = FindPanels();
        if (!self || !panels || !panels->AreYouSureDeleteCard) return;
        platform::Transform* yes = panels->AreYouSureDeleteCard->transform()->Find("AreYouSureDeleteYes");
        auto* confirm = yes ? yes->gameObject()->GetComponent<platform::Button>() : nullptr;
        if (!confirm) return;
        // The question is shared by every card: only this card's delete may answer it.
        confirm->onClick.RemoveAllListeners();
        platform::Ref<PanelHandler> handler(panels);
        confirm->onClick.AddListener([self, handler] {
            if (self) self->RemoveSelectedItem();
            if (handler) handler->CloseAreYouSureDeleteCard();
        });
        panels->OpenAreYouSureDeleteCard();
    });
}

void CardSelector::Update() {
    ShowTick();
    if (platform::Transform* remove = transform()->Find("Remove")) remove->gameObject()->SetActive(IsCardSelected);
}

void CardSelector::SelectCard() {
    // Unticking leaves the language texts as they were; only a new tick rewrites them.
    if (IsCardSelected) {
        IsCardSelected = false;
        return;
    }
    IsCardSelected = true;
    if (LanguageOptions) LanguageOptions->text = optionText;
    if (ButtonText) ButtonText->text = buttonText;
}

void CardSelector::UnSelectCard() { IsCardSelected = false; }

void CardSelector::RemoveSelectedItem() {
    const std::string& name = gameObject()->name();
    PanelHandler::DeleteKind kind;
    // The first match wins, so a card named "RoomDesign" is deleted as a Room.
    if (name.find("Project") != std::string::npos) kind = PanelHandler::DeleteKind::Project;
    else if (name.find("Room") != std::string::npos) kind = PanelHandler::DeleteKind::Room;
    else if (name.find("Design") != std::string::npos) kind = PanelHandler::DeleteKind::Design;
    else {
        platform::Log::Warning("card '" + name + "' names no record kind; nothing deleted");
        return;
    }
    if (PanelHandler* panels = FindPanels()) panels->DeleteCardRecord(kind, CardId, gameObject());
}
