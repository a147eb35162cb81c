#pragma once
// InputField: a one-line text entry. Clicking it (or submitting while selected) gives it
// keyboard focus; typed text is filtered by the content type and the character limit, shown
// in its text component (masked for passwords and PINs), with the placeholder shown while
// empty. Return submits, Escape cancels, losing focus ends the edit.
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace sortie::ui {

enum class ContentType {
    Standard = 0,
    Autocorrected = 1,
    IntegerNumber = 2,
    DecimalNumber = 3,
    Alphanumeric = 4,
    Name = 5,
    EmailAddress = 6,
    Password = 7,
    Pin = 8
};

class InputField final : public Selectable,
                         public PointerClickHandler,
                         public SubmitHandler,
                         public CancelHandler {
public:
    static constexpr const char* kTypeName = "InputField";
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    std::string text;
    int characterLimit = 0;  // code points; 0 is no limit
    ContentType contentType = ContentType::Standard;
    std::string asteriskChar = "*";
    Vec4 caretColor{0.2f, 0.2f, 0.2f, 1};
    float caretBlinkRate = 0.85f;  // blinks per second; 0 keeps the caret on
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    UiEvent<const std::string&> onSubmit;

    template <class V>
    void Visit(V& v) {
        Selectable::Visit(v);
        v("textComponent", textComponent);
        v("placeholder", placeholder);
        v("text", text);
        v("characterLimit", characterLimit);
        v("contentType", contentType);
        v("asteriskChar", asteriskChar);
        v("caretColor", caretColor);
        v("caretBlinkRate", caretBlinkRate);
        v("onValueChanged", onValueChanged);
        v("onEndEdit", onEndEdit);
        v("onSubmit", onSubmit);
    }

    // Sets the text (limited and filtered); onValueChanged runs when it changes.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    int caretPosition() const { return caret_; }  // code points from the start

    // Inserts typed text at the caret (filtered per character).
    void AppendText(std::string_view utf8);
    void ProcessKey(UiKey key);
    // Whether `c` may be inserted at code point `pos` of `current` for the content type.
    static bool IsValidChar(ContentType type, const std::u32string& current, size_t pos,
                            char32_t c);

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
    void OnCancel() override;
    void OnDeselect() override;
    void OnDisable() override;
    // Shows the text, placeholder and caret (the UI pass calls it every frame).
    void UpdateDisplay(float unscaledDelta);

private:
    std::string Filter(const std::string& value) const;
    void Changed();
    std::string DisplayText() const;
    void PlaceCaret();
    bool focused_ = false;
    int caret_ = 0;
    float blink_ = 0;
    std::string original_;  // text when focus began (restored on Escape)
    Ref<GameObject> caretObject_;
};

}  // namespace sortie::ui
