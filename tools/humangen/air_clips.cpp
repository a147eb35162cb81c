#include "tools/humangen/air_clips.h"

#include "tools/humangen/body_track.h"
#include "tools/humangen/foot_plan.h"
#include "tools/humangen/stance_clips.h"

namespace sortie::humangen {
namespace {

constexpr double kTakeOffTime = 0.4;  // seconds: Jump_Start's length; the feet leave here

// Each foot stays down through Jump_Start and rolls onto its ball during the last 0.16 s.
std::array<FootPlan, 2> takeOffPlans() {
    constexpr double kRoll = 0.16;
    auto planFor = [&](Side side) {
        const FootTarget stand = relaxedStance().feet[sideIndex(side)];
        Foothold hold;
        hold.down = -1;  // planted since before the clip
        hold.up = kTakeOffTime;
        hold.ground = {stand.ankle.x, 0, stand.ankle.z};
        hold.yaw = stand.yaw;
        hold.roll = 1;
        StepStyle style;
        style.heelRocker = 0.01f;
        style.pushPitch = 38;
        style.heelOff = float((hold.up - kRoll - hold.down) / (hold.up - hold.down));
        return FootPlan(style, {hold});
    };
    return {planFor(Side::Left), planFor(Side::Right)};
}

// The body stretched at take-off: up on the balls of the feet, arms thrown forward and up.
BodyParams takeOff() {
    BodyParams p = relaxedStance();
    p.hips.y = 1.0f;
    p.pelvisPitch = -2;
    p.trunkPitch = -4;
    p.headPitch = -6;
    for (int i = 0; i < 2; ++i) {
        p.arms[i].swing = 55;
        p.arms[i].abduction = 18;
        p.arms[i].elbow = 35;
        p.hands[i] = {15, 24};
    }
    const std::array<FootPlan, 2> plans = takeOffPlans();
    for (Side side : kSides) p.feet[sideIndex(side)] = plans[sideIndex(side)].at(kTakeOffTime);
    return p;
}

// Legs drawn up under the body in flight, relative to a Root that the mover carries.
BodyParams tucked() {
    BodyParams p = takeOff();
    p.hips.y = 1.0f;
    p.pelvisPitch = 8;
    p.trunkPitch = 4;
    p.headPitch = -4;
    p.feet[sideIndex(Side::Left)] = {{-0.10f, 0.36f, 0.04f}, -6, 25, 0};
    p.feet[sideIndex(Side::Right)] = {{0.10f, 0.30f, -0.02f}, 6, 30, 0};
    for (int i = 0; i < 2; ++i) {
        p.arms[i].swing = 35;
        p.arms[i].abduction = 30;
        p.arms[i].elbow = 45;
    }
    return p;
}

// Hanging in the air: legs loose and a little bent, arms out for balance.
BodyParams falling(float phase) {
    BodyParams p = relaxedStance();
    p.hips.y = 1.0f;
    p.pelvisPitch = 4;
    p.trunkPitch = -3;
    p.headPitch = 8;  // watching the ground come up
    p.feet[sideIndex(Side::Left)] = {{-0.12f, 0.17f + 0.04f * phase, 0.06f * phase}, -8, 22, 0};
    p.feet[sideIndex(Side::Right)] = {{0.12f, 0.17f - 0.04f * phase, -0.06f * phase}, 8, 22, 0};
    for (int i = 0; i < 2; ++i) {
        const float s = i == sideIndex(Side::Left) ? 1.f : -1.f;
        p.arms[i].swing = 20 + 8 * phase * s;
        p.arms[i].abduction = 48 - 6 * phase * s;
        p.arms[i].elbow = 35;
        p.hands[i] = {12, 22};
    }
    return p;
}

}  // namespace

Clip buildJumpStart(std::string name) {
    // Dip, then drive up onto the balls of the feet; the feet leave the ground at the end.
    constexpr double kDuration = kTakeOffTime;
    BodyParams dip = relaxedStance();
    dip.hips.y = 0.80f;
    dip.pelvisPitch = 16;
    dip.trunkPitch = 10;
    dip.headPitch = -12;
    for (int i = 0; i < 2; ++i) {
        dip.arms[i].swing = -35;
        dip.arms[i].elbow = 25;
    }
    const BodyTrack track({{0, relaxedStance()}, {0.16, dip}, {kDuration, takeOff()}}, false,
                          kDuration);

    const std::array<FootPlan, 2> plans = takeOffPlans();
    Clip clip;
    clip.name = std::move(name);
    clip.duration = kDuration;
    samplePoses(clip, [&](double t) {
        BodyParams p = track.at(t);
        for (Side side : kSides) p.feet[sideIndex(side)] = plans[sideIndex(side)].at(t);
        return p;
    });
    for (Side side : kSides) {
        clip.footContact[sideIndex(side)] = plans[sideIndex(side)].contactCurve(0, kDuration);
    }
    return clip;
}

Clip buildJumpRise(std::string name) {
    constexpr double kDuration = 0.45;
    const BodyTrack track({{0, takeOff()}, {kDuration, tucked()}}, false, kDuration);
    Clip clip;
    clip.name = std::move(name);
    clip.duration = kDuration;
    samplePoses(clip, [&](double t) { return track.at(t); });
    for (auto& curve : clip.footContact) curve = constantCurve(kDuration, 0);
    return clip;
}

Clip buildFallingLoop(std::string name) {
    constexpr double kDuration = 1.2;
    const BodyTrack track({{0, falling(-1)}, {kDuration / 2, falling(1)}}, true, kDuration);
    Clip clip;
    clip.name = std::move(name);
    clip.loop = true;
    clip.duration = kDuration;
    samplePoses(clip, [&](double t) { return track.at(t); });
    for (auto& curve : clip.footContact) curve = constantCurve(kDuration, 0);
    return clip;
}

Clip buildLand(std::string name) {
    // Both feet touch at 0; the knees take the impact and the body rises back to standing.
    constexpr double kDuration = 0.7;
    BodyParams touch = relaxedStance();
    touch.hips.y = 0.93f;
    touch.headPitch = 6;
    for (int i = 0; i < 2; ++i) {
        touch.arms[i].swing = 20;
        touch.arms[i].abduction = 40;
        touch.arms[i].elbow = 35;
    }
    BodyParams absorb = relaxedStance();
    absorb.hips = {0, 0.70f, -0.03f};
    absorb.pelvisPitch = 22;
    absorb.trunkPitch = 12;
    absorb.headPitch = -20;
    for (int i = 0; i < 2; ++i) {
        absorb.arms[i].swing = 30;
        absorb.arms[i].abduction = 22;
        absorb.arms[i].elbow = 40;
    }
    BodyParams recover = mix(absorb, relaxedStance(), 0.6f);
    const BodyTrack track(
        {{0, touch}, {0.13, absorb}, {0.38, recover}, {kDuration, relaxedStance()}}, false,
        kDuration);
    Clip clip =
        plantedClip(std::move(name), kDuration, false, [&](double t) { return track.at(t); });
    clip.events = {stepEvent(0, 1.0f), stepEvent(0.03, 0.7f)};
    return clip;
}

}  // namespace sortie::humangen
