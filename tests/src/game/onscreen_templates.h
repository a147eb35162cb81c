#pragma once
// Test templates of the 17 on-screen controls: one 100 x 100 button with an image per slot,
// on a grid of the upper half of a 1920 x 1080 canvas (the lower half stays free for the
// sticks). Stand-ins for the game's authored templates, built in the test.
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "src/game/ui_manager.h"

namespace sortie::test {

inline const char* const kOnScreenSlotNames[kOnScreenControlSlots] = {
    "Aim",   "Reload",    "View",   "AttackMode", "Drop",     "Attack", "Sprint",  "Crouch", "Jump",
    "Pause", "Inventory", "PickUp", "Switch",     "Previous", "Next",   "Outline", "Knob"};

inline std::vector<std::shared_ptr<Prefab>> OnScreenTemplates(
    const std::shared_ptr<ui::Sprite>& sprite) {
    std::vector<std::shared_ptr<Prefab>> out;
    for (int i = 0; i < kOnScreenControlSlots; ++i) {
        auto prefab = std::make_shared<Prefab>();
        WorldConfig config;
        config.dormant = true;
        prefab->holder = std::make_unique<World>(config);
        GameObject* go = prefab->holder->CreateObject(kOnScreenSlotNames[i]);
        auto* rect = go->AddComponent<ui::RectTransform>();
        rect->anchoredPosition = {-800.0f + 150.0f * (i % 10), 300.0f - 200.0f * (i / 10)};
        rect->sizeDelta = {100, 100};
        go->AddComponent<ui::Image>()->sprite = sprite;
        go->AddComponent<ui::Button>();
        prefab->root = go;
        out.push_back(prefab);
    }
    return out;
}

}  // namespace sortie::test
