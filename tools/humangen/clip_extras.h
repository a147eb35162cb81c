#pragma once
// The part of a clip that glTF has no standard place for, kept in the animation's `extras`:
//   {"loop": bool, "speed": metres per second,
//    "events": [{"time": s, "function": name, "float": f, "int": i, "string": s}, ...],
//    "curves": {"LeftFoot": [[time, value, inTangent, outTangent], ...], "RightFoot": [...]}}
// Curve keys are Hermite keys; tangents are slopes in value per second.
#include <tiny_gltf.h>
#include <nlohmann/json.hpp>

#include "tools/humangen/clip.h"

namespace sortie::humangen {

nlohmann::json clipExtras(const Clip& clip);
// The same document as a tinygltf value, and back.
tinygltf::Value toGltfValue(const nlohmann::json& json);
nlohmann::json fromGltfValue(const tinygltf::Value& value);

}  // namespace sortie::humangen
