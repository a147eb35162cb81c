#pragma once
// A world with an input system, run at a fixed frame time.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace sortie::test {

class InputTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.1f;  // seconds a frame; round numbers for axis rates
    World world;
    InputSystem& input = world.System<InputSystem>();
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) world.Frame(kDt);
    }
};

}  // namespace sortie::test
