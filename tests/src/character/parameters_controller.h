#pragma once
// Animator controllers for the character's unit tests: just the parameters the steps under
// test read and write, on one base layer with an empty "Idle" state.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/controller.h"
#include "tests/support/character_parts.h"

namespace sortie::test {

inline std::shared_ptr<AnimatorController> ParametersController(
    std::initializer_list<const char*> bools, std::initializer_list<const char*> floats = {}) {
    nlohmann::json params = nlohmann::json::array();
    for (const char* name : bools) params.push_back({{"name", name}, {"type", "bool"}});
    for (const char* name : floats) params.push_back({{"name", name}, {"type", "float"}});
    nlohmann::json json = {
        {"parameters", params},
        {"layers", {{{"name", "Base Layer"}, {"states", {{{"name", "Idle"}}}}}}}};
    return ControllerWithoutClips(json, "parameters.json");
}

}  // namespace sortie::test
