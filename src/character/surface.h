#pragma once
// Surface: marks a collider's object as made of a material (SurfaceParameters): the effects
// and sounds of bullet hits, casings and footsteps on it, whether enemies may take cover
// behind it, and whether it is a grass volume (put on layer 10 at start).
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/character/surface_parameters.h"

namespace sortie {

class Surface : public Behaviour {
public:
    static constexpr const char* kTypeName = "Surface";
    static constexpr int kGrassLayer = 10;

    using SoundList = std::vector<std::shared_ptr<AudioClip>>;
    using FootstepSets = std::vector<SurfaceParameters::FootstepsSounds>;

    std::shared_ptr<SurfaceParameters> Material;  // none: no footsteps and no hit effects
    bool Cover = false;                           // enemies may take cover behind this object
    bool Grass = false;                           // a grass volume
    // Taken from Material at start. The lists are the record's own (shared, not copied), so
    // later changes to them reach the surface; null until the surface has started.
    std::shared_ptr<Prefab> Sparks;
    std::shared_ptr<Prefab> Hit;
    std::shared_ptr<AudioClip> HitAudio;
    std::shared_ptr<SoundList> ShellDropSounds;
    std::shared_ptr<FootstepSets> CharacterFootstepsSounds;
    std::shared_ptr<FootstepSets> EnemyFootstepsSounds;
    Ref<GameObject> Shadow;  // not used at run time

    template <class V>
    void Visit(V& v) {
        v("Material", Material);
        v("Cover", Cover);
        v("Grass", Grass);
        v("Shadow", Shadow);
    }

    void Start() override;
    // Start's work on its own: takes the parameters and applies the grass layer.
    void TakeParameters();
};

}  // namespace sortie
