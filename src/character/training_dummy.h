#pragma once
// TrainingDummy: turns a character on its object into a target that stands still: it takes no
// input and has no camera, lives on the "Enemy" layer so that shots stop on it, shows its
// health on a bar over its head (facing the main camera), falls as a ragdoll when killed and
// stands up again with full health after resetDelay seconds, or at once on resetKey. It
// wears the colours of `paint` (the enemies' model): a renderer material named as material i
// of `model` (the character's own model) is made anew from material i of `paint`.
#include <memory>

#include "engine/anim/model.h"
#include "engine/core/component.h"
#include "engine/input/key_code.h"
#include "engine/ui/image.h"

namespace sortie {

class Controller;

class TrainingDummy final : public Behaviour {
public:
    static constexpr const char* kTypeName = "TrainingDummy";
    // After the character's own Update (its contact intake), so the bar shows this frame's health.
    static constexpr int kExecutionOrder = 50;

    Ref<ui::Image> healthBar;            // filled image: health / PlayerHealthPercent
    Ref<ui::Image> healthBarBackground;  // turned toward the main camera
    float resetDelay = 5;                // seconds dead before standing up; 0: only by key
    KeyCode resetKey = KeyCode::Backspace;
    std::shared_ptr<Model> model;  // optional, with paint
    std::shared_ptr<Model> paint;

    template <class V>
    void Visit(V& v) {
        v("healthBar", healthBar);
        v("healthBarBackground", healthBarBackground);
        v("resetDelay", resetDelay);
        v("resetKey", resetKey);
        v("model", model);
        v("paint", paint);
    }

    void Start() override;
    void Update() override;

private:
    void ShowHealth(Controller& c);
    void Repaint();
    float deadTime_ = 0;
};

}  // namespace sortie
