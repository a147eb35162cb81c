#pragma once
// Appends typed arrays to the single binary buffer of a glTF model and declares a buffer
// view and an accessor for each.
#include <cstdint>
#include <vector>

#include <tiny_gltf.h>

namespace sortie::humangen {

class GltfBuffer {
public:
    explicit GltfBuffer(tinygltf::Model& model);

    // `components` floats per element (1 = SCALAR, 2..4 = VEC2..VEC4, 16 = MAT4). Writes the
    // per-component min and max when `bounds` is set (required for POSITION and for
    // animation inputs).
    int floats(const std::vector<float>& data, int components, bool bounds = false, int target = 0);
    // Unsigned shorts, `components` per element (joint indices: 4).
    int ushorts(const std::vector<uint16_t>& data, int components, int target = 0);
    // Triangle indices.
    int indices(const std::vector<uint32_t>& data);

private:
    int addView(const void* bytes, size_t size, int target);
    int addAccessor(int view, int componentType, int type, size_t count);

    tinygltf::Model& model_;
};

}  // namespace sortie::humangen
