/*
 * Keeps an index into options in step with the caption, and builds the pop-up list when it opens.
 * SetValue and SetValueWithoutNotify go through Set, which clamps the index, redraws the caption
 * and only then tells listeners. Show creates a blocker and a copy of the template under the root
 * canvas, remembers them in list_ and blocker_, and fills one row per option. Choosing a row leads
 * to OnItemChosen, which sets the value and calls Hide. Hide destroys both objects and clears the
 * two refs, and Show refuses to run while list_ is set.
 */
#include "engine/ui/dropdown.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"

namespace sortie::ui {
namespace {

// Path of `t` below `root` ("" for root itself); empty optional when not below it.
std::optional<std::string> PathBelow(const Transform& root, const Transform* t) {
    std::string path;
    // Climbs from t and puts each parent's name in front, so an Item in Content in Viewport gives
    // "Viewport/Content/Item". Starting from null, or running out of parents, leaves t null and
    // gives the empty optional.
    for (; t && t != &root; t = t->parent())
        path = path.empty() ? t->gameObject().name() : t->gameObject().name() + "/" + path;
    if (t != &root) return std::nullopt;
    return path;
}

Transform* FindBelow(Transform& root, const std::string& path) {
    return path.empty() ? &root : root.Find(path);
}

}  // namespace

// The open list sits under the root canvas, not under this object, so it has to be closed here
// explicitly.
void Dropdown::OnDisable() {
    Hide();
    Selectable::OnDisable();
}

void Dropdown::Set(int v, bool notify) {
    // With three options, 7 becomes 2 and -1 becomes 0. The empty case is separate because
    // std::clamp needs an upper bound that is not below the lower one.
    const int clamped =
        options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    // The option at an unchanged index may have a new text or image, so the caption is redrawn,
    // but listeners are not called.
    if (clamped == value) {
        RefreshShownValue();
        return;
    }
    value = clamped;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value);
}

void Dropdown::SetValue(int v) {
    Set(v, true);
}
void Dropdown::SetValueWithoutNotify(int v) {
    Set(v, false);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

// Resets the value without running onValueChanged.
void Dropdown::ClearOptions() {
    options.clear();
    value = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // value is a public field and may be out of range; the caption is then emptied instead of
    // reading past options.
    const OptionData* o =
        (value >= 0 && value < static_cast<int>(options.size())) ? &options[value] : nullptr;
    if (Text* t = captionText.get()) t->text = o ? o->text : std::string();
    if (Image* img = captionImage.get()) {
        img->sprite = o ? o->image : nullptr;
        if (img->enabled() != static_cast<bool>(img->sprite))
            img->SetEnabled(static_cast<bool>(img->sprite));
    }
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) Show();
}

