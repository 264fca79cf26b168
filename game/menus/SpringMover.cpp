/*
 * Eases an object to its target: `Begin` stores the goal and enables the component, and `Update`
 * steps until it disables itself.
 */
#include "game/menus/SpringMover.h"

#include <cmath>

#include "engine/World.h"

namespace game {

void SpringMover::Begin(engine::Vec3 to, float withStrength) {
    target = to;
    strength = withStrength;
    SetEnabled(true);
}

void SpringMover::Update() {
    engine::Transform* t = gameObject()->transform();
    engine::Vec3 p = t->localPosition();
    engine::Vec3 d = target - p;
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= arriveDistance) {
        t->SetLocalPosition(target);
        SetEnabled(false);
        return;
    }
    // With strength 8 and a 0.1 s frame, exp(-0.8) keeps about 45% of the distance.
    float keep = std::exp(-strength * engine::Time::unscaledDeltaTime());
    t->SetLocalPosition(target - d * keep);
}

}  // namespace game
