#pragma once
// ParticleSystem: a simple CPU particle emitter (sparks, smoke, blood, muzzle flashes) drawn
// as camera-facing quads. It emits along its object's forward axis in a cone, simulates in
// world space on game time, and can destroy or deactivate its object when it has finished.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/render/material.h"
#include "engine/render/ribbon.h"

namespace sortie {

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;  // particles, >= 0
    template <class V>
    void Visit(V& v) {
        v("time", time);
        v("count", count);
    }
};

enum class ParticleStopAction { None = 0, Disable = 1, Destroy = 2 };

class ParticleSystem : public Behaviour {
public:
    static constexpr const char* kTypeName = "ParticleSystem";

    float duration = 5;  // seconds of one emission cycle, > 0
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 5;  // seconds
    float startSpeed = 5;     // metres per second
    float startSize = 1;      // metres
    Vec4 startColor{1, 1, 1, 1};
    Vec4 endColor{1, 1, 1, 1};  // colour multiplier reached at the end of a particle's life
    float endSize = 1;          // size multiplier reached at the end of life
    float gravityModifier = 0;  // times 9.81 m/s^2 downward
    float randomSpeed = 0;      // start speed varies by up to this, m/s
    int maxParticles = 1000;
    bool emissionEnabled = true;
    float rateOverTime = 10;  // particles per second
    std::vector<ParticleBurst> bursts;
    float shapeAngle = 25;  // cone half angle, degrees (0 emits straight ahead)
    float shapeRadius = 0;  // metres: emission disc radius at the base
    ParticleStopAction stopAction = ParticleStopAction::None;
    std::shared_ptr<Material> material;  // null: a soft round default

    template <class V>
    void Visit(V& v) {
        v("duration", duration);
        v("looping", looping);
        v("playOnAwake", playOnAwake);
        v("startLifetime", startLifetime);
        v("startSpeed", startSpeed);
        v("startSize", startSize);
        v("startColor", startColor);
        v("endColor", endColor);
        v("endSize", endSize);
        v("gravityModifier", gravityModifier);
        v("randomSpeed", randomSpeed);
        v("maxParticles", maxParticles);
        v("emissionEnabled", emissionEnabled);
        v("rateOverTime", rateOverTime);
        v("bursts", bursts);
        v("shapeAngle", shapeAngle);
        v("shapeRadius", shapeRadius);
        v("stopAction", stopAction);
        v("material", material);
    }

    void Play();
    // Stops emitting; live particles finish unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Emits n particles at once (whether playing or not).
    void Emit(int n);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emissionEnabled; }
    // Playing or has live particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    float time() const { return time_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Advances by dt seconds (Update calls it with the frame's game time).
    void Simulate(float dt);
    void BuildGeometry(const Vec3& eye, const Vec3& camUp, EffectGeometry& out) const;

private:
    struct Particle {
        Vec3 position, velocity;
        float age, lifetime;
    };
    void EmitOne();
    std::vector<Particle> particles_;
    Random random_;
    float time_ = 0;       // seconds into the cycle
    float emitCarry_ = 0;  // fractional particles owed by the rate
    bool playing_ = false;
    bool wasPlayed_ = false;  // the stop action runs only after a played system ends
};

}  // namespace sortie
