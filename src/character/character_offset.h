#pragma once
// Rotation offsets of the character's upper body and the capsule's height offset.
#include "engine/math/mathx.h"

namespace sortie::CharacterHelper {

struct CharacterOffset {
    Vec3 directionObjRotation{0};  // local Euler angles of DirectionObject, degrees
    float xRotationOffset = 0;     // degrees added to the upper body after aiming
    float yRotationOffset = 0;
    float zRotationOffset = 0;
    float CharacterHeight = -0.55f;  // metres; the capsule centre is placed at minus this
    // Settings-editor bookkeeping.
    Vec3 SaveTime{0};
    Vec3 SaveDate{0};
    bool HasTime = false;

    void Clone(const CharacterOffset& from) { *this = from; }

    template <class V>
    void Visit(V& v) {
        v("directionObjRotation", directionObjRotation);
        v("xRotationOffset", xRotationOffset);
        v("yRotationOffset", yRotationOffset);
        v("zRotationOffset", zRotationOffset);
        v("CharacterHeight", CharacterHeight);
        v("SaveTime", SaveTime);
        v("SaveDate", SaveDate);
        v("HasTime", HasTime);
    }
};

}  // namespace sortie::CharacterHelper
