/*
 * Runs particle emitters from birth to drawing. Update passes the frame's time to Advance, which
 * cuts it into short steps; Step ages and moves the living particles, removes the dead ones, then
 * lets Emit add new ones. Two flags steer this: emitting_ allows new particles, and playing_ stays
 * set after emission ends until the last particle has died, unless Stop clears both. A particle
 * stores its start size and colour, and CollectDraw works out the drawn values from its age.
 */
#include "engine/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "engine/World.h"

namespace engine {

namespace {
constexpr float kMaxStep = 0.05f;  // long advances are taken in steps of at most this
constexpr float kTwoPi = 6.28318530718f;
}  // namespace

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
    if (!withChildren) return {this};
    return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Awake() {
    DrawableComponent::Awake();
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::PlaySelf() {
    // A system that is still emitting is left in mid-cycle. One that has stopped starts a new
    // cycle and keeps its old particles.
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    emitAccumulator_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Play(bool withChildren) {
    for (auto* p : Targets(withChildren)) p->PlaySelf();
}

void ParticleSystem::Stop(bool withChildren) {
    for (auto* p : Targets(withChildren)) {
        p->playing_ = false;
        p->emitting_ = false;
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (auto* p : Targets(withChildren)) p->particles_.clear();
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    for (auto* p : Targets(withChildren)) {
        // The flags must be cleared first, as PlaySelf returns at once for a system that is still
        // emitting.
        if (restart) {
            p->particles_.clear();
            p->playing_ = false;
            p->emitting_ = false;
            p->PlaySelf();
        }
        p->Advance(t);
    }
}

void ParticleSystem::Update() {
    World* w = World::Current();
    if (!w) return;
    float dt = static_cast<float>(useUnscaledTime ? w->unscaledDeltaTime() : w->deltaTime());
    Advance(dt);
}

void ParticleSystem::Advance(float dt) {
    // A dt of 0.12 becomes steps of 0.05, 0.05 and about 0.02; zero or less does nothing.
    while (dt > 0) {
        float step = std::min(dt, kMaxStep);
        Step(step);
        dt -= step;
    }
}

void ParticleSystem::Step(float dt) {
    // Age and move what is alive.
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    // The dead go before emission, so their places under maxParticles are free for this step's new
    // particles.
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        particles_.end());
    if (!emitting_) {
        if (playing_ && particles_.empty()) playing_ = false;
        return;
    }
    // Emit over time, then move on in the cycle.
    emitAccumulator_ += emissionRate * dt;
    int count = static_cast<int>(emitAccumulator_);
    // The fraction is carried over: at 10 a second and steps of 0.05, each step adds 0.5, so every
    // second step emits one particle.
    emitAccumulator_ -= static_cast<float>(count);
    Emit(count);
    time_ += dt;
    if (duration > 0 && time_ >= duration) {
        if (looping) {
            // Keeps the overshoot, so cycles do not drift: 1.02 with a duration of 1 goes on from
            // 0.02.
            time_ = std::fmod(time_, duration);
            Emit(burstCount);
        } else {
            time_ = duration;
            emitting_ = false;
            if (particles_.empty()) playing_ = false;
        }
    }
}

void ParticleSystem::Emit(int count) {
    auto& rng = Random::Cosmetic();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        float angle = rng.Range(0.0f, kTwoPi);
        // The square root spreads points evenly over the area: a random value of 0.25 gives half
        // the radius, and that inner circle holds a quarter of the area.
        float r = shapeRadius > 0 ? shapeRadius * std::sqrt(rng.Value()) : 0.0f;
        p.position = {std::cos(angle) * r, std::sin(angle) * r, 0};
        float dir = rng.Range(0.0f, kTwoPi);
        p.velocity = {std::cos(dir) * startSpeed, std::sin(dir) * startSpeed, 0};
        p.lifetime = startLifetime;
        p.size = startSize;
        p.color = startColor;
        p.rotation = startRotation + (startRotationRandom > 0 ? rng.Range(0.0f, startRotationRandom) : 0.0f);
        p.angularVelocity =
            angularVelocity +
            (angularVelocityRandom > 0 ? rng.Range(-angularVelocityRandom, angularVelocityRandom) : 0.0f);
        particles_.push_back(p);
    }
}

template <>
float ParticleSystem::OverLifetime<float>::At(float t) const {
    return start + (end - start) * EaseValue(ease, t);
}
template <>
Color ParticleSystem::OverLifetime<Color>::At(float t) const {
    float k = EaseValue(ease, t);
    return {start.r + (end.r - start.r) * k, start.g + (end.g - start.g) * k, start.b + (end.b - start.b) * k,
            start.a + (end.a - start.a) * k};
}

namespace {
// A lifetime of zero counts as fully lived, which avoids dividing by it.
float LifeShare(const ParticleSystem::Particle& p) { return p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1.0f; }
}  // namespace

float ParticleSystem::SizeOf(const Particle& p) const { return p.size * sizeOverLifetime.At(LifeShare(p)); }

Color ParticleSystem::ColorOf(const Particle& p) const {
    float t = LifeShare(p);
    Color k = colorOverLifetime.At(t);
    Color c{p.color.r * k.r, p.color.g * k.g, p.color.b * k.b, p.color.a * k.a};
    // Fades by plain age, without easing, on top of colorOverLifetime: alpha 0.8 at half life is
    // drawn as 0.4.
    if (fadeOut) c.a *= 1 - t;
    return c;
}

void ParticleSystem::CollectDraw(DrawContext& ctx) {
    if (particles_.empty()) return;
    const CameraView& view = ctx.view();
    const float ppu = view.pixelsPerUnit;
    const Vec3 scale = transform()->lossyScale();
    const int layer = SortingLayerIndex(sortingLayerName);
    for (const auto& p : particles_) {
        Vec3 world = transform()->TransformPoint(p.position);
        Vec2 centre = view.WorldToScreen(world);
        float size = SizeOf(p);
        // A mirrored object has a negative scale; the absolute value keeps width and height from
        // turning negative with it.
        float w = size * std::abs(scale.x) * ppu, h = size * std::abs(scale.y) * ppu;
        DrawItem it;
        it.kind = sprite.empty() ? DrawItem::Kind::Rect : DrawItem::Kind::Sprite;
        it.sprite = sprite;
        it.dst = {centre.x - w / 2, centre.y - h / 2, w, h};
        it.color = ColorOf(p);
        it.rotation = p.rotation + transform()->rotation();
        it.sortingLayer = layer;
        it.order = sortingOrder;
        ctx.Add(it);
    }
}

}  // namespace engine
