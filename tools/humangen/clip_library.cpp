/*
 * Holds the table of named clip recipes and runs it to produce the clips. Each recipe pairs a name
 * with a function that authors the clip only when called, so listing the recipes costs no
 * sampling. Directional gaits are expanded from a shared heading table; the other clips are
 * entered singly, and the weapon clips are appended last. The order of the table is the order of
 * the built clips.
 */
#include "tools/humangen/clip_library.h"

#include <cmath>

#include "tools/humangen/air_clips.h"
#include "tools/humangen/gait.h"
#include "tools/humangen/stance_clips.h"
#include "tools/humangen/turn_clips.h"
#include "tools/humangen/weapon_clips.h"

namespace sortie::humangen {
namespace {

struct Heading {
    const char* suffix;
    glm::vec3 direction;  // unit, ground plane; +Z forward, +X right
};

const std::vector<Heading>& eightHeadings() {
    // One over the square root of 2, which keeps the diagonal directions at unit length.
    constexpr float d = 0.70710678f;
    static const std::vector<Heading> headings = {
        {"F", {0, 0, 1}},  {"FL", {-d, 0, d}}, {"L", {-1, 0, 0}}, {"BL", {-d, 0, -d}},
        {"B", {0, 0, -1}}, {"BR", {d, 0, -d}}, {"R", {1, 0, 0}},  {"FR", {d, 0, d}},
    };
    return headings;
}

// Recipes follow the heading table's order, not that of `suffixes`: F, B, L, R yields F, L, B, R.
// A suffix that matches no heading is silently ignored.
void addLocomotion(std::vector<ClipRecipe>& recipes, const std::string& prefix,
                   GaitParams (*gait)(), const std::vector<const char*>& suffixes) {
    for (const Heading& h : eightHeadings()) {
        bool wanted = false;
        for (const char* s : suffixes) wanted = wanted || std::string(s) == h.suffix;
        if (!wanted) continue;
        const glm::vec3 direction = h.direction;
        // Captured by value because the recipe runs after this function has returned. gait() is
        // called at build time, not here.
        recipes.push_back({prefix + h.suffix, [gait, direction](std::string name) {
                               return buildLocomotion(std::move(name), gait(), direction);
                           }});
    }
}

std::vector<ClipRecipe> makeRecipes() {
    const std::vector<const char*> all = {"F", "FL", "L", "BL", "B", "BR", "R", "FR"};
    std::vector<ClipRecipe> r;
    r.push_back({"Idle", buildIdle});
    addLocomotion(r, "Walk_", walkGait, all);
    addLocomotion(r, "Run_", runGait, all);
    r.push_back({"Sprint", [](std::string name) {
                     return buildLocomotion(std::move(name), sprintGait(), {0, 0, 1});
                 }});
    r.push_back({"Crouch_Idle", buildCrouchIdle});
    addLocomotion(r, "Crouch_Walk_", crouchWalkGait, {"F", "B", "L", "R"});
    r.push_back({"Jump_Start", buildJumpStart});
    r.push_back({"Jump_Rise", buildJumpRise});
    r.push_back({"Falling Loop", buildFallingLoop});
    r.push_back({"Land", buildLand});
    r.push_back({"Turn_L90", [](std::string name) {
                     TurnParams turn;
                     turn.degrees = -90;
                     return buildTurn(std::move(name), turn);
                 }});
    // The empty braces take TurnParams' defaults, so changing those changes this clip.
    r.push_back({"Turn_R90", [](std::string name) { return buildTurn(std::move(name), {}); }});
    addWeaponClipRecipes(r);
    return r;
}

}  // namespace

const std::vector<ClipRecipe>& clipRecipes() {
    // Built once on first use; the returned reference stays valid until program exit.
    static const std::vector<ClipRecipe> recipes = makeRecipes();
    return recipes;
}

// Authors every clip afresh on each call; nothing is cached.
std::vector<Clip> buildAllClips() {
    std::vector<Clip> clips;
    for (const ClipRecipe& recipe : clipRecipes()) clips.push_back(recipe.build(recipe.name));
    return clips;
}

}  // namespace sortie::humangen
