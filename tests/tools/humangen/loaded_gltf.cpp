/*
 * Loads a glTF file through tinygltf and answers questions about it: raw accessor data, animation
 * poses and node transforms. The constructor parses the file and builds a parent table, and the
 * const readers work from those two without changing them. Raw readers (floats, unsignedInts,
 * fileWorld) keep the file's numbers, while vectors, matrices, triangles and world are built on
 * top of them and mirror X. Values from the two groups must not be mixed in one calculation,
 * because the mirror flips handedness and winding. Bad component types, sizes or files end in a
 * std::runtime_error.
 */
#include "loaded_gltf.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

namespace sortie::humangen::test {

std::string builtModelPath(const std::string& file) {
    // The environment names the build's content folder when CTest passes it on; otherwise
    // the folder of the build this test was compiled in.
    const char* dir = std::getenv("SORTIE_BUILD_CONTENT");
    // An empty variable counts as unset, so the compiled-in folder is used then as well.
    return std::string(dir && *dir ? dir : HUMANGEN_BUILD_CONTENT) + "/models/" + file;
}

// Loaded on the first call and shared from then on. If loading throws, the static stays
// uninitialised and the next call tries again.
const LoadedGltf& humanoid() {
    static const LoadedGltf file(builtModelPath("humanoid.gltf"));
    return file;
}

glm::vec3 fromGltfPosition(glm::vec3 v) {
    return {-v.x, v.y, v.z};
}

// S is its own inverse, so the same function converts in both directions, and (S A S)(S B S) =
// S(AB)S. A translation of (2, 0, 0) becomes (-2, 0, 0), and a turn about Y changes sign while one
// about X does not. Having S on both sides keeps a rotation a proper rotation.
glm::mat4 fromGltfMatrix(const glm::mat4& m) {
    const glm::mat4 s = glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1));
    return s * m * s;
}

LoadedGltf::LoadedGltf(const std::string& path) {
    tinygltf::TinyGLTF loader;
    // tinygltf's own values drop empty arrays ("events": []); keep the extras' JSON text.
    loader.SetStoreOriginalJSONForExtrasAndExtensions(true);
    std::string error, warning;
    if (!loader.LoadASCIIFromFile(&model_, &error, &warning, path)) {
        throw std::runtime_error("cannot load " + path + ": " + error);
    }
    // glTF stores only child lists. They are inverted here so that fileWorld can walk upwards; -1
    // marks a node without a parent.
    parents_.assign(model_.nodes.size(), -1);
    for (size_t i = 0; i < model_.nodes.size(); ++i) {
        for (int child : model_.nodes[i].children) parents_[size_t(child)] = int(i);
    }
}

// Linear search in which the first of several equal names wins. Check for -1 before using the
// result as an index: cast to size_t it becomes a huge number.
int LoadedGltf::node(const std::string& name) const {
    for (size_t i = 0; i < model_.nodes.size(); ++i) {
        if (model_.nodes[i].name == name) return int(i);
    }
    return -1;
}

// The pointer leads into model_, so it is good only as long as this object lives.
const tinygltf::Animation* LoadedGltf::animation(const std::string& name) const {
    for (const auto& a : model_.animations) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

// Works on the text that the constructor asked tinygltf to keep. An animation without extras has
// an empty string here, which makes parse throw.
nlohmann::json LoadedGltf::extras(const tinygltf::Animation& animation) const {
    return nlohmann::json::parse(animation.extras_json_string);
}

// The latest key time of any sampler, taken from the input accessor's stored maximum without
// reading the keys. glTF requires that maximum for animation inputs; at(0) throws if it is absent.
// No samplers gives 0.
double LoadedGltf::duration(const tinygltf::Animation& animation) const {
    double end = 0;
    for (const auto& s : animation.samplers) {
        end = std::max(end, model_.accessors[size_t(s.input)].maxValues.at(0));
    }
    return end;
}

std::vector<float> LoadedGltf::floats(int index) const {
    const tinygltf::Accessor& a = model_.accessors[size_t(index)];
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) throw std::runtime_error("not floats");
    const tinygltf::BufferView& v = model_.bufferViews[size_t(a.bufferView)];
    // Counts single floats, not elements: 10 VEC3s give n = 30.
    const size_t n = a.count * size_t(tinygltf::GetNumComponentsInType(uint32_t(a.type)));
    // The data is copied in one block, so elements must lie back to back. A stride of 0 means just
    // that, and so does one equal to the element size, for example 30 / 10 * 4 = 12 bytes for
    // VEC3.
    if (v.byteStride != 0 && v.byteStride != n / a.count * sizeof(float)) {
        throw std::runtime_error("interleaved accessor");
    }
    std::vector<float> out(n);
    std::memcpy(out.data(),
                model_.buffers[size_t(v.buffer)].data.data() + v.byteOffset + a.byteOffset,
                n * sizeof(float));
    return out;
}

