/*
 * Keeps the field's text and focus in step with typing, clicks and selection. Changes go through
 * Store, which applies the limit, refreshes the label and placeholder and then notifies. Enter,
 * deselecting or disabling ends the focus and reports the final text.
 */
#include "platform/ui/InputField.h"

#include "platform/input/Input.h"

namespace platform {

void InputField::Store(std::string t, bool notify) {
    if (characterLimit > 0) t = Utf16Prefix(t, static_cast<size_t>(characterLimit));
    // Compared after the cut: with a limit of 3, adding d to abc gives abc again, so no event is
    // sent.
    if (t == text_) return;
    text_ = std::move(t);
    // Shown before the callback, so a listener finds the label up to date.
    Show();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& t) { Store(t, true); }
void InputField::SetTextWithoutNotify(const std::string& t) { Store(t, false); }

std::string InputField::displayText() const {
    if (contentType != ContentType::Password) return text_;
    return std::string(static_cast<size_t>(Utf16Length(text_)), '*');
}

void InputField::Show() {
    if (Text* tc = textComponent.get()) tc->text = displayText();
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared first, so a listener that deactivates the field again does not report the end twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    Select();
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& data) {
    Selectable::OnDeselect(data);
    DeactivateInputField();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update() {
    if (!focused_) return;
    const std::string& typed = Input::inputString();
    if (typed.empty()) return;
    std::string t = text_;
    for (size_t i = 0; i < typed.size(); ++i) {
        char c = typed[i];
        if (c == '\b') {
            t = RemoveLastCodePoint(t);
        } else if (c == '\n' || c == '\r') {
            // Enter ends the edit, and whatever follows it in this frame's input is dropped.
            Store(t, true);
            DeactivateInputField();
            return;
        } else {
            t += c;
        }
        // Each character is a change of its own, as when typed one by one; a multi-byte
        // character is only complete at its last byte.
        bool complete = i + 1 == typed.size() || (static_cast<unsigned char>(typed[i + 1]) & 0xC0) != 0x80;
        if (complete) {
            Store(t, true);
            t = text_;  // the limit may have cut it
        }
    }
}

}  // namespace platform
