/*
 * Two independent activities share one object: a routine that pushes the body, and a colour fade
 * over the mesh. Start sizes the per-vertex arrays and begins the routine. A collision records
 * start colours, times and durations and raises needToLerp; Update then blends the vertices until
 * all have arrived, and clears the flag.
 */
#include "src/scenery/sphere_bounce.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collision.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"

namespace sortie {
namespace {

float RandomSign(Random& random) {
    return random.Value() > 0.5f ? -1.0f : 1.0f;
}

}  // namespace

void SphereBounce::Start() {
    thisRigidbody = Ref<Rigidbody>(GetComponent<Rigidbody>());
    MeshFilter* filter = GetComponent<MeshFilter>();
    thisMesh = filter ? filter->mesh() : nullptr;
    if (!thisRigidbody || !thisMesh)
        Log::Warning("(SphereBounce) " + gameObject().name() + ": needs a Rigidbody and a mesh; " +
                         (thisMesh ? "it is not pushed." : "its colours do not fade."),
                     this);
    // The three arrays run parallel, one entry per vertex, and are empty without a mesh.
    const size_t vertices = thisMesh ? thisMesh->vertexCount() : 0;
    startColor.assign(vertices, Vec4(1));
    startTime.assign(vertices, 0);
    duration.assign(vertices, 1);
    // An interval of 2 gives a pause between 2 and 6 seconds, which this ball then keeps.
    delay = interval + 4 * Random::Current().Value();
    targetColor = Vec4(1);
    needToLerp = false;
    if (thisMesh) thisMesh->SetColors(std::vector<Vec4>(vertices, Vec4(1)));
    // The routine pushes before its first wait, so the ball does not sit out a delay first.
    if (thisRigidbody) StartRoutine(Push());
}

Routine SphereBounce::Push() {
    for (;;) {
        if (Rigidbody* body = thisRigidbody.get()) {
            Random& r = Random::Current();
            const float s1 = RandomSign(r), s2 = RandomSign(r);
            // With force 8 the push reaches up to 8 sideways but only 2 up or down, and has no
            // depth part.
            body->AddForce(Vec3(s1 * force * r.Value(), s2 * 0.25f * force * r.Value(), 0));
            const float s3 = RandomSign(r), s4 = RandomSign(r);
            // The y part has no random sign, so a positive torque never gives a negative spin
            // about y.
            body->AddTorque(Vec3(s3 * torque * r.Value(), torque * r.Value(), s4 * torque * r.Value()),
                            ForceMode::VelocityChange);
        }
        co_await Wait(delay);
    }
}

void SphereBounce::OnCollisionEnter(const Collision& collision) {
    if (!thisMesh || !collision.gameObject) return;
    const Renderer* renderer = collision.gameObject->GetComponent<Renderer>();
    const Material* m = renderer ? renderer->sharedMaterial().get() : nullptr;
    if (!m) return;
    Random& r = Random::Current();
    // The property is tested before it is read; black counts as no glow, whatever its alpha.
    const Vec4 glow = m->HasProperty(kGlowProperty) ? m->GetColor(kGlowProperty) : Vec4(0, 0, 0, 1);
    if (!m->HasProperty(kGlowProperty) || Vec3(glow) == Vec3(0))
        targetColor = Vec4(r.Value(), r.Value(), r.Value(), 1);
    else
        targetColor = glow;
    const float now = static_cast<float>(GameTime::Current().time);
    const std::vector<Vec4>& colors = thisMesh->data.colors;
    for (size_t i = 0; i < startColor.size(); ++i) {
        // The fade starts from the colours shown now, so a hit during an earlier fade causes no
        // jump; a vertex without a colour starts white.
        startColor[i] = i < colors.size() ? colors[i] : Vec4(1);
        startTime[i] = now;
        // The lower bound also keeps the division in Update away from zero.
        duration[i] = r.Range(0.35f, 1.0f);
    }
    needToLerp = true;
}

void SphereBounce::Update() {
    if (!needToLerp || !thisMesh) return;
    const float now = static_cast<float>(GameTime::Current().time);
    std::vector<Vec4> colors(startColor.size());
    bool running = false;
    for (size_t i = 0; i < colors.size(); ++i) {
        const float t = (now - startTime[i]) / duration[i];
        // At the end of its fade a vertex takes the target exactly, so the fade always ends.
        colors[i] = t >= 1 ? targetColor : startColor[i] + (targetColor - startColor[i]) * mathx::Clamp01(t);
        running |= t < 1;
    }
    thisMesh->SetColors(std::move(colors));
    // One unfinished vertex is enough to keep the fade going next frame.
    needToLerp = running;
}

}  // namespace sortie