void Dropdown::Show() {
    if (list_ || !isActiveAndEnabled() || !IsInteractable()) return;
    RectTransform* tmpl = templateRect.get();
    Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    if (!tmpl || !canvas) {
        Log::WarningOnce("ui.dropdown.template:" + transform().Path(),
                         "Dropdown has no template or canvas; it cannot open", this);
        return;
    }
    // The dropdown may sit in a nested canvas; the root one lets the blocker and the list cover
    // everything in it.
    canvas = canvas->rootCanvas();
    Transform& top = canvas->transform();
    World& w = world();

    // The blocker covers the canvas under the list; clicking it closes the list.
    GameObject* blocker = w.CreateObject("Blocker", &top);
    blocker->SetLayer(gameObject().layer());
    blocker->AddComponent<RectTransform>()->Stretch();
    blocker->AddComponent<Image>()->color = Vec4(0, 0, 0, 0);
    blocker->AddComponent<Button>()->onClick.AddListener([this] { Hide(); });
    blocker_ = blocker;

    // Paths of the item parts inside the template, to find them in the copy.
    Transform& tt = tmpl->transform();
    Toggle* protoToggle = tmpl->gameObject().GetComponentInChildren<Toggle>(true);
    Transform* protoItem = protoToggle ? &protoToggle->transform() : nullptr;
    // A template without a Toggle takes the parent of itemText as its item.
    if (!protoItem && itemText) protoItem = itemText->transform().parent();
    const auto itemPath = PathBelow(tt, protoItem);
    const auto textPath =
        protoItem && itemText ? PathBelow(*protoItem, &itemText->transform()) : std::nullopt;
    const auto imagePath =
        protoItem && itemImage ? PathBelow(*protoItem, &itemImage->transform()) : std::nullopt;

    // The copy starts under the template's own parent, so Apply works out its rectangle there; the
    // list then moves to the root canvas with that rectangle kept.
    GameObject* list = w.Instantiate(tmpl->gameObject(), tt.parent());
    list->SetName("Dropdown List");
    list->SetActive(true);
    // Stored before the early returns below, so that Hide can also remove a list that was only
    // partly built.
    list_ = list;
    auto* listRect = list->GetComponent<RectTransform>();
    listRect->Apply();
    listRect->SetParentKeepingWorldRect(&top);
    list->transform().SetAsLastSibling();

    Transform* item0 = itemPath ? FindBelow(list->transform(), *itemPath) : nullptr;
    // An item that is the list root itself cannot be repeated inside the list.
    if (!item0 || item0 == &list->transform()) return;
    auto* itemRect = item0->gameObject().GetComponent<RectTransform>();
    auto* contentRect =
        item0->parent() ? item0->parent()->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!itemRect || !contentRect) return;
    const float itemHeight = std::max(itemRect->rect().height, 1.0f);
    const int n = static_cast<int>(options.size());
    const int shown = std::clamp(value, 0, std::max(n - 1, 0));
    for (int i = 0; i < n; ++i) {
        // Row 0 is the item already in the copy. Later rows are cloned from it after it was
        // filled, so name, text, image and toggle state are set again on each clone.
        GameObject* item = i == 0 ? &item0->gameObject()
                                  : w.Instantiate(item0->gameObject(), &contentRect->transform());
        item->SetName("Item " + std::to_string(i) + ": " + options[i].text);
        item->SetActive(true);
        auto* rt = item->GetComponent<RectTransform>();
        rt->anchorMin.x = 0;
        rt->anchorMax.x = 1;
        rt->sizeDelta.x = itemRect->sizeDelta.x;
        // Rows stack downwards from the top edge: with a height of 40, row 2 starts 80 below it.
        rt->SetInsetAndSizeFromParentEdge(Edge::Top, i * itemHeight, itemHeight);
        if (textPath)
            if (Transform* t = FindBelow(item->transform(), *textPath))
                if (auto* txt = t->gameObject().GetComponent<Text>()) txt->text = options[i].text;
        if (imagePath)
            if (Transform* t = FindBelow(item->transform(), *imagePath))
                if (auto* img = t->gameObject().GetComponent<Image>()) {
                    img->sprite = options[i].image;
                    img->SetEnabled(static_cast<bool>(options[i].image));
                }
        if (auto* tg = item->GetComponent<Toggle>()) {
            tg->group.reset();
            tg->SetIsOnWithoutNotify(i == shown);
            tg->onValueChanged.RemoveAllListeners();
            // The bool is ignored, so a click that switches the marked row off also chooses it and
            // closes the list.
            tg->onValueChanged.AddListener([this, i](bool) { OnItemChosen(i); });
        }
    }
    if (n == 0) item0->gameObject().SetActive(false);
    contentRect->SetSizeWithCurrentAnchors(Axis::Vertical, n * itemHeight);
    // A short list shrinks the list box by what its content does not fill.
    auto* scroll = list->GetComponent<RectTransform>();
    RectTransform* view = contentRect->parentRect();
    if (view && scroll) {
        // With a view 200 high and three rows of 40, 80 is left over and the list box gets 80
        // shorter. A longer list keeps its height.
        const float extra = view->rect().height - n * itemHeight;
        if (extra > 0)
            scroll->SetSizeWithCurrentAnchors(Axis::Vertical, scroll->rect().height - extra);
    }
}

// Deactivating first hides the objects at once, even if their destruction completes later. Does
// nothing when the list is closed.
void Dropdown::Hide() {
    if (GameObject* l = list_.get()) {
        l->SetActive(false);
        world().Destroy(l);
    }
    if (GameObject* b = blocker_.get()) {
        b->SetActive(false);
        world().Destroy(b);
    }
    list_.reset();
    blocker_.reset();
}

void Dropdown::OnItemChosen(int index) {
    SetValue(index);
    Hide();
    // Listeners run by SetValue may have disabled this dropdown, so its state is checked again
    // before it takes the selection.
    if (isActiveAndEnabled()) Select();
}

}  // namespace sortie::ui
