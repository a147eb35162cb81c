#pragma once
// SurfaceParameters: what a kind of surface is made of, authored once and shared by every
// Surface that points to it: bullet effects, impact and casing sounds, footstep sets.
// Loaded as an asset of type "SurfaceParameters" from a JSON file of its fields.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/serde.h"
#include "engine/scene/prefab.h"
#include "src/game/project_settings.h"

namespace sortie {

struct SurfaceParameters {
    static constexpr const char* kAssetType = "SurfaceParameters";
    std::string assetPath;

    // One footstep set: the sounds one step picks from at random.
    struct FootstepsSounds {
        std::vector<std::shared_ptr<AudioClip>> FootstepsAudios;

        template <class V>
        void Visit(V& v) {
            v("FootstepsAudios", FootstepsAudios);
        }
    };

    std::shared_ptr<Prefab> Sparks;  // impact effect of a bullet
    std::shared_ptr<Prefab> Hit;     // bullet hole
    std::shared_ptr<AudioClip> HitAudio;
    std::vector<std::shared_ptr<AudioClip>> ShellDropSounds;
    // Sets by footstep set index: a character's characterTag, an enemy's EnemyTag.
    std::vector<FootstepsSounds> CharacterFootstepsSounds;
    std::vector<FootstepsSounds> EnemyFootstepsSounds;
    // Editing tools only; not read at run time.
    int currentCharacterTag = 0;
    int currentEnemyTag = 0;
    int tagsCount = 0;
    int inspectorTab = 0;
    int stepsTab = 0;
    bool stepsForAllEnemies = false;
    std::shared_ptr<game::ProjectSettings> projectSettings;  // names the sets in the tools

    template <class V>
    void Visit(V& v) {
        v("Sparks", Sparks);
        v("Hit", Hit);
        v("HitAudio", HitAudio);
        v("ShellDropSounds", ShellDropSounds);
        v("CharacterFootstepsSounds", CharacterFootstepsSounds);
        v("EnemyFootstepsSounds", EnemyFootstepsSounds);
        v("currentCharacterTag", currentCharacterTag);
        v("currentEnemyTag", currentEnemyTag);
        v("tagsCount", tagsCount);
        v("inspectorTab", inspectorTab);
        v("stepsTab", stepsTab);
        v("stepsForAllEnemies", stepsForAllEnemies);
        v("projectSettings", projectSettings);
    }
};

// Registers the "SurfaceParameters" loader with the asset database (idempotent).
void RegisterSurfaceParametersLoader();

}  // namespace sortie
