/*
 * Finds parts and markers by exact name with a linear scan; the first match wins and an absent
 * name gives null.
 */
#include "tools/weapongen/weapon_model.h"

namespace sortie::weapongen {

// The result points into parts, so adding or removing parts can invalidate it.
const MeshPart* WeaponModel::part(const std::string& partName) const {
    for (const MeshPart& p : parts)
        if (p.name == partName) return &p;
    return nullptr;
}

const Marker* WeaponModel::marker(const std::string& markerName) const {
    for (const Marker& m : markers)
        if (m.name == markerName) return &m;
    return nullptr;
}

}  // namespace sortie::weapongen
