// Animator controller files: the example file, and faults named with the file and item.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/anim/synthetic_rig.h"

namespace sortie {
namespace {

using nlohmann::json;

// Loads controllers from the example file and from inline JSON, and checks the resulting graph,
// the way it drives an Animator, and the errors for broken input. Clip names are resolved from
// small in-memory tables, such as the one built here, so no model files are needed. The fault test
// starts from one valid JSON and changes a single place per case.
std::map<std::string, std::shared_ptr<AnimationClip>> LocomotionClips() {
    std::map<std::string, std::shared_ptr<AnimationClip>> clips;
    for (const char* name : {"Idle", "Walk_Forward", "Walk_Right", "Walk_Left", "Walk_Backward"})
        clips[name] = synthetic::PoseClip(name, 1, true, {{"Spine", QuatIdentity()}});
    clips["Jump"] = synthetic::PoseClip("Jump", 0.5f, false, {{"Hips", QuatIdentity()}});
    return clips;
}

// A relative path, so the tests have to run with the source root as working directory.
const char* kExample = "tests/engine/anim/data/locomotion.controller.json";

TEST(AnimatorControllerFile, ExampleLoadsWithItsLayersStatesAndSlots) {
    std::string error;
    auto c = LoadAnimatorController(kExample, &error, synthetic::TableResolver(LocomotionClips()));
    ASSERT_TRUE(c) << error;
    const auto& g = *c->graph;
    ASSERT_EQ(g.layers.size(), 2u);
    EXPECT_EQ(g.layers[0].states[g.layers[0].defaultState].fullPath, "Base Layer.Locomotion");
    // FindState takes the full path with the layer's name and returns the index within that layer.
    EXPECT_EQ(g.layers[0].FindState("Base Layer.Jump"), 1);
    EXPECT_EQ(g.layers[0].states[0].blendTree.children.size(), 5u);
    EXPECT_EQ(g.layers[1].mask, std::vector<std::string>{"Spine"});
    // A slot can exist without a clip; it is null here and does not count among the six clips
    // below.
    EXPECT_EQ(c->SlotClip("_WeaponIdle"), nullptr);
    EXPECT_EQ(c->animationClips().size(), 6u);
    EXPECT_EQ(g.layers[0].anyStateTransitions.size(), 1u);
    // The parameter is looked up by the exact spelling in the file.
    EXPECT_EQ(g.parameters[g.FindParameter("Speed Devider")].defaultFloat, 1);
}

TEST(AnimatorControllerFile, DrivesAnAnimatorThroughItsStates) {
    auto c = LoadAnimatorController(kExample, nullptr, synthetic::TableResolver(LocomotionClips()));
    ASSERT_TRUE(c);
    World world;
    GameObject* go = world.CreateObject("Character");
    synthetic::BuildHumanoid(world, go->transform());
    auto* a = go->AddComponent<Animator>();
    a->controller = c;
    // Puts the blend tree on its forward point, so a single clip is reported and the others have
    // no weight.
    a->SetFloat("Vertical", 1);
    world.Frame(0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsTag("Move"));
    auto clips = a->GetCurrentAnimatorClipInfo(0);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].clip->name, "Walk_Forward");
    a->SetTrigger("Jump");
    // The trigger starts a transition in this frame, so Jump is still the next state and not yet
    // the current one.
    world.Frame(0.1f);
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Jump"));
    a->SetBool("Grounded", false);  // any-state jump: not to itself
    // 0.3 s finish the blend. "Grounded" stays false all the while, so an any-state transition
    // that could re-enter Jump would show up as a running transition.
    for (int i = 0; i < 3; ++i) world.Frame(0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Jump"));
    EXPECT_FALSE(a->IsInTransition(0));
    // This parameter drives the second layer, which changes state independently of the base layer.
    a->SetInteger("WeaponType", 2);
    world.Frame(0.1f);
    EXPECT_TRUE(a->IsInTransition(1));
}

TEST(AnimatorControllerFile, FaultsNameTheFileAndTheItem) {
    // This JSON is valid apart from the change a case makes, so the error found must come from
    // that change.
    const json base = json::parse(R"({
      "clips": {"Idle": "Idle"},
      "parameters": [{"name": "Speed", "type": "float"}, {"name": "On", "type": "bool"}],
      "layers": [{"name": "Base Layer", "states": [
        {"name": "Idle", "clip": "Idle",
         "transitions": [{"to": "Idle", "conditions": [{"parameter": "On", "mode": "If"}]}]}]}]
    })");
    struct Case {
        const char* pointer;  // JSON pointer to replace
        json value;
        const char* item;
    };
    const Case cases[] = {
        {"/layers/0/states/0/transitions/0/to", "Run", "\"Run\""},
        {"/layers/0/states/0/clip", "Walk", "missing clip \"Walk\""},
        {"/layers/0/states/0/transitions/0/conditions/0/parameter", "Fast",
         "missing parameter \"Fast\""},
        {"/layers/0/states/0/transitions/0/conditions/0/mode", "Greater", "does not fit"},
        {"/layers/0/defaultState", "Run", "default state \"Run\""},
        {"/layers/0/states/0/blendTree", json::parse(R"({"parameter": "Speed", "children": []})"),
         "no motions"},
        {"/clips/Idle", "Missing", "clip slot \"Idle\""},
        {"/layers/0/states/0/speed", "fast", "\"speed\""},
        {"/layers/0/states/0/colour", 1, "unknown key \"colour\""},
        {"/layers", json::array(), "no layers"},
        {"/parameters/1/type", "string", "unknown type"},
        {"/layers/0/states/0/transitions/0/conditions", json::array(), "neither conditions"},
    };
    for (const Case& c : cases) {
        json j = base;
        // Indexing with a JSON pointer replaces an existing value or creates a missing key. That
        // is how "colour", "speed" and "defaultState" get into the state and the layer.
        j[json::json_pointer(c.pointer)] = c.value;
        // The state would otherwise have both a clip and a blend tree; with the clip gone, the
        // empty child list is the fault that gets reported.
        if (std::string(c.pointer) == "/layers/0/states/0/blendTree")
            j["layers"][0]["states"][0].erase("clip");
        // Created anew for each case, so the count below covers one parse: a fault must be logged
        // once, not repeated by outer levels.
        LogCapture log;
        std::string error;
        auto controller = ParseAnimatorController(
            j, "bad.controller.json",
            synthetic::TableResolver(
                {{"Idle", synthetic::PoseClip("Idle", 1, true, {{"Hips", QuatIdentity()}})}}),
            &error);
        EXPECT_FALSE(controller) << c.pointer;
        EXPECT_NE(error.find("bad.controller.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.item), std::string::npos) << c.pointer << ": " << error;
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    std::string error;
    EXPECT_FALSE(LoadAnimatorController("no/such.controller.json", &error));
    EXPECT_NE(error.find("no/such.controller.json"), std::string::npos);
}

TEST(AnimatorControllerFile, ClipTracksNamingMissingBonesWarnOnce) {
    World world;
    GameObject* go = world.CreateObject("Character");
    synthetic::BuildHumanoid(world, go->transform());
    // The rig has no "Tail" but does have a "Spine", so just one of the two tracks lacks a bone.
    auto clip =
        synthetic::PoseClip("Odd", 1, true, {{"Tail", QuatIdentity()}, {"Spine", QuatIdentity()}});
    auto c = ParseAnimatorController(json::parse(R"({"clips": {"Odd": "Odd"},
        "layers": [{"name": "Base Layer", "states": [{"name": "Odd", "clip": "Odd"}]}]})"),
                                     "odd.json", synthetic::TableResolver({{"Odd", clip}}));
    ASSERT_TRUE(c);
    auto* a = go->AddComponent<Animator>();
    a->controller = c;
    LogCapture log;
    // The clip is sampled in five frames, but the missing bone is reported once.
    for (int i = 0; i < 5; ++i) world.Frame(0.1f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Tail\""), 1);
}

}  // namespace
}  // namespace sortie
