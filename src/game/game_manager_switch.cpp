// Switching control to the next character: the camera for switching flies from the old view
// to the new one, over the top when the characters are far apart.
#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "src/game/game_manager.h"
#include "src/game/onscreen_controls.h"

namespace sortie {
namespace {

// Characters 30 apart get apexes 10 above each of them.
constexpr float kApexHeightShare = 1.0f / 3.0f;  // apex height over a character: distance / 3

// Each axis is tested on its own and the bound is exclusive, so the accepted region is a cube
// around b: a point near its corner can be about 1.7 tolerances away.
bool Within(const Vec3& a, const Vec3& b, float tolerance) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
           std::fabs(a.z - b.z) < tolerance;
}

// Angles compared on the circle: 359.9 and 0.1 are 0.2 apart, not 359.8.
bool AnglesWithin(const Quat& a, const Quat& b, float degrees) {
    // q and -q are the same rotation, hence the absolute value. The cap at 1 keeps a product
    // rounded slightly above it from turning acos into NaN, which would fail the test below and
    // hold up the arrival.
    const float dot = std::min(1.0f, std::fabs(glm::dot(a, b)));
    // The dot product is the cosine of half the angle, hence the factor 2: 0.7071 gives 90
    // degrees.
    return glm::degrees(2.0f * std::acos(dot)) < degrees;
}

}  // namespace

// Does the first half of a switch: it retires the old character and places the flying camera,
// while CameraFlight hands control to the new one on arrival. Nothing is changed until every check
// has passed, and switchingCamera turns away further calls in between.
void GameManager::SwitchCharacter() {
    // A switch while paused would leave the old character paused for good.
    if (switchingCamera || isPause || controllers.size() < 2) return;
    // Wraps at the end: with three characters 0, 1, 2 is followed by 0.
    const int next = CurrentCharacter + 1 < int(controllers.size()) ? CurrentCharacter + 1 : 0;
    GameCharacterLink* from = CurrentCharacterLink();
    GameCharacterLink* to = CharacterLink(next);
    if (next == CurrentCharacter || !from || !to) return;
    Camera* fromCamera = from->ViewCamera();
    Camera* flying = cameraForSwitching.get();
    if (!fromCamera || !flying || !to->ViewCamera()) return;

    switchingCamera = true;
    from->SetActiveCharacter(false);
    if (UsesOnScreenControls(projectSettings.get())) ShowOnScreenControls(false);
    from->ReleaseControl();
    from->SetListening(false);
    from->EndAim();

    Transform& camera = flying->transform();
    // The flying camera takes over the old view's pose before that view is disabled, so the
    // picture does not jump.
    camera.SetPosition(fromCamera->transform().position());
    camera.SetRotation(fromCamera->transform().rotation());
    flying->depth = fromCamera->depth + 1;  // drawn over the views it flies between
    flying->gameObject().SetActive(true);
    fromCamera->SetEnabled(false);
    // Both indices must be set before the routine starts, which reads LastCharacter as its origin
    // and CurrentCharacter as its goal.
    LastCharacter = CurrentCharacter;
    CurrentCharacter = next;
    StartRoutine(CameraFlight());
}

// Flies in up to three stages: climb, crossing, approach. When a link or view is gone at the
// start, the flight is skipped and the hand-over at the end still runs.
Routine GameManager::CameraFlight() {
    cameraFlyingStep1 = cameraFlyingStep2 = false;
    const GameCharacterLink* from = CharacterLink(LastCharacter);
    const GameCharacterLink* to = CurrentCharacterLink();
    Camera* target = to ? to->ViewCamera() : nullptr;
    if (from && to && target && from->ViewCamera()) {
        const Vec3 a = dynamic_cast<const Component*>(from)->transform().position();
        const Vec3 b = dynamic_cast<const Component*>(to)->transform().position();
        const float d = glm::length(b - a);
        const Vec3 lift{0, d * kApexHeightShare, 0};
        const Vec3 apexFrom = a + lift, apexTo = b + lift;
        const Vec3 start = cameraForSwitching->transform().position();
        // The high route needs an arrival apex above both the starting camera and the goal view;
        // otherwise the climb would not lead over them.
        const bool high = d > kHighFlightDistance && apexTo.y > start.y &&
                          target->transform().position().y < apexTo.y;
        cameraFlyingStep1 = high;
        Transform& camera = cameraForSwitching->transform();
        if (high) {
            const Vec3 e = camera.eulerAngles();
            // Only the pitch is replaced; yaw and roll stay as they were when the climb began.
            const Quat down = mathx::Euler(90, e.y, e.z);
            while (!Within(camera.position(), apexFrom, kApexTolerance)) {
                const float dt = world().time().delta();
                // Each frame covers a share of what is left, a tenth at dt 0.02, so the camera
                // slows down and ends by tolerance rather than by exact arrival. The turn below
                // halves its remainder every frame whatever dt is.
                camera.SetPosition(mathx::Lerp(camera.position(), apexFrom, dt * 5));
                camera.SetRotation(mathx::Slerp(camera.rotation(), down, 0.5f));
                co_await NextFrame();
            }
            cameraFlyingStep1 = false;
            cameraFlyingStep2 = true;
            while (!Within(camera.position(), apexTo, kApexTolerance)) {
                camera.SetPosition(mathx::Lerp(camera.position(), apexTo, world().time().delta() * 3));
                co_await NextFrame();
            }
            cameraFlyingStep2 = false;
        }
        for (;;) {
            const float dt = world().time().delta();
            // The goal's pose is read on every pass, so a view that moves during the flight is
            // followed.
            const Transform& goal = target->transform();
            const float turn = to->FirstPersonView() ? 5.0f : 2.5f;
            camera.SetPosition(mathx::Lerp(camera.position(), goal.position(), dt * 5));
            camera.SetRotation(mathx::Slerp(camera.rotation(), goal.rotation(), dt * turn));
            // Tested before the wait, so the hand-over happens in the frame of arrival. One
            // tolerance serves as distance and as degrees.
            if (Within(camera.position(), goal.position(), kArrivalTolerance) &&
                AnglesWithin(camera.rotation(), goal.rotation(), kArrivalTolerance))
                break;
            co_await NextFrame();
        }
    }
    // Fetched again because `to` is const and dates from the start of the flight.
    if (GameCharacterLink* arrived = CurrentCharacterLink()) {
        arrived->SetActiveCharacter(true);
        if (Camera* view = arrived->ViewCamera()) view->SetEnabled(true);
        arrived->SetListening(true);
    }
    if (UsesOnScreenControls(projectSettings.get())) ShowOnScreenControls(true);
    // The flight's camera would otherwise go on drawing over the new character's view.
    if (Camera* flying = cameraForSwitching.get()) flying->gameObject().SetActive(false);
    // Cleared last, so SwitchCharacter stays closed until the new character has control.
    cameraFlyingStep1 = cameraFlyingStep2 = switchingCamera = false;
}

}  // namespace sortie
