#pragma once
// Reading and writing the children of offer cards by name, and their hooks.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/render/Texture.h"

class OfferSystem;

namespace offercards {

platform::GameObject* ChildOf(platform::GameObject* card, const std::string& name);
template <class T>
T* ChildComponent(platform::GameObject* card, const std::string& name) {
    platform::GameObject* c = ChildOf(card, name);
    return c ? c->GetComponent<T>() : nullptr;
}
// The text of a label or input field child; "" when there is none.
std::string TextOf(platform::GameObject* card, const std::string& name);
void SetText(platform::GameObject* card, const std::string& name, const std::string& text);
void SetPlaceholder(platform::GameObject* card, const std::string& field, const std::string& text);
void SetInteractable(platform::GameObject* card, const std::string& field, bool on);
// The first child of "OfferPriceText".
void ShowDiscountMark(platform::GameObject* card, bool show);
void StripClone(platform::GameObject* card);
void DestroyChildren(platform::Transform* parent);
// A pointer-down trigger on the child (one is added when it has none).
void AddTrigger(platform::GameObject* card, const std::string& child, std::function<void()> action);
// End of editing: "AlternativeCode" asks the ERP price, the count and discount fields
// change every line of the card's name.
void HookCard(platform::GameObject* card, OfferSystem* offer);
// A picture wider than 10 pixels, or null on a failure.
platform::Routine<std::shared_ptr<platform::Texture2D>> DownloadPicture(std::string url);

}  // namespace offercards
