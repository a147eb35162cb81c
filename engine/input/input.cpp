/*
 * Answers gameplay's static input queries by forwarding them to the current world's InputSystem,
 * which is looked up again on every call, so a change of world takes effect at once. Key names and
 * mouse button numbers are first turned into a KeyCode and then follow the same path as a plain
 * key query. Without a current world the getters return a fallback value instead of failing.
 */
#include "engine/input/input.h"

#include <string>

#include "engine/core/log.h"

namespace sortie {
namespace {

// Turns a failed parse into KeyCode::None, so the callers need no error path. The warning's key
// includes the name: polling one bad name every frame logs once, while a different bad name gets
// its own warning.
KeyCode Named(std::string_view name) {
    if (auto k = ParseKeyCode(name)) return *k;
    Log::WarningOnce("input key " + std::string(name),
                     "Input key \"" + std::string(name) + "\" is unknown");
    return KeyCode::None;
}

}  // namespace

// The pointer refers to a system of the world that is current now, so fetch it afresh instead of
// keeping it across a change of world.
InputSystem* Input::system() {
    World* w = World::Current();
    return w ? &w->System<InputSystem>() : nullptr;
}

bool Input::GetKey(KeyCode key) {
    return system() && system()->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return system() && system()->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return system() && system()->GetKeyUp(key);
}
bool Input::GetKey(std::string_view name) {
    return GetKey(Named(name));
}
bool Input::GetKeyDown(std::string_view name) {
    return GetKeyDown(Named(name));
}
bool Input::GetKeyUp(std::string_view name) {
    return GetKeyUp(Named(name));
}
bool Input::GetMouseButton(int button) {
    return GetKey(MouseButtonKey(button));
}
bool Input::GetMouseButtonDown(int button) {
    return GetKeyDown(MouseButtonKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    return GetKeyUp(MouseButtonKey(button));
}
bool Input::GetButton(std::string_view name) {
    return system() && system()->GetButton(name);
}
bool Input::GetButtonDown(std::string_view name) {
    return system() && system()->GetButtonDown(name);
}
bool Input::GetButtonUp(std::string_view name) {
    return system() && system()->GetButtonUp(name);
}
float Input::GetAxis(std::string_view name) {
    return system() ? system()->GetAxis(name) : 0;
}
float Input::GetAxisRaw(std::string_view name) {
    return system() ? system()->GetAxisRaw(name) : 0;
}
bool Input::anyKey() {
    return system() && system()->anyKey();
}
bool Input::anyKeyDown() {
    return system() && system()->anyKeyDown();
}
std::string Input::inputString() {
    return system() ? system()->inputString() : std::string();
}
Vec3 Input::mousePosition() {
    return system() ? system()->mousePosition() : Vec3(0);
}
Vec2 Input::mouseScrollDelta() {
    return system() ? system()->mouseScrollDelta() : Vec2(0);
}
int Input::touchCount() {
    return system() ? system()->touchCount() : 0;
}
Touch Input::GetTouch(int index) {
    return system() ? system()->GetTouch(index) : Touch{};
}
bool Input::touchSupported() {
    return system() && system()->touchSupported();
}
// Reads true without a world, whereas simulateTouchWithMouse reads false.
bool Input::simulateMouseWithTouches() {
    return system() ? system()->simulateMouseWithTouches() : true;
}
// Without a world the value is dropped, not kept for the next one.
void Input::SetSimulateMouseWithTouches(bool on) {
    if (InputSystem* s = system()) s->SetSimulateMouseWithTouches(on);
}

bool Input::simulateTouchWithMouse() {
    return system() && system()->simulateTouchWithMouse();
}
void Input::SetSimulateTouchWithMouse(bool on) {
    if (InputSystem* s = system()) s->SetSimulateTouchWithMouse(on);
}

}  // namespace sortie
