/*
 * Turns layer names into a bit mask: layers 0 and 3 give 9. An unknown name adds no bit but an
 * entry in `errors`.
 */
#include "engine/nav/nav_project_settings.h"

#include "engine/core/layers.h"

namespace sortie {

int NavProjectSettings::WalkableLayerMask(std::vector<std::string>& errors) const {
    int mask = 0;
    for (const std::string& name : walkableLayers) {
        int layer = Layers::NameToLayer(name);
        if (layer >= 0)
            mask |= 1 << layer;
        else
            errors.push_back("unknown layer \"" + name + "\"");
    }
    return mask;
}

}  // namespace sortie
