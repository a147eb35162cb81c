/*
 * Builds the body as a set of closed lofts that overlap instead of being welded, so seams are
 * hidden by pushing one part's end inside its neighbour. One MeshBuilder passes through the trunk,
 * head, arm and leg functions, which append to it, and the normals are worked out once at the end.
 * Most sizes are typed in as bind-pose model coordinates, while the fingers read their joints from
 * the skeleton. Moving a joint in the skeleton therefore means adjusting the typed rings around it
 * too. Rings near a joint share two bones so that the surface bends there.
 */
#include "tools/humangen/humanoid_mesh.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "tools/humangen/loft.h"

namespace sortie::humangen {
namespace {

constexpr float kPi = 3.14159265f;

// A station of a part measured along one model axis: where the ring sits, its half sizes
// across, and the bones it follows.
struct Station {
    float at;     // metres along the part's axis (model coordinate)
    float halfU;  // metres
    float halfV;  // metres
    RingSkin skin;
    float offsetV = 0;  // metres the ring centre moves along V (e.g. the belly forward)
};

glm::vec3 mirrored(glm::vec3 p, Side side) {
    return {p.x * sideSign(side), p.y, p.z};
}

// The trunk from the crotch to the base of the neck: rings across X (U) and Z (V = -Z, as
// the loft frame is right-handed about +Y).
void trunk(MeshBuilder& m) {
    // A squareness below 1 fills out the corners of the ellipse, which gives the torso a boxier
    // section than the limbs.
    const LoftShape shape{{0, 1, 0}, {1, 0, 0}, 16, 0.75f};
    // `grow` widens a ring without moving its height, so a garment can reuse the sizes of the body
    // under it and still lie outside. The vest ring at 1.25 m has a half width of 0.165 * 1.07 =
    // 0.177 m over the shirt's 0.165 m, a gap of about 12 mm.
    auto rings = [](std::initializer_list<Station> stations, float grow) {
        std::vector<Ring> out;
        for (const Station& s : stations) {
            out.push_back({{0, s.at, -s.offsetV}, s.halfU * grow, s.halfV * grow, s.skin});
        }
        return out;
    };
    // Trousers: pelvis and seat.
    m.loft(rings({{0.80f, 0.09f, 0.07f, rigid(Hips)},
                  {0.84f, 0.15f, 0.10f, rigid(Hips)},
                  {0.92f, 0.168f, 0.112f, rigid(Hips)},
                  {1.00f, 0.160f, 0.105f, rigid(Hips)},
                  {1.05f, 0.150f, 0.100f, blend(Hips, Spine, 0.5f)}},
                 1.0f),
           shape, Paint::Trousers);
    // Shirt: waist to shoulders.
    m.loft(rings({{1.00f, 0.150f, 0.098f, rigid(Hips)},
                  {1.06f, 0.146f, 0.096f, blend(Hips, Spine, 0.4f)},
                  {1.12f, 0.145f, 0.095f, rigid(Spine)},
                  {1.18f, 0.152f, 0.100f, blend(Spine, Chest, 0.5f)},
                  {1.25f, 0.165f, 0.108f, rigid(Chest)},
                  {1.32f, 0.176f, 0.112f, blend(Chest, UpperChest, 0.5f)},
                  {1.40f, 0.182f, 0.105f, rigid(UpperChest)},
                  {1.46f, 0.168f, 0.088f, rigid(UpperChest)},
                  {1.495f, 0.120f, 0.072f, blend(UpperChest, Neck, 0.8f)},  // trapezius
                  {1.525f, 0.065f, 0.055f, blend(UpperChest, Neck, 0.6f)}},
                 1.0f),
           shape, Paint::Top);
    // Vest over the chest.
    m.loft(rings({{1.13f, 0.146f, 0.096f, rigid(Spine)},
                  {1.18f, 0.152f, 0.100f, blend(Spine, Chest, 0.5f)},
                  {1.25f, 0.165f, 0.108f, rigid(Chest)},
                  {1.32f, 0.172f, 0.112f, blend(Chest, UpperChest, 0.5f)},
                  {1.40f, 0.160f, 0.104f, rigid(UpperChest)},
                  {1.43f, 0.130f, 0.090f, rigid(UpperChest)}},
                 1.07f),
           shape, Paint::Gear);
    // Belt.
    m.loft(rings({{0.99f, 0.160f, 0.105f, rigid(Hips)},
                  {1.04f, 0.152f, 0.101f, blend(Hips, Spine, 0.6f)}},
                 1.08f),
           shape, Paint::Accent);
}

void neckAndHead(MeshBuilder& m) {
    // The neck's top ring at 1.61 m ends inside the skull, whose lowest ring is near 1.572 m, so
    // its cap is not seen and no gap opens at the jaw.
    const LoftShape upright{{0, 1, 0}, {1, 0, 0}, 12, 1.0f};
    m.loft({{{0, 1.45f, -0.015f}, 0.056f, 0.054f, blend(UpperChest, Neck, 0.5f)},
            {{0, 1.53f, -0.012f}, 0.054f, 0.052f, rigid(Neck)},
            {{0, 1.61f, -0.005f}, 0.055f, 0.055f, blend(Neck, Head, 0.3f)}},
           upright, Paint::Skin);

    // Skull: an ellipsoid (chin to crown 0.24 m) sampled in latitude.
    const glm::vec3 centre{0, 1.685f, 0.008f};
    const glm::vec3 radii{0.083f, 0.115f, 0.100f};
    std::vector<Ring> skull;
    constexpr int kLatitudes = 9;
    for (int i = 0; i <= kLatitudes; ++i) {
        // The latitude runs from about -79 to +79 degrees and stops short of the poles. At a pole
        // the cosine is 0, so the ring would shrink to a point and its triangles would have no
        // area to give a normal.
        const float phi = -kPi / 2 + kPi * (0.06f + 0.88f * float(i) / kLatitudes);
        const float r = std::cos(phi);
        // The lower half narrows toward the chin and the jaw sits forward.
        const float jaw = phi < 0 ? 0.85f + 0.15f * std::cos(phi) : 1.f;
        // phi is negative in the lower half, so -0.01 * phi pushes those rings toward +Z, by about
        // 14 mm at the lowest one. Both this shift and the jaw factor vanish at phi = 0, which
        // keeps the two halves continuous.
        skull.push_back({centre + glm::vec3(0, radii.y * std::sin(phi), phi < 0 ? -0.01f * phi : 0),
                         radii.x * r * jaw, radii.z * r, rigid(Head)});
    }
    m.loft(skull, LoftShape{{0, 1, 0}, {1, 0, 0}, 14, 1.0f}, Paint::Skin);

    // Helmet: a shell over the crown, a little larger than the skull.
    std::vector<Ring> helmet;
    for (int i = 0; i <= 5; ++i) {
        // Only the upper half is covered, from about 4 to 86 degrees. The rim comes out at 1.685 +
        // 0.012 + 0.008 = 1.705 m, just above the tops of the eyes at 1.698 m, so raising the eyes
        // or lowering the rim would hide them.
        const float phi = kPi * (0.02f + 0.46f * float(i) / 5);
        helmet.push_back({centre + glm::vec3(0, 0.012f + 1.08f * radii.y * std::sin(phi), -0.006f),
                          1.12f * radii.x * std::cos(phi), 1.10f * radii.z * std::cos(phi),
                          rigid(Head)});
    }
    m.loft(helmet, LoftShape{{0, 1, 0}, {1, 0, 0}, 14, 0.9f}, Paint::Gear);

    // Nose and eyes show which way the head faces.
    const LoftShape forward{{0, 0, 1}, {1, 0, 0}, 6, 1.0f};
    // The nose starts at z = 0.090, behind the surface of the face, so its base is buried and only
    // the front part sticks out.
    m.loft({{{0, 1.665f, 0.090f}, 0.014f, 0.018f, rigid(Head)},
            {{0, 1.660f, 0.112f}, 0.010f, 0.012f, rigid(Head)},
            {{0, 1.655f, 0.120f}, 0.004f, 0.004f, rigid(Head)}},
           forward, Paint::Skin);
    for (Side side : kSides) {
        // Only the centre is mirrored, not the finished triangles. Mirroring triangles would
        // reverse their winding, whereas a symmetric ring around a mirrored centre keeps its
        // outside facing out.
        const glm::vec3 eye = mirrored({0.033f, 1.690f, 0.090f}, side);
        m.loft({{eye + glm::vec3(0, 0, -0.006f), 0.011f, 0.008f, rigid(Head)},
                {eye + glm::vec3(0, 0, 0.004f), 0.010f, 0.007f, rigid(Head)},
                {eye + glm::vec3(0, 0, 0.008f), 0.004f, 0.003f, rigid(Head)}},
               forward, Paint::Eyes);
    }
}

void arm(MeshBuilder& m, Side side) {
    const ArmBones b = armBones(side);
    const float s = sideSign(side);
    // Height and depth of the arm's straight line in the T-pose. They have to agree with the arm
    // joints in the skeleton, or the sleeve will swing around a point off its own axis.
    const float y = 1.445f, z = -0.020f;
    // x is the distance outward from the body's middle, so the same numbers serve both arms.
    auto ring = [&](float x, float halfU, float halfV, RingSkin skin) {
        return Ring{{s * x, y, z}, halfU, halfV, skin};
    };
    // The axis points outward on either side, so the rings always run from shoulder to wrist along
    // it and the winding stays right. U is vertical and V lies along Z, which makes halfU the
    // thickness and halfV the front-to-back size.
    const LoftShape along{{s, 0, 0}, {0, 1, 0}, 10, 1.0f};
    m.loft({ring(0.13f, 0.050f, 0.050f, blend(b.shoulder, b.upperArm, 0.6f)),
            ring(0.20f, 0.060f, 0.056f, blend(b.upperArm, b.shoulder, 0.8f)),
            ring(0.30f, 0.050f, 0.048f, rigid(b.upperArm)),
            ring(0.43f, 0.043f, 0.042f, rigid(b.upperArm)),
            ring(0.475f, 0.041f, 0.041f, blend(b.upperArm, b.lowerArm, 0.5f)),
            ring(0.52f, 0.042f, 0.043f, rigid(b.lowerArm)),
            ring(0.60f, 0.038f, 0.037f, rigid(b.lowerArm)),
            ring(0.69f, 0.030f, 0.028f, rigid(b.lowerArm)),
            ring(0.73f, 0.027f, 0.025f, blend(b.lowerArm, b.hand, 0.5f))},
           along, Paint::Top);
    // Shoulder pad.
    m.loft({ring(0.15f, 0.045f, 0.055f, rigid(b.upperArm)),
            ring(0.19f, 0.070f, 0.066f, rigid(b.upperArm)),
            ring(0.25f, 0.062f, 0.060f, rigid(b.upperArm)),
            ring(0.27f, 0.040f, 0.045f, rigid(b.upperArm))},
           LoftShape{{s, 0, 0}, {0, 1, 0}, 10, 0.8f}, Paint::Accent);

    // Palm: flat across Y, wide across Z.
    const LoftShape palm{{s, 0, 0}, {0, 1, 0}, 10, 0.7f};
    // The first palm ring at 0.712 m lies inside the sleeve, which ends at 0.73 m, so the wrist
    // stays covered when the hand turns.
    auto palmRing = [&](float x, float halfU, float halfV) {
        return Ring{{s * x, y - 0.002f, z + 0.004f}, halfU, halfV, rigid(b.hand)};
    };
    m.loft({palmRing(0.712f, 0.016f, 0.028f), palmRing(0.735f, 0.020f, 0.042f),
            palmRing(0.795f, 0.017f, 0.046f), palmRing(0.812f, 0.012f, 0.040f)},
           palm, Paint::Skin);

    // Fingers: one loft per phalanx, overlapping the neighbours a little so that bent
    // joints stay closed.
    for (int f = 0; f < kFingerCount; ++f) {
        // Finger 0 is the thickest and finger 4 the thinnest; the three between share one radius.
        const float radius = f == 0 ? 0.0115f : (f == 4 ? 0.0085f : 0.0095f);
        for (int p = 0; p < kPhalanxCount; ++p) {
            const Bone bone = fingerBone(side, Finger(f), Phalanx(p));
            const glm::vec3 start = boneInfo(bone).bindPosition;
            glm::vec3 end;
            if (p + 1 < kPhalanxCount) {
                end = boneInfo(fingerBone(side, Finger(f), Phalanx(p + 1))).bindPosition;
            } else {
                // The last phalanx has no following joint to end at, so it continues the direction
                // of the one before at 0.8 of its length: after a 25 mm phalanx the tip is 20 mm
                // long. This reads p - 1, so a finger needs at least two phalanges.
                const glm::vec3 prev =
                    boneInfo(fingerBone(side, Finger(f), Phalanx(p - 1))).bindPosition;
                end = start + glm::normalize(start - prev) * (0.8f * glm::length(start - prev));
            }
            const glm::vec3 dir = glm::normalize(end - start);
            const float r = radius * (1 - 0.08f * float(p));
            // Rounds off the fingertip: the closing ring of the last phalanx shrinks to 0.36 of
            // its radius instead of 0.6.
            const float tip = p + 1 == kPhalanxCount ? 0.6f : 1.0f;
            // A phalanx reaches 4 mm past its end joint and the next starts 6 mm before it, so
            // they overlap by 10 mm. Each follows a single bone, so this overlap alone covers the
            // bend. The direction must not be parallel to Y, which is the U hint, or the ring
            // frame cannot be formed.
            m.loft({{start - dir * 0.006f, 0.6f * r, 0.6f * r, rigid(bone)},
                    {start + dir * 0.002f, r, r, rigid(bone)},
                    {end - dir * 0.002f, r * 0.95f, r * 0.95f, rigid(bone)},
                    {end + dir * 0.004f, 0.6f * r * tip, 0.6f * r * tip, rigid(bone)}},
                   LoftShape{dir, {0, 1, 0}, 6, 1.0f}, Paint::Skin);
        }
    }
}

void leg(MeshBuilder& m, Side side) {
    const LegBones b = legBones(side);
    const float x = 0.088f * sideSign(side);
    auto ring = [&](float y, float halfU, float halfV, RingSkin skin, float z = 0) {
        return Ring{{x, y, z}, halfU, halfV, skin};
    };
    // The axis points down because the rings are listed from hip to ankle; listing them the other
    // way without flipping it would turn the surface inside out. The top ring at 0.99 m is inside
    // the pelvis, and the boot shaft starts at 0.24 m, above the trouser end at 0.20 m.
    const LoftShape down{{0, -1, 0}, {1, 0, 0}, 12, 1.0f};
    m.loft({ring(0.99f, 0.070f, 0.075f, blend(Hips, b.upperLeg, 0.6f)),
            ring(0.92f, 0.088f, 0.092f, blend(b.upperLeg, Hips, 0.75f)),
            ring(0.78f, 0.080f, 0.082f, rigid(b.upperLeg)),
            ring(0.60f, 0.064f, 0.066f, rigid(b.upperLeg)),
            ring(0.49f, 0.056f, 0.060f, blend(b.upperLeg, b.lowerLeg, 0.5f), 0.004f),
            ring(0.42f, 0.055f, 0.060f, rigid(b.lowerLeg)),
            ring(0.33f, 0.052f, 0.060f, rigid(b.lowerLeg), -0.008f),
            ring(0.20f, 0.040f, 0.044f, rigid(b.lowerLeg))},
           down, Paint::Trousers);
    // Boot shaft over the ankle.
    m.loft({ring(0.24f, 0.044f, 0.048f, rigid(b.lowerLeg)),
            ring(0.16f, 0.043f, 0.046f, rigid(b.lowerLeg)),
            ring(0.10f, 0.042f, 0.046f, blend(b.lowerLeg, b.foot, 0.5f)),
            ring(0.06f, 0.036f, 0.040f, rigid(b.foot))},
           LoftShape{{0, -1, 0}, {1, 0, 0}, 12, 0.9f}, Paint::Boots);

    // Shoe along +Z, sole on the ground: V is +Y here (Z x X), so a ring's centre height is
    // its half height and the bottom edge sits at y = 0.
    const LoftShape forward{{0, 0, 1}, {1, 0, 0}, 12, 0.6f};
    // The half height cancels at the bottom, so the sole stays level however tall the ring is:
    // 0.058 + 0.002 - 0.058 leaves 2 mm, and so does 0.015 + 0.002 - 0.015.
    auto shoe = [&](float z, float halfWidth, float halfHeight, RingSkin skin) {
        return Ring{{x, halfHeight + 0.002f, z}, halfWidth, halfHeight, skin};
    };
    m.loft(
        {shoe(-0.078f, 0.030f, 0.030f, rigid(b.foot)), shoe(-0.062f, 0.044f, 0.048f, rigid(b.foot)),
         shoe(0.000f, 0.048f, 0.058f, rigid(b.foot)), shoe(0.070f, 0.052f, 0.042f, rigid(b.foot)),
         shoe(0.135f, 0.053f, 0.028f, blend(b.foot, b.toes, 0.5f)),
         shoe(0.180f, 0.048f, 0.024f, rigid(b.toes)), shoe(0.212f, 0.030f, 0.015f, rigid(b.toes))},
        forward, Paint::Boots);
}

}  // namespace

BodyMesh buildHumanoidMesh() {
    MeshBuilder m;
    trunk(m);
    neckAndHead(m);
    for (Side side : kSides) {
        arm(m, side);
        leg(m, side);
    }
    // Must come after the last part, since the normals are computed from the triangles added up to
    // this point.
    return m.finish();
}

}  // namespace sortie::humangen
