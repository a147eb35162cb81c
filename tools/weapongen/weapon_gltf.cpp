/*
 * Turns one weapon model into a glTF document held in memory, which the caller then writes to
 * disk. Materials come first, because each mesh primitive refers to its paint's material by index.
 * The node tree is flat: a root named after the weapon, with the parts and then the markers as its
 * direct children. Positions, normals and offsets are mirrored in X on the way out, and triangle
 * winding is reversed to match.
 */
#include "tools/weapongen/weapon_gltf.h"

#include <array>
#include <stdexcept>

#include "tools/humangen/gltf_buffer.h"

namespace sortie::weapongen {
namespace {

// Engine frame -> file frame: the file is the engine's numbers mirrored in X.
glm::vec3 toGltf(glm::vec3 v) {
    return {-v.x, v.y, v.z};
}

std::vector<double> asDoubles(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

// One material per paint that any part uses, in paint order; -1 for unused paints.
std::array<int, kWeaponPaintCount> addMaterials(tinygltf::Model& model, const WeaponModel& weapon) {
    std::array<int, kWeaponPaintCount> materialOf{};
    // Unused paints keep -1, so a material's index is its rank among the used paints: the casing,
    // all brass, gets a single material at index 0.
    materialOf.fill(-1);
    for (int paint = 0; paint < kWeaponPaintCount; ++paint) {
        bool used = false;
        for (const MeshPart& part : weapon.parts) used = used || !part.mesh.indices[size_t(paint)].empty();
        if (!used) continue;
        tinygltf::Material material;
        material.name = paintName(WeaponPaint(paint));
        const glm::vec4 c = paintColour(WeaponPaint(paint));
        material.pbrMetallicRoughness.baseColorFactor = {c.r, c.g, c.b, c.a};
        // glTF takes a missing metallic factor as 1, so zero has to be set explicitly, even for
        // the metal paints.
        material.pbrMetallicRoughness.metallicFactor = 0;
        material.pbrMetallicRoughness.roughnessFactor = paintRoughness(WeaponPaint(paint));
        const glm::vec3 glow = paintEmission(WeaponPaint(paint));
        if (glow != glm::vec3(0)) material.emissiveFactor = {glow.r, glow.g, glow.b};
        materialOf[size_t(paint)] = int(model.materials.size());
        model.materials.push_back(material);
    }
    return materialOf;
}

int addMesh(tinygltf::Model& model, humangen::GltfBuffer& buffer, const MeshPart& part,
            const std::array<int, kWeaponPaintCount>& materialOf) {
    std::vector<float> positions, normals;
    for (size_t i = 0; i < part.mesh.positions.size(); ++i) {
        const glm::vec3 p = toGltf(part.mesh.positions[i]);
        const glm::vec3 n = toGltf(part.mesh.normals[i]);
        positions.insert(positions.end(), {p.x, p.y, p.z});
        normals.insert(normals.end(), {n.x, n.y, n.z});
    }
    // All paints of a part share these vertex accessors; only the index lists differ per
    // primitive, so the builder's indices stay valid without renumbering.
    const int position = buffer.floats(positions, 3, true, TINYGLTF_TARGET_ARRAY_BUFFER);
    const int normal = buffer.floats(normals, 3, false, TINYGLTF_TARGET_ARRAY_BUFFER);
    int uv = -1;
    if (!part.mesh.uvs.empty()) {
        std::vector<float> uvs;
        for (const glm::vec2& t : part.mesh.uvs) uvs.insert(uvs.end(), {t.x, t.y});
        uv = buffer.floats(uvs, 2, false, TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    tinygltf::Mesh mesh;
    mesh.name = part.name;
    for (int paint = 0; paint < kWeaponPaintCount; ++paint) {
        const std::vector<uint32_t>& triangles = part.mesh.indices[size_t(paint)];
        if (triangles.empty()) continue;
        // The mirror flips handedness: swapping two corners keeps the winding outward.
        std::vector<uint32_t> mirrored;
        // For example, corners (0,0,0), (1,0,0), (0,1,0) face +Z; mirrored in X, the same order
        // would face -Z, while the stored normal still says +Z. Emitting 0, 2, 1 makes them agree
        // again.
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            mirrored.insert(mirrored.end(), {triangles[t], triangles[t + 2], triangles[t + 1]});
        tinygltf::Primitive primitive;
        primitive.attributes = {{"POSITION", position}, {"NORMAL", normal}};
        if (uv >= 0) primitive.attributes["TEXCOORD_0"] = uv;
        primitive.indices = buffer.indices(mirrored);
        primitive.material = materialOf[size_t(paint)];
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        mesh.primitives.push_back(primitive);
    }
    model.meshes.push_back(mesh);
    return int(model.meshes.size() - 1);
}

}  // namespace

tinygltf::Model buildWeaponGltf(const WeaponModel& weapon) {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "Sortie weapongen";
    humangen::GltfBuffer buffer(model);
    const auto materialOf = addMaterials(model, weapon);

    tinygltf::Node root;
    root.name = weapon.name;
    model.nodes.push_back(root);
    for (const MeshPart& part : weapon.parts) {
        if (part.mesh.empty()) throw std::runtime_error(weapon.name + ": part " + part.name + " is empty");
        tinygltf::Node node;
        node.name = part.name;
        node.mesh = addMesh(model, buffer, part, materialOf);
        // A missing translation means zero in glTF, so parts at the origin omit it. The minigun's
        // magazine at (-0.12, 0, 0.08) is written as (0.12, 0, 0.08).
        if (part.position != glm::vec3(0)) node.translation = asDoubles(toGltf(part.position));
        // The child index is the size before the push below, so these two lines must stay in this
        // order. The root is reached through the model because the local one was copied in.
        model.nodes[0].children.push_back(int(model.nodes.size()));
        model.nodes.push_back(node);
    }
    for (const Marker& marker : weapon.markers) {
        tinygltf::Node node;
        node.name = marker.name;
        if (marker.position != glm::vec3(0)) node.translation = asDoubles(toGltf(marker.position));
        // Scale is a size along each axis, not a position, so it is not mirrored; negating X would
        // turn the marker inside out.
        if (marker.scale != glm::vec3(1)) node.scale = asDoubles(marker.scale);
        model.nodes[0].children.push_back(int(model.nodes.size()));
        model.nodes.push_back(node);
    }
    tinygltf::Scene scene;
    scene.name = weapon.name;
    // Listing the root is enough, since every other node hangs from it.
    scene.nodes = {0};
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    return model;
}

}  // namespace sortie::weapongen
