/*
 * Assembles the helicopter from lofts, boxes and prisms as a fixed body and two rotors. Each rotor
 * is modelled around its own hub and placed by its node's translation, so turning the node spins
 * the rotor in place. The body is drawn in the frame those translations use, so the mast and fin
 * must be moved together with the rotor nodes.
 */
#include "tools/heligen/helicopter_model.h"

#include <cmath>

#include "tools/heligen/mesh_builder.h"
#include "tools/heligen/palette.h"

namespace sortie::heligen {
namespace {

using namespace palette;

MeshBuilder Fuselage() {
    MeshBuilder m;
    // Cabin from the tail joint (z -1.7) to the nose (z 2.9); the upper front bands are glass.
    const std::vector<MeshBuilder::Section> cabin = {
        {vec3(0, 1.75f, -1.7f), 1.3f, 1.3f}, {vec3(0, 1.6f, -0.9f), 2.0f, 1.9f},
        {vec3(0, 1.55f, 0.9f), 2.1f, 1.9f},  {vec3(0, 1.45f, 2.0f), 1.8f, 1.6f},
        {vec3(0, 1.3f, 2.7f), 1.1f, 1.0f},   {vec3(0, 1.2f, 3.0f), 0.5f, 0.45f}};
    // Loft also asks for the colours of the end caps: the rear one arrives as section -1 and stays
    // olive, the nose as section 5, side 0, and becomes glass.
    m.Loft(cabin, [](int section, int side) {
        if (side == 2) return kSand;                            // belly
        if (section >= 2 && side != 2) return kGlass;           // windscreen and chin windows
        if (section == 1 && (side == 1 || side == 3)) return kGlass;  // side doors' windows
        return kOlive;
    });
    // Tail boom, rising slightly toward the fin.
    m.Loft({{vec3(0, 1.9f, -6.6f), 0.28f, 0.32f}, {vec3(0, 1.85f, -1.6f), 0.75f, 0.8f}},
           [](int, int side) { return side == 2 ? kOliveDark : kOlive; });
    // Engine housing, exhaust and mast.
    m.Box(vec3(0, 2.75f, -0.4f), vec3(1.1f, 0.55f, 2.2f), kOliveDark);
    m.Prism(vec3(0.35f, 2.75f, -1.5f), vec3(0.35f, 2.8f, -1.9f), 0.16f, 0.2f, 8, kMetal);
    // The mast stops at y 3.25, exactly where the hub's underside sits: 0.05 below the rotor node.
    m.Prism(vec3(0, 3.0f, 0.2f), vec3(0, kMainRotorHeight - 0.05f, 0.2f), 0.12f, 0.1f, 8, kMetal);
    // Fin, tail stabiliser and a warning stripe at the tail rotor.
    m.Box(vec3(0, 2.55f, -6.35f), vec3(0.12f, 1.3f, 0.7f), kOlive);
    m.Box(vec3(0, 1.95f, -5.6f), vec3(1.8f, 0.08f, 0.45f), kOliveDark);
    m.Box(vec3(0, 1.9f, -6.0f), vec3(0.3f, 0.34f, 0.12f), kWarning);
    // Skids on four struts.
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * 1.15f;
        m.Prism(vec3(x, 0.08f, -1.9f), vec3(x, 0.08f, 2.1f), 0.07f, 0.07f, 6, kMetal);
        m.Prism(vec3(x, 0.08f, 2.1f), vec3(x, 0.3f, 2.5f), 0.07f, 0.06f, 6, kMetal);
        // The struts lean inward and end inside the cabin, so no gap shows where they meet it.
        for (float z : {-1.1f, 1.3f})
            m.Prism(vec3(x, 0.08f, z), vec3(side * 0.8f, 0.95f, z), 0.05f, 0.05f, 6, kMetal);
    }
    return m;
}

MeshBuilder MainRotor() {
    MeshBuilder m;
    m.Prism(vec3(0, -0.05f, 0), vec3(0, 0.18f, 0), 0.28f, 0.2f, 8, kMetal);
    for (int blade = 0; blade < 4; ++blade) {
        const float yaw = 45.0f + 90.0f * blade;
        m.Box(RotateY(vec3(0, 0.08f, 2.8f), yaw), vec3(0.32f, 0.05f, 5.3f), kRotor, yaw);
        // The tip is slightly wider and thicker than the blade, so its colour covers the blade's
        // top and sides instead of sharing their planes.
        m.Box(RotateY(vec3(0, 0.08f, 5.3f), yaw), vec3(0.33f, 0.055f, 0.3f), kWarning, yaw);
    }
    return m;
}

MeshBuilder TailRotor() {
    MeshBuilder m;
    m.Prism(vec3(-0.05f, 0, 0), vec3(0.12f, 0, 0), 0.1f, 0.08f, 8, kMetal);
    // Two blades in the rotor's YZ plane.
    m.Box(vec3(0.06f, 0, 0), vec3(0.04f, 1.5f, 0.16f), kRotor);
    // The tips reach 0.77, just past the blade's end at 0.75, and so enclose it.
    m.Box(vec3(0.06f, 0.7f, 0), vec3(0.045f, 0.14f, 0.17f), kWarning);
    m.Box(vec3(0.06f, -0.7f, 0), vec3(0.045f, 0.14f, 0.17f), kWarning);
    return m;
}

}  // namespace

tinygltf::Model BuildHelicopter() {
    tinygltf::Model model = NewModel(0.7f);
    const int body = AddMeshNode(model, Fuselage(), "Body");
    const int main = AddMeshNode(model, MainRotor(), "Main Rotor", vec3(0, kMainRotorHeight, 0.2f));
    const int tail = AddMeshNode(model, TailRotor(), "Tail Rotor", vec3(0.1f, 2.55f, kTailRotorZ));
    tinygltf::Node root;
    root.name = "Helicopter";
    root.children = {body, main, tail};
    model.nodes.push_back(root);
    // The root was pushed last, so its index is size - 1. The scene lists it alone; the three
    // parts are reached as its children.
    model.scenes[0].nodes = {static_cast<int>(model.nodes.size()) - 1};
    return model;
}

}  // namespace sortie::heligen
