#pragma once
// Glides its object's local position toward `target` in real time while enabled, then switches
// itself off on arrival. Each frame the remaining distance shrinks by the factor
// exp(-strength * dt), so the glide slows as it nears the target and never overshoots.
#include "engine/Math.h"
#include "engine/Object.h"

namespace game {

class SpringMover : public engine::Component {
public:
    float strength = 8;
    engine::Vec3 target{};
    // Closer than this (local units), the object is put on the target and the mover stops.
    float arriveDistance = 0.5f;

    // Enables the mover toward `to`.
    void Begin(engine::Vec3 to, float withStrength);

    void Awake() override { SetEnabled(false); }
    void Update() override;
};

}  // namespace game
