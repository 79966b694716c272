/*
 * Treats an offer card as a set of children found by name: the helpers look a child up, take its
 * input field or label, and do nothing or give an empty result when either is missing. HookCard
 * builds on them and ties the card's input fields to the editor and to the price lookup, so an
 * edit travels from the field through a listener to OfferSystem or SalesPriceRepository. The
 * listeners run long after the hook returns and therefore test their references first.
 * DownloadPicture stands apart and fetches a texture as a routine.
 */
#include "sales/offer/OfferCards.h"

#include "platform/ui/EventTrigger.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/web/WebRequest.h"
#include "sales/offer/OfferSystem.h"
#include "sales/offer/SalesPriceRepository.h"

using platform::GameObject;
using platform::Ref;

namespace offercards {

GameObject* ChildOf(GameObject* card, const std::string& name) {
    if (!card) return nullptr;
    platform::Transform* t = card->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
}

std::string TextOf(GameObject* card, const std::string& name) {
    GameObject* c = ChildOf(card, name);
    if (!c) return {};
    // The input field is tried before the label, here and in SetText, so a child that carries both
    // is read and written through the same component.
    if (auto* f = c->GetComponent<platform::InputField>()) return f->text();
    if (auto* t = c->GetComponent<platform::Text>()) return t->text;
    return {};
}

void SetText(GameObject* card, const std::string& name, const std::string& text) {
    GameObject* c = ChildOf(card, name);
    if (!c) return;
    // Written without notifying, so a value set by code does not pass for one the user typed.
    if (auto* f = c->GetComponent<platform::InputField>()) f->SetTextWithoutNotify(text);
    else if (auto* t = c->GetComponent<platform::Text>()) t->text = text;
}

void SetPlaceholder(GameObject* card, const std::string& field, const std::string& text) {
    auto* f = ChildComponent<platform::InputField>(card, field);
    if (auto* t = f ? dynamic_cast<platform::Text*>(f->placeholder.get()) : nullptr) t->text = text;
}

void SetInteractable(GameObject* card, const std::string& field, bool on) {
    if (auto* f = ChildComponent<platform::InputField>(card, field)) f->interactable = on;
}

void ShowDiscountMark(GameObject* card, bool show) {
    GameObject* price = ChildOf(card, "OfferPriceText");
    if (price && price->transform()->childCount() > 0) price->transform()->GetChild(0)->gameObject()->SetActive(show);
}

void StripClone(GameObject* card) {
    std::string n = card->name();
    // The marker "(Clone)" is 7 characters long, hence the erase length: "Chair(Clone)" becomes
    // "Chair", and a name without it is set back unchanged.
    if (auto at = n.find("(Clone)"); at != std::string::npos) n.erase(at, 7);
    card->SetName(n);
}

void DestroyChildren(platform::Transform* parent) {
    if (!parent) return;
    // Counting upwards reaches each child only while Destroy leaves childCount and the order alone
    // during the loop. ClearCards in the proposal code counts downwards and does not depend on
    // that.
    for (int i = 0; i < parent->childCount(); ++i) platform::Object::Destroy(parent->GetChild(i)->gameObject());
}

void AddTrigger(GameObject* card, const std::string& child, std::function<void()> action) {
    GameObject* c = ChildOf(card, child);
    if (!c) return;
    auto* trigger = c->GetComponent<platform::EventTrigger>();
    if (!trigger) trigger = c->AddComponent<platform::EventTrigger>();
    trigger->AddEntry(platform::EventTriggerType::PointerDown, [action](platform::BaseEventData&) { action(); });
}

void HookCard(GameObject* card, OfferSystem* offer) {
    // The listeners outlive this call, so they hold Refs and test them instead of keeping the raw
    // pointers.
    Ref<GameObject> self(card);
    Ref<OfferSystem> editor(offer);
    if (auto* code = ChildComponent<platform::InputField>(card, "AlternativeCode"))
        code->onEndEdit.AddListener([self](const std::string&) {
            GameObject* form = GameObject::Find("OfferFormPanel");
            auto* prices = form ? form->GetComponent<SalesPriceRepository>() : nullptr;
            if (prices && self) prices->RetrieveStockListPricebById(self.get());
        });
    if (auto* count = ChildComponent<platform::InputField>(card, "OfferObjectCountText"))
        count->onEndEdit.AddListener([self, editor](const std::string&) {
            if (!self || !editor) return;
            // A line loaded from a saved proposal is changed alone, through its own card; other
            // lines are changed by the name they show, which reaches the lines sharing it.
            if (self->GetComponent<OfferSceneItem>() && self->GetComponent<OfferSceneItem>()->LoadedLine)
                editor->ChangeCountOn({self.get()});
            else
                editor->ChangeObjectCount(TextOf(self.get(), "OfferObjectNameText"));
        });
    if (auto* discount = ChildComponent<platform::InputField>(card, "OfferObjectDiscount"))
        discount->onEndEdit.AddListener([self, editor](const std::string&) {
            if (!self || !editor) return;
            if (self->GetComponent<OfferSceneItem>() && self->GetComponent<OfferSceneItem>()->LoadedLine)
                editor->ChangeDiscountOn({self.get()});
            else
                editor->ChangeObjectDiscount(TextOf(self.get(), "OfferObjectNameText"));
        });
}

platform::Routine<std::shared_ptr<platform::Texture2D>> DownloadPicture(std::string url) {
    auto request = platform::WebRequest::Get(url);
    co_await request;
    if (!request->Error().empty()) co_return nullptr;
    auto picture = platform::Texture2D::Create(2, 2);
    auto bytes = request->Bytes();
    // The 2 by 2 texture is just a start, since LoadImage takes the size from the data. A width of
    // 10 counts as a failure, 11 passes.
    if (!picture->LoadImage(bytes) || picture->width() <= 10) co_return nullptr;
    co_return picture;
}

}  // namespace offercards
