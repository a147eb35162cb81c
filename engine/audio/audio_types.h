#pragma once
// Registration of the audio module's components with the type registry. The clip loader for
// the asset database is LoadAudioClip (audio_clip.h), asset type "AudioClip".

namespace sortie {

// Registers AudioSource and AudioListener with the type registry (idempotent).
void RegisterAudioTypes();

}  // namespace sortie
