#pragma once
// What the camera rig's zoom asks of the character's inventory each frame: how fast the held
// weapon raises its aim, and the sight it aims through (an aim texture over the screen, or an
// optical scope whose lens shows what the aim camera draws).
#include <memory>

#include "engine/render/render_texture.h"

namespace sortie::ui {
class RawImage;
}

namespace sortie {

struct AimSightQuery {
    bool weaponHeld = false;    // a weapon (not the bare hands) is held
    float aimSpeed = 1;         // the weapon's setAimSpeed; 1 without a weapon
    bool aimHandsSet = false;   // the hands have reached the aim pose (setHandsPositionsAim)
    bool useAimTexture = false;
    float aimTextureDepth = 20;  // aim camera's field of view with the aim texture, degrees
    bool useScope = false;
    float scopeDepth = 10;       // aim camera's field of view through the scope, degrees
    // The inventory's scope picture the aim camera draws into (null before the wheel set-up).
    std::shared_ptr<RenderTexture> scopeTexture;
    // The full-screen image of the aim texture; valid for this frame only, may be null.
    ui::RawImage* aimTextureImage = nullptr;
};

}  // namespace sortie
