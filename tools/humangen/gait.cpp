#include "tools/humangen/gait.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "tools/humangen/rotations.h"

namespace sortie::humangen {
namespace {

constexpr double kTwoPi = 6.28318530717958647692;
// Fractions of the cycle at which each foot touches down.
constexpr double kRightTouch = 0.05;
constexpr double kLeftTouch = 0.55;
constexpr int kPlannedCycles = 2;  // footholds planned on each side of the clip's own cycle

double touchPhase(Side side) {
    return side == Side::Right ? kRightTouch : kLeftTouch;
}

class Stride {
public:
    Stride(const GaitParams& gait, glm::vec3 direction)
        : g_(gait), dir_(glm::normalize(direction)) {
        // Sideways steps are shorter and quicker at the same speed.
        g_.cycle *= 1 - (1 - g_.sideStride) * std::abs(dir_.x);
        length_ = g_.speed * g_.cycle;
        // Sideways travel opens the hips and feet toward it (mirrored when also going back).
        openYaw_ = g_.sideStepYaw * dir_.x * (dir_.z < -0.01f ? -1.f : 1.f);
        for (Side side : kSides) plans_.push_back(makePlan(side));
        fitHipsHeight();
    }

    BodyParams at(double t) const {
        BodyParams p = withoutHeight(t);
        p.hips.y = hipsBase_ + bob(t);
        return p;
    }

    const FootPlan& plan(Side side) const { return plans_[sideIndex(side)]; }
    double cycle() const { return g_.cycle; }

private:
    FootPlan makePlan(Side side) const {
        const float s = sideSign(side);
        // The contact range lies behind the hip along forward travel, shifts again going
        // backward (toe strike, heel push), and stays beside the hip going sideways so that
        // the legs need not reach.
        const glm::vec3 contactOffset =
            dir_ * (g_.contactCentre * std::max(0.f, dir_.z)) +
            glm::vec3(0, 0, (g_.contactCentre + g_.backwardCentre) * std::max(0.f, -dir_.z));
        std::vector<Foothold> holds;
        for (int k = -kPlannedCycles; k <= kPlannedCycles; ++k) {
            Foothold h;
            h.down = (touchPhase(side) + k) * g_.cycle;
            h.up = h.down + g_.duty * g_.cycle;
            // Root moves on at constant speed; the foot lands half its contact range ahead of
            // the hip, so over the contact Root carries the body across the planted foot.
            const glm::vec3 rootAtTouch = dir_ * float(g_.speed * h.down);
            h.ground = rootAtTouch + glm::vec3(s * g_.stepWidth, 0, 0) + contactOffset +
                       dir_ * (length_ * g_.duty * 0.5f);
            h.ground.y = 0;
            // The feet turn less than the hips, so that shoes passing each other stay parallel
            // and apart.
            h.yaw = s * g_.toeOut + 0.35f * openYaw_;
            // Sideways the legs must pass each other: the leg whose hip the open pelvis
            // brings forward stands and swings in front, the other behind.
            // Diagonal travel crosses too, half as much.
            const float cross = crossSign(side) * dir_.x * dir_.x;
            h.ground.z += cross * g_.crossGap;
            h.detour = glm::vec3(0, 0, cross * g_.crossDetour);
            h.roll = glm::dot(yawRotation(h.yaw) * glm::vec3(0, 0, 1), dir_);
            holds.push_back(h);
        }
        // Sideways the feet skim lower, so a swinging shin stays clear of the standing leg.
        StepStyle step = g_.step;
        step.lift *= 1 - (1 - g_.sideLift) * std::abs(dir_.x);
        return FootPlan(step, std::move(holds));
    }

    // +1 for the leg in front when travelling sideways, -1 for the one behind.
    float crossSign(Side side) const {
        const Side front = openYaw_ < 0 ? Side::Right : Side::Left;
        return side == front ? 1.f : -1.f;
    }

    float phaseWave(double t, double phase) const {
        return float(std::cos(kTwoPi * (t / g_.cycle - phase)));
    }
    float bob(double t) const {
        const double midstance = kRightTouch + g_.duty * 0.5;
        const float wave = float(std::cos(2 * kTwoPi * (t / g_.cycle - midstance)));
        return 0.5f * g_.bob * wave * (g_.highAtMidstance ? 1.f : -1.f);
    }

