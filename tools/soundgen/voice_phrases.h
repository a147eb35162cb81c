#pragma once
// The enemies' spoken phrases 1 to 5: short barks of a low male voice made by formant
// synthesis (a glottal pulse train through three vowel resonances, syllable by syllable, on a
// pitch contour), wordless but with the rhythm and melody of speech: a questioning "huh?"
// (something noticed), a falling three-syllable call (target lost), a loud two-syllable shout
// (attack), a brisk two-syllable call (setting off to search) and a low sigh of two syllables
// (giving up). Peak-normalised like the other sounds.
#include <string>
#include <vector>

namespace sortie::soundgen {

inline constexpr float kVoicePeak = 0.8f;  // of full scale, as the footsteps and weapons

struct VoicePhrase {
    std::string name;  // file stem under sounds/voices/, "enemy_phrase1" .. "enemy_phrase5"
    std::vector<float> samples;  // mono, kSampleRate
};

std::vector<VoicePhrase> VoicePhrases();

}  // namespace sortie::soundgen
