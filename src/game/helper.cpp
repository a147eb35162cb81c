/*
 * Compares angles and positions, draws random picks and moves object trees between layers; the
 * factory calls are passed straight on to render_helper and helper_ui. The angle functions turn
 * directions into Euler angles, fold them into a signed range and take the shorter difference. The
 * arrival tests share one per-axis comparison and differ in their tolerances. Nothing is
 * remembered between calls here: what must last, such as the previous random index, lives with the
 * caller and is updated through a reference.
 */
#include "src/game/helper.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "src/game/binding_codes.h"
#include "src/game/helper_render.h"
#include "src/game/helper_ui.h"

namespace sortie {
namespace {

// Layer 11 is "Head": a head mesh on it keeps its layer (and the first-person view hides it)
// when the whole character is put on "Character".
constexpr int kKeptLayer = 11;

// Turns a 0..360 reading into a signed one: 350 becomes -10, while 180 stays 180.
float Fold(float angle) {
    return angle > 180.0f ? angle - 360.0f : angle;
}

// b - a brought into -180..180 the shorter way round.
float WrappedDifference(float a, float b) {
    // From 170 to -170 the plain difference is -340, and one added turn makes it 20. A difference
    // of exactly 180 or -180 is left alone, so its sign depends on the order of the arguments.
    float d = b - a;
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}

bool Within(const Vec3& a, const Vec3& b, float tolerance) {
    return std::abs(a.x - b.x) < tolerance && std::abs(a.y - b.y) < tolerance &&
           std::abs(a.z - b.z) < tolerance;
}

}  // namespace

Camera* Helper::NewCamera(const std::string& name, Transform* parent, const std::string& type) {
    return render_helper::NewCamera(name, parent, type);
}

Helper::ClipPlanePoints Helper::NearPoints(const Vec3& pos, const Camera& camera) {
    const float n = camera.nearClipPlane;
    // The field of view is the full vertical angle, so half of it gives half the height: 60
    // degrees with a near plane of 0.1 gives h = 0.058, and w = 0.087 at aspect 1.5.
    const float h = n * std::tan(glm::radians(camera.fieldOfView) / 2);
    const float w = camera.aspect() * h;
    const Transform& t = camera.transform();
    const Vec3 r = t.right(), u = t.up(), f = t.forward();
    return {pos + w * r + h * u + n * f, pos - w * r + h * u + n * f, pos + w * r - h * u + n * f,
            pos - w * r - h * u + n * f};
}

Transform* Helper::NewObject(Transform* parent, const std::string& name, PrimitiveType type,
                             const Vec4& color, float size, CubeSolid mode) {
    return render_helper::NewObject(parent, name, type, color, size, static_cast<int>(mode));
}

std::shared_ptr<Material> Helper::NewMaterial(const Vec4& color) {
    return render_helper::NewMaterial(color);
}

ui::Canvas* Helper::NewCanvas(const std::string& name, Vec2 size, Transform* parent) {
    return helper_ui::NewCanvas(name, size, parent);
}

GameObject* Helper::NewUIElement(const std::string& name, Transform* parent, Vec2 position,
                                 Vec2 size, Vec3 scale) {
    return helper_ui::NewUIElement(name, parent, position, size, scale);
}

int Helper::layerMask() {
    // Inverting the mask sets every bit but these three, so a newly added layer stops rays unless
    // it is listed here.
    return ~Layers::GetMask({"Character", "Grass", "Head"});
}

float Helper::AngleBetween(const Vec3& direction1, const Vec3& direction2) {
    // A zero vector has no direction to look along, so it is answered before LookRotation.
    if (glm::length(direction1) == 0.0f || glm::length(direction2) == 0.0f) return 0.0f;
    // Only yaw is compared, so a difference in steepness between the directions does not count.
    float yaw1 = Fold(mathx::EulerAngles(mathx::LookRotation(direction1)).y);
    float yaw2 = Fold(mathx::EulerAngles(mathx::LookRotation(direction2)).y);
    return WrappedDifference(yaw1, yaw2);
}

Vec2 Helper::AngleBetween(const Vec3& direction1, const Transform& obj) {
    Vec3 look = mathx::EulerAngles(mathx::LookRotation(direction1));
    Vec3 target = obj.eulerAngles();
    return {WrappedDifference(Fold(look.x), Fold(target.x)),
            WrappedDifference(Fold(look.y), Fold(target.y))};
}

float Helper::ClampAngle(float angle, float min, float max) {
    // Whole turns are taken off one at a time; a huge or infinite angle would never get there,
    // so it is first reduced with fmod (same result for every angle the loop could finish).
    if (!std::isfinite(angle) || std::abs(angle) > 1.0e6f) angle = std::fmod(angle, 360.0f);
    while (angle < -360.0f) angle += 360.0f;
    while (angle > 360.0f) angle -= 360.0f;
    // The loops leave 350 as it is, so limits of -60..60 give 60 and not -10; callers with signed
    // limits need to pass signed angles. std::clamp requires min <= max.
    return std::clamp(angle, min, max);
}

Vec3 Helper::MoveObjInNewPosition(const Vec3& position, const Vec3& newPosition, float Speed) {
    return mathx::Lerp(position, newPosition, Speed);
}

bool Helper::ReachedPositionAndRotation(const Vec3& position1, const Vec3& position2) {
    return Within(position1, position2, 0.1f);
}

bool Helper::ReachedPositionAndRotation(const Vec3& position1, const Vec3& position2,
                                        const Vec3& angles1, const Vec3& angles2) {
    // With raw angles 359.9 and 0.1 are 359.8 apart, so that pair does not count as reached.
    return Within(position1, position2, 0.2f) && Within(angles1, angles2, 0.2f);
}

bool Helper::ReachedPositionAndRotationAccurate(Vec3& position1, const Vec3& position2,
                                                Vec3& angles1, const Vec3& angles2) {
    // Position must be ten times closer than in the two-argument test, but angles may be off by up
    // to 1 degree, more than the 0.2 above. Both tests come before either write, so a caller gets
    // a full snap or none.
    if (!Within(position1, position2, 0.01f) || !Within(angles1, angles2, 1.0f)) return false;
    position1 = position2;
    angles1 = angles2;
    return true;
}

int Helper::GetRandomIndex(int& index, int count) {
    if (count <= 0) return -1;  // nothing to pick from; index keeps its value
    int r = Random::Current().Range(0, count);
    // A repeated draw moves to the next index, wrapping at the end: count 4 with index 3 drawn
    // again gives 0. With count 1 the result is 0 again. The neighbour after the old index is
    // therefore twice as likely as the others.
    if (r == index) r = r + 1 > count - 1 ? 0 : r + 1;
    index = r;
    return r;
}

std::string Helper::GeneratePickUpId() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string id(20, ' ');
    // 36 is the alphabet's length without its terminating zero. Ids are not compared with earlier
    // ones; distinctness rests on their length.
    for (char& c : id) c = kAlphabet[Random::Current().Range(0, 36)];
    return id;
}

void Helper::ChangeLayersRecursively(Transform& trans, const std::string& name) {
    GameObject& go = trans.gameObject();
    // The exception holds for "Character" alone: under any other name the head changes layer with
    // the rest.
    if (name == "Character" && go.layer() == kKeptLayer) return;
    int layer = Layers::NameToLayer(name);
    if (layer < 0) {
        // An unknown name is caught at the root of the tree, before any object has been changed.
        Log::WarningOnce("Helper.layer." + name, "(Helper) No layer named \"" + name + "\"", &go);
        return;
    }
    go.SetLayer(layer);
    for (int i = 0; i < trans.childCount(); ++i) ChangeLayersRecursively(*trans.GetChild(i), name);
}

}  // namespace sortie
