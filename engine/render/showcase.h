#pragma once
// The showcase scene: a lit blockout room with primitives, a red cube at a known place, a
// trail, particles, decals and a line, for looking at the renderer (render-showcase, tests).
#include "engine/core/component.h"
#include "engine/math/mathx.h"

namespace sortie {

class World;
class Camera;
class GameObject;

// Moves its object round a circle in the horizontal plane, bobbing (a trail's carrier).
class ShowcaseOrbit : public Behaviour {
public:
    static constexpr const char* kTypeName = "ShowcaseOrbit";
    Vec3 centre{0};
    float radius = 1;  // metres
    float speed = 2;   // radians per second
    template <class V>
    void Visit(V& v) {
        v("centre", centre);
        v("radius", radius);
        v("speed", speed);
    }
    void Update() override;
};

struct ShowcaseScene {
    Camera* camera = nullptr;       // tagged "MainCamera"
    GameObject* redCube = nullptr;  // 1 m cube, strongly red material
    static constexpr Vec3 kRedCubePosition{0.0f, 0.5f, 3.0f};
};

// Builds the scene in `world` (adds to what is there) and returns its key objects.
ShowcaseScene BuildShowcaseScene(World& world);

}  // namespace sortie
