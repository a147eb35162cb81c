/*
 * Fills the global type registry with the character components, each under its own kTypeName, and
 * then runs the two asset loader registrations.
 */
#include "src/character/register_character.h"

#include "engine/core/type_registry.h"
#include "src/character/body_part_collider.h"
#include "src/character/controller.h"
#include "src/character/surface.h"
#include "src/character/surface_parameters.h"
#include "src/character/training_dummy.h"
#include "src/game/project_settings.h"

namespace sortie {

void RegisterCharacterTypes() {
    TypeRegistry& registry = TypeRegistry::Global();
    registry.Register<Controller>(Controller::kTypeName);
    registry.Register<Surface>(Surface::kTypeName);
    registry.Register<BodyPartCollider>(BodyPartCollider::kTypeName);
    // Passes its order of 50 explicitly; the three registrations above name none.
    registry.Register<TrainingDummy>(TrainingDummy::kTypeName, TrainingDummy::kExecutionOrder);
    // This call checks for an existing loader first, so repeating it adds no second one.
    RegisterSurfaceParametersLoader();
    game::RegisterGameSettingsLoader();
}

}  // namespace sortie
