#pragma once
// Characters for the damage tests: a Controller with its eleven damage bones (a box and a
// kinematic body each), given their BodyPartCollider records as at the first frame, and a
// synchronisation stand-in that records the awards and assists it is given.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/player_prefs.h"
#include "src/character/body_part_collider.h"
#include "src/character/character_sync_link.h"
#include "src/character/controller.h"

namespace sortie::test {

// Records what the damage model tells a character's synchronisation.
struct RecordingSync final : Component, CharacterSyncLink {
    std::vector<std::pair<int, std::string>> scores;
    std::vector<std::string> assists;
    int assistCredits = 0;
    void AddScore(int score, const std::string& type) override { scores.emplace_back(score, type); }
    void UpdateKillAssists(const std::string& name) override { assists.push_back(name); }
    void AddScoreToAssistants() override { ++assistCredits; }
    void HandleDeath() override { ++deaths; }
    int deaths = 0;
};

class DamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        PlayerPrefs::SetStore(&prefs);
    }
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }

    // A character named `name` at `x` whose bones are boxes in a column.
    Controller* Character(const std::string& name, float x = 0) {
        GameObject* go = world.CreateObject(name);
        go->transform().SetPosition({x, 0, 0});
        Controller* c = go->AddComponent<Controller>();
        c->CharacterName = name;
        c->MyTeam = NexoHelper::Teams::Null;  // no teams unless a test sets them
        c->headMultiplier = 2.5f;
        c->bodyMultiplier = 1;
        c->legsMultiplier = 0.7f;
        c->handsMultiplier = 0.5f;
        for (int i = 0; i < kDamageBones; ++i) {
            GameObject* bone = world.CreateObject(name + "Bone" + std::to_string(i), &go->transform());
            bone->transform().SetLocalPosition({0, 0.2f + 0.15f * float(i), 0});
            bone->AddComponent<BoxCollider>()->size = {0.1f, 0.1f, 0.1f};
            bone->AddComponent<Rigidbody>()->isKinematic = true;
            c->BodyParts.push_back(&bone->transform());
        }
        ManageBodyColliders(c->BodyParts, *c);
        return c;
    }
    BodyPartCollider& Part(Controller& c, int bone) {
        return *c.BodyParts[bone]->gameObject().GetComponent<BodyPartCollider>();
    }
    RecordingSync& Sync(Controller& c) {
        auto* sync = c.gameObject().AddComponent<RecordingSync>();
        c.CharacterSync = sync;
        return *sync;
    }

    PrefStore prefs;
    World world;
};

}  // namespace sortie::test
