/*
 * Builds the 49 clip names that the weapon clip tests turn into cases: 5 holds with 4 actions, 3
 * holds with 5 more, and 14 listed singly.
 */
#pragma once
// The held-weapon clips the humanoid carries besides the bare-hands set.
#include <string>
#include <vector>

namespace sortie::humangen::test {

// Names must stay unique and use only letters, digits and underscores, because they also become
// GoogleTest case names. Their suffixes matter too: the tests derive looping and the take event
// from them.
inline std::vector<std::string> weaponClipNames() {
    std::vector<std::string> names;
    for (const char* hold : {"Rifle", "Pistol", "Heavy", "Grenade", "Knife"}) {
        for (const char* action : {"_Idle", "_Walk", "_Run", "_Take"}) names.push_back(std::string(hold) + action);
    }
    for (const char* hold : {"Rifle", "Pistol", "Heavy"}) {
        for (const char* action : {"_Aim_Idle", "_Crouch_Idle", "_Crouch_Aim_Idle", "_Attack", "_Reload"})
            names.push_back(std::string(hold) + action);
    }
    for (const char* name :
         {"Shotgun_Attack", "Shotgun_Reload", "Knife_Attack", "Grenade_Throw", "Grenade_Throw_FullBody",
          "Grenade_Throw_Crouch_FullBody", "Knife_Melee_FullBody", "Knife_Melee_Crouch_FullBody",
          "Punch_FullBody", "Punch_Crouch_FullBody", "Punch_Right", "Punch_Left", "Enemy_Slash", "Enemy_Punch"})
        names.push_back(name);
    return names;
}

}  // namespace sortie::humangen::test
