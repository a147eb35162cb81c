#pragma once
// What the damage model asks of a character's network synchronisation. The multiplayer module
// builds on the character's, so the character reaches its CharacterSync through this
// interface, which the synchronisation implements. Without a synchronisation component none
// of these is called.
#include <string>

namespace sortie {

class CharacterSyncLink {
public:
    virtual ~CharacterSyncLink() = default;

    // A kill award on the killer's character: `score` points of kind `type` ("headshot",
    // "bullet", "explosion", "fire", "melee").
    virtual void AddScore(int score, const std::string& type) = 0;
    // On the damaged character: `name` hurt it and shares the eventual kill.
    virtual void UpdateKillAssists(const std::string& name) = 0;
    // On the damaged character, at the lethal hit: the recorded assistants get their credit.
    virtual void AddScoreToAssistants() = 0;
    // The character died: the network's death handling takes over (its camera included).
    virtual void HandleDeath() = 0;
};

}  // namespace sortie
