/*
 * Feeds JSON text to the scene reader, the prefab loader and the project settings parser, and
 * checks the objects built or the messages reported. ReadText builds into the given World and
 * returns the root objects, the errors and a flag telling whether the text was usable as a scene
 * at all. Prefab files reach it through the AssetDatabase, which holds a template that is copied
 * into the scene. That database and the layer names are shared by the whole process, so tests that
 * depend on them reset them.
 */
#include "engine/scene/scene_reader.h"

#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/prefab.h"
#include "engine/scene/project_settings.h"
#include "scene_fixture.h"

namespace sortie {
namespace {
using test::Door;
using test::TempContent;

TEST(SceneReader, BuildsObjectsWithFieldsAndForwardReferences) {
    TempContent content;
    // Goes back to the default layer names, where "Water" is layer 4 as checked below, whatever an
    // earlier test applied.
    Layers::Reset();
    World world;
    // House refers to Shed, which comes later in the array, so a reference can be resolved only
    // once its target has been built. A ref with a "component" gives that component, and one
    // without gives the object. The value 3.0 is accepted for the whole-number field hinges, and
    // swing is given by number: 4 is Sliding and -1 is None.
    auto r = SceneReader::ReadText(world, R"({"objects": [
        {"name": "House", "layer": "Water", "tag": "Player", "components": [
            {"type": "Door", "openAngle": 45, "label": "front", "hinges": 3.0, "swing": 4,
             "hinge": {"ref": "House/Hinge"},
             "partner": {"ref": "Shed", "component": "Door"}}],
         "children": [{"name": "Hinge", "position": [1, 2, 3], "rotation": [0, 90, 0]}]},
        {"name": "Shed", "active": false, "components": [{"type": "Door", "swing": -1}]}
    ]})",
                                   "scenes/test.json");
    ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
    ASSERT_EQ(r.roots.size(), 2u);
    GameObject* house = r.roots[0];
    auto* door = house->GetComponent<Door>();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->openAngle, 45);
    EXPECT_EQ(door->label, "front");
    EXPECT_EQ(door->hinges, 3);
    EXPECT_EQ(door->swing, test::Swing::Sliding);
    EXPECT_EQ(house->layer(), 4);
    EXPECT_EQ(house->tag(), "Player");
    ASSERT_TRUE(door->hinge);
    EXPECT_EQ(door->hinge->name(), "Hinge");
    EXPECT_NEAR(door->hinge->transform().localEulerAngles().y, 90, 1e-3);
    // The reference reaches the Door on Shed although that object is inactive and its Door has not
    // woken.
    EXPECT_EQ(door->partner.get(), r.roots[1]->GetComponent<Door>());
    EXPECT_EQ(door->partner->swing, test::Swing::None);
    EXPECT_FALSE(r.roots[1]->activeSelf());
    // Fields are read before Awake; the inactive object's Door has not woken.
    EXPECT_EQ(Door::log, std::vector<std::string>{"awake House"});
}

