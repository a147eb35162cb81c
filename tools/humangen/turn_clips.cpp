/*
 * Builds a turn on the spot from a body track and one FootPlan per foot. The track turns Root,
 * while the plans carry the feet from their stance to the same places rotated about the origin and
 * replace the track's feet in every sample. Contact curves and step events come from the same
 * plans, so they agree with the motion.
 */
#include "tools/humangen/turn_clips.h"

#include "tools/humangen/body_track.h"
#include "tools/humangen/foot_plan.h"
#include "tools/humangen/rotations.h"
#include "tools/humangen/stance_clips.h"

namespace sortie::humangen {

Clip buildTurn(std::string name, const TurnParams& turn) {
    const float sign = turn.degrees >= 0 ? 1.f : -1.f;
    const Side leading = sign > 0 ? Side::Right : Side::Left;
    const BodyParams stance = relaxedStance();

    // The body: Root turns smoothly; the head leads, the hips sink a little and shift over
    // the foot that stays down.
    BodyParams start = stance, end = stance;
    start.hips.y = end.hips.y = stance.hips.y - 0.012f;
    end.rootYaw = turn.degrees;
    // Mixed only after end.rootYaw is set, so both keys carry part of the turn.
    BodyParams early = mix(start, end, 0.25f), late = mix(start, end, 0.75f);
    // Head yaw is relative to Root: for 90 degrees the head leads by 18 here and 7.2 later.
    early.headYaw = 0.2f * turn.degrees;
    early.hips.x = -sign * 0.03f;  // over the foot that stays
    late.headYaw = 0.08f * turn.degrees;
    late.hips.x = sign * 0.03f;
    const BodyTrack track({{0, stance},
                           {0.1, start},
                           {(turn.firstLift + turn.firstDown) / 2, early},
                           {(turn.secondLift + turn.secondDown) / 2, late},
                           {turn.duration, end}},
                          false, turn.duration);

    // Each foot has two footholds: where it stands now and the same place turned about Root.
    StepStyle style;
    style.lift = 0.05f;
    style.clearance = 0.02f;
    auto planFor = [&](Side side) {
        const FootTarget f = stance.feet[sideIndex(side)];
        const bool first = side == leading;
        Foothold before, after;
        // This and the last lift lie outside the clip, so it starts and ends with the foot down.
        before.down = -1;
        before.up = first ? turn.firstLift : turn.secondLift;
        before.ground = {f.ankle.x, 0, f.ankle.z};
        before.yaw = f.yaw;
        after.down = first ? turn.firstDown : turn.secondDown;
        after.up = turn.duration + 1;
        // At 90 degrees the left foot goes from (-0.11, 0, 0) to (0, 0, 0.11), its yaw from -7 to
        // 83.
        after.ground = yawRotation(turn.degrees) * before.ground;
        after.yaw = f.yaw + turn.degrees;
        return FootPlan(style, {before, after});
    };
    const std::array<FootPlan, 2> plans = {planFor(Side::Left), planFor(Side::Right)};

    Clip clip;
    clip.name = std::move(name);
    clip.duration = turn.duration;
    samplePoses(clip, [&](double t) {
        BodyParams p = track.at(t);
        for (Side side : kSides) p.feet[sideIndex(side)] = plans[sideIndex(side)].at(t);
        return p;
    });
    for (Side side : kSides) {
        const FootPlan& plan = plans[sideIndex(side)];
        clip.footContact[sideIndex(side)] = plan.contactCurve(0, turn.duration);
        for (double t : plan.footfalls(0, turn.duration)) {
            clip.events.push_back(stepEvent(t, turn.stepVolume));
        }
    }
    // Events were gathered foot by foot; in a right turn the left foot's later step comes first.
    sortEvents(clip);
    return clip;
}

}  // namespace sortie::humangen
