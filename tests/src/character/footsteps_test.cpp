/*
 * Checks how a footstep sound is chosen and played. The first group of tests calls ChooseStepSound
 * directly on a surface built by hand, covering the choice of set, the random pick and the cases
 * that yield null. The second group puts a Controller above such a floor and calls PlayStepSound,
 * which finds the surface below, picks a sound by the character's tag and sets clip and volume on
 * the feet source. Both rest on one fixture that names the layers and makes its own world. Floors
 * must be synchronised with the physics before a step can find them.
 */
#include "src/character/footsteps.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "engine/audio/audio_source.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "src/character/controller.h"
#include "src/character/surface.h"

namespace sortie {
namespace {

// Clips are compared as shared pointers, that is by identity, so two clips with equal samples
// still count as different and the content here does not matter.
std::shared_ptr<AudioClip> Sound(const std::string& name) {
    return AudioClip::Create(name, 1, 8000, std::vector<int16_t>(80, 1000));
}

// Character sets: set 0 holds `set0`; further sets as given.
std::shared_ptr<SurfaceParameters> Parameters(
    std::vector<std::vector<std::shared_ptr<AudioClip>>> characterSets,
    std::vector<std::vector<std::shared_ptr<AudioClip>>> enemySets = {}) {
    // Each inner list becomes one set, and its position is the index ChooseStepSound takes. The
    // lists arrive by value, so moving them out does not touch the caller's.
    auto p = std::make_shared<SurfaceParameters>();
    for (auto& s : characterSets) p->CharacterFootstepsSounds.push_back({std::move(s)});
    for (auto& s : enemySets) p->EnemyFootstepsSounds.push_back({std::move(s)});
    return p;
}

// Shared ground for both groups of tests: named layers, a current world and a random source with a
// fixed seed, which makes the sequence of picks repeat from run to run.
class FootstepsTest : public ::testing::Test {
protected:
    // The project's layers: the character's own tree (noise sphere included) is on
    // "Character", which the footstep ray ignores.
    void SetUp() override {
        // The layer names are static and outlive the world, so they are cleared here and again in
        // TearDown; otherwise one test's names would leak into the next.
        Layers::Reset();
        Layers::Set(10, "Grass");
        Layers::Set(11, "Character");
        Layers::Set(12, "Head");
        world.MakeCurrent();
    }
    void TearDown() override { Layers::Reset(); }

    // A started surface on a 20 x 1 x 20 slab whose top is at y = 0.
    Surface* Floor(std::shared_ptr<SurfaceParameters> material, Vec3 at = {0, -0.5f, 0}) {
        GameObject* go = world.CreateObject("Floor");
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider>()->size = {20, 1, 20};
        Surface* s = go->AddComponent<Surface>();
        s->Material = std::move(material);
        // No frame runs here, so the box's new position has to be pushed to the physics by hand
        // before a ray can hit it, and the surface has to take its parameters by a direct call.
        world.System<PhysicsSystem>().SyncTransforms();
        s->TakeParameters();
        return s;
    }

