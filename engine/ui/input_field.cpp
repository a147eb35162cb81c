/*
 * Edits one line of UTF-8 text by decoding it to code points, changing those and encoding them
 * again; the caret counts code points, not bytes. AppendText and ProcessKey work only while
 * focused, and the edits they make end in Changed, which moves the caret and then tells listeners.
 * ActivateInputField selects the field and saves the text for Escape; DeactivateInputField ends
 * the edit, whether by Return, Escape, deselection or disabling. UpdateDisplay copies the state
 * into the text, placeholder and caret.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/utf8.h"

namespace sortie::ui {
namespace {
bool IsAsciiDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
bool IsAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
bool IsControl(char32_t c) {
    return c < 0x20 || c == 0x7F;
}
}  // namespace

bool InputField::IsValidChar(ContentType type, const std::u32string& cur, size_t pos, char32_t c) {
    if (IsControl(c)) return false;  // one line: no newlines, tabs or control codes
    switch (type) {
        case ContentType::IntegerNumber:
            // A minus goes in only at the front and only once: "5" with the caret at 0 can become
            // "-5", and "-5" takes no second one.
            return IsAsciiDigit(c) || (c == U'-' && pos == 0 && cur.find(U'-') == cur.npos);
        case ContentType::DecimalNumber:
            // Each character is judged as it arrives, so unfinished numbers such as "-" or "."
            // pass; readers of the text must expect them.
            if (c == U'.') return cur.find(U'.') == cur.npos;
            return IsAsciiDigit(c) || (c == U'-' && pos == 0 && cur.find(U'-') == cur.npos);
        case ContentType::Alphanumeric:
            return IsAsciiDigit(c) || IsAsciiLetter(c);
        case ContentType::Pin:
            return IsAsciiDigit(c);
        case ContentType::Name:
            return c >= 0x80 || IsAsciiLetter(c) || c == U' ' || c == U'\'' || c == U'-';
        case ContentType::EmailAddress: {
            if (c == U'@') return cur.find(U'@') == cur.npos;
            static const std::u32string extra = U"!#$%&'*+-/=?^_`{|}~.";
            return IsAsciiDigit(c) || IsAsciiLetter(c) || extra.find(c) != extra.npos;
        }
        default:
            return true;
    }
}

std::string InputField::Filter(const std::string& value) const {
    const std::u32string in = DecodeUtf8(value);
    std::u32string out;
    for (char32_t c : in) {
        // The limit counts kept characters, not input: with a limit of 2, a Pin field turns "a1b2"
        // into "12".
        if (characterLimit > 0 && static_cast<int>(out.size()) >= characterLimit) break;
        if (IsValidChar(contentType, out, out.size(), c)) out.push_back(c);
    }
    return EncodeUtf8(out);
}

void InputField::Changed() {
    PlaceCaret();
    onValueChanged.Invoke(text);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    text = Filter(value);
    caret_ = std::min<int>(caret_, static_cast<int>(Utf8Length(text)));
}

void InputField::SetText(const std::string& value) {
    const std::string before = text;
    SetTextWithoutNotify(value);
    // Compared after filtering, so setting "12x" on an integer field that holds "12" notifies
    // nobody.
    if (text != before) Changed();
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    auto& ui = world().System<UiSystem>();
    if (ui.currentSelectedGameObject() != &gameObject()) ui.SetSelectedGameObject(&gameObject());
    // A second activation must stop here, or it would overwrite original_ with half-edited text
    // and Escape could no longer undo the whole edit.
    if (focused_) return;
    focused_ = true;
    original_ = text;
    caret_ = static_cast<int>(Utf8Length(text));
    blink_ = 0;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that deselects or disables the field meets the early
    // return above and onEndEdit runs once per edit.
    focused_ = false;
    if (GameObject* c = caretObject_.get()) c->SetActive(false);
    onEndEdit.Invoke(text);
}

void InputField::AppendText(std::string_view utf8) {
    if (!focused_) return;
    std::u32string cur = DecodeUtf8(text);
    bool changed = false;
    for (char32_t c : DecodeUtf8(utf8)) {
        if (c == U'\n' || c == U'\r') {
            ProcessKey(UiKey::Return);
            return;
        }
        if (characterLimit > 0 && static_cast<int>(cur.size()) >= characterLimit) break;
        // text is public and may have been shortened since the caret was set, so the position is
        // clamped before use.
        const size_t pos = std::clamp<size_t>(caret_, 0, cur.size());
        if (!IsValidChar(contentType, cur, pos, c)) continue;
        cur.insert(cur.begin() + pos, c);
        caret_ = static_cast<int>(pos + 1);
        changed = true;
    }
    if (!changed) return;
    // Written once after the loop, so several characters in one call raise a single
    // onValueChanged.
    text = EncodeUtf8(cur);
    blink_ = 0;
    Changed();
}

void InputField::ProcessKey(UiKey key) {
    if (!focused_) return;
    std::u32string cur = DecodeUtf8(text);
    caret_ = std::clamp(caret_, 0, static_cast<int>(cur.size()));
    blink_ = 0;
    switch (key) {
        case UiKey::Backspace:
            if (caret_ > 0) {
                cur.erase(cur.begin() + caret_ - 1);
                // Moved before Changed, which places the caret from caret_: "abc" with the caret
                // at 2 becomes "ac" with it at 1.
                --caret_;
                text = EncodeUtf8(cur);
                Changed();
            }
            break;
        case UiKey::Delete:
            if (caret_ < static_cast<int>(cur.size())) {
                cur.erase(cur.begin() + caret_);
                text = EncodeUtf8(cur);
                Changed();
            }
            break;
        case UiKey::Left:
            caret_ = std::max(caret_ - 1, 0);
            break;
        case UiKey::Right:
            caret_ = std::min(caret_ + 1, static_cast<int>(cur.size()));
            break;
        case UiKey::Home:
            caret_ = 0;
            break;
        case UiKey::End:
            caret_ = static_cast<int>(cur.size());
            break;
        case UiKey::Return:
            // Listeners get onSubmit first, then onEndEdit from the deactivation.
            onSubmit.Invoke(text);
            DeactivateInputField();
            break;
        case UiKey::Escape: {
            // Cancel restores the text from before the edit.
            const bool differs = text != original_;
            text = original_;
            if (differs) Changed();
            DeactivateInputField();
            break;
        }
        default:
            break;
    }
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    ActivateInputField();
}

void InputField::OnSubmit() {
    if (!focused_) ActivateInputField();
}

void InputField::OnCancel() {
    if (focused_) ProcessKey(UiKey::Escape);
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

std::string InputField::DisplayText() const {
    if (contentType == ContentType::Password || contentType == ContentType::Pin) {
        std::string masked;
        const size_t n = Utf8Length(text);
        // PlaceCaret matches the caret to the shown text by code point, so asteriskChar has to be
        // a single one.
        for (size_t i = 0; i < n; ++i) masked += asteriskChar.empty() ? "*" : asteriskChar;
        return masked;
    }
    return text;
}

void InputField::PlaceCaret() {
    Text* t = textComponent.get();
    GameObject* caret = caretObject_.get();
    if (!t || !caret) return;
    auto* trt = t->rectTransform();
    auto* crt = caret->GetComponent<RectTransform>();
    if (!trt || !crt) return;
    const std::string shown = DisplayText();
    const std::u32string all = DecodeUtf8(shown);
    // Escape can restore a text shorter than the caret position, so the prefix is cut at the end.
    const std::u32string prefix = all.substr(0, std::min<size_t>(caret_, all.size()));
    const TextSettings s = t->settings();
    const float prefixW = PreferredTextSize(t->activeFont(), prefix, s).x;
    const float fullW = PreferredTextSize(t->activeFont(), all, s).x;
    const Rect r = trt->rect();
    // Alignment is a three by three grid: the remainder gives left, centre or right, and the
    // quotient below gives top, middle or bottom.
    const int col = static_cast<int>(t->alignment) % 3;
    float x = r.xMin() + prefixW;
    // With the centre at 0, a full width of 60 and a prefix of 20, x = -30 + 20 = -10.
    if (col == 1) x = r.center().x - fullW * 0.5f + prefixW;
    if (col == 2) x = r.xMax() - fullW + prefixW;
    const float h = t->fontSize * 1.2f;
    // Anchored at the parent's lower-left corner, hence the subtraction of r.min() below; the
    // pivot makes x the caret's left edge and y its middle.
    crt->anchorMin = crt->anchorMax = Vec2(0);
    crt->pivot = Vec2(0, 0.5f);
    crt->sizeDelta = Vec2(std::max(1.0f, t->fontSize * 0.08f), h);
    const int row = static_cast<int>(t->alignment) / 3;
    float y = r.center().y;
    if (row == 0) y = r.yMax() - h * 0.5f;
    if (row == 2) y = r.yMin() + h * 0.5f;
    crt->SetAnchoredPosition(Vec2(x, y) - r.min());
}

void InputField::UpdateDisplay(float dt) {
    Text* t = textComponent.get();
    if (t) t->text = DisplayText();
    if (Graphic* p = placeholder.get(); p && p->enabled() != text.empty())
        p->SetEnabled(text.empty());
    if (!focused_) {
        if (GameObject* c = caretObject_.get()) c->SetActive(false);
        return;
    }
    if (!t) return;
    if (!caretObject_) {
        // The caret is a thin image drawn next to the text, created on first focus.
        GameObject* go = world().CreateObject("Caret", &t->transform());
        go->hideInHierarchy = true;
        go->SetLayer(gameObject().layer());
        go->AddComponent<RectTransform>();
        auto* img = go->AddComponent<Image>();
        img->raycastTarget = false;
        caretObject_ = go;
    }
    GameObject* caret = caretObject_.get();
    if (auto* img = caret->GetComponent<Image>()) img->color = caretColor;
    blink_ += dt;
    // Each cycle shows the caret for its first half: at 0.85 blinks per second that is about 0.59
    // of 1.18 seconds. Edits reset blink_ to 0, so the caret shows while typing.
    const bool on = caretBlinkRate <= 0 || std::fmod(blink_ * caretBlinkRate, 1.0f) < 0.5f;
    caret->SetActive(on);
    PlaceCaret();
}

}  // namespace sortie::ui
