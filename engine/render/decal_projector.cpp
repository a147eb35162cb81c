/*
 * Ages a decal on each update, destroys its object once the lifetime is reached, and appends its
 * quad to a geometry buffer with the current opacity as vertex alpha. While enabled it is
 * registered with the render system.
 */
#include "engine/render/decal_projector.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace sortie {

float DecalProjector::opacity() const {
    float fade = 1;
    // With a lifetime of 10 and a fade of 2, age 9 gives 0.5; up to age 8 the clamp holds it at 1.
    if (lifetime > 0 && fadeDuration > 0) fade = mathx::Clamp01((lifetime - age_) / fadeDuration);
    return mathx::Clamp01(fadeFactor) * fade;
}

void DecalProjector::OnEnable() {
    world().System<RenderSystem>().Register(this);
}
void DecalProjector::OnDisable() {
    if (auto* rs = world().FindSystem<RenderSystem>()) rs->Unregister(this);
}

void DecalProjector::Update() {
    age_ += world().time().deltaTime;
    if (lifetime > 0 && age_ >= lifetime) world().Destroy(&gameObject());
}

void DecalProjector::BuildGeometry(EffectGeometry& out) const {
    const Transform& t = transform();
    const Vec3 c = t.position();
    const Vec3 r = t.rotation() * Vec3(size.x * 0.5f, 0, 0);
    const Vec3 u = t.rotation() * Vec3(0, size.y * 0.5f, 0);
    const Vec4 color(1, 1, 1, opacity());
    // Indices start from the vertices already in the buffer, so several quads can share one.
    const uint32_t b = uint32_t(out.vertices.size());
    out.vertices.push_back({c - r - u, Vec2(0, 1), color});
    out.vertices.push_back({c + r - u, Vec2(1, 1), color});
    out.vertices.push_back({c - r + u, Vec2(0, 0), color});
    out.vertices.push_back({c + r + u, Vec2(1, 0), color});
    out.indices.insert(out.indices.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
}

}  // namespace sortie
