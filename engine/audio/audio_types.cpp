/*
 * Adds the two audio components to the global type registry, each under the type name its own
 * class declares.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/type_registry.h"

namespace sortie {

void RegisterAudioTypes() {
    auto& registry = TypeRegistry::Global();
    registry.Register<AudioSource>(AudioSource::kTypeName);
    registry.Register<AudioListener>(AudioListener::kTypeName);
}

}  // namespace sortie
