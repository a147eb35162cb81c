#pragma once
// Pieces the character tests build their fixtures from: an animator controller without clip
// files, a floor, points on a character, and a character object with its animator and
// Controller, left inactive to be configured.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "src/character/controller.h"
#include "src/game/project_settings.h"

namespace sortie::test {

// An animator controller read from `doc` ("parameters", "layers", optional "clips") whose clip
// slots stay empty; `name` names it in errors. A document that does not parse fails the test.
inline std::shared_ptr<AnimatorController> ControllerWithoutClips(const nlohmann::json& doc,
                                                                  const std::string& name) {
    std::string error;
    auto controller = ParseAnimatorController(
        doc, name,
        [](const std::string&, std::string*) -> std::shared_ptr<const AnimationClip> {
            return nullptr;
        },
        &error);
    EXPECT_TRUE(controller) << name << ": " << error;
    return controller;
}

// A static box floor `size` metres square and 1 m thick whose top is at y = 0.
inline GameObject* Floor(World& world, float size) {
    GameObject* floor = world.CreateObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {size, 1, size};
    return floor;
}

// An empty object `name` under `parent` at local position `at` (metres): a bone or a point of
// a test character.
inline Transform* Point(World& world, GameObject& parent, const std::string& name, Vec3 at) {
    GameObject* go = world.CreateObject(name, &parent.transform());
    go->transform().SetLocalPosition(at);
    return &go->transform();
}

struct CharacterParts {
    GameObject* object = nullptr;
    Animator* animator = nullptr;
    Controller* controller = nullptr;
};

// An inactive object "Character" with an Animator running `controller` and a Controller that
// drives it, with the standard project settings: configure it, then activate it.
inline CharacterParts InactiveCharacter(World& world,
                                        std::shared_ptr<AnimatorController> controller) {
    CharacterParts parts;
    parts.object = world.CreateObject("Character");
    parts.object->SetActive(false);
    parts.animator = parts.object->AddComponent<Animator>();
    parts.animator->SetController(std::move(controller));
    parts.controller = parts.object->AddComponent<Controller>();
    parts.controller->anim = parts.animator;
    parts.controller->projectSettings =
        std::make_shared<game::ProjectSettings>(game::ProjectSettings::Standard());
    return parts;
}

}  // namespace sortie::test
