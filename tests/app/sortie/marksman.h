#pragma once
// The scripted player of the end-to-end mission tests: it turns the camera onto the nearest
// living enemy's chest with the mouse axes, walks while the enemy is far, and fires one press
// a shot once the view is on target.
#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/math/mathx.h"
#include "src/ai/enemy_controller.h"

namespace sortie::test {

struct Marksman {
    float closeEnough = 16;     // m: nearer than this it stands and shoots
    float onTarget = 1.5f;      // degrees between the view and the enemy's chest to fire
    float turnGain = 0.08f;     // mouse axis per degree of error, clamped to -1..1
    float maxSeconds = 120;     // game time allowed for the whole episode

    // How far the view is off the nearest living enemy; no target when every enemy is dead.
    struct Sight {
        bool target = false;
        float yawError = 0, pitchError = 0;  // degrees
        float distance = 0;                  // m
    };

    static EnemyController* NearestEnemy(World& world, const Vec3& from) {
        EnemyController* best = nullptr;
        float bestDistance = 1e9f;
        for (auto* enemy : world.FindObjectsOfType<EnemyController>()) {
            if (enemy->dead()) continue;
            const float d = glm::length(enemy->transform().position() - from);
            if (d < bestDistance) bestDistance = d, best = enemy;
        }
        return best;
    }
    static Vec3 Chest(EnemyController& enemy) {
        if (enemy.BodyParts.size() > 1 && enemy.BodyParts[1]) return enemy.BodyParts[1]->position();
        return enemy.transform().position() + Vec3(0, 1.3f, 0);
    }
    static Sight Look(World& world, const Transform& view, const Vec3& player) {
        Sight s;
        EnemyController* enemy = NearestEnemy(world, player);
        if (!enemy) return s;
        const Vec3 to = Chest(*enemy) - view.position();
        const Vec3 forward = view.forward();
        s.target = true;
        s.distance = glm::length(to);
        s.yawError = mathx::SignedAngle({forward.x, 0, forward.z}, {to.x, 0, to.z}, vec3::up);
        s.pitchError = glm::degrees(std::asin(std::clamp(glm::normalize(to).y, -1.f, 1.f)) -
                                    std::asin(std::clamp(forward.y, -1.f, 1.f)));
        return s;
    }

    // The mouse axis that turns the view toward the target (0 without one).
    float Axis(const Sight& s, float error) const {
        return s.target ? std::clamp(error * turnGain, -1.f, 1.f) : 0.f;
    }
    bool Walks(const Sight& s) const { return s.target && s.distance > closeEnough; }
    bool Aligned(const Sight& s) const {
        return s.target && std::fabs(s.yawError) < onTarget && std::fabs(s.pitchError) < onTarget;
    }
};

}  // namespace sortie::test
