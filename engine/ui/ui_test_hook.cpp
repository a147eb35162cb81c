/*
 * Resolves an object path to a screen point or a component and feeds UiSystem the matching events.
 * Pointer actions run in a fixed order: CenterOf finds the point, OnTop checks what would be hit
 * there, and then the events go out whatever that check said, its result becoming the return
 * value. Typing goes through the focused InputField, and choosing an option is built from two
 * clicks. Nothing is remembered between calls, so a "down" and its later "up" each look the object
 * up again.
 */
#include "engine/ui/ui_test_hook.h"

#include <charconv>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace sortie::ui {
namespace {

// `go` is both input and output: a null pointer is looked up from `path`, while a given object is
// used as it is and `path` then serves only the warnings. On success both `go` and `at` are set.
bool CenterOf(World& world, std::string_view path, GameObject*& go, Vec2& at) {
    if (!go) go = FindUiObject(world, path);
    if (!go) {
        Log::Warning("UI test hook: no active object \"" + std::string(path) + "\"");
        return false;
    }
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt || !world.System<UiSystem>().ElementScreenCenter(*rt, at)) {
        Log::Warning("UI test hook: \"" + std::string(path) + "\" is not on screen");
        return false;
    }
    return true;
}

bool OnTop(World& world, GameObject& go, Vec2 at, std::string_view path) {
    GameObject* hit = world.System<UiSystem>().TopMostHit(at);
    // A hit on a descendant counts too, since a button's label or icon may be what lies topmost at
    // its centre.
    if (hit && hit->transform().IsChildOf(go.transform())) return true;
    Log::Warning(
        "UI test hook: \"" + std::string(path) + "\" is covered by " +
        (hit ? "\"" + hit->transform().Path() + "\"" : std::string("nothing that takes hits")));
    return false;
}

}  // namespace

GameObject* FindUiObject(World& world, std::string_view path) {
    return world.Find(path);
}

static bool ClickObject(World& world, GameObject* go, std::string_view path) {
    Vec2 at;
    if (!CenterOf(world, path, go, at)) return false;
    // This has to come before the press, because handlers run by the press may close, move or
    // cover the object.
    const bool top = OnTop(world, *go, at, path);
    auto& ui = world.System<UiSystem>();
    ui.PointerDown(kScriptPointerId, at);
    ui.PointerUp(kScriptPointerId, at);
    return top;
}

bool ClickUi(World& world, std::string_view path) {
    return ClickObject(world, nullptr, path);
}

bool HoldUi(World& world, std::string_view path, bool down) {
    GameObject* go = nullptr;
    Vec2 at;
    if (!CenterOf(world, path, go, at)) return false;
    const bool top = OnTop(world, *go, at, path);
    auto& ui = world.System<UiSystem>();
    if (down)
        ui.PointerDown(kScriptPointerId, at);
    else
        ui.PointerUp(kScriptPointerId, at);
    return top;
}

bool TypeUi(World& world, std::string_view path, std::string_view text, bool submit) {
    GameObject* go = FindUiObject(world, path);
    auto* field = go ? go->GetComponent<InputField>() : nullptr;
    if (!field) {
        Log::Warning("UI test hook: no input field at \"" + std::string(path) + "\"");
        return false;
    }
    auto& ui = world.System<UiSystem>();
    if (!field->isFocused()) field->ActivateInputField();
    // Text goes to UiSystem without naming a field, so typing without focus here could land in
    // another control.
    if (!field->isFocused()) return false;  // not interactable
    field->ProcessKey(UiKey::End);
    ui.TextInput(text);
    if (submit) ui.KeyDown(UiKey::Return);
    return true;
}

bool ChooseUiOption(World& world, std::string_view path, int index) {
    GameObject* go = FindUiObject(world, path);
    auto* dd = go ? go->GetComponent<Dropdown>() : nullptr;
    if (!dd) {
        Log::Warning("UI test hook: no drop-down at \"" + std::string(path) + "\"");
        return false;
    }
    if (!dd->isExpanded()) ClickUi(world, path);
    // The list is fetched after the click because opening may create it. An index out of range is
    // refused only here, when the drop-down is already open.
    GameObject* list = dd->list();
    if (!list || index < 0 || index >= static_cast<int>(dd->options.size())) return false;
    // The colon is part of the match: index 1 gives "Item 1: ", which does not match an object
    // named "Item 10: ...".
    const std::string prefix = "Item " + std::to_string(index) + ": ";
    for (RectTransform* rt : list->GetComponentsInChildren<RectTransform>())
        if (rt->gameObject().name().rfind(prefix, 0) == 0)
            return ClickObject(world, &rt->gameObject(), rt->gameObject().name());
    return false;
}

bool HandleScriptedUiAction(World& world, std::string_view kind, std::string_view path,
                            std::string_view argument) {
    if (kind == "click") return ClickUi(world, path);
    if (kind == "down") return HoldUi(world, path, true);
    if (kind == "up") return HoldUi(world, path, false);
    if (kind == "type") return TypeUi(world, path, argument, false);
    if (kind == "submit") return TypeUi(world, path, argument, true);
    if (kind == "choose") {
        // Text that is not a number leaves -1 in place, which ChooseUiOption refuses.
        int index = -1;
        std::from_chars(argument.data(), argument.data() + argument.size(), index);
        return ChooseUiOption(world, path, index);
    }
    Log::Warning("UI test hook: unknown action \"" + std::string(kind) + "\"");
    return false;
}

}  // namespace sortie::ui
