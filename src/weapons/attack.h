#pragma once
// One attack mode of a weapon (Attack) and one firing mode of a bullet attack
// (BulletsSettings). A weapon holds a list of attacks, one current; every value here is
// authored except the ammunition counts and the live magazine copies.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/math/curve.h"
#include "engine/physics/box_collider.h"
#include "engine/render/particle_system.h"
#include "engine/scene/prefab.h"
#include "engine/ui/sprite.h"
#include "src/weapons/weapon_enums.h"

namespace sortie::WeaponsHelper {

// A firing mode of a Bullets attack: entry 0 single shot, entry 1 automatic. When a mode
// becomes current its three numbers are copied into the attack.
struct BulletsSettings {
    bool Active = true;            // the mode exists
    int weapon_damage = 0;         // health points per hit
    float RateOfShoot = 0.5f;      // seconds between shots; > 0
    float ScatterOfBullets = 0;    // half-width of the spread, direction units; >= 0

    template <class V>
    void Visit(V& v) {
        v("Active", Active);
        v("weapon_damage", weapon_damage);
        v("RateOfShoot", RateOfShoot);
        v("ScatterOfBullets", ScatterOfBullets);
    }
};

// Rest positions of the five crosshair parts (middle, up, down, right, left), UI units.
inline std::array<Vec2, 5> DefaultCrosshairPositions() {
    return {Vec2{0, 0}, Vec2{0, 30}, Vec2{0, -30}, Vec2{30, 0}, Vec2{-30, 0}};
}

struct Attack {
    using ClipList = std::vector<std::shared_ptr<AnimationClip>>;

    TypeOfAttack AttackType = TypeOfAttack::Bullets;
    RotationAxes BarrelRotationAxes = RotationAxes::X;  // Minigun
    std::vector<WeaponsHelper::BulletsSettings> BulletsSettings =
        std::vector<WeaponsHelper::BulletsSettings>(2);

    // Character clips the attack brings (hands layer and whole body).
    ClipList WeaponAttacks = ClipList(1);  // entry 0: single shot (Bullets), throw (Grenade)
    ClipList WeaponAttacksFullBody = ClipList(1);
    ClipList WeaponAttacksFullBodyCrouch = ClipList(1);
    std::shared_ptr<AnimationClip> WeaponAutoShoot;  // automatic fire
    std::shared_ptr<AnimationClip> WeaponReload;     // its length times the reload

    float RateOfAttack = 0.5f;      // seconds between attacks; > 0
    float ScatterOfBullets = 0;     // spread half-width; copied from the firing mode
    float FlySpeed = 20;            // projectile speed, m/s
    float GrenadeExplosionTime = 3; // seconds from launch to a timed explosion
    float attackDistance = 50;      // metres: reach of the automatic attack on enemies
    float CrosshairSize = 25;       // UI units, each crosshair part
    float AttackNoiseRadiusMultiplier = 2;

    // Ammunition: rounds (seconds of fuel for Flame, grenades in hand for Grenade).
    float curAmmo = 12;        // loaded
    float maxAmmo = 12;        // magazine capacity; > 0
    float inventoryAmmo = 24;  // reserve
    int weapon_damage = 10;    // per hit or per explosion
    int inspectorTab = 0;      // settings-editor bookkeeping
    int currentBulletType = 0; // Bullets: 0 single shot, 1 automatic
    std::array<Vec2, 5> crosshairPartsPositions = DefaultCrosshairPositions();

    // Parts and templates.
    std::vector<Ref<GameObject>> TempMagazine;  // live magazine copies on the weapon
    Ref<GameObject> Magazine;    // the magazine in the weapon (Rockets: the loaded projectile)
    Ref<GameObject> Barrel;      // the part that spins (Minigun)
    std::shared_ptr<Prefab> MuzzleFlash;  // spawned at the muzzle for every bullet shot
    std::shared_ptr<Prefab> Shell;        // spent casing
    Ref<Transform> AttackSpawnPoint;      // the muzzle: origin of shots and projectiles
    Ref<Transform> ShellPoint;            // where casings leave the weapon
    std::shared_ptr<Prefab> Explosion;    // rockets, launcher grenades and grenades
    Ref<BoxCollider> AttackCollider;      // damage trigger of Melee and Flame
    AnimationCurve bobShooting;           // no reader
    std::vector<Ref<ParticleSystem>> AttackEffects;  // flame jets, rocket launch effects

