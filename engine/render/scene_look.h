#pragma once
// SceneLook: a scene's own ambient light, sky and fog. While it exists its settings replace
// the world's render settings; the ones it replaced come back when it goes (the scene ends).
// Fields it is not given keep the engine's defaults.
#include "engine/core/component.h"
#include "engine/render/render_settings.h"

namespace sortie {

class SceneLook final : public Component {
public:
    static constexpr const char* kTypeName = "SceneLook";
    RenderSettings settings;

    template <class V>
    void Visit(V& v) {
        settings.Visit(v);
    }

    void Awake() override;
    void OnDestroy() override;

private:
    RenderSettings replaced_;
    bool applied_ = false;
};

}  // namespace sortie
