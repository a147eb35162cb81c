#pragma once
// Test support: the written humanoid loaded back with tinygltf, with a plain sampler of its
// LINEAR animation channels and its extras (independent of the engine's importer).
// The file uses glTF's axes (+X is the model's left); the readers below that say so return
// values in the engine's frame (+X right), mirrored in X as the engine's importer does.
#include <string>
#include <vector>

#include <tiny_gltf.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace sortie::humangen::test {

// ${SORTIE_BUILD_CONTENT}/models/<file>; the build writes it before the tests run.
std::string builtModelPath(const std::string& file);

// File frame -> engine frame, S = diag(-1, 1, 1): positions and normals S v, matrices S M S.
glm::vec3 fromGltfPosition(glm::vec3 v);
glm::mat4 fromGltfMatrix(const glm::mat4& m);

class LoadedGltf {
public:
    explicit LoadedGltf(const std::string& path);  // throws with the loader's message

    const tinygltf::Model& model() const { return model_; }
    int node(const std::string& name) const;  // -1 when absent
    int parent(int node) const { return parents_[size_t(node)]; }
    const tinygltf::Animation* animation(const std::string& name) const;
    nlohmann::json extras(const tinygltf::Animation& animation) const;
    double duration(const tinygltf::Animation& animation) const;

    std::vector<float> floats(int accessor) const;           // FLOAT accessors, all components
    std::vector<unsigned> unsignedInts(int accessor) const;  // UNSIGNED_* accessors

    // Engine frame: VEC3 positions or normals; MAT4s; triangle indices with two corners of each
    // swapped, since the mirror reverses the winding.
    std::vector<glm::vec3> vectors(int accessor) const;
    std::vector<glm::mat4> matrices(int accessor) const;
    std::vector<unsigned> triangles(int accessor) const;

    // World (scene) transforms of every node at `time` in `animation` (null: rest pose), in the
    // engine's frame; fileWorld gives them in the file's own numbers.
    std::vector<glm::mat4> world(const tinygltf::Animation* animation, double time) const;
    std::vector<glm::mat4> fileWorld(const tinygltf::Animation* animation, double time) const;
    glm::vec3 worldPosition(const tinygltf::Animation* animation, double time, int node) const;

private:
    tinygltf::Model model_;
    std::vector<int> parents_;
};

// The friendly humanoid as the build wrote it, loaded once for all the tests of a run.
const LoadedGltf& humanoid();

// A Hermite curve from the extras: [[time, value, inTangent, outTangent], ...].
float evaluateCurve(const nlohmann::json& keys, double time);

}  // namespace sortie::humangen::test
