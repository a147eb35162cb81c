/*
 * Enters each scenery component class in the global type registry under its own kTypeName. Two
 * entries also pass an order number, because the flight code depends on input, helicopter and
 * camera running in that sequence within a physics step.
 */
#include "src/scenery/register_scenery.h"

#include "engine/core/type_registry.h"
#include "src/scenery/checkpoint.h"
#include "src/scenery/checkpoint_controller.h"
#include "src/scenery/control_panel.h"
#include "src/scenery/follow_target_camera.h"
#include "src/scenery/glow_color_animation.h"
#include "src/scenery/heli_rotor_controller.h"
#include "src/scenery/helicopter_controller.h"
#include "src/scenery/look_at_target_controller.h"
#include "src/scenery/sphere_bounce.h"
#include "src/scenery/ui_game_controller.h"

namespace sortie {

void RegisterSceneryTypes() {
    TypeRegistry& registry = TypeRegistry::Global();
    // The panel raises its keys before the helicopter's step reads them.
    registry.Register<ControlPanel>(ControlPanel::kTypeName, -10);
    // Passing no number leaves the helicopter at the registry's default order, which has to lie
    // between the panel's -10 and the camera's 10 for both neighbouring notes to hold.
    registry.Register<HelicopterController>(HelicopterController::kTypeName);
    registry.Register<HeliRotorController>(HeliRotorController::kTypeName);
    // The camera eases after the helicopter has moved in the same step.
    registry.Register<FollowTargetCamera>(FollowTargetCamera::kTypeName, 10);
    registry.Register<UIGameController>(UIGameController::kTypeName);
    registry.Register<LookAtTargetController>(LookAtTargetController::kTypeName);
    registry.Register<Checkpoint>(Checkpoint::kTypeName);
    registry.Register<CheckpointController>(CheckpointController::kTypeName);
    registry.Register<SphereBounce>(SphereBounce::kTypeName);
    registry.Register<GlowColorAnimation>(GlowColorAnimation::kTypeName);
}

}  // namespace sortie
