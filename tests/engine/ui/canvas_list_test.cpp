// The UI system's list of canvases follows enabling, activation and destruction, and the draw
// order keeps ties in the order the canvases' objects were made.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/ui_system.h"

namespace sortie::ui {
namespace {

// With a parent that holds a canvas the new one is nested, and it draws as part of that root for
// as long as the root is enabled.
Canvas* MakeCanvas(World& world, const std::string& name, int sortingOrder,
                   Transform* parent = nullptr) {
    GameObject* go = world.CreateObject(name, parent);
    go->AddComponent<RectTransform>();
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
}

// Joins the names of the root canvases in the order their lists are built, so a whole order
// compares as one string such as "A C B".
std::string DrawOrder(UiSystem& ui) {
    std::string out;
    for (const CanvasDrawList& d : ui.BuildDrawLists())
        out += (out.empty() ? "" : " ") + d.canvas->gameObject().name();
    return out;
}

TEST(CanvasList, FollowsEnablingActivationAndDestruction) {
    RegisterUITypes();
    World world;
    // Made before the world has a UI system: the system finds them when it is made.
    Canvas* a = MakeCanvas(world, "A", 0);
    Canvas* b = MakeCanvas(world, "B", 5);
    Canvas* nested = MakeCanvas(world, "Nested", 9, &a->transform());
    Canvas* off = MakeCanvas(world, "Off", 0);
    off->SetEnabled(false);
    UiSystem& ui = world.System<UiSystem>();
    // The list holds enabled canvases, nested ones included: A, B and Nested, but not Off.
    EXPECT_EQ(ui.canvases().size(), 3u);
    EXPECT_EQ(DrawOrder(ui), "A B") << "a nested canvas draws with its root";

    // The steps build on each other, each starting from the state the last one left. A, Off and C
    // share order 0 and keep the order their objects were made in, so Off returns between A and C
    // although it was enabled last. B follows with 5, and Nested comes after it with 9 while it
    // counts as a root.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* order;
    } steps[] = {
        {"a canvas made later", [&] { MakeCanvas(world, "C", 0); }, "A C B"},
        {"the root disabled: the nested one is a root now", [&] { a->SetEnabled(false); },
         "C B Nested"},
        {"enabled again, back in its objects' order", [&] { a->SetEnabled(true); }, "A C B"},
        {"a disabled canvas enabled", [&] { off->SetEnabled(true); }, "A Off C B"},
        {"an inactive object", [&] { b->gameObject().SetActive(false); }, "A Off C"},
        {"active again", [&] { b->gameObject().SetActive(true); }, "A Off C B"},
        {"destroyed, gone after the frame",
         [&] {
             // Destroy takes effect at the end of a frame, so one has to run before the order is
             // read. DestroyImmediate below needs none.
             world.Destroy(&off->gameObject());
             world.Frame(0.02f);
         },
         "A C B"},
        {"destroyed with its nested canvas",
         [&] {
             world.DestroyImmediate(&a->gameObject());
             // Both objects are gone, as Nested was a child of A, so neither pointer may be used
             // again.
             a = nullptr;
             nested = nullptr;
         },
         "C B"},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(DrawOrder(ui), s.order) << s.what;
    }
    // Only C and B are left, which shows that destroyed canvases leave the list itself and not
    // just the drawing.
    EXPECT_EQ(ui.canvases().size(), 2u);
}

}  // namespace
}  // namespace sortie::ui