    BodyParams withoutHeight(double t) const {
        BodyParams p;
        p.rootPosition = dir_ * float(g_.speed * t);
        const float rightStance = float(std::sin(kTwoPi * (t / g_.cycle - kRightTouch)));
        p.hips = {g_.sway * rightStance, 0, 0};

        // The pelvis turns with the forward leg (the right hip leads at the right touch when
        // walking forward, the left when walking backward), the swing side drops, and the
        // chest counter-rotates while facing the way the character looks.
        const float pelvisTurn = -g_.pelvisYaw * dir_.z * phaseWave(t, kRightTouch);
        p.pelvisYaw = openYaw_ + pelvisTurn;
        p.pelvisRoll = g_.pelvisList * rightStance;
        p.pelvisPitch = g_.pelvisTilt;
        p.trunkYaw = -openYaw_ - (1 + g_.trunkTwist) * pelvisTurn;
        p.trunkPitch = g_.posture + g_.lean * std::max(dir_.z, 0.f) - g_.pelvisTilt;
        p.trunkRoll = -0.8f * p.pelvisRoll - g_.sideLean * dir_.x;
        p.headPitch = g_.headPitch;

        // Each arm swings forward with the opposite leg.
        const float armSign = dir_.z >= 0 ? 1.f : -1.f;
        const float armAmplitude = g_.armSwing * std::max(std::abs(dir_.z), 0.35f);
        for (Side side : kSides) {
            const Side opposite = side == Side::Right ? Side::Left : Side::Right;
            const float front = armSign * phaseWave(t, touchPhase(opposite) + 0.03);
            ArmPose& arm = p.arms[sideIndex(side)];
            arm.swing = g_.armSwingMean + armAmplitude * front;
            arm.abduction = g_.armAbduction;
            arm.twist = g_.armTwist;
            arm.elbow = g_.elbow + g_.elbowSwing * (0.5f + 0.5f * front);
            arm.reach = 2 * front;
            p.hands[sideIndex(side)] = {g_.fingerCurl, 20 + 0.5f * g_.fingerCurl};
            p.feet[sideIndex(side)] = plan(side).at(t);
        }
        return p;
    }

    // Lowers the hips until every foot target is within the leg's reach at every sample.
    void fitHipsHeight() {
        hipsBase_ = g_.hipsHeight;
        const float reach = g_.reach * (body::thighLength() + body::shinLength());
        constexpr int kSamples = 240;
        for (int i = 0; i < kSamples; ++i) {
            const double t = g_.cycle * i / kSamples;
            const BodyParams p = withoutHeight(t);
            const glm::quat pelvis = yawPitchRoll(p.pelvisYaw, p.pelvisPitch, p.pelvisRoll);
            for (Side side : kSides) {
                const glm::vec3 hip =
                    p.rootPosition + p.hips + pelvis * bindOffset(legBones(side).upperLeg);
                const glm::vec3 ankle = p.feet[sideIndex(side)].ankle;
                const float dx = hip.x - ankle.x, dz = hip.z - ankle.z;
                const float horizontal2 = dx * dx + dz * dz;
                if (horizontal2 >= reach * reach) continue;  // reported as a shortfall
                const float highest = ankle.y + std::sqrt(reach * reach - horizontal2) - hip.y;
                hipsBase_ = std::min(hipsBase_, highest - bob(t));
            }
        }
    }

