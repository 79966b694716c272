/*
 * Resolves a path under a root to an object and reads or writes its label, where a null root or
 * unknown path yields null, so the setter then does nothing.
 */
#include "platform/ui/ChildText.h"

namespace platform {

Text* ChildText(const GameObject* root, std::string_view path) {
    Transform* t = root ? root->transform()->Find(path) : nullptr;
    if (!t) return nullptr;
    if (auto* own = t->gameObject()->GetComponent<Text>()) return own;
    return t->gameObject()->GetComponentInChildren<Text>(true);
}

Text* OwnChildText(const GameObject* root, std::string_view path) {
    Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<Text>() : nullptr;
}

void SetChildText(const GameObject* root, std::string_view path, const std::string& text) {
    if (Text* t = ChildText(root, path)) t->text = text;
}

}  // namespace platform
