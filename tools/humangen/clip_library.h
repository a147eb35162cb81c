#pragma once
// Every clip the humanoid carries, by name. Adding a clip is one line here plus the function
// that authors it.
#include <functional>
#include <string>
#include <vector>

#include "tools/humangen/clip.h"

namespace sortie::humangen {

struct ClipRecipe {
    std::string name;                        // the animation's name in the file
    std::function<Clip(std::string)> build;  // authors the clip under that name
};

const std::vector<ClipRecipe>& clipRecipes();
std::vector<Clip> buildAllClips();

}  // namespace sortie::humangen
