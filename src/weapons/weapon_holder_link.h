#pragma once
// What a held weapon asks of the inventory holding it (its tracer look, blood, arcs, the
// pick-up prompt, the grenade hand-over and the flash). The inventory builds on the weapons,
// so the weapon reaches it through this interface, which InventoryManager implements.
#include <memory>

#include "engine/core/game_object.h"

namespace sortie {

class DecalProjector;
class LineRenderer;
class Material;

class WeaponHolderLink {
public:
    virtual ~WeaponHolderLink() = default;

    // Material of tracers (and of arcs without their own), or null.
    virtual std::shared_ptr<Material> TracerMaterial() const = 0;
    // Template of blood decals, or null.
    virtual DecalProjector* BloodDecal() const = 0;
    // The line that draws grenade arcs, or null.
    virtual LineRenderer* ArcLine() const = 0;
    // The view rests on a pick-up in reach, so the attack control collects it instead.
    virtual bool AimsAtPickUp() const = 0;
    // A thrown grenade has left the hand: take the next one into it.
    virtual void HandOverGrenade() = 0;
    // A flash grenade went off in the holder's view: the white screen and the camera's blur.
    virtual void Blind() = 0;
};

// The holder link among `object`'s components, or null.
inline WeaponHolderLink* HolderOf(const GameObject& object) {
    for (const auto& component : object.components())
        if (auto* link = dynamic_cast<WeaponHolderLink*>(component.get())) return link;
    return nullptr;
}

}  // namespace sortie
