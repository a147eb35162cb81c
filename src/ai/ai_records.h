#pragma once
// The enemy's states and its record of one known player character.
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace sortie::AIHelper {

enum class EnemyStates { Waypoints = 0, Warning = 1, Attack = 2, Cover = 3, FindAfterAttack = 4 };

struct Player {
    Ref<GameObject> player;  // the player character's object
    bool HearPlayer = false;
    bool SeePlayer = false;
    float warningValue = 0;     // 0..1: at 1 the enemy becomes warned
    float attackValue = 0;      // 0..1: at 1 the enemy decides to attack
    float distanceBetween = 0;  // m, enemy to player, as of the last perception
    float hearTime = 0;         // s heard without a break

    template <class V>
    void Visit(V& v) {
        v("player", player);
        v("HearPlayer", HearPlayer);
        v("SeePlayer", SeePlayer);
        v("warningValue", warningValue);
        v("attackValue", attackValue);
        v("distanceBetween", distanceBetween);
        v("hearTime", hearTime);
    }
};

}  // namespace sortie::AIHelper