std::vector<unsigned> LoadedGltf::unsignedInts(int index) const {
    const tinygltf::Accessor& a = model_.accessors[size_t(index)];
    const tinygltf::BufferView& v = model_.bufferViews[size_t(a.bufferView)];
    const size_t n = a.count * size_t(tinygltf::GetNumComponentsInType(uint32_t(a.type)));
    const unsigned char* p =
        model_.buffers[size_t(v.buffer)].data.data() + v.byteOffset + a.byteOffset;
    std::vector<unsigned> out(n);
    for (size_t i = 0; i < n; ++i) {
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                out[i] = p[i];
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                // Copied bytewise because p is a plain byte pointer with no promise of alignment
                // for wider types.
                std::memcpy(&s, p + 2 * i, 2);
                out[i] = s;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t u;
                std::memcpy(&u, p + 4 * i, 4);
                out[i] = u;
                break;
            }
            default:
                throw std::runtime_error("not unsigned integers");
        }
    }
    return out;
}

std::vector<glm::vec3> LoadedGltf::vectors(int accessor) const {
    const std::vector<float> f = floats(accessor);
    if (f.size() % 3 != 0) throw std::runtime_error("not VEC3");
    std::vector<glm::vec3> out;
    for (size_t i = 0; i < f.size(); i += 3) {
        out.push_back(fromGltfPosition({f[i], f[i + 1], f[i + 2]}));
    }
    return out;
}

std::vector<glm::mat4> LoadedGltf::matrices(int accessor) const {
    const std::vector<float> f = floats(accessor);
    if (f.size() % 16 != 0) throw std::runtime_error("not MAT4");
    std::vector<glm::mat4> out(f.size() / 16);
    for (size_t i = 0; i < out.size(); ++i) {
        // One matrix is 16 consecutive floats, so the copy fills all four columns starting at the
        // first element.
        std::memcpy(&out[i][0][0], &f[i * 16], 16 * sizeof(float));  // both column major
        out[i] = fromGltfMatrix(out[i]);
    }
    return out;
}

// Corner order 0, 1, 2 becomes 0, 2, 1. Use the result with vectors(); indices from unsignedInts()
// belong with positions from floats().
std::vector<unsigned> LoadedGltf::triangles(int accessor) const {
    std::vector<unsigned> out = unsignedInts(accessor);
    for (size_t t = 0; t + 2 < out.size(); t += 3) std::swap(out[t + 1], out[t + 2]);
    return out;
}

std::vector<glm::mat4> LoadedGltf::world(const tinygltf::Animation* animation, double time) const {
    // Mirroring every local transform (S L S) mirrors their products the same way.
    std::vector<glm::mat4> out = fileWorld(animation, time);
    for (glm::mat4& m : out) m = fromGltfMatrix(m);
    return out;
}

