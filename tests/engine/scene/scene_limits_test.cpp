// Hostile or careless content: prefabs that contain themselves and nesting without end must
// give a clear error, never exhaust the stack.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_reader.h"
#include "scene_fixture.h"

namespace sortie {
namespace {
using test::TempContent;

// Feeds the scene reader content that refers to itself or nests and grows past its limits, and
// checks the error and what is still loaded. Two helpers build the JSON text, TempContent holds
// the files that prefabs are looked up in, and the captured log or the result's errors show what
// was reported. The asset database is global, so the cycle tests clear it before loading;
// otherwise a prefab cached by an earlier case could stand in for the new file.
std::string PrefabWithChild(const std::string& name, const std::string& childPrefab) {
    return R"({"objects": [{"name": ")" + name + R"(", "children": [{"prefab": ")" + childPrefab +
           R"("}]}]})";
}

TEST(SceneReader, PrefabCyclesReportTheirChainAndLoadNothingOfIt) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // path, text
        // Written with tidied paths: "prefabs/./a.json" must be reported as "prefabs/a.json", so
        // both spellings count as one file.
        std::string chain;
    } cases[] = {
        {"a prefab that contains itself",
         {{"prefabs/self.json", PrefabWithChild("Self", "prefabs/self.json")}},
         "prefabs/self.json -> prefabs/self.json"},
        {"two prefabs that contain each other, one spelled differently",
         {{"prefabs/a.json", PrefabWithChild("A", "prefabs/b.json")},
          {"prefabs/b.json", PrefabWithChild("B", "prefabs/./a.json")}},
         "prefabs/a.json -> prefabs/b.json -> prefabs/a.json"},
    };
    RegisterPrefabLoader();
    for (const Case& c : cases) {
        TempContent content;
        AssetDatabase::Global().Clear();
        for (const auto& [path, text] : c.files) content.Write(path, text);
        World world;
        LogCapture log;
        auto r = SceneReader::ReadText(
            world, R"({"objects": [{"name": "Floor"}, {"prefab": ")" + c.files[0].first + R"("}]})",
            "scenes/level.json");
        EXPECT_TRUE(log.Contains("prefab cycle: " + c.chain)) << c.what;
        ASSERT_EQ(r.roots.size(), 1u) << c.what;  // the floor, and nothing of the cycle
        EXPECT_EQ(world.objectCount(), 1u) << c.what;
        // Loaded directly, each member of the cycle must fail as well, not only the one the scene
        // named.
        for (const auto& file : c.files)
            EXPECT_EQ(AssetDatabase::Global().Load<Prefab>(file.first), nullptr) << c.what;
    }
}

TEST(SceneReader, ASceneNamedAsItsOwnPrefabLoadsTheRestOfItself) {
    TempContent content;
    RegisterPrefabLoader();
    AssetDatabase::Global().Clear();
    content.Write("scenes/loop.json",
                  R"({"objects": [{"name": "Floor"}, {"prefab": "scenes/loop.json"}]})");
    World world;
    LogCapture log;
    // Here the scene file itself is the first link, under the name passed as the last argument.
    auto r = SceneReader::ReadFile(world, (content.root / "scenes/loop.json").string(),
                                   "scenes/loop.json");
    EXPECT_TRUE(log.Contains("prefab cycle: scenes/loop.json -> scenes/loop.json"));
    EXPECT_TRUE(r.inPrefabCycle);
    // The flag does not make the result empty: the object beside the looping entry is kept.
    ASSERT_EQ(r.roots.size(), 1u);
    EXPECT_EQ(r.roots[0]->name(), "Floor");
}

// {"objects": [{"name": "L", "children": [{"name": "L", "children": [ ... ]}]}]}
std::string NestedObjects(int levels) {
    std::string text = R"({"objects": [)";
    // Each level opens an object and an array, so it costs two levels of JSON nesting. The
    // innermost array stays empty.
    for (int i = 0; i < levels; ++i) text += R"({"name": "L", "children": [)";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
}

TEST(SceneReader, DeepNestingIsBoundedWithAClearError) {
    TempContent content;
    {
        // Deeper than the object limit but shallow enough to parse: the first levels load.
        World world;
        LogCapture log;
        // 256 + 40 = 296 objects make about 594 levels of JSON, under the parser's limit of 1024,
        // so it is the object limit that stops them.
        auto r =
            SceneReader::ReadText(world, NestedObjects(kMaxObjectDepth + 40), "scenes/deep.json");
        ASSERT_TRUE(r.parsed);
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_NE(r.errors[0].find("(children): objects nested deeper than 256 levels"),
                  std::string::npos)
            << r.errors[0];
        // Exactly the first 256 objects remain, and the 40 beyond them gave one error between
        // them, not one each.
        EXPECT_EQ(world.objectCount(), size_t(kMaxObjectDepth));
    }
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"objects 100,000 deep", NestedObjects(100000)},
        {"a field of arrays 100,000 deep",
         R"({"objects": [{"name": "A", "components": [{"type": "Door", "label": )" +
             std::string(100000, '[') + std::string(100000, ']') + "}]}]}"},
    };
    for (const Case& c : cases) {
        World world;
        LogCapture log;
        auto r = SceneReader::ReadText(world, c.text, "scenes/deep.json");
        // Unlike above, the text is refused while parsing, so not even the outermost object is
        // made.
        EXPECT_FALSE(r.parsed) << c.what;
        ASSERT_EQ(r.errors.size(), 1u) << c.what;
        EXPECT_NE(r.errors[0].find("nested deeper than 1024 levels"), std::string::npos)
            << c.what << ": " << r.errors[0];
        EXPECT_EQ(world.objectCount(), 0u) << c.what;
    }
}

TEST(SceneReader, ComponentsOnOneObjectAreBounded) {
    TempContent content;
    std::string text = R"({"objects": [{"name": "Heap", "components": [)";
    // Asks for 1024 + 50 = 1074 components. The first 1024 are kept, and the other 50 give a
    // single error.
    for (int i = 0; i < kMaxComponentsPerObject + 50; ++i)
        text += std::string(i ? "," : "") + R"({"type": "Door"})";
    text += "]}]}";
    World world;
    LogCapture log;
    auto r = SceneReader::ReadText(world, text, "scenes/heap.json");
    ASSERT_EQ(r.roots.size(), 1u);
    EXPECT_EQ(r.roots[0]->components().size(), size_t(kMaxComponentsPerObject));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("Heap (components): more than 1024 components on one object"),
              std::string::npos)
        << r.errors[0];
}

}  // namespace
}  // namespace sortie
