/*
 * Simulates short-lived particles on the CPU and turns them into camera-facing quads. Play starts
 * the clock; Update then hands each frame's time to Simulate, which emits from the rate and the
 * bursts, moves, ages and removes particles, and last runs the stop action. New particles pass
 * through Emit, which applies the maxParticles cap. BuildGeometry only reads this state and
 * appends to the caller's buffers.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace sortie {

namespace {
// Each system draws from its own sequence so that effects never disturb the game's random
// numbers; the sequence depends only on creation order, so runs stay deterministic.
uint64_t NextSeed() {
    static uint64_t counter = 0;
    // The odd multiplier keeps the wrapped products distinct for different counts.
    return 0x9e3779b97f4a7c15ull * ++counter;
}
}  // namespace

void ParticleSystem::Awake() {
    random_.Seed(NextSeed());
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    world().System<RenderSystem>().Register(this);
}
void ParticleSystem::OnDisable() {
    if (auto* rs = world().FindSystem<RenderSystem>()) rs->Unregister(this);
}

void ParticleSystem::Play() {
    if (!playing_) {
        time_ = 0;
        emitCarry_ = 0;
    }
    playing_ = true;
    wasPlayed_ = true;
    // Bursts at time 0 fire at once.
    if (emissionEnabled)
        for (const auto& b : bursts)
            if (b.time <= 0) Emit(b.count);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int n) {
    for (int i = 0; i < n && int(particles_.size()) < maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    const Transform& t = transform();
    // A direction in the cone about local +Z, uniform in solid angle.
    const float half = mathx::Clamp(shapeAngle, 0, 180) * mathx::kDeg2Rad;
    // Drawing the cosine evenly, rather than the angle, makes the spread uniform in solid angle. A
    // shapeAngle of 25 gives cosines from about 0.906 to 1; 0 gives exactly 1, straight ahead.
    const float cosA = random_.Range(std::cos(half), 1.0f);
    const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    const float phi = random_.Range(0.0f, 2 * mathx::kPi);
    const Vec3 localDir(sinA * std::cos(phi), sinA * std::sin(phi), cosA);
    const Vec2 disc = random_.InsideUnitCircle() * shapeRadius;
    const Vec3 origin = t.position() + t.rotation() * Vec3(disc.x, disc.y, 0);
    const float speed = startSpeed + random_.Range(-randomSpeed, randomSpeed);
    // The floor on the lifetime keeps age / lifetime in BuildGeometry from dividing by zero.
    particles_.push_back(
        {origin, t.TransformDirection(localDir) * speed, 0, std::max(1e-3f, startLifetime)});
}

void ParticleSystem::Update() {
    Simulate(world().time().deltaTime);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    const float cycle = std::max(1e-3f, duration);
    if (playing_) {
        const float t0 = time_, t1 = time_ + dt;
        if (emissionEnabled) {
            // Carrying the fraction keeps slow rates exact: at 10 per second and dt 0.016 each
            // step adds 0.16, so the seventh reaches 1.12, emits one particle and keeps 0.12.
            emitCarry_ += std::max(0.0f, rateOverTime) * dt;
            const int n = int(emitCarry_);
            emitCarry_ -= float(n);
            Emit(n);
            // The interval excludes t0 and includes t1, so a burst on a step boundary fires once.
            // Bursts at time 0 are left to Play and to the wrap below.
            for (const auto& b : bursts)
                if (b.time > 0 && b.time > t0 && b.time <= std::min(t1, cycle)) Emit(b.count);
        }
        time_ = t1;
        if (time_ >= cycle) {
            if (looping) {
                // With a cycle of 5, a time of 5.02 wraps to 0.02; bursts due by then fire here,
                // since the loop above stops at the cycle's end.
                time_ = std::fmod(time_, cycle);
                if (emissionEnabled)
                    for (const auto& b : bursts)
                        if (b.time <= time_) Emit(b.count);
            } else {
                playing_ = false;
            }
        }
    }
    const Vec3 gravity(0, -9.81f * gravityModifier, 0);
    for (Particle& p : particles_) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    // Clearing wasPlayed_ first makes the action run once per played run, and only after the last
    // live particle is gone.
    if (wasPlayed_ && !playing_ && particles_.empty()) {
        wasPlayed_ = false;
        if (stopAction == ParticleStopAction::Destroy)
            world().Destroy(&gameObject());
        else if (stopAction == ParticleStopAction::Disable)
            gameObject().SetActive(false);
    }
}

void ParticleSystem::BuildGeometry(const Vec3& eye, const Vec3& camUp, EffectGeometry& out) const {
    for (const Particle& p : particles_) {
        const float k = p.age / p.lifetime;
        const float size = startSize * mathx::LerpUnclamped(1, endSize, k);
        const Vec4 color = startColor * glm::mix(Vec4(1), endColor, k);
        const Vec3 toEye = mathx::Normalized(eye - p.position);
        Vec3 right = mathx::Normalized(glm::cross(camUp, toEye));
        // A unit vector has length 1, so this catches the case where camUp is parallel to the view
        // direction and the cross product vanishes.
        if (glm::length(right) < 0.5f) right = Vec3(1, 0, 0);
        const Vec3 up = glm::cross(toEye, right);
        const Vec3 r = right * (size * 0.5f), u = up * (size * 0.5f);
        const uint32_t base = uint32_t(out.vertices.size());
        out.vertices.push_back({p.position - r - u, Vec2(0, 1), color});
        out.vertices.push_back({p.position + r - u, Vec2(1, 1), color});
        out.vertices.push_back({p.position - r + u, Vec2(0, 0), color});
        out.vertices.push_back({p.position + r + u, Vec2(1, 0), color});
        out.indices.insert(out.indices.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
    }
}

}  // namespace sortie
