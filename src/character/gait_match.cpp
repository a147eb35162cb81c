/*
 * Measures how fast locomotion clips carry their root over the ground, and uses such speeds to
 * choose a gait and scale playback. The speeds come from the animator's named slots or from the
 * clips a layer is blending. Nothing is stored here: the caller passes the measured speeds on to
 * the choice and the scaling.
 */
#include "src/character/gait_match.h"

#include <algorithm>
#include <cmath>

namespace sortie::GaitMatch {

Vec3 ClipGroundVelocity(const AnimationClip& clip, std::string_view rootNode) {
    const BoneTrack* root = clip.FindTrack(rootNode);
    if (!root || root->translation.empty() || clip.length <= 0) return Vec3(0);
    const KeyTrack<Vec3>& t = root->translation;
    // Only the first and last keys count, so a root that ends where it began has no speed.
    const Vec3 travel = SampleTrack(t, t.times.back()) - SampleTrack(t, t.times.front());
    return Vec3(travel.x, 0, travel.z) / clip.length;
}

GaitSpeeds ReadGaitSpeeds(const Animator& animator) {
    GaitSpeeds speeds;
    const auto& controller = animator.runtimeController();
    if (!controller) return speeds;
    auto speedOf = [&](std::string_view slot) {
        const auto clip = controller->SlotClip(slot);
        return clip ? glm::length(ClipGroundVelocity(*clip)) : 0.0f;
    };
    speeds.walk = speedOf("Walk_F");
    speeds.run = speedOf("Run_F");
    speeds.sprint = speedOf("Sprint");
    return speeds;
}

float PlayedGroundSpeed(const Animator& animator, int layer) {
    Vec3 velocity(0);
    float total = 0;
    for (const AnimatorClipInfo& info : animator.GetCurrentAnimatorClipInfo(layer)) {
        velocity += ClipGroundVelocity(*info.clip) * info.weight;
        total += info.weight;
    }
    // Velocities add as vectors before the length is taken, so equally weighted opposite clips
    // cancel to 0.
    return total > 0 ? glm::length(velocity) / total : 0.0f;
}

Gait NearestGait(const GaitSpeeds& speeds, float speed, bool sprintAllowed) {
    Gait best = Gait::Walk;
    float bestDistance = INFINITY;
    auto consider = [&](Gait gait, float clipSpeed) {
        if (clipSpeed <= 0) return;
        // By ratio: 1.4 against 2.8 m/s is as far as 4 against 8.
        const float distance = std::abs(std::log(std::max(speed, kStandingSpeed) / clipSpeed));
        // With walk 1.4 and run 4, a speed of 2.5 picks Run (log distances 0.58 and 0.47); a tie
        // keeps the slower gait.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = gait;
        }
    };
    consider(Gait::Walk, speeds.walk);
    consider(Gait::Run, speeds.run);
    if (sprintAllowed) consider(Gait::Sprint, speeds.sprint);
    return best;
}

float MatchingPlayback(float speed, float unitSpeed) {
    if (unitSpeed < kStandingSpeed || speed < 0) return 1;
    return std::clamp(speed / unitSpeed, kMinPlayback, kMaxPlayback);
}

}  // namespace sortie::GaitMatch
