#pragma once
// Small questions the rig asks of the character, shared by its units.
#include <cmath>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/math/mathx.h"
#include "engine/ui/sprite.h"
#include "src/character/controller.h"
#include "src/character/inventory_link.h"

namespace sortie::camera {

// Each axis within `tolerance` (the rig's arrival tests).
inline bool Within(const Vec3& a, const Vec3& b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}

// Both components finite (look deltas and stick directions).
inline bool Finite(const Vec2& v) {
    return mathx::IsFinite(v.x) && mathx::IsFinite(v.y);
}

// An animator parameter of the character; false or 0 without an animator or that parameter.
inline bool AnimBool(const Controller& c, std::string_view name) {
    const Animator* a = c.anim.get();
    return a && a->HasParameter(name, AnimatorParameterType::Bool) && a->GetBool(name);
}
inline float AnimFloat(const Controller& c, std::string_view name) {
    const Animator* a = c.anim.get();
    return a && a->HasParameter(name, AnimatorParameterType::Float) ? a->GetFloat(name) : 0;
}

// The screen point the locked top-down view aims through: the centre of the cursor image,
// which is drawn with its top-left corner at the mouse (screen y grows upward), so half its
// width (whole pixels) to the right and half its height down; the mouse itself without one.
inline Vec3 CursorAimPoint(Vec3 mouse, const ui::Sprite* cursorImage) {
    if (!cursorImage) return mouse;
    const int w = int(cursorImage->rect.z), h = int(cursorImage->rect.w);
    return {mouse.x + float(w / 2), mouse.y - float(h / 2), mouse.z};
}

// Whether the character's inventory holds a weapon now (not the bare hands); false without
// an inventory.
inline bool InventoryHasAnyWeapon(const Controller& c) {
    const InventoryLink* inventory = c.Inventory();
    return inventory && inventory->HasAnyWeapon();
}

}  // namespace sortie::camera
