#pragma once
// Keeps what is seen in step with how the character moves: the locomotion clips whose ground
// speed is nearest the character's speed (walk, run or sprint) and the playback scale that
// makes the played clips' ground speed equal the capsule's, so that planted feet hold.
#include "engine/anim/animator.h"

namespace sortie::GaitMatch {

// Values of the animator's int parameter "Gait", which picks the base layer's moving state.
enum class Gait : int { Walk = 0, Run = 1, Sprint = 2 };

// Ground speeds (m/s at playback 1) of each gait's forward clip; 0 where it is missing.
struct GaitSpeeds {
    float walk = 0, run = 0, sprint = 0;
};

// Limits of the playback scale: past them a clip reads as slow motion or a blur, and the
// capsule speed would be better served by another gait.
inline constexpr float kMinPlayback = 0.25f;
inline constexpr float kMaxPlayback = 3.0f;
// Played clips slower than this (m/s, idles and jumps) are not scaled.
inline constexpr float kStandingSpeed = 0.05f;

// Horizontal travel of the clip's root-motion node over one loop, per second (zero without
// a translation track on `rootNode`).
Vec3 ClipGroundVelocity(const AnimationClip& clip, std::string_view rootNode = "Root");

// The gait speeds read from the animator's clips "Walk_F", "Run_F" and "Sprint".
GaitSpeeds ReadGaitSpeeds(const Animator& animator);

// Ground speed (m/s at playback 1) of the clips `layer` plays now, blended by weight.
float PlayedGroundSpeed(const Animator& animator, int layer = 0);

// The gait whose clip speed is nearest `speed` by ratio; the sprint only when `sprintAllowed`
// (it is a forward clip). Gaits without a clip are skipped; Walk when none has one.
Gait NearestGait(const GaitSpeeds& speeds, float speed, bool sprintAllowed);

// Playback scale that makes clips of `unitSpeed` move at `speed`, within the limits above;
// 1 when the clips do not travel.
float MatchingPlayback(float speed, float unitSpeed);

}  // namespace sortie::GaitMatch