    World world{WorldConfig{.seed = 7}};
    Random random{11};
};

// A set with one sound gives that sound at each draw, a set with several spreads the draws, and
// the kind decides whether character or enemy sets are read.
TEST_F(FootstepsTest, ChoiceFollowsTheSetOfTheIndex) {
    auto only = Sound("only");
    auto a = Sound("a"), b = Sound("b"), c = Sound("c");
    Surface* s = Floor(Parameters({{only}, {a, b, c}}, {{a}}));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(CharacterHelper::ChooseStepSound(s, 0, "character", random), only);
    // Three sounds: each about a third of the time.
    std::map<AudioClip*, int> counts;
    // 3000 draws over three sounds average 1000 each with a standard deviation of about 26, so the
    // tolerance of 120 allows more than four deviations and still catches a skewed pick.
    for (int i = 0; i < 3000; ++i)
        ++counts[CharacterHelper::ChooseStepSound(s, 1, "character", random).get()];
    ASSERT_EQ(counts.size(), 3u);
    for (auto& [clip, n] : counts) EXPECT_NEAR(n, 1000, 120) << clip->name;
    // Any other kind reads the enemies' sets.
    EXPECT_EQ(CharacterHelper::ChooseStepSound(s, 0, "enemy", random), a);
}

TEST_F(FootstepsTest, NothingToPlay) {
    auto a = Sound("a");
    // Set 0 is usable, set 1 is empty and set 2 holds one null entry. Index 3 is therefore the
    // first past the end, and the enemy list has no sets at all.
    Surface* s = Floor(Parameters({{a}, {}, {nullptr}}));
    EXPECT_EQ(CharacterHelper::ChooseStepSound(nullptr, 0, "character", random), nullptr);
    EXPECT_EQ(CharacterHelper::ChooseStepSound(s, 3, "character", random), nullptr);  // no set 3
    EXPECT_EQ(CharacterHelper::ChooseStepSound(s, 1, "character", random), nullptr);  // empty
    EXPECT_EQ(CharacterHelper::ChooseStepSound(s, 2, "character", random), nullptr);  // no sound
    EXPECT_EQ(CharacterHelper::ChooseStepSound(s, 0, "enemy", random), nullptr);      // no sets
    // A surface without a material must survive TakeParameters too, which Floor calls on it. It
    // lies 10 lower to stay clear of the first slab.
    Surface* bare = Floor(nullptr, {0, -10, 0});
    EXPECT_EQ(CharacterHelper::ChooseStepSound(bare, 0, "character", random), nullptr);
}

TEST_F(FootstepsTest, NegativeIndexWarnsAndPlaysNothing) {
    Surface* s = Floor(Parameters({{Sound("a")}}));
    // The capture has to exist before the call to see its warning. A negative index is reported,
    // whereas the index past the end in the test above is just expected to give null.
    LogCapture log;
    EXPECT_EQ(CharacterHelper::ChooseStepSound(s, -1, "character", random), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Negative footstep set index"), 1);
}

TEST_F(FootstepsTest, SurfaceSharesTheListsOfItsParameters) {
    auto p = Parameters({{}});
    Surface* s = Floor(p);
    auto late = Sound("late");
    // The set was empty when the surface took its parameters. Had the surface copied the lists, it
    // would still see none and the choice would be null.
    p->CharacterFootstepsSounds[0].FootstepsAudios.push_back(late);
    EXPECT_EQ(CharacterHelper::ChooseStepSound(s, 0, "character", random), late);
}

TEST_F(FootstepsTest, GrassSurfaceMovesToTheGrassLayer) {
    GameObject* go = world.CreateObject("Grass");
    Surface* s = go->AddComponent<Surface>();
    // Set before the first frame, because the move to the grass layer happens in Start.
    s->Grass = true;
    world.Frame(0.02f);  // Start
    EXPECT_EQ(go->layer(), Surface::kGrassLayer);
}

// A character standing on the floor with a feet source.
class CharacterStepTest : public FootstepsTest {
protected:
    // The base set-up comes first: it makes the world current and names the layers before the
    // character is created.
    void SetUp() override {
        FootstepsTest::SetUp();
        GameObject* go = world.CreateObject("Character");
        controller = go->AddComponent<Controller>();
        GameObject* feet = world.CreateObject("Feet", &go->transform());
        source = feet->AddComponent<AudioSource>();
        source->playOnAwake = false;
        controller->FeetAudioSource = source;
    }
    Controller* controller = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(CharacterStepTest, StepOnTheSurfaceBelowWithTheVolumeCapped) {
    auto wood = Sound("wood");
    Floor(Parameters({{wood}}));
    // The volume is limited to the range 0 to 1: 1.5 becomes 1, 0.4 passes unchanged and -0.5
    // becomes 0.
    controller->PlayStepSound(1.5f);
    EXPECT_EQ(source->clip, wood);
    EXPECT_EQ(source->volume, 1.0f);
    controller->PlayStepSound(0.4f);
    EXPECT_FLOAT_EQ(source->volume, 0.4f);
    // NaN needs its own case because comparisons with it are false, so a plain clamp would hand it
    // on to the source.
    for (float bad : {-0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        controller->PlayStepSound(bad);
        EXPECT_EQ(source->volume, 0.0f) << bad;
    }
}

// The tag is the index of the character set. Tag 1 on a surface with one set leaves the clip null;
// the same step with tag 0 plays, which shows that the floor itself was found.
TEST_F(CharacterStepTest, CharacterTagPicksTheSet) {
    auto first = Sound("first");
    Floor(Parameters({{first}}));
    controller->characterTag = 1;  // the surface has one character set only
    controller->PlayStepSound(1);
    EXPECT_EQ(source->clip, nullptr);
    controller->characterTag = 0;
    controller->PlayStepSound(1);
    EXPECT_EQ(source->clip, first);
}

TEST_F(CharacterStepTest, NoSurfaceOrNothingBelowPlaysNothing) {
    controller->PlayStepSound(1);  // nothing within 100 below
    EXPECT_EQ(source->clip, nullptr);
    GameObject* plain = world.CreateObject("PlainFloor");
    plain->transform().SetPosition({0, -0.5f, 0});
    plain->AddComponent<BoxCollider>()->size = {20, 1, 20};
    // Without this the second step would again find empty space, and the case of a collider that
    // carries no Surface would go untested.
    world.System<PhysicsSystem>().SyncTransforms();
    controller->PlayStepSound(1);
    EXPECT_EQ(source->clip, nullptr);
}

// Animation events reach the step by its name, so renaming the method would break them without a
// compile error. The volume travels in floatValue, and true means that a receiver was found.
TEST_F(CharacterStepTest, AnimationEventCallsTheStepByName) {
    auto metal = Sound("metal");
    Floor(Parameters({{metal}}));
    MessageArg arg;
    arg.floatValue = 0.7f;
    EXPECT_TRUE(controller->gameObject().SendMessage("PlayStepSound", arg));
    EXPECT_EQ(source->clip, metal);
    EXPECT_FLOAT_EQ(source->volume, 0.7f);
}

}  // namespace
}  // namespace sortie
