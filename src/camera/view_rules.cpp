/*
 * Decides whether a view change may happen, picks the next view and describes the animator state
 * that goes with it. PressViewKey joins the first two steps: it checks the conditions, restarts
 * the caller's timer and then looks for an allowed view. The two state builders only fill a
 * ViewAnimatorState, and nothing reaches the animator until ApplyViewAnimatorState writes it. No
 * state is kept here between calls.
 */
#include "src/camera/view_rules.h"

#include "engine/anim/animator.h"

namespace sortie::camera {

using CharacterHelper::Allowed;

std::optional<CameraType> ViewByInput(CameraType current,
                                      const CharacterHelper::CameraParameters& parameters) {
    // Each order leaves out the current view, so a result is always a real change. From third
    // person with first person not allowed, the loop returns top down.
    std::array<CameraType, 2> order{};
    switch (current) {
        case CameraType::ThirdPerson:
            order = {CameraType::FirstPerson, CameraType::TopDown};
            break;
        case CameraType::TopDown:
            order = {CameraType::ThirdPerson, CameraType::FirstPerson};
            break;
        case CameraType::FirstPerson:
            order = {CameraType::TopDown, CameraType::ThirdPerson};
            break;
    }
    for (CameraType view : order)
        if (Allowed(view, parameters)) return view;
    return std::nullopt;
}

namespace {
// The adjustment scene lifts only the pause; the weapon's aim hands must be set there as well.
bool CommonGate(const ViewChangeConditions& c) {
    if (c.paused && !c.adjustmentScene) return false;
    return c.weaponAimHandsSet;
}
}  // namespace

bool ViewKeyAccepted(const ViewChangeConditions& c) {
    if (!CommonGate(c)) return false;
    if (c.jumping || c.animatorPause || c.weaponReloading) return false;
    // The comparison is strict, so a press at exactly the limit is still refused.
    return c.changeCameraTypeTimeout > kViewKeyTimeout;
}

// Jumping, an animator pause and reloading do not refuse a request; only the view key checks them.
bool ViewRequestAccepted(const ViewChangeConditions& c) {
    return CommonGate(c) && c.changeCameraTypeTimeout > kViewRequestTimeout;
}

std::optional<CameraType> PressViewKey(CameraType current,
                                       const CharacterHelper::CameraParameters& parameters,
                                       ViewChangeConditions conditions, float& timeout) {
    // The caller's timer overrides whatever the conditions carried, so the value tested is the
    // same one that is restarted below.
    conditions.changeCameraTypeTimeout = timeout;
    if (!ViewKeyAccepted(conditions)) return std::nullopt;
    timeout = 0;
    return ViewByInput(current, parameters);
}

ViewAnimatorState EnterViewAnimatorState(CameraType view, bool inventoryHasAnyWeapon) {
    ViewAnimatorState s;
    switch (view) {
        case CameraType::FirstPerson:
            s.FPS = true;
            s.clearsHasWeaponTaken = true;
            s.layerWeights = {std::nullopt, 1.0f, 0.0f, 0.0f};
            s.currentAnimatorLayer = 1;
            break;
        case CameraType::ThirdPerson:
            s.TPS = true;
            // Without a weapon layer 2 gets weight 0, yet it remains the current layer below. The
            // empty last entry leaves layer 3 as it was.
            s.layerWeights = {std::nullopt, 0.0f, inventoryHasAnyWeapon ? 1.0f : 0.0f,
                              std::nullopt};
            s.currentAnimatorLayer = 2;
            break;
        case CameraType::TopDown:
            s.TDS = true;
            s.layerWeights = {std::nullopt, 0.0f, 1.0f, 0.0f};
            s.currentAnimatorLayer = 2;
            break;
    }
    return s;
}

// Unlike entering a view, this leaves the other views' flags and "HasWeaponTaken" untouched.
// Outside first person, an empty inventory also leaves the weights and the IK layer unset, so the
// caller must handle an empty currentAnimatorLayer.
ViewAnimatorState ViewFlagsAnimatorState(CameraType view, bool inventoryHasAnyWeapon) {
    if (view == CameraType::FirstPerson) {
        ViewAnimatorState s = EnterViewAnimatorState(view, inventoryHasAnyWeapon);
        s.clearsOtherFlags = false;
        s.clearsHasWeaponTaken = false;
        return s;
    }
    ViewAnimatorState s;
    s.clearsOtherFlags = false;
    s.TPS = view == CameraType::ThirdPerson;
    s.TDS = view == CameraType::TopDown;
    if (inventoryHasAnyWeapon) {
        s.layerWeights = {std::nullopt, 0.0f, 1.0f, std::nullopt};
        s.currentAnimatorLayer = 2;
    }
    return s;
}

void ApplyViewAnimatorState(Animator& animator, const ViewAnimatorState& s) {
    const std::pair<const char*, bool> flags[] = {{"FPS", s.FPS}, {"TPS", s.TPS}, {"TDS", s.TDS}};
    for (const auto& [name, on] : flags)
        if (on || s.clearsOtherFlags) animator.SetBool(name, on);
    if (s.clearsHasWeaponTaken) animator.SetBool("HasWeaponTaken", false);
    for (int layer = 0; layer < int(s.layerWeights.size()); ++layer)
        if (s.layerWeights[layer] && layer < animator.layerCount())
            animator.SetLayerWeight(layer, *s.layerWeights[layer]);
}

}  // namespace sortie::camera
