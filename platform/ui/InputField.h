#pragma once
// A one-line text entry. A click (or ActivateInputField) opens it for typing; while it
// is focused it takes the characters typed each frame. Return, or losing the
// selection, ends the edit.
#include <string>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {

class InputField : public Selectable, public IPointerClickHandler {
    PLATFORM_COMPONENT(InputField)
public:
    // Shows the text; kept in step with text().
    Ref<Text> textComponent;
    // Shown while the text is empty.
    Ref<Graphic> placeholder;
    // Longest text in UTF-16 units; 0 for no limit.
    int characterLimit = 0;
    enum class ContentType { Standard, Password };
    // A password shows one '*' per character; text() still holds what was typed.
    ContentType contentType = ContentType::Standard;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // What the field shows on the screen.
    std::string displayText() const;
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends an edit in progress (listeners of onEndEdit hear it).
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& data) override;
    void OnDeselect(BaseEventData& data) override;
    void Start() override { Show(); }
    void Update() override;
    void OnDisable() override;

private:
    void Show();
    void Store(std::string t, bool notify);
    std::string text_;
    bool focused_ = false;
};

}  // namespace platform
