#pragma once
// Where one foot is over a clip: a sequence of footholds (ground contacts) joined by swings.
// On the ground the foot rolls heel-to-toe (or toe-to-heel when travelling backward) about a
// contact point that stays still in clip space, so the foot does not slide; in the air it
// follows a smooth lifted path from one foothold to the next.
#include <vector>

#include <glm/vec3.hpp>

#include "tools/humangen/body_params.h"
#include "tools/humangen/clip.h"

namespace sortie::humangen {

struct StepStyle {
    float strikePitch = 15;    // degrees the toes are up when the heel touches (forward travel)
    float pushPitch = 35;      // degrees the heel is up when the toes leave (forward travel)
    float backStrikePitch = 21;  // degrees the heel is up when the toes touch (backward travel)
    float heelRocker = 0.15f;  // fraction of a contact spent rolling from the heel onto the sole
    float heelOff = 0.5f;      // fraction of a contact at which the heel starts to rise
    float lift = 0.08f;        // metres the ankle rises above its straight path mid-swing
    float liftPeak = 0.35f;    // fraction of the swing at which the lift is highest
    float clearance = 0.015f;  // metres kept between the sole and the ground mid-swing
    float toeRelease = 0.4f;   // fraction of the swing over which bent toes straighten
    float ramp = 0.05f;        // seconds: contact-curve ramp where the contact point is fixed
};

struct Foothold {
    double down = 0;      // seconds: the foot touches
    double up = 0;        // seconds: the foot leaves (> down)
    glm::vec3 ground{0};  // ground point under the ankle while the sole is flat (y = floor)
    float yaw = 0;        // degrees, direction of the toes
    float roll = 0;       // -1..1: +1 heel-to-toe, -1 toe-to-heel, 0 flat on and off
    glm::vec3 detour{0};  // metres added mid-way through the swing that arrives here
};

class FootPlan {
public:
    // `holds` sorted by time, not overlapping. Before the first and after the last foothold
    // the foot stays planted there.
    FootPlan(StepStyle style, std::vector<Foothold> holds);

    FootTarget at(double time) const;
    // Contact weight over [from, to]: 1 while the sole is flat and still, 0 in the air, with
    // smooth ramps (Hermite keys with flat tangents) while the foot rolls on or off. `from`
    // and `to` must lie within [first touch, last lift-off].
    std::vector<CurveKey> contactCurve(double from, double to) const;
    // Times in [from, to) at which the foot touches the ground.
    std::vector<double> footfalls(double from, double to) const;

    const std::vector<Foothold>& holds() const { return holds_; }

private:
    struct Ramps {
        double in, out;  // seconds at the start and end of a contact
    };
    FootTarget onGround(const Foothold& hold, double u) const;  // u: 0..1 through the contact
    FootTarget inAir(const Foothold& from, const Foothold& to, double time) const;
    Ramps ramps(const Foothold& hold) const;
    std::vector<CurveKey> allContactKeys() const;

    StepStyle style_;
    std::vector<Foothold> holds_;
};

}  // namespace sortie::humangen
