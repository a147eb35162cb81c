#pragma once
// The showcase scene: a lit blockout room with primitives, a red cube at a known place, a
// trail, particles, decals and a line, for looking at the renderer (render-showcase, tests).
#include "engine/math/mathx.h"

namespace sortie {

class World;
class Camera;
class GameObject;

struct ShowcaseScene {
    Camera* camera = nullptr;       // tagged "MainCamera"
    GameObject* redCube = nullptr;  // 1 m cube, strongly red material
    static constexpr Vec3 kRedCubePosition{0.0f, 0.5f, 3.0f};
};

// Builds the scene in `world` (adds to what is there) and returns its key objects.
ShowcaseScene BuildShowcaseScene(World& world);

}  // namespace sortie
