#pragma once
// Line lists for the developer overlay: the mesh's polygon edges and the agents' paths, as
// plain segments the renderer's debug lines draw.
#include <vector>

#include "engine/math/mathx.h"

namespace sortie {

class NavMesh;
class NavSystem;

struct NavDebugLine {
    Vec3 from{0}, to{0};  // world space, lifted kNavDebugLift above the surface
    Vec4 color{1};        // linear RGBA
};

inline constexpr float kNavDebugLift = 0.02f;  // m, keeps lines off the ground they lie on

// Every polygon edge once: outer edges (walls, drops) strong, edges between polygons faint.
std::vector<NavDebugLine> NavMeshDebugLines(const NavMesh& mesh);
// Each placed agent's path: from its position through its next corners to its goal.
std::vector<NavDebugLine> NavAgentPathLines(const NavSystem& system);

}  // namespace sortie