std::vector<glm::mat4> LoadedGltf::fileWorld(const tinygltf::Animation* animation,
                                             double time) const {
    const size_t n = model_.nodes.size();
    // Start from the identity, then the node's own rest values, then the animated ones. A property
    // that no channel drives therefore keeps its rest value.
    std::vector<glm::vec3> t(n, glm::vec3(0)), s(n, glm::vec3(1));
    std::vector<glm::quat> r(n, glm::quat(1, 0, 0, 0));
    for (size_t i = 0; i < n; ++i) {
        const tinygltf::Node& node = model_.nodes[i];
        if (node.translation.size() == 3) {
            t[i] = {float(node.translation[0]), float(node.translation[1]),
                    float(node.translation[2])};
        }
        if (node.rotation.size() == 4) {
            // glTF stores quaternions as x, y, z, w, while this glm constructor takes w first. The
            // same reordering is needed for the animated keys below.
            r[i] = glm::quat(float(node.rotation[3]), float(node.rotation[0]),
                             float(node.rotation[1]), float(node.rotation[2]));
        }
        if (node.scale.size() == 3) {
            s[i] = {float(node.scale[0]), float(node.scale[1]), float(node.scale[2])};
        }
    }
    if (animation) {
        for (const auto& channel : animation->channels) {
            const auto& sampler = animation->samplers[size_t(channel.sampler)];
            const std::vector<float> times = floats(sampler.input);
            const std::vector<float> values = floats(sampler.output);
            // Floats per key: 4 for a rotation, 3 for a translation or scale.
            const size_t width = values.size() / times.size();
            // Finds the segment k..k+1 holding the time, stopping at the last segment. With keys
            // at 0, 0.5 and 1 and time 0.75, k becomes 1 and u = 0.25 / 0.5 = 0.5. Times outside
            // the keys hold the first or last value, through the clamp on u.
            size_t k = 0;
            while (k + 2 < times.size() && times[k + 1] <= time) ++k;
            float u = 0;
            if (times.size() > 1) {
                u = std::clamp(float((time - times[k]) / (times[k + 1] - times[k])), 0.f, 1.f);
            }
            // With a single key both ends are that key, and u stays 0.
            const size_t k1 = std::min(k + 1, times.size() - 1);
            const float* a = &values[k * width];
            const float* b = &values[k1 * width];
            const size_t target = size_t(channel.target_node);
            if (channel.target_path == "rotation") {
                r[target] = glm::slerp(glm::quat(a[3], a[0], a[1], a[2]),
                                       glm::quat(b[3], b[0], b[1], b[2]), u);
            } else if (channel.target_path == "translation") {
                t[target] = glm::mix(glm::vec3(a[0], a[1], a[2]), glm::vec3(b[0], b[1], b[2]), u);
            } else if (channel.target_path == "scale") {
                s[target] = glm::mix(glm::vec3(a[0], a[1], a[2]), glm::vec3(b[0], b[1], b[2]), u);
            }
        }
    }
    // Sized once and never grown, so the references that resolve returns into it stay valid
    // through the recursion.
    std::vector<glm::mat4> out(n);
    std::vector<bool> done(n, false);
    // Parents may come after children in the node list: resolve recursively.
    auto resolve = [&](auto&& self, size_t i) -> const glm::mat4& {
        // Each matrix is built once; later children of the same parent reuse it.
        if (!done[i]) {
            const glm::mat4 local = glm::translate(glm::mat4(1), t[i]) * glm::mat4_cast(r[i]) *
                                    glm::scale(glm::mat4(1), s[i]);
            out[i] = parents_[i] < 0 ? local : self(self, size_t(parents_[i])) * local;
            done[i] = true;
        }
        return out[i];
    };
    for (size_t i = 0; i < n; ++i) resolve(resolve, i);
    return out;
}

// Poses the whole skeleton to read one node's translation column. Call world() once instead when
// several nodes are wanted at the same time.
glm::vec3 LoadedGltf::worldPosition(const tinygltf::Animation* animation, double time,
                                    int node) const {
    return glm::vec3(world(animation, time)[size_t(node)][3]);
}

float evaluateCurve(const nlohmann::json& keys, double time) {
    if (keys.empty()) return 0;
    // Outside the keys the end values are held, with no extrapolation along the tangents. These
    // two returns also guarantee that the search below finds a key, and that its segment has a
    // length above zero.
    if (time <= keys.front()[0].get<double>()) return keys.front()[1].get<float>();
    if (time >= keys.back()[0].get<double>()) return keys.back()[1].get<float>();
    size_t i = 1;
    while (keys[i][0].get<double>() < time) ++i;
    const auto& a = keys[i - 1];
    const auto& b = keys[i];
    const double t0 = a[0].get<double>(), t1 = b[0].get<double>();
    const double d = t1 - t0;
    // Tangents are slopes per unit of time, so they are scaled by the segment length d. The
    // segment uses the left key's out tangent and the right key's in tangent. For keys at 1 and 3
    // and time 2, s = 0.5, and the result is 0.5 * left + 0.25 * out + 0.5 * right - 0.25 * in.
    const double s = (time - t0) / d;
    const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
    const double h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
    return float(h00 * a[1].get<double>() + h10 * d * a[3].get<double>() +
                 h01 * b[1].get<double>() + h11 * d * b[2].get<double>());
}

}  // namespace sortie::humangen::test