    std::shared_ptr<AudioClip> AttackAudio;
    std::shared_ptr<AudioClip> ReloadAudio;
    std::shared_ptr<AudioClip> NoAmmoShotAudio;  // the empty click
    std::shared_ptr<ui::Sprite> UpPart, DownPart, LeftPart, RightPart, MiddlePart;
    CrosshairType sightType = CrosshairType::OnePart;

    bool StickToObject = false;          // a thrown grenade stays where it lands
    bool autoAttack = false;             // fires by itself while the view rests on an enemy
    bool visualizeBullets = true;        // tracers and shotgun pellets
    bool ExplodeWhenTouchGround = true;  // projectiles explode on contact
    bool showTrajectory = true;          // the launcher's predicted arc
    bool SpawnShells = true;             // a casing per bullet shot
    bool ApplyForce = true;              // a grenade's explosion pushes bodies
    bool FlashExplosion = false;         // the grenade blinds
    std::string AmmoType = "gun";        // ammo kits of this kind feed the attack

    template <class V>
    void Visit(V& v) {
        v("AttackType", AttackType);
        v("BarrelRotationAxes", BarrelRotationAxes);
        v("BulletsSettings", BulletsSettings);
        v("WeaponAttacks", WeaponAttacks);
        v("WeaponAttacksFullBody", WeaponAttacksFullBody);
        v("WeaponAttacksFullBodyCrouch", WeaponAttacksFullBodyCrouch);
        v("WeaponAutoShoot", WeaponAutoShoot);
        v("WeaponReload", WeaponReload);
        v("RateOfAttack", RateOfAttack);
        v("ScatterOfBullets", ScatterOfBullets);
        v("FlySpeed", FlySpeed);
        v("GrenadeExplosionTime", GrenadeExplosionTime);
        v("attackDistance", attackDistance);
        v("CrosshairSize", CrosshairSize);
        v("AttackNoiseRadiusMultiplier", AttackNoiseRadiusMultiplier);
        v("curAmmo", curAmmo);
        v("maxAmmo", maxAmmo);
        v("inventoryAmmo", inventoryAmmo);
        v("weapon_damage", weapon_damage);
        v("inspectorTab", inspectorTab);
        v("currentBulletType", currentBulletType);
        v("crosshairPartsPositions", crosshairPartsPositions);
        v("Magazine", Magazine);
        v("Barrel", Barrel);
        v("MuzzleFlash", MuzzleFlash);
        v("Shell", Shell);
        v("AttackSpawnPoint", AttackSpawnPoint);
        v("ShellPoint", ShellPoint);
        v("Explosion", Explosion);
        v("AttackCollider", AttackCollider);
        v("bobShooting", bobShooting);
        v("AttackEffects", AttackEffects);
        v("AttackAudio", AttackAudio);
        v("ReloadAudio", ReloadAudio);
        v("NoAmmoShotAudio", NoAmmoShotAudio);
        v("UpPart", UpPart);
        v("DownPart", DownPart);
        v("LeftPart", LeftPart);
        v("RightPart", RightPart);
        v("MiddlePart", MiddlePart);
        v("sightType", sightType);
        v("StickToObject", StickToObject);
        v("autoAttack", autoAttack);
        v("visualizeBullets", visualizeBullets);
        v("ExplodeWhenTouchGround", ExplodeWhenTouchGround);
        v("showTrajectory", showTrajectory);
        v("SpawnShells", SpawnShells);
        v("ApplyForce", ApplyForce);
        v("FlashExplosion", FlashExplosion);
        v("AmmoType", AmmoType);
    }
};

}  // namespace sortie::WeaponsHelper
