#include "tools/humangen/weapon_clips.h"

#include "tools/humangen/gait.h"
#include "tools/humangen/key_pose_clip.h"
#include "tools/humangen/pose_solver.h"
#include "tools/humangen/stance_clips.h"
#include "tools/humangen/weapon_holds.h"

namespace sortie::humangen {
namespace {

using glm::vec3;

const char* holdName(Hold hold) {
    switch (hold) {
        case Hold::Rifle:
            return "Rifle";
        case Hold::Pistol:
            return "Pistol";
        case Hold::Heavy:
            return "Heavy";
        case Hold::Grenade:
            return "Grenade";
        case Hold::Knife:
            break;
    }
    return "Knife";
}

BodyParams breathing(BodyParams body) {
    body.breath = 1;
    body.hips.y -= 0.004f;
    body.trunkPitch += 0.8f;
    return body;
}

// A slow breath with the weapon steady in the hands.
Clip heldIdle(std::string name, Hold hold, HoldStance stance, double duration) {
    const HoldPose h = holdPose(hold, stance);
    return keyedClip(std::move(name), duration, true,
                     {{0, solveHeld(h)},
                      {duration / 2, solveHeld(h, breathing(h.body), {0, -0.006f, 0}, {0, -0.006f, 0})}});
}

// The bare-hands stride (legs, hips, trunk) with the arms on the weapon: the same cycle and
// root speed as the bare-hands clip, so the base layer's legs and this layer stay in step.
Clip heldStride(std::string name, Hold hold, GaitParams gait) {
    gait.armSwing = 0;
    gait.armSwingMean = 0;
    gait.elbowSwing = 0;
    gait.fingerCurl = 62;
    Clip clip = buildLocomotion(std::move(name), gait, {0, 0, 1});
    const HoldPose h = holdPose(hold, HoldStance::Normal);
    for (Pose& pose : clip.poses) {
        reachHand(pose, Side::Right, h.right);
        if (h.left) reachHand(pose, Side::Left, *h.left);
    }
    return clip;
}

// From hands at the sides to the hold; the weapon goes into the right hand on the way up.
Clip take(std::string name, Hold hold) {
    const HoldPose h = holdPose(hold, HoldStance::Normal);
    BodyParams rest = h.body;
    const BodyParams relaxed = relaxedStance();
    rest.arms = relaxed.arms;
    return keyedClip(std::move(name), 0.8, false,
                     {{0, solvePose(rest)}, {0.5, solveHeld(h)}, {0.8, solveHeld(h)}},
                     {namedEvent(0.05, "ChangeParent", "rightAndPlace")});
}

// A shot's kick: both hands thrown back and the muzzle up, then settling.
Clip recoil(std::string name, Hold hold, float kick) {
    const HoldPose h = holdPose(hold, HoldStance::Normal);
    return keyedClip(std::move(name), 0.25, false,
                     {{0, solveHeld(h)},
                      {0.04, solveHeld(h, {0, 0.2f * kick, -kick}, {0, 0.6f * kick, -0.6f * kick})},
                      {0.25, solveHeld(h)}});
}

// Fire, then work the pump: the left hand slides back and forward; the casing leaves as it
// comes back.
Clip pumpShot(std::string name) {
    const HoldPose h = holdPose(Hold::Rifle, HoldStance::Normal);
    return keyedClip(std::move(name), 0.8, false,
                     {{0, solveHeld(h)},
                      {0.05, solveHeld(h, {0, 0.02f, -0.06f}, {0, 0.03f, -0.05f})},
                      {0.3, solveHeld(h)},
                      {0.45, solveHeld(h, vec3(0), {0, 0, -0.1f})},
                      {0.6, solveHeld(h)}},
                     {namedEvent(0.45, "SpawnShell")});
}

// Magazine out and dropped, a fresh one from the belt seated, the bolt pulled.
Clip magazineReload(std::string name, Hold hold, double duration, bool renewsMagazine) {
    const HoldPose h = holdPose(hold, HoldStance::Normal);
    const double t = duration / 2.0;  // keys are authored on a 2-s clip and scaled
    const vec3 magazine{0, -0.08f, -0.3f};  // from the support grip to the magazine well
    const vec3 belt{-0.25f, -0.35f, -0.45f};
    const vec3 bolt{0.05f, 0.04f, -0.4f};
    const vec3 tilt{0.03f, 0.04f, 0};  // the weapon rolls toward the working hand
    std::vector<ClipEvent> events;
    if (renewsMagazine) {
        events.push_back(namedEvent(1.3 * t, "ChangeMagazineVisibility", "hideAndCreate"));
    } else {
        events.push_back(namedEvent(0.45 * t, "ChangeMagazineVisibility", "hide"));
        events.push_back(namedEvent(0.45 * t, "DropMagazine"));
        events.push_back(namedEvent(1.3 * t, "ChangeMagazineVisibility", "show"));
        events.push_back(namedEvent(1.65 * t, "SpawnShell"));
    }
    return keyedClip(std::move(name), duration, false,
                     {{0, solveHeld(h)},
                      {0.3 * t, solveHeld(h, tilt, tilt + magazine)},
                      {0.45 * t, solveHeld(h, tilt, tilt + magazine + vec3(0, -0.06f, 0))},
                      {0.8 * t, solveHeld(h, tilt, belt)},
                      {1.15 * t, solveHeld(h, tilt, tilt + magazine + vec3(0, -0.06f, 0))},
                      {1.3 * t, solveHeld(h, tilt, tilt + magazine)},
                      {1.55 * t, solveHeld(h, vec3(0), bolt)},
                      {1.65 * t, solveHeld(h, vec3(0), bolt + vec3(0, 0, -0.07f))},
                      {2.0 * t, solveHeld(h)}},
                     std::move(events));
}

// A one-handed reload: the left hand meets the grip's foot.
Clip pistolReload(std::string name) {
    const HoldPose oneHand = holdPose(Hold::Pistol, HoldStance::Normal);
    HoldPose h = oneHand;
    h.left = holdPose(Hold::Rifle, HoldStance::Normal).left;  // the support palm, moved under the pistol below
    const vec3 toGrip = h.right.grip - h.left->grip + vec3(-0.02f, -0.08f, 0);
    const vec3 pouch{-0.3f, -0.3f, -0.4f};
    return keyedClip(std::move(name), 1.5, false,
                     {{0, solveHeld(oneHand)},
                      {0.25, solveHeld(h, {0, 0.05f, -0.05f}, toGrip + vec3(0, 0.05f, -0.05f))},
                      {0.6, solveHeld(h, {0, 0.05f, -0.05f}, pouch)},
                      {0.95, solveHeld(h, {0, 0.05f, -0.05f}, toGrip + vec3(0, 0.05f, -0.05f))},
                      {1.5, solveHeld(oneHand)}},
                     {namedEvent(0.25, "ChangeMagazineVisibility", "hide"), namedEvent(0.25, "DropMagazine"),
                      namedEvent(0.95, "ChangeMagazineVisibility", "show")});
}

// A slash of the knife: back and up, across and forward, back to guard.
Clip knifeSwing(std::string name) {
    const HoldPose h = holdPose(Hold::Knife, HoldStance::Normal);
    return keyedClip(std::move(name), 0.6, false,
                     {{0, solveHeld(h)},
                      {0.15, solveHeld(h, {0.08f, 0.15f, -0.08f})},
                      {0.3, solveHeld(h, {-0.25f, -0.02f, 0.25f})},
                      {0.6, solveHeld(h)}},
                     {namedEvent(0.22, "PlayAttackSound")});
}

// The hands-layer throw: the arm goes back and over; the grenade leaves at the top.
Clip handThrow(std::string name) {
    const HoldPose h = holdPose(Hold::Grenade, HoldStance::Normal);
    return keyedClip(std::move(name), 0.9, false,
                     {{0, solveHeld(h)},
                      {0.3, solveHeld(h, {0.05f, 0.25f, -0.35f})},
                      {0.5, solveHeld(h, {-0.05f, 0.25f, 0.3f})},
                      {0.9, solveHeld(h)}},
                     {namedEvent(0.5, "LaunchGrenade")});
}

struct Swing {
    float windYaw, windPitch;     // degrees the trunk turns and leans on the wind-up
    float strikeYaw, strikePitch; // ... and at the strike
    vec3 windHand, strikeHand;    // the right hand's goal offsets, metres
};

// A whole-body blow or throw over planted feet: wind up, strike, return.
// `more` are further events at their own times.
Clip fullBodySwing(std::string name, Hold hold, bool crouched, const Swing& s, double duration,
                   double strikeAt, ClipEvent event, float fist = 0, std::vector<ClipEvent> more = {}) {
    const HoldPose h = holdPose(hold, crouched ? HoldStance::Crouch : HoldStance::Normal);
    BodyParams base = h.body;
    if (fist > 0) base.hands[sideIndex(Side::Right)] = {fist, fist * 0.7f};
    BodyParams wind = base, strike = base;
    wind.trunkYaw += s.windYaw;
    wind.trunkPitch += s.windPitch;
    strike.trunkYaw += s.strikeYaw;
    strike.trunkPitch += s.strikePitch;
    // The free arm rises forward on the wind-up, for balance and to point the throw.
    ArmPose& leftWind = wind.arms[sideIndex(Side::Left)];
    leftWind.swing = 55;
    leftWind.elbow = 40;
    ArmPose& leftStrike = strike.arms[sideIndex(Side::Left)];
    leftStrike.swing = -10;
    leftStrike.elbow = 60;
    const double wound = strikeAt * 0.55;
    event.time = strikeAt;
    more.push_back(std::move(event));
    return keyedClip(std::move(name), duration, false,
                     {{0, solveHeld(h, base)},
                      {wound, solveHeld(h, wind, s.windHand)},
                      {strikeAt, solveHeld(h, strike, s.strikeHand)},
                      {duration, solveHeld(h, base)}},
                     std::move(more));
}

constexpr Swing kThrow{35, -8, -25, 14, {0.05f, 0.3f, -0.4f}, {-0.1f, 0.35f, 0.35f}};
constexpr Swing kSlash{30, 0, -30, 10, {0.15f, 0.15f, -0.1f}, {-0.25f, 0.0f, 0.35f}};
constexpr Swing kPunch{20, 0, -20, 6, {0.0f, 0.1f, -0.12f}, {-0.05f, 0.14f, 0.3f}};

// A jab of one fist on the hands layer.
Clip punch(std::string name, Side side) {
    const HoldPose h = holdPose(Hold::Knife, HoldStance::Normal);
    HoldPose fists = h;
    // The left fist mirrors the right's guard.
    HandGoal left = h.right;
    left.grip.x = -left.grip.x;
    left.fingers.x = -left.fingers.x;
    left.palm.x = -left.palm.x;
    left.elbowHint.x = -left.elbowHint.x;
    fists.left = left;
    for (HandPose& hand : fists.body.hands) hand = {85, 60};
    const vec3 jab = side == Side::Right ? vec3(-0.05f, 0.14f, 0.3f) : vec3(0.05f, 0.14f, 0.3f);
    const vec3 right = side == Side::Right ? jab : vec3(0);
    const vec3 leftOffset = side == Side::Left ? jab : vec3(0);
    return keyedClip(std::move(name), 0.5, false,
                     {{0, solveHeld(fists)}, {0.18, solveHeld(fists, right, leftOffset)}, {0.5, solveHeld(fists)}},
                     {namedEvent(0.15, "PlayAttackSound")});
}

void add(std::vector<ClipRecipe>& r, const std::string& name, std::function<Clip(std::string)> build) {
    r.push_back({name, std::move(build)});
}

}  // namespace

void addWeaponClipRecipes(std::vector<ClipRecipe>& r) {
    for (Hold hold : {Hold::Rifle, Hold::Pistol, Hold::Heavy, Hold::Grenade, Hold::Knife}) {
        const std::string p = std::string(holdName(hold)) + "_";
        add(r, p + "Idle", [hold](std::string n) { return heldIdle(std::move(n), hold, HoldStance::Normal, 4); });
        add(r, p + "Walk", [hold](std::string n) { return heldStride(std::move(n), hold, walkGait()); });
        add(r, p + "Run", [hold](std::string n) { return heldStride(std::move(n), hold, runGait()); });
        add(r, p + "Take", [hold](std::string n) { return take(std::move(n), hold); });
    }
    for (Hold hold : {Hold::Rifle, Hold::Pistol, Hold::Heavy}) {
        const std::string p = std::string(holdName(hold)) + "_";
        add(r, p + "Aim_Idle", [hold](std::string n) { return heldIdle(std::move(n), hold, HoldStance::Aim, 3); });
        add(r, p + "Crouch_Idle", [hold](std::string n) { return heldIdle(std::move(n), hold, HoldStance::Crouch, 3); });
        add(r, p + "Crouch_Aim_Idle",
            [hold](std::string n) { return heldIdle(std::move(n), hold, HoldStance::CrouchAim, 3); });
    }
    add(r, "Rifle_Attack", [](std::string n) { return recoil(std::move(n), Hold::Rifle, 0.035f); });
    add(r, "Pistol_Attack", [](std::string n) { return recoil(std::move(n), Hold::Pistol, 0.05f); });
    add(r, "Heavy_Attack", [](std::string n) { return recoil(std::move(n), Hold::Heavy, 0.02f); });
    add(r, "Shotgun_Attack", pumpShot);
    add(r, "Rifle_Reload", [](std::string n) { return magazineReload(std::move(n), Hold::Rifle, 2.0, false); });
    add(r, "Pistol_Reload", pistolReload);
    add(r, "Heavy_Reload", [](std::string n) { return magazineReload(std::move(n), Hold::Heavy, 2.4, true); });
    // A round pushed into the breech or tube: the new one appears, nothing falls.
    add(r, "Shotgun_Reload", [](std::string n) { return magazineReload(std::move(n), Hold::Rifle, 1.6, true); });
    add(r, "Knife_Attack", knifeSwing);
    add(r, "Grenade_Throw", handThrow);
    for (bool crouched : {false, true}) {
        const std::string c = crouched ? "_Crouch" : "";
        add(r, "Grenade_Throw" + c + "_FullBody", [crouched](std::string n) {
            return fullBodySwing(std::move(n), Hold::Grenade, crouched, kThrow, 1.3, 0.7,
                                 namedEvent(0, "LaunchGrenade"));
        });
        // The blade lands within the first half of the knife's 0.7-s fire rate, the time its
        // hit volume is on in a third-person strike.
        add(r, "Knife_Melee" + c + "_FullBody", [crouched](std::string n) {
            return fullBodySwing(std::move(n), Hold::Knife, crouched, kSlash, 0.7, 0.3,
                                 namedEvent(0, "PlayAttackSound"));
        });
        add(r, "Punch" + c + "_FullBody", [crouched](std::string n) {
            return fullBodySwing(std::move(n), Hold::Knife, crouched, kPunch, 0.7, 0.3,
                                 namedEvent(0, "PlayAttackSound"), 85);
        });
    }
    // An AI enemy's blows: the strike volumes are on from the end of the wind-up until just
    // after the hit ("MeleeColliders" "on" and "off").
    add(r, "Enemy_Slash", [](std::string n) {
        return fullBodySwing(std::move(n), Hold::Knife, false, kSlash, 0.9, 0.45, namedEvent(0, "PlayAttackSound"),
                             0, {namedEvent(0.3, "MeleeColliders", "on"), namedEvent(0.6, "MeleeColliders", "off")});
    });
    add(r, "Enemy_Punch", [](std::string n) {
        return fullBodySwing(std::move(n), Hold::Knife, false, kPunch, 0.7, 0.3, namedEvent(0, "PlayAttackSound"),
                             85, {namedEvent(0.18, "MeleeColliders", "on"), namedEvent(0.45, "MeleeColliders", "off")});
    });
    add(r, "Punch_Right", [](std::string n) { return punch(std::move(n), Side::Right); });
    add(r, "Punch_Left", [](std::string n) { return punch(std::move(n), Side::Left); });
}

}  // namespace sortie::humangen
