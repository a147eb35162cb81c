/*
 * Plain tuning values that the camera code reads as targets and limits. Third person eases back to
 * tpCameraOffsetX and Distance once obstacles clear, while top down uses separate sets for its
 * free and locked modes.
 */
#pragma once
// Placement offsets of the camera rig per view (metres and degrees); all start at 0.
#include "engine/math/mathx.h"

namespace sortie::CharacterHelper {

struct CameraOffset {
    float tpCameraOffsetX = 0;
    float tpCameraOffsetY = 0;
    float normCameraOffsetX = 0;
    float normCameraOffsetY = 0;
    float normDistance = 0;
    float aimCameraOffsetX = 0;
    float aimCameraOffsetY = 0;
    float aimDistance = 0;
    float tdCameraOffsetX = 0;
    float tdCameraOffsetY = 0;
    float tdLockCameraOffsetX = 0;
    // Despite its Y, tdUpdatePosition applies this along the rig's local z; the local y comes from
    // TDLockCameraDistance.
    float tdLockCameraOffsetY = 0;
    float tdLockCameraAngle = 0;
    Vec3 cameraObjPos{0};
    Vec3 cameraObjRot{0};
    float TDLockCameraDistance = 0;
    float TD_Distance = 0;
    float Distance = 0;
    // tdCalculateDesiredPosition subtracts 10 degrees before use, so 60 is passed on as 50.
    float TopDownAngle = 0;

    // Copies the whole struct, so a newly added field is included without a change here.
    void Clone(const CameraOffset& from) { *this = from; }

    // Fields are listed by hand: one left out is copied by Clone but stays invisible to visitors.
    template <class V>
    void Visit(V& v) {
        v("tpCameraOffsetX", tpCameraOffsetX);
        v("tpCameraOffsetY", tpCameraOffsetY);
        v("normCameraOffsetX", normCameraOffsetX);
        v("normCameraOffsetY", normCameraOffsetY);
        v("normDistance", normDistance);
        v("aimCameraOffsetX", aimCameraOffsetX);
        v("aimCameraOffsetY", aimCameraOffsetY);
        v("aimDistance", aimDistance);
        v("tdCameraOffsetX", tdCameraOffsetX);
        v("tdCameraOffsetY", tdCameraOffsetY);
        v("tdLockCameraOffsetX", tdLockCameraOffsetX);
        v("tdLockCameraOffsetY", tdLockCameraOffsetY);
        v("tdLockCameraAngle", tdLockCameraAngle);
        v("cameraObjPos", cameraObjPos);
        v("cameraObjRot", cameraObjRot);
        v("TDLockCameraDistance", TDLockCameraDistance);
        v("TD_Distance", TD_Distance);
        v("Distance", Distance);
        v("TopDownAngle", TopDownAngle);
    }
};

}  // namespace sortie::CharacterHelper
