#pragma once
// HelicopterController: the flight model. Each physics step the body gets lift along its up
// axis that fades linearly to nothing at EffectiveHeight, a smoothed yaw torque, forward thrust,
// and pitch and roll set straight from the smoothed input; the control panel's keys move the
// input (1 per second toward a held direction, back toward 0 when released) and the engine
// force. Direction and turn keys only act in the air.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/math/mathx.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_event.h"
#include "src/scenery/control_panel.h"
#include "src/scenery/heli_rotor_controller.h"

namespace sortie {

class HelicopterController final : public Behaviour {
public:
    static constexpr const char* kTypeName = "HelicopterController";
    static constexpr float kMainRotorPerForce = 80;  // rotor degrees/s per unit of engine force
    static constexpr float kTailRotorPerForce = 40;
    static constexpr float kPitchPerForce = 1.0f / 40;  // engine sound pitch per unit of force
    static constexpr float kMaxPitch = 1.2f;
    static constexpr float kSpeedUpStep = 0.1f;     // engine force per physics step held
    static constexpr float kSpeedDownStep = 0.12f;

    Ref<AudioSource> HelicopterSound;
    Ref<sortie::ControlPanel> ControlPanel;
    Ref<Rigidbody> HelicopterModel;
    Ref<HeliRotorController> MainRotorController, SubRotorController;
    float TurnForce = 3;          // yaw strength and yaw smoothing rate
    float ForwardForce = 10;      // forward acceleration (m/s^2) at full forward input
    float ForwardTiltForce = 20;  // degrees of pitch at full forward or back input
    float TurnTiltForce = 30;     // degrees of roll at full sideways input
    float EffectiveHeight = 100;  // metres of world height where lift has fallen to zero
    float turnTiltForcePercent = 1.5f;
    float turnForcePercent = 1.3f;
    Vec2 hMove{0};  // input: x sideways (-1 left .. 1 right), y forward (-1 back .. 1 forward)
    Vec2 hTilt{0};  // smoothed roll (x) and pitch (y), degrees
    float hTurn = 0;
    bool IsOnGround = true;

    float EngineForce() const { return engineForce_; }
    // Sets the force (lift per unit mass at height 0); rotors, sound pitch and the flight
    // screen's readout follow.
    void SetEngineForce(float value);

    // The yaw torque per unit mass that hTurn eases toward, for the input `move`: the full
    // TurnForce x sideways input without forward input, less while banking at speed.
    static float YawTarget(Vec2 move, float turnForce, float turnTiltForcePercent);

    // The held control keys of one physics step.
    void OnKeyPressed(const std::vector<PressedKeyCode>& keys);

    template <class V>
    void Visit(V& v) {
        v("HelicopterSound", HelicopterSound);
        v("ControlPanel", ControlPanel);
        v("HelicopterModel", HelicopterModel);
        v("MainRotorController", MainRotorController);
        v("SubRotorController", SubRotorController);
        v("TurnForce", TurnForce);
        v("ForwardForce", ForwardForce);
        v("ForwardTiltForce", ForwardTiltForce);
        v("TurnTiltForce", TurnTiltForce);
        v("EffectiveHeight", EffectiveHeight);
        v("turnTiltForcePercent", turnTiltForcePercent);
        v("turnForcePercent", turnForcePercent);
        v("_engineForce", engineForce_);
    }

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;

private:
    bool HasRequiredParts();
    void LiftProcess(Rigidbody& body);
    void MoveProcess(Rigidbody& body, float dt);
    void TiltProcess(Rigidbody& body, float dt);

    float engineForce_ = 0;
    ui::ListenerId keyListener_ = 0;
};

}  // namespace sortie
