/*
 * Turns held keys into forces on a rigidbody. The panel's event reaches OnKeyPressed, which moves
 * hMove and the engine force; FixedUpdate then reads both to apply lift, yaw, thrust and tilt.
 * Start must find every required part before it subscribes, and OnDestroy takes the subscription
 * back. Collisions switch IsOnGround, which decides whether direction and turn keys count.
 */
#include "src/scenery/helicopter_controller.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "src/scenery/ui_game_controller.h"

namespace sortie {

void HelicopterController::SetEngineForce(float value) {
    // Infinity or NaN would spread through the lift into the body's motion, so such a value counts
    // as no force.
    if (!std::isfinite(value)) value = 0;
    // The followers reach their limits at different forces: the main rotor at 37.5 (3000 / 80),
    // the sound pitch at 48 (1.2 x 40) and the tail rotor at 75, while the force itself has no
    // upper limit here.
    if (auto* rotor = MainRotorController.get()) rotor->SetRotarSpeed(value * kMainRotorPerForce);
    if (auto* rotor = SubRotorController.get()) rotor->SetRotarSpeed(value * kTailRotorPerForce);
    if (auto* sound = HelicopterSound.get())
        sound->pitch = mathx::Clamp(value * kPitchPerForce, 0, kMaxPitch);
    UIGameController* screen = UIGameController::runtime.get();
    // The screen is optional; the cast drops the fraction, so 12.9 reads as 12.
    if (screen && screen->EngineForceView)
        screen->EngineForceView->SetText("Engine value [ " +
                                         std::to_string(static_cast<int>(value)) + " ] ");
    engineForce_ = value;
}

bool HelicopterController::HasRequiredParts() {
    // Collects the names of all absent parts first, so that one log entry lists them together.
    std::string missing;
    if (!HelicopterModel) missing += " HelicopterModel";
    if (!ControlPanel) missing += " ControlPanel";
    if (!MainRotorController) missing += " MainRotorController";
    if (!SubRotorController) missing += " SubRotorController";
    if (!HelicopterSound) missing += " HelicopterSound";
    if (missing.empty()) return true;
    Log::Error("(HelicopterController) " + gameObject().name() + ": missing" + missing +
                   "; the helicopter is switched off.",
               this);
    SetEnabled(false);
    return false;
}

void HelicopterController::Start() {
    // Leaving before the subscription keeps keyListener_ at 0, so OnDestroy has nothing to remove.
    if (!HasRequiredParts()) return;
    Ref<HelicopterController> self(this);
    keyListener_ = ControlPanel->KeyPressed.AddListener(
        [self](const std::vector<PressedKeyCode>& keys) {
            // The handle is checked on each call, and a disabled or inactive helicopter ignores
            // the keys even while still subscribed.
            if (HelicopterController* h = self.get(); h && h->isActiveAndEnabled())
                h->OnKeyPressed(keys);
        });
}

void HelicopterController::OnDestroy() {
    // The panel may already be gone when the scene is torn down, so it is looked up again here.
    if (auto* panel = ControlPanel.get(); panel && keyListener_)
        panel->KeyPressed.RemoveListener(keyListener_);
    keyListener_ = 0;
}

void HelicopterController::FixedUpdate() {
    Rigidbody* body = HelicopterModel.get();
    if (!body) return;
    const float dt = GameTime::Current().fixedDeltaTime;
    LiftProcess(*body);
    MoveProcess(*body, dt);
    TiltProcess(*body, dt);
}

void HelicopterController::LiftProcess(Rigidbody& body) {
    const float height = body.transform().position().y;
    // At height 25 of 100 the factor is 0.75; at or below 0 it is 1. An EffectiveHeight of 0 or
    // less would break the division, so lift is then full up to height 0 and none above.
    const float k =
        EffectiveHeight > 0 ? 1 - mathx::Clamp01(height / EffectiveHeight) : (height > 0 ? 0 : 1);
    body.AddRelativeForce(vec3::up * (engineForce_ * k * body.mass));
}

float HelicopterController::YawTarget(Vec2 move, float turnForce, float turnTiltForcePercent) {
    const float t = std::max(0.0f, move.y);
    // With TurnForce 3 and percent 1.5, full sideways input gives 3 alone but 3 x (1.5 - 1) = 1.5
    // with full forward input. Backward input leaves t at 0 and so does not change the yaw.
    return turnForce * mathx::Lerp(move.x, move.x * (turnTiltForcePercent - std::abs(move.y)), t);
}

void HelicopterController::MoveProcess(Rigidbody& body, float dt) {
    // TurnForce acts twice, in the target and in the easing rate: at 3 and a step of 0.02 s, hTurn
    // covers 6% of the gap per step.
    hTurn = mathx::Lerp(hTurn, YawTarget(hMove, TurnForce, turnTiltForcePercent), dt * TurnForce);
    body.AddRelativeTorque(vec3::up * (hTurn * body.mass));
    // Back input gives no reverse thrust; it acts through the pitch set in TiltProcess.
    body.AddRelativeForce(vec3::forward * std::max(0.0f, ForwardForce * hMove.y * body.mass));
}

void HelicopterController::TiltProcess(Rigidbody& body, float dt) {
    hTilt.x = mathx::Lerp(hTilt.x, hMove.x * TurnTiltForce, dt);
    hTilt.y = mathx::Lerp(hTilt.y, hMove.y * ForwardTiltForce, dt);
    Transform& t = body.transform();
    // Only pitch and roll are overwritten; the current yaw is read back so that the turning torque
    // keeps its effect.
    t.SetLocalEulerAngles(Vec3(hTilt.y, t.localEulerAngles().y, -hTilt.x));
}

void HelicopterController::OnKeyPressed(const std::vector<PressedKeyCode>& keys) {
    const float step = GameTime::Current().fixedDeltaTime;
    // Without a held key an axis takes one step toward 0: at 0.5 with a step of 0.02 it goes to
    // 0.48. A held direction replaces that step below.
    auto settle = [step](float v) { return v > 0 ? -step : (v < 0 ? step : 0.0f); };
    float tempY = settle(hMove.y), tempX = settle(hMove.x);
    Rigidbody* body = HelicopterModel.get();
    for (PressedKeyCode key : keys) {
        switch (key) {
            case PressedKeyCode::SpeedUpPressed:
                SetEngineForce(engineForce_ + kSpeedUpStep);
                continue;
            case PressedKeyCode::SpeedDownPressed:
                SetEngineForce(engineForce_ - kSpeedDownStep);
                // Stepping down from 0.05 gives -0.07, which is set back to 0 so that lift never
                // pulls downward.
                if (engineForce_ < 0) SetEngineForce(0);
                continue;
            default:
                break;
        }
        // Engine keys have already been handled above, so the force can still be raised on the
        // ground to lift off.
        if (IsOnGround) continue;
        // Turning weakens with forward or back input: 1.3 at rest, 0.3 at full input.
        const float turn = turnForcePercent - std::abs(hMove.y);
        switch (key) {
            // Opposite keys overwrite each other in list order, so back wins over forward and
            // right over left.
            case PressedKeyCode::ForwardPressed: tempY = step; break;
            case PressedKeyCode::BackPressed: tempY = -step; break;
            case PressedKeyCode::LeftPressed: tempX = -step; break;
            case PressedKeyCode::RightPressed: tempX = step; break;
            case PressedKeyCode::TurnLeftPressed:
                if (body) body->AddRelativeTorque(vec3::up * (-turn * body->mass));
                break;
            case PressedKeyCode::TurnRightPressed:
                if (body) body->AddRelativeTorque(vec3::up * (turn * body->mass));
                break;
            default: break;
        }
    }
    hMove.x = mathx::Clamp(hMove.x + tempX, -1, 1);
    hMove.y = mathx::Clamp(hMove.y + tempY, -1, 1);
}

void HelicopterController::OnCollisionEnter(const Collision&) {
    IsOnGround = true;
}

void HelicopterController::OnCollisionExit(const Collision&) {
    IsOnGround = false;
}

}  // namespace sortie
