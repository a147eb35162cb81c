// UI described in data: registered types read from JSON, cloning, the factories and the
// sample screen.
#include "engine/core/type_registry.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/ui_animation.h"
#include "engine/ui/ui_sample.h"
#include "engine/ui/ui_test_hook.h"
#include "tests/engine/ui/ui_test_util.h"

namespace sortie::ui::uitest {
namespace {

using SceneUi = UiFixture;

// Checks the ways UI comes into being other than by hand: from registered types and JSON, by
// cloning, and through the sample screen builder. The registry maps a type name to a create
// function, which adds the component to an object, and a read function, which fills its fields
// from JSON. A load context passed to each read resolves references and assets and gathers errors.
// The fixture registers the types before each of its tests, and the sample test drives its screen
// through simulated clicks, choices, typing and touches.
TEST_F(SceneUi, EveryUiTypeIsRegisteredByName) {
    for (const char* name : {"RectTransform",
                             "Canvas",
                             "CanvasScaler",
                             "GraphicRaycaster",
                             "CanvasRenderer",
                             "CanvasGroup",
                             "RectMask2D",
                             "Image",
                             "RawImage",
                             "Text",
                             "Outline",
                             "LayoutElement",
                             "HorizontalLayoutGroup",
                             "VerticalLayoutGroup",
                             "GridLayoutGroup",
                             "ContentSizeFitter",
                             "AspectRatioFitter",
                             "Selectable",
                             "Button",
                             "Toggle",
                             "ToggleGroup",
                             "Dropdown",
                             "InputField",
                             "ScrollRect",
                             "EventTrigger",
                             "RaycastMask",
                             "UIAnimation"}) {
        SCOPED_TRACE(name);
        const TypeInfo* t = TypeRegistry::Global().Find(name);
        // This has to stop the test, because the next line uses the pointer.
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->create);
    }
}

TEST_F(SceneUi, ComponentsReadTheirFieldsFromJsonAndReportUnknownOnes) {
    GameObject* target = world.CreateObject("GameManager");
    std::vector<std::string> calls;
    auto* probe = target->AddComponent<Behaviour>();
    // Records each call as text, so a later comparison covers the number of calls and the argument
    // together.
    probe->RegisterMessage("_PauseDialogAction", [&](const MessageArg& a) {
        calls.push_back("pause " + std::to_string(a.intValue));
    });
    GameObject* go = Element("Pause", {0, 0}, {10, 10});
    LoadContext ctx;
    ctx.file = "test.scene.json";
    // Stands in for the scene reader: a reference is looked up by object name in this world, so
    // GameManager has to exist before the button is read.
    ctx.resolveRef = [&](const Json& j) -> Object* {
        return world.Find(j["ref"].get<std::string>());
    };
    // Goes straight to the UI loader without the asset database. A missing sprite then yields a
    // placeholder texture and no entry in the error list, which the empty-list check further down
    // relies on.
    ctx.loadAsset = [](const std::string& type, const std::string& path) {
        return LoadUiAsset(type, path);
    };
    // Every call adds another component to the same object and shares one context, so errors from
    // all reads pile up in a single list.
    auto read = [&](const char* type, const Json& j) {
        const TypeInfo* t = TypeRegistry::Global().Find(type);
        Component* c = t->create(*go);
        t->read(*c, j, ctx);
        return c;
    };
    // The element already has its RectTransform, so this reads into the existing one instead of
    // creating another through the helper.
    auto* rt = static_cast<RectTransform*>(go->GetComponent<RectTransform>());
    TypeRegistry::Global()
        .Find("RectTransform")
        ->read(
            *rt,
            Json::parse(
                R"({"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 80]})"),
            ctx);
    EXPECT_EQ(rt->anchorMax, Vec2(1, 1));
    auto* img = static_cast<Image*>(read(
        "Image",
        Json::parse(
            R"({"color": [0, 0, 0, 0.5], "imageType": 3, "fillMethod": 0, "fillAmount": 0.25, "sprite": "sprites/missing.png"})")));
    EXPECT_EQ(img->type, ImageType::Filled);
    EXPECT_FLOAT_EQ(img->fillAmount, 0.25f);
    ASSERT_TRUE(img->sprite);
    // The image still gets a usable sprite when the file is absent, and the flag tells it apart
    // from a real one.
    EXPECT_TRUE(img->sprite->texture->placeholder);
    auto* button = static_cast<Button*>(read("Button", Json::parse(R"({
        "interactable": true, "transition": 1, "colors": {"normalColor": [1, 0, 0]},
        "onClick": {"calls": [{"target": {"ref": "GameManager"}, "method": "_PauseDialogAction", "int": 1}]}})")));
    // The JSON gives three numbers, and the missing alpha is filled in as 1.
    EXPECT_EQ(button->colors.normalColor, Vec4(1, 0, 0, 1));
    // Pressing the button runs the stored call at once, with no frame in between. The single
    // "pause 1" shows that the reference, method name and integer were all read.
    button->Press();
    EXPECT_EQ(calls, std::vector<std::string>{"pause 1"});
    auto* anim = static_cast<Animation*>(read("UIAnimation", Json::parse(R"({
        "clips": [{"name": "Blinko", "wrapMode": 2,
                   "curves": [{"path": "", "property": "color.a", "curve": [[0, 1, 0, 0], [0.5, 0, 0, 0]]}]}]})")));
    ASSERT_NE(anim->GetClip("Blinko"), nullptr);
    // The clip's length comes from its last key, at 0.5 seconds.
    EXPECT_FLOAT_EQ(anim->GetClip("Blinko")->length(), 0.5f);
    // The streamed message is evaluated only if the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ctx.errors.empty()) << ctx.errors.front();
    // The misspelt key is deliberate. The list was empty before this read, so exactly one error
    // means "text" was accepted and the unknown key alone was reported.
    read("Text", Json::parse(R"({"text": "x", "fontSzie": 3})"));
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_NE(ctx.errors[0].find("fontSzie"), std::string::npos);
}

TEST_F(SceneUi, CloningCopiesLayoutAndSceneCallsButNotCodeListeners) {
    Button* b = CreateButton(&canvasObject->transform(), "Template", "Go");
    b->GetComponent<RectTransform>()->anchoredPosition = {40, 50};
    int codeCalls = 0;
    // This listener exists only in code and captures a local variable. It must stay with the
    // original button and not fire from the copy.
    b->onClick.AddListener([&] { ++codeCalls; });
    GameObject* sink = world.CreateObject("Sink");
    int sceneCalls = 0;
    sink->AddComponent<Behaviour>()->RegisterMessage("Hit",
                                                     [&](const MessageArg&) { ++sceneCalls; });
    // A stored call is plain data, a target and a method name, so it can be copied. The sink lies
    // outside the cloned tree, and the copy keeps pointing at the same object.
    b->onClick.persistentCalls.push_back({sink, "Hit"});
    GameObject* copy = world.Instantiate(b->gameObject(), &canvasObject->transform());
    auto* cb = copy->GetComponent<Button>();
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(copy->GetComponent<RectTransform>()->anchoredPosition, Vec2(40, 50));
    EXPECT_EQ(cb->targetGraphic.get(), copy->GetComponent<Image>());  // re-pointed to the copy
    EXPECT_EQ(copy->transform().Find("Text")->gameObject().GetComponent<Text>()->text, "Go");
    // Only the copy is pressed, so the counters show what it took over: the stored call, but not
    // the code listener.
    cb->Press();
    EXPECT_EQ(codeCalls, 0);
    EXPECT_EQ(sceneCalls, 1);
}

TEST(UiSampleScreen, IsUsableWithMouseAndTouchThroughTheTestHook) {
    World world;
    UiSample s = BuildUiSample(world, {1280, 720});
    // One frame runs first so that the layout is in place before the hook looks for elements on
    // the screen.
    world.Frame(0.02f);
    EXPECT_TRUE(ClickUi(world, "UI/Menu/Panel/Options"));
    EXPECT_EQ(s.status->text, "Options clicked");
    EXPECT_TRUE(ChooseUiOption(world, "UI/Menu/Panel/Region", 2));
    EXPECT_EQ(s.status->text, "Region: America");
    EXPECT_TRUE(TypeUi(world, "UI/Menu/Panel/Nickname", "Falcon", true));
    EXPECT_EQ(s.status->text, "Nickname: Falcon");
    // A finger on Play.
    Vec2 at;
    auto& ui = world.System<UiSystem>();
    // The centre is looked up from the layout, not written as fixed pixels, so the test survives
    // changes to the sample's arrangement.
    ASSERT_TRUE(ui.ElementScreenCenter(*s.play->GetComponent<RectTransform>(), at));
    ui.PointerDown(2, at);
    // Asked between press and release, while pointer 2 is still down on the button. The same id
    // has to be used in all three calls.
    EXPECT_TRUE(ui.IsPointerOverGameObject(2));
    ui.PointerUp(2, at);
    // The status changes on release, without another frame.
    EXPECT_EQ(s.status->text, "Play clicked");
    // Everything sits inside the screen, and the world-space bar is drawn above the cube.
    const auto& lists = ui.BuildDrawLists();
    ASSERT_EQ(lists.size(), 2u);
    for (const auto& d : lists)
        for (const Vertex2D& v : d.list.vertices) {
            // One pixel of slack on each side allows for vertices that land slightly past the
            // screen edge.
            EXPECT_GE(v.position.x, -1);
            EXPECT_LE(v.position.x, 1281);
            EXPECT_GE(v.position.y, -1);
            EXPECT_LE(v.position.y, 721);
        }
    const auto cube = ui.worldCamera()->WorldToScreen(s.cube->transform().position());
    // The projection may give no result, so it is checked before its coordinates are read.
    ASSERT_TRUE(cube.has_value());
    Vec2 bar;
    ASSERT_TRUE(ui.ElementScreenCenter(*s.healthFill->rectTransform(), bar));
    // Screen y grows upwards, so above means a larger y: the bar's centre must be more than 50
    // pixels over the cube's and within 2 pixels of it sideways.
    EXPECT_GT(bar.y, cube->y + 50);
    EXPECT_NEAR(bar.x, cube->x, 2);
}

}  // namespace
}  // namespace sortie::ui::uitest
