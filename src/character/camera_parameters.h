#pragma once
// The character's camera settings: aim fields of view, mouse sensitivities, smoothing, pitch
// limits per view, which views are allowed, and the first-person bob curves.
#include <memory>

#include "engine/math/curve.h"
#include "engine/ui/sprite.h"
#include "src/character/character_enums.h"

namespace sortie::CharacterHelper {

// A bob curve as a fresh character has it: flat at 0 from time 0 to 1.
inline AnimationCurve FlatBobCurve() {
    return AnimationCurve::Linear(0, 0, 1, 0);
}

struct CameraParameters {
    float tpAimDepth = 40;  // field of view while aiming, degrees
    float fpAimDepth = 40;  // degrees
    float tpXMouseSensitivity = 5;
    float tpYMouseSensitivity = 5;
    float tpAimXMouseSensitivity = 2;
    float tpAimYMouseSensitivity = 2;
    float tpXLimitMin = -40;  // pitch limits, degrees
    float tpXLimitMax = 80;
    float tpSmoothX = 0.05f;
    float tpSmoothY = 0.1f;
    float tdSmoothX = 0.1f;
    float fpAimXMouseSensitivity = 1;
    float fpAimYMouseSensitivity = 1;
    float fpXMouseSensitivity = 2;
    float fpYMouseSensitivity = 2;
    float fpXSmooth = 3;
    float fpYSmooth = 3;
    float fpXLimitMin = -80;  // degrees
    float fpXLimitMax = 80;
    float tdXLimitMin = -30;  // degrees
    float tdXLimitMax = 40;
    float tdXMouseSensitivity = 5;
    bool ActiveFP = true;  // the views the character may use
    bool ActiveTP = true;
    bool ActiveTD = true;
    bool LockCamera = false;  // top-down camera locked in place; input axes are world axes
    bool FollowCursor = false;
    std::shared_ptr<ui::Sprite> CursorImage;  // none by default
    AnimationCurve FPIdleCurve = FlatBobCurve();
    AnimationCurve FPWalkCurve = FlatBobCurve();
    AnimationCurve FPRunCurve = FlatBobCurve();
    AnimationCurve FPCrouchCurve = FlatBobCurve();

    template <class V>
    void Visit(V& v) {
        v("tpAimDepth", tpAimDepth);
        v("fpAimDepth", fpAimDepth);
        v("tpXMouseSensitivity", tpXMouseSensitivity);
        v("tpYMouseSensitivity", tpYMouseSensitivity);
        v("tpAimXMouseSensitivity", tpAimXMouseSensitivity);
        v("tpAimYMouseSensitivity", tpAimYMouseSensitivity);
        v("tpXLimitMin", tpXLimitMin);
        v("tpXLimitMax", tpXLimitMax);
        v("tpSmoothX", tpSmoothX);
        v("tpSmoothY", tpSmoothY);
        v("tdSmoothX", tdSmoothX);
        v("fpAimXMouseSensitivity", fpAimXMouseSensitivity);
        v("fpAimYMouseSensitivity", fpAimYMouseSensitivity);
        v("fpXMouseSensitivity", fpXMouseSensitivity);
        v("fpYMouseSensitivity", fpYMouseSensitivity);
        v("fpXSmooth", fpXSmooth);
        v("fpYSmooth", fpYSmooth);
        v("fpXLimitMin", fpXLimitMin);
        v("fpXLimitMax", fpXLimitMax);
        v("tdXLimitMin", tdXLimitMin);
        v("tdXLimitMax", tdXLimitMax);
        v("tdXMouseSensitivity", tdXMouseSensitivity);
        v("ActiveFP", ActiveFP);
        v("ActiveTP", ActiveTP);
        v("ActiveTD", ActiveTD);
        v("LockCamera", LockCamera);
        v("FollowCursor", FollowCursor);
        v("CursorImage", CursorImage);
        v("FPIdleCurve", FPIdleCurve);
        v("FPWalkCurve", FPWalkCurve);
        v("FPRunCurve", FPRunCurve);
        v("FPCrouchCurve", FPCrouchCurve);
    }
};

// Whether `view` is one of the views `p` allows (ActiveTP, ActiveFP, ActiveTD).
inline bool Allowed(CameraType view, const CameraParameters& p) {
    switch (view) {
        case CameraType::ThirdPerson:
            return p.ActiveTP;
        case CameraType::FirstPerson:
            return p.ActiveFP;
        case CameraType::TopDown:
            return p.ActiveTD;
    }
    return false;
}

}  // namespace sortie::CharacterHelper
