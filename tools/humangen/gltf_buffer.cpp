/*
 * Turns an array into a padded byte range of buffer 0, a view over that range and an accessor
 * giving its element type and count. The public methods share one path: addView copies the bytes
 * and returns the view's index, addAccessor stores it, and the accessor's index goes back to the
 * caller. These indices are positions in the model's vectors, so they hold only while entries are
 * appended, not removed or reordered.
 */
#include "tools/humangen/gltf_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace sortie::humangen {
namespace {

int accessorType(int components) {
    switch (components) {
        case 1:
            return TINYGLTF_TYPE_SCALAR;
        case 2:
            return TINYGLTF_TYPE_VEC2;
        case 3:
            return TINYGLTF_TYPE_VEC3;
        case 4:
            return TINYGLTF_TYPE_VEC4;
        case 16:
            return TINYGLTF_TYPE_MAT4;
        default:
            throw std::invalid_argument("unsupported accessor width");
    }
}

}  // namespace

// Only a reference is kept, so the model must outlive this object. Bytes already in buffer 0 stay,
// and new data goes after them.
GltfBuffer::GltfBuffer(tinygltf::Model& model) : model_(model) {
    if (model_.buffers.empty()) model_.buffers.emplace_back();
}

int GltfBuffer::addView(const void* bytes, size_t size, int target) {
    std::vector<unsigned char>& data = model_.buffers[0].data;
    // Every view starts on a 4-byte boundary, as float and index accessors need.
    data.resize((data.size() + 3) / 4 * 4, 0);
    tinygltf::BufferView view;
    view.buffer = 0;
    // Taken after the padding and before the growth: with 6 bytes present, padding gives 8, and
    // the view starts there.
    view.byteOffset = data.size();
    view.byteLength = size;
    view.target = target;
    data.resize(data.size() + size);
    std::memcpy(data.data() + view.byteOffset, bytes, size);
    model_.bufferViews.push_back(view);
    return int(model_.bufferViews.size() - 1);
}

int GltfBuffer::addAccessor(int view, int componentType, int type, size_t count) {
    tinygltf::Accessor accessor;
    accessor.bufferView = view;
    accessor.byteOffset = 0;
    accessor.componentType = componentType;
    accessor.type = type;
    accessor.count = count;
    model_.accessors.push_back(accessor);
    return int(model_.accessors.size() - 1);
}

int GltfBuffer::floats(const std::vector<float>& data, int components, bool bounds, int target) {
    // Checked before anything is appended, so a bad length, such as 7 floats for 3 components,
    // leaves the model unchanged.
    if (data.empty() || data.size() % size_t(components) != 0) {
        throw std::invalid_argument("float array does not hold whole elements");
    }
    const int view = addView(data.data(), data.size() * sizeof(float), target);
    const int index = addAccessor(view, TINYGLTF_COMPONENT_TYPE_FLOAT, accessorType(components),
                                  data.size() / size_t(components));
    if (bounds) {
        tinygltf::Accessor& a = model_.accessors[size_t(index)];
        a.minValues.assign(size_t(components), std::numeric_limits<double>::max());
        // lowest() rather than min(), which for double is the smallest positive value and would
        // give a wrong maximum for all-negative data.
        a.maxValues.assign(size_t(components), std::numeric_limits<double>::lowest());
        for (size_t i = 0; i < data.size(); ++i) {
            // Elements are interleaved: with 3 components, i = 4 gives c = 1, the second element's
            // y.
            const size_t c = i % size_t(components);
            a.minValues[c] = std::min(a.minValues[c], double(data[i]));
            a.maxValues[c] = std::max(a.maxValues[c], double(data[i]));
        }
    }
    return index;
}

int GltfBuffer::ushorts(const std::vector<uint16_t>& data, int components, int target) {
    const int view = addView(data.data(), data.size() * sizeof(uint16_t), target);
    return addAccessor(view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, accessorType(components),
                       data.size() / size_t(components));
}

int GltfBuffer::indices(const std::vector<uint32_t>& data) {
    const int view =
        addView(data.data(), data.size() * sizeof(uint32_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    // The count is of single indices, so two triangles give 6.
    return addAccessor(view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
                       data.size());
}

}  // namespace sortie::humangen
