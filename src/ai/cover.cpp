/*
 * Picks a cover for an enemy and creates the point to go to. Two sphere queries, around the target
 * and around the enemy, are intersected by object, covers held by other enemies are dropped, and
 * the nearest one left wins. The choice is written to the enemy's currentCover, which the searches
 * of other enemies read as a claim.
 */
#include "src/ai/cover.h"

#include <limits>
#include <unordered_set>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "src/ai/enemy_controller.h"
#include "src/ai/enemy_roster.h"
#include "src/character/surface.h"

namespace sortie::AIHelper {

namespace {

// How far the point steps out past the cover's bounds per try (m), and a bound on the tries
// so that a huge cover cannot stall the frame.
constexpr float kCoverStep = 0.5f;
constexpr int kMaxCoverSteps = 400;

bool IsCover(const Collider& c) {
    const Surface* s = c.gameObject().GetComponent<Surface>();
    return s && s->Cover;
}

}  // namespace

Transform* GetCoverPoint(EnemyController& enemy) {
    // Cleared before any early return, so a failed search also gives up the old claim and frees
    // that cover for others.
    enemy.currentCover = {};
    AIHelper::Player* target = enemy.target();
    GameObject* player = target ? target->player.get() : nullptr;
    if (!player || !enemy.UseCovers) return nullptr;
    World& world = enemy.world();
    const Vec3 me = enemy.transform().position();
    const Vec3 them = player->transform().position();
    // With DistanceToSee 50 and AttackDistancePercent 60, both spheres get a radius of 30 m.
    const float range = enemy.DistanceToSee * enemy.AttackDistancePercent / 100;

    std::unordered_set<const GameObject*> nearTarget;
    for (Collider* c : Physics::OverlapSphere(them, range)) nearTarget.insert(&c->gameObject());
    std::unordered_set<const GameObject*> held;
    for (const EnemyController* other : world.System<EnemyRoster>().enemies())
        if (other != &enemy && other->currentCover) held.insert(other->currentCover.get());

    Collider* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (Collider* c : Physics::OverlapSphere(me, range)) {
        GameObject& go = c->gameObject();
        if (!IsCover(*c) || !nearTarget.count(&go) || held.count(&go)) continue;
        const Vec3 at = go.transform().position();
        if (glm::length(at - them) <= kMinCoverDistance) continue;
        const float d = glm::length(at - me);
        // Strict, so of two covers equally far away the first one found stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    if (!best) return nullptr;

    GameObject& cover = best->gameObject();
    const Vec3 coverPosition = cover.transform().position();
    Vec3 away = coverPosition - them;
    // Height is dropped to keep the direction level. If cover and target stand on one vertical
    // line nothing is left to normalize, and the enemy's own forward is used instead.
    away.y = 0;
    enemy.currentCover = &cover;
    enemy.currentCoverDirection = glm::length(away) > 1e-4f ? glm::normalize(away) : enemy.transform().forward();
    const Bounds bounds = best->bounds();
    Vec3 p = coverPosition;
    for (int k = 1; k <= kMaxCoverSteps && bounds.Contains(p - enemy.currentCoverDirection); ++k)
        p = coverPosition + float(k) * kCoverStep * enemy.currentCoverDirection;
    // Each successful call creates another object; removing an earlier one is left to the caller.
    GameObject* point = world.CreateObject("Cover Point");
    point->SetTag("CoverPoint");
    point->transform().SetPosition(p);
    return &point->transform();
}

}  // namespace sortie::AIHelper