// Messages have the form "file: Object/Path (field): problem". Several rows sit just past a
// numeric limit. 4294967308 is 2^32 + 12, which would pass as layer 12 if it were cut to 32 bits
// before the range check, and 70000 would wrap to 4464 in 16 bits. 1e39 fits a double but not a
// float, so it is a field error, while 1e309 overflows even a double and stops the parse. Columns
// count from 1: the N of NaN is the 41st character, and the stray byte is the 12th of its line.
TEST(SceneReader, BadFilesReportTheFileAndObjectPathAndDoNotCrash) {
    TempContent content;
    struct Case {
        const char* text;
        const char* expected;  // a piece of the first error
        // False when the text is not JSON or lacks the "objects" array. A fault inside an entry
        // leaves it true, since the rest of the file can still be read.
        bool parsed;
    } cases[] = {
        {"{not json", "scenes/bad.json: not a JSON file", false},
        {R"({"things": []})", "\"objects\" array", false},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "scenes/bad.json: A (components): unknown component type \"Nope\"", true},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [
            {"type": "Door", "speed": 3}]}]}]})",
         "scenes/bad.json: A/B: unknown field \"speed\"", true},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "openAngle": "wide"}]}]})",
         "A (openAngle)", true},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "hinge": {"ref": "Gone"}}]}]})",
         "A (hinge): reference to a missing object", true},
        {R"({"objects": [{"name": "A", "layer": "NoSuchLayer"}]})", "unknown layer", true},
        {R"({"objects": [{"name": "A", "layer": 40}]})", "out of range", true},
        {R"({"objects": [{"name": "A", "prefab": "prefabs/missing.json"}]})",
         "A (prefab): missing Prefab asset", true},
        {R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})", "unknown object key \"positon\"",
         true},
        {R"({"objects": [{"name": "A", "position": [0, "x", 0]}]})", "A (position)", true},
        {R"({"objects": [42]})", "must be a JSON object", true},
        {R"({"objects": [{"name": "A", "children": [{"extend": "Nowhere"}]}]})",
         "no object \"Nowhere\" below the parent to extend", true},
        // Values that do not fit their field, and keys that were once taken and ignored.
        {R"({"objects": [{"name": "A", "layer": 4294967308}]})", "A (layer): layer number out",
         true},
        {R"({"objects": [{"name": "A", "layer": 3.5}]})", "A (layer): layer number out", true},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "hinges": 70000}]}]})",
         "A (hinges): expected a whole number in -32768..32767, got 70000", true},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "hinges": 1.5}]}]})",
         "A (hinges): expected a whole number", true},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "swing": 2}]}]})",
         "A (swing): expected a value of the enumeration, got 2", true},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "swing": -2}]}]})",
         "A (swing): expected a value of the enumeration", true},
        {R"({"objects": [{"name": "A", "components": [{"type": "Door", "openAngle": 1e39}]}]})",
         "A (openAngle): number out of range: 1e+39", true},
        {R"({"objects": [{"name": "A", "position": [0, -1e300, 0]}]})",
         "A (position): number out of range", true},
        {R"({"objects": [{"name": "A", "static": true}]})", "A: unknown object key \"static\"",
         true},
        // Files that are not JSON say where they stop being JSON.
        {"", "not a JSON file (the file is empty)", false},
        {" \n", "not a JSON file (the file is empty)", false},
        {R"({"objects": [{"name": "A", "position": [NaN, 0, 0]}]})", "line 1, column 41", false},
        {R"({"objects": [{"name": "A", "position": [1e309, 0, 0]}]})", "number overflow", false},
        {"{\"objects\": [\n{\"name\": \"A\xff\"}]}", "line 2, column 12", false},
    };
    // The missing prefab row needs a loader in place, so that what is missing is the asset and not
    // the means to load it.
    RegisterPrefabLoader();
    for (const Case& c : cases) {
        // A fresh world for each row keeps objects left by one bad file from satisfying a
        // reference in the next.
        World world;
        LogCapture quiet;
        auto r = SceneReader::ReadText(world, c.text, "scenes/bad.json");
        EXPECT_EQ(r.parsed, c.parsed) << c.text;
        // Has to stop the test here, because front() on an empty vector is undefined.
        ASSERT_FALSE(r.errors.empty()) << c.text;
        EXPECT_NE(r.errors.front().find(c.expected), std::string::npos)
            << c.text << "\n  got: " << r.errors.front();
    }
}

TEST(SceneReader, PrefabInstancesCopyTheTemplateAndRepointItsReferences) {
    TempContent content;
    RegisterPrefabLoader();
    // Drops cached assets, so the gate is read from this test's folder and not taken from an
    // earlier load of the same path.
    AssetDatabase::Global().Clear();
    // The hinge points at the prefab's own child. Copying it plainly would leave an instance
    // pointing into the template.
    content.Write("prefabs/gate.json", R"({"objects": [{"name": "Gate", "components": [
        {"type": "Door", "openAngle": 30, "hinge": {"ref": "Gate/Post"}}],
        "children": [{"name": "Post", "position": [0, 1, 0]}]}]})");
    World world;
    // The first instance keeps the template's name and overrides its position. The second
    // overrides the name, and its plain component entry adds a Door next to the one it inherits.
    auto r = SceneReader::ReadText(world, R"({"objects": [
        {"prefab": "prefabs/gate.json", "position": [5, 0, 0]},
        {"name": "West Gate", "prefab": "prefabs/gate.json", "components": [{"type": "Door"}]}
    ]})",
                                   "scenes/gates.json");
    // The streamed text is evaluated only when the assertion fails, so front() is not reached
    // after a good read.
    ASSERT_TRUE(r.ok()) << r.errors.front();
    ASSERT_EQ(r.roots.size(), 2u);
    EXPECT_EQ(r.roots[0]->name(), "Gate");
    EXPECT_EQ(r.roots[1]->name(), "West Gate");
    auto* door = r.roots[0]->GetComponent<Door>();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->openAngle, 30);
    ASSERT_TRUE(door->hinge);
    // Compares addresses, since the template's Post has the same name and only identity tells the
    // two apart.
    EXPECT_EQ(&door->hinge->transform(), r.roots[0]->transform().GetChild(0));
    // Post sits at x 0 under a gate moved to x 5, so a world position of 5 also shows that it
    // hangs below the instance.
    EXPECT_NEAR(door->hinge->transform().position().x, 5, 1e-5);
    EXPECT_EQ(r.roots[1]->GetComponents<Door>().size(), 2u);
    // An "extend" entry adds to the instance's own child instead of making a new one, and the
    // file's references reach it by its path.
    auto ext = SceneReader::ReadText(world, R"({"objects": [
        {"name": "East Gate", "prefab": "prefabs/gate.json", "children": [
            {"extend": "Post", "position": [0, 2, 0],
             "components": [{"type": "Door", "hinge": {"ref": "East Gate"}}]}]}]})",
                                     "scenes/east.json");
    ASSERT_TRUE(ext.ok()) << ext.errors.front();
    Transform& gate = ext.roots[0]->transform();
    // One child means that the entry merged into Post. A second child would mean that it was added
    // as a new object.
    ASSERT_EQ(gate.childCount(), 1);
    auto* postDoor = gate.GetChild(0)->gameObject().GetComponent<Door>();
    ASSERT_NE(postDoor, nullptr);
    EXPECT_EQ(gate.GetChild(0)->gameObject().name(), "Post");
    EXPECT_EQ(postDoor->hinge.get(), ext.roots[0]);
    // The entry's position replaces the template's y of 1. Adding the two would give 3.
    EXPECT_NEAR(gate.GetChild(0)->localPosition().y, 2, 1e-5);
    // A "modify" entry sets the instance's own component and leaves its other fields; one
    // with nothing to modify is an error naming the type.
    auto mod = SceneReader::ReadText(world, R"({"objects": [
        {"name": "North Gate", "prefab": "prefabs/gate.json",
         "components": [{"type": "Door", "modify": true, "label": "north"}]}]})",
                                     "scenes/north.json");
    ASSERT_TRUE(mod.ok()) << mod.errors.front();
    ASSERT_EQ(mod.roots[0]->GetComponents<Door>().size(), 1u);
    EXPECT_EQ(mod.roots[0]->GetComponent<Door>()->label, "north");
    // 30 comes from the template, so the entry changed just the field it names.
    EXPECT_EQ(mod.roots[0]->GetComponent<Door>()->openAngle, 30);
    {
        LogCapture quiet;
        auto none = SceneReader::ReadText(world, R"({"objects": [
            {"name": "Field", "components": [{"type": "Door", "modify": true}]}]})",
                                          "scenes/field.json");
        // The failed entry costs only its component: Field itself is still built and returned as a
        // root.
        ASSERT_EQ(none.errors.size(), 1u);
        EXPECT_NE(none.errors[0].find("no Door on the object to modify"), std::string::npos);
        EXPECT_TRUE(none.roots[0]->GetComponents<Door>().empty());
    }
    // The template itself never ran.
    auto prefab = AssetDatabase::Global().Load<Prefab>("prefabs/gate.json");
    // Only the first instance kept the name Gate, the others being renamed, so one entry is that
    // instance waking. A second would mean that the template woke too.
    EXPECT_EQ(std::count(Door::log.begin(), Door::log.end(), "awake Gate"), 1);
    // The template lives in a world of its own, so stepping or searching this world does not touch
    // it.
    EXPECT_NE(&prefab->root->world(), &world);
}

