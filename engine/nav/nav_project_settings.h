#pragma once
// NavProjectSettings: the project file's "navigation" section, the layers whose static
// colliders are baked and the bake settings beside them in one object.
//
//   "navigation": {"walkableLayers": ["Default"], "agentRadius": 0.4, "agentHeight": 1.8}
#include <string>
#include <vector>

#include "engine/nav/nav_bake_settings.h"

namespace sortie {

struct NavProjectSettings {
    std::vector<std::string> walkableLayers{"Default"};  // layer names
    NavBakeSettings bake;

    // Bit mask of the walkable layers; names that are not layers are listed in `errors`.
    int WalkableLayerMask(std::vector<std::string>& errors) const;

    template <class V>
    void Visit(V& v) {
        v("walkableLayers", walkableLayers);
        bake.Visit(v);
    }
};

}  // namespace sortie
