/*
 * Moves an object by a fraction of its remaining distance each frame. Begin arms the component,
 * Update then steps it, and arrival snaps to the target, disables the component and runs the
 * callback.
 */
#include "engine/ui/Spring.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine::ui {

Vec3 SpringStep(Vec3 from, Vec3 to, float strength, float dt) {
    if (dt <= 0 || strength <= 0) return from;
    // Steps compose: at strength 10, one step of 0.1 s covers 1 - e^-1, about 63%, as do two of
    // 0.05 s.
    float k = 1 - std::exp(-strength * dt);
    return from + (to - from) * k;
}

SpringPosition* SpringPosition::Begin(GameObject* go, Vec3 position, float strength) {
    if (!go) return nullptr;
    auto* sp = go->GetComponent<SpringPosition>();
    if (!sp) sp = go->AddComponent<SpringPosition>();
    sp->target = position;
    sp->strength = strength;
    // Drops an earlier run's callback, so set onFinished after Begin returns.
    sp->onFinished = nullptr;
    sp->arrived_ = false;
    sp->SetEnabled(true);
    return sp;
}

Vec3 SpringPosition::position() const { return worldSpace ? transform()->position() : transform()->localPosition(); }

void SpringPosition::SetPosition(Vec3 p) {
    if (worldSpace) transform()->SetPosition(p);
    else transform()->SetLocalPosition(p);
}

void SpringPosition::Update() {
    if (arrived_) return;
    World& w = World::Require();
    float dt = static_cast<float>(ignoreTimeScale ? w.unscaledDeltaTime() : w.deltaTime());
    Vec3 next = SpringStep(position(), target, strength, dt);
    if (Vec3::Distance(next, target) >= arriveDistance) {
        SetPosition(next);
        return;
    }
    SetPosition(target);
    arrived_ = true;
    // Disabled before the callback, so a Begin inside it stays enabled.
    SetEnabled(false);
    if (onFinished) {
        auto fn = onFinished;  // the callback may start another spring on this object
        fn();
    }
}

}  // namespace engine::ui
