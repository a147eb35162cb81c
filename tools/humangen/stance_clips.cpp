/*
 * Defines the standing and crouched stances and makes a breathing loop from each. An idle has two
 * keys, breathed out at the start and breathed in at half time, held by a looping BodyTrack.
 * plantedClip samples that track into poses and marks both feet as in contact throughout.
 */
#include "tools/humangen/stance_clips.h"

#include "tools/humangen/body_track.h"

namespace sortie::humangen {

BodyParams relaxedStance() {
    BodyParams p = standingParams();
    // With a level pelvis over the ankles, the bind height of 0.955 would already use the leg's
    // whole 0.84 m; this leaves about 0.01 m to bend.
    p.hips.y = 0.945f;  // knees a little soft, never locked straight
    p.pelvisPitch = 3;
    p.trunkPitch = -2;
    for (Side side : kSides) {
        ArmPose& arm = p.arms[sideIndex(side)];
        arm.abduction = 8;
        arm.twist = 12;
        arm.elbow = 14;
        arm.swing = 3;
        p.hands[sideIndex(side)] = {22, 26};
    }
    return p;
}

BodyParams crouchStance() {
    BodyParams p = relaxedStance();
    p.hips = {0, 0.64f, -0.02f};
    p.pelvisPitch = 18;
    p.trunkPitch = 6;
    p.headPitch = -18;  // looks ahead out of the crouch
    // One foot ahead, the other back; knees over the toes.
    p.feet[sideIndex(Side::Left)] = {{-0.13f, body::kAnkleHeight, 0.12f}, -12, 0, 0};
    p.feet[sideIndex(Side::Right)] = {{0.14f, body::kAnkleHeight, -0.14f}, 16, 0, 0};
    for (Side side : kSides) {
        ArmPose& arm = p.arms[sideIndex(side)];
        arm.swing = 35;  // hands up in front, clear of the thighs
        arm.abduction = 16;
        arm.twist = 25;
        arm.elbow = 65;
        p.hands[sideIndex(side)] = {30, 30};
    }
    return p;
}

// The duration is set before sampling because samplePoses gets it only through the clip. `body`
// may refer to the caller's locals, so it must not be kept after the call.
Clip plantedClip(std::string name, double duration, bool loop, const BodyAt& body) {
    Clip clip;
    clip.name = std::move(name);
    clip.loop = loop;
    clip.duration = duration;
    samplePoses(clip, body);
    for (auto& curve : clip.footContact) curve = constantCurve(duration, 1);
    return clip;
}

Clip buildIdle(std::string name) {
    // One slow breath and a small weight shift from foot to foot over four seconds.
    constexpr double kDuration = 4.0;
    BodyParams out = relaxedStance(), in = relaxedStance();
    out.hips.x = -0.008f;
    // The trunk rolls against the pelvis by the same amount, so the shoulders stay level while the
    // hips tilt.
    out.pelvisRoll = 1;
    out.trunkRoll = -1;
    out.headYaw = -2;
    in.breath = 1;
    in.hips.x = 0.008f;
    in.hips.y -= 0.004f;
    in.pelvisRoll = -1;
    in.trunkRoll = 1;
    in.headYaw = 2;
    in.headPitch = -1.5f;
    for (ArmPose& arm : in.arms) {
        arm.abduction += 2;
        arm.swing += 1.5f;
    }
    // No key is needed at the end: looping leads from the breath in back to the key at 0.
    const BodyTrack track({{0, out}, {kDuration / 2, in}}, true, kDuration);
    return plantedClip(std::move(name), kDuration, true, [&](double t) { return track.at(t); });
}

Clip buildCrouchIdle(std::string name) {
    constexpr double kDuration = 3.0;
    BodyParams out = crouchStance(), in = crouchStance();
    in.breath = 1;
    // Both keys have the same foot targets, so the knees take up the sinking hips.
    in.hips.y -= 0.008f;
    in.hips.x = 0.01f;
    in.trunkPitch += 2;
    in.headPitch -= 2;
    for (ArmPose& arm : in.arms) arm.elbow += 4;
    const BodyTrack track({{0, out}, {kDuration / 2, in}}, true, kDuration);
    return plantedClip(std::move(name), kDuration, true, [&](double t) { return track.at(t); });
}

}  // namespace sortie::humangen
