/*
 * Adds speed times frame time to a stored angle and writes that angle into one Euler component, so
 * the pose is rebuilt from the starting angles instead of being read back.
 */
#include "src/scenery/heli_rotor_controller.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace sortie {

void HeliRotorController::SetRotarSpeed(float degreesPerSecond) {
    // NaN is caught first because comparisons with it are false, and one NaN would stay in
    // rotateDegree for good.
    rotarSpeed_ = std::isnan(degreesPerSecond) ? 0 : mathx::Clamp(degreesPerSecond, 0, kMaxSpeed);
}

void HeliRotorController::Start() {
    OriginalRotate = transform().localEulerAngles();
    const int axis = static_cast<int>(RotateAxis);
    // The axis is loaded as data and later indexes the Euler vector in Update, so it must be 0, 1
    // or 2.
    if (axis < 0 || axis > 2) {
        Log::Warning("(HeliRotorController) " + gameObject().name() + ": RotateAxis " +
                     std::to_string(axis) + " is not X, Y or Z (0..2); spinning about X.");
        RotateAxis = Axis::X;
    }
}

void HeliRotorController::Update() {
    // The wrap keeps the angle small and so precise: 350 plus 20 becomes 10.
    rotateDegree = std::fmod(rotateDegree + rotarSpeed_ * GameTime::Current().deltaTime, 360.0f);
    Vec3 euler = OriginalRotate;
    euler[static_cast<int>(RotateAxis)] = rotateDegree;
    transform().SetLocalEulerAngles(euler);
}

}  // namespace sortie
