#pragma once
// CharacterController: the capsule mover. An upright capsule (radius, height, centre) that
// moves only when told to: Move(delta) slides along what it meets, climbs steps up to
// `stepOffset`, refuses slopes steeper than `slopeLimit`, and keeps `skinWidth` away from
// surfaces. Moves are swept, so it does not pass through walls at any speed. Its transform may
// also be written directly (a jump, root motion): the next Move starts from there. Dynamic
// bodies see it as a kinematic capsule; triggers see it like any collider. Triggers never
// block it; the layer collision table decides what does.
#include <cstdint>

#include "engine/physics/collider.h"

namespace sortie {

enum CollisionFlags : int {
    kCollisionNone = 0,
    kCollisionSides = 1,
    kCollisionAbove = 2,
    kCollisionBelow = 4,
};

class CharacterController final : public Collider {
public:
    static constexpr const char* kTypeName = "CharacterController";

    Vec3 center{0};             // metres, local offset of the capsule's centre
    float radius = 0.5f;        // metres, > 0
    float height = 2.0f;        // metres, end to end, >= 2 * radius
    float stepOffset = 0.3f;    // metres, highest step climbed, 0..height
    float slopeLimit = 45.0f;   // degrees, steepest ground walked up, 0..90
    float skinWidth = 0.08f;    // metres, gap kept to surfaces, > 0
    float minMoveDistance = 0;  // metres, shorter moves are skipped

    // Moves by `motion` (world metres) with collision and returns what was touched. NaN
    // motions are refused (with a warning). A disabled controller does not move.
    int Move(const Vec3& motion);
    // Walks at `speed` (m/s, Y ignored) for the frame time, falling under the world's
    // gravity while not grounded.
    int SimpleMove(const Vec3& speed);

    bool isGrounded() const { return (flags_ & kCollisionBelow) != 0; }
    int collisionFlags() const { return flags_; }
    // Velocity of the last Move (m/s), from the distance covered and the frame time.
    Vec3 velocity() const { return velocity_; }

    ShapeDesc Describe() const override {
        ShapeDesc d;
        d.type = ShapeDesc::Type::Controller;
        d.center = center;
        d.radius = radius;
        d.height = height;
        return d;
    }
    template <class V>
    void Visit(V& v) {
        VisitCollider(v);
        v("center", center);
        v("radius", radius);
        v("height", height);
        v("stepOffset", stepOffset);
        v("slopeLimit", slopeLimit);
        v("skinWidth", skinWidth);
        v("minMoveDistance", minMoveDistance);
    }

private:
    int flags_ = kCollisionNone;
    Vec3 velocity_{0};
    float fallSpeed_ = 0;  // SimpleMove's accumulated gravity, m/s
};

}  // namespace sortie
