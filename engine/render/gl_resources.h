#pragma once
// GPU-side objects of the renderer: programs, uploaded meshes and textures, off-screen
// targets, and a cache that ties each to the CPU asset it mirrors. Internal to engine/render;
// everything here needs the GL context current.
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/mesh_data.h"

namespace sortie {

struct Image2D;
class Texture2D;
class RenderTexture;

class GlProgram {
public:
    // Compiles and links; on failure logs the compiler's message and stays invalid.
    GlProgram(const char* name, const char* vertex, const char* fragment);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    bool valid() const { return id_ != 0; }
    GLuint id() const { return id_; }
    void Use() const { glUseProgram(id_); }
    // Uniform location by name, cached; -1 when the program has no such uniform.
    GLint Loc(const char* uniform);

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locs_;
};

struct GpuMesh {
    GLuint vao = 0;
    GLuint buffers[7] = {};  // positions, normals, uvs, colors, joints, weights, indices
    bool hasNormals = false, hasUVs = false, hasColors = false, hasSkin = false;
    GLsizei indexCount = 0;
    void Upload(const MeshData& data);
    void Release();
};

struct GpuTexture {
    GLuint id = 0;
    void Upload(int width, int height, const uint8_t* rgba, bool repeat, int filter);
    void Release();
};

struct GpuTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    // depthBits 0 (no depth buffer), 16 or 24. False (logged) when the framebuffer is
    // incomplete.
    bool Create(int width, int height, int depthBits = 24);
    void Release();
};

// GPU copies of CPU assets, keyed by the asset's address and checked against a weak
// reference so that a new asset at a recycled address is never mistaken for the old one.
template <class Gpu>
class GpuCache {
public:
    struct Entry {
        std::weak_ptr<const void> owner;
        uint64_t version = ~0ull;
        Gpu gpu;
    };
    // The entry for `asset`, fresh when new or replaced; `stale` says whether to re-upload.
    template <class T>
    Gpu& Get(const std::shared_ptr<T>& asset, uint64_t version, bool& stale) {
        Entry& e = map_[asset.get()];
        auto locked = e.owner.lock();
        if (locked.get() != static_cast<const void*>(asset.get())) {
            e.gpu.Release();
            e.owner = std::static_pointer_cast<const void>(std::const_pointer_cast<const T>(asset));
            e.version = ~0ull;
        }
        stale = e.version != version;
        e.version = version;
        return e.gpu;
    }
    // Frees the copies of assets that no longer exist.
    void Sweep() {
        for (auto it = map_.begin(); it != map_.end();) {
            if (it->second.owner.expired()) {
                it->second.gpu.Release();
                it = map_.erase(it);
            } else {
                ++it;
            }
        }
    }
    void ReleaseAll() {
        for (auto& [k, e] : map_) e.gpu.Release();
        map_.clear();
    }
    size_t size() const { return map_.size(); }

private:
    std::unordered_map<const void*, Entry> map_;
};

}  // namespace sortie
