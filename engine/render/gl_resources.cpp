/*
 * Wraps GL programs, vertex buffers, textures and off-screen targets as objects that hold plain GL
 * names, with 0 meaning nothing is held. Upload and Create fill them; a mesh or texture keeps its
 * names when uploaded again, while a target is torn down and rebuilt. Only GlProgram frees itself
 * in its destructor, so the owner of a mesh, texture or target must call Release. Each call acts
 * on the current GL context, and some change its bindings.
 */
#include "engine/render/gl_resources.h"

#include <vector>

#include "engine/core/log.h"

namespace sortie {

namespace {
// Returns 0 after logging on failure, with the shader object already deleted, so the caller cleans
// up only non-zero results.
GLuint Compile(GLenum kind, const char* src, const char* name) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("Shader \"") + name + "\" (" +
                   (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                   ") does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlProgram::GlProgram(const char* name, const char* vertex, const char* fragment) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
    // Both stages are compiled before this test, so one run logs the errors of both. The stage
    // that did compile must be freed here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A shader attached to a program is only flagged by this call; GL frees it when the program
    // goes. Deleting here therefore covers both the linked and the failed case.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("Shader \"") + name + "\" does not link: " + log);
        glDeleteProgram(p);
        return;
    }
    // Set only after a successful link, so valid() is false after any earlier return and the
    // destructor has nothing to delete.
    id_ = p;
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GLint GlProgram::Loc(const char* uniform) {
    auto it = locs_.find(uniform);
    // A missing uniform is cached too, as -1, so GL is asked once per name. GL ignores glUniform
    // calls at location -1.
    if (it != locs_.end()) return it->second;
    const GLint l = glGetUniformLocation(id_, uniform);
    locs_.emplace(uniform, l);
    return l;
}

// Fills the vertex array from the mesh data. The first call makes the names; later calls replace
// the buffer contents and bring the has flags and enabled arrays in line with the new data.
void GpuMesh::Upload(const MeshData& d) {
    if (!vao) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(7, buffers);
    }
    glBindVertexArray(vao);
    const size_t n = d.positions.size();
    // The attribute pointer records whichever buffer is bound to GL_ARRAY_BUFFER at that moment,
    // so the bind has to come first. Stride 0 means tightly packed, and the slot number serves as
    // both buffer index and attribute location.
    auto attrib = [&](int slot, const void* data, size_t bytes, int comps) {
        glBindBuffer(GL_ARRAY_BUFFER, buffers[slot]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, comps, GL_FLOAT, GL_FALSE, 0, nullptr);
    };
    attrib(0, d.positions.data(), n * sizeof(Vec3), 3);
    // An optional stream is used only with exactly one element per vertex. Otherwise its array is
    // disabled, which matters on a second upload: an array left enabled would go on reading the
    // earlier mesh's buffer.
    hasNormals = d.normals.size() == n;
    hasUVs = d.uvs.size() == n;
    hasColors = d.colors.size() == n;
    hasSkin = d.joints.size() == n && d.weights.size() == n && n > 0;
    if (hasNormals)
        attrib(1, d.normals.data(), n * sizeof(Vec3), 3);
    else
        glDisableVertexAttribArray(1);
    if (hasUVs)
        attrib(2, d.uvs.data(), n * sizeof(Vec2), 2);
    else
        glDisableVertexAttribArray(2);
    if (hasColors)
        attrib(3, d.colors.data(), n * sizeof(Vec4), 4);
    else
        glDisableVertexAttribArray(3);
    if (hasSkin) {
        glBindBuffer(GL_ARRAY_BUFFER, buffers[4]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * sizeof(d.joints[0])), d.joints.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(4);
        glVertexAttribIPointer(4, 4, GL_UNSIGNED_SHORT, 0, nullptr);
        attrib(5, d.weights.data(), n * sizeof(Vec4), 4);
    } else {
        glDisableVertexAttribArray(4);
        glDisableVertexAttribArray(5);
    }
    // Indices that point past the vertices would read out of bounds on the GPU: drop them.
    std::vector<uint32_t> safe;
    safe.reserve(d.indices.size());
    // Works on whole triangles: one bad index drops all three, which keeps the rest grouped
    // correctly. With 7 indices, i takes 0 and 3, and the seventh is left out.
    for (size_t i = 0; i + 2 < d.indices.size(); i += 3)
        if (d.indices[i] < n && d.indices[i + 1] < n && d.indices[i + 2] < n)
            safe.insert(safe.end(), {d.indices[i], d.indices[i + 1], d.indices[i + 2]});
    // Warns when a triangle was dropped or when the count is no multiple of 3. For 9 indices with
    // one bad triangle, 6 differs from 9; for 7 good ones, 6 equals 7 - 1 but the remainder of 1
    // still warns.
    if (safe.size() != d.indices.size() - d.indices.size() % 3 || d.indices.size() % 3)
        Log::WarningOnce("mesh-indices:" + d.name,
                         "Mesh \"" + d.name + "\": indices outside the vertex range dropped");
    // The element buffer binding is part of the vertex array's state, so this must happen while
    // vao is bound, and vao is unbound only afterwards.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[6]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(safe.size() * 4), safe.data(), GL_STATIC_DRAW);
    indexCount = GLsizei(safe.size());
    glBindVertexArray(0);
}

// Resets the whole struct as well as freeing the names, so a later Upload sees vao 0 and generates
// new ones.
void GpuMesh::Release() {
    if (vao) {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(7, buffers);
    }
    *this = GpuMesh{};
}

void GpuTexture::Upload(int width, int height, const uint8_t* rgba, bool repeat, int filter) {
    if (!id) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // filter: 0 point, 1 bilinear, 2 trilinear (mipmapped).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter == 0 ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    filter == 0   ? GL_NEAREST
                    : filter == 1 ? GL_LINEAR
                                  : GL_LINEAR_MIPMAP_LINEAR);
    // Must follow glTexImage2D, because the smaller levels are derived from level 0. Without them
    // the mipmapped minifying filter would leave the texture incomplete.
    if (filter == 2) glGenerateMipmap(GL_TEXTURE_2D);
}

void GpuTexture::Release() {
    if (id) glDeleteTextures(1, &id);
    id = 0;
}

bool GpuTarget::Create(int w, int h, int depthBits) {
    // Frees what an earlier Create made, so a resize can call Create again on the same object.
    Release();
    // A target made while a camera draws (a material samples it first) leaves that camera's
    // framebuffer bound.
    GLint drawing = 0;
    // Read before the new framebuffer is bound, and restored below on success and failure alike.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawing);
    width = w;
    height = h;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (depthBits > 0) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER,
                              depthBits <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    // Checks the framebuffer bound now, so it has to run before the previous one is restored.
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(drawing));
    if (!ok) {
        Log::Error("RenderTexture: the off-screen framebuffer is incomplete");
        Release();
    }
    return ok;
}

// Clears the names but leaves width and height at their last values; a zero fbo is the sign that
// there is no target.
void GpuTarget::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
}

}  // namespace sortie
