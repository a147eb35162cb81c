/*
 * Writes one blended colour per frame; at speed 1 and time 1.5 the wave is at 0.5, midway between
 * the colours.
 */
#include "src/scenery/glow_color_animation.h"

#include "engine/core/time.h"

namespace sortie {

void GlowColorAnimation::Update() {
    if (!glowMaterial) return;
    const float p = mathx::PingPong(static_cast<float>(GameTime::Current().time) * speed, 1);
    glowMaterial->SetColor(kProperty, colorA + (colorB - colorA) * p);
}

}  // namespace sortie
