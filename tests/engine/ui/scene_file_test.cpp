// A UI tree described in a scene file, read by the scene reader, works like one built in code.
#include "engine/scene/asset_database.h"
#include "engine/scene/scene_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_hook.h"
#include "tests/engine/ui/ui_test_util.h"

namespace sortie::ui::uitest {
namespace {

// Loads a menu from JSON text and checks that its button works without any UI being built in code.
// The reader creates the objects, a frame lays them out, and a simulated click travels through the
// button's stored onClick call to a message handler on GameManager. UI types and asset loaders are
// registered before reading, because the reader needs them to create components and load the
// sprite. The handler can only be added afterwards, since GameManager itself comes from the scene.
constexpr const char* kMenu = R"({"objects": [
  {"name": "GameManager"},
  {"name": "Menu", "layer": 5, "components": [
     {"type": "RectTransform"},
     {"type": "Canvas", "sortingOrder": 2},
     {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1920, 1080]},
     {"type": "GraphicRaycaster"}],
   "children": [
     {"name": "Pause", "layer": 5, "components": [
        {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
         "anchoredPosition": [-40, -40], "sizeDelta": [240, 80]},
        {"type": "Image", "color": [0.1, 0.1, 0.12, 0.9], "sprite": "sprites/no-such-button.png",
         "imageType": 1},
        {"type": "Button", "transition": 1,
         "onClick": {"calls": [{"target": {"ref": "GameManager"}, "method": "_PauseDialogAction",
                                "int": 1}]}}],
      "children": [
        {"name": "Label", "layer": 5, "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "Text", "text": "Pause", "fontSize": 32, "alignment": 4, "raycastTarget": false}]}]}]}
]})";

TEST(SceneFileUi, ACanvasWithAButtonLoadsAndClicksThroughItsSceneCall) {
    RegisterUITypes();
    // The asset database is global and may already hold these loaders from another test in the
    // same program, so only absent ones are added. The lambda copies the type pointer because it
    // outlives the loop.
    for (const char* type : {Sprite::kAssetType, Texture::kAssetType, Font::kAssetType})
        if (!AssetDatabase::Global().HasLoader(type))
            AssetDatabase::Global().RegisterLoader(
                type, [type](const std::string&, const std::string& path) {
                    return LoadUiAsset(type, path);
                });
    World world;
    world.System<UiSystem>().SetScreenSize({1280, 720});
    const SceneLoadResult r = SceneReader::ReadText(world, kMenu, "menu.scene.json");
    // A scene can parse and still report errors: a missing asset is listed but does not stop the
    // objects from being created.
    ASSERT_TRUE(r.parsed);
    // The one error allowed is the missing sprite file (the asset database reports it).
    for (const std::string& e : r.errors)
        EXPECT_NE(e.find("no-such-button"), std::string::npos) << e;
    GameObject* manager = world.Find("GameManager");
    ASSERT_NE(manager, nullptr);
    auto* probe = manager->AddComponent<Behaviour>();
    int pauses = 0;
    // The handler is added after the scene was read and still receives the call, so the method
    // name is matched when the button fires.
    probe->RegisterMessage("_PauseDialogAction",
                           [&](const MessageArg& a) { pauses += a.intValue; });
    world.Frame(0.02f);
    GameObject* pause = world.Find("Menu/Pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->transform().Find("Label")->gameObject().GetComponent<Text>()->text, "Pause");
    EXPECT_TRUE(ClickUi(world, "Menu/Pause"));
    // Adding up the argument instead of counting calls checks two things at once: the "int" value
    // arrived, and the click fired once.
    EXPECT_EQ(pauses, 1);
    // 240 x 80 reference units in the top-right corner, 40 units in: at 1280 x 720 that is
    // two thirds of the size, 26.7 pixels from the corner.
    const auto c = pause->GetComponent<RectTransform>()->GetWorldCorners();
    // The right edge is at 1280 - 26.67 = 1253.33. Both screen axes are two thirds of the
    // reference, so the scaler's match setting makes no difference.
    EXPECT_NEAR(c[2].x, 1280 - 40 * 2.0f / 3, 1e-2f);
    EXPECT_NEAR(c[2].y, 720 - 40 * 2.0f / 3, 1e-2f);
    EXPECT_NEAR(c[2].x - c[0].x, 160, 1e-2f);
}

}  // namespace
}  // namespace sortie::ui::uitest
