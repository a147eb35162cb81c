/*
 * Builds the objects and sounds that accompany a shot and keeps no state between calls.
 * CreateTrail makes a bare object and leaves the equipping to AddTrail, which can also be used on
 * an object that already exists. Sparks and bullet holes go through SpawnUnder, while blood copies
 * the projector's whole object to give it a picture of its own. Casings are only placed here;
 * ShellControll does the throwing.
 */
#include "src/weapons/shot_effects.h"

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/decal_projector.h"
#include "engine/render/material.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/prefab.h"
#include "src/character/surface.h"
#include "src/game/helper.h"
#include "src/weapons/flying_projectile.h"
#include "src/weapons/shell_controll.h"
#include "src/weapons/weapon_controller.h"

namespace sortie::WeaponsHelper {

namespace {

constexpr float kTracerSpeed = 300;      // m/s
constexpr float kTracerTrailSeconds = 3;
constexpr float kTracerSize = 0.3f;      // the width curve's head value
constexpr float kTracerWidth = 0.4f;     // metres at a curve value of 1: 12 cm at the head,
                                         // tapering to nothing at the muzzle, which from the
                                         // shooter's eye reads as a line of even width

GameObject* SpawnUnder(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                       Transform* parent) {
    // A prefab without a root, or no current world, gives null; the callers here ignore the
    // result, so the effect is simply left out.
    if (!prefab.root) return nullptr;
    World* world = World::Current();
    if (!world) return nullptr;
    GameObject* go = world->Instantiate(*prefab.root, position, rotation);
    // Parented only after being placed, so position and rotation are world values and the effect
    // then moves with whatever was hit.
    if (go && parent) go->transform().SetParent(parent, true);
    return go;
}

}  // namespace

GameObject* CreateTrail(Transform& AttackPoint, const Vec3& DirectionPoint,
                        const std::shared_ptr<Material>& TrailMaterial) {
    World& world = AttackPoint.gameObject().world();
    GameObject* tracer = world.CreateObject("Tracer");
    tracer->transform().SetPositionAndRotation(AttackPoint.position(), AttackPoint.rotation());
    AddTrail(*tracer, DirectionPoint, TrailMaterial, kTracerSize);
    return tracer;
}

void AddTrail(GameObject& Tracer, const Vec3& TargetPoint,
              const std::shared_ptr<Material>& Material, float Size) {
    auto* flight = Tracer.AddComponent<FlyingProjectile>();
    flight->isTracer = true;
    flight->TargetPoint = TargetPoint;
    // At this speed a target 150 m away is half a second off.
    flight->Speed = kTracerSpeed;

    auto* trail = Tracer.AddComponent<TrailRenderer>();
    trail->castShadows = false;
    trail->receiveShadows = false;
    trail->autodestruct = true;
    trail->time = kTracerTrailSeconds;
    if (Material) trail->materials = {Material};
    trail->widthMultiplier = kTracerWidth;
    // Size is a curve value, not metres: a Size of 0.5 would give 0.5 * 0.4 = 0.2 m at the head.
    trail->widthCurve = AnimationCurve::Linear(0, Size, 1, 0);
    // Orange at the head, turning yellower and about 78% opaque (200 / 255) at the tail.
    trail->startColor = {1, 100 / 255.0f, 0, 1};
    trail->endColor = {1, 200 / 255.0f, 0, 200 / 255.0f};
}

void CreateSparks(const Surface& surface, const Vec3& position, const Quat& rotation,
                  Transform* parent) {
    if (surface.Sparks) SpawnUnder(*surface.Sparks, position, rotation, parent);
    // Sparks and sound are independent: a surface without Sparks can still sound, but without a
    // parent there is no object to carry the audio source, so the hit is silent.
    if (!surface.HitAudio || !parent) return;
    GameObject& owner = parent->gameObject();
    auto* audio = owner.GetComponent<AudioSource>();
    // The first hit on an object adds a source and later hits reuse it. playOnAwake is off so the
    // new source does not start by itself.
    if (!audio) {
        audio = owner.AddComponent<AudioSource>();
        audio->playOnAwake = false;
    }
    // These settings are written on every hit, so a source the parent already had takes on this
    // clip and these distances too.
    audio->clip = surface.HitAudio;
    audio->spatialBlend = 1;
    audio->minDistance = 10;
    audio->maxDistance = 100;
    audio->PlayOneShot(surface.HitAudio);
}

void CreateHitPoint(const Surface& surface, const Vec3& position, const Quat& rotation,
                    Transform* parent) {
    if (surface.Hit) SpawnUnder(*surface.Hit, position, rotation, parent);
}

void CreateBlood(const DecalProjector& BloodProjector, const Vec3& Position, const Quat& Rotation,
                 Transform* Parent, const std::vector<std::shared_ptr<Texture2D>>& BloodHoles) {
    World& world = BloodProjector.world();
    GameObject* copy = world.Instantiate(BloodProjector.gameObject(), Position, Rotation);
    if (!copy) return;
    copy->SetActive(true);
    if (Parent) copy->transform().SetParent(Parent, true);
    // The decal is already placed at this point, so an empty list still leaves a visible one.
    if (BloodHoles.empty()) return;
    // With four pictures the call is Range(0, 4), for the indexes 0 to 3.
    const auto& texture = BloodHoles[size_t(world.random().Range(0, int(BloodHoles.size())))];
    auto* projector = copy->GetComponent<DecalProjector>();
    if (!texture || !projector) return;
    // The copy's own material, so the picture changes for this decal only.
    auto material = projector->material ? std::make_shared<Material>(*projector->material)
                                        : std::make_shared<Material>();
    material->SetMainTexture(texture);
    projector->material = material;
}

void SpawnCasing(WeaponController& w, const Attack& a) {
    Transform* point = a.ShellPoint.get();
    if (!a.Shell || !a.Shell->root || !point) return;
    GameObject* shell = w.world().Instantiate(*a.Shell->root, point->position(), point->localRotation());
    if (!shell) return;
    // The wall check's probe leaves out the "Character" layer, so a casing passing near the muzzle
    // is not taken for a wall.
    Helper::ChangeLayersRecursively(shell->transform(), "Character");
    // ShellControll::Start reads ShellPoint for the throw direction, so it has to be set here,
    // before Start runs.
    shell->AddComponent<ShellControll>()->ShellPoint = Ref<Transform>(point);
}

}  // namespace sortie::WeaponsHelper
