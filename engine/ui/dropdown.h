#pragma once
// Dropdown: a selectable showing the chosen option (text and image) that opens a list of
// every option when clicked. The list is a copy of the inactive template child, placed on top
// of the canvas with a transparent blocker behind it that closes the list when clicked.
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace sortie::ui {

struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
    template <class V>
    void Visit(V& v) {
        v("text", text);
        v("image", image);
    }
};

class Dropdown final : public Selectable,
                       public PointerClickHandler,
                       public SubmitHandler,
                       public CancelHandler {
public:
    static constexpr const char* kTypeName = "Dropdown";
    Ref<RectTransform> templateRect;  // inactive child holding one item with a Toggle
    Ref<Text> captionText;
    Ref<Image> captionImage;
    Ref<Text> itemText;    // inside the template's item
    Ref<Image> itemImage;  // inside the template's item
    std::vector<OptionData> options;
    int value = 0;  // index into options (clamped when shown)
    UiEvent<int> onValueChanged;

    template <class V>
    void Visit(V& v) {
        Selectable::Visit(v);
        v("template", templateRect);
        v("captionText", captionText);
        v("captionImage", captionImage);
        v("itemText", itemText);
        v("itemImage", itemImage);
        v("options", options);
        v("value", value);
        v("onValueChanged", onValueChanged);
    }

    void Start() override { RefreshShownValue(); }
    void OnDisable() override;

    // Sets the value (clamped to the options); onValueChanged runs when it changes.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& more);
    void ClearOptions();
    // Shows the current option in the caption.
    void RefreshShownValue();

    void Show();
    void Hide();
    bool isExpanded() const { return static_cast<bool>(list_); }
    // The open list (for tests and the test hook); null when closed.
    GameObject* list() const { return list_.get(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override { Show(); }
    void OnCancel() override { Hide(); }

private:
    void Set(int v, bool notify);
    void OnItemChosen(int index);
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

}  // namespace sortie::ui
