#pragma once
// HeliRotorController: spins a rotor about one of its local axes, keeping the other two Euler
// angles it started with.
#include "engine/core/component.h"
#include "engine/math/mathx.h"

namespace sortie {

class HeliRotorController final : public Behaviour {
public:
    static constexpr const char* kTypeName = "HeliRotorController";
    enum class Axis : int { X = 0, Y = 1, Z = 2 };
    static constexpr float kMaxSpeed = 3000;  // degrees per second

    Axis RotateAxis = Axis::X;
    float rotateDegree = 0;    // current angle, degrees in [0, 360)
    Vec3 OriginalRotate{0};    // local Euler angles at start, degrees

    float RotarSpeed() const { return rotarSpeed_; }
    void SetRotarSpeed(float degreesPerSecond);  // clamped to 0..kMaxSpeed

    template <class V>
    void Visit(V& v) {
        v("RotateAxis", RotateAxis);
        v("_rotarSpeed", rotarSpeed_);
    }

    void Start() override;
    void Update() override;

private:
    float rotarSpeed_ = 0;
};

}  // namespace sortie