    GaitParams g_;
    glm::vec3 dir_;
    float length_;  // metres per stride
    float openYaw_ = 0;
    std::vector<FootPlan> plans_;
    float hipsBase_ = 0;
};

}  // namespace

GaitParams walkGait() {
    GaitParams g;  // an unhurried adult walk: 1.4 m/s, 112 steps/min, 1.5 m stride
    g.speed = 1.4f;
    g.cycle = 60.0f / 112.0f * 2;
    return g;
}

GaitParams runGait() {
    GaitParams g;
    g.cycle = 60.0f / 170.0f * 2;  // 170 steps/min
    g.speed = 4.0f;                // 2.82 m stride
    g.duty = 0.26f;  // each foot 26 %: two flight phases per stride
    // The foot lands a little ahead of the hip and pushes off well behind it.
    g.contactCentre = -0.15f;
    g.backwardCentre = 0.15f;  // running backward the feet land and leave under the hips
    g.stepWidth = 0.06f;
    g.toeOut = 4;
    g.step.strikePitch = 6;  // mid-foot strike
    g.step.pushPitch = 55;
    g.step.backStrikePitch = 12;
    g.step.heelRocker = 0.12f;
    g.step.heelOff = 0.3f;  // the heel rises soon after mid-stance
    g.step.lift = 0.15f;
    g.step.liftPeak = 0.45f;
    g.step.ramp = 0.03f;
    g.hipsHeight = 0.92f;
    g.reach = 0.995f;
    g.bob = 0.05f;
    g.highAtMidstance = false;
    g.sway = 0.008f;
    g.pelvisYaw = 7;
    g.pelvisList = 4;
    g.pelvisTilt = 6;
    g.lean = 7;
    g.trunkTwist = 0.8f;
    g.headPitch = 2;
    g.armSwing = 34;
    g.armSwingMean = 6;
    g.armAbduction = 18;
    g.armTwist = 20;
    g.elbow = 80;
    g.elbowSwing = 20;
    g.fingerCurl = 45;
    g.stepVolume = 0.75f;
    g.crossGap = 0.12f;
    g.crossDetour = 0.14f;
    g.sideStride = 0.8f;
    return g;
}

GaitParams sprintGait() {
    GaitParams g = runGait();
    g.cycle = 60.0f / 196.0f * 2;  // 196 steps/min
    g.speed = 6.5f;                // 3.98 m stride
    g.duty = 0.20f;
    g.contactCentre = -0.17f;
    g.step.pushPitch = 60;
    g.step.lift = 0.24f;
    g.step.liftPeak = 0.42f;
    g.bob = 0.05f;
    g.pelvisYaw = 9;
    g.lean = 14;
    g.headPitch = 6;
    g.armSwing = 48;
    g.armSwingMean = 10;
    g.elbow = 85;
    g.elbowSwing = 25;
    g.fingerCurl = 55;
    g.stepVolume = 0.9f;
    return g;
}

GaitParams crouchWalkGait() {
    GaitParams g;
    g.cycle = 60.0f / 104.0f * 2;  // 104 steps/min
    g.speed = 1.0f;                // 1.15 m stride
    g.duty = 0.66f;
    g.contactCentre = -0.04f;
    g.stepWidth = 0.11f;
    g.toeOut = 10;
    g.step.strikePitch = 8;
    g.step.pushPitch = 25;
    g.step.lift = 0.06f;
    g.hipsHeight = 0.66f;
    g.bob = 0.02f;
    g.sway = 0.025f;
    g.pelvisYaw = 5;
    g.pelvisList = 2;
    g.pelvisTilt = 18;
    g.posture = 20;
    g.lean = 3;
    g.trunkTwist = 0.4f;
    g.headPitch = -22;  // looks ahead out of the crouch
    g.armSwing = 8;
    g.armSwingMean = 35;  // hands carried up in front, clear of the raised thighs
    g.armAbduction = 16;
    g.armTwist = 25;
    g.elbow = 65;
    g.elbowSwing = 8;
    g.fingerCurl = 30;
    g.stepVolume = 0.25f;
    g.sideStepYaw = 40;
    g.crossGap = 0.14f;
    g.sideStride = 0.7f;
    return g;
}

Clip buildLocomotion(std::string name, const GaitParams& gait, glm::vec3 direction) {
    const Stride stride(gait, direction);
    Clip clip;
    clip.name = std::move(name);
    clip.loop = true;
    clip.speed = gait.speed;
    clip.duration = stride.cycle();
    // Between keys a linearly blended leg drifts off its planted foot (and a rolling foot
    // dips into the floor) by about (speed / rate)^2: 60 Hz keeps a walk's or a run's feet
    // within a millimetre or two, a sprint's quick push-off needs 120.
    clip.sampleRate = gait.speed > 5 ? 120 : 60;
    samplePoses(clip, [&](double t) { return stride.at(t); });
    for (Side side : kSides) {
        const FootPlan& plan = stride.plan(side);
        clip.footContact[sideIndex(side)] = plan.contactCurve(0, clip.duration);
        for (double t : plan.footfalls(0, clip.duration)) {
            clip.events.push_back(stepEvent(t, gait.stepVolume));
        }
    }
    sortEvents(clip);
    return clip;
}

}  // namespace sortie::humangen
