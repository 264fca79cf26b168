#pragma once
// Particle systems: emitters of short-lived sprites or squares, simulated in the object's local
// space each frame (game time, or real time with useUnscaledTime) and drawn through the renderer.
//
// A system plays for `duration` seconds per cycle (again and again when looping), emitting
// `burstCount` particles at the start of each cycle and `emissionRate` particles a second. It
// counts as playing from Play() until Stop(), or, without looping, until its cycle has ended and
// its last particle has died. Particles alive when it stops live out their lifetime.
// Simulate() advances a system by hand (effects that must move while the game is paused).
//
// Over its life a particle's size goes from startSize x sizeOverLifetime.start to startSize x
// sizeOverLifetime.end, its colour from startColor x colorOverLifetime.start to startColor x
// colorOverLifetime.end (each channel multiplied; fadeOut further takes the alpha to 0), and it
// turns at its angular velocity from its start rotation. The defaults change nothing.
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Render.h"
#include "engine/Tween.h"

namespace engine {

class ParticleSystem : public DrawableComponent {
public:
    struct Particle {
        Vec3 position;  // local to the system's object
        Vec3 velocity;  // local units a second
        float age = 0;
        float lifetime = 1;
        float size = 0.1f;             // start size (the drawn size follows sizeOverLifetime)
        Color color = Color::white();  // start colour (the drawn colour follows colorOverLifetime)
        float rotation = 0;            // degrees, counter-clockwise
        float angularVelocity = 0;     // degrees a second
    };
    // A value from the start of a particle's life to its end, linear or eased.
    template <typename T>
    struct OverLifetime {
        T start, end;
        Ease ease = Ease::Linear;
        T At(float t) const;
    };

    float duration = 1;
    bool looping = true;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    float startLifetime = 1;  // seconds
    float startSpeed = 1;     // world units a second, in a random direction
    float startSize = 0.1f;   // world units
    Color startColor = Color::white();
    bool fadeOut = true;      // alpha falls to 0 over each particle's life
    float gravity = 0;        // world units a second squared, downwards
    float emissionRate = 10;  // particles a second
    int burstCount = 0;       // particles at the start of each cycle
    int maxParticles = 100;
    OverLifetime<float> sizeOverLifetime{1, 1};
    OverLifetime<Color> colorOverLifetime{Color::white(), Color::white()};
    float startRotation = 0;  // degrees; a random angle in [0, startRotationRandom) is added
    float startRotationRandom = 0;
    float angularVelocity = 0;  // degrees a second; a random share of +-angularVelocityRandom is added
    float angularVelocityRandom = 0;
    float shapeRadius = 0;  // particles start within this circle
    SpriteId sprite;        // image of a particle; empty: a filled square
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Advances by `t` seconds now; with `restart` the system first starts again from time 0.
    void Simulate(float t, bool withChildren = true, bool restart = true);

    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }  // seconds into the current cycle
    const std::vector<Particle>& particles() const { return particles_; }
    // A particle as drawn now: its size, colour and rotation at its age.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    void Awake() override;
    void Update() override;
    void CollectDraw(DrawContext& ctx) override;

private:
    std::vector<ParticleSystem*> Targets(bool withChildren);
    void PlaySelf();
    void Advance(float dt);
    void Step(float dt);
    void Emit(int count);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float emitAccumulator_ = 0;
};

}  // namespace engine