TEST(AssetPaths, ContentFilesCannotReachOutsideTheContentFolders) {
    TempContent content;
    // Covers an absolute path, a climb at the start, a climb hidden in the middle and the empty
    // path.
    for (const char* bad : {"/etc/passwd", "../secret.json", "models/../../x", ""})
        EXPECT_FALSE(ContentPaths::IsSafeRelative(bad)) << bad;
    EXPECT_TRUE(ContentPaths::IsSafeRelative("models/humanoid.gltf"));
    LogCapture quiet;
    // This loader returns an object whatever the path, so the null below shows that the path was
    // refused before the loader was asked.
    AssetDatabase::Global().RegisterLoader(
        "Text", [](const std::string&, const std::string&) { return std::make_shared<int>(1); });
    EXPECT_EQ(AssetDatabase::Global().Load("Text", "../../etc/passwd"), nullptr);
    EXPECT_TRUE(quiet.Contains("Refusing asset path"));
}

TEST(ProjectSettings, ReadsLayersTagsScenesAndReportsBadEntries) {
    // Layer numbers are JSON keys and therefore strings, which the parser has to turn into
    // indices.
    auto r = ParseProjectSettings(R"({"layers": {"8": "LayerCamera", "11": "Character"},
        "tags": ["Player"], "scenes": ["scenes/menu.json", "scenes/demo.json"],
        "qualityLevels": [{"name": "Low"}, {"name": "High"}], "defaultQuality": 1,
        "inputAxes": [{"name": "Horizontal"}]})",
                                  "project.json");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.settings.layers[11], "Character");
    // A scene is found by its bare file name as well as by its full path.
    EXPECT_EQ(r.settings.SceneIndex("demo"), 1);
    EXPECT_EQ(r.settings.SceneIndex("scenes/menu.json"), 0);
    EXPECT_EQ(r.settings.defaultQuality, 1);
    // Sections such as inputAxes stay available as JSON.
    EXPECT_TRUE(r.settings.Section("inputAxes").is_array());
    // Parsing only fills the settings. Apply is what makes the layer names current, and Reset
    // below undoes that for the tests that follow.
    r.settings.Apply();
    EXPECT_EQ(Layers::NameToLayer("Character"), 11);
    Layers::Reset();

    auto bad = ParseProjectSettings(R"({"layers": {"x": "A", "40": "B"}, "tags": [3],
        "defaultQuality": 5})",
                                    "project.json");
    // One error for each bad entry: a layer key that is no number, a layer number past the range,
    // a tag that is not a string, and a default quality with no such level. Parsing goes on after
    // each, so one run reports them together.
    EXPECT_EQ(bad.errors.size(), 4u);
    // Valid JSON, but the top level has to be an object.
    EXPECT_FALSE(ParseProjectSettings("[]", "project.json").ok());
}

}  // namespace
}  // namespace sortie
