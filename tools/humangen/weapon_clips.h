#pragma once
// The clips a held weapon brings: for the rifle-like, pistol and heavy holds and for the
// grenade and knife, idle, walk, run, aim idle, take, attack and reload on the hands layers;
// crouched idles; the full-body grenade throws and melee strikes; the bare-hands punches.
// Names are "<Hold>_<Action>", e.g. "Rifle_Reload", "Grenade_Throw_Crouch_FullBody".
#include <vector>

#include "tools/humangen/clip_library.h"

namespace sortie::humangen {

void addWeaponClipRecipes(std::vector<ClipRecipe>& recipes);

}  // namespace sortie::humangen
