#pragma once
// Outline: draws the graphic on its object four more times, offset diagonally by
// effectDistance in the effect colour, beneath the original.
#include "engine/core/component.h"
#include "engine/ui/ui_mesh.h"

namespace sortie::ui {

class Outline final : public Behaviour, public MeshModifier {
public:
    static constexpr const char* kTypeName = "Outline";
    Vec4 effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};   // local units
    bool useGraphicAlpha = true;  // multiply the effect alpha by the graphic's vertex alpha

    template <class V>
    void Visit(V& v) {
        v("effectColor", effectColor);
        v("effectDistance", effectDistance);
        v("useGraphicAlpha", useGraphicAlpha);
    }

    void ModifyMesh(UiMesh& mesh) override;
};

}  // namespace sortie::ui
