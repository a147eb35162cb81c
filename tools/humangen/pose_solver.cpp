#include "tools/humangen/pose_solver.h"

#include <glm/geometric.hpp>

#include "tools/humangen/rotations.h"
#include "tools/humangen/two_bone_ik.h"

namespace sortie::humangen {
namespace {

constexpr glm::vec3 kPalmNormal{0, -1, 0};  // bind pose: palms face down

// Builds the pose top-down, keeping the model-space frame of every joint placed so far.
class PoseBuilder {
public:
    PoseBuilder() : pose_(bindPose()) {}

    void set(Bone b, glm::quat localRotation) {
        pose_.rotation[b] = glm::normalize(localRotation);
        place(b);
    }
    void setTranslation(Bone b, glm::vec3 t) { pose_.translation[b] = t; }
    // Sets a joint so that its model-space rotation becomes `global`.
    void setGlobal(Bone b, glm::quat global) {
        set(b, glm::inverse(frame(Bone(skeleton()[b].parent)).rotation) * global);
    }
    // Where the joint sits given its parent's frame (valid before its rotation is set).
    glm::vec3 position(Bone b) const {
        return frame(Bone(skeleton()[b].parent)).apply(pose_.translation[b]);
    }
    const JointFrame& frame(Bone b) const { return frames_[b]; }
    Pose pose() const { return pose_; }

private:
    void place(Bone b) {
        const int parent = skeleton()[b].parent;
        const JointFrame up = parent < 0 ? JointFrame{} : frames_[parent];
        frames_[b].position = up.apply(pose_.translation[b]);
        frames_[b].rotation = glm::normalize(up.rotation * pose_.rotation[b]);
    }

    Pose pose_;
    std::array<JointFrame, BoneCount> frames_{};
};

void solveTrunkAndHead(const BodyParams& p, PoseBuilder& b) {
    // Share of the trunk's bend taken by Spine, Chest and UpperChest.
    constexpr std::array<Bone, 3> kTrunk = {Spine, Chest, UpperChest};
    constexpr std::array<float, 3> kShare = {0.3f, 0.35f, 0.35f};
    constexpr std::array<float, 3> kBreathLift = {0.f, -1.5f, -1.0f};  // degrees at full breath
    for (int i = 0; i < 3; ++i) {
        b.set(kTrunk[i], yawPitchRoll(p.trunkYaw * kShare[i], p.trunkPitch * kShare[i],
                                      p.trunkRoll * kShare[i]) *
                             pitchRotation(kBreathLift[i] * p.breath));
    }
    // The head holds its own orientation (gaze stabilisation); the neck takes 40 % of the
    // rotation between the chest and the head.
    const glm::quat head =
        b.frame(Root).rotation * yawPitchRoll(p.headYaw, p.headPitch, p.headRoll);
    const glm::quat chestToHead = glm::inverse(b.frame(UpperChest).rotation) * head;
    b.set(Neck, glm::slerp(glm::quat(1, 0, 0, 0), chestToHead, 0.4f));
    b.setGlobal(Head, head);
    b.set(LeftEye, glm::quat(1, 0, 0, 0));
    b.set(RightEye, glm::quat(1, 0, 0, 0));
}

void solveArm(Side side, const ArmPose& arm, const HandPose& hand, PoseBuilder& b) {
    const float s = sideSign(side);
    const ArmBones bones = armBones(side);
    b.set(bones.shoulder, yawRotation(-s * arm.reach) * rollRotation(s * arm.shrug));
    // Lower the arm from the T-pose, swing it about the shoulder's X axis; the twist is about
    // the bone's own axis, applied first.
    b.set(bones.upperArm, pitchRotation(-arm.swing) * rollRotation(-s * (90 - arm.abduction)) *
                              pitchRotation(arm.twist));
    // The elbow hinges toward +Z (the thumb side) in the bind pose.
    b.set(bones.lowerArm, yawRotation(-s * arm.elbow));
    b.set(bones.hand, rollRotation(-s * arm.wrist));

    for (int f = 0; f < kFingerCount; ++f) {
        const Finger finger = Finger(f);
        const bool thumb = finger == Finger::Thumb;
        const Bone intermediate = fingerBone(side, finger, Phalanx::Intermediate);
        const glm::vec3 along = glm::normalize(bindOffset(intermediate));
        // Rotating about along x palm-normal moves the finger toward the palm.
        const glm::vec3 axis = glm::normalize(glm::cross(along, kPalmNormal));
        constexpr std::array<float, 3> kFingerShare = {1.0f, 1.1f, 0.8f};
        constexpr std::array<float, 3> kThumbShare = {0.6f, 1.0f, 1.0f};
        for (int ph = 0; ph < kPhalanxCount; ++ph) {
            const float angle =
                thumb ? hand.thumbCurl * kThumbShare[ph] : hand.curl * kFingerShare[ph];
            glm::quat rotation = aboutAxis(axis, angle);
            // The thumb's base turns about the hand's long axis (the same axis for both
            // hands: mirroring X keeps a rotation about X as it is), tip toward the palm.
            if (thumb && ph == 0) rotation = aboutAxis({1, 0, 0}, hand.thumbOpposition) * rotation;
            b.set(fingerBone(side, finger, Phalanx(ph)), rotation);
        }
    }
}

float solveLeg(Side side, const FootTarget& target, PoseBuilder& b) {
    const LegBones leg = legBones(side);
    const glm::quat footYaw = yawRotation(target.yaw);
    const glm::quat foot = footYaw * pitchRotation(target.pitch);
    // The knee points along the foot, a little outward.
    const glm::vec3 knee = footYaw * glm::vec3(0.08f * sideSign(side), 0, 1);
    const glm::vec3 hip = b.position(leg.upperLeg);
    const TwoBoneSolution ik =
        solveTwoBone(hip, target.ankle, body::thighLength(), body::shinLength(), knee);
    b.setGlobal(leg.upperLeg, aimDownForward(ik.middle - hip, knee));
    b.setGlobal(leg.lowerLeg, aimDownForward(ik.end - ik.middle, knee));
    b.setGlobal(leg.foot, foot);
    b.set(leg.toes, pitchRotation(target.toePitch));
    return ik.shortfall;
}

}  // namespace

BodyParams standingParams() {
    BodyParams p;
    for (Side side : kSides) {
        FootTarget& foot = p.feet[sideIndex(side)];
        foot.ankle = {0.11f * sideSign(side), body::kAnkleHeight, 0};
        foot.yaw = 7 * sideSign(side);
    }
    return p;
}

Pose solvePose(const BodyParams& p, SolveReport* report) {
    PoseBuilder b;
    b.setTranslation(Root, p.rootPosition);
    b.set(Root, yawRotation(p.rootYaw));
    b.setTranslation(Hips, p.hips);
    b.set(Hips, yawPitchRoll(p.pelvisYaw, p.pelvisPitch, p.pelvisRoll));
    solveTrunkAndHead(p, b);
    for (Side side : kSides) {
        solveArm(side, p.arms[sideIndex(side)], p.hands[sideIndex(side)], b);
    }
    for (Side side : kSides) {
        const float shortfall = solveLeg(side, p.feet[sideIndex(side)], b);
        if (report) report->footShortfall[sideIndex(side)] = shortfall;
    }
    return b.pose();
}

}  // namespace sortie::humangen
