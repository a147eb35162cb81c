#pragma once
// Speeds of one view (first person, third person or top down). Units per second, before
// division by the controller's speedDivider; JumpSpeed scales the rise (x 0.1 per second of
// Lerp factor) and JumpHeight is the rise in metres.
namespace sortie::CharacterHelper {

struct Speeds {
    float NormForwardSpeed = 4;
    float NormBackwardSpeed = 3;
    float NormLateralSpeed = 3;
    float RunForwardSpeed = 8;
    float RunBackwardSpeed = 6;
    float RunLateralSpeed = 6;
    float CrouchForwardSpeed = 2;
    float CrouchBackwardSpeed = 1.5f;
    float CrouchLateralSpeed = 1.5f;
    float JumpSpeed = 50;
    float JumpHeight = 2;

    template <class V>
    void Visit(V& v) {
        v("NormForwardSpeed", NormForwardSpeed);
        v("NormBackwardSpeed", NormBackwardSpeed);
        v("NormLateralSpeed", NormLateralSpeed);
        v("RunForwardSpeed", RunForwardSpeed);
        v("RunBackwardSpeed", RunBackwardSpeed);
        v("RunLateralSpeed", RunLateralSpeed);
        v("CrouchForwardSpeed", CrouchForwardSpeed);
        v("CrouchBackwardSpeed", CrouchBackwardSpeed);
        v("CrouchLateralSpeed", CrouchLateralSpeed);
        v("JumpSpeed", JumpSpeed);
        v("JumpHeight", JumpHeight);
    }
};

}  // namespace sortie::CharacterHelper
