#pragma once
// Helper: stateless utilities every subsystem calls: the shared layer mask, angle and
// position arithmetic, random picks, identifiers and layer changes of whole object trees.
// Angles are Euler degrees as the engine reads them back (0..360) unless a member says so.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/mathx.h"

namespace sortie {

class Camera;
class GameObject;
class Material;
class Transform;
enum class KeyCode : uint16_t;
enum class PrimitiveType;
namespace render_helper {
struct ChangeShaderMode;
struct CameraExtensions;
}  // namespace render_helper
class UIManager;
namespace ui {
class Button;
class Canvas;
struct Sprite;
}  // namespace ui

// Counts of the binding slots in the game's settings (see src/game/binding_slots.h).
inline constexpr int kKeyboardSlots = 20;
inline constexpr int kGamepadSlots = 18;
inline constexpr int kGamepadAxisSlots = 5;

struct Helper {
    // Binding enumerations, defined in src/game/binding_codes.h.
    enum class KeyBoardCodes : int;
    enum class GamepadCodes : int;
    enum class GamepadAxes : int;
    enum class AxisButtonValue : int;
    enum class CubeSolid : int;
    enum class NextPointAction : int;  // how an enemy picks its next route point (src/ai)
    // The override table of a character's animation clips (src/game/animation_clip_overrides.h).
    class AnimationClipOverrides;
    // Spawn entries of the single-player game manager (src/game/game_manager_records.h).
    struct EnemyInGameManager;
    struct CharacterInGameManager;

    // Factories of cameras, markers, materials, canvases and UI elements
    // (src/game/helper_render.h and src/game/helper_ui.h say what each makes).
    static Camera* NewCamera(const std::string& name, Transform* parent, const std::string& type);

    // The corners of a camera's near plane in world space, in this order.
    struct ClipPlanePoints {
        Vec3 UpperRight, UpperLeft, LowerRight, LowerLeft;
    };
    // The near-plane corners as if `camera` stood at `pos` with its present orientation.
    static ClipPlanePoints NearPoints(const Vec3& pos, const Camera& camera);
    // `mode` is accepted and has no effect.
    static Transform* NewObject(Transform* parent, const std::string& name, PrimitiveType type,
                                const Vec4& color, float size, CubeSolid mode);
    static std::shared_ptr<Material> NewMaterial(const Vec4& color);
    static ui::Canvas* NewCanvas(const std::string& name, Vec2 size, Transform* parent);
    static GameObject* NewUIElement(const std::string& name, Transform* parent, Vec2 position,
                                    Vec2 size, Vec3 scale);
    using ChangeShaderMode = render_helper::ChangeShaderMode;
    using CameraExtensions = render_helper::CameraExtensions;

    // --- UI looks and visibility (ui_look.cpp) ---
    // Activates the object, then its parent, and so on up to the root of its hierarchy.
    static void EnableAllParents(GameObject* object);
    // A sprite-swap button's image shows `sprite` (when set); a colour-tint button's normal
    // colour becomes `colour`; other transitions keep their look.
    static void ChangeColor(ui::Button* button, const Vec4& colour,
                            const std::shared_ptr<ui::Sprite>& sprite);
    // The look of slot button `slot` of the UI's inventory wheel: "norm" gives its normal
    // look from the wheel's tables, any other type its own highlighted colour and sprite.
    static void ChangeButtonColor(UIManager* uiManager, int slot, std::string_view type);

    // Every layer except "Character", "Grass" and "Head": what the character's, camera's and
    // weapons' rays may stop on.
    static int layerMask();

    // Signed yaw from direction1 to direction2 in -180..180, positive when direction2 lies
    // clockwise seen from above; 0 when either is the zero vector.
    static float AngleBetween(const Vec3& direction1, const Vec3& direction2);
    // (pitch difference, yaw difference) from the rotation looking along direction1 to obj's
    // world orientation, each wrapped to -180..180.
    static Vec2 AngleBetween(const Vec3& direction1, const Transform& obj);

    // Brings the angle into -360..360 by whole turns, then clamps it to [min, max].
    static float ClampAngle(float angle, float min, float max);

    // Moves each component from position toward newPosition by the fraction Speed (0..1).
    static Vec3 MoveObjInNewPosition(const Vec3& position, const Vec3& newPosition, float Speed);

    // Arrival tests, each axis on its own; angles compared as raw Euler values.
    static bool ReachedPositionAndRotation(const Vec3& position1, const Vec3& position2);
    static bool ReachedPositionAndRotation(const Vec3& position1, const Vec3& position2,
                                           const Vec3& angles1, const Vec3& angles2);
    // Tighter tolerances; on success snaps position1 and angles1 to the targets.
    static bool ReachedPositionAndRotationAccurate(Vec3& position1, const Vec3& position2,
                                                   Vec3& angles1, const Vec3& angles2);

    // A random index in [0, count) other than `index` (when count >= 2); stores it in index.
    // With count <= 0 there is no index to give: returns -1 and leaves index unchanged.
    static int GetRandomIndex(int& index, int count);

    // 20 characters drawn from a-z and 0-9: identifiers of dropped pick-ups and rooms.
    static std::string GeneratePickUpId();

    // Puts the tree on the named layer, depth first. With "Character", an object already on
    // layer 11 keeps its layer and so does everything below it.
    static void ChangeLayersRecursively(Transform& trans, const std::string& name);

    // --- input bindings (input_bindings.cpp) ---
    // Writes the key or mouse button of `code`; a value outside the enumeration leaves `key`.
    static void ConvertKeyCodes(KeyCode& key, KeyBoardCodes code);
    // Writes the key of button N of any gamepad for JoystickButtonN; an axis value (or one
    // outside the enumeration) leaves `key`.
    static void ConvertGamepadCodes(KeyCode& key, GamepadCodes code);
    // Writes the axis name ("Gamepad Horizontal", "Gamepad 3rd axis", ...); a value outside
    // the enumeration leaves `axis`.
    static void ConvertAxes(std::string& axis, GamepadAxes a);
    // The same for the axis values of GamepadCodes; a button value leaves `axis`.
    static void ConvertAxes(std::string& axis, GamepadCodes c);
    // `size` entries, all true (a size below 0 gives none).
    static std::vector<bool> ButtonsStatus(int size);
    // Gamepad slot `number` bound to an axis, read as a button. `type` is "GetKeyDown"
    // (pressed this frame: one report per deflection, re-armed near the centre) or "GetKey"
    // (held). False for an empty axis name, an unknown type or a slot outside 0..17.
    static bool CheckGamepadAxisButton(
        int number, const std::array<std::string, kGamepadSlots>& gamepadButtonsAxes,
        std::array<bool, kGamepadSlots>& hasAxisButtonPressed, std::string_view type,
        AxisButtonValue value);
    // The latch rule on its own, for an axis reading `axisValue` (-1..1).
    static bool AxisButtonLatch(float axisValue, bool& latch, std::string_view type,
                                AxisButtonValue value);
};

}  // namespace sortie
