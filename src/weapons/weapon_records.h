#pragma once
// The smaller weapon records: the clips a weapon brings to its holder, the choice of preset
// per character kind, the transforms the hands follow, and the grenade records.
#include <memory>

#include "engine/anim/clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace sortie {
class WeaponController;
}

namespace sortie::WeaponsHelper {

// Character clips that replace the hands-layer placeholders while the weapon is held.
struct WeaponAnimation {
    std::shared_ptr<AnimationClip> WeaponIdle, TakeWeapon, WeaponWalk, WeaponRun;
    std::shared_ptr<AnimationClip> RemoveWeapon;  // no reader

    template <class V>
    void Visit(V& v) {
        v("WeaponIdle", WeaponIdle);
        v("TakeWeapon", TakeWeapon);
        v("WeaponWalk", WeaponWalk);
        v("WeaponRun", WeaponRun);
        v("RemoveWeapon", RemoveWeapon);
    }
};

// Indices into the weapon's WeaponInfos per view, for the character kind `currentTag`.
struct IKSlot {
    int fpsSettingsSlot = 0;
    int tpsSettingsSlot = 0;
    int tdsSettingsSlot = 0;
    int currentTag = 0;  // the character's characterTag this slot applies to

    template <class V>
    void Visit(V& v) {
        v("fpsSettingsSlot", fpsSettingsSlot);
        v("tpsSettingsSlot", tpsSettingsSlot);
        v("tdsSettingsSlot", tdsSettingsSlot);
        v("currentTag", currentTag);
    }
};

// The transforms the hands follow; created under the weapon when RightObject is missing.
struct IKObjects {
    Ref<Transform> RightObject, LeftObject;
    Ref<Transform> RightAimObject, LeftAimObject;
    Ref<Transform> RightCrouchObject, LeftCrouchObject;
    Ref<Transform> RightWallObject, LeftWallObject;
    Ref<Transform> RightElbowObject, LeftElbowObject;

    template <class V>
    void Visit(V& v) {
        v("RightObject", RightObject);
        v("LeftObject", LeftObject);
        v("RightAimObject", RightAimObject);
        v("LeftAimObject", LeftAimObject);
        v("RightCrouchObject", RightCrouchObject);
        v("LeftCrouchObject", LeftCrouchObject);
        v("RightWallObject", RightWallObject);
        v("LeftWallObject", LeftWallObject);
        v("RightElbowObject", RightElbowObject);
        v("LeftElbowObject", LeftElbowObject);
    }
};

// Declared for authored data; nothing reads them at run time.
struct GrenadeParameters {
    float GrenadeSpeed = 20;         // m/s
    float GrenadeExplosionTime = 3;  // s
    bool ExplodeWhenTouchGround = false;
    Ref<GameObject> GrenadeExplosion;
    std::shared_ptr<AudioClip> ThrowAudio;
    std::shared_ptr<AnimationClip> GrenadeThrow_FPS, GrenadeThrow_TPS_TDS;

    template <class V>
    void Visit(V& v) {
        v("GrenadeSpeed", GrenadeSpeed);
        v("GrenadeExplosionTime", GrenadeExplosionTime);
        v("ExplodeWhenTouchGround", ExplodeWhenTouchGround);
        v("GrenadeExplosion", GrenadeExplosion);
        v("ThrowAudio", ThrowAudio);
        v("GrenadeThrow_FPS", GrenadeThrow_FPS);
        v("GrenadeThrow_TPS_TDS", GrenadeThrow_TPS_TDS);
    }
};

struct GrenadeSlot {
    Ref<GameObject> Grenade;
    int grenadeAmmo = 0;
    Ref<WeaponController> GrenadeScript;

    template <class V>
    void Visit(V& v) {
        v("Grenade", Grenade);
        v("grenadeAmmo", grenadeAmmo);
        v("GrenadeScript", GrenadeScript);
    }
};

}  // namespace sortie::WeaponsHelper
