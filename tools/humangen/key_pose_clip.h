#pragma once
// Clips authored as whole key poses (after solving and any hand reach) joined by eased
// interpolation: the tool for the held-weapon clips, whose hands come from goals rather than
// from arm angles.
#include <string>
#include <vector>

#include "tools/humangen/clip.h"

namespace sortie::humangen {

struct PoseKey {
    double time = 0;  // seconds
    Pose pose;
};

// Samples the keys at the clip's rate with an ease in and out between neighbours (rotations
// slerped, translations lerped). Keys sorted by time, the first at 0; a looping clip returns
// to its first key at `duration`, an open one holds its last key. Feet count as planted.
Clip keyedClip(std::string name, double duration, bool loop, const std::vector<PoseKey>& keys,
               std::vector<ClipEvent> events = {});

// An animation event with a string argument (ChangeMagazineVisibility("hide"), ...).
ClipEvent namedEvent(double time, std::string function, std::string argument = {});

}  // namespace sortie::humangen
